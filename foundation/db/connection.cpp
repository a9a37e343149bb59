#include "db/connection.h"

#include "db/backend.h"
#include "db/connectionstring.h"
#include "db/odbcsession.h"
#include "db/recordset.h"
#include "db/sqlitesession.h"

#include <algorithm>

namespace {

const QString kSource = QStringLiteral("Connection");

// The program opens the same connection string again and again: it is read once.
db::ConnectionSettings settingsOf(const QString& connectionString) {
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

[[noreturn]] void raiseClosed() {
    throw KepError(KepError::kObjectClosed,
                   QStringLiteral("Operation is not allowed when the object is closed."), kSource);
}

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
    if (session_) Close();
}

void Connection::Open(const QString& connectionString, const QString& userId,
                      const QString& password, int) {
    if (session_)
        throw KepError(KepError::kObjectOpen,
                       QStringLiteral("Operation is not allowed when the object is open."), kSource);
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
    const std::vector<Recordset*> open = recordsets_;
    for (Recordset* rs : open) rs->connectionClosed();
    recordsets_.clear();
    session_.reset();  // a transaction still open is rolled back
}

void Connection::setCommandTimeout(int seconds) {
    commandTimeout_ = seconds;
    if (session_) session_->setCommandTimeout(seconds);
}

void Connection::BeginTrans() {
    if (!session_) raiseClosed();
    guarded([&] { session_->begin(isolationLevel_, transactionWrites_); });
}

void Connection::CommitTrans() {
    if (!session_) raiseClosed();
    guarded([&] { session_->commit(); });
}

void Connection::RollbackTrans() {
    if (!session_) raiseClosed();
    guarded([&] { session_->rollback(); });
}

db::Session& Connection::session() {
    if (!session_) raiseClosed();
    return *session_;
}

void Connection::attach(Recordset* rs) { recordsets_.push_back(rs); }

void Connection::detach(Recordset* rs) {
    recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end());
}
