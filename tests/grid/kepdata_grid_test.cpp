/*
 * Loads SQL results and in-memory matrices into a grid through kepData, against a small temporary
 * database. The fixture points the global CadenaConexion at that database and binds an engine to
 * an offscreen grid with two columns: field 0 as a "#,##0" number and field 1 as text. Each test
 * calls kepData::grid or gridVNT and then checks the grid text, the returned matrix, the
 * connection state, the busy indicator and the message boxes. The failure tests expect
 * ProgramEnded and read Error.log from the temporary working directory. The globals CadenaConexion
 * and SQLcmd are set and cleared by hand, so they must not leak between tests.
 */
#include "../foundation/db_testdb.h"
#include "flexgrid.h"
#include "globals.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "scriptedui.h"
#include "tempdir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The recursive CTE inserts 101 rows: orde runs from 1 to 101, codi is 'C' followed by orde, and
// cant is twice orde. 101 is one more than the limit of 100 used in RowLimitQuestion, so the
// question box can appear.
const char* kMain = R"(
CREATE TABLE Lineas (orde INTEGER, codi TEXT, cant INTEGER);
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 101)
INSERT INTO Lineas SELECT x, 'C' || x, x * 2 FROM n;
)";
const char* kVorn = "CREATE TABLE Nada (x INTEGER);";

class KepDataGrid : public ::testing::Test {
protected:
    KepDataGrid() : engine(std::make_shared<kepGrid>()) {
        // This is set before any kepData is built, and the destructor clears it so that later
        // tests do not inherit this database.
        CadenaConexion = db.connectionString();
        ModoDebug = false;
        // Thirteen rows leave room after the loaded records for the blank entry line that
        // LoadsAQueryIntoTheGrid checks.
        grid.SetRows(13);
        engine->setGrid(&grid);
        engine->tituG("Orden", 800, 0, 5, "#,##0");
        engine->tituG("Código", 1500, 1, 1, "");
        engine->setCampo(0, 1);
        engine->setCampo(1, 0);
        engine->setCampo(2, 1);
    }
    ~KepDataGrid() override { CadenaConexion.clear(); }

    // Declared first, so it is constructed before the database and the grid and destroyed after
    // them. Error.log is read through cwd.file().
    TempCwd cwd;
    ScriptedUi ui;
    SmallDb db{kMain, kVorn};
    FlexGrid grid;
    std::shared_ptr<kepGrid> engine;
};

// Three records land in grid rows 1 to 3, below the title row, so "C2" is at row 2 and row 4 is
// blank. With 0 as the third argument, re receives the records as a matrix.
TEST_F(KepDataGrid, LoadsAQueryIntoTheGrid) {
    kepData k;
    Variant re;
    EXPECT_EQ(k.grid("SELECT orde, codi, cant FROM Lineas WHERE orde <= 3 ORDER BY orde", *engine,
                     0, re, 0),
              3);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("C2"));
    EXPECT_EQ(grid.TextMatrix(4, 1), QString());  // blank entry line
    ASSERT_TRUE(re.isMatrix());
    EXPECT_EQ(re.matrix().rowCount(), 3);
    EXPECT_EQ(k.cn1().State(), adStateClosed);
    EXPECT_FALSE(ui.busy);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// A full load followed by an empty one must leave nothing behind. The second call returns 0, sets
// re to Null and clears row 1.
TEST_F(KepDataGrid, NoRowsClearsTheGrid) {
    kepData k;
    Variant re;
    k.grid("SELECT orde, codi, cant FROM Lineas ORDER BY orde", *engine, 0, re, 0);
    EXPECT_EQ(k.grid("SELECT orde, codi, cant FROM Lineas WHERE orde < 0", *engine, 0, re, 0), 0);
    EXPECT_TRUE(re.isNull());
    EXPECT_EQ(grid.TextMatrix(1, 1), QString());
    EXPECT_EQ(engine->LimGS(2), 1);
}

// The cases, traced: a limit of 0 loads all 101 rows with no question. A limit of 100 with exactly
// 100 rows asks nothing. A limit of 100 with 101 rows asks once, and then Yes loads all 101 while
// No stops at 100. With 1 as the third argument, re stays Null in every case.
TEST_F(KepDataGrid, RowLimitQuestion) {
    struct Case {
        int limite;
        const char* where;
        MsgAnswer answer;
        int boxes;
        int result;
    } cases[] = {
        {0, "", MsgAnswer::Yes, 0, 101},
        {100, " WHERE orde <= 100", MsgAnswer::Yes, 0, 100},
        {100, "", MsgAnswer::Yes, 1, 101},
        {100, "", MsgAnswer::No, 1, 100},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        ui.answer(c.answer);
        kepData k;
        Variant re = Variant::null();
        const QString sql = QStringLiteral("SELECT orde, codi, cant FROM Lineas") + c.where;
        EXPECT_EQ(k.grid(sql, *engine, 1, re, c.limite), c.result) << c.limite << c.where;
        EXPECT_TRUE(re.isNull());
        ASSERT_EQ(ui.boxes.size(), c.boxes);
        // The answer of a case that showed no box is dropped here, so it cannot answer the next
        // case's question.
        ui.answers.clear();
        if (c.boxes) {
            EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Son más de 100,(101) continua cargando"));
            EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(ui.boxes[0].icon, MsgIcon::None);
            EXPECT_EQ(ui.boxes[0].title, appTitle());
        }
    }
}

TEST_F(KepDataGrid, LoadsAMatrixWithoutTheDatabase) {
    // A connection string that leads nowhere shows that gridVNT loads without touching the
    // database.
    CadenaConexion = QStringLiteral("nothing");
    kepData k;
    // The matrix is three fields by two records and is written as set(field, record, value). "X2"
    // is field 1 of record 1, so it appears at grid row 2, column 1.
    DataMatrix m(3, 2);
    m.set(1, 0, Variant("X1"));
    m.set(1, 1, Variant("X2"));
    EXPECT_EQ(k.gridVNT(Variant(m), *engine, 1), 2);
    EXPECT_EQ(grid.TextMatrix(2, 1), QStringLiteral("X2"));
    // Two changes: the busy indicator turns on for the load and off when it ends.
    EXPECT_EQ(ui.busyChanges, 2);
    EXPECT_FALSE(ui.busy);
}

TEST_F(KepDataGrid, AFailedLoadIsLoggedAndEndsTheProgram) {
    kepData k;
    Variant re;
    EXPECT_THROW(k.grid("SELECT nada FROM NoHay", *engine, 0, re, 0), ProgramEnded);
    QFile log(cwd.file("Error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains("Form:kepData Paso:grid")) << text.toStdString();
    EXPECT_TRUE(text.contains("SELECT nada FROM NoHay"));

    // gridVNT logs the statement held in SQLcmd when it started. This value gives that entry
    // something to log, and it is cleared after the test.
    SQLcmd = QStringLiteral("SELECT 1");
    EXPECT_THROW(k.gridVNT(Variant(5), *engine, 0), ProgramEnded);
    // The file stays open from the first read, and the gridVNT entry is appended to it, so the
    // test reads it again from the start.
    log.seek(0);
    EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains("Paso:gridVNT"));
    SQLcmd.clear();
}

// The fill lets events run (the product list yields after every row), and the main window's
// timer builds its own statements in the shared SQLcmd meanwhile: a load that then fails logs
// the statement it loaded (for gridVNT, the one SQLcmd held when it began), not the one SQLcmd
// holds by then.
TEST_F(KepDataGrid, AFailedLoadLogsItsOwnStatementWhatRanMeanwhile) {
    // Each call pumps events and then throws on the record whose field 0 is 3. Both loads number
    // their records from 1, so the third record fails after at least one pump.
    OwnerMethods owner;
    owner.add("nota", [this](OwnerArgs& a) -> Variant {
        ui.processEvents();
        if (a.field(0).toInt() == 3) throw KepError(5, "Invalid procedure call");
        return Variant(QString());
    });
    engine->funF = &owner;
    // Field -1 with kind 9 makes the column call the owner's "nota" method for each row, as the
    // kind-9 column does in the cells tests.
    engine->tituG("Nota", 1000, -1, 9, "nota");
    const QString carga = QStringLiteral("SELECT orde, codi, cant FROM Lineas ORDER BY orde");
    // Three fields by five records, with field 0 numbered 1 to 5 so that record 3 triggers the
    // error.
    DataMatrix filas(3, 5);
    for (int r = 0; r < 5; ++r) filas.set(0, r, Variant(r + 1));
    const struct Case {
        const char* paso;
        std::function<void(kepData&)> carga;
    } cases[] = {
        {"grid", [this](kepData& k) { Variant re; k.grid(SQLcmd, *engine, 1, re, 0); }},
        {"gridVNT", [&](kepData& k) { k.gridVNT(Variant(filas), *engine, 1); }},
    };
    for (const Case& c : cases) {
        // Each pump rewrites SQLcmd, as the main window's timer would. A load that read SQLcmd
        // after it started would therefore log this statement instead of its own.
        ui.onPump = [] { SQLcmd = QStringLiteral("SELECT nota FROM Notas WHERE prod=7"); };
        ui.pumps = 0;
        SQLcmd = carga;
        kepData k;
        EXPECT_THROW(c.carga(k), ProgramEnded) << c.paso;
        ui.onPump = nullptr;
        SQLcmd.clear();
        EXPECT_GT(ui.pumps, 0) << c.paso;
        QFile log(cwd.file("Error.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // The expected entry has a header line naming the step, then the error text with its
        // number, and it ends with the loaded statement. The log is not emptied between cases, but
        // endsWith only looks at the newest entry.
        const QByteArray paso = " Form:kepData Paso:" + QByteArray(c.paso) + "   \r\n";
        EXPECT_TRUE(text.contains(paso + "Invalid procedure call,5,")) << text.constData();
        EXPECT_TRUE(text.endsWith("\r\n" + carga.toLatin1() + "\r\n")) << text.constData();
    }
}

}  // namespace
