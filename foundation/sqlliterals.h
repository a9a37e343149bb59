#pragma once

#include <QList>
#include <QString>

#include "variant.h"

// SQL text is built only from these literal helpers (there are no query parameters), plus
// the value helpers that read typed or stored values back as numbers and texts.
//
// Where a helper writes a value back to the caller's variable (the cut text of SQLtxt and
// SQLlike, the fill character of SQLcodi), it takes it by non-const reference; the const
// overloads serve callers that pass temporaries and do not need the write-back.
//
// A negative length raises KepError (invalid argument), as does a discount product beyond the
// range of Currency; blank and Null inputs never raise.

// 'text' trimmed, single quotes replaced by `reemplazo`; "' '" for a blank value. With
// `largo` > 0 the value is first cut to `largo` characters and the cut value written back.
QString SQLtxt(Variant& valor, int largo = 0, const QString& reemplazo = QStringLiteral("\""));
QString SQLtxt(const Variant& valor, int largo = 0,
               const QString& reemplazo = QStringLiteral("\""));

// As SQLtxt, but '%text%', and "''" for a blank value.
QString SQLlike(Variant& valor, int largo = 0, const QString& reemplazo = QStringLiteral("\""));
QString SQLlike(const Variant& valor, int largo = 0,
                const QString& reemplazo = QStringLiteral("\""));

// Numeric literal with "." as decimal point; "0" for Null, an empty text or no number.
QString SQLnum(const Variant& valor);

// Date literal: 'yyyymmdd HH:mm:ss' when ModoSQL is set, #mm/dd/yyyy HH:mm:ss# otherwise
// (no time part without `conHora`). A blank value stands for the empty date 1980-01-01.
// With `crudo`, the bare formatted value (no delimiters, no empty-date rule).
QString SQLfech(const Variant& valor, bool conHora = true, bool crudo = false);

// Quoted fixed-width code: 'FormatFijo(value)'. A `relleno` of one blank becomes "@"
// (written back in the first overload).
QString SQLcodi(const Variant& valor, int largo, QString& relleno);
QString SQLcodi(const Variant& valor, int largo = 8, const QString& relleno = QStringLiteral("@"));

// `texto` trimmed and cut to `largo`, right-aligned: blank-filled for "@", zero-filled for "0"
// (a number is written as a whole number with leading zeros).
QString FormatFijo(QString texto, int largo, const QString& relleno = QStringLiteral("@"));

// Appends a WHERE condition: " primera texto" on an empty `acum`, else "acum union texto".
// Returns the new `acum`.
QString AgregaCond(QString& acum, const QString& texto, const QString& primera,
                   const QString& union_);

// Appends `item` to a SET list joined by "," unless `valor` is Null.
void AgregaCampo(QString& lista, const Variant& valor, const QString& item);

// Appends `linea` and CR LF to SQLcmd, emptying it first when `nuevo`.
void AgregaSQL(const QString& linea, bool nuevo);

// Number from a value with "," or "." as decimal separator: a double; Null gives 0 with
// `ceroOk`, else an empty text, as does a value equal to 0 without `ceroOk`. A number beyond
// the range of a double raises KepError (overflow).
Variant ValNum(const Variant& valor, bool ceroOk = true);

// The value as text; one blank for Null, Empty or an empty text.
QString NoNulo(const Variant& valor);

// The value as text cut to `largo`, trimmed, padded with blanks to exactly `largo`.
QString AjustaAncho(const Variant& valor, int largo);

// True when any value is empty: a number equal to 0, the empty date, or a blank.
bool HayVacios(const QList<Variant>& valores);

// False when any value is blank or holds "%", "'" or the acute accent U+00B4.
bool TextosValidos(const QList<Variant>& valores);

// Price multiplier of a discount chain: "10+5" -> 0.855, "10-5" -> 0.945 ("-" marks a
// surcharge), blank or 0 -> 1. Each step is rounded to four decimals.
Currency FactorDescuento(const Variant& texto);
