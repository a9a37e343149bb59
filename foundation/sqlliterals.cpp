/*
 * Builds the literal texts that SQL statements are made from, and reads stored or typed values
 * back as numbers or texts. SQLtxt and SQLlike share literalText, SQLnum goes through ValNum and
 * numberText, and SQLcodi goes through FormatFijo; AgregaCond, AgregaCampo and AgregaSQL join the
 * pieces, the last one into the shared SQLcmd. Each const overload copies its argument and calls
 * the writing overload, so the cut or fill is dropped. Errors are KepError 5 for a negative length
 * and 6 for a number that is not finite or is out of range.
 */
#include "sqlliterals.h"

#include <cmath>

#include "formato.h"
#include "globals.h"
#include "keperror.h"

namespace {

constexpr long long kInvalidArgument = 5;
constexpr long long kOverflow = 6;

// Zero is allowed: literalText then does not cut, and AjustaAncho returns an empty text.
void checkLength(int largo) {
    if (largo < 0)
        throw KepError(kInvalidArgument,
                       QStringLiteral("Argumento o llamada a procedimiento no válida"));
}

// The shared body of SQLtxt and SQLlike: the cut (written back), trimmed, quotes replaced.
QString literalText(Variant& valor, int largo, const QString& reemplazo) {
    checkLength(largo);
    // The cut is written back before trimming, so the caller's variable keeps the untrimmed cut
    // text.
    if (largo != 0) valor = Variant(valor.toString().left(largo));
    QString t = trimSpaces(valor.toString());
    // Example: O'Neil with the default replacement becomes O"Neil, so a quote can never close the
    // literal.
    t.replace(u'\'', reemplazo);
    return t;
}

// A value's text for number reading: numbers as numberText, so they round-trip.
double numberOf(const Variant& valor) {
    // Numeric types are taken as they are and skip the text round-trip; any other value is parsed
    // from its text.
    switch (valor.type()) {
        case Variant::Type::Int16:
        case Variant::Type::Int32:
        case Variant::Type::Double:
        case Variant::Type::Currency:
            return valor.toDouble();
        default:
            return parseNumberText(valor.toString());
    }
}

}  // namespace

QString SQLtxt(Variant& valor, int largo, const QString& reemplazo) {
    // A blank value gives a quoted blank, whereas SQLlike gives an empty literal.
    if (valor.isBlank()) return QStringLiteral("' '");
    return u'\'' + literalText(valor, largo, reemplazo) + u'\'';
}

QString SQLtxt(const Variant& valor, int largo, const QString& reemplazo) {
    Variant copy = valor;
    return SQLtxt(copy, largo, reemplazo);
}

QString SQLlike(Variant& valor, int largo, const QString& reemplazo) {
    if (valor.isBlank()) return QStringLiteral("''");
    return QStringLiteral("'%") + literalText(valor, largo, reemplazo) + QStringLiteral("%'");
}

QString SQLlike(const Variant& valor, int largo, const QString& reemplazo) {
    Variant copy = valor;
    return SQLlike(copy, largo, reemplazo);
}

QString SQLnum(const Variant& valor) {
    if (valor.isNull() || valor.toString().isEmpty()) return QStringLiteral("0");
    QString s = trimSpaces(numberText(ValNum(valor, true).toDouble()));
    // Any comma left by numberText becomes the SQL decimal point: "1,5" becomes "1.5".
    s.replace(u',', u'.');
    return s;
}

QString SQLfech(const Variant& valor, bool conHora, bool crudo) {
    QString pattern = ModoSQL ? QStringLiteral("yyyymmdd") : QStringLiteral("mm/dd/yyyy");
    if (conHora) pattern += QStringLiteral(" HH:mm:ss");
    if (crudo) return Formato(valor, pattern);
    const QString delim = ModoSQL ? QStringLiteral("'") : QStringLiteral("#");
    // Null or all-blank input is replaced by the empty date, so the literal is still a valid date.
    const bool blank = valor.isNull() || trimSpaces(valor.toString()).isEmpty();
    const Variant v = blank ? Variant(DateTime::emptyDate()) : valor;
    return delim + Formato(v, pattern) + delim;
}

QString SQLcodi(const Variant& valor, int largo, QString& relleno) {
    // Only a single blank is replaced; any other fill is used as given.
    if (relleno == u" ") relleno = QStringLiteral("@");
    const bool none = valor.isNull() || valor.toString().isEmpty();
    return u'\'' + FormatFijo(none ? QString() : valor.toString(), largo, relleno) + u'\'';
}

QString SQLcodi(const Variant& valor, int largo, const QString& relleno) {
    QString fill = relleno;
    return SQLcodi(valor, largo, fill);
}

QString FormatFijo(QString texto, int largo, const QString& relleno) {
    checkLength(largo);
    const QString t = trimSpaces(texto).left(largo);
    // For "0": a whole number is padded with zeros and its sign is put in front, so "-42" with
    // largo 5 gives "-00042". Other text is zero-padded as it is, so "1.5" gives "001.5".
    if (relleno == u"0") {
        bool whole = false;
        const double n = parseNumberText(t, &whole);
        if (whole) {
            const long long r = std::llround(n);
            const QString digits = QString::number(r < 0 ? -r : r).rightJustified(largo, u'0');
            return r < 0 ? u'-' + digits : digits;
        }
        return t.rightJustified(largo, u'0');
    }
    return t.rightJustified(largo, u' ');
}

QString AgregaCond(QString& acum, const QString& texto, const QString& primera,
                   const QString& union_) {
    // On an empty acum, " Where a=1"; the next call with "b=2" gives " Where a=1 And b=2".
    if (acum.isEmpty())
        acum = u' ' + primera + u' ';
    else
        acum = acum + u' ' + union_ + u' ';
    acum += texto;
    return acum;
}

void AgregaCampo(QString& lista, const Variant& valor, const QString& item) {
    if (valor.isNull()) return;
    lista = lista.isEmpty() ? item : lista + u',' + item;
}

void AgregaSQL(const QString& linea, bool nuevo) {
    if (nuevo) SQLcmd.clear();
    SQLcmd += linea + QStringLiteral("\r\n");
}

Variant ValNum(const Variant& valor, bool ceroOk) {
    // Null is 0 with ceroOk and an empty text without it; without ceroOk an Empty value or a
    // numeric 0 also gives an empty text.
    if (valor.isNull()) return ceroOk ? Variant(0.0) : Variant(QString());
    if (!ceroOk && (valor.isEmpty() || (valor.readsAsNumber() && valor.toDouble() == 0.0)))
        return Variant(QString());
    const double n = numberOf(valor);
    // A number beyond the range of a double ("1E999") would reach the SQL text as "inf".
    if (!std::isfinite(n)) throw KepError(kOverflow, QStringLiteral("Desbordamiento"));
    return Variant(n);
}

QString NoNulo(const Variant& valor) {
    const QString t = valor.toString();
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

QString AjustaAncho(const Variant& valor, int largo) {
    checkLength(largo);
    // The cut is made before trimming, so leading blanks count toward it. The result is always
    // exactly largo wide.
    return trimSpaces(valor.toString().left(largo)).leftJustified(largo, u' ');
}

bool HayVacios(const QList<Variant>& valores) {
    for (const Variant& v : valores) {
        // The checks go in this order, so a text "0" counts as empty and the date test is only
        // reached by non-numbers.
        if (v.readsAsNumber()) {
            if (v.toDouble() == 0.0) return true;
        } else if (v.readsAsDate()) {
            if (v.toDateTimeValue() == DateTime::emptyDate()) return true;
        } else if (trimSpaces(NoNulo(v)).isEmpty()) {
            return true;
        }
    }
    return false;
}

bool TextosValidos(const QList<Variant>& valores) {
    for (const Variant& v : valores) {
        const QString t = NoNulo(v);
        if (trimSpaces(t).isEmpty()) return false;
        if (t.contains(u'%') || t.contains(u'\'') || t.contains(QChar(0x00B4))) return false;
    }
    return true;
}

Currency FactorDescuento(const Variant& texto) {
    // A blank or zero chain returns the raw Currency 10000 without being parsed.
    if (texto.isBlank() || ValNum(texto, true).toDouble() == 0.0) return Currency{10000};
    QString t = texto.toString();
    for (const QChar sign : {QChar(u'-'), QChar(u'+')}) {
        // Runs of 2 to 20 equal signs are collapsed to one, longest first, so "10--5" becomes
        // "10-5".
        for (int n = 20; n >= 2; --n) t.replace(QString(n, sign), QString(sign));
    }
    // A "+" before every "-" but a leading one: "10-5" -> "10+-5".
    for (qsizetype from = 1;;) {
        const qsizetype at = t.indexOf(u'-', from);
        if (at < 0) break;
        t.insert(at, u'+');
        from = at + 2;
    }
    // Each step is rounded to four decimals, as a fixed-point product is (ties to even).
    double product = 1.0;
    for (const QString& piece : t.split(u'+')) {
        const double d = ValNum(Variant(piece), true).toDouble();
        // Example "10+5": 1 becomes 0.9, then 0.9 times 95/100 gives 0.855. With "10+-5", 0.9
        // times 105/100 gives 0.945.
        const double units = std::nearbyint(product * (100.0 - d) / 100.0 * 10000.0);
        // NaN also fails this test, so it raises overflow together with values beyond the range of
        // the 64-bit units.
        if (!(std::fabs(units) < 9.2e18))
            throw KepError(kOverflow, QStringLiteral("Desbordamiento"));
        product = units / 10000.0;
    }
    return Currency::fromDouble(product);
}
