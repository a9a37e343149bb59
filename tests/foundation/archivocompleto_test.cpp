// A file written whole or not at all: beside the chosen one and renamed over it, or in place in
// a folder that takes no new files; a disk that refuses the flush leaves the old file byte for
// byte as it was, or says so when it refuses putting the old bytes back too.

#include "archivocompleto.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "archivos.h"
#include "discoquefalla.h"
#include "permisos.h"

#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QByteArray contenido(const char* linea, qint64 largo) {
    QByteArray b;
    while (b.size() < largo) b += linea + QByteArray::number(b.size()) + "\r\n";
    b.truncate(largo);
    return b;
}

TEST(ArchivoCompleto, ADiskThatRefusesTheFlushLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const char* falla = "Falló la escritura en el disco.";
    const char* lleno = "El disco está lleno.";
    // The disk refuses the flush of the restored old bytes too.
    const char* noRestituida = "Falló la escritura en el disco y la lista anterior no se pudo restituir completa.";
    struct Caso {
        const char* que;
        bool enSuLugar;  // a folder that takes no new files
        qint64 largoViejo, largoNuevo;
        int fallaDesde, fallaHasta;  // the flushes the disk refuses (none from 0)
        const char* motivo;  // nullptr: written
        int causa = EIO;  // the system's code for a refused flush
    };
    const Caso casos[] = {
        {"beside it, refused", false, 40000, 9000, 1, 0, falla},
        {"beside it, taken", false, 40000, 9000, 0, 0, nullptr},
        {"in place, longer, refused", true, 9000, 40000, 1, 1, falla},
        {"in place, shorter, refused before the cut", true, 1500000, 160000, 1, 1, falla},
        {"in place, shorter, refused after the cut", true, 1500000, 160000, 2, 2, falla},
        {"in place, shorter, refused from then on", true, 40000, 9000, 1, 0, noRestituida},
        {"in place, longer, refused from then on", true, 9000, 40000, 1, 0, noRestituida},
        {"in place, shorter, refused after the cut and from then on", true, 40000, 9000, 2, 0, noRestituida},
        {"in place, longer, taken", true, 9000, 40000, 0, 0, nullptr},
        {"in place, shorter, taken", true, 40000, 9000, 0, 0, nullptr},
        // A refused flush is the disk's failure whatever code the system gives: Windows' _commit
        // answers EBADF, a network name gone a code no other reason names.
        {"beside it, refused with EBADF", false, 40000, 9000, 1, 0, falla, EBADF},
        {"in place, refused with ENOENT", true, 40000, 9000, 1, 1, falla, ENOENT},
        // Except a full disk or a used-up quota (a full network share), which says so.
        {"beside it, refused with ENOSPC", false, 40000, 9000, 1, 0, lleno, ENOSPC},
        {"in place, refused with ENOSPC", true, 40000, 9000, 1, 1, lleno, ENOSPC},
#ifdef EDQUOT
        {"beside it, refused with EDQUOT", false, 40000, 9000, 1, 0, lleno, EDQUOT},
        {"in place, longer, refused with EDQUOT", true, 9000, 40000, 1, 1, lleno, EDQUOT},
#endif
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
            const DiscoQueFalla disco(c.fallaDesde, c.fallaHasta, c.causa);
            ArchivoCompleto archivo(nombre);
            abierto = archivo.abre();
            if (abierto) escrito = archivo.escribe(nueva);
            motivo = archivo.motivo();
        }
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ASSERT_TRUE(abierto) << motivo.toStdString();
        if (!c.motivo) {
            EXPECT_TRUE(escrito);
            EXPECT_TRUE(motivo.isEmpty());
            EXPECT_TRUE(leeArchivo(nombre) == nueva);
        } else {
            EXPECT_FALSE(escrito);
            EXPECT_EQ(motivo.toStdString(), c.motivo);
        }
        if (c.motivo && c.motivo != noRestituida) {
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
    struct Caso {
        QString nombre;
        const char* motivo;  // how the reason starts
        bool comoUsuario = false;  // opened without the superuser's rights over permissions
    };
    std::vector<Caso> casos{{dir.filePath("no/existe/x.csv"), "La carpeta no existe."}};
#ifndef _WIN32
    // Folders that exist where the system answers "no such file" for the new file: a special
    // folder of the system (where the superuser's rights let it get past the permissions), and
    // a folder holding a link to a file in a missing folder.
    const int fd = ::open("/proc/lista.csv", O_WRONLY | O_CREAT, 0644);
    if (fd < 0 && errno == ENOENT) casos.push_back({"/proc/lista.csv", "No se pudo crear el archivo."});
    if (fd >= 0) ::close(fd);
    ASSERT_TRUE(QFile::link(dir.filePath("falta/lista.csv"), dir.filePath("enlace.csv")));
    casos.push_back({dir.filePath("enlace.csv"), "No se pudo crear el archivo."});
    // A folder that exists behind one the user may not open: the system refuses the new file
    // and the look-up of the folder alike, a matter of permission, not a missing folder.
    const QString cerrojo = dir.filePath("cerrojo");
    ASSERT_TRUE(QDir().mkpath(cerrojo + "/dentro"));
    QFile::setPermissions(cerrojo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (PermisosComunes().validos())
        casos.push_back({cerrojo + "/dentro/lista.csv", "No tiene permiso para crear archivos en esa carpeta.", true});
#endif
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        std::optional<PermisosComunes> permisos;
        if (c.comoUsuario) permisos.emplace();
        ArchivoCompleto archivo(c.nombre);
        EXPECT_FALSE(archivo.abre());
        EXPECT_TRUE(archivo.motivo().startsWith(QString::fromUtf8(c.motivo))) << archivo.motivo().toStdString();
    }
#ifndef _WIN32
    QFile::setPermissions(cerrojo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(QFileInfo(cerrojo + "/dentro").isDir());
    EXPECT_TRUE(QDir(cerrojo + "/dentro").isEmpty());
#endif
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
