/*
 * Tests the statement runner and its lookups against a small SQLite database: EjecutaSQL's answer
 * about rows, TraeFilas building and running a sorted SELECT, ValorParametro reading Parametros
 * with a fallback, and FormCargado finding live windows by name. RunnerTest puts the database's
 * connection string in the global CadenaConexion and opens its own connection with it. TraeFilas
 * and ValorParametro take no connection here, so they work through that global, which TearDown
 * clears for later tests.
 */
#include "db_testdb.h"
#include "ejecutasql.h"
#include "globals.h"
#include "loadedwindows.h"

#include <gtest/gtest.h>

namespace {

const char* kMain = R"(
CREATE TABLE MarcasProductos (pmar TEXT, nomb TEXT COLLATE ZQW_CI_AS);
INSERT INTO MarcasProductos VALUES ('1', 'Bosch'), ('2', ''), ('3', 'Acme');
CREATE TABLE Parametros (nupa INTEGER, valo TEXT);
INSERT INTO Parametros VALUES (60, 'ventas@example.com'), (61, NULL);
)";

class RunnerTest : public ::testing::Test {
protected:
    // The order database is created empty; these tests use only the main one.
    SmallDb db{kMain, ""};
    Connection cn;
    void SetUp() override {
        CadenaConexion = db.connectionString();
        cn.Open(CadenaConexion);
    }
    void TearDown() override { CadenaConexion.clear(); }
};

// In these cases a true answer needs opciones 1, at least one row back, and either SELECT at the
// very first character or forzar set; an UPDATE gives false even when forced.
TEST_F(RunnerTest, EjecutaSqlTellsWhetherRowsCameBack) {
    struct {
        const char* sql;
        int opciones;
        bool forzar;
        bool expected;
    } cases[] = {
        {"SELECT nomb FROM MarcasProductos", 1, false, true},
        {" SELECT nomb FROM MarcasProductos", 1, false, false},  // the first four characters are not trimmed
        {" SELECT nomb FROM MarcasProductos", 1, true, true},
        {"SELECT nomb FROM MarcasProductos WHERE pmar='9'", 1, true, false},
        {"SELECT nomb FROM MarcasProductos", 2, false, false},
        {"UPDATE MarcasProductos SET nomb=nomb WHERE pmar='1'", 1, false, false},
        {"UPDATE MarcasProductos SET nomb=nomb WHERE pmar='1'", 1, true, false},
    };
    for (const auto& c : cases) {
        Recordset rs;
        EXPECT_EQ(EjecutaSQL(rs, QString::fromUtf8(c.sql), cn, QString(), nullptr, c.opciones, 0, 1, c.forzar),
                  c.expected)
            << c.sql;
    }
}

TEST_F(RunnerTest, TraeFilasReadsATableIntoADataMatrix) {
    QString conexion;
    const Variant v = TraeFilas(QStringLiteral("nomb"), QStringLiteral("MarcasProductos"), QStringLiteral("nomb"),
                                QStringLiteral("nomb<>''"), conexion);
    EXPECT_EQ(conexion, CadenaConexion);  // the caller's variable receives it
    // The built statement is left in the global SQLcmd. 'Acme' comes first because the rows are
    // sorted by name and the empty name is filtered out, leaving two rows.
    EXPECT_EQ(SQLcmd, QStringLiteral("SELECT nomb from MarcasProductos where nomb<>'' Order by nomb"));
    ASSERT_TRUE(v.isMatrix());
    EXPECT_EQ(v.matrix().rowCount(), 2);
    EXPECT_EQ(v.matrix().at(0, 0), Variant("Acme"));

    TraeFilas(QStringLiteral("nomb"), QStringLiteral("MarcasProductos"), QStringLiteral("nomb"), QString());
    // An empty condition drops the where clause entirely rather than leaving an empty one.
    EXPECT_EQ(SQLcmd, QStringLiteral("SELECT nomb from MarcasProductos Order by nomb"));

    const Variant none = TraeFilas(QStringLiteral("nomb"), QStringLiteral("MarcasProductos"), QStringLiteral("nomb"),
                                   QStringLiteral("pmar='9'"));
    ASSERT_TRUE(none.isMatrix());
    // No matching rows still gives a matrix, with an upper bound of -1, one below the first row
    // index 0.
    EXPECT_EQ(none.matrix().rowUBound(), -1);

    // Leaving out the order column raises KepError.
    EXPECT_THROW(TraeFilas(QStringLiteral("nomb"), QStringLiteral("MarcasProductos"), QString(), QString()), KepError);
}

TEST_F(RunnerTest, ValorParametroReadsOneSettingOrTheDefault) {
    // Setting 60 has a value. Setting 61 holds NULL and comes back Null, not the default. Setting
    // 99 has no row, so the default comes back. The number given as text finds the same row as 60.
    EXPECT_EQ(ValorParametro(Variant(60), Variant("x")), Variant("ventas@example.com"));
    EXPECT_TRUE(ValorParametro(Variant(61), Variant("x")).isNull());
    EXPECT_EQ(ValorParametro(Variant(99), Variant("x")), Variant("x"));
    EXPECT_EQ(ValorParametro(Variant("60"), Variant()), Variant("ventas@example.com"));
}

// A LoadedWindow registers its name while it lives. The lookup ignores case and surrounding
// spaces, and the name is gone once the object is destroyed.
TEST(FormCargadoTest, FindsLoadedWindowsByName) {
    EXPECT_FALSE(FormCargado(QStringLiteral("fInic")));
    {
        LoadedWindow w(QStringLiteral("fInic"));
        EXPECT_TRUE(FormCargado(QStringLiteral("  FINIC ")));
        EXPECT_FALSE(FormCargado(QStringLiteral("fVorn")));
    }
    EXPECT_FALSE(FormCargado(QStringLiteral("fInic")));
}

}  // namespace
