// The benchmarks make their catalogue in a folder of their own inside the one they are pointed
// at, and delete nothing they did not make: the user's files around it, or anything else under
// the names they use, are left as they were. Two benchmarks at once share one catalogue, and a
// making cut short is cleared by the next run.

#include "benchfolder.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "archivos.h"

#include <array>
#include <functional>
#include <memory>

namespace {

const QString kNombre = QStringLiteral("zqw_bench_200000");

// A stand-in for the catalogue that counts its makings.
struct Catalogo {
    int hechos = 0;
    bool operator()(const QString& carpeta) {
        ++hechos;
        return escribeArchivo(carpeta + "/catalogo", "COMPLETO\n");
    }
};

QStringList contenido(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

TEST(CarpetaDeMedicion, TheUsersFolderIsLeftWholeAndTheCatalogueGoesInAFolderOfItsOwn) {
    QTemporaryDir dir;
    const QString suya = dir.filePath("de el usuario");
    ASSERT_TRUE(QDir().mkpath(suya + "/sub"));
    ASSERT_TRUE(escribeArchivo(suya + "/mio.txt", "DEL USUARIO\n"));
    ASSERT_TRUE(escribeArchivo(suya + "/sub/otro.txt", "TAMBIEN\n"));
    Catalogo catalogo;
    const QString hecha = benchFolderMadeWhole(suya, kNombre, QByteArray(), std::ref(catalogo));
    EXPECT_EQ(hecha, suya + "/" + kNombre);
    EXPECT_EQ(catalogo.hechos, 1);
    EXPECT_EQ(leeArchivo(hecha + "/catalogo"), QByteArray("COMPLETO\n"));
    // Nothing else there changed, and nothing of the making is left beside it.
    EXPECT_EQ(contenido(suya), (QStringList{"mio.txt", "sub", kNombre}));
    EXPECT_EQ(contenido(suya + "/sub"), QStringList{"otro.txt"});
    EXPECT_EQ(leeArchivo(suya + "/mio.txt"), QByteArray("DEL USUARIO\n"));
    EXPECT_EQ(leeArchivo(suya + "/sub/otro.txt"), QByteArray("TAMBIEN\n"));
    // Kept for the next run.
    EXPECT_EQ(benchFolderMadeWhole(suya, kNombre, QByteArray(), std::ref(catalogo)), hecha);
    EXPECT_EQ(catalogo.hechos, 1);

    // A copy made from a source is kept while the source's stamp is the same, and made again
    // (it is the benchmarks' own) when the source was made anew.
    const QByteArray fuente = benchfolder::readStamp(hecha);
    ASSERT_FALSE(fuente.isEmpty());
    const QString copia = kNombre + "_builtin";
    EXPECT_FALSE(benchFolderMadeWhole(suya, copia, fuente, std::ref(catalogo)).isEmpty());
    EXPECT_FALSE(benchFolderMadeWhole(suya, copia, fuente, std::ref(catalogo)).isEmpty());
    EXPECT_EQ(catalogo.hechos, 2);
    EXPECT_EQ(benchFolderMadeWhole(suya, copia, "otra fuente", std::ref(catalogo)), suya + "/" + copia);
    EXPECT_EQ(catalogo.hechos, 3);
    EXPECT_EQ(benchfolder::readStamp(suya + "/" + copia), QByteArray("otra fuente"));
    EXPECT_EQ(contenido(suya), (QStringList{"mio.txt", "sub", kNombre, copia}));
}

// Something the benchmarks did not make under the names they use: refused, left as it was.
TEST(CarpetaDeMedicion, WhatHoldsItsNamesWithoutBeingItsOwnIsLeftAsItWas) {
    struct Caso {
        const char* que;
        QString ruta;  // inside the parent folder
        bool carpeta;  // a folder holding a file, or else a file
        bool enlace = false;  // a link to a folder of the user's elsewhere
        // The folder asked for is the copy made from a source, and the user's folder bears the
        // mark of a copy made from an earlier one (which the benchmarks would make again).
        bool copia = false;
    };
    const QString copia = kNombre + "_builtin";
    const std::array casos{
        Caso{"a folder by the catalogue's name", kNombre, true},
        Caso{"a file by the catalogue's name", kNombre, false},
        Caso{"a folder by the making's name", kNombre + ".making", true},
        Caso{"a file by the making's name", kNombre + ".making", false},
        Caso{"a file by the lock's name", kNombre + ".lock", false},
#ifndef _WIN32
        Caso{"a link by the catalogue's name", kNombre, true, true},
        Caso{"a link by the copy's name to a folder with an earlier source's mark", copia, true, true, true},
#endif
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir dir;
        const QString padre = dir.filePath("padre");
        const QString ruta = padre + "/" + c.ruta;
        const QString suya = c.enlace ? dir.filePath("otra") : ruta;
        ASSERT_TRUE(QDir().mkpath(padre));
        if (c.carpeta) {
            ASSERT_TRUE(QDir().mkpath(suya));
        }
        ASSERT_TRUE(escribeArchivo(c.carpeta ? suya + "/mio.txt" : suya, "DEL USUARIO\n"));
        if (c.copia) {
            ASSERT_TRUE(escribeArchivo(suya + "/" + benchfolder::kWhole, "fuente anterior"));
        }
        if (c.enlace) {
            ASSERT_TRUE(QFile::link(suya, ruta));
        }
        const QStringList antes = contenido(padre);
        const QStringList suyoAntes = c.carpeta ? contenido(suya) : QStringList();
        Catalogo catalogo;
        EXPECT_TRUE(benchFolderMadeWhole(padre, c.copia ? copia : kNombre, c.copia ? "fuente nueva" : QByteArray(),
                                         std::ref(catalogo))
                        .isEmpty());
        EXPECT_EQ(catalogo.hechos, 0);
        EXPECT_EQ(contenido(padre), antes);
        EXPECT_EQ(leeArchivo(c.carpeta ? suya + "/mio.txt" : suya), QByteArray("DEL USUARIO\n"));
        if (c.carpeta) {
            EXPECT_EQ(contenido(suya), suyoAntes);
        }
    }
}

#ifndef _WIN32
QProcess* unBenchmark(const QString& padre, const QString& registro, bool cuelga = false) {
    auto* p = new QProcess;
    QStringList args{padre, kNombre, registro};
    if (cuelga) args << "--cuelga";
    p->start(QStringLiteral(ZQW_CARPETA_BENCH), args);
    return p;
}

// Without ZQW_BENCH_FOLDER the catalogue goes in a folder of the benchmarks' own inside the
// user's cache folder: nothing is made in the temporary folder or in the current one. The
// variable still names another folder, and a cache folder given as no full path is never taken
// from the current folder.
TEST(CarpetaDeMedicion, WithoutAFolderNamedTheCatalogueGoesInTheUsersCacheFolder) {
    QTemporaryDir dir;
    const QString cache = dir.filePath("cache");
    const QString temporal = dir.filePath("tmp");
    const QString actual = dir.filePath("actual");
    const QString casa = dir.filePath("casa");
    const QString nombrada = dir.filePath("nombrada");
    for (const QString& c : {cache, temporal, actual, casa}) ASSERT_TRUE(QDir().mkpath(c));
    const struct {
        const char* que;
        QString xdgCache, benchFolder;
        QString hecha;  // where the catalogue is made; empty: refused
    } casos[] = {
        {"the user's cache folder", cache, QString(), cache + "/zqw-bench/" + kNombre},
        {"a folder named", cache, nombrada, nombrada + "/" + kNombre},
        {"a cache folder that is no full path", "relativa", QString(), QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ZQW_BENCH_FOLDER");
        if (!c.benchFolder.isEmpty()) env.insert("ZQW_BENCH_FOLDER", c.benchFolder);
        env.insert("XDG_CACHE_HOME", c.xdgCache);
        env.insert("HOME", casa);
        env.insert("TMPDIR", temporal);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(actual);
        p.start(QStringLiteral(ZQW_CARPETA_BENCH), {"-", kNombre, dir.filePath("hechos.log")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString salida = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
        const QString error = QString::fromLocal8Bit(p.readAllStandardError());
        if (!c.hecha.isEmpty()) {
            EXPECT_EQ(p.exitCode(), 0) << error.toStdString();
            EXPECT_EQ(salida, c.hecha);
            EXPECT_EQ(leeArchivo(c.hecha + "/catalogo"), QByteArray("primera mitad\nsegunda mitad\n"));
        } else if (p.exitCode() == 0) {
            // A Qt that passes over such a cache folder takes the one in the home folder.
            EXPECT_TRUE(salida.startsWith(casa + "/")) << salida.toStdString();
        } else {
            EXPECT_EQ(p.exitCode(), 1);
            EXPECT_TRUE(error.contains("set ZQW_BENCH_FOLDER")) << error.toStdString();
        }
        EXPECT_EQ(contenido(temporal), QStringList());
        EXPECT_EQ(contenido(actual), QStringList());
    }
}

TEST(CarpetaDeMedicion, TwoBenchmarksAtOnceShareOneCatalogue) {
    QTemporaryDir dir;
    const QString padre = dir.filePath("nueva");  // not there yet
    const QString registro = dir.filePath("hechos.log");
    std::unique_ptr<QProcess> uno(unBenchmark(padre, registro));
    std::unique_ptr<QProcess> otro(unBenchmark(padre, registro));
    for (QProcess* p : {uno.get(), otro.get()}) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_EQ(p->readAllStandardOutput().trimmed(), (padre + "/" + kNombre).toUtf8());
    }
    // One of them made it, whole, while the other waited.
    EXPECT_EQ(leeArchivo(registro).count('\n'), 1);
    EXPECT_EQ(leeArchivo(padre + "/" + kNombre + "/catalogo"), QByteArray("primera mitad\nsegunda mitad\n"));
    EXPECT_EQ(contenido(padre), QStringList{kNombre});
}

TEST(CarpetaDeMedicion, AMakingKilledHalfwayIsClearedByTheNextRun) {
    QTemporaryDir dir;
    const QString padre = dir.filePath("padre");
    const QString registro = dir.filePath("hechos.log");
    std::unique_ptr<QProcess> matado(unBenchmark(padre, registro, true));
    const QString mitad = padre + "/" + kNombre + ".making/catalogo";
    QDeadlineTimer limite(30000);
    while (leeArchivo(mitad) != "primera mitad\n" && !limite.hasExpired()) QThread::msleep(10);
    ASSERT_EQ(leeArchivo(mitad), QByteArray("primera mitad\n"));
    matado->kill();
    ASSERT_TRUE(matado->waitForFinished(30000));
    // Its half-made folder and its lock are still there.
    EXPECT_EQ(contenido(padre), (QStringList{kNombre + ".lock", kNombre + ".making"}));

    std::unique_ptr<QProcess> siguiente(unBenchmark(padre, registro));
    ASSERT_TRUE(siguiente->waitForFinished(30000));
    EXPECT_EQ(siguiente->exitCode(), 0) << siguiente->readAllStandardError().toStdString();
    EXPECT_EQ(leeArchivo(registro).count('\n'), 2);
    EXPECT_EQ(leeArchivo(padre + "/" + kNombre + "/catalogo"), QByteArray("primera mitad\nsegunda mitad\n"));
    EXPECT_EQ(contenido(padre), QStringList{kNombre});
}
#endif

}  // namespace
