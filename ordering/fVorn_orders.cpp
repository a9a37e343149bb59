// Orders: the cart turned into a numbered order in one transaction, and the order mail.

#include "fVorn.h"

#include "correo.h"
#include "ejecutasql.h"
#include "globals.h"
#include "graberror.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "pedidos.h"
#include "retenentrada.h"
#include "sqlliterals.h"
#include "uiservices.h"
#include "utiles.h"

#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <future>
#include <utility>

namespace {

const QString kVentana = QStringLiteral("fVorn");

// One line of the mail's body: 10 and 25 characters, then the rest trimmed.
QString lineaCuerpo(const Variant& a, const Variant& b, const Variant& c) {
    return AjustaAncho(a, 10) + AjustaAncho(b, 25) + trimSpaces(c.toString()) + QStringLiteral("\r\n");
}

// A mail setting as text; a missing or Null setting is an error, as converting it would be.
QString parametro(int nupa) {
    const Variant v = ValorParametro(Variant(nupa), Variant());
    if (v.isNull() || v.isEmpty())
        throw KepError(94, QStringLiteral("Falta el parámetro %1 del correo en la tabla Parametros").arg(nupa),
                       QStringLiteral("EnviaMail"));
    return v.toString();
}

// Sends on a worker thread and lets window events run meanwhile, so the window is painted
// while the server is slow; the time-outs of the sender bound the wait.
bool enviaEsperando(const MensajeCorreo& m, const ServidorCorreo& s, QString* error) {
    auto tarea = std::async(std::launch::async, [m, s] {
        QString e;
        const bool ok = EnviaCorreo(m, s, &e);
        return std::make_pair(ok, e);
    });
    ui().setBusy(true);
    // At least once, so that the sending frame is painted even when the server is quick.
    do {
        ui().processEvents();
    } while (tarea.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
    ui().setBusy(false);
    const auto [ok, e] = tarea.get();
    if (error) *error = e;
    return ok;
}

}  // namespace

void EnviaMail(const QString& clie, const QString& asunto, const QString& cuerpo) {
    try {
        ServidorCorreo servidor;
        MensajeCorreo m;
        m.de = parametro(60);
        servidor.servidor = parametro(61);
        servidor.usuario = parametro(62);
        servidor.clave = utiles().Descifra(parametro(63));
        const QString oculta = ValorParametro(Variant(64), Variant(QString())).toString();
        AjustaServidorDesdeEntorno(servidor);

        QString para;
        {
            kepData db;
            RecordsetRef rs;
            SQLcmd = QStringLiteral("SELECT mail FROM Clientes WHERE clie=") + SQLcodi(Variant(clie), 8, QStringLiteral("@"));
            if (db.OpenQ(rs, SQLcmd, QString(), 1, false, 30))
                para = trimSpaces(rs->Fields(QStringLiteral("mail")).Value().toString());
            db.CloseQ();
        }
        if (para.size() <= 5 || !para.contains(u'@')) return;  // no address: nothing to send, nothing to say

        m.para = para;
        if (!trimSpaces(oculta).isEmpty()) m.copiaOculta = oculta;
        m.asunto = asunto;
        m.cuerpo = cuerpo;
        QString error;
        if (!enviaEsperando(m, servidor, &error)) throw KepError(-1, error, QStringLiteral("EnviaMail"));
    } catch (const KepError& e) {
        // The cause goes to the log for support, without the error box and without ending:
        // the order stands, and the customer is only told that the mail did not go.
        GrabaError(kVentana, QStringLiteral("EnviaMail"), e, {}, QString(), false, Variant(false));
        ui().messageBox(MsgIcon::Information, QString::fromUtf16(u"Atención"),
                        QString::fromUtf16(u"No se enviará Mail, informar al soporte técnico"), MsgButtons::Ok);
    }
}

void fVorn::GeneraPedido() {
    // The order takes the quantities the cart shows, also one typed on the current line.
    GuardaLineaCarrito();
    const std::shared_ptr<kepGrid> carrito = grd1;  // alive through the road, whatever reloads it
    if (!carrito || ValNum(carrito->MaxMin(1, 0, Variant(true)), true).toDouble() <= 0) {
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
            if (ValNum(carrito->Gset(2, i), true).toDouble() <= 0) continue;
            // Read on a connection of its own, by key: it never waits on this transaction. A line
            // that another instance of the program removed or ordered meanwhile is left out, so
            // that no line is ordered twice.
            const Variant donde = ExistePediItemCar(carrito->Gset(0, i), nulo, nulo, nulo, nulo, nulo, nulo, nulo,
                                                    nulo, Variant(0));
            if (donde.isNull()) continue;
            ++lineas;
            GrabaPediItem(Variant(nro), carrito->Gset(1, i), carrito->Gset(2, i), carrito->Gset(5, i),
                          carrito->Gset(6, i), nulo);
            db->OpenQ(rs, SQLcmd, QString(), 1, false, 30);
            Variant codi = nulo, nomb = nulo;
            GrabaPediItemCar(nulo, nulo, nulo, nulo, nulo, codi, nomb, nulo, nulo, Variant(nro), donde);
            db->OpenQ(rs, SQLcmd, QString(), 1, false, 30);
            cuerpo += lineaCuerpo(carrito->Gset(5, i), carrito->Gset(3, i), carrito->Gset(4, i));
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
        // A failure outside the data object's own trap (the line test, the number read): nothing
        // of the order stays, then the program ends as every trapped error does.
        const QList<ProviderError> errores = db->cn1().Errors();
        if (db->tr() != 0) db->abandonaTransaccion();
        GrabaError(kVentana, QStringLiteral("cmdPedi_Click"), e, errores, SQLcmd, true, Variant(true));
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
