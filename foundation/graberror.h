#pragma once

#include <QList>
#include <QString>

#include "globals.h"
#include "keperror.h"
#include "variant.h"

#include <functional>

// Appends the error's block to "Error.log" in the current directory (Windows-1252, CR LF):
//   (empty line)
//    - (major.minor.revision)
//   <dd/MM/yyyy HH:mm:ss> Form:<form> Paso:<paso>␠␠␠
//   <description>,<number>,<source>
//   Ado: <description>,<number in print form>,<source>,<SQL state>   (per provider error,
//                                                                    only when sql is not empty)
//   <sql, or SQLcmd when sql is empty>
// then shows the critical box "ERROR Detectado." when `mostrar` is true (Null counts as false)
// and ends the program when `terminar` is true. When the log cannot be written the program
// ends at once, without the box. `cnErrors` is the connection's provider-error collection
// (empty when there is no connection).
void GrabaError(const QString& form, const QString& paso, const KepError& e,
                const QList<ProviderError>& cnErrors, const QString& sql, bool terminar,
                const Variant& mostrar);

// The connection test's failure: GrabaError(frmName, "-0", e, cnErrors, SQLcmd when the
// connection holds provider errors else "", end and show). Does not return.
void ErrorConexion(const QString& frmName, const KepError& e, const QList<ProviderError>& cnErrors);

// A procedure's error trap: unless ModoDebug is set, a KepError raised inside `cuerpo` is
// logged with the form and step, the statement `sql` and the provider errors `errores` gives
// at that moment, shown, and ends the program. With ModoDebug set the error goes on to the
// caller.
template <typename F>
void ConTrampa(const QString& form, const QString& paso, F&& cuerpo, const QString& sql = QString(),
               const std::function<QList<ProviderError>()>& errores = {}) {
    if (ModoDebug) {
        cuerpo();
        return;
    }
    try {
        cuerpo();
    } catch (const KepError& e) {
        GrabaError(form, paso, e, errores ? errores() : QList<ProviderError>(), sql, true,
                   Variant(true));
        throw;  // only reached when the logger did not end the program
    }
}
