/*
 * Tests Connection, Recordset and Stream against a small pair of SQLite databases that SmallDb
 * builds from kMain and kVorn: the main database, and an order database that statements reach as
 * ZQW_VORN.dbo. Each test opens the fixture's connection, runs SQL Server style statements through
 * Recordset::Open, and checks typed values, collation, identity, errors, transactions, locking,
 * the switch to WAL and the reuse of closed connections. Failures arrive as KepError, and errorOf
 * turns one into its number; rows reads a statement's whole result.
 */
#include "db/connection.h"
#include "db/recordset.h"
#include "db/stream.h"
#include "db_testdb.h"

#include <QFile>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Schema and rows of the main database. The declared types (MONEY, BIT, DATETEXT, BLOB, SMALLINT)
// decide the Variant type of each value read. codi and nomb use ZQW_CI_AS, which the tests show
// compares without case or trailing blanks but with accents. Product 3 has a NULL price and date,
// and the one client's key is padded with blanks to eight characters.
const char* kMain = R"(
CREATE TABLE Productos (prod INTEGER, codi TEXT COLLATE ZQW_CI_AS, nomb TEXT COLLATE ZQW_CI_AS,
  prec MONEY, acti BIT, alta DATETEXT, imag BLOB, piva REAL, stock SMALLINT);
INSERT INTO Productos VALUES (1, 'A-1', 'Filtro de aire', 12.5, 1, '20240115 10:20:30', x'0102FF', 21, 7);
INSERT INTO Productos VALUES (2, 'b-2', 'CAMIÓN tapa', 3, 0, '20231231', NULL, 10.5, NULL);
INSERT INTO Productos VALUES (3, 'c-3', 'Bujía', NULL, 1, NULL, NULL, 21, 0);
CREATE TABLE Clientes (clie TEXT COLLATE ZQW_CI_AS, boni TEXT, marg REAL);
INSERT INTO Clientes VALUES ('       1', '10+5', 30);
)";

// Schema of the order database. PediEnca and Unico have AUTOINCREMENT keys, so inserts into them
// set @@IDENTITY; PediItem and VornLog have none and leave it alone. The UNIQUE column of Unico
// makes a repeated value an integrity violation.
const char* kVorn = R"(
CREATE TABLE PediEnca (pedi INTEGER PRIMARY KEY AUTOINCREMENT, fech DATETEXT, clie TEXT, orig TEXT,
  equi TEXT, cerr INTEGER);
CREATE TABLE Unico (k INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT NOT NULL UNIQUE);
CREATE TABLE PediItem (pedi INTEGER NOT NULL, orde INTEGER, prod INTEGER);
CREATE TABLE VornLog (usua TEXT COLLATE ZQW_CI_AS, equi TEXT);
)";

// Each test gets a fresh pair of databases and a Connection that already has their connection
// string but is still closed; each test opens it itself.
class ConnectionTest : public ::testing::Test {
protected:
    SmallDb db{kMain, kVorn};
    Connection cn;
    void SetUp() override { cn.setConnectionString(db.connectionString()); }

    // Runs fn and returns the number of the KepError it throws, or 0 when it throws nothing.
    // Exceptions of any other type are not caught here.
    long long errorOf(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const KepError& e) {
            return e.number();
        }
        return 0;
    }
    // Opens a recordset on sql over cn and returns all of its rows. An empty result gives an empty
    // DataMatrix without calling GetRows.
    DataMatrix rows(const QString& sql) {
        Recordset rs;
        rs.Open(sql, cn);
        return rs.Eof() ? DataMatrix() : rs.GetRows();
    }
};

// Open and Close each fail when repeated. A closed connection refuses recordsets and transactions,
// and a recordset that was never opened refuses Eof.
TEST_F(ConnectionTest, OpenCloseStates) {
    EXPECT_EQ(cn.State(), adStateClosed);
    cn.Open();
    EXPECT_EQ(cn.State(), adStateOpen);
    EXPECT_EQ(errorOf([&] { cn.Open(); }), KepError::kObjectOpen);
    cn.Close();
    EXPECT_EQ(errorOf([&] { cn.Close(); }), KepError::kObjectClosed);
    Recordset rs;
    EXPECT_EQ(errorOf([&] { rs.Open(QStringLiteral("SELECT 1"), cn); }), KepError::kObjectClosed);
    EXPECT_EQ(errorOf([&] { cn.BeginTrans(); }), KepError::kObjectClosed);
    EXPECT_EQ(errorOf([&] { (void)rs.Eof(); }), KepError::kObjectClosed);
}

// A database file that does not exist fails the open with kGeneralFailure and is not created. The
// connection stays closed, with the cause in Errors.
TEST_F(ConnectionTest, MissingDatabaseIsAGeneralFailureAndIsNotCreated) {
    Connection other;
    other.setConnectionString(db.connectionString(QStringLiteral("NOEXISTE")));
    EXPECT_EQ(errorOf([&] { other.Open(); }), KepError::kGeneralFailure);
    EXPECT_FALSE(QFile::exists(db.folder() + QStringLiteral("/NOEXISTE.db")));
    EXPECT_EQ(other.State(), adStateClosed);
    EXPECT_FALSE(other.Errors().isEmpty());
}

TEST_F(ConnectionTest, ValuesAreTypedFromTheDeclaredColumnType) {
    cn.Open();
    Recordset rs;
    // Stored columns are typed by their declared type; expressions are typed by their value.
    rs.Open(QStringLiteral("SELECT prod,codi,prec,acti,alta,imag,piva,stock,COUNT(*) n,GETDATE() ahora,"
                           "'20240101 00:00:00' lit, '20240101' corto FROM Productos WHERE prod=1"),
            cn);
    ASSERT_EQ(rs.State(), adStateOpen);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields(0).Value().type(), Variant::Type::Int32);
    EXPECT_EQ(rs.Fields(QStringLiteral("CODI")).Value(), Variant("A-1"));
    EXPECT_EQ(rs.Fields(QStringLiteral("codi")).Name(), QStringLiteral("codi"));
    EXPECT_EQ(rs.Fields(2).Value().type(), Variant::Type::Currency);
    // MONEY is held in units of a ten-thousandth: 12.5 × 10000 = 125000.
    EXPECT_EQ(rs.Fields(2).Value().toCurrency().units, 125000);
    EXPECT_EQ(rs.Fields(3).Value(), Variant(true));
    EXPECT_TRUE(rs.Fields(4).isDate());
    EXPECT_EQ(rs.Fields(4).Value(), Variant::date(2024, 1, 15, 10, 20, 30));
    EXPECT_EQ(rs.Fields(5).Value().toBytes(), QByteArray("\x01\x02\xFF", 3));
    EXPECT_EQ(rs.Fields(6).Value().type(), Variant::Type::Double);
    EXPECT_EQ(rs.Fields(7).Value().type(), Variant::Type::Int16);
    EXPECT_EQ(rs.Fields(8).Value(), Variant(1));
    EXPECT_TRUE(rs.Fields(9).isDate());
    EXPECT_TRUE(rs.Fields(10).isDate());  // an expression in the stored date form
    EXPECT_FALSE(rs.Fields(11).isDate()); // eight digits alone stay text (codes look like that)
    // An unknown field name fails with 3265.
    EXPECT_EQ(errorOf([&] { rs.Fields(QStringLiteral("nada")); }), 3265);
}

TEST_F(ConnectionTest, ForwardReadingGetRowsAndMoveFirst) {
    cn.Open();
    Recordset rs;
    rs.Open(QStringLiteral("SELECT prod,nomb,prec FROM Productos ORDER BY prod"), cn);
    // After MoveNext the current row is prod 2, so GetRows returns only the last two of the three
    // rows and leaves the recordset at Eof.
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(0).Value(), Variant(2));
    const DataMatrix m = rs.GetRows();  // the rest
    EXPECT_EQ(m.fieldCount(), 3);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.at(0, 0), Variant(2));
    // at takes the field first and then the row: field 2 of row 1 is the NULL price of prod 3.
    EXPECT_TRUE(m.at(2, 1).isNull());
    EXPECT_TRUE(rs.Eof());
    // Reading a field at Eof fails with 3021.
    EXPECT_EQ(errorOf([&] { rs.Fields(0); }), 3021);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Value(), Variant(1));
    // GetRows(2) after MoveFirst reads rows 1 and 2 and stops before the third, so the recordset
    // is not at Eof.
    EXPECT_EQ(rs.GetRows(2).rowCount(), 2);
    EXPECT_FALSE(rs.Eof());
    // Opening a recordset that is already open fails with kObjectOpen.
    EXPECT_EQ(errorOf([&] { rs.Open(QStringLiteral("SELECT 1"), cn); }), KepError::kObjectOpen);
    cn.Close();  // closes its recordsets
    EXPECT_EQ(rs.State(), adStateClosed);
}

TEST_F(ConnectionTest, RepeatedTextsComeBackAsThemselves) {
    // Short texts that repeat are shared between rows and statements; texts alike at both ends
    // must still come back as themselves.
    const QStringList texts = {QStringLiteral("FILTRO-A-ACEITE-X"), QStringLiteral("FILTRO-B-ACEITE-X"),
                               QStringLiteral("Bujía"), QString(), QStringLiteral("FILTRO-A-ACEITE-XY")};
    cn.Open();
    Recordset rs;
    rs.Open(QStringLiteral("CREATE TABLE Textos (n INTEGER, t TEXT)"), cn);
    // Forty rows cycle through the five texts: row i holds texts[i % 5], so row 7 holds
    // "FILTRO-B-ACEITE-X". The null QString goes in as ''.
    for (int i = 0; i < 40; ++i)
        rs.Open(QStringLiteral("INSERT INTO Textos VALUES (%1,'%2')").arg(i).arg(texts[i % texts.size()]), cn);
    // The second pass reads texts that earlier rows and the first statement have already produced.
    for (int pass = 0; pass < 2; ++pass) {
        const DataMatrix m = rows(QStringLiteral("SELECT t FROM Textos ORDER BY n"));
        ASSERT_EQ(m.rowCount(), 40);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(m.at(0, i).toString(), texts[i % texts.size()]) << i;
    }
}

TEST_F(ConnectionTest, TextComparesWithoutCaseOrTrailingBlanksButWithAccents) {
    cn.Open();
    // 'a-1   ' matches 'A-1' because case and trailing blanks are ignored.
    EXPECT_EQ(rows(QStringLiteral("SELECT prod FROM Productos WHERE codi='a-1   '")).rowCount(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT prod FROM Productos WHERE nomb LIKE '%camión%'")).rowCount(), 1);
    // The accent counts, so 'camion' does not match 'CAMIÓN'.
    EXPECT_EQ(rows(QStringLiteral("SELECT prod FROM Productos WHERE nomb LIKE '%camion%'")).rowCount(), 0);
    // Case is ignored on accented letters too: 'BUJÍA' matches 'Bujía'.
    EXPECT_EQ(rows(QStringLiteral("SELECT prod FROM Productos WHERE nomb LIKE '%BUJÍA%'")).rowCount(), 1);
    const DataMatrix ordered = rows(QStringLiteral("SELECT codi FROM Productos ORDER BY codi"));
    EXPECT_EQ(ordered.at(0, 1), Variant("b-2"));
}

TEST_F(ConnectionTest, TextExpressionsKeepTheColumnsCollation) {
    cn.Open();
    Recordset rs;
    rs.Open(QStringLiteral("CREATE TABLE Marcas (amar INTEGER, nomb TEXT COLLATE ZQW_CI_AS)"), cn);
    rs.Open(QStringLiteral("INSERT INTO Marcas VALUES (1,'Zastava'),(2,'alfa romeo'),(3,NULL),(4,'Fiat'),(5,'ÁGUILA')"), cn);
    const auto column = [&](const QString& sql) {
        QStringList out;
        const DataMatrix m = rows(sql);
        for (int r = 0; r < m.rowCount(); ++r) out << m.at(0, r).toString();
        return out;
    };
    // The NULL, made '' by ISNULL, comes first. 'ÁGUILA' sorts among the A's, where a byte compare
    // of its UTF-8 would put it after 'Zastava'. 'alfa romeo' comes before 'Fiat' because case is
    // ignored.
    const QStringList ordered = {"", "ÁGUILA", "alfa romeo", "Fiat", "Zastava"};
    // The price list by car make: grouped in a subquery, ordered by the expression's name.
    EXPECT_EQ(column(QStringLiteral("SELECT amar FROM (SELECT ISNULL(nomb,'') amar FROM Marcas) t "
                                    "GROUP BY amar ORDER BY amar")),
              ordered);
    EXPECT_EQ(column(QStringLiteral("SELECT ISNULL(nomb,'') FROM Marcas ORDER BY ISNULL(nomb,'')")), ordered);
    EXPECT_EQ(column(QStringLiteral("SELECT REPLACE(nomb,' ','-') x FROM Marcas WHERE nomb IS NOT NULL ORDER BY x")),
              QStringList({"ÁGUILA", "alfa-romeo", "Fiat", "Zastava"}));
    EXPECT_EQ(column(QStringLiteral("SELECT CAST(nomb AS NVARCHAR(20))+'.' x FROM Marcas WHERE amar<>3 ORDER BY x")),
              QStringList({"ÁGUILA.", "alfa romeo.", "Fiat.", "Zastava."}));
    // The values of ISNULL and of nomb+'' keep the case-insensitive comparison, trailing blanks
    // ignored: 'FIAT  ' finds 4 and 'águila' finds 5.
    EXPECT_EQ(column(QStringLiteral("SELECT amar FROM Marcas WHERE ISNULL(nomb,'')='FIAT  ' OR nomb+''='águila'")),
              QStringList({"4", "5"}));
    // The NULL row's '?' sorts before every name, so MIN picks it.
    EXPECT_EQ(column(QStringLiteral("SELECT MIN(ISNULL(nomb,'?')) FROM Marcas")), QStringList({"?"}));
    EXPECT_EQ(column(QStringLiteral("SELECT MAX(ISNULL(nomb,'')) FROM Marcas")), QStringList({"Zastava"}));
}

TEST_F(ConnectionTest, ActionStatementsIdentityAndTheOrderDatabase) {
    cn.Open();
    Recordset rs;
    // An action statement returns no rows, so the recordset is left closed.
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','       1','fVorn','PC',0)"), cn);
    EXPECT_EQ(rs.State(), adStateClosed);
    rs.Open(QStringLiteral("SELECT @@IDENTITY"), cn);
    EXPECT_EQ(rs.Fields(0).Value(), Variant(1));
    rs.Close();
    // DELETE without FROM is accepted.
    rs.Open(QStringLiteral("DELETE ZQW_VORN.dbo.PediEnca WHERE pedi=1"), cn);
    EXPECT_TRUE(rows(QStringLiteral("SELECT pedi FROM ZQW_VORN.dbo.PediEnca")).isEmpty());
    Connection fresh;
    fresh.Open(db.connectionString());
    Recordset id;
    id.Open(QStringLiteral("SELECT @@IDENTITY"), fresh);
    // @@IDENTITY belongs to its own connection: this one has inserted nothing.
    EXPECT_TRUE(id.Fields(0).Value().isNull());  // no insert on this connection
}

// The demo folder is wherever the program was put, an apostrophe in its path included: the
// order database is attached by a statement that names its file.
TEST_F(ConnectionTest, AFolderWithAnApostropheOpensWithItsOrderDatabase) {
    // Both databases must open and take writes from a folder whose name holds an apostrophe.
    const SmallDb named{kMain, kVorn, QStringLiteral("O'Brien")};
    cn.Open(named.connectionString());
    Recordset rs;
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.VornLog VALUES ('u','PC')"), cn);
    EXPECT_EQ(rows(QStringLiteral("SELECT usua FROM ZQW_VORN.dbo.VornLog")).rowCount(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT prod FROM Productos")).rowCount(), 3);
}

TEST_F(ConnectionTest, IdentityIsTheLastOneMadeOnTheConnection) {
    // As on the server: inserts into tables without an identity column leave it alone.
    cn.Open();
    Recordset rs;
    const auto identity = [&] {
        Recordset id;
        id.Open(QStringLiteral("SELECT @@IDENTITY"), cn);
        return id.Fields(0).Value();
    };
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','1','a','b',0)"), cn);
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','2','a','b',0)"), cn);
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediItem VALUES (2,1,5),(2,2,6),(2,3,7)"), cn);
    // Inserts into PediItem, which has no identity column, leave @@IDENTITY at 2, the key of the
    // second header.
    EXPECT_EQ(identity(), Variant(2));
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.VornLog VALUES ('u','PC')"), cn);
    EXPECT_EQ(identity(), Variant(2));
    rs.Open(QStringLiteral("INSERT INTO Productos (prod) VALUES (40)"), cn);  // a key given, no identity
    EXPECT_EQ(identity(), Variant(2));
    // Several statements in one text: the identity of the header before its lines.
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.Unico VALUES ('v'); INSERT INTO ZQW_VORN.dbo.PediItem VALUES (9,1,1)"), cn);
    // Unico's first key is 1; the PediItem insert after it does not change that.
    EXPECT_EQ(identity(), Variant(1));
    // A repeated 'v' breaks the UNIQUE rule, so the statement throws and @@IDENTITY stays at 1.
    EXPECT_THROW(rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.Unico VALUES ('v')"), cn), KepError);
    EXPECT_EQ(identity(), Variant(1));
}

TEST_F(ConnectionTest, ANulCharacterIsDataInALiteralAndAnErrorOutsideOne) {
    cn.Open();
    const QString nul(QChar(0));
    // Inside a literal the server takes it as part of the text: nothing matches, nothing fails.
    EXPECT_EQ(rows("SELECT prod FROM Productos WHERE codi='A-1" + nul + "'").rowCount(), 0);
    EXPECT_EQ(rows("SELECT prod FROM Productos WHERE nomb LIKE '%" + nul + "aire%'").rowCount(), 0);
    EXPECT_EQ(rows("SELECT prod FROM Productos WHERE nomb LIKE '%aire%' AND codi<>'x" + nul + "'").rowCount(), 1);
    Recordset rs;
    // The doubled quote inside the literal is stored as a single quote.
    rs.Open("INSERT INTO ZQW_VORN.dbo.VornLog VALUES ('a" + nul + "b''c','PC')", cn);
    const DataMatrix m = rows(QStringLiteral("SELECT usua, length(CAST(usua AS BLOB)) FROM ZQW_VORN.dbo.VornLog"));
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.at(0, 0).toString(), "a" + nul + "b'c");
    // The five bytes are a, NUL, b, ' and c.
    EXPECT_EQ(m.at(1, 0), Variant(5));
    // Outside a literal it fails at once (SQLite would not move past it), as does a literal
    // left open.
    for (const QString& sql : {"SELECT 1" + nul, "SELECT 1;" + nul + "SELECT 2", "SELECT 'a" + nul}) {
        // Each of these texts fails with kCommandError and leaves the cause in Errors.
        EXPECT_EQ(errorOf([&] { rs.Open(sql, cn); }), kCommandError);
        EXPECT_FALSE(cn.Errors().isEmpty());
    }
    // The connection still works after these failures.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM Productos")).at(0, 0), Variant(3));
}

TEST_F(ConnectionTest, FailuresCarryTheNumbersAndTheProviderErrors) {
    cn.Open();
    Recordset rs;
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.Unico VALUES ('x')"), cn);
    try {
        rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.Unico VALUES ('x')"), cn);
        FAIL();
    } catch (const KepError& e) {
        // The repeated value is reported as kIntegrityViolation, with exactly one provider error
        // whose SQLSTATE is 23000.
        EXPECT_EQ(e.number(), KepError::kIntegrityViolation);
        ASSERT_EQ(cn.Errors().size(), 1);
        EXPECT_EQ(cn.Errors().first().sqlState, QStringLiteral("23000"));
    }
    try {
        rs.Open(QStringLiteral("SELEC nada"), cn);
        FAIL();
    } catch (const KepError& e) {
        // A syntax error is kCommandError, and its description is the same text as the single
        // provider error.
        EXPECT_EQ(e.number(), kCommandError);
        EXPECT_TRUE(e.description().contains(QStringLiteral("syntax error")));
        ASSERT_EQ(cn.Errors().size(), 1);
        EXPECT_EQ(cn.Errors().first().description, e.description());
    }
    rs.Open(QStringLiteral("SELECT 1"), cn);
    EXPECT_TRUE(cn.Errors().isEmpty());  // a new operation starts a new collection
}

TEST_F(ConnectionTest, TransactionsCommitAndRollBack) {
    cn.Open();
    Recordset rs;
    cn.BeginTrans();
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','1','a','b',0)"), cn);
    // RollbackTrans undoes the insert; CommitTrans below keeps it.
    cn.RollbackTrans();
    EXPECT_TRUE(rows(QStringLiteral("SELECT pedi FROM ZQW_VORN.dbo.PediEnca")).isEmpty());
    cn.BeginTrans();
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','1','a','b',0)"), cn);
    cn.CommitTrans();
    EXPECT_EQ(rows(QStringLiteral("SELECT pedi FROM ZQW_VORN.dbo.PediEnca")).rowCount(), 1);
    // Committing when no transaction is open fails.
    EXPECT_NE(errorOf([&] { cn.CommitTrans(); }), 0);
}

// A repeatable-read transaction holds the write lock from its start, so that what it reads
// stays as it was until it writes; read committed takes no lock until it writes, unless it is
// meant to write (it could not wait for the lock once it has read).
TEST_F(ConnectionTest, RepeatableReadLocksFromTheStartOfTheTransaction) {
    cn.Open();
    EXPECT_EQ(cn.IsolationLevel(), adXactReadCommitted);
    // A second raw SQLite handle on the main file plays the other program.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((db.folder() + QStringLiteral("/ZQW.db")).toUtf8().constData(), &other), SQLITE_OK);
    auto otherWrites = [&] {  // without waiting
        // There is no busy timeout on this handle, so BEGIN IMMEDIATE fails at once if cn holds
        // the write lock. Its result therefore shows whether cn's transaction took the lock.
        const int rc = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc == SQLITE_OK;
    };
    for (const int level : {adXactReadCommitted, adXactRepeatableRead, adXactSerializable}) {
        cn.setIsolationLevel(level);
        cn.BeginTrans();
        // Under read committed the other handle can still write; under repeatable read and
        // serializable it cannot.
        EXPECT_EQ(otherWrites(), level == adXactReadCommitted) << level;
        cn.RollbackTrans();
        // Once the transaction is rolled back, the lock is always released.
        EXPECT_TRUE(otherWrites()) << level;
    }
    cn.setIsolationLevel(adXactReadCommitted);
    // With setTransactionWrites(true), read committed takes the write lock at BeginTrans.
    cn.setTransactionWrites(true);
    cn.BeginTrans();
    EXPECT_FALSE(otherWrites());
    cn.RollbackTrans();
    sqlite3_close(other);
}

// The first connection to a database in another journal mode switches it to WAL, the attached
// order database as well. Another program writing to one of them at that moment holds the
// switch up only until it commits: SQLite alone would fail the open at once with "database is
// locked".
TEST_F(ConnectionTest, ADatabaseSwitchedToWalWhileAnotherProgramWrites) {
    struct Case {
        const char* file;
        const char* write;
        const char* table;  // as the program names it
        int rows;           // after the other program's write
        const char* journal;
    } const cases[] = {
        {"ZQW.db", "INSERT INTO Clientes VALUES ('2', '', 0)", "Clientes", 2, "PRAGMA journal_mode"},
        {"ZQW_VORN.db", "INSERT INTO VornLog VALUES ('u', 'PC')", "ZQW_VORN.dbo.VornLog", 1,
         "PRAGMA ZQW_VORN.journal_mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new pair of databases for each case, so both files start outside WAL again.
        const SmallDb fresh{kMain, kVorn};  // both in SQLite's default journal mode
        cn.setConnectionString(fresh.connectionString());
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((fresh.folder() + u'/' + QLatin1String(c.file)).toUtf8().constData(), &other),
                  SQLITE_OK);
        // The other handle waits up to 30 s for the locks it needs.
        sqlite3_busy_timeout(other, 30000);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // The other handle holds an open write transaction with one row written, so its lock is in
        // place before cn opens.
        ASSERT_EQ(sqlite3_exec(other, c.write, nullptr, nullptr, nullptr), SQLITE_OK);
        // The thread commits after 300 ms. cn.Open has to wait that long instead of failing
        // because the database is locked.
        std::thread commits([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        EXPECT_EQ(errorOf([&] { cn.Open(); }), 0);
        commits.join();
        sqlite3_close(other);
        // If the open failed, errorOf has already reported it, and the checks below need an open
        // connection.
        if (cn.State() != adStateOpen) continue;
        // The other program's committed row can be seen: two clients in the main database, one log
        // row in the order database.
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ") + QLatin1String(c.table)).rowCount(), c.rows);
        // The file cn opened is now in WAL mode.
        EXPECT_EQ(rows(QLatin1String(c.journal)).at(0, 0).toString(), QStringLiteral("wal"));
        cn.Close();
    }
}

TEST_F(ConnectionTest, AReopenedConnectionStartsAfresh) {
    // Closed connections are kept for reuse; a reopened one must behave as a new one.
    cn.Open();
    Recordset rs;
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','1','a','b',0)"), cn);
    cn.BeginTrans();
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','2','a','b',0)"), cn);
    cn.Close();  // the open transaction is rolled back
    cn.Open();
    rs.Open(QStringLiteral("SELECT @@IDENTITY"), cn);
    // A reopened connection has no @@IDENTITY of its own yet, as if it were new.
    EXPECT_TRUE(rs.Fields(0).Value().isNull());
    rs.Close();
    // Only the first insert remains: the second was inside the transaction that Close rolled back.
    EXPECT_EQ(rows(QStringLiteral("SELECT pedi FROM ZQW_VORN.dbo.PediEnca")).rowCount(), 1);
    cn.BeginTrans();  // no transaction is left over
    cn.CommitTrans();
    // A statement run again (its translation kept with the connection) acts again.
    rs.Open(QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','1','a','b',0)"), cn);
    rs.Open(QStringLiteral("SELECT @@IDENTITY"), cn);
    // The key 2 that the rolled-back insert took is given out again.
    EXPECT_EQ(rs.Fields(0).Value(), Variant(2));
    rs.Close();
    EXPECT_EQ(rows(QStringLiteral("SELECT pedi FROM ZQW_VORN.dbo.PediEnca")).rowCount(), 2);
}

TEST_F(ConnectionTest, AReplacedDatabaseFileIsReadAfresh) {
    cn.Open();
    EXPECT_EQ(rows(QStringLiteral("SELECT prod FROM Productos")).rowCount(), 3);
    cn.Close();  // kept for reuse
    const QString file = db.folder() + QStringLiteral("/ZQW.db");
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_NE(errorOf([&] { cn.Open(); }), 0);  // a missing file is not served from the pool
    // A new file with a single row replaces the deleted one.
    db.exec(QStringLiteral("ZQW.db"), "CREATE TABLE Productos (prod INTEGER); INSERT INTO Productos VALUES (9);");
    cn.Open();
    // The reopened connection reads the new file, with 1 row instead of the 3 it read before.
    EXPECT_EQ(rows(QStringLiteral("SELECT prod FROM Productos")).rowCount(), 1);
}

TEST_F(ConnectionTest, DatabaseFunctionsOfTheProgramsStatements) {
    cn.Open();
    const DataMatrix m = rows(QStringLiteral(
        "SELECT (1-dbo.sumadescu(boni))*100 boni,marg, ISNULL(NULL,'x') n, CONVERT(NVARCHAR,'20240115 10:00:00',103) f,"
        " '{'+CAST(7 AS NVARCHAR)+'}' t FROM Clientes WHERE clie='       1'"));
    ASSERT_EQ(m.rowCount(), 1);
    // dbo.sumadescu('10+5') applies the two discounts in turn: (1 − 0.90 × 0.95) × 100 = 14.5.
    EXPECT_NEAR(m.at(0, 0).toDouble(), 14.5, 1e-9);
    EXPECT_EQ(m.at(2, 0), Variant("x"));
    // CONVERT style 103 writes the stored date as dd/mm/yyyy.
    EXPECT_EQ(m.at(3, 0), Variant("15/01/2024"));
    EXPECT_EQ(m.at(4, 0), Variant("{7}"));
}

TEST(StreamTest, HoldsBytesWithAPosition) {
    // Writing before Open throws. Write moves Position to the end of what was written, Read with
    // no count reads to the end, and Close sets State back to 0.
    Stream s;
    EXPECT_THROW(s.Write(QByteArray("x")), KepError);
    s.Open();
    s.Write(QByteArray("abcdef"));
    EXPECT_EQ(s.Position(), 6);
    s.setPosition(0);
    EXPECT_EQ(s.Read(2), QByteArray("ab"));
    EXPECT_EQ(s.Read(), QByteArray("cdef"));
    EXPECT_EQ(s.Size(), 6);
    s.Close();
    EXPECT_EQ(s.State(), 0);
}

}  // namespace
