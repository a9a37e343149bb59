// Column definitions and the text of one cell.
#include "kepgrid.h"

#include "formato.h"
#include "keperror.h"
#include "reloj.h"
#include "sqlliterals.h"
#include "utiles.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace {

// Midnight on any of these three dates counts as "no date", and kinds 4 and 12 show it as an empty
// cell.
bool isNoDate(const Variant& v) {
    if (!v.isDate()) return false;
    const QDate d = v.toDateTimeValue().date();
    const QTime t = v.toDateTimeValue().time();
    return t == QTime(0, 0) &&
           (d == QDate(1980, 1, 1) || d == QDate(1800, 1, 1) || d == QDate(1900, 1, 1));
}

// A whole number written yyyymmdd becomes that date in the caller's variable. A whole number
// that is no such date is left alone and reported, so the cell shows no invalid date.
bool yyyymmddToDate(Variant& v) {
    const auto t = v.type();
    // Values that are not whole-number types go on unchanged to the date formatting.
    if (t != Variant::Type::Int32 && t != Variant::Type::Currency && t != Variant::Type::Int16)
        return true;
    const double n = v.toDouble();
    if (n != std::floor(n)) return false;
    const long long x = static_cast<long long>(n);
    // Example: 12341399 splits into year 1234, month 13 and day 99, which is invalid, so the value
    // is reported and the cell stays empty.
    const QDate d(static_cast<int>(x / 10000), static_cast<int>(x / 100 % 100),
                  static_cast<int>(x % 100));
    if (x < 10000101 || x > 99991231 || !d.isValid()) return false;
    v = Variant(DateTime::fromDate(d));
    return true;
}

// A value that is a date, or text that reads as one, as a date value.
Variant asDate(const Variant& v) {
    if (v.isDate()) return v;
    return Variant(v.toDateTimeValue());
}

bool isDateLike(const Variant& v) { return v.isDate() || (v.isText() && v.readsAsDate()); }

QString formattedNumberOrDate(const Variant& v, const QString& pattern) {
    if (isDateLike(v)) return Formato(asDate(v), pattern);
    return Formato(ValNum(v, true), pattern);
}

// A locale short date eight characters long has a two-digit year, so the pattern follows it.
QString shortDatePattern() {
    const QString today = QLocale::system().toString(Hoy(), QLocale::ShortFormat);
    return today.size() == 8 ? QStringLiteral("dd/mm/yy") : QStringLiteral("dd/mm/yyyy");
}

}  // namespace

QString kepGrid::valueText(const Variant& v) {
    if (v.isText()) return v.toString();
    if (v.isNull() || v.isEmpty()) return QString();
    return Formato(v, QString());
}

// Appends the column at index NColu_, so columns are defined left to right. Index 0 discards the
// earlier definitions, and Ocupado_ stays -1 from the first call until the call with ultcol.
void kepGrid::tituG(const QString& txt, int size, int campo, int t1, const QString& f1, int c2,
                    int t2, const QString& f2, int c3, int t3, const QString& f3, bool ultcol,
                    int filaT) {
    GridControl& g = control();
    const int n = NColu_;
    Ocupado_ = -1;
    g.SetCols(n + 1);
    // A width adds to the running total. When ultcol is set, this column becomes the one Acomoda
    // stretches and the grid is widened to the total plus 320. A negative size gives the column
    // whatever width is left.
    if (size >= 0) {
        g.SetColWidth(n, size);
        Acumulado_ += size;
        if (ultcol) {
            ColAco_ = n;
            g.SetWidth(Acumulado_ + 320);
        }
    } else {
        g.SetColWidth(n, g.Width() - Acumulado_);
        Acumulado_ = g.Width();
    }
    if (!SinTitulo_) g.SetTextMatrix(filaT, n, txt);
    if (n == 0) DefCol.clear();
    DefCol.resize(static_cast<size_t>(n) + 1);
    // The row text buffer is blanked on every call and holds one entry more than the columns
    // defined so far.
    TextoFila_.assign(static_cast<size_t>(n) + 2, QString());
    DefCol[static_cast<size_t>(n)] = {Variant(campo), Variant(t1), Variant(f1),
                                      Variant(c2),    Variant(t2), Variant(f2),
                                      Variant(c3),    Variant(t3), Variant(f3)};
    NColu_ = n + 1;
    if (ultcol) Ocupado_ = 0;
}

// The stretch column takes the width that the other columns and lateral leave free: width 5000,
// others 3000 and lateral 300 give 1700. Nothing changes when no space is left.
void kepGrid::Acomoda(int lateral) {
    if (ColAco_ < 0) return;
    GridControl& g = control();
    int others = 0;
    for (int c = 0; c < NColu_; ++c)
        if (c != ColAco_) others += g.ColWidth(c);
    const int spare = g.Width() - others - lateral;
    if (spare > 0) g.SetColWidth(ColAco_, spare);
    FilasMin_ = g.Rows();
}

// The text comes from one of four routes. Kind 14 gives the owner method the record and the field.
// Field -1 gives it the record, plus the style for kinds 9, 11 and 15, the row for 11 and the
// column for 15. Field -2 gives it only the row. Any other field is formatted locally.
Variant kepGrid::EditCpo(int Columna, int fila, Variant& style) {
    if (Columna < 0 || Columna >= static_cast<int>(DefCol.size())) subscriptOutOfRange();
    std::array<Variant, 9>& def = DefCol[static_cast<size_t>(Columna)];
    const int field = def[0].toInt();
    const int kind = def[1].toInt();
    const QString method = def[2].toString();
    auto fieldRef = [this](int k) -> Variant& {
        if (k < 0 || k >= static_cast<int>(regi_.size())) subscriptOutOfRange();
        return regi_[static_cast<size_t>(k)];
    };

    Variant text;
    if (kind == 14) {
        OwnerArgs args;
        args.record = &regi_;
        args.values[0] = &fieldRef(field);
        args.count = 1;
        text = callOwner(method, args);
    } else if (field == -1) {
        Variant row(fila), col(Columna);
        OwnerArgs args;
        args.record = &regi_;
        if (kind == 9 || kind == 11 || kind == 15) {
            args.values[0] = &style;
            args.count = 1;
            if (kind == 11) args.values[args.count++] = &row;
            if (kind == 15) args.values[args.count++] = &col;
        }
        text = callOwner(method, args);
    } else if (field == -2) {
        Variant row(fila);
        OwnerArgs args;
        args.values[0] = &row;
        args.count = 1;
        text = callOwner(method, args);
    } else {
        // The value is passed by reference into regi_, so kinds that convert it (4, 6, 12) also
        // change the stored record field.
        text = FormatCpo(fieldRef(field), kind, method, kind == 9 ? &style : nullptr);
        // Slots 3 to 5 and 6 to 8 describe the second and third parts. A part whose field is -1 or
        // lower, or whose text is Null, is skipped, and the rest are appended with no separator.
        for (int part = 3; part <= 6; part += 3) {
            const int k = def[static_cast<size_t>(part)].toInt();
            if (k <= -1) continue;
            const Variant more = FormatCpo(fieldRef(k), def[static_cast<size_t>(part) + 1].toInt(),
                                           def[static_cast<size_t>(part) + 2].toString(), nullptr);
            if (more.isNull()) continue;
            text = text.isNull() ? more : Variant(text.toString() + more.toString());
        }
    }
    // A cell is never left without text: a result of Null becomes one blank.
    if (text.isNull()) return Variant(QStringLiteral(" "));
    return text;
}

Variant kepGrid::FormatCpo(Variant& valor, int kind, const QString& pattern, Variant* style) {
    switch (kind) {
        case 1: {
            const QString t = valueText(valor);
            // A text starting with an ASCII digit gets one leading blank.
            if (!t.isEmpty() && t.at(0).isDigit() && t.at(0).unicode() < 128)
                return Variant(QStringLiteral(" ") + t);
            return Variant(t);
        }
        case 2:
            return Variant(trimSpaces(valueText(valor)));
        // Formatting Null gives Null: the part adds nothing, and a cell of nothing else
        // shows one blank.
        case 3:
            if (valor.isNull()) return Variant::null();
            return Variant(Formato(valor, pattern));
        case 4:
        case 12: {
            if (valor.isNull()) return Variant::null();
            // A yyyymmdd number is turned into a date in place. A whole number that is not a valid
            // date shows an empty cell.
            if (!yyyymmddToDate(valor)) return Variant(QString());
            const Variant d = isDateLike(valor) ? asDate(valor) : valor;
            if (isNoDate(d)) return Variant(QString());
            if (kind == 12) return Variant(Formato(d, QStringLiteral("dd/mm/yyyy hh:mm")));
            return Variant(Formato(d, pattern.isEmpty() ? shortDatePattern() : pattern));
        }
        case 5:
            // Zero, or a value that reads as zero, shows as one blank.
            if (valor == Variant(0) || ValNum(valor, true).toDouble() == 0.0)
                return Variant(QStringLiteral(" "));
            return Variant(formattedNumberOrDate(valor, pattern));
        case 6: {
            // Replaces the caller's value with its absolute value, keeping 16-bit and 32-bit
            // integers in their type. The cell shows X only when the value is above zero.
            if (valor.readsAsNumber()) {
                const double n = std::fabs(valor.toDouble());
                switch (valor.type()) {
                    case Variant::Type::Int16:
                        valor = Variant(static_cast<std::int16_t>(n));
                        break;
                    case Variant::Type::Int32:
                        valor = Variant(static_cast<int>(n));
                        break;
                    default:
                        valor = Variant(n);
                }
            }
            return Variant(valor.toDouble() > 0 ? QStringLiteral("X") : QStringLiteral(" "));
        }
        case 7:
            return Variant(utiles().TextoCelda(valueText(valor)));
        case 8:
        case 9: {
            // The owner gets a copy of the field, so it cannot change the record. Kind 9 also
            // passes the style, for the owner to set.
            Variant copy = valor;
            OwnerArgs args;
            args.values[0] = &copy;
            args.count = 1;
            if (kind == 9 && style) args.values[args.count++] = style;
            return callOwner(pattern, args);
        }
        case 10: {
            // -1, the empty date or text that reads as -1 shows as one blank.
            if (valor == Variant(-1) || (valor.isDate() && valor == Variant(DateTime::emptyDate())) ||
                (valor.readsAsNumber() && valor.toDouble() == -1.0))
                return Variant(QStringLiteral(" "));
            return Variant(formattedNumberOrDate(valor, pattern));
        }
        case 13: {
            // Only a date, or text that reads as one, shows a time, as hh:mm; the empty date shows
            // nothing.
            if (!isDateLike(valor)) return Variant(QString());
            const Variant d = asDate(valor);
            if (d == Variant(DateTime::emptyDate())) return Variant(QString());
            return Variant(Formato(d, QStringLiteral("hh:mm")));
        }
        default:
            return Variant(QString());
    }
}
