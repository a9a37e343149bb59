/*
 * Draws and gives back numbers of one series in table Interno through a connection and recordset
 * of its own. Numero first warns about given-back numbers at or above the counter. It then hands
 * one try at a time to sacaNumero, which repeats it on an integrity violation. Each try takes the
 * lowest row of the series and either deletes it or advances the counter. FixProx resets the
 * series outside a transaction, and the destructor inserts an unused number back as a tipo 0 row.
 */
#include "kepinte.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "globals.h"
#include "numerointerno.h"
#include "sqlliterals.h"
#include "uiservices.h"

using namespace numerointerno;

kepInte::kepInte() : cn_(std::make_unique<Connection>()), rs_(std::make_unique<Recordset>()) {}

kepInte::~kepInte() {
    if (!Usado && numero_ >= 1) {
        devuelveAlTerminar(QStringLiteral("kepInte"), *cn_, [this] {
            devuelve(*cn_, *rs_,
                     QStringLiteral("INSERT INTO Interno VALUES (") + SQLnum(Variant(TablaI)) + QStringLiteral(",0,") +
                         QString::number(numero_) + u')');
        });
    }
}

void kepInte::CreaInterno(std::int16_t Tabla) { TablaI = Tabla; }

std::int32_t kepInte::Numero() {
    Connection& cn = *cn_;
    Recordset& rs = *rs_;
    const QString t = QString::number(TablaI);
    auto antes = [&] {
        cn.setConnectionString(CadenaConexion);
        cn.Open();
        // A number given back at or above the counter would be handed out twice: say so.
        SQLcmd = QStringLiteral("SELECT inte FROM interno WHERE tabl=") + t + QStringLiteral(" AND tipo=0") +
                 QStringLiteral(" AND inte>=(SELECT inte FROM interno WHERE tabl=") + t +
                 QStringLiteral(" AND tipo=1)");
        ejecuta(rs, cn, adOpenForwardOnly, adLockReadOnly);
        // A given-back number at or above the counter only raises a box; the draw still goes on.
        if (!rs.Eof())
            ui().messageBox(MsgIcon::None, QStringLiteral("Problema a Analizar"),
                            QStringLiteral("Problema con número ") + rs.Fields(QStringLiteral("inte")).Value().toString(),
                            MsgButtons::Ok);
        rs.Close();
    };
    auto intento = [&] {
        cn.setIsolationLevel(adXactRepeatableRead);
        cn.BeginTrans();
        // The lowest row of the series wins, whatever its kind: numbers given back go out
        // again, lowest first, before the counter advances.
        SQLcmd = QStringLiteral("SELECT TOP 1 * FROM Interno WHERE tabl=") + t + QStringLiteral(" ORDER BY inte");
        ejecuta(rs, cn, adOpenKeyset, adLockPessimistic);
        std::int32_t drawn = 1;
        // An empty series draws 1 and gets a counter row holding 2.
        if (rs.Eof()) {
            SQLcmd = QStringLiteral("INSERT INTO Interno VALUES (") + SQLnum(Variant(TablaI)) + QStringLiteral(",1,2)");
        } else {
            // A number the series cannot hold, or a row that holds no number, fails the draw.
            drawn = rs.Fields(QStringLiteral("inte")).Value().toLong();
            // Example: with rows (tipo 0, 4) and (tipo 1, 7), 4 is drawn and its row deleted, and
            // the counter stays 7. With only the counter at 7, 7 is drawn and the counter becomes
            // 8.
            if (rs.Fields(QStringLiteral("tipo")).Value().toInt() == 0)
                SQLcmd = QStringLiteral("DELETE Interno WHERE tipo=0 AND tabl=") + t + QStringLiteral(" AND inte=") +
                         QString::number(drawn);
            else
                SQLcmd = QStringLiteral("UPDATE Interno SET inte=") + QString::number(siguiente(drawn)) +
                         QStringLiteral(" WHERE tipo=1 AND tabl=") + t;
        }
        // Closed first so the same recordset can run the delete, update or insert just built.
        rs.Close();
        ejecuta(rs, cn, adOpenKeyset, adLockPessimistic);
        return drawn;
    };
    numero_ = sacaNumero(cn, rs, KepError::kIntegrityViolation, [](const KepError&) { return appTitle(); }, antes,
                         intento);
    return numero_;
}

void kepInte::FixProx(std::int32_t n) {
    Connection& cn = *cn_;
    Recordset& rs = *rs_;
    const QString t = QString::number(TablaI);
    // Computed before the connection opens, so n = 2147483647 throws Overflow with the table
    // untouched.
    const std::int32_t proximo = siguiente(n);  // before anything changes
    try {
        cn.setConnectionString(CadenaConexion);
        cn.Open();
        // No transaction covers these two statements: a failure after the delete leaves the
        // counter as it was.
        SQLcmd = QStringLiteral("DELETE Interno WHERE tipo=0 AND tabl=") + t + QStringLiteral(" AND inte<") +
                 QString::number(n);
        ejecuta(rs, cn, adOpenForwardOnly, adLockReadOnly);
        SQLcmd = QStringLiteral("UPDATE Interno SET inte=") + QString::number(proximo) +
                 QStringLiteral(" WHERE tipo=1 AND tabl=") + t;
        ejecuta(rs, cn, adOpenForwardOnly, adLockReadOnly);
        cn.Close();
    } catch (const KepError&) {
        // The error goes to the caller; the object stays usable.
        if (cn.State() != adStateClosed) cn.Close();
        throw;
    }
    // Reached only on success; the destructor then gives n back unless Usado is set.
    numero_ = n;
}
