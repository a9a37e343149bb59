/*
 * Tests the builders that turn order-header, order-item, log and cart-item values into SQL
 * statements, and the cart lookups that run against a small test database. BuildersTest turns
 * ModoSQL on for each test and off again, so literals take their ModoSQL form. CartRowsTest adds a
 * temporary working directory, a scripted UI and a database holding the order tables, and points
 * CadenaConexion at it for the test's span. Each builder returns its statement and also leaves it
 * in SQLcmd. Without a condition argument a builder writes an INSERT of every column; with one, an
 * UPDATE of only the non-Null columns.
 */
#include "db_testdb.h"
#include "globals.h"
#include "pedidos.h"
#include "scriptedui.h"
#include "tempdir.h"

#include <gtest/gtest.h>

namespace {

// The Null variant passed for every argument a case leaves unset; it is not equal to an empty
// Variant().
const Variant N = Variant::null();

class BuildersTest : public ::testing::Test {
protected:
    // ModoSQL is shared global state, so TearDown puts it back to false for the tests that follow.
    void SetUp() override { ModoSQL = true; }
    void TearDown() override { ModoSQL = false; }
    // Fixed moment; in ModoSQL its literal is '20240115 10:20:30'.
    const Variant when = Variant::date(2024, 1, 15, 10, 20, 30);
};

// A Null date is written as 1980-01-01, a Null code as eight blanks, a Null text as ' ' and a Null
// number as 0. A quote inside a text becomes a double quote, as "20-1234'5" shows.
TEST_F(BuildersTest, InsertsWriteEveryColumnAndNullsAsTheirKindsLiteral) {
    Variant codi = N, nomb = N;
    struct {
        QString built;
        const char* expected;
    } cases[] = {
        {GrabaPediEnca(N, N, N, N, N, N), "INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('19800101 00:00:00','        ',' ',' ',0)"},
        {GrabaPediEnca(when, "123", "fVorn", "PC1", N, N),
         "INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:20:30','     123','fVorn','PC1',0)"},
        {GrabaPediItem(7, 1, 55, 2, 12.5, N), "INSERT INTO ZQW_VORN.dbo.PediItem VALUES (7,1,55,2,12.5)"},
        {GrabaVornLog("20-1234'5", "PC1", when, N),
         "INSERT INTO ZQW_VORN.dbo.VornLog VALUES ('20-1234\"5','PC1','20240115 10:20:30')"},
        {GrabaPediItemCar(N, N, N, N, N, codi, nomb, N, N, N, N),
         "INSERT INTO ZQW_VORN.dbo.PediItemCar VALUES ('19800101 00:00:00',' ','        ',0,0,' ',' ',0,0,0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built.toStdString(), c.expected);
    // cases[4] was built last, so SQLcmd still holds its statement.
    EXPECT_EQ(SQLcmd, cases[4].built);  // each builder leaves its statement in SQLcmd
}

TEST_F(BuildersTest, UpdatesSetOnlyTheGivenColumnsAfterTwoBlanks) {
    Variant codi = N, nomb = N;
    // Only cant is non-Null, so it is the only column in the SET list, and the condition is
    // appended as given.
    EXPECT_EQ(GrabaPediItemCar(N, N, N, N, N, codi, nomb, 3, N, N, " Where idca= 17").toStdString(),
              "UPDATE ZQW_VORN.dbo.PediItemCar SET  cant=3 Where idca= 17");
    EXPECT_EQ(GrabaPediEnca(N, N, "o'k", N, 1, " Where pedi= 4").toStdString(),
              "UPDATE ZQW_VORN.dbo.PediEnca SET  orig='o\"k',cerr=1 Where pedi= 4");
    EXPECT_EQ(GrabaPediItem(N, 2, N, N, N, " Where x= 1").toStdString(), "UPDATE ZQW_VORN.dbo.PediItem SET  orde=2 Where x= 1");
    EXPECT_EQ(GrabaVornLog(N, "PC", N, " Where x= 1").toStdString(), "UPDATE ZQW_VORN.dbo.VornLog SET  equi='PC' Where x= 1");
}

// Both values are cut to 100 characters, and the cut is written into codi and nomb themselves,
// which is why they are passed as variables.
TEST_F(BuildersTest, CodeAndNameAreCutTo100AlsoInTheCallersVariables) {
    Variant codi = QString(120, u'c');
    Variant nomb = QString(101, u'n');
    const QString sql = GrabaPediItemCar(when, "PC", "1", 1, 2, codi, nomb, 1, 5, 0, N);
    EXPECT_EQ(codi.toString().size(), 100);
    EXPECT_EQ(nomb.toString().size(), 100);
    EXPECT_TRUE(sql.contains(u'\'' + QString(100, u'c') + u'\''));
    EXPECT_FALSE(sql.contains(QString(101, u'n')));
}

// The order tables, reached by statements through the ZQW_VORN.dbo prefix and by db.exec through
// ZQW_VORN.db. The collation on maqu and clie lets the search for 'pc1' below find the row written
// as 'PC1'.
const char* kVorn = R"(
CREATE TABLE PediEnca (pedi INTEGER PRIMARY KEY AUTOINCREMENT, fech DATETEXT, clie TEXT, orig TEXT, equi TEXT, cerr INTEGER);
CREATE TABLE PediItemCar (idca INTEGER PRIMARY KEY AUTOINCREMENT, fsis DATETEXT, maqu TEXT COLLATE ZQW_CI_AS,
  clie TEXT COLLATE ZQW_CI_AS, orde INTEGER, prod INTEGER, codi TEXT, nomb TEXT, cant REAL, prec MONEY, pedi INTEGER);
)";

class CartRowsTest : public BuildersTest {
protected:
    TempCwd cwd;
    ScriptedUi ui;
    SmallDb db{"CREATE TABLE x (a);", kVorn};
    void SetUp() override {
        BuildersTest::SetUp();
        // CadenaConexion has to point at db before any kepData opens a connection; TearDown clears
        // it again.
        CadenaConexion = db.connectionString();
    }
    void TearDown() override {
        CadenaConexion.clear();
        BuildersTest::TearDown();
    }
    void run(const QString& sql) {
        kepData k;
        RecordsetRef rs;
        k.OpenQ(rs, sql);
    }
};

TEST_F(CartRowsTest, ExistenceTestGivesTheConditionOrNull) {
    Variant codi = "A-1", nomb = "Filtro";
    run(GrabaPediItemCar(when, "PC1", "1", 1, 10, codi, nomb, 1, 5, 0, N));
    // The client code is padded to width 8, giving '       1'. A matching row makes the result the
    // Where clause; no match gives Null.
    const Variant w = ExistePediItemCar(N, N, "pc1", "1", N, N, N, N, N, 0);
    EXPECT_EQ(w.toString().toStdString(), " Where maqu= 'pc1' And clie= '       1' And pedi= 0");
    EXPECT_EQ(SQLcmd, QStringLiteral("SELECT COUNT(*) AS cant FROM ZQW_VORN.dbo.PediItemCar") + w.toString());
    EXPECT_TRUE(ExistePediItemCar(99, N, N, N, N, N, N, N, N, N).isNull());
    // No condition at all: Null, so that no DELETE or UPDATE can reach every row.
    EXPECT_TRUE(ExistePediItemCar(N, N, N, N, N, N, N, N, N, N).isNull());
    // A count beyond 16 bits is an overflow, not a count wrapped round to "no row".
    db.exec(QStringLiteral("ZQW_VORN.db"),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<32768) "
            "INSERT INTO PediItemCar (pedi) SELECT 7 FROM n;");
    // 32768 rows is one past 32767, the largest signed 16-bit count, so the count must raise error
    // 6 instead of returning a value.
    try {
        ExistePediItemCar(N, N, N, N, N, N, N, N, N, 7);
        ADD_FAILURE() << "no overflow";
    } catch (const KepError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    db.exec(QStringLiteral("ZQW_VORN.db"), "DELETE FROM PediItemCar WHERE pedi=7;");

    // The upsert of the cart: update when the row exists.
    Variant c2 = N, n2 = N;
    // Existence test for idca 1 feeds the builder a condition, so it writes an UPDATE that sets
    // only cant=4.
    run(GrabaPediItemCar(N, N, N, N, N, c2, n2, 4, N, N, ExistePediItemCar(1, N, N, N, N, N, N, N, N, N)));
    kepData k;
    RecordsetRef rs;
    k.OpenQ(rs, QStringLiteral("SELECT cant FROM ZQW_VORN.dbo.PediItemCar WHERE idca=1"));
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 4);
}

TEST_F(CartRowsTest, ExistenceTestSeesTheCallersTransaction) {
    kepData k;
    k.BeginT();
    RecordsetRef rs;
    Variant codi = "A", nomb = "B";
    k.OpenQ(rs, GrabaPediItemCar(when, "PC1", "1", 1, 10, codi, nomb, 1, 5, 0, N));
    // Passing &k runs the count on the caller's connection, so it sees the uncommitted insert;
    // RollBaT then discards it.
    EXPECT_FALSE(ExistePediItemCar(N, N, "PC1", N, N, N, N, N, N, N, &k).isNull());
    k.RollBaT();
}

TEST_F(CartRowsTest, UltimoIdReadsTheOrderNumberInsideTheTransaction) {
    run(GrabaPediEnca(when, "1", "fVorn", "PC1", N, N));
    kepData k;
    k.BeginT();
    RecordsetRef rs;
    k.OpenQ(rs, GrabaPediEnca(when, "1", "fVorn", "PC1", N, N));
    // The committed first insert took pedi 1, so the one inside the transaction is 2; UltimoId
    // reads it through SELECT @@IDENTITY on k.
    EXPECT_EQ(UltimoId(k, rs), 2);
    EXPECT_EQ(SQLcmd, QStringLiteral("SELECT @@IDENTITY"));
    k.ComitT();
    k.CloseQ();

    kepData fresh;  // nothing inserted on its connection: a conversion error
    RecordsetRef rs2;
    EXPECT_THROW(UltimoId(fresh, rs2), KepError);
}

}  // namespace
