// kepData's grid loads.
#include "kepdata.h"

#include "ejecutasql.h"
#include "formato.h"
#include "globals.h"
#include "uiservices.h"
#include "utiles.h"

std::int32_t LlenaConFilas(GridFiller& g, const Variant& filas, std::int32_t tipo) {
    int cantRow = -1, limCarga = 0;
    if (filas.isNull()) return g.llenaG(Variant(QString()), true, tipo, {}, cantRow, limCarga);
    return g.llenaG(filas, false, tipo, {}, cantRow, limCarga);
}

std::int32_t kepData::grid(const QString& sqlPasada, GridFiller& g, std::int32_t tipo, Variant& Re,
                           std::int32_t limite) {
    // Callers pass the shared SQLcmd, which events run while the grid fills (the main window's
    // timer) may rewrite: the load runs, and logs, a copy taken now.
    const QString sql = sqlPasada;
    std::int32_t result = 0;
    trapped("grid", sql, [&] {
        ui().setBusy(true);
        if (cn1_.State() == adStateClosed) cn1_.Open();
        auto rs = std::make_shared<Recordset>();
        const bool rows = EjecutaSQL(*rs, sql, cn1_, QString(), nullptr, adCmdText,
                                     adOpenForwardOnly, adLockReadOnly, true);
        Variant filas = Variant::null();
        if (rows) {
            DataMatrix m = rs->GetRows();
            if (limite > 0 && m.rowCount() > limite) {
                const QString text = QStringLiteral("Son más de ") + QString::number(limite) +
                                     QStringLiteral(",(") +
                                     Formato(Variant(m.rowCount()), utiles().Mascara(8)) +
                                     QStringLiteral(") continua cargando");
                if (ui().messageBox(MsgIcon::None, appTitle(), text, MsgButtons::YesNo) ==
                    MsgAnswer::No)
                    m.resizeRows(limite);
            }
            filas = Variant(std::move(m));
        }
        if (!Re.isNull()) Re = filas;
        result = LlenaConFilas(g, filas, tipo);
        CloseQ();
        rs.reset();
        ui().setBusy(false);
    });
    return result;
}

std::int32_t kepData::gridVNT(const Variant& vnt, GridFiller& g, std::int32_t tipo) {
    // It logs the shared SQLcmd, which events run while the grid fills may rewrite: the copy
    // taken now is the statement of this load.
    const QString sql = SQLcmd;
    std::int32_t result = 0;
    trapped("gridVNT", sql, [&] {
        ui().setBusy(true);
        int cantRow = -1, limCarga = 0;
        result = g.llenaG(vnt, false, tipo, {}, cantRow, limCarga);
        ui().setBusy(false);
    });
    return result;
}
