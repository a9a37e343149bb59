#pragma once

// The main window offscreen on a fresh copy of the demo database, as the customer finds it
// after the login: the fixture every main-window test shares.

#include "fVorn.h"

#include "demodb.h"
#include "filas.h"
#include "flexgrid.h"
#include "globals.h"
#include "kepcbo.h"
#include "kepcbotxt.h"
#include "kepgrid.h"
#include "keptxb.h"
#include "keptxt.h"
#include "scriptedui.h"
#include "registrotemporal.h"
#include "relojdetenido.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QScrollBar>

// The product rows the list shows for a condition, counted straight in SQLite.
inline const QString kDesde = QStringLiteral(
    "FROM Productos p LEFT JOIN MarcasProductos m ON p.pmar=m.pmar "
    "LEFT JOIN ProdMarca pm ON p.prod=pm.prod LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar "
    "LEFT JOIN Rubros r ON p.rubr=r.rubr "
    "WHERE IFNULL(p.prec,0)<>0 AND p.acti=1 AND IFNULL(p.list,0)=1");

// Lets posted events run, also those posted while they run.
inline void vacia() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

class VentanaPrincipal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.isValid());
        CadenaConexion = demo.connectionString();
        CadenaConexion2.clear();
        ModoSQL = true;
        NombreEquipo = "TEST";
        cliente = demo.value("SELECT clie FROM Clientes ORDER BY clie LIMIT 1");
        f = std::make_unique<fVorn>();
        f->msClie = cliente;
        f->msClieNom = "Taller Norte";
    }
    void TearDown() override {
        if (f) f->hide();
        f.reset();
    }

    void abre() {
        f->show();
        QApplication::processEvents();
    }

    int total(const QString& cond = QString()) const {
        return demo.value("SELECT COUNT(*) " + kDesde + cond).toInt();
    }
    QString lblCant() const { return f->lblCant->text(); }
    // Data rows shown: an empty list leaves only the title row.
    int filas() const { return f->msg[0]->Rows() == 1 ? 0 : f->grd0->LimGS(2) + 1; }
    QString celda(int fila, int col) const { return f->msg[0]->TextMatrix(fila + 1, col); }
    // One open cart line of this workstation ("TEST") and customer, written straight into the
    // table (quotes in the texts doubled); the window shows it at its next cart load.
    void agregaLineaCarrito(int orde, const QString& prod, const QString& codi, const QString& nomb,
                            const QString& cant, const QString& prec) const {
        demo.exec(QStringLiteral("INSERT INTO ZQW_VORN.PediItemCar "
                                 "(fsis,maqu,clie,orde,prod,codi,nomb,cant,prec,pedi) VALUES "
                                 "('20240101 10:00:00','TEST','%1',%2,%3,'%4','%5',%6,%7,0)")
                      .arg(cliente)
                      .arg(orde)
                      .arg(prod, QString(codi).replace("'", "''"), QString(nomb).replace("'", "''"),
                           cant, prec));
    }
    // Two listed products, codes "PRECIO-1" and "PRECIO-2", whose prices lie just below their
    // last decimal as doubles: 2230.99 is 22309899.999999996 ten-thousandths, 0.285 is
    // 2849.9999999999995. Cut instead of rounded they would become 2230.9899 and 0.2849.
    void agregaPreciosAlLimite() const {
        demo.exec(
            "INSERT INTO Productos (prod,codi,nomb,prec,piva,acti,list) VALUES "
            "(900101,'PRECIO-1','PRECIO AL CENTAVO',2230.99,21,1,1),"
            "(900102,'PRECIO-2','PRECIO AL MEDIO CENTAVO',0.285,21,1,1)");
    }
    // A second instance of the window on this workstation and customer, shown.
    void abreOtraInstancia(fVorn& otra) const {
        otra.msClie = cliente;
        otra.msClieNom = "Taller Norte";
        otra.show();
        vacia();
    }
    // The last block of Error.log (from its last " - (" line); empty when there is no log.
    QString ultimoError() const {
        QFile log(cwd.file("Error.log"));
        if (!log.open(QIODevice::ReadOnly)) return QString();
        const QString texto = QString::fromLatin1(log.readAll());
        return texto.mid(texto.lastIndexOf(" - ("));
    }
    // The last block of Error.log holds the database's own error line `ado` (a whole line, its
    // line breaks included) and no other, or no such line when `ado` is null.
    void esperaAdo(const char* ado) const {
        const QString bloque = ultimoError();
        EXPECT_EQ(bloque.count(QStringLiteral("Ado: ")), ado ? 1 : 0) << bloque.toStdString();
        EXPECT_TRUE(!ado || bloque.contains(QLatin1String(ado))) << bloque.toStdString();
    }

    RelojDetenido reloj;  // "today" is one fixed day, also for a run that crosses midnight
    TempCwd cwd;
    RegistroTemporal registroTemporal;  // the window's registry values (ListC) are never the user's
    ScriptedUi ui;
    DemoDb demo;
    QString cliente;
    std::unique_ptr<fVorn> f;
};
