#pragma once

#include "demobuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

// A folder made whole or not at all: `make` fills a folder of its own beside `folder`, which
// is then renamed to `folder` with a mark inside, so that a making cut short (an interrupted
// run, a full disk) is never taken for a whole one: a folder without the mark is made again.
// Empty when it could not be made (the reason is printed).
template <typename Make>
QString benchFolderMadeWhole(const QString& folder, Make make) {
    const QString mark = QStringLiteral(".whole");
    if (QFileInfo::exists(QDir(folder).filePath(mark))) return folder;
    const QString making = folder + QStringLiteral(".making-%1").arg(QCoreApplication::applicationPid());
    QDir(making).removeRecursively();
    if (!make(making)) {
        QDir(making).removeRecursively();
        return QString();
    }
    QFile whole(QDir(making).filePath(mark));
    if (!whole.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(whole.fileName()), qPrintable(whole.errorString()));
        QDir(making).removeRecursively();
        return QString();
    }
    whole.close();
    QDir(folder).removeRecursively();  // what a making cut short left
    if (!QDir().rename(making, folder)) {
        QDir(making).removeRecursively();
        // another benchmark made it at the same time
        if (QFileInfo::exists(QDir(folder).filePath(mark))) return folder;
        std::fprintf(stderr, "cannot rename %s to %s\n", qPrintable(making), qPrintable(folder));
        return QString();
    }
    return folder;
}

// The large catalogue the benchmarks run on: 200,000 products without pictures, made once in
// $ZQW_BENCH_FOLDER (default: the temporary folder) and kept for later runs. Empty when it
// could not be made (the reason is printed).
inline constexpr int kBenchProducts = 200000;

inline QString benchCatalogue() {
    static const QString folder = [] {
        QString f = qEnvironmentVariable("ZQW_BENCH_FOLDER");
        if (f.isEmpty()) f = QDir::temp().filePath(QStringLiteral("zqw_bench_%1").arg(kBenchProducts));
        f = QDir::cleanPath(QDir(f).absolutePath());
        return benchFolderMadeWhole(f, [&](const QString& making) {
            std::fprintf(stderr, "making a catalogue of %d products in %s\n", kBenchProducts, qPrintable(f));
            // A copy for the engine's own rules made from an earlier catalogue is not this one's.
            QDir(f + QStringLiteral("_builtin")).removeRecursively();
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
// LIKE and NOCASE (made once, next to the catalogue). Empty when it could not be made.
inline QString benchBuiltinCatalogue() {
    static const QString folder = []() -> QString {
        const QString source = benchCatalogue();
        if (source.isEmpty()) return QString();
        return benchFolderMadeWhole(source + QStringLiteral("_builtin"), [&](const QString& making) {
            if (!QDir().mkpath(making)) return false;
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
