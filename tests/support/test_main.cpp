#include "aplicacion.h"
#include "escritorio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#ifndef _WIN32
#include <unistd.h>
#endif

// Every test binary gets the program's application object (offscreen in CI) so widget tests
// can run, with the program's last error trap around every event.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifndef _WIN32
    // Qt wants a private runtime folder; CI shells have none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/zqw-runtime-") +
                            QString::number(::getuid());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
#endif
    Aplicacion app(argc, argv);
    // The program's own look: its font (widths measured in tests are the program's) and Qt's
    // Spanish texts.
    escritorio::cargaTraduccion(app);
    escritorio::fijaFuente(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
