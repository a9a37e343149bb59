#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

class DataMatrix;

// Removes leading and trailing spaces (U+0020 only; tabs and line ends stay).
QString trimSpaces(const QString& s);
QString trimLeftSpaces(const QString& s);
QString trimRightSpaces(const QString& s);

// Fixed-point currency: a signed 64-bit count of ten-thousandths.
struct Currency {
    std::int64_t units = 0;  // value * 10000
    // Rounded half away from zero to four decimals; a value beyond the range (about
    // ±922,337,203,685,477.58) or not a number raises KepError 6 "Overflow".
    static Currency fromDouble(double d);
    double toDouble() const { return static_cast<double>(units) / 10000.0; }
    friend bool operator==(Currency a, Currency b) { return a.units == b.units; }
};

// A date-time to the second, without time zone: seconds counted from 1899-12-30 00:00:00,
// the day count the stored data and the empty date (1980-01-01 = day 29221) rely on.
struct DateTime {
    std::int64_t secs = 0;
    static DateTime fromQDateTime(const QDateTime& dt);
    static DateTime fromDate(const QDate& d);
    static DateTime now();
    static DateTime emptyDate();  // 1980-01-01 00:00:00
    QDateTime toQDateTime() const;  // UTC-tagged, so no daylight-saving gaps
    QDate date() const;
    QTime time() const;
    std::int64_t day() const;  // whole days since 1899-12-30
    friend bool operator==(DateTime a, DateTime b) { return a.secs == b.secs; }
    friend auto operator<=>(DateTime a, DateTime b) { return a.secs <=> b.secs; }
};

// The value every layer hands around: Empty (never assigned), Null, Boolean, 16/32-bit
// integer, double, currency, date-time, text, bytes, or a data matrix (field, row).
class Variant {
public:
    enum class Type { Empty, Null, Boolean, Int16, Int32, Double, Currency, DateTime, Text, Bytes, Matrix };

    Variant() = default;
    Variant(bool b) : v_(b) {}
    Variant(std::int16_t i) : v_(i) {}
    Variant(int i) : v_(static_cast<std::int32_t>(i)) {}
    Variant(double d) : v_(d) {}
    Variant(::Currency c) : v_(c) {}
    Variant(::DateTime d) : v_(d) {}
    Variant(const QString& s) : v_(s) {}
    Variant(QString&& s) : v_(std::move(s)) {}
    Variant(const char* s) : v_(QString::fromUtf8(s)) {}
    Variant(const char16_t* s) : v_(QString::fromUtf16(s)) {}
    Variant(const QByteArray& b) : v_(b) {}
    Variant(const DataMatrix& m);
    Variant(DataMatrix&& m);

    static Variant null();
    static Variant currency(std::int64_t tenThousandths) { return Variant(::Currency{tenThousandths}); }
    static Variant dateTime(const QDateTime& dt) { return Variant(::DateTime::fromQDateTime(dt)); }
    static Variant date(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0);

    Type type() const;
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isText() const { return type() == Type::Text; }
    bool isDate() const { return type() == Type::DateTime; }
    bool isMatrix() const { return type() == Type::Matrix; }
    bool isBytes() const { return type() == Type::Bytes; }
    // Boolean, integer, double or currency.
    bool isNumber() const;

    // Null, Empty, or a text that is empty after trimming spaces.
    bool isBlank() const;
    // A number, or a text that reads wholly as a number (either decimal separator, blanks
    // around it allowed).
    bool readsAsNumber() const;
    // A date-time, or a text that reads as a date (dd/mm/yyyy [hh:mm[:ss]], yyyy-mm-dd,
    // yyyymmdd [hh:mm:ss]).
    bool readsAsDate() const;

    // Text form: numbers with up to 15 significant digits and "." as decimal point,
    // dates as dd/mm/yyyy [hh:mm:ss], Null and Empty as "".
    QString toString() const;
    // Number: texts are read with "," or "." as decimal separator (the later one when both
    // occur); a text that does not start with a number gives 0; Null and Empty give 0.
    double toDouble() const;
    std::int64_t toInt64() const;  // toDouble rounded half away from zero
    int toInt() const { return static_cast<int>(toInt64()); }
    // The value as a Long takes it (KepError otherwise): a number or a text that reads wholly
    // as one, rounded to the even neighbour; Empty gives 0. Null raises 94 "Invalid use of
    // Null", another text or kind 13 "Type mismatch", a value beyond the 32-bit range
    // 6 "Overflow".
    std::int32_t toLong() const;
    bool toBool() const;
    ::Currency toCurrency() const;
    ::DateTime toDateTimeValue() const;  // texts parsed as readsAsDate; else the empty date
    QDateTime toDateTime() const { return toDateTimeValue().toQDateTime(); }
    QByteArray toBytes() const;

    const DataMatrix& matrix() const;  // an empty matrix unless isMatrix()
    DataMatrix& matrix();              // detaches; turns this into an empty matrix if needed

    // Equality: numbers compare by value across kinds; two Nulls are equal and Null
    // differs from everything else; Empty equals Empty, 0 and "".
    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    using Storage = std::variant<std::monostate, NullTag, bool, std::int16_t, std::int32_t, double,
                                 ::Currency, ::DateTime, QString, QByteArray,
                                 std::shared_ptr<DataMatrix>>;
    Storage v_;
};

// Reads a number from text as the program does everywhere: blanks skipped, "," or "." as
// decimal separator (the later one when both occur), optional sign and exponent, reading
// stops at the first other character; no number gives 0. *whole is set when the text held
// a number and nothing else.
double parseNumberText(const QString& text, bool* whole = nullptr);

// Text of a double with up to 15 significant digits, "." as decimal point.
QString numberText(double d);

// The two-dimensional array of a query's rows, indexed (field, row) from 0.
class DataMatrix {
public:
    DataMatrix() = default;
    DataMatrix(int fields, int rows) : fields_(fields), rows_(rows), cells_(static_cast<size_t>(fields) * rows) {}
    // Takes the cells of whole rows, a row's fields together (cells.size() a multiple of fields).
    DataMatrix(int fields, std::vector<Variant>&& cells)
        : fields_(fields), rows_(fields > 0 ? static_cast<int>(cells.size() / static_cast<size_t>(fields)) : 0),
          cells_(std::move(cells)) {}

    int fieldCount() const { return fields_; }
    int rowCount() const { return rows_; }
    // Upper bounds as the row arrays report them: -1 when there are none.
    int fieldUBound() const { return fields_ - 1; }
    int rowUBound() const { return rows_ - 1; }
    bool isEmpty() const { return rows_ == 0 || fields_ == 0; }

    const Variant& at(int field, int row) const { return cells_[index(field, row)]; }
    Variant& at(int field, int row) { return cells_[index(field, row)]; }
    void set(int field, int row, Variant v) { cells_[index(field, row)] = std::move(v); }

    // Keeps the first n rows (n <= rowCount()); grows with Empty values when n is larger.
    void resizeRows(int n);
    void appendRow(std::vector<Variant> row);  // row.size() must equal fieldCount()

    friend bool operator==(const DataMatrix& a, const DataMatrix& b);

private:
    size_t index(int field, int row) const { return static_cast<size_t>(row) * fields_ + field; }
    int fields_ = 0;
    int rows_ = 0;
    std::vector<Variant> cells_;  // row-major: a row's fields lie together
};
