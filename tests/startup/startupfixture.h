#pragma once

#include "demodb.h"
#include "fInic.h"
#include "fVorn.h"
#include "globals.h"
#include "registro.h"
#include "registrotemporal.h"
#include "scriptedui.h"
#include "tempdir.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// What every start-up test needs: the scripted UI, a current directory of its own (the error
// log lands there), the registry in a temporary folder, a fresh copy of the demo databases
// and a configuration file that points at them.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.isValid());
        CadenaConexion.clear();
        NombreEquipo.clear();
        ModoSQL = false;
        SQLcmd.clear();
        LineaComando.clear();
        writeIni(demoSection(QStringLiteral("SQLR")));
    }

    void TearDown() override {
        if (fVorn::hasInstance()) delete &fVorn::instance();
    }

    // A section whose server is the demo folder: an open that succeeds.
    QByteArray demoSection(const QString& name, const QString& port = QStringLiteral("0")) const {
        return (u'[' + name + QStringLiteral("]\r\nSERVER: sqlite:") + demo.folder() +
                QStringLiteral("\r\nBD: ZQW\r\nUSR: vorn\r\nPWD: \r\nPORT: ") + port + QStringLiteral("\r\n"))
            .toUtf8();
    }

    void writeIni(const QByteArray& text) {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString iniPath() const { return cwd.file(QStringLiteral("P-ZQ-WEM.ini")); }

    // A login window whose load step has run (what the program shows first).
    std::unique_ptr<fInic> start(const QString& modeWord = QString()) {
        LineaComando = modeWord;
        auto w = std::make_unique<fInic>();
        w->RutaIni = iniPath();
        w->Form_Load();
        return w;
    }

    QString errorLog() const {
        QFile f(cwd.file(QStringLiteral("Error.log")));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromLatin1(f.readAll());
    }

    ScriptedUi ui;
    TempCwd cwd;
    RegistroTemporal registry;
    DemoDb demo;
};
