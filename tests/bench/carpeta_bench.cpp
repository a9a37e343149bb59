// A benchmark's making of its folder, with a small stand-in for the catalogue: a file written in
// two halves with a pause between them.
//   carpeta_bench PARENT NAME LOG          makes PARENT/NAME (its pid added to LOG when it makes
//                                          it) and prints the folder; exit 1 when it could not
//   carpeta_bench PARENT NAME LOG --cuelga stops for good after the first half, to be killed
// A PARENT of "-" is the benchmarks' own choice: $ZQW_BENCH_FOLDER, or their folder in the
// user's cache folder.

#include "benchfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) return 2;
    const bool cuelga = args.size() > 4 && args[4] == QLatin1String("--cuelga");
    const QString parent = args[1] == QLatin1String("-") ? benchParent() : args[1];
    const QString folder = benchFolderMadeWhole(parent, args[2], QByteArray(), [&](const QString& making) {
        QFile log(args[3]);
        if (!log.open(QIODevice::Append) || log.write(QByteArray::number(app.applicationPid()) + '\n') < 0) return false;
        log.close();
        QFile catalogo(making + QStringLiteral("/catalogo"));
        if (!catalogo.open(QIODevice::WriteOnly) || catalogo.write("primera mitad\n") < 0 || !catalogo.flush())
            return false;
        if (cuelga) {
            for (;;) QThread::sleep(60);
        }
        QThread::msleep(300);  // time for another benchmark to start meanwhile
        return catalogo.write("segunda mitad\n") > 0 && catalogo.flush();
    });
    if (folder.isEmpty()) return 1;
    std::printf("%s\n", qPrintable(folder));
    return 0;
}
