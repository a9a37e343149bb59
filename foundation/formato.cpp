/*
 * Turns a Variant into display text. Formato first scans the pattern to decide whether it is a
 * date or a number pattern. Dates then go through formatDate, and numbers through roundDigits and
 * formatNumber. The helpers share no state.
 */
#include "formato.h"

#include <cmath>

namespace {

// Quoted stretches and the character after a backslash are skipped. The first other d, m, y, h, n
// or s, in either case, makes it a date pattern, so a unit quoted after number placeholders keeps
// the pattern numeric.
bool isDatePattern(const QString& p) {
    bool quoted = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == u'\\') {
                ++i;
                continue;
            }
            switch (c.toLower().unicode()) {
                case u'd':
                case u'm':
                case u'y':
                case u'h':
                case u'n':
                case u's':
                    return true;
                default:
                    break;
            }
        }
    }
    return false;
}

// Pads to at least two digits (5 gives "05"); wider values are kept whole.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString formatDate(const DateTime& dt, const QString& p) {
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    // Set by an hour run and cleared by every other date or time run, but not by copied
    // separators, so in "hh:mm" the colon keeps it and mm reads as minutes.
    bool afterHour = false;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p.at(i);
        const char16_t lc = c.toLower().unicode();
        if (c == u'"') {
            const qsizetype end = p.indexOf(u'"', i + 1);
            out += p.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? p.size() : end + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < p.size()) out += p.at(i + 1);
            i += 2;
            continue;
        }
        qsizetype n = 1;
        while (i + n < p.size() && p.at(i + n).toLower() == QChar(lc)) ++n;
        switch (lc) {
            case u'd':
                out += n >= 2 ? two(d.day()) : QString::number(d.day());
                afterHour = false;
                break;
            case u'y':
                // Three or more y letters give the four-digit year, so yyy acts as yyyy; one or
                // two give the year modulo 100.
                out += n >= 3 ? QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'))
                              : two(d.year() % 100);
                afterHour = false;
                break;
            case u'm':
            case u'n':
                if (lc == u'n' || afterHour)
                    out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
                else
                    out += n >= 2 ? two(d.month()) : QString::number(d.month());
                afterHour = false;
                break;
            case u'h':
                out += n >= 2 ? two(t.hour()) : QString::number(t.hour());
                afterHour = true;
                break;
            case u's':
                out += n >= 2 ? two(t.second()) : QString::number(t.second());
                afterHour = false;
                break;
            default:
                out += QString(n, c);
                break;
        }
        i += n;
    }
    return out;
}

// Digits of |a| rounded half away from zero to `dec` decimals, read from its 15 significant
// digits: the whole part (no leading zeros, "" for zero) and exactly `dec` decimals.
void roundDigits(double a, int dec, QString* whole, QString* frac) {
    const QString e = QString::number(a, 'e', 14);  // d.dddddddddddddde±XX
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    int point = e.mid(ePos + 1).toInt() + 1;  // digits before the decimal point
    // Below 0.1 the point goes negative, so zeros are put in front to keep the rounding position
    // inside the string. For example, 0.005 to two decimals becomes 005000..., point 0, keep 2,
    // and the third digit 5 rounds it up to 01.
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    const int keep = point + dec;
    if (digits.size() < keep) digits.append(QString(keep - digits.size(), u'0'));
    const bool up = digits.size() > keep && digits.at(keep) >= u'5';
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        // A carry out of every digit adds a leading 1 and one more whole digit. For example, 9.996
        // to two decimals turns 999 into 000 and gives whole 10, frac 00.
        if (i < 0) {
            digits.prepend(u'1');
            ++point;
        }
    }
    // Zero leaves an empty whole part, which formatNumber pads back with the pattern's 0
    // placeholders.
    QString w = digits.left(point);
    while (w.startsWith(u'0')) w.remove(0, 1);
    *whole = w;
    *frac = digits.mid(point);
}

QString formatNumber(double x, const QString& p) {
    // Split the pattern into prefix, the placeholder run and suffix.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == u'0' || c == u'#') {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return p;
    const QString prefix = p.left(first);
    const QString suffix = p.mid(last + 1);
    const QString body = p.mid(first, last - first + 1);
    const qsizetype pointPos = body.indexOf(u'.');
    const QString intPart = pointPos < 0 ? body : body.left(pointPos);
    const QString fracPart = pointPos < 0 ? QString() : body.mid(pointPos + 1);
    const bool grouping = intPart.contains(u',');
    // In "#,##0.0#" the whole part needs one digit (minInt 1), up to two decimals are kept (maxDec
    // 2), and at least one is shown (minDec 1, the position of the last 0).
    const int minInt = static_cast<int>(intPart.count(u'0'));
    const int maxDec = static_cast<int>(fracPart.count(u'0') + fracPart.count(u'#'));
    int minDec = 0;
    for (qsizetype i = 0; i < fracPart.size(); ++i)
        if (fracPart.at(i) == u'0') minDec = static_cast<int>(i) + 1;

    QString whole, frac;
    roundDigits(std::fabs(x), maxDec, &whole, &frac);
    while (frac.size() > minDec && frac.endsWith(u'0')) frac.chop(1);
    // A value that rounds to zero loses its sign. For example, -0.004 with "0.0#" rounds to frac
    // 00, is trimmed to 0 and shows as 0,0, not -0,0.
    const bool negative = x < 0 && !(whole.isEmpty() && frac.count(u'0') == frac.size());
    if (whole.size() < minInt) whole.prepend(QString(minInt - whole.size(), u'0'));
    if (grouping) {
        // Dots go in from the right every three digits and never before the first: 1234567 gives
        // 1.234.567.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u'.');
    }
    QString out = whole;
    if (pointPos >= 0 && (!frac.isEmpty() || maxDec == 0)) {
        // When no decimals are left after trimming, no comma is written: 5 with "0.##" gives 5.
        if (!frac.isEmpty()) out += u',' + frac;
    }
    return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}

QString generalText(const Variant& v) {
    QString s = v.toString();
    if (v.isNumber() && v.type() != Variant::Type::Boolean) s.replace(u'.', u',');
    return s;
}

}  // namespace

QString Formato(const Variant& v, const QString& pattern) {
    if (v.isNull() || v.isEmpty()) return QString();
    if (pattern.isEmpty()) return generalText(v);
    if (isDatePattern(pattern)) {
        if (v.isDate() || v.readsAsDate()) return formatDate(v.toDateTimeValue(), pattern);
        if (v.isNumber() || v.readsAsNumber())
            return formatDate(DateTime{std::llround(v.toDouble() * 86400.0)}, pattern);
        return v.toString();
    }
    if (v.isText() && !v.readsAsNumber()) return v.toString();
    const double x = v.toDouble();
    // Infinite and NaN values skip the digit rounding and show as general text.
    if (!std::isfinite(x)) return generalText(v);
    return formatNumber(x, pattern);
}
