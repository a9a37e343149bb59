#pragma once

#include "variant.h"

#include <QString>

#include <memory>

namespace db {

// One executed statement that gave a row set, positioned on a row (or at the end).
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int i) const = 0;
    virtual bool eof() const = 0;
    virtual Variant value(int i) const = 0;  // of the current row
    virtual void moveNext() = 0;
    virtual void moveFirst() = 0;  // runs the statement again
    // The rows from the current one to the end (at most maxRows when >= 0), leaving the
    // cursor after the last one read.
    virtual DataMatrix fetchRows(int maxRows) = 0;
};

// An open connection of one backend. Failures raise KepError with the provider errors.
class Session {
public:
    virtual ~Session() = default;
    // Runs a statement; returns its row set, or nullptr when it gave none (action statements).
    virtual std::unique_ptr<Cursor> execute(const QString& sql, int timeoutSeconds) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void setCommandTimeout(int seconds) = 0;
};

}  // namespace db
