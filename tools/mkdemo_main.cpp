// zqw_mkdemo [--products N] <folder>      creates the demo databases in <folder>
// zqw_mkdemo --config <ini file> <folder>  writes the configuration file pointing at <folder>

#include "demobuilder.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Choosing the offscreen platform lets the tool run without a display, while a value the user
    // already set is kept. A QGuiApplication is needed because the pictures draw text.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates the demo databases ZQW.db and ZQW_VORN.db."));
    parser.addHelpOption();
    // The default shown in --help comes from DemoOptions, 3000 unless that struct changes.
    const QCommandLineOption products(QStringLiteral("products"), QStringLiteral("Number of products."),
                                      QStringLiteral("N"), QString::number(DemoOptions{}.products));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Only write the configuration file pointing at the folder."),
                                    QStringLiteral("ini file"));
    parser.addOption(products);
    parser.addOption(config);
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Folder of the demo databases."));
    parser.process(app);
    // Exactly one folder is required. Otherwise help is printed and the tool exits with code 2.
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);
    const QString folder = parser.positionalArguments().first();

    // --config only writes the ini file, and --products is ignored. A failure exits with code 1.
    if (parser.isSet(config)) {
        QString error;
        if (!writeDemoConfig(parser.value(config), folder, &error)) {
            std::fprintf(stderr, "zqw_mkdemo: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }

    bool ok = false;
    DemoOptions options;
    // toInt leaves ok false for non-numeric text, and zero or negative counts are rejected too.
    // Usage errors exit with 2, build failures with 1.
    options.products = parser.value(products).toInt(&ok);
    if (!ok || options.products < 1) {
        std::fprintf(stderr, "zqw_mkdemo: --products needs a positive number\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    DemoBuilder builder(options);
    if (!builder.build(folder)) {
        std::fprintf(stderr, "zqw_mkdemo: %s\n", qPrintable(builder.errorString()));
        return 1;
    }
    std::printf("zqw_mkdemo: %d products in %s (%.1f s)\n", options.products, qPrintable(folder),
                static_cast<double>(timer.elapsed()) / 1000.0);
    return 0;
}
