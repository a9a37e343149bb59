#pragma once

#include <QList>
#include <QString>

#include "keperror.h"
#include "variant.h"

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
