/*
 * Tests kepData, the query helper. OpenQ runs a statement on its cn1 connection and either hands
 * back a recordset or closes the connection. CloseQ closes it, BeginT, ComitT and RollBaT manage
 * the transaction flag tr, and ABM loads a row into a form's tagged controls. Failures go through
 * the error logger, which writes Error.log in the temporary folder and throws ProgramEnded, with
 * ScriptedUi recording the box. KepDataTest points CadenaConexion at fresh databases and clears
 * ModoDebug, since kepData reads both globals; each kepData copies the string when constructed.
 */
#include "db_testdb.h"
#include "globals.h"
#include "graberror.h"
#include "kepdata.h"
#include "scriptedui.h"
#include "sqlliterals.h"
#include "tempdir.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Productos mixes a bit column, a DATETEXT column and a NULL note, so ABM's handling of each type
// can be checked. Row 1's name holds the word "into" inside its text.
const char* kMain = R"(
CREATE TABLE Productos (prod INTEGER, codi TEXT COLLATE ZQW_CI_AS, nomb TEXT COLLATE ZQW_CI_AS,
  acti BIT, alta DATETEXT, nota TEXT);
INSERT INTO Productos VALUES (1, 'A-1', 'Kit into filtro', 1, '20240115 10:20:30', NULL);
INSERT INTO Productos VALUES (2, 'B-2', 'Bujía', 0, NULL, 'x');
)";
// The order header has an autoincrement key, and insert() passes values for the other five columns
// only.
const char* kVorn = "CREATE TABLE PediEnca (pedi INTEGER PRIMARY KEY AUTOINCREMENT, fech DATETEXT, clie TEXT, orig TEXT, equi TEXT, cerr INTEGER);";

class KepDataTest : public ::testing::Test {
protected:
    TempCwd cwd;
    ScriptedUi ui;
    SmallDb db{kMain, kVorn};
    void SetUp() override {
        CadenaConexion = db.connectionString();
        CadenaConexion2.clear();
        ModoDebug = false;
    }
    void TearDown() override {
        CadenaConexion.clear();
        ModoDebug = false;
    }
    // Counts order headers through a fresh kepData, and so through a connection of its own.
    int orders() {
        kepData k;
        RecordsetRef rs;
        k.OpenQ(rs, QStringLiteral("SELECT COUNT(*) FROM ZQW_VORN.dbo.PediEnca"));
        return rs->Fields(0).Value().toInt();
    }
    static QByteArray errorLog() {
        QFile log(QStringLiteral("Error.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    static QString insert() {
        return QStringLiteral("INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','1','a','b',0)");
    }
};

// A SELECT hands back its recordset, returning true only when rows came, and keeps the connection
// open until CloseQ. An INSERT returns false, hands back nothing and closes at once. With forz
// set, even an UPDATE hands back a recordset and keeps the connection open.
TEST_F(KepDataTest, OpenQHandsBackOrClosesByTheStatement) {
    struct {
        const char* sql;
        bool forz;
        bool result;
        bool handedBack;
    } cases[] = {
        {"SELECT prod FROM Productos", false, true, true},
        {"SELECT prod FROM Productos WHERE prod=9", false, false, true},
        {"  SELECT prod FROM Productos", false, false, true},  // the row test does not trim
        {"SELECT prod FROM Productos WHERE nomb LIKE '%kit into%'", false, true, true},
        {"INSERT INTO ZQW_VORN.dbo.PediEnca VALUES ('20240115 10:00:00','1','a','b',0)", false, false, false},
        {"UPDATE Productos SET acti=1 WHERE prod=9", true, false, true},
    };
    for (const auto& c : cases) {
        kepData k;
        RecordsetRef rs;
        EXPECT_EQ(k.OpenQ(rs, QString::fromUtf8(c.sql), QString(), 1, c.forz, 30), c.result) << c.sql;
        EXPECT_EQ(rs != nullptr, c.handedBack) << c.sql;
        EXPECT_EQ(k.cn1().State(), c.handedBack ? adStateOpen : adStateClosed) << c.sql;
        // The last OpenQ argument becomes the connection's command timeout.
        EXPECT_EQ(k.cn1().CommandTimeout(), 30);
        k.CloseQ();
        EXPECT_EQ(k.cn1().State(), adStateClosed);
    }
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(KepDataTest, TheIntoTestLooksAtTheStatementNotItsLiterals) {
    struct {
        const char* sql;
        bool into;
    } cases[] = {
        {"SELECT a INTO #t FROM x", true},
        {"SELECT a\r\ninto t FROM x", true},
        {"SELECT a FROM x WHERE n LIKE '%kit into%'", false},
        {"SELECT a FROM x WHERE n=' INTO'", false},
        {"SELECT [into x] FROM x -- into\n", false},
        {"SELECT intonation, into_x FROM x", false},
    };
    // INTO counts only as a whole word outside string literals, bracketed names and line comments,
    // in any case and after any white space, including a line end.
    for (const auto& c : cases) EXPECT_EQ(isSelectInto(QString::fromUtf8(c.sql)), c.into) << c.sql;
}

// The first recordset is still open, so the second OpenQ fails with 3705. The logger writes it
// under form kepData, step OpenQ, and ends the program.
TEST_F(KepDataTest, SecondOpenQWithoutCloseQEndsTheProgramThroughTheLogger) {
    kepData k;
    RecordsetRef rs;
    k.OpenQ(rs, QStringLiteral("SELECT prod FROM Productos"));
    EXPECT_THROW(k.OpenQ(rs, QStringLiteral("SELECT prod FROM Productos")), ProgramEnded);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().title, QStringLiteral("ERROR Detectado."));
    const QByteArray text = errorLog();
    EXPECT_TRUE(text.contains("Form:kepData Paso:OpenQ"));
    EXPECT_TRUE(text.contains("3705"));
}

// Inside a transaction as outside one: the block keeps the database's own error on its "Ado: "
// line, although the transaction is rolled back (and the connection's errors emptied) before
// the block is written.
TEST_F(KepDataTest, RejectedStatementEndsTheProgramWithTheStatementLogged) {
    // The trigger refuses every insert into PediEnca with the message "rechazado", which the
    // insert cases expect on their "Ado: " line.
    db.exec(QStringLiteral("ZQW_VORN.db"),
            "CREATE TRIGGER rechaza BEFORE INSERT ON PediEnca BEGIN SELECT RAISE(ABORT,'rechazado'); END;");
    const struct {
        bool enTransaccion;
        QString sql;
        const char* ado;
    } casos[] = {
        {false, "SELECT nada FROM Productos", "Ado: no such column: nada, 1 ,ZQW SQLite,42000\r\n"},
        {true, "SELECT nada FROM Productos", "Ado: no such column: nada, 1 ,ZQW SQLite,42000\r\n"},
        {false, insert(), "Ado: rechazado, 1811 ,ZQW SQLite,23000\r\n"},
        {true, insert(), "Ado: rechazado, 1811 ,ZQW SQLite,23000\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql.toStdString() + (c.enTransaccion ? " in a transaction" : ""));
        // Each case starts with no log and no boxes, so endsWith checks only this case's block.
        QFile::remove(QStringLiteral("Error.log"));
        ui.boxes.clear();
        kepData k;
        if (c.enTransaccion) k.BeginT();
        RecordsetRef rs;
        EXPECT_THROW(k.OpenQ(rs, c.sql), ProgramEnded);
        ASSERT_EQ(ui.boxes.size(), 1);
        // The block ends with the provider line and then the statement as the caller wrote it,
        // before translation, with the dbo owner still in it.
        EXPECT_TRUE(errorLog().endsWith(c.ado + c.sql.toUtf8() + "\r\n")) << errorLog().toStdString();
    }
}

TEST_F(KepDataTest, WithModoDebugOpenQGoesOnAfterAFailedStep) {
    // With ModoDebug set, a failing statement only returns false: no log, no box, and the program
    // goes on.
    ModoDebug = true;
    kepData k;
    RecordsetRef rs;
    EXPECT_FALSE(k.OpenQ(rs, QStringLiteral("SELECT nada FROM Productos")));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("Error.log")));
}

TEST_F(KepDataTest, TransactionStates) {
    kepData k;
    k.BeginT();
    // tr is -1 while a transaction is open and 0 otherwise.
    EXPECT_EQ(k.tr(), -1);
    RecordsetRef rs;
    // An INSERT inside the transaction still returns false, but the connection stays open so the
    // transaction can go on.
    EXPECT_FALSE(k.OpenQ(rs, insert()));
    EXPECT_EQ(k.cn1().State(), adStateOpen);  // nothing closes inside a transaction
    k.RollBaT();
    EXPECT_EQ(k.tr(), 0);
    EXPECT_EQ(k.cn1().State(), adStateOpen);
    k.CloseQ();
    EXPECT_EQ(k.cn1().State(), adStateClosed);
    // The rolled-back insert left no order.
    EXPECT_EQ(orders(), 0);

    k.BeginT();
    k.OpenQ(rs, insert());
    k.CloseQ();  // inside the transaction: only clears the flag
    EXPECT_EQ(k.tr(), 0);
    EXPECT_EQ(k.cn1().State(), adStateOpen);
    k.ComitT();  // commits on cn1; the flag being clear, its CloseQ now closes
    EXPECT_EQ(k.tr(), 0);
    EXPECT_EQ(k.cn1().State(), adStateClosed);
    EXPECT_EQ(orders(), 1);

    k.BeginT();
    k.ComitT();
    EXPECT_EQ(k.tr(), 0);
    EXPECT_EQ(k.cn1().State(), adStateOpen);  // after a commit the connection stays open
}

// Every connection opened while it lives checks foreign keys: a deferred one is checked only at
// the commit, which then fails with the transaction still open.
class ClavesForaneas {
public:
    // sqlite3_auto_extension runs activa on every connection opened afterwards in this process,
    // the program's own connections included. The destructor removes it so later tests open
    // connections without it.
    ClavesForaneas() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&activa)); }
    ~ClavesForaneas() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&activa)); }

private:
    static int activa(sqlite3* db, char**, const sqlite3_api_routines*) {
        return sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    }
};

// An error trapped while a transaction is open (its commit refused, or a trap elsewhere, as in
// a lookup between its statements): the transaction is rolled back before the box, so another
// program can take the write lock while the box is up; nothing of it stays, and the program
// ends.
TEST_F(KepDataTest, AnErrorInsideATransactionLetsTheLockGoBeforeItsBox) {
    // Hijo's reference is deferred, so inserting a child whose parent 99 does not exist succeeds,
    // and only the commit checks it.
    db.exec(QStringLiteral("ZQW_VORN.db"),
            "CREATE TABLE Padre (id INTEGER PRIMARY KEY);"
            "CREATE TABLE Hijo (id INTEGER, padre INTEGER REFERENCES Padre(id) DEFERRABLE INITIALLY DEFERRED);");
    const ClavesForaneas claves;
    const struct {
        const char* que;
        std::function<void(kepData&)> falla;
        const char* paso;
        const char* causa;
    } casos[] = {
        {"the commit refused", [](kepData& k) { k.ComitT(); }, "Paso:ComitT", "FOREIGN KEY"},
        {"a trap elsewhere",
         [](kepData&) { ConTrampa("fVorn", "UbicGrd1", [] { throw KepError(6, QStringLiteral("Overflow")); }); },
         "Paso:UbicGrd1", "Overflow"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QFile::remove(QStringLiteral("Error.log"));
        ui.boxes.clear();
        ui.ended = 0;
        int libre = -1;
        // While the critical box is up, a second connection tries the write lock on the order
        // database. libre becoming SQLITE_OK shows the transaction was already rolled back.
        ui.onBox = [&](const ScriptedUi::Box& b) {
            if (b.icon != MsgIcon::Critical) return;
            sqlite3* otro = nullptr;
            sqlite3_open(QDir(db.folder()).filePath("ZQW_VORN.db").toUtf8().constData(), &otro);
            // BEGIN IMMEDIATE takes the write lock at once and fails if another connection holds
            // it; ROLLBACK releases it.
            libre = sqlite3_exec(otro, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(otro);
        };
        {
            // The kepData is scoped to this block, so it is destroyed before the checks that
            // follow.
            kepData k;
            k.BeginT();
            RecordsetRef rs;
            k.OpenQ(rs, insert());
            k.OpenQ(rs, QStringLiteral("INSERT INTO ZQW_VORN.dbo.Hijo VALUES (1, 99)"));
            EXPECT_THROW(c.falla(k), ProgramEnded);
        }
        ui.onBox = nullptr;
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("ERROR Detectado."));
        EXPECT_EQ(libre, SQLITE_OK);
        EXPECT_EQ(ui.ended, 1);
        // The header inserted first in the transaction did not stay.
        EXPECT_EQ(orders(), 0);
        EXPECT_TRUE(errorLog().contains(c.paso) && errorLog().contains(c.causa)) << errorLog().toStdString();
    }
}

TEST_F(KepDataTest, TimeOutsAndTheCopyOfTheConnectionString) {
    const QString cs = CadenaConexion;
    CadenaConexion.clear();
    kepData early;  // created before the string is built: keeps an empty one
    CadenaConexion = cs;
    EXPECT_TRUE(early.cn1().ConnectionString().isEmpty());
    kepData k;
    EXPECT_EQ(k.cn1().ConnectionString(), cs);
    k.setTout1(12);
    EXPECT_EQ(k.Tout1(), 12);
    k.setTout2(7);
    EXPECT_EQ(k.Tout2(), 7);
}

// A window and controls that record what ABM does to them.
struct FakeControl : AbmControl {
    QString name, tag, type;
    QStringList calls;
    Variant v = Variant("old");
    FakeControl(QString n, QString t, QString ty) : name(std::move(n)), tag(std::move(t)), type(std::move(ty)) {}
    QString Name() const override { return name; }
    QString Tag() const override { return tag; }
    QString TypeName() const override { return type; }
    void Init() override {
        calls << "Init";
        v = Variant();
    }
    void setV(const Variant& x) override {
        calls << "v";
        v = x;
    }
    void setCaption(const QString& c) override {
        calls << "Caption";
        v = c;
    }
    void setValue(const Variant& x) override {
        calls << "Value";
        v = x;
    }
    void setText(const QString& t) override {
        calls << "Text";
        v = t;
    }
};

struct FakeForm : AbmForm {
    std::vector<std::unique_ptr<FakeControl>> controls;
    QStringList calls;
    // Controls are held by unique_ptr, so references returned by add stay valid as the vector
    // grows.
    FakeControl& add(const char* n, const char* t, const char* ty) {
        controls.push_back(std::make_unique<FakeControl>(n, t, ty));
        return *controls.back();
    }
    QList<AbmControl*> abmControls() override {
        QList<AbmControl*> out;
        for (auto& c : controls) out << c.get();
        return out;
    }
    // Fmt is the only method; any other name throws noSuchMethod, and ABM then ends the program
    // through the logger.
    Variant callMethod(const QString& name, const QString& arg) override {
        if (name != u"Fmt") throw noSuchMethod(name);
        calls << "Fmt(" + arg + ")";
        return Variant("<" + arg + ">");
    }
    void ResCbio() override { calls << "ResCbio"; }
    void PoneBoto() override { calls << "PoneBoto"; }
};

TEST_F(KepDataTest, AbmLoadsTheFirstRowIntoTaggedControls) {
    FakeForm f;
    FakeControl& codi = f.add("txtCodi", "codi", "Keptxt");
    FakeControl& nomb = f.add("lblNomb", "nomb", "Label");
    FakeControl& acti = f.add("chkActi", "acti", "CheckBox");
    FakeControl& alta = f.add("dthAlta", "alta", "Keptxt");
    FakeControl& nota = f.add("rtbNota", "nota", "RichTextBox");
    // A tag with a comma names a window method and then a field: the method gets the field's value
    // as text, and its result is shown.
    FakeControl& fmt = f.add("txtFmt", "Fmt, codi", "Keptxt");
    FakeControl& other = f.add("txtOtro", "prec", "Keptxt");  // not in the statement
    FakeControl& blank = f.add("txtBlank", "  ", "Keptxt");
    kepData k;
    Variant re = Variant::null();
    // With both flags true, each control whose tag is in the row is cleared first and ResCbio
    // runs. A Null re receives no rows.
    EXPECT_TRUE(k.ABM(QStringLiteral("SELECT codi,nomb,acti,alta,nota FROM Productos WHERE prod=1"), f, re, true, true));
    EXPECT_EQ(codi.v, Variant("A-1"));
    EXPECT_EQ(codi.calls, QStringList({"Init", "v"}));
    EXPECT_EQ(nomb.v, Variant("Kit into filtro"));
    EXPECT_EQ(acti.calls, QStringList({"Value", "Value"}));
    EXPECT_EQ(acti.v, ValNum(Variant(true), true));
    EXPECT_TRUE(alta.v.isDate());  // a date keeps its value
    // The RichTextBox is cleared through Text alone, and its NULL field then writes nothing more.
    EXPECT_EQ(nota.calls, QStringList({"Text"}));  // cleared, and Null leaves it cleared
    EXPECT_EQ(nota.v, Variant(""));
    EXPECT_EQ(fmt.v, Variant("<A-1>"));
    EXPECT_TRUE(other.calls.isEmpty());
    // A tag of spaces only is skipped, like one naming a field the statement lacks.
    EXPECT_TRUE(blank.calls.isEmpty());
    EXPECT_EQ(f.calls, QStringList({"Fmt(A-1)", "ResCbio", "PoneBoto"}));
    EXPECT_TRUE(re.isNull());
    // When done, ABM has closed its connection and cleared the busy state.
    EXPECT_EQ(k.cn1().State(), adStateClosed);
    EXPECT_FALSE(ui.busy);
}

TEST_F(KepDataTest, AbmWithoutInitKeepsWhatANullFieldWouldClear) {
    FakeForm f;
    FakeControl& nota = f.add("txtNota", "nota", "Keptxt");
    FakeControl& alta = f.add("dthAlta", "alta", "Keptxt");
    kepData k;
    Variant re;  // not Null: receives the rows
    // With both flags false, no control is cleared and ResCbio does not run; a non-Null re
    // receives the rows as a matrix.
    EXPECT_TRUE(k.ABM(QStringLiteral("SELECT * FROM Productos WHERE prod=1"), f, re, false, false));
    EXPECT_EQ(nota.v, Variant("old"));
    EXPECT_TRUE(nota.calls.isEmpty());
    EXPECT_EQ(re.matrix().rowCount(), 1);
    EXPECT_EQ(f.calls, QStringList({"PoneBoto"}));
    EXPECT_TRUE(alta.v.isDate());
    Variant none = Variant::null();
    // With no row, ABM returns false.
    EXPECT_FALSE(k.ABM(QStringLiteral("SELECT * FROM Productos WHERE prod=9"), f, none, true, false));
}

TEST_F(KepDataTest, AbmEndsTheProgramWhenTheWindowLacksAMethod) {
    FakeForm f;
    // The tag names a method the window lacks, so callMethod throws and the program ends with one
    // box.
    f.add("txtX", "Nada,codi", "Keptxt");
    kepData k;
    Variant re = Variant::null();
    EXPECT_THROW(k.ABM(QStringLiteral("SELECT codi FROM Productos"), f, re, false, false), ProgramEnded);
    EXPECT_EQ(ui.boxes.size(), 1);
}

TEST_F(KepDataTest, ValorRSReadsTheFieldNamedExactlyByTheTag) {
    Connection cn;
    cn.Open(CadenaConexion);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT codi, nomb FROM Productos WHERE prod=1"), cn);
    kepData k;
    FakeControl c("x", "codi", "Keptxt");
    EXPECT_EQ(k.ValorRS(rs, c), Variant("A-1"));
    c.tag = "CODI";
    // The tag must match the field name exactly, case included. A different case or a field the
    // recordset lacks gives Null, not an error.
    EXPECT_TRUE(k.ValorRS(rs, c).isNull());
    c.tag = "prec";
    EXPECT_TRUE(k.ValorRS(rs, c).isNull());
}

}  // namespace
