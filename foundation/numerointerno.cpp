#include "numerointerno.h"

#include "db/connection.h"
#include "db/recordset.h"
#include "globals.h"
#include "graberror.h"
#include "uiservices.h"

#include <limits>

namespace numerointerno {

namespace {

std::int32_t conReintentos(Connection& cn, long long reintentable,
                           const std::function<std::int32_t()>& intento) {
    for (int vez = 1;; ++vez) {
        try {
            return intento();
        } catch (const KepError& e) {
            if (e.number() != reintentable) throw;
            cn.RollbackTrans();
            if (vez == kIntentos)
                throw KepError(e.number(),
                               QStringLiteral("No se pudo obtener un número después de %1 intentos: %2")
                                   .arg(kIntentos)
                                   .arg(e.description()),
                               e.source(), e.providerErrors());
        }
    }
}

[[noreturn]] void terminaNumero(Connection& cn, const KepError& e, const QString& titulo) {
    ui().messageBox(MsgIcon::None, titulo, e.description(), MsgButtons::Ok);
    // The error may have come before the transaction began (or with the connection
    // closed): then there is nothing to roll back, and the program ends all the same.
    try {
        cn.RollbackTrans();
    } catch (const KepError&) {
    }
    ui().endProgram(salida::kNumeracion);
    Q_UNREACHABLE();  // a virtual call: the compiler does not see endProgram's [[noreturn]]
}

}  // namespace

std::int32_t sacaNumero(Connection& cn, Recordset& rs, long long reintentable,
                        const std::function<QString(const KepError&)>& titulo,
                        const std::function<void()>& antes, const std::function<std::int32_t()>& intento) {
    try {
        antes();
        const std::int32_t n = conReintentos(cn, reintentable, [&] {
            if (rs.State() != adStateClosed) rs.Close();  // left open by a failed try
            const std::int32_t drawn = intento();
            cn.CommitTrans();
            return drawn;
        });
        cn.Close();
        return n;
    } catch (const KepError& e) {
        terminaNumero(cn, e, titulo(e));
    }
}

std::int32_t siguiente(std::int32_t n) {
    if (n == std::numeric_limits<std::int32_t>::max())
        throw KepError(KepError::kOverflow, QStringLiteral("Overflow"));
    return n + 1;
}

void ejecuta(Recordset& rs, Connection& cn, int cursor, int lock) {
    rs.Open(SQLcmd, cn, cursor, lock, adCmdText);
}

void devuelve(Connection& cn, Recordset& rs, const QString& insert) {
    // A connection left open by a call that failed is not opened twice.
    if (cn.State() != adStateClosed) cn.Close();
    SQLcmd = insert;
    cn.setConnectionString(CadenaConexion);
    cn.Open();
    ejecuta(rs, cn, adOpenForwardOnly, adLockReadOnly);
    cn.Close();
}

void devuelveAlTerminar(const QString& form, Connection& cn, const std::function<void()>& devolver) {
    try {
        devolver();
    } catch (const KepError& e) {
        GrabaError(form, QStringLiteral("Class_Terminate"), e, cn.Errors(), SQLcmd, true, Variant(true));
    }
}

}  // namespace numerointerno
