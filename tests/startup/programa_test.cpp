// The program's own executable, run as a launcher runs it (offscreen, with its real windows and
// boxes) and used by the robot of robot.cpp: its exit status tells a launcher or a script a
// normal close from an end after an error.
#include "demobuilder.h"
#include "demodb.h"
#include "uiservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ends a program that a failed assertion left running.
struct Termina {
    QProcess& p;
    ~Termina() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }
};

}  // namespace

TEST(Programa, ExitStatusTellsAnEndAfterAnErrorFromANormalClose) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "the program would write the user's own registry";
#endif
    const QString entra = QStringLiteral("entra %1 %2;").arg(QLatin1String(demologin::kCuit),
                                                             QLatin1String(demologin::kPassword));
    struct Caso {
        const char* que;
        QString robot;            // its steps
        const char* quitaAntes;   // a database file moved away before the start
        const char* quitaLuego;   // one moved away at the robot's step "espera"
        bool logBloqueado;        // "Error.log" cannot be written
        int salida;
        QStringList cajas;        // the titles of the boxes shown
        const char* bloque;       // what Error.log names, "" when nothing is logged
    } casos[] = {
        {"the main window closed", entra + "cierra", "", "", false, salida::kNormal, {}, ""},
        {"the database gone when logging in", entra + "cierra", DemoBuilder::kMainFile, "", false, salida::kError,
         {"ERROR Detectado."}, " Form:kepData Paso:OpenQ   \r\n"},
        {"the order database gone on a cart button", entra + "espera sigue;pulsa cmdPedi3", "",
         DemoBuilder::kVornFile, false, salida::kError, {u"Atención"_qs, "ERROR Detectado."},
         " Form:fVorn Paso:cmdPedi_Click   \r\n"},
        {"the log not writable", entra + "cierra", DemoBuilder::kMainFile, "", true, salida::kLogFallido, {}, ""},
    };

    // A copy of the program with its configuration file beside it, as an installation has.
    QTemporaryDir instalacion;
    const QString programa = instalacion.filePath(QFileInfo(QStringLiteral(ZQW_PROGRAMA)).fileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZQW_PROGRAMA), programa));

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        DemoDb demo;
        ASSERT_TRUE(demo.isValid());
        QString error;
        ASSERT_TRUE(writeDemoConfig(instalacion.filePath(QStringLiteral("P-ZQ-WEM.ini")), demo.folder(), &error))
            << error.toStdString();
        QTemporaryDir aparte;
        const auto quita = [&](const char* archivo) {
            ASSERT_TRUE(QFile::rename(QDir(demo.folder()).filePath(QLatin1String(archivo)),
                                      aparte.filePath(QLatin1String(archivo))));
        };
        if (*c.quitaAntes) {
            quita(c.quitaAntes);
        }
        QTemporaryDir actual, config;
        if (c.logBloqueado) {
            ASSERT_TRUE(QDir(actual.path()).mkdir(QStringLiteral("Error.log")));  // a folder in its place
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ZQW_ROBOT_PLUGINS));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("zqwrobot"));
        env.insert(QStringLiteral("ZQW_ROBOT"), c.robot);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());  // the registry's file
        QProcess zqw;
        const Termina termina{zqw};
        zqw.setProcessEnvironment(env);
        zqw.setWorkingDirectory(actual.path());
        zqw.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        zqw.start(programa, {});
        ASSERT_TRUE(zqw.waitForStarted(30000)) << zqw.errorString().toStdString();
        QByteArray dijo;
        if (*c.quitaLuego) {
            while (!dijo.contains("espera\n")) {
                ASSERT_TRUE(zqw.waitForReadyRead(60000)) << dijo.constData();
                dijo += zqw.readAllStandardOutput();
            }
            quita(c.quitaLuego);
            QFile sigue(QDir(actual.path()).filePath(QStringLiteral("sigue")));
            ASSERT_TRUE(sigue.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(zqw.waitForFinished(60000)) << dijo.constData();
        dijo += zqw.readAllStandardOutput();

        EXPECT_EQ(zqw.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zqw.exitCode(), c.salida) << dijo.constData();
        QStringList cajas;
        for (const QByteArray& linea : dijo.split('\n'))
            if (linea.startsWith("BOX ")) cajas.append(QString::fromUtf8(linea.mid(4)).section(u'|', 0, 0));
        EXPECT_EQ(cajas, c.cajas) << dijo.constData();
        QFile log(QDir(actual.path()).filePath(QStringLiteral("Error.log")));
        if (*c.bloque) {
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QByteArray bloque = log.readAll();
            EXPECT_TRUE(bloque.contains(c.bloque)) << bloque.constData();
        } else if (!c.logBloqueado) {
            EXPECT_FALSE(log.exists());
        }
    }
}
