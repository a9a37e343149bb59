#include "db/odbcsession.h"

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/errornumbers.h"

#include "win32.h"  // before the ODBC headers, which use its types
#include <sql.h>
#include <sqlext.h>

#include <array>
#include <vector>

namespace db {
namespace {

const QString kSource = QStringLiteral("ODBC");
constexpr int kLoginTimeoutSeconds = 5;

// A whole-number attribute as ODBC passes it, in the pointer argument (through a pointer-sized
// integer: a plain int or unsigned long is narrower than a pointer on 64-bit Windows).
SQLPOINTER attrValue(SQLULEN v) { return reinterpret_cast<SQLPOINTER>(v); }

const SQLWCHAR* wide(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }
// A statement's length is given, never read up to a NUL: a NUL inside a text literal is data.
SQLINTEGER textLength(const QString& s) { return static_cast<SQLINTEGER>(s.size()); }

QList<ProviderError> diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    QList<ProviderError> out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[1024] = {};
        SQLSMALLINT len = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, text, 1024, &len);
        if (!SQL_SUCCEEDED(rc)) break;
        const QString message = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), qMin<int>(len, 1023));
        out << ProviderError{message, native, kSource,
                             QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5)};
    }
    return out;
}

[[noreturn]] void raise(SQLSMALLINT type, SQLHANDLE handle, bool connecting = false) {
    QList<ProviderError> errors = diagnostics(type, handle);
    const QString state = errors.isEmpty() ? QString() : errors.first().sqlState;
    const QString message = errors.isEmpty() ? QStringLiteral("ODBC call failed") : errors.first().description;
    long long number = errorNumberForState(state, errors.isEmpty() ? 0 : errors.first().number, connecting);
    // A refused login among the records (a driver may report the lost connection first).
    for (const ProviderError& e : errors)
        if (errorNumberForState(e.sqlState, e.number, connecting) == kLoginFailed) number = kLoginFailed;
    if (errors.isEmpty()) errors << ProviderError{message, 0, kSource, state};
    throw KepError(number, message, kSource, errors);
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle) {
    if (!SQL_SUCCEEDED(rc)) raise(type, handle);
}

class OdbcCursor final : public Cursor {
public:
    OdbcCursor(SQLHSTMT st, QString sql) : st_(st), sql_(std::move(sql)) {
        describe();
        fetch();
    }
    ~OdbcCursor() override { SQLFreeHandle(SQL_HANDLE_STMT, st_); }

    int fieldCount() const override { return static_cast<int>(names_.size()); }
    QString fieldName(int i) const override { return names_[static_cast<size_t>(i)]; }
    bool eof() const override { return eof_; }
    Variant value(int i) const override { return row_[static_cast<size_t>(i)]; }
    void moveNext() override { fetch(); }
    void moveFirst() override {
        SQLCloseCursor(st_);
        check(SQLExecDirectW(st_, const_cast<SQLWCHAR*>(wide(sql_)), textLength(sql_)), SQL_HANDLE_STMT, st_);
        fetch();
    }
    DataMatrix fetchRows(int maxRows) override {
        return collectRows(
            fieldCount(), maxRows, [this] { return eof_; },
            [this](std::vector<Variant>& cells) {
                for (Variant& v : row_) cells.push_back(std::move(v));
            },
            [this] { fetch(); });
    }

private:
    void describe() {
        SQLSMALLINT n = 0;
        check(SQLNumResultCols(st_, &n), SQL_HANDLE_STMT, st_);
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLWCHAR name[256] = {};
            SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            check(SQLDescribeColW(st_, i, name, 256, &len, &type, &size, &digits, &nullable), SQL_HANDLE_STMT, st_);
            names_.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(name), qMin<int>(len, 255)));
            types_.push_back(type);
            scales_.push_back(digits);
        }
        row_.resize(names_.size());
    }

    void fetch() {
        const SQLRETURN rc = SQLFetch(st_);
        if (rc == SQL_NO_DATA) {
            eof_ = true;
            return;
        }
        if (!SQL_SUCCEEDED(rc)) {
            eof_ = true;
            raise(SQL_HANDLE_STMT, st_);
        }
        eof_ = false;
        for (size_t i = 0; i < names_.size(); ++i) row_[i] = read(static_cast<SQLUSMALLINT>(i + 1), types_[i], scales_[i]);
    }

    // A value of fixed size: Null, or what `make` builds from the bytes the driver wrote.
    template <typename T, typename Make>
    Variant fixed(SQLUSMALLINT col, SQLSMALLINT cType, Make make) {
        T v{};
        SQLLEN ind = 0;
        check(SQLGetData(st_, col, cType, &v, sizeof v, &ind), SQL_HANDLE_STMT, st_);
        return ind == SQL_NULL_DATA ? Variant::null() : make(v);
    }

    Variant read(SQLUSMALLINT col, SQLSMALLINT type, SQLSMALLINT scale) {
        SQLLEN ind = 0;
        switch (type) {
            case SQL_BIT:
                return fixed<unsigned char>(col, SQL_C_BIT, [](unsigned char b) { return Variant(b != 0); });
            case SQL_TINYINT:
            case SQL_SMALLINT:
                return fixed<SQLSMALLINT>(col, SQL_C_SSHORT, [](SQLSMALLINT v) { return Variant(static_cast<std::int16_t>(v)); });
            case SQL_INTEGER:
            case SQL_BIGINT:
                return fixed<SQLBIGINT>(col, SQL_C_SBIGINT, [](SQLBIGINT v) { return integerValue(v); });
            case SQL_REAL:
            case SQL_FLOAT:
            case SQL_DOUBLE:
                return fixed<double>(col, SQL_C_DOUBLE, [](double v) { return Variant(v); });
            case SQL_DECIMAL:
            case SQL_NUMERIC:
                return fixed<std::array<char, 64>>(col, SQL_C_CHAR, [scale](const std::array<char, 64>& buf) {
                    const double d = QByteArray(buf.data()).trimmed().toDouble();
                    return scale <= 4 ? Variant(Currency::fromDouble(d)) : Variant(d);
                });
            case SQL_TYPE_DATE:
            case SQL_TYPE_TIMESTAMP:
            case SQL_DATETIME:
                return fixed<SQL_TIMESTAMP_STRUCT>(col, SQL_C_TYPE_TIMESTAMP, [](const SQL_TIMESTAMP_STRUCT& ts) {
                    return Variant::date(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second);
                });
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY: {
                QByteArray out;
                char buf[8192];
                while (true) {
                    const SQLRETURN rc = SQLGetData(st_, col, SQL_C_BINARY, buf, sizeof buf, &ind);
                    if (rc == SQL_NO_DATA) break;
                    check(rc, SQL_HANDLE_STMT, st_);
                    if (ind == SQL_NULL_DATA) return Variant::null();
                    const SQLLEN got = (ind == SQL_NO_TOTAL || ind > static_cast<SQLLEN>(sizeof buf)) ? sizeof buf : ind;
                    out.append(buf, got);
                    if (rc == SQL_SUCCESS) break;
                }
                return Variant(out);
            }
            default: {
                QString out;
                SQLWCHAR buf[2048];
                while (true) {
                    const SQLRETURN rc = SQLGetData(st_, col, SQL_C_WCHAR, buf, sizeof buf, &ind);
                    if (rc == SQL_NO_DATA) break;
                    check(rc, SQL_HANDLE_STMT, st_);
                    if (ind == SQL_NULL_DATA) return Variant::null();
                    const SQLLEN bytes = (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf))
                                             ? static_cast<SQLLEN>(sizeof buf) - static_cast<SQLLEN>(sizeof(SQLWCHAR))
                                             : ind;
                    out.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(buf), bytes / 2));
                    if (rc == SQL_SUCCESS) break;
                }
                return Variant(out);
            }
        }
    }

    SQLHSTMT st_;
    QString sql_;
    std::vector<QString> names_;
    std::vector<SQLSMALLINT> types_;
    std::vector<SQLSMALLINT> scales_;
    std::vector<Variant> row_;
    bool eof_ = true;
};

class OdbcSession final : public Session {
public:
    OdbcSession() {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, attrValue(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    }
    ~OdbcSession() override {
        if (connected_) {
            if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            SQLDisconnect(dbc_);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    SQLHENV environment() const { return env_; }

    void connect(const QString& cs, int packetSize = 0) {
        SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, attrValue(kLoginTimeoutSeconds), 0);
        SQLSetConnectAttr(dbc_, SQL_ATTR_CONNECTION_TIMEOUT, attrValue(kLoginTimeoutSeconds), 0);
        if (packetSize > 0)
            SQLSetConnectAttr(dbc_, SQL_ATTR_PACKET_SIZE,
                              attrValue(packetSize), 0);
        SQLSMALLINT outLen = 0;
        const SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, const_cast<SQLWCHAR*>(wide(cs)), SQL_NTS, nullptr, 0,
                                               &outLen, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) raise(SQL_HANDLE_DBC, dbc_, true);
        connected_ = true;
        isolation_ = driverIsolation(isolation_);
    }

    std::unique_ptr<Cursor> execute(const QString& sql, int timeoutSeconds) override {
        return run(sql, timeoutSeconds, false);
    }
    // A query's rows read through a keyset cursor with scroll locks: the server holds them
    // against other writers until the transaction ends. A driver that cannot lock keeps its
    // own cursor (the attributes are only asked for), and statements that are not queries
    // run as they would anyway.
    std::unique_ptr<Cursor> executeLocking(const QString& sql, int timeoutSeconds) override {
        return run(sql, timeoutSeconds, sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive));
    }

    std::unique_ptr<Cursor> run(const QString& sql, int timeoutSeconds, bool locking) {
        if (!inTransaction_) putLevelBack();
        SQLHSTMT st = SQL_NULL_HSTMT;
        check(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st), SQL_HANDLE_DBC, dbc_);
        try {
            SQLSetStmtAttr(st, SQL_ATTR_QUERY_TIMEOUT, attrValue(timeoutSeconds), 0);
            if (locking) {
                SQLSetStmtAttr(st, SQL_ATTR_CONCURRENCY, attrValue(SQL_CONCUR_LOCK), 0);
                SQLSetStmtAttr(st, SQL_ATTR_CURSOR_TYPE, attrValue(SQL_CURSOR_KEYSET_DRIVEN), 0);
            }
            const SQLRETURN rc = SQLExecDirectW(st, const_cast<SQLWCHAR*>(wide(sql)), textLength(sql));
            if (rc != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, st);
            // The first result that has columns is the row set.
            while (true) {
                SQLSMALLINT cols = 0;
                check(SQLNumResultCols(st, &cols), SQL_HANDLE_STMT, st);
                if (cols > 0) return std::make_unique<OdbcCursor>(st, sql);
                const SQLRETURN more = SQLMoreResults(st);
                if (more == SQL_NO_DATA) break;
                check(more, SQL_HANDLE_STMT, st);
            }
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, st);
            throw;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return nullptr;
    }

    // A transaction meant to write runs serializable: what it reads before it writes (the cart
    // before a line is added to it) stays as it was read until it ends. The connection's own
    // level comes back when it ends (or, when the driver refused it then, at the next begin or
    // statement outside a transaction).
    void begin(int isolationLevel, bool writes) override {
        putLevelBack();
        const SQLULEN level = writes ? SQL_TXN_SERIALIZABLE : odbcIsolation(isolationLevel);
        restore_ = 0;
        if (level != 0 && level != isolation_) {
            const SQLULEN before = isolation_;
            check(SQLSetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION, attrValue(level), 0),
                  SQL_HANDLE_DBC, dbc_);
            isolation_ = level;
            if (writes) restore_ = before;
        }
        check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, attrValue(SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, dbc_);
        inTransaction_ = true;
    }
    void commit() override { end(SQL_COMMIT); }
    void rollback() override { end(SQL_ROLLBACK); }
    void setCommandTimeout(int) override {}  // applied per statement

private:
    // The level the driver starts the connection at; `otherwise` when it does not say. From
    // then on the connection's level is the one it last asked for: a driver may keep a level
    // of its own in place of one asked for (SQLite's ODBC driver is always serializable and
    // says "option value changed"), and asking it again costs nothing.
    SQLULEN driverIsolation(SQLULEN otherwise) const {
        SQLULEN level = 0;
        const SQLRETURN rc = SQLGetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION, &level, 0, nullptr);
        return SQL_SUCCEEDED(rc) && level != 0 ? level : otherwise;
    }

    // The driver's isolation level for one of IsolationLevelEnum; 0 leaves the driver's own.
    static SQLULEN odbcIsolation(int level) {
        switch (level) {
            case adXactReadUncommitted:
                return SQL_TXN_READ_UNCOMMITTED;
            case adXactReadCommitted:
                return SQL_TXN_READ_COMMITTED;
            case adXactRepeatableRead:
                return SQL_TXN_REPEATABLE_READ;
            case adXactSerializable:
                return SQL_TXN_SERIALIZABLE;
            default:
                return 0;
        }
    }

    void end(SQLSMALLINT how) {
        if (!inTransaction_) {
            const QString message = QStringLiteral("No transaction is active.");
            throw KepError(kCommandError, message, kSource, {ProviderError{message, 0, kSource, QStringLiteral("25000")}});
        }
        check(SQLEndTran(SQL_HANDLE_DBC, dbc_, how), SQL_HANDLE_DBC, dbc_);
        inTransaction_ = false;
        check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, attrValue(SQL_AUTOCOMMIT_ON), 0),
              SQL_HANDLE_DBC, dbc_);
        // The transaction is over whatever the driver answers here: a connection left at the
        // stricter level only holds its locks longer until the level is put back.
        if (restore_ != 0) owed_ = restore_;
        restore_ = 0;
        putLevelBack();
    }

    // Asks again for the level a writing transaction could not give back when it ended; while
    // the driver refuses it, it stays owed (and the connection at the level it is at).
    void putLevelBack() {
        if (owed_ == 0) return;
        if (SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_TXN_ISOLATION, attrValue(owed_), 0))) {
            isolation_ = owed_;
            owed_ = 0;
        }
    }

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    bool inTransaction_ = false;
    SQLULEN isolation_ = SQL_TXN_READ_COMMITTED;  // the level the connection is at (read committed when the driver does not say)
    SQLULEN restore_ = 0;  // the level to go back to when a writing transaction ends; 0 none
    SQLULEN owed_ = 0;     // a level to go back to that the driver refused; 0 none
};

QStringList driverNames(SQLHENV env) {
    QStringList names;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (true) {
        SQLWCHAR name[256] = {};
        SQLWCHAR attributes[1024] = {};
        SQLSMALLINT nameLen = 0;
        SQLSMALLINT attributesLen = 0;
        const SQLRETURN rc = SQLDriversW(env, direction, name, 256, &nameLen, attributes, 1024, &attributesLen);
        if (!SQL_SUCCEEDED(rc)) break;
        names << QString::fromUtf16(reinterpret_cast<const char16_t*>(name), qMin<int>(nameLen, 255));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

}  // namespace

QStringList installedOdbcDrivers() {
    const OdbcSession s;
    return driverNames(s.environment());
}

std::unique_ptr<Session> openSqlServerSession(const ConnectionSettings& settings, int) {
    auto s = std::make_unique<OdbcSession>();
    const QString driver = sqlServerDriver(driverNames(s->environment()));
    s->connect(odbcConnectionString(settings, driver), settings.packetSize.toInt());
    return s;
}

std::unique_ptr<Session> openOdbcSession(const QString& odbcConnectionString, int) {
    auto s = std::make_unique<OdbcSession>();
    s->connect(odbcConnectionString);
    return s;
}

}  // namespace db
