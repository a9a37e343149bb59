#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes, or "(no existe)" when it cannot be read.
inline QByteArray leeArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
}

// A file with these bytes, made or emptied first.
inline bool escribeArchivo(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}
