#pragma once

#include <QList>
#include <QString>

#include "globals.h"
#include "keperror.h"
#include "uiservices.h"
#include "variant.h"

#include <exception>
#include <functional>
#include <utility>

// Appends the error's block to "Error.log" in the current directory (Windows-1252, CR LF):
//   (empty line)
//    - (major.minor.revision)
//   <dd/MM/yyyy HH:mm:ss> Form:<form> Paso:<paso>␠␠␠
//   <description>,<number>,<source>
//   Ado: <description>,<number in print form>,<source>,<SQL state>   (per provider error,
//                                                                    only when sql is not empty)
//   <sql, or SQLcmd when sql is empty>
// then shows the critical box "ERROR Detectado." when `mostrar` is true (Null counts as false)
// and ends the program when `terminar` is true; an error that ends the program first rolls
// back every transaction still open on this thread. When the log cannot be written the program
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

// Logs the exception `error` that an event handler raised (a KepError as it is, any other as
// error 51) with the form and the step, shows it and ends the program, as the trap of a
// procedure does. The end thrown by services that cannot end the process stops here.
void GrabaErrorDeEvento(const QString& form, const QString& paso, std::exception_ptr error);

// The error trap of an event handler, where the program dispatches the event: whatever
// `cuerpo` raises goes to GrabaErrorDeEvento with the form and step that `donde` gives then
// (a pair of texts). The end of the program thrown by services that cannot end the process
// (tests) stops here, so it never unwinds through the toolkit's own frames. Returns false
// when the handler did not finish.
template <typename F, typename D>
bool Despacha(F&& cuerpo, D&& donde) {
    try {
        cuerpo();
        return true;
    } catch (const ProgramEnded&) {
        // the scripted end of the program: nothing of the handler runs any more
    } catch (...) {
        const auto [form, paso] = donde();
        GrabaErrorDeEvento(form, paso, std::current_exception());
    }
    return false;
}

template <typename F>
bool Despacha(const QString& form, const QString& paso, F&& cuerpo) {
    return Despacha(std::forward<F>(cuerpo), [&] { return std::pair(form, paso); });
}
