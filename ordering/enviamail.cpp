// The order mail: the order's subject and body sent to the customer's address with the mail
// settings of Parametros.

#include "enviamail.h"

#include "correo.h"
#include "ejecutasql.h"
#include "globals.h"
#include "graberror.h"
#include "kepdata.h"
#include "sqlliterals.h"
#include "uiservices.h"
#include "utiles.h"

#include <chrono>
#include <future>
#include <utility>

namespace {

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
        GrabaError(QStringLiteral("fVorn"), QStringLiteral("EnviaMail"), e, {}, QString(), false, Variant(false));
        ui().messageBox(MsgIcon::Information, QString::fromUtf16(u"Atención"),
                        QString::fromUtf16(u"No se enviará Mail, informar al soporte técnico"), MsgButtons::Ok);
    }
}
