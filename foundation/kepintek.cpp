/*
 * Draws and gives back numbers per table code and key in table InternoK, following kepInte's steps
 * through sacaNumero. The isolation level is set once after opening, while each try begins its own
 * transaction. Tries that fail with the provider's general failure are repeated, and the error box
 * is titled with the error number.
 */
#include "kepintek.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "globals.h"
#include "numerointerno.h"
#include "sqlliterals.h"

using namespace numerointerno;

kepInteK::kepInteK() : cn_(std::make_unique<Connection>()), rs_(std::make_unique<Recordset>()) {}

kepInteK::~kepInteK() {
    if (!Usado && numero_ >= 1) {
        devuelveAlTerminar(QStringLiteral("kepInteK"), *cn_, [this] {
            devuelve(*cn_, *rs_,
                     QStringLiteral("INSERT INTO InternoK VALUES (") + SQLnum(Variant(TablaI)) + u',' +
                         SQLtxt(Variant(ClaveU)) + QStringLiteral(",0,") + QString::number(numero_) + u')');
        });
    }
}

void kepInteK::CreaInterno(std::int16_t Tabla) { TablaI = Tabla; }

std::int32_t kepInteK::Numero(const QString& Clave) {
    Connection& cn = *cn_;
    Recordset& rs = *rs_;
    const QString t = QString::number(TablaI);
    auto antes = [&] {
        cn.setConnectionString(CadenaConexion);
        cn.Open();
        cn.setIsolationLevel(adXactRepeatableRead);
    };
    auto intento = [&] {
        cn.BeginTrans();
        // Set on every try, so the destructor gives a number back under the key of the latest
        // draw.
        ClaveU = Clave;
        const QString k = SQLtxt(Variant(Clave));
        SQLcmd = QStringLiteral("SELECT TOP 1 * FROM InternoK WHERE tabl=") + t + QStringLiteral(" AND clav=") + k +
                 QStringLiteral(" ORDER BY inte");
        // Unlike in kepInte, the lowest row is read with a forward-only, read-only cursor.
        ejecuta(rs, cn, adOpenForwardOnly, adLockReadOnly);
        std::int32_t drawn = 1;
        // A key with no rows draws 1 and gets a counter row holding 2.
        if (rs.Eof()) {
            SQLcmd = QStringLiteral("INSERT INTO InternoK VALUES (") + SQLnum(Variant(TablaI)) + u',' + k +
                     QStringLiteral(",1,2)");
        } else {
            // A number the series cannot hold, or a row that holds no number, fails the draw.
            drawn = rs.Fields(QStringLiteral("inte")).Value().toLong();
            // A stored 0 is handed out as 1.
            if (drawn == 0) drawn = 1;
            if (rs.Fields(QStringLiteral("tipo")).Value().toInt() == 0)
                SQLcmd = QStringLiteral("DELETE InternoK WHERE tipo=0 AND tabl=") + t + QStringLiteral(" AND clav=") + k +
                         QStringLiteral(" AND inte=") + QString::number(drawn);
            else
                SQLcmd = QStringLiteral("UPDATE InternoK SET inte=") + QString::number(siguiente(drawn)) +
                         QStringLiteral(" WHERE tipo=1 AND tabl=") + t + QStringLiteral(" AND clav=") + k;
        }
        rs.Close();
        ejecuta(rs, cn, adOpenForwardOnly, adLockReadOnly);
        return drawn;
    };
    numero_ = sacaNumero(cn, rs, KepError::kGeneralFailure,
                         [](const KepError& e) { return QString::number(e.number()); }, antes, intento);
    return numero_;
}
