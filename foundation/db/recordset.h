#pragma once

#include "variant.h"

#include <QString>

#include <memory>

class Connection;
namespace db {
class Cursor;
}

// One field of the current row.
class Field {
public:
    Field(QString name, Variant value) : name_(std::move(name)), value_(std::move(value)) {}
    const QString& Name() const { return name_; }
    const Variant& Value() const { return value_; }
    bool isDate() const { return value_.isDate(); }

private:
    QString name_;
    Variant value_;
};

// The rows of one statement, read forward. An action statement leaves it closed.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs the statement on an open connection. Raises 3705 when this recordset is open,
    // 3704 when the connection is closed.
    void Open(const QString& source, Connection& cn, int cursorType = 0, int lockType = 1,
              int options = 1);
    void Close();
    int State() const;
    bool Eof() const;  // past the last row (also true when there are no rows)

    int fieldCount() const;
    Field Fields(int index) const;
    Field Fields(const QString& name) const;  // case-insensitive
    int fieldIndex(const QString& name) const;  // -1 when no field has that name

    // The remaining rows (all when rows < 0), indexed (field, row).
    DataMatrix GetRows(int rows = -1);
    void MoveFirst();
    void MoveNext();

    // Called by the connection when it closes.
    void connectionClosed();

private:
    db::Cursor& cursor() const;

    Connection* cn_ = nullptr;
    std::unique_ptr<db::Cursor> cursor_;
};
