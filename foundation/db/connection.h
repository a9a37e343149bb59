#pragma once

#include "keperror.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class Recordset;
namespace db {
class Session;
}

// Object states, cursor types, lock types and the text-command option, by their usual numbers.
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3 };
inline constexpr int adCmdText = 1;
// Transaction isolation levels, by their usual numbers; a level applies from the next
// BeginTrans.
enum IsolationLevelEnum {
    adXactUnspecified = -1,
    adXactChaos = 16,
    adXactReadUncommitted = 256,
    adXactReadCommitted = 4096,
    adXactRepeatableRead = 65536,
    adXactSerializable = 1048576,
};

// A statement the engine rejected (the engine's message and number are in the description
// and in the provider errors).
inline constexpr long long kCommandError = -2147217900;
// A statement that waited longer than the command time-out.
inline constexpr long long kTimeoutExpired = -2147217871;
// A login the server refused (wrong user or password).
inline constexpr long long kLoginFailed = -2147217843;

// A database connection. The connection string is the one the program builds: a data source
// "sqlite:<folder>,<port>" opens <folder>/<Database>.db (never creating it) with
// <folder>/ZQW_VORN.db attached as ZQW_VORN, and speaks the program's SQL Server dialect;
// any other data source is reached through ODBC with the best SQL Server driver installed
// (Microsoft's newest "ODBC Driver N for SQL Server", else "SQL Server", else FreeTDS: see
// sqlServerDriver) and statements pass unchanged. Failures raise KepError; the provider errors
// of the last failure stay in Errors().
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString& s) { connectionString_ = s; }

    // Opens with the given connection string, or the stored one when it is empty. User and
    // password arguments, when given, replace those of the string.
    void Open(const QString& connectionString = QString(), const QString& userId = QString(),
              const QString& password = QString(), int options = -1);
    // Opens an ODBC connection string as it is (tests and tools; not the program's path).
    void OpenOdbc(const QString& odbcConnectionString);
    void Close();
    int State() const { return session_ ? adStateOpen : adStateClosed; }

    // Seconds a statement may wait (0: no limit). Default 30.
    int CommandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(int seconds);

    // The isolation level of the transactions BeginTrans begins (default read committed).
    // SQLite, which cannot lock single rows, takes its write lock when a repeatable-read or
    // serializable transaction begins: a second connection waits there (up to the command
    // time-out) instead of failing later when it writes what it read.
    int IsolationLevel() const { return isolationLevel_; }
    void setIsolationLevel(int level) { isolationLevel_ = level; }

    // Whether the transactions BeginTrans begins are meant to write (default false). SQLite
    // cannot wait for its write lock once a transaction has read anything, the schema
    // included: it answers "busy" at once. A transaction meant to write therefore takes the
    // lock when it begins, waiting for it up to the command time-out as a single write does.
    // On the server such a transaction runs serializable (the connection's level comes back
    // when it ends): what it reads before it writes stays as read until it ends.
    bool TransactionWrites() const { return transactionWrites_; }
    void setTransactionWrites(bool writes) { transactionWrites_ = writes; }

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // Rolls back every transaction still open on this thread's connections (one whose commit
    // failed included), ignoring failures; a connection whose rollback fails is closed, which
    // ends its transaction. An error that ends the program does this before its box, so that
    // no other program waits on these locks while the box is up.
    static void rollbackOpenTransactions();

    const QList<ProviderError>& Errors() const { return errors_; }

    // Used by Recordset.
    db::Session& session();
    void attach(Recordset* rs);
    void detach(Recordset* rs);
    // Runs fn; a KepError it raises is recorded in Errors() and raised again.
    template <typename F>
    auto guarded(F&& fn) -> decltype(fn());

private:
    void openSession(std::unique_ptr<db::Session> s);
    void setInTransaction(bool in);

    QString connectionString_;
    int commandTimeout_ = 30;
    int isolationLevel_ = adXactReadCommitted;
    bool transactionWrites_ = false;
    bool inTransaction_ = false;  // begun and not yet committed or rolled back
    std::unique_ptr<db::Session> session_;
    std::vector<Recordset*> recordsets_;
    QList<ProviderError> errors_;
};

template <typename F>
auto Connection::guarded(F&& fn) -> decltype(fn()) {
    errors_.clear();
    try {
        return fn();
    } catch (const KepError& e) {
        errors_ = e.providerErrors();
        throw;
    }
}
