#pragma once

#include "variant.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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

// A whole number as the provider types it: 32-bit when it fits, else a double.
inline Variant integerValue(long long i) {
    if (i >= INT32_MIN && i <= INT32_MAX) return Variant(static_cast<int>(i));
    return Variant(static_cast<double>(i));
}

// Cursor::fetchRows over a backend's own reading: while !eof() (and fewer than maxRows when
// >= 0), readRow(cells) appends the current row's fields, then next() moves on.
template <typename Eof, typename ReadRow, typename Next>
DataMatrix collectRows(int fields, int maxRows, Eof eof, ReadRow readRow, Next next) {
    std::vector<Variant> cells;
    cells.reserve(static_cast<size_t>(fields) * static_cast<size_t>(maxRows >= 0 ? std::min(maxRows, 1024) : 128));
    for (int rows = 0; !eof() && (maxRows < 0 || rows < maxRows); ++rows) {
        readRow(cells);
        next();
    }
    return DataMatrix(fields, std::move(cells));
}

// An open connection of one backend. Failures raise KepError with the provider errors.
class Session {
public:
    virtual ~Session() = default;
    // Runs a statement; returns its row set, or nullptr when it gave none (action statements).
    virtual std::unique_ptr<Cursor> execute(const QString& sql, int timeoutSeconds) = 0;
    // Runs a statement whose rows stay locked against other connections' writes until the
    // transaction ends (pessimistic locking). A backend whose repeatable-read transactions
    // already hold what they read runs it as execute does.
    virtual std::unique_ptr<Cursor> executeLocking(const QString& sql, int timeoutSeconds) {
        return execute(sql, timeoutSeconds);
    }
    // Begins a transaction at the connection's isolation level (IsolationLevel numbers);
    // `writes`: the transaction is meant to write (Connection::TransactionWrites).
    virtual void begin(int isolationLevel, bool writes) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual void setCommandTimeout(int seconds) = 0;
};

}  // namespace db
