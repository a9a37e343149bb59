// Orders: the cart turned into a numbered order in one transaction, then mailed (enviamail.cpp).

#include "fVorn.h"

#include "ejecutasql.h"
#include "enviamail.h"
#include "filas.h"
#include "globals.h"
#include "graberror.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "pedidos.h"
#include "retenentrada.h"
#include "sqlliterals.h"
#include "uiservices.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kVentana = QStringLiteral("fVorn");

// One line of the mail's body: 10 and 25 characters, then the rest trimmed.
QString lineaCuerpo(const Variant& a, const Variant& b, const Variant& c) {
    return AjustaAncho(a, 10) + AjustaAncho(b, 25) + trimSpaces(c.toString()) + QStringLiteral("\r\n");
}

}  // namespace

void fVorn::GeneraPedido() {
    // The order takes the quantities the cart shows, also one typed on the current line.
    GuardaLineaCarrito();
    const std::shared_ptr<kepGrid> carrito = grd1;  // alive through the road, whatever reloads it
    if (!carrito || ValNum(carrito->MaxMin(FilaCarrito::orde, 0, Variant(true)), true).toDouble() <= 0) {
        ui().messageBox(MsgIcon::Exclamation, QStringLiteral("Imposible Realizar"),
                        QStringLiteral("Debe tener items en el carrito"), MsgButtons::Ok);
        return;
    }
    LockForm(true);
    lblSend->setText(QStringLiteral("Generando, aguarde por favor..."));

    const Variant nulo = Variant::null();
    QString asunto, cuerpo;
    qint32 nro = 0;
    // The road's own data object: the transaction lives on its connection alone.
    auto db = std::make_unique<kepData>();
    RecordsetRef rs;
    try {
        db->BeginT();
        GrabaPediEnca(Variant(DateTime::now()), Variant(msClie), Variant(kVentana), Variant(NombreEquipo), nulo,
                      nulo);
        db->OpenQ(rs, SQLcmd, QString(), 1, false, 30);
        nro = UltimoId(*db, rs);
        if (nro <= 0) {
            db->RollBaT();
            ui().messageBox(MsgIcon::Exclamation, QStringLiteral("Imposible Realizar"),
                            QStringLiteral("Hay un inconveniente, consulte con soporte"), MsgButtons::Ok);
            LockForm(false);
            cmdPedi[2]->setEnabled(true);
            return;
        }
        asunto = QStringLiteral("PEDIDO NRO:") + QString::number(nro) + QStringLiteral(" {") + trimSpaces(msClie) +
                 QStringLiteral("} ") + msClieNom.toUpper();
        cuerpo = lineaCuerpo(Variant(QStringLiteral("CANT.")), Variant(QString::fromUtf16(u"CÓDIGO")),
                             Variant(QString::fromUtf16(u"DESCRIPCIÓN")));
        const int ultima = carrito->LimGS(2);
        int lineas = 0;
        for (int i = 0; i <= ultima; ++i) {
            const auto campo = [&](FilaCarrito::Campo c) { return carrito->Gset(c, i); };
            if (ValNum(campo(FilaCarrito::prod), true).toDouble() <= 0) continue;
            // Read on a connection of its own, by key: it never waits on this transaction. A line
            // that another instance of the program removed or ordered meanwhile is left out, so
            // that no line is ordered twice.
            const Variant donde = ExistePediItemCar(campo(FilaCarrito::idca), nulo, nulo, nulo, nulo, nulo, nulo,
                                                    nulo, nulo, Variant(0));
            if (donde.isNull()) continue;
            ++lineas;
            GrabaPediItem(Variant(nro), campo(FilaCarrito::orde), campo(FilaCarrito::prod), campo(FilaCarrito::cant),
                          campo(FilaCarrito::prec), nulo);
            db->OpenQ(rs, SQLcmd, QString(), 1, false, 30);
            Variant codi = nulo, nomb = nulo;
            GrabaPediItemCar(nulo, nulo, nulo, nulo, nulo, codi, nomb, nulo, nulo, Variant(nro), donde);
            db->OpenQ(rs, SQLcmd, QString(), 1, false, 30);
            cuerpo += lineaCuerpo(campo(FilaCarrito::cant), campo(FilaCarrito::codi), campo(FilaCarrito::nomb));
        }
        if (lineas == 0) {
            // Every line went elsewhere meanwhile: no order without lines, and the cart shown anew.
            db->RollBaT();
            ui().messageBox(MsgIcon::Exclamation, QStringLiteral("Imposible Realizar"),
                            QStringLiteral("Debe tener items en el carrito"), MsgButtons::Ok);
            LockForm(false);
            TomaData1();
            cmdPedi[2]->setEnabled(true);
            return;
        }
        db->ComitT();
    } catch (const KepError& e) {
        // A failure outside the data object's own trap (the line test, the number read): the
        // logger rolls the order back before its box, then the program ends as every trapped
        // error does.
        GrabaError(kVentana, QStringLiteral("cmdPedi_Click"), e, db->cn1().Errors(), SQLcmd, true, Variant(true));
        throw;
    }
    db.reset();

    ui().messageBox(MsgIcon::Information, QString::fromUtf16(u"Operación Realizada"),
                    QStringLiteral("Pedido Generado bajo el Nro: ") + QString::number(nro), MsgButtons::Ok);
    lblSend->setText(QStringLiteral("Enviando, aguarde por favor..."));
    // While the mail goes out the window is painted but takes no input: what the customer
    // types or clicks meanwhile is dropped, and a close waits until the order road is over.
    {
        const RetenEntrada::Retencion retencion(*reten_, true);
        EnviaMail(msClie, asunto, cuerpo);
    }
    LockForm(false);
    TomaData1();
    cmdPedi[2]->setEnabled(true);
}
