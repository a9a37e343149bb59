#include "conexion.h"
#include "db/connection.h"
#include "db/errornumbers.h"
#include "db/odbcsession.h"
#include "db/recordset.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <cstring>
#include <sqlite3.h>

#include "win32.h"  // before the ODBC headers, which use its types
#include <sql.h>
#include <sqlext.h>

namespace {

// Plain SQL through the SQLite ODBC driver: the ODBC backend passes statements unchanged.
// The SQLite ODBC driver as the driver manager names it: "SQLite3" on Debian (libsqliteodbc),
// "SQLite3 ODBC Driver" where its Windows installer registered it.
QString sqliteDriver() {
    for (const QString& name : db::installedOdbcDrivers())
        if (name.startsWith(QLatin1String("SQLite3"), Qt::CaseInsensitive)) return name;
    return QStringLiteral("SQLite3");
}

class OdbcTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file;
    QString odbc;  // the connection string
    Connection cn;

    void SetUp() override {
        file = QDir(dir.path()).filePath(QStringLiteral("plain.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE t (id INTEGER PRIMARY KEY, nomb VARCHAR(20) NOT NULL UNIQUE, "
                               "prec DOUBLE, alta TIMESTAMP, cant SMALLINT, acti BIT);"
                               "INSERT INTO t VALUES (1, 'año', 12.5, '2024-01-15 10:20:30', 3, 1);"
                               "INSERT INTO t VALUES (2, 'b', NULL, NULL, NULL, NULL);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // A short busy time-out: no test here waits on another connection, and one that holds
        // the database when it should not fails soon.
        odbc = QStringLiteral("DRIVER={") + sqliteDriver() + QStringLiteral("};Database=") + file +
               QStringLiteral(";Timeout=2000");
        cn.OpenOdbc(odbc);
    }

    int count() {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT COUNT(*) FROM t"), cn);
        return rs.Fields(0).Value().toInt();
    }
};

TEST_F(OdbcTest, SelectsTypedColumns) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, nomb, prec, alta, cant, acti FROM t ORDER BY id"), cn);
    ASSERT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.Fields(0).Value(), Variant(1));
    EXPECT_EQ(rs.Fields(QStringLiteral("NOMB")).Value(), Variant(u"año"));
    EXPECT_EQ(rs.Fields(2).Value(), Variant(12.5));
    EXPECT_TRUE(rs.Fields(3).isDate());
    EXPECT_EQ(rs.Fields(3).Value(), Variant::date(2024, 1, 15, 10, 20, 30));
    EXPECT_EQ(rs.Fields(4).Value().type(), Variant::Type::Int16);
    EXPECT_EQ(rs.Fields(5).Value(), Variant(true));
    const DataMatrix m = rs.GetRows();
    EXPECT_EQ(m.rowCount(), 2);
    for (int f = 2; f <= 5; ++f) EXPECT_TRUE(m.at(f, 1).isNull()) << f;
    EXPECT_TRUE(rs.Eof());
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Value(), Variant(1));
}

TEST_F(OdbcTest, InsertsAndTransactions) {
    Recordset rs;
    rs.Open(QStringLiteral("INSERT INTO t (nomb) VALUES ('c')"), cn);
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(count(), 3);
    cn.BeginTrans();
    rs.Open(QStringLiteral("INSERT INTO t (nomb) VALUES ('d')"), cn);
    cn.RollbackTrans();
    EXPECT_EQ(count(), 3);
    cn.BeginTrans();
    rs.Open(QStringLiteral("INSERT INTO t (nomb) VALUES ('d')"), cn);
    cn.CommitTrans();
    EXPECT_EQ(count(), 4);
    // A connection closed inside a transaction rolls it back and lets the database go: opened
    // again, the row is not there and the same row can be written.
    cn.BeginTrans();
    rs.Open(QStringLiteral("INSERT INTO t (nomb) VALUES ('e')"), cn);
    cn.Close();
    cn.OpenOdbc(odbc);
    EXPECT_EQ(count(), 4);
    rs.Open(QStringLiteral("INSERT INTO t (nomb) VALUES ('e')"), cn);
    EXPECT_EQ(count(), 5);
}

// Also transactions meant to write, which ask the driver for serializable and give the
// connection its level back when they end (this driver keeps its own level and says so).
TEST_F(OdbcTest, TransactionsAtEachIsolationLevel) {
    Recordset rs;
    for (const bool writes : {false, true}) {
        cn.setTransactionWrites(writes);
        for (const int level : {adXactRepeatableRead, adXactSerializable, adXactReadCommitted}) {
            cn.setIsolationLevel(level);
            cn.BeginTrans();
            rs.Open(QStringLiteral("INSERT INTO t (nomb) VALUES ('n%1%2')").arg(level).arg(writes), cn);
            cn.CommitTrans();
        }
    }
    EXPECT_EQ(count(), 8);
    cn.BeginTrans();
    rs.Open(QStringLiteral("INSERT INTO t (nomb) VALUES ('deshecha')"), cn);
    cn.RollbackTrans();
    EXPECT_EQ(count(), 8);
    cn.setTransactionWrites(false);
    // Rows read with pessimistic locking, and an action statement run the same way.
    cn.setIsolationLevel(adXactRepeatableRead);
    cn.BeginTrans();
    rs.Open(QStringLiteral("SELECT id, nomb FROM t ORDER BY id"), cn, adOpenKeyset, adLockPessimistic);
    EXPECT_EQ(rs.Fields(1).Value(), Variant(u"año"));
    EXPECT_EQ(rs.GetRows().rowCount(), 8);
    rs.Close();
    rs.Open(QStringLiteral("UPDATE t SET prec=1 WHERE id=2"), cn, adOpenKeyset, adLockPessimistic);
    cn.CommitTrans();
    rs.Open(QStringLiteral("SELECT prec FROM t WHERE id=2"), cn);
    EXPECT_EQ(rs.Fields(0).Value(), Variant(1.0));
}

#ifndef Q_OS_WIN
// The settings the driver manager keeps for a driver ("Driver=...", "Setup=..."), as it lists
// them.
QStringList driverAttributes(const QString& driver) {
    SQLHENV env = SQL_NULL_HENV;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    QStringList out;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        SQLCHAR name[256] = {};
        SQLCHAR attributes[2048] = {};
        SQLSMALLINT nameLen = 0, attributesLen = 0;
        if (!SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLen, attributes, sizeof attributes,
                                      &attributesLen)))
            break;
        if (driver != QString::fromLocal8Bit(reinterpret_cast<const char*>(name))) continue;
        for (const char* a = reinterpret_cast<const char*>(attributes); *a; a += std::strlen(a) + 1)
            out << QString::fromLocal8Bit(a);
        break;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

// The SQLite ODBC driver runs serializable whatever it is asked, and says so: what the
// connection asks of it is read in the driver manager's trace, set up in a driver configuration
// of the test's own for a process of its own (the driver manager keeps the trace setting it read
// for a while). A transaction meant to write asks for serializable, and the connection's own
// level (read committed) is asked for again when it ends, by a commit or a rollback. This driver
// takes every level; a refusal of the level given back is made by the process (REFUSE): the
// level is then asked for again at the next chance, a statement outside a transaction or the
// next begin, and the next writing transaction asks for serializable and gives the level back
// as the first did.
TEST_F(OdbcTest, AWritingTransactionAsksForSerializableAndGivesTheLevelBack) {
    const QString driver = sqliteDriver();
    const QStringList attributes = driverAttributes(driver);
    ASSERT_FALSE(attributes.isEmpty());
    const struct {
        const char* name;
        QStringList steps;
        QList<qulonglong> asked;  // the levels that reached the driver manager, in order
        const char* refused;      // what the process refused
        int rows;
    } cases[] = {
        {"given back by a commit and a rollback",
         {"BEGIN", "COMMIT", "WRITES", "BEGIN", "INSERT INTO t (nomb) VALUES ('c')", "COMMIT", "BEGIN",
          "ROLLBACK"},
         {SQL_TXN_READ_COMMITTED, SQL_TXN_SERIALIZABLE, SQL_TXN_READ_COMMITTED, SQL_TXN_SERIALIZABLE,
          SQL_TXN_READ_COMMITTED},
         "",
         3},
        {"refused, then put back at the next statement and at the next begin",
         {"BEGIN", "COMMIT", "WRITES", "BEGIN", "INSERT INTO t (nomb) VALUES ('f')", "REFUSE", "COMMIT",
          "SELECT 1", "BEGIN", "INSERT INTO t (nomb) VALUES ('g')", "REFUSE", "ROLLBACK", "BEGIN",
          "INSERT INTO t (nomb) VALUES ('h')", "COMMIT"},
         {SQL_TXN_READ_COMMITTED, SQL_TXN_SERIALIZABLE, SQL_TXN_READ_COMMITTED, SQL_TXN_SERIALIZABLE,
          SQL_TXN_READ_COMMITTED, SQL_TXN_SERIALIZABLE, SQL_TXN_READ_COMMITTED},
         "refused 2\nrefused 2\n",
         5},
        {"refused, then put back by a statement with no begin after it",
         {"BEGIN", "COMMIT", "WRITES", "BEGIN", "INSERT INTO t (nomb) VALUES ('i')", "REFUSE", "COMMIT",
          "SELECT 1"},
         {SQL_TXN_READ_COMMITTED, SQL_TXN_SERIALIZABLE, SQL_TXN_READ_COMMITTED},
         "refused 2\n",
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir config;
        const QString trace = config.filePath(QStringLiteral("trace.log"));
        QFile ini(config.filePath(QStringLiteral("odbcinst.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QFile::encodeName("[ODBC]\nTrace=Yes\nTraceFile=" + trace + "\n\n[" + driver + "]\n" +
                                    attributes.join(u'\n') + u'\n'));
        ini.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ODBCSYSINI"), config.path());
        environment.remove(QStringLiteral("ODBCINSTINI"));
        QProcess transactions;
        transactions.setProcessEnvironment(environment);
        transactions.start(QStringLiteral(ZQW_TRANSACCIONES_ODBC),
                           QStringList{QStringLiteral("DRIVER={") + driver + QStringLiteral("};Database=") + file} +
                               c.steps);
        ASSERT_TRUE(transactions.waitForFinished(60000));
        EXPECT_EQ(transactions.exitCode(), 0) << transactions.readAllStandardError().toStdString();
        EXPECT_EQ(transactions.readAllStandardOutput().toStdString(), c.refused);
        EXPECT_EQ(count(), c.rows);

        QFile log(trace);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        static const QRegularExpression asking(QStringLiteral(
            "\\[SQLSetConnectAttrW?\\.c\\]\\[\\d+\\]\\s*Entry:\\s*Connection = \\S+\\s*"
            "Attribute = SQL_ATTR_TXN_ISOLATION\\s*Value = 0x([0-9a-fA-F]+)"));
        QList<qulonglong> asked;
        for (const QRegularExpressionMatch& m : asking.globalMatch(QString::fromLocal8Bit(log.readAll())))
            asked << m.captured(1).toULongLong(nullptr, 16);
        EXPECT_EQ(asked, c.asked);
    }
}
#endif

// A refused statement raises the driver's own error for it (its state and message), not that
// of a later call on the same statement (the driver manager's "function sequence error").
TEST_F(OdbcTest, ErrorsCarryTheDriversDiagnostics) {
    const struct {
        const char* sql;
        const char* state;
        const char* message;
    } cases[] = {
        {"SELEC 1", "HY000", "near \"SELEC\": syntax error"},
        {"INSERT INTO t (nomb) VALUES ('b')", "HY000", "UNIQUE constraint failed: t.nomb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        Recordset rs;
        try {
            rs.Open(QString::fromUtf8(c.sql), cn);
            ADD_FAILURE() << "no error";
        } catch (const KepError& e) {
            EXPECT_EQ(e.number(), kCommandError);
            ASSERT_FALSE(cn.Errors().isEmpty());
            EXPECT_EQ(cn.Errors().first().sqlState.toStdString(), c.state);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.message))) << e.description().toStdString();
            EXPECT_EQ(cn.Errors().first().description, e.description());
        }
    }
    EXPECT_EQ(count(), 2);
}

// A refused login is told apart from a server that cannot be reached (start-up lets only
// the latter through).
TEST(OdbcErrorNumbers, FollowTheSqlState) {
    struct Case {
        const char* state;
        long long native;
        bool connecting;
        long long number;
    } const cases[] = {
        {"28000", 18456, true, kLoginFailed},   // login failed for the user
        {"28000", 0, false, kLoginFailed},
        {"28P01", 0, true, kLoginFailed},       // any class 28 state
        {"42000", 18456, true, kLoginFailed},   // the server's own login-failed number
        {"08001", 0, true, KepError::kGeneralFailure},  // server unreachable
        {"42000", 4060, true, KepError::kGeneralFailure},  // database missing, at login
        {"IM002", 0, true, KepError::kGeneralFailure},  // no such driver
        {"HYT01", 0, false, KepError::kGeneralFailure},
        {"08S01", 0, false, KepError::kGeneralFailure},  // link lost
        {"40001", 1205, false, KepError::kGeneralFailure},  // a deadlock's victim
        {"23000", 2627, false, KepError::kIntegrityViolation},
        {"HYT00", 0, false, kTimeoutExpired},
        {"42S02", 208, false, kCommandError},
        {"", 0, false, kCommandError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::errorNumberForState(QString::fromLatin1(c.state), c.native, c.connecting), c.number)
            << c.state << " " << c.native << " " << c.connecting;
}

TEST(OdbcServer, UnreachableServerIsAGeneralFailure) {
    // A port that was free a moment ago: nothing listens there.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }

    Connection cn;
    cn.setConnectionString(ArmaConexion(QStringLiteral("127.0.0.1"), QStringLiteral("ZQW"), QStringLiteral("x"),
                                        QString::number(port), QStringLiteral("sa"))
                               .toString());
    try {
        cn.Open();
        FAIL();
    } catch (const KepError& e) {
        EXPECT_EQ(e.number(), KepError::kGeneralFailure);
        EXPECT_FALSE(cn.Errors().isEmpty());
    }
    EXPECT_EQ(cn.State(), adStateClosed);
}

}  // namespace
