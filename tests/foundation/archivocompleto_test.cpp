// A file written whole or not at all: beside the chosen one and renamed over it, or in place in
// a folder that takes no new files; a disk that refuses the flush leaves the old file byte for
// byte as it was.

#include "archivocompleto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "archivos.h"
#include "discoquefalla.h"
#include "permisos.h"

namespace {

QByteArray contenido(const char* linea, qint64 largo) {
    QByteArray b;
    while (b.size() < largo) b += linea + QByteArray::number(b.size()) + "\r\n";
    b.truncate(largo);
    return b;
}

TEST(ArchivoCompleto, ADiskThatRefusesTheFlushLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    struct Caso {
        const char* que;
        bool enSuLugar;  // a folder that takes no new files
        qint64 largoViejo, largoNuevo;
        int fallaDesde, fallaHasta;  // the flushes the disk refuses (none from 0)
    };
    const Caso casos[] = {
        {"beside it, refused", false, 40000, 9000, 1, 0},
        {"beside it, taken", false, 40000, 9000, 0, 0},
        {"in place, longer, refused", true, 9000, 40000, 1, 1},
        {"in place, shorter, refused before the cut", true, 1500000, 160000, 1, 1},
        {"in place, shorter, refused after the cut", true, 1500000, 160000, 2, 2},
        {"in place, shorter, refused from then on", true, 40000, 9000, 1, 0},
        {"in place, longer, taken", true, 9000, 40000, 0, 0},
        {"in place, shorter, taken", true, 40000, 9000, 0, 0},
    };
    const bool cerradas = PermisosComunes().validos();
    for (const Caso& c : casos) {
        if (c.enSuLugar && !cerradas) continue;  // no folder here refuses new files
        SCOPED_TRACE(c.que);
        const QString carpeta = dir.filePath("carpeta");
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString nombre = carpeta + "/lista.csv";
        const QByteArray vieja = contenido("LISTA ANTERIOR;", c.largoViejo);
        const QByteArray nueva = contenido("LISTA NUEVA;", c.largoNuevo);
        ASSERT_TRUE(escribeArchivo(nombre, vieja));
        if (c.enSuLugar) QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        bool abierto = false;
        bool escrito = false;
        QString motivo;
        {
            // The superuser's rights to pass over permissions are left aside meanwhile.
            const PermisosComunes permisos;
            const DiscoQueFalla disco(c.fallaDesde, c.fallaHasta);
            ArchivoCompleto archivo(nombre);
            abierto = archivo.abre();
            if (abierto) escrito = archivo.escribe(nueva);
            motivo = archivo.motivo();
        }
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(abierto) << motivo.toStdString();
        if (c.fallaDesde == 0) {
            EXPECT_TRUE(escrito);
            EXPECT_TRUE(motivo.isEmpty());
            EXPECT_TRUE(leeArchivo(nombre) == nueva);
        } else {
            EXPECT_FALSE(escrito);
            EXPECT_EQ(motivo.toStdString(), "Falló la escritura en el disco.");
            const QByteArray queda = leeArchivo(nombre);
            EXPECT_TRUE(queda == vieja) << "the old file changed: " << vieja.size() << " bytes became "
                                        << queda.size() << ", starting " << queda.left(40).toStdString();
        }
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList{"lista.csv"});
        ASSERT_TRUE(QDir(carpeta).removeRecursively());
    }
}

// A file that cannot be opened says why, and a file never written is left as it was.
TEST(ArchivoCompleto, WhatCannotBeOpenedSaysWhyAndAnUnwrittenFileStaysAsItWas) {
    QTemporaryDir dir;
    {
        ArchivoCompleto archivo(dir.filePath("no/existe/x.csv"));
        EXPECT_FALSE(archivo.abre());
        EXPECT_EQ(archivo.motivo().toStdString(), "La carpeta no existe.");
    }
    const QString previo = dir.filePath("previo.csv");
    ASSERT_TRUE(escribeArchivo(previo, "ANTERIOR\r\n"));
    {
        ArchivoCompleto archivo(previo);
        ASSERT_TRUE(archivo.abre());
    }
    EXPECT_EQ(leeArchivo(previo), QByteArray("ANTERIOR\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"previo.csv"});
}

}  // namespace
