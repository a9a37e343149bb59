/*
 * Opening picks a SQLite or SQL Server session from the parsed connection string, or an ODBC
 * session from a raw string, and the backend calls made here run through guarded so their provider
 * errors land in Errors(). A process-wide list under openMutex records each connection with an
 * open transaction and the thread that began it. setInTransaction keeps that list in step after
 * begin, commit, rollback, close and destruction, and rollbackOpenTransactions reads it.
 * Recordsets register through attach and are told when the connection closes.
 */
#include "db/connection.h"

#include "db/backend.h"
#include "db/connectionstring.h"
#include "db/odbcsession.h"
#include "db/recordset.h"
#include "db/sqlitesession.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

const QString kSource = QStringLiteral("Connection");

// The program opens the same connection string again and again: it is read once.
db::ConnectionSettings settingsOf(const QString& connectionString) {
    // The cache is per thread, so it needs no lock. `read` tells a never-filled cache from one
    // holding an empty string. The result is returned by value, so Open's user and password
    // overrides never reach the cache.
    thread_local QString last;
    thread_local db::ConnectionSettings settings;
    thread_local bool read = false;
    if (!read || connectionString != last) {
        settings = db::connectionSettings(connectionString);
        last = connectionString;
        read = true;
    }
    return settings;
}

// The connections with a transaction open, each with the thread that began it.
struct OpenTransaction {
    Connection* cn;
    std::thread::id thread;
};
// openMutex guards openTransactions, which is shared by every thread's connections.
std::mutex openMutex;
std::vector<OpenTransaction> openTransactions;

[[noreturn]] void raiseClosed() {
    throw KepError(KepError::kObjectClosed,
                   QStringLiteral("Operation is not allowed when the object is closed."), kSource);
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
    if (session_) Close();
    // Drops this connection from the shared list so that no entry points at a destroyed object; it
    // does nothing when no transaction is marked.
    setInTransaction(false);
}

void Connection::Open(const QString& connectionString, const QString& userId,
                      const QString& password, int) {
    if (session_)
        throw KepError(KepError::kObjectOpen,
                       QStringLiteral("Operation is not allowed when the object is open."), kSource);
    // A given string is stored before the open is tried, so it stays stored even if opening fails.
    if (!connectionString.isEmpty()) connectionString_ = connectionString;
    guarded([&] {
        db::ConnectionSettings s = settingsOf(connectionString_);
        if (!userId.isEmpty()) s.user = userId;
        if (!password.isEmpty()) s.password = password;
        if (s.sqlite)
            openSession(db::openSqliteSession(s, commandTimeout_));
        else
            openSession(db::openSqlServerSession(s, commandTimeout_));
    });
}

void Connection::OpenOdbc(const QString& odbcConnectionString) {
    if (session_)
        throw KepError(KepError::kObjectOpen,
                       QStringLiteral("Operation is not allowed when the object is open."), kSource);
    guarded([&] { openSession(db::openOdbcSession(odbcConnectionString, commandTimeout_)); });
}

void Connection::openSession(std::unique_ptr<db::Session> s) { session_ = std::move(s); }

void Connection::Close() {
    if (!session_) raiseClosed();
    // Iterates a copy: detach edits recordsets_, and the loop must not be disturbed by a recordset
    // detaching while it is told.
    const std::vector<Recordset*> open = recordsets_;
    for (Recordset* rs : open) rs->connectionClosed();
    recordsets_.clear();
    session_.reset();  // a transaction still open is rolled back
    setInTransaction(false);
}

void Connection::setCommandTimeout(int seconds) {
    commandTimeout_ = seconds;
    // The stored value is passed to sessions opened later; an open session is updated at once.
    if (session_) session_->setCommandTimeout(seconds);
}

void Connection::BeginTrans() {
    if (!session_) raiseClosed();
    guarded([&] { session_->begin(isolationLevel_, transactionWrites_); });
    // A transaction is marked only after begin succeeded; a failing begin raises out of guarded
    // first.
    setInTransaction(true);
}

void Connection::CommitTrans() {
    if (!session_) raiseClosed();
    guarded([&] { session_->commit(); });
    // After a failed commit the transaction stays registered, so rollbackOpenTransactions still
    // rolls it back.
    setInTransaction(false);
}

void Connection::RollbackTrans() {
    if (!session_) raiseClosed();
    guarded([&] { session_->rollback(); });
    setInTransaction(false);
}

void Connection::setInTransaction(bool in) {
    // The early return keeps at most one entry per connection, even when BeginTrans is called
    // twice.
    if (in == inTransaction_) return;
    inTransaction_ = in;
    const std::lock_guard<std::mutex> lock(openMutex);
    if (in)
        openTransactions.push_back(OpenTransaction{this, std::this_thread::get_id()});
    else
        std::erase_if(openTransactions, [this](const OpenTransaction& t) { return t.cn == this; });
}

void Connection::rollbackOpenTransactions() {
    // The list is copied under the lock and the connections are rolled back outside it, because
    // RollbackTrans reaches setInTransaction, which locks the non-recursive openMutex again.
    std::vector<Connection*> mine;
    {
        const std::lock_guard<std::mutex> lock(openMutex);
        for (const OpenTransaction& t : openTransactions)
            if (t.thread == std::this_thread::get_id()) mine.push_back(t.cn);
    }
    for (Connection* cn : mine) {
        try {
            cn->RollbackTrans();
        } catch (const KepError&) {
            // Closing drops the session, which ends its transaction, and removes the entry.
            cn->Close();
        }
    }
}

db::Session& Connection::session() {
    if (!session_) raiseClosed();
    return *session_;
}

void Connection::attach(Recordset* rs) { recordsets_.push_back(rs); }

void Connection::detach(Recordset* rs) {
    // Removes every occurrence of rs; a pointer that was never attached leaves the list unchanged.
    recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end());
}
