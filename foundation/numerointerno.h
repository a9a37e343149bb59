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

// One draw under its trap. `antes` runs first (it opens the connection); then `intento` runs
// from the retry point to the draw's last statement and returns the number, which is
// committed. When `intento` fails with the error numbered `reintentable`, the transaction is
// rolled back and it runs again, kIntentos times in all, after which that error fails the
// draw with a description that says so. A draw that fails shows the error's description in a
// plain box (OK only, no icon) titled by `titulo`, rolls back and ends the program.
std::int32_t sacaNumero(Connection& cn, Recordset& rs, long long reintentable,
                        const std::function<QString(const KepError&)>& titulo,
                        const std::function<void()>& antes, const std::function<std::int32_t()>& intento);

// The number after n; past 2147483647 it raises KepError 6 "Overflow" rather than wrap.
std::int32_t siguiente(std::int32_t n);

// Runs SQLcmd on `rs` over `cn` as a text command.
void ejecuta(Recordset& rs, Connection& cn, int cursor, int lock);

// Gives a number back: opens `cn` on CadenaConexion, runs `insert` (built in SQLcmd) and
// closes the connection.
void devuelve(Connection& cn, Recordset& rs, const QString& insert);

// The give-back at the end of an object cannot hand its error to a caller: it is logged,
// shown and ends the program, as a trapped error does.
void devuelveAlTerminar(const QString& form, Connection& cn, const std::function<void()>& devolver);

}  // namespace numerointerno
