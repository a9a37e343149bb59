// Searches and totals over one field of the data matrix.
#include "kepgrid.h"

#include "keperror.h"
#include "sqlliterals.h"

namespace {

// The number written at the start of a text: optional sign, digits and at most one "." as
// decimal point, blanks between them skipped; reading stops at any other character (so a
// "," ends it). No number gives 0.
double leadingNumber(const QString& text) {
    // " 1 2.5,3" reads as "12.5", giving 12.5; "abc" gives 0.
    std::string s;
    bool point = false, digits = false;
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        s += static_cast<char>(text.at(i).unicode());
        ++i;
    }
    for (; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u' ') continue;
        if (ch >= u'0' && ch <= u'9') {
            s += static_cast<char>(ch.unicode());
            digits = true;
        } else if (ch == u'.' && !point) {
            s += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    return std::strtod(s.c_str(), nullptr);
}

bool numeric(const Variant& v) { return v.isNumber() || v.isDate() || v.isEmpty(); }

// Ordering of two values as the comparison operators of variants have it: numbers and
// dates by value, texts by character codes, any number below any text.
int compare(const Variant& a, const Variant& b) {
    // Empty counts as a number unless the other side is text, where it falls to the text
    // comparison as an empty text.
    const bool na = numeric(a) && !(a.isEmpty() && b.isText());
    const bool nb = numeric(b) && !(b.isEmpty() && a.isText());
    if (na && nb) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (na) return -1;
    if (nb) return 1;
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The empty text, and Empty (a row added to the matrix and never written), which compares
// equal to it.
bool isEmptyText(const Variant& v) {
    return v.isEmpty() || (v.isText() && v.toString().isEmpty());
}

}  // namespace

// tipo 0 gives the maximum, 1 the minimum, 2 the sum, 3 the last row equal to ValUbic, and any
// other tipo -1. ValUbic flags reading values as leading numbers.
Variant kepGrid::MaxMin(int c, int tipo, const Variant& ValUbic) const {
    if (tipo < 0 || tipo > 3) return Variant(-1);
    // Every mode reads the field from row 0 on: no such field, or no matrix, is an error
    // whether or not there are rows.
    if (c < 0 || c > Gs.fieldUBound() || Gs.rowCount() == 0) subscriptOutOfRange();
    auto at = [&](int r) -> const Variant& { return Gs.at(c, r); };
    const int last = Gs.rowUBound();
    switch (tipo) {
        case 0: {
            const bool asNumbers = ValUbic.toBool();
            Variant result;
            // The maximum starts from the empty date for a date field, else 0 or the empty text,
            // so it never falls below that start.
            if (at(0).isDate()) result = Variant(DateTime::emptyDate());
            else result = asNumbers ? Variant(0) : Variant(QString());
            for (int r = 0; r <= last; ++r) {
                const Variant& v = at(r);
                if (v.isNull() || isEmptyText(v)) continue;
                if (!asNumbers) {
                    if (compare(v, result) > 0) result = v;
                } else {
                    const double n = leadingNumber(valueText(v));
                    // Texts "12,5" and "9" read as 12 and 9, giving 12.
                    if (n > result.toDouble()) result = Variant(n);
                }
            }
            return result;
        }
        case 1: {
            const bool asNumbers = ValUbic.toBool();
            // The minimum starts at row 0's value, even when that is empty.
            Variant result = asNumbers ? Variant(leadingNumber(valueText(at(0)))) : at(0);
            for (int r = 0; r <= last; ++r) {
                const Variant& v = at(r);
                if (!asNumbers) {
                    if (!v.isNull() && !isEmptyText(v) && compare(v, result) < 0) result = v;
                } else {
                    const double n = leadingNumber(valueText(v));
                    // Zero never replaces the minimum. If row 0 reads as 0, only negative numbers
                    // can lower it.
                    if (n != 0 && n < result.toDouble()) result = Variant(n);
                }
            }
            return result;
        }
        case 2: {
            const bool asNumbers = ValUbic.toBool();
            Variant result;
            double sum = 0;
            for (int r = 0; r <= last; ++r) {
                const Variant& v = at(r);
                if (!asNumbers && v.isNull()) continue;
                // Numeric mode passes each value through ValNum; the result stays Empty when no
                // row is summed.
                sum += asNumbers ? ValNum(v, true).toDouble() : v.toDouble();
                result = Variant(sum);
            }
            return result;
        }
        default: {
            int result = -1;
            for (int r = 0; r <= last; ++r) {
                const Variant& v = at(r);
                // The loop runs to the end, so the last equal row wins.
                if (!v.isNull() && !isEmptyText(v) && v == ValUbic) result = r;
            }
            return Variant(result);
        }
    }
}

// cla is uppercased and written back, and the first matching row is returned. Non-exact modes
// match the first row whose prefix of the key's length is at or above the key, which finds a
// position in a column sorted ascending.
int kepGrid::Ubica(int c, QString& cla, int exacto, int parcial) const {
    const qsizetype n = cla.size();
    cla = cla.toUpper();
    const int type = campo(c);
    for (int r = 0; r <= Gs.rowUBound(); ++r) {
        if (c < 0 || c > Gs.fieldUBound()) subscriptOutOfRange();
        const Variant& v = Gs.at(c, r);
        const QString vt = valueText(v);
        bool match = false;
        if (parcial) {
            // Substring match, case-sensitive against the uppercased key.
            match = vt.contains(cla, Qt::CaseSensitive);
        } else if (type == 0) {
            match = exacto ? trimSpaces(vt) == trimSpaces(cla)
                           : QString::compare(vt.left(n), cla, Qt::CaseInsensitive) >= 0;
        } else if (type == 1) {
            const QString head = trimSpaces(vt).left(n);
            match = exacto ? head == cla
                           : ValNum(Variant(head), true).toDouble() >=
                                 ValNum(Variant(cla), true).toDouble();
        } else if (type == 2) {
            const Variant key(cla);
            // Date equality only when both read as dates; otherwise the plain variant comparison.
            match = (v.readsAsDate() && key.readsAsDate())
                        ? v.toDateTimeValue() == key.toDateTimeValue()
                        : v == key;
        } else {
            const QString head = trimSpaces(vt).left(n);
            match = exacto ? head == cla : QString::compare(head, cla, Qt::CaseSensitive) >= 0;
        }
        if (match) return r;
    }
    return -1;
}

// From row orig on, returns the first row whose trimmed text equals the trimmed, uppercased key.
int kepGrid::Find(int c, QString& cla, int orig) const {
    cla = cla.toUpper();
    for (int r = orig; r <= Gs.rowUBound(); ++r) {
        if (r < 0 || c < 0 || c > Gs.fieldUBound()) subscriptOutOfRange();
        if (trimSpaces(valueText(Gs.at(c, r))) == trimSpaces(cla)) return r;
    }
    return -1;
}

int kepGrid::Posicion() {
    GridControl& g = control();
    const int d = g.Row() - FilasTitulo_;
    const int u = Gs.rowUBound();
    // With FilasTitulo_ 1 and rowUBound 10, cursor row 10 gives d 9 >= 9. The cursor moves to
    // control row 10 and oper becomes 0.
    if (d >= u - 1) {
        oper = 0;
        g.SetRow(FilasTitulo_ - 1 + u);
    } else {
        oper = 1;
    }
    return oper;
}

void kepGrid::Sort(int) {}
