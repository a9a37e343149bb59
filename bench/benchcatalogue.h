#pragma once

#include "demobuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

// The large catalogue the benchmarks run on: 200,000 products without pictures, made once in
// $ZQW_BENCH_FOLDER (default: the temporary folder) and kept for later runs. Empty when it
// could not be made (the reason is printed).
inline constexpr int kBenchProducts = 200000;

inline QString benchCatalogue() {
    static const QString folder = [] {
        QString f = qEnvironmentVariable("ZQW_BENCH_FOLDER");
        if (f.isEmpty()) f = QDir::temp().filePath(QStringLiteral("zqw_bench_%1").arg(kBenchProducts));
        if (QFileInfo::exists(QDir(f).filePath(QStringLiteral("ZQW.db")))) return f;
        std::fprintf(stderr, "making a catalogue of %d products in %s\n", kBenchProducts, qPrintable(f));
        DemoOptions options;
        options.products = kBenchProducts;
        options.maxPictures = 0;
        DemoBuilder builder(options);
        if (!builder.build(f)) {
            std::fprintf(stderr, "%s\n", qPrintable(builder.errorString()));
            return QString();
        }
        return f;
    }();
    return folder;
}

// A copy of the catalogue for the engine's own rules: its text columns declared with SQLite's
// built-in NOCASE collation instead of ours and its indexes rebuilt in that order, so that a
// connection opened without our functions runs the program's statements with the built-in
// LIKE and NOCASE (made once, next to the catalogue). Empty when it could not be made.
inline QString benchBuiltinCatalogue() {
    static const QString folder = []() -> QString {
        const QString source = benchCatalogue();
        if (source.isEmpty()) return QString();
        const QString f = source + QStringLiteral("_builtin");
        const QString db = QDir(f).filePath(QStringLiteral("ZQW.db"));
        if (QFileInfo::exists(db)) return f;
        QDir().mkpath(f);
        for (const char* name : {"ZQW.db", "ZQW_VORN.db"}) {
            const QString to = QDir(f).filePath(QLatin1String(name));
            QFile::remove(to + QStringLiteral(".tmp"));
            if (!QFile::copy(QDir(source).filePath(QLatin1String(name)), to + QStringLiteral(".tmp"))) return QString();
        }
        bool ok = true;
        for (const char* name : {"ZQW.db", "ZQW_VORN.db"}) {
            const QString tmp = QDir(f).filePath(QLatin1String(name)) + QStringLiteral(".tmp");
            for (const char* sql : {"PRAGMA writable_schema=ON; UPDATE sqlite_master SET "
                                    "sql=replace(sql,'COLLATE ZQW_CI_AS','COLLATE NOCASE') WHERE sql LIKE '%ZQW_CI_AS%';",
                                    "REINDEX;"}) {
                sqlite3* h = nullptr;  // reopened: the schema is read again
                char* err = nullptr;
                if (sqlite3_open(tmp.toUtf8().constData(), &h) != SQLITE_OK ||
                    sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
                    std::fprintf(stderr, "%s: %s\n", qPrintable(tmp), err ? err : sqlite3_errmsg(h));
                    ok = false;
                }
                sqlite3_free(err);
                sqlite3_close(h);
            }
        }
        if (!ok) return QString();
        for (const char* name : {"ZQW_VORN.db", "ZQW.db"}) {  // the main file last: it marks the copy made
            const QString to = QDir(f).filePath(QLatin1String(name));
            QFile::remove(to);
            QFile::rename(to + QStringLiteral(".tmp"), to);
        }
        return f;
    }();
    return folder;
}
