#pragma once

#include "benchfolder.h"
#include "demobuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

// The large catalogue the benchmarks run on: 200,000 products without pictures, made once in a
// folder of its own, zqw_bench_200000, inside $ZQW_BENCH_FOLDER (default: zqw-bench in the user's
// cache folder) and kept for later runs. Empty when it could not be made (the reason is printed).
inline constexpr int kBenchProducts = 200000;

inline QString benchCatalogue() {
    static const QString folder = [] {
        const QString name = QStringLiteral("zqw_bench_%1").arg(kBenchProducts);
        const QString parent = benchParent();
        return benchFolderMadeWhole(parent, name, QByteArray(), [&](const QString& making) {
            std::fprintf(stderr, "making a catalogue of %d products in %s\n", kBenchProducts,
                         qPrintable(QDir::toNativeSeparators(QDir(parent).filePath(name))));
            DemoOptions options;
            options.products = kBenchProducts;
            options.maxPictures = 0;
            DemoBuilder builder(options);
            if (builder.build(making)) return true;
            std::fprintf(stderr, "%s\n", qPrintable(builder.errorString()));
            return false;
        });
    }();
    return folder;
}

// A copy of the catalogue for the engine's own rules: its text columns declared with SQLite's
// built-in NOCASE collation instead of ours and its indexes rebuilt in that order, so that a
// connection opened without our functions runs the program's statements with the built-in
// LIKE and NOCASE (made once, next to the catalogue, and again when the catalogue was made
// anew). Empty when it could not be made.
inline QString benchBuiltinCatalogue() {
    static const QString folder = []() -> QString {
        const QString source = benchCatalogue();
        if (source.isEmpty()) return QString();
        const QFileInfo info(source);
        return benchFolderMadeWhole(info.path(), info.fileName() + QStringLiteral("_builtin"),
                                    benchfolder::readStamp(source), [&](const QString& making) {
            for (const char* name : {"ZQW.db", "ZQW_VORN.db"}) {
                const QString from = QDir(source).filePath(QLatin1String(name));
                const QString to = QDir(making).filePath(QLatin1String(name));
                if (!QFile::copy(from, to)) {
                    std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(from), qPrintable(to));
                    return false;
                }
                for (const char* sql : {"PRAGMA writable_schema=ON; UPDATE sqlite_master SET "
                                        "sql=replace(sql,'COLLATE ZQW_CI_AS','COLLATE NOCASE') WHERE sql LIKE '%ZQW_CI_AS%';",
                                        "REINDEX;"}) {
                    sqlite3* h = nullptr;  // reopened: the schema is read again
                    char* err = nullptr;
                    const bool ok = sqlite3_open(to.toUtf8().constData(), &h) == SQLITE_OK &&
                                    sqlite3_exec(h, sql, nullptr, nullptr, &err) == SQLITE_OK;
                    if (!ok) std::fprintf(stderr, "%s: %s\n", qPrintable(to), err ? err : sqlite3_errmsg(h));
                    sqlite3_free(err);
                    sqlite3_close(h);
                    if (!ok) return false;
                }
            }
            return true;
        });
    }();
    return folder;
}
