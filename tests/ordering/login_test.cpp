// From the login window to the main window, as the customer starts the program.

#include "fInic.h"
#include "fVorn.h"

#include "demodb.h"
#include "globals.h"
#include "keptxt.h"
#include "registro.h"
#include "registrotemporal.h"
#include "scriptedui.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

// Drives the login window against the demo database through a settings file written for it, then
// checks the main window it opens and a search there.
TEST(LoginAVentanaPrincipal, TheCustomerLogsInAndSearches) {
    ScriptedUi ui;
    TempCwd cwd;
    RegistroTemporal registro;
    DemoDb demo;
    ASSERT_TRUE(demo.isValid());
    QFile ini(cwd.file("P-ZQ-WEM.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings file points the SQLR section at the demo folder through a sqlite server entry,
    // with an empty password and port 0.
    ini.write(("[SQLR]\r\nSERVER: sqlite:" + demo.folder() + "\r\nBD: ZQW\r\nUSR: vorn\r\nPWD: \r\nPORT: 0\r\n").toUtf8());
    ini.close();
    // Both globals are cleared so no value left by a former test takes part in the login.
    CadenaConexion.clear();
    LineaComando.clear();

    auto login = std::make_unique<fInic>();
    login->RutaIni = ini.fileName();
    login->Form_Load();
    login->show();
    int barra = 0;
    // While the click runs, each pump records the highest value the progress bar reached; the hook
    // is dropped right after.
    ui.onPump = [&] { barra = std::max(barra, login->pbar->value()); };
    login->txtUser->setText("30712345671");
    login->txtPwd->setText("demo");
    login->cmdSes->click();
    ui.onPump = nullptr;

    ASSERT_TRUE(fVorn::hasInstance());
    fVorn& f = fVorn::instance();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "VORNIKO QUORVANTE (Ver.1.3.3) - TALLER NORTE S.R.L.");
    // The full count of priced, active, listed products, taken straight from the demo database, is
    // what the label must show after the slash.
    const QString total = demo.value(
        "SELECT COUNT(*) FROM Productos p LEFT JOIN ProdMarca pm ON p.prod=pm.prod "
        "WHERE IFNULL(p.prec,0)<>0 AND p.acti=1 AND IFNULL(p.list,0)=1");
    EXPECT_EQ(f.lblCant->text(), "100/" + total);
    EXPECT_EQ(barra, 100);  // one step per painted product row of the first load

    f.txtBus[1]->setText("filtro");
    const QString n = demo.value(
        "SELECT COUNT(*) FROM Productos p LEFT JOIN ProdMarca pm ON p.prod=pm.prod "
        "WHERE IFNULL(p.prec,0)<>0 AND p.acti=1 AND IFNULL(p.list,0)=1 AND p.nomb LIKE '%filtro%'");
    // The shown count is capped at 100: 7 matches give "7/7", 250 give "100/250".
    EXPECT_EQ(f.lblCant->text(), QStringLiteral("%1/%2").arg(std::min(n.toInt(), 100)).arg(n));
    EXPECT_EQ(ui.ended, 0);
    delete &f;
}
