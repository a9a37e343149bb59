// Not a check: with ZQW_CAPTURA set to a PNG path (scripts/screenshot-main runs it on an Xvfb
// display), shows the main window after a search and photographs the screen.

#include "fVorn.h"

#include "demodb.h"
#include "globals.h"
#include "keptxt.h"
#include "scriptedui.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

TEST(Captura, VentanaPrincipalTrasUnaBusqueda) {
    const QString salida = qEnvironmentVariable("ZQW_CAPTURA");
    if (salida.isEmpty()) GTEST_SKIP() << "ZQW_CAPTURA not set";
    TempCwd cwd;
    ScriptedUi ui;
    DemoDb demo;
    ASSERT_TRUE(demo.isValid());
    CadenaConexion = demo.connectionString();
    ModoSQL = true;
    NombreEquipo = "TEST";
    fVorn f;
    f.msClie = demo.value("SELECT clie FROM Clientes ORDER BY clie LIMIT 1");
    f.msClieNom = demo.value("SELECT nomb FROM Clientes ORDER BY clie LIMIT 1");
    f.move(0, 0);
    f.show();
    f.txtBus[1]->setFocus();
    f.txtBus[1]->setText("filtro");
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ui.ended, 0);
    const int rc = QProcess::execute("import", {"-window", "root", salida});
    EXPECT_EQ(rc, 0);
}
