#include "reloj.h"

#include <atomic>
#include <limits>

namespace {

constexpr qint64 kSigueAlEquipo = std::numeric_limits<qint64>::min();

// Milliseconds since the epoch at which the clock stands, or kSigueAlEquipo. Read from the
// database's own threads (GETDATE) and the mail's sending thread too.
std::atomic<qint64> detenido{kSigueAlEquipo};

}  // namespace

QDateTime Ahora() {
    const qint64 ms = detenido.load();
    return ms == kSigueAlEquipo ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(ms);
}

QDate Hoy() { return Ahora().date(); }

void DetenReloj(const QDateTime& instante) {
    detenido.store(instante.isValid() ? instante.toMSecsSinceEpoch() : kSigueAlEquipo);
}
