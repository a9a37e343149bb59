#pragma once

#include "demobuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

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
