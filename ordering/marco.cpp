/*
 * Builds the main window's title from the version numbers and the customer's name, and counts the
 * minute boundaries crossed between two times.
 */
#include "marco.h"

#include "version.h"

QString TituloVentana(const QString& nombreCliente) {
    return QStringLiteral("VORNIKO QUORVANTE (Ver.%1.%2.%3) - ")
               .arg(kVersionMajor)
               .arg(kVersionMinor)
               .arg(kVersionRevision) +
           nombreCliente.toUpper();
}

qint64 MinutosCruzados(DateTime desde, DateTime hasta) {
    // Rounds down even for negative seconds, so -1 gives minute -1 and 59 gives minute 0; plain
    // division would put both in minute 0.
    auto minuto = [](std::int64_t s) { return s >= 0 ? s / 60 : -((-s + 59) / 60); };
    return minuto(hasta.secs) - minuto(desde.secs);
}
