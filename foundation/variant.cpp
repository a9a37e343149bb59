/*
 * Implements the value type, its text forms and conversions. Storage lists its alternatives in the
 * same order as Variant::Type, so type() is the index cast to the enum and reordering either
 * breaks every kind test. Texts become numbers through parseNumberText and dates through
 * parseDateText; toString goes back through numberText and currencyText. Copies of a Variant share
 * one matrix until the non-const matrix() copies it.
 */
#include "variant.h"

#include "keperror.h"
#include "reloj.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <cstdlib>

namespace {

// Day 0 of every DateTime, so day() of a date is its serial day number.
const QDate kDayZero(1899, 12, 30);

}  // namespace

QString trimLeftSpaces(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u' ') ++i;
    return i == 0 ? s : s.mid(i);
}

QString trimRightSpaces(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return n == s.size() ? s : s.left(n);
}

QString trimSpaces(const QString& s) { return trimLeftSpaces(trimRightSpaces(s)); }

Currency Currency::fromDouble(double d) {
    const double units = d * 10000.0;
    // Beyond 2^63 the count would wrap (to a negative price, say): refused, as the server
    // refuses to convert such a value to money.
    if (!(std::fabs(units) < 9223372036854775808.0)) throw KepError(KepError::kOverflow, QStringLiteral("Overflow"));
    return Currency{static_cast<std::int64_t>(std::llround(units))};
}

DateTime DateTime::fromQDateTime(const QDateTime& dt) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Whole days times 86400 plus the time's seconds: milliseconds are dropped, an invalid time
    // counts as midnight, and no time-zone conversion is made.
    return DateTime{kDayZero.daysTo(d) * 86400 + (t.isValid() ? t.msecsSinceStartOfDay() / 1000 : 0)};
}

DateTime DateTime::fromDate(const QDate& d) { return DateTime{kDayZero.daysTo(d) * 86400}; }

DateTime DateTime::now() { return fromQDateTime(Ahora()); }

DateTime DateTime::emptyDate() { return fromDate(QDate(1980, 1, 1)); }

std::int64_t DateTime::day() const {
    std::int64_t d = secs / 86400;
    // Floor division for negative counts: secs -1 gives 0 by C++ division with remainder -1, so
    // day becomes -1 and time() stays within 0..86399.
    if (secs % 86400 < 0) --d;
    return d;
}

QDate DateTime::date() const { return kDayZero.addDays(day()); }

QTime DateTime::time() const {
    return QTime(0, 0).addSecs(static_cast<int>(secs - day() * 86400));
}

QDateTime DateTime::toQDateTime() const { return QDateTime(date(), time(), Qt::UTC); }

Variant::Variant(const DataMatrix& m) : v_(std::make_shared<DataMatrix>(m)) {}
Variant::Variant(DataMatrix&& m) : v_(std::make_shared<DataMatrix>(std::move(m))) {}

Variant Variant::null() {
    Variant v;
    v.v_ = NullTag{};
    return v;
}

Variant Variant::date(int y, int m, int d, int hh, int mm, int ss) {
    // Hours, minutes and seconds are not range checked, so hh 25 lands in the next day.
    return Variant(::DateTime{::DateTime::fromDate(QDate(y, m, d)).secs + hh * 3600 + mm * 60 + ss});
}

Variant::Type Variant::type() const { return static_cast<Type>(v_.index()); }

bool Variant::isNumber() const {
    switch (type()) {
        case Type::Boolean:
        case Type::Int16:
        case Type::Int32:
        case Type::Double:
        case Type::Currency:
            return true;
        default:
            return false;
    }
}

bool Variant::isBlank() const {
    switch (type()) {
        case Type::Empty:
        case Type::Null:
            return true;
        case Type::Text:
            return trimSpaces(std::get<QString>(v_)).isEmpty();
        default:
            return false;
    }
}

double parseNumberText(const QString& text, bool* whole) {
    QString t = trimSpaces(text);
    const qsizetype comma = t.indexOf(u',');
    const qsizetype point = t.indexOf(u'.');
    // With both separators the later one is the decimal point and the other is dropped: "1.234,5"
    // and "1,234.5" both become "1234.5"; a lone comma is the point, so "1,234" reads as 1.234.
    if (comma >= 0 && point >= 0) {
        if (comma > point) {
            t.remove(u'.');
            t.replace(u',', u'.');
        } else {
            t.remove(u',');
        }
    } else if (comma >= 0) {
        t.replace(u',', u'.');
    }
    // Blanks anywhere in the number are skipped.
    std::string s;
    s.reserve(t.size());
    qsizetype i = 0;
    auto skip = [&] {
        while (i < t.size() && t.at(i) == u' ') ++i;
    };
    auto digit = [&] { return i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9'; };
    skip();
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
        s += static_cast<char>(t.at(i).unicode());
        ++i;
        skip();
    }
    // Appends a run of digits (blanks among them skipped) to `into`; true when it held one.
    auto readDigits = [&](std::string& into) {
        bool any = false;
        for (; digit() || (i < t.size() && t.at(i) == u' '); ++i) {
            if (t.at(i) == u' ') continue;
            into += static_cast<char>(t.at(i).unicode());
            any = true;
        }
        return any;
    };
    bool digits = readDigits(s);
    if (i < t.size() && t.at(i) == u'.') {
        qsizetype save = i;
        std::string frac = ".";
        ++i;
        const bool fd = readDigits(frac);
        // A point counts only with digits on at least one side; otherwise i goes back, so "."
        // alone leaves whole false.
        if (fd || digits) {
            s += frac;
            digits = digits || fd;
        } else {
            i = save;
        }
    }
    // An exponent is taken only after digits and only with digits of its own: in "5e" i stays at
    // the e, so the value is 5 but whole is false.
    if (digits && i < t.size() && (t.at(i) == u'E' || t.at(i) == u'e')) {
        qsizetype save = i;
        std::string ex = "e";
        ++i;
        skip();
        if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-')) {
            ex += static_cast<char>(t.at(i).unicode());
            ++i;
        }
        if (readDigits(ex)) {
            s += ex;
        } else {
            i = save;
        }
    }
    // whole needs the whole trimmed text consumed: "12abc" reads 12 with whole false, which is why
    // readsAsNumber rejects it.
    if (whole) *whole = digits && i == t.size();
    if (!digits) return 0.0;
    return std::strtod(s.c_str(), nullptr);
}

QString numberText(double d) {
    // Zero is handled first so -0.0 prints as 0; 'g' with 15 digits also turns 0.1+0.2 into 0.3.
    if (d == 0.0) return QStringLiteral("0");
    QString s = QString::number(d, 'g', 15);
    if (s.contains(u'e')) {
        // 1e+20 -> 1E+20, 1e-07 -> 1E-07
        s.replace(u'e', u'E');
    }
    return s;
}

namespace {

QString currencyText(std::int64_t units) {
    const bool neg = units < 0;
    // The magnitude is taken as unsigned so the most negative count negates without overflow.
    // Example: -12345 units give 1 and fraction 2345, "-1.2345"; 15000 units give "5000", trimmed
    // to "1.5".
    const std::uint64_t a = neg ? -static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    QString s = QString::number(a / 10000);
    std::uint64_t frac = a % 10000;
    if (frac) {
        QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
        while (f.endsWith(u'0')) f.chop(1);
        s += u'.' + f;
    }
    return neg ? u'-' + s : s;
}

bool parseDateText(const QString& text, DateTime* out) {
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[T\\s](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression compact(
        QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:\\s+(\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString t = trimSpaces(text);
    int y = 0, m = 0, d = 0;
    QRegularExpressionMatch mt;
    if ((mt = dmy.match(t)).hasMatch()) {
        d = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        y = mt.captured(3).toInt();
        // Two-digit years below 30 are 20xx, the rest 19xx: "05/03/29" is 2029-03-05 and
        // "05/03/30" is 1930-03-05.
        if (mt.captured(3).size() == 2) y += y < 30 ? 2000 : 1900;
    } else if ((mt = iso.match(t)).hasMatch() || (mt = compact.match(t)).hasMatch()) {
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    } else {
        return false;
    }
    const QDate date(y, m, d);
    // Calendar checks such as 31/02 fail here; out may be null when only the test is wanted.
    if (!date.isValid()) return false;
    // Unmatched time groups capture empty text, which toInt reads as 0, so a date alone is
    // midnight.
    int hh = mt.captured(4).toInt(), mi = mt.captured(5).toInt(), ss = mt.captured(6).toInt();
    if (hh > 23 || mi > 59 || ss > 59) return false;
    if (out) *out = DateTime{DateTime::fromDate(date).secs + hh * 3600 + mi * 60 + ss};
    return true;
}

}  // namespace

bool Variant::readsAsNumber() const {
    if (isNumber()) return true;
    if (isText()) {
        bool whole = false;
        parseNumberText(std::get<QString>(v_), &whole);
        return whole;
    }
    return false;
}

bool Variant::readsAsDate() const {
    if (isDate()) return true;
    if (isText()) return parseDateText(std::get<QString>(v_), nullptr);
    return false;
}

QString Variant::toString() const {
    switch (type()) {
        case Type::Empty:
        case Type::Null:
            return QString();
        case Type::Boolean:
            return std::get<bool>(v_) ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        case Type::Int16:
            return QString::number(std::get<std::int16_t>(v_));
        case Type::Int32:
            return QString::number(std::get<std::int32_t>(v_));
        case Type::Double:
            return numberText(std::get<double>(v_));
        case Type::Currency:
            return currencyText(std::get<::Currency>(v_).units);
        case Type::DateTime: {
            const ::DateTime d = std::get<::DateTime>(v_);
            const QString day = d.date().toString(QStringLiteral("dd/MM/yyyy"));
            const QTime t = d.time();
            if (t == QTime(0, 0)) return day;
            return day + u' ' + t.toString(QStringLiteral("HH:mm:ss"));
        }
        case Type::Text:
            return std::get<QString>(v_);
        case Type::Bytes:
            return QString::fromLatin1(std::get<QByteArray>(v_));
        case Type::Matrix:
            return QString();
    }
    return QString();
}

double Variant::toDouble() const {
    switch (type()) {
        case Type::Boolean:
            return std::get<bool>(v_) ? -1.0 : 0.0;
        case Type::Int16:
            return std::get<std::int16_t>(v_);
        case Type::Int32:
            return std::get<std::int32_t>(v_);
        case Type::Double:
            return std::get<double>(v_);
        case Type::Currency:
            return std::get<::Currency>(v_).toDouble();
        case Type::DateTime:
            // Days with the time as a fraction: 1980-01-01 12:00:00 gives 29221.5.
            return static_cast<double>(std::get<::DateTime>(v_).secs) / 86400.0;
        case Type::Text:
            return parseNumberText(std::get<QString>(v_));
        default:
            return 0.0;
    }
}

std::int64_t Variant::toInt64() const {
    if (type() == Type::Int32) return std::get<std::int32_t>(v_);
    if (type() == Type::Int16) return std::get<std::int16_t>(v_);
    // The integer kinds are returned exactly; the rest go through double, where llround takes 2.5
    // to 3.
    return static_cast<std::int64_t>(std::llround(toDouble()));
}

std::int32_t Variant::toLong() const {
    if (isNull()) throw KepError(KepError::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    if (isEmpty()) return 0;
    // Checks run in order: Null raises, Empty gives 0, then a date or number passes, and a text
    // only when it reads wholly as a number, so "12abc" and "" raise Type mismatch.
    if (!isNumber() && !isDate() && !(isText() && readsAsNumber()))
        throw KepError(KepError::kTypeMismatch, QStringLiteral("Type mismatch"));
    // nearbyint follows the current rounding mode, by default to the even neighbour: 2.5 gives 2,
    // 3.5 gives 4; the negated range test also rejects NaN.
    const double d = std::nearbyint(toDouble());
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw KepError(KepError::kOverflow, QStringLiteral("Overflow"));
    return static_cast<std::int32_t>(d);
}

bool Variant::toBool() const {
    if (type() == Type::Boolean) return std::get<bool>(v_);
    if (isText()) {
        const QString t = trimSpaces(std::get<QString>(v_)).toLower();
        if (t == u"true" || t == u"verdadero") return true;
        if (t == u"false" || t == u"falso") return false;
    }
    // Other texts fall through to their number: "0" and "abc" are false, "2" is true; Empty and
    // Null are false.
    return toDouble() != 0.0;
}

::Currency Variant::toCurrency() const {
    if (type() == Type::Currency) return std::get<::Currency>(v_);
    // An Int32 converts exactly in integers; the other kinds go through double and may raise
    // Overflow.
    if (type() == Type::Int32) return ::Currency{std::int64_t{std::get<std::int32_t>(v_)} * 10000};
    return ::Currency::fromDouble(toDouble());
}

::DateTime Variant::toDateTimeValue() const {
    if (isDate()) return std::get<::DateTime>(v_);
    ::DateTime d = ::DateTime::emptyDate();
    // parseDateText leaves d untouched when it fails, so an unreadable text, like any non-date
    // kind, gives the empty date.
    if (isText()) parseDateText(std::get<QString>(v_), &d);
    return d;
}

QByteArray Variant::toBytes() const {
    if (isBytes()) return std::get<QByteArray>(v_);
    return toString().toUtf8();
}

const DataMatrix& Variant::matrix() const {
    static const DataMatrix empty;
    if (isMatrix()) return *std::get<std::shared_ptr<DataMatrix>>(v_);
    return empty;
}

DataMatrix& Variant::matrix() {
    if (!isMatrix()) v_ = std::make_shared<DataMatrix>();
    auto& p = std::get<std::shared_ptr<DataMatrix>>(v_);
    // Copies of a Variant share one DataMatrix, so it is cloned before a writable reference is
    // handed out while another owner exists; on a non-matrix the old value is discarded.
    if (p.use_count() > 1) p = std::make_shared<DataMatrix>(*p);
    return *p;
}

bool operator==(const Variant& a, const Variant& b) {
    using T = Variant::Type;
    const T ta = a.type(), tb = b.type();
    if (ta == T::Null || tb == T::Null) return ta == tb;
    if (ta == T::Empty || tb == T::Empty) {
        const Variant& o = ta == T::Empty ? b : a;
        switch (o.type()) {
            case T::Empty:
                return true;
            case T::Text:
                return std::get<QString>(o.v_).isEmpty();
            default:
                // Empty also matches the empty text (not a text of spaces) and any number worth 0,
                // False included.
                return o.isNumber() && o.toDouble() == 0.0;
        }
    }
    if (a.isNumber() && b.isNumber()) {
        if (ta == T::Currency && tb == T::Currency)
            return std::get<Currency>(a.v_) == std::get<Currency>(b.v_);
        // Across kinds numbers compare through double, so 1, 1.0 and a currency of 10000 units are
        // equal; two currencies compare exactly by units.
        return a.toDouble() == b.toDouble();
    }
    if (ta != tb) return false;
    switch (ta) {
        case T::DateTime:
            return std::get<DateTime>(a.v_) == std::get<DateTime>(b.v_);
        case T::Text:
            return std::get<QString>(a.v_) == std::get<QString>(b.v_);
        case T::Bytes:
            return std::get<QByteArray>(a.v_) == std::get<QByteArray>(b.v_);
        case T::Matrix:
            return a.matrix() == b.matrix();
        default:
            return false;
    }
}

void DataMatrix::resizeRows(int n) {
    // Rows are stored whole one after another, so cutting or growing rows only trims or extends
    // the tail of cells_.
    cells_.resize(static_cast<size_t>(n) * fields_);
    rows_ = n;
}

void DataMatrix::appendRow(std::vector<Variant> row) {
    if (fields_ == 0 && rows_ == 0) fields_ = static_cast<int>(row.size());
    for (auto& v : row) cells_.push_back(std::move(v));
    ++rows_;
}

bool operator==(const DataMatrix& a, const DataMatrix& b) {
    return a.fields_ == b.fields_ && a.rows_ == b.rows_ && a.cells_ == b.cells_;
}
