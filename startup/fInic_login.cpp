// fInic's login check and the hand-over to the main window.
#include "fInic.h"

#include "fVorn.h"
#include "globals.h"
#include "kepdata.h"
#include "keptxt.h"
#include "sqlliterals.h"
#include "pedidos.h"
#include "uiservices.h"
#include "utiles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

void fInic::cmdSes_Click() {
    pbar->setMaximum(3000);
    QString nomb;
    Clie = Loguea(nomb);
    PuedeCerrar = false;
    if (trimSpaces(Clie).isEmpty()) return;

    cmdSes->setEnabled(false);
    cmdExit->setEnabled(false);
    chkR->setEnabled(false);

    fVorn& vorn = fVorn::instance();
    vorn.msClie = Clie;
    vorn.msClieNom = nomb;
    // The bar follows the first product list while this window is open.
    vorn.avanceCarga = [barra = QPointer<QProgressBar>(pbar)](int filas) {
        if (barra) barra->setValue(filas);
    };
    // The main window's load runs here and lets events of this window run meanwhile; the
    // boxes stay editable, so what is remembered is what the check accepted.
    vorn.show();
    SaveRegi(usuarioLogueado_, claveLogueada_);

    PuedeCerrar = true;
    close();
    vorn.avanceCarga = nullptr;
}

QString fInic::Loguea(QString& nomb) {
    const Variant user = GTag(QStringLiteral("user"));
    usuarioLogueado_ = user.toString();
    claveLogueada_ = txtPwd->text();
    const QString comillas = QStringLiteral("\"");
    const QString sql = QStringLiteral("SELECT clie,nomb FROM Clientes \r\nWHERE cuit=") +
                        SQLtxt(user, 0, comillas) + QStringLiteral("\r\nAND pawd=") +
                        SQLtxt(Variant(utiles().Cifra(claveLogueada_)), 0, comillas);

    QString clie;
    nomb.clear();
    kepData datos;
    RecordsetRef rs;
    datos.OpenQ(rs, sql, QString(), 1, false, 30);
    if (rs && !rs->Eof()) {
        clie = NoNulo(rs->Fields(QStringLiteral("clie")).Value());
        nomb = NoNulo(rs->Fields(QStringLiteral("nomb")).Value());
    } else {
        ui().messageBox(MsgIcon::Exclamation, QStringLiteral("Imposible Realizar"),
                        QStringLiteral("Usuario o Contraseña inválidos"), MsgButtons::Ok);
    }
    datos.CloseQ();
    RecordsetRef log;
    datos.OpenQ(log, GrabaVornLog(user, NombreEquipo, Variant(DateTime::now()), Variant::null()), QString(),
                1, false, 30);
    return clie;
}
