#pragma once

#include "keperror.h"

#include <QString>

#include <cstdint>
#include <functional>

class Connection;
class Recordset;

// What the numbering objects kepInte and kepInteK share: the draw repeated on its retried
// error, the end of a draw that fails, and the statements they run from SQLcmd.
namespace numerointerno {

// How many times in all a draw is tried while it keeps failing with its object's retried
// error (another workstation holding the series, say) before it gives up.
inline constexpr int kIntentos = 10;

// Runs one draw, `intento`, from its retry point to its commit. When it fails with the error
// numbered `reintentable`, the transaction on `cn` is rolled back and the draw runs again;
// after kIntentos failures that error is raised with a description that says so. Any other
// error goes on at once.
std::int32_t conReintentos(Connection& cn, long long reintentable,
                           const std::function<std::int32_t()>& intento);

// The end of a draw that failed: the error's description in a plain box (OK only, no icon)
// titled `titulo`, the open transaction rolled back, and the end of the program.
[[noreturn]] void terminaNumero(Connection& cn, const KepError& e, const QString& titulo);

// Runs SQLcmd on `rs` over `cn` as a text command.
void ejecuta(Recordset& rs, Connection& cn, int cursor, int lock);

// Gives a number back: opens `cn` on CadenaConexion, runs `insert` (built in SQLcmd) and
// closes the connection.
void devuelve(Connection& cn, Recordset& rs, const QString& insert);

// The give-back at the end of an object cannot hand its error to a caller: it is logged,
// shown and ends the program, as a trapped error does.
void devuelveAlTerminar(const QString& form, Connection& cn, const std::function<void()>& devolver);

}  // namespace numerointerno
