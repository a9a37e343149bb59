#pragma once

#include "variant.h"

#include <QString>

// Small rules of the main window's frame.

// "VORNIKO QUORVANTE (Ver.<major>.<minor>.<revision>) - ", the program's version (version.h),
// followed by the customer's name upper-cased.
QString TituloVentana(const QString& nombreCliente);

// Minute boundaries crossed from `desde` to `hasta`: both cut to the minute, then subtracted.
qint64 MinutosCruzados(DateTime desde, DateTime hasta);

// The general note is refreshed when 15 or more minute boundaries were crossed.
inline constexpr qint64 kMinutosRefrescoNota = 15;
