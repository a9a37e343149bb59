#pragma once

#include <QString>

#include "variant.h"

// The value formatter: the subset of display patterns the program uses, in the Argentine
// Spanish convention ("." groups thousands, "," is the decimal comma).
//
// Numeric patterns: digit placeholders "0" (always shown) and "#" (shown when significant),
// "," between placeholders (thousands grouping), "." (decimal point); other characters are
// copied. "#,##0.00" formats 1234.5 as "1.234,50". Rounding is half away from zero on the
// value's 15 significant digits.
//
// Date patterns: d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss (any letter case); "m" right after
// an hour part means minutes, as in "dd/mm/yyyy hh:mm"; "/" and ":" are copied.
//
// An empty pattern gives the value's general text (numbers with a decimal comma). Null and
// Empty give an empty text; a text that fits neither kind of pattern is returned unchanged.
QString Formato(const Variant& v, const QString& pattern);
