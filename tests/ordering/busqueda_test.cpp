/*
 * Tests the search helpers. ArmaFiltro builds a WHERE clause from field values it asks for by tag
 * through a callback. ArmaSQLdata writes a count or list statement into the global SQLcmd.
 * LimiteFilas turns a typed row count into a whole number between 0 and the total. TextoCantidad
 * formats the loaded/total counter.
 */
#include "busqueda.h"

#include "globals.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// The fixed condition that every filter starts with, even when no field adds anything.
const QString kFija = QStringLiteral(" Where ISNULL(p.prec,0)<>0 AND p.acti=1 AND ISNULL(p.list,0)=1");

// Wraps a map as ArmaFiltro's lookup; a tag missing from the map reads as a null Variant.
QString filtroDe(const QMap<QString, Variant>& valores) {
    return ArmaFiltro([&](const QString& tag) { return valores.value(tag, Variant::null()); });
}

}  // namespace

// Empty, all-blank and null values each add no condition.
TEST(ArmaFiltro, EmptyFieldsGiveOnlyTheFixedCondition) {
    EXPECT_EQ(filtroDe({}), kFija);
    EXPECT_EQ(filtroDe({{"codi", ""}, {"nomb", "   "}, {"rnom", Variant()}}), kFija);
}

// The QMap hands the keys to ArmaFiltro sorted (anom, codi, coem...). The output order codi, nomb,
// anom, pmar, coem, rnom is therefore ArmaFiltro's own order. Values are trimmed, so " ab "
// becomes ab.
TEST(ArmaFiltro, FieldsAreAddedInTheirOwnOrderTrimmed) {
    const QMap<QString, Variant> valores{{"rnom", "FILTROS"}, {"codi", " ab "}, {"coem", "9X"},
                                         {"pmar", "BOSCH"}, {"anom", "FORD"}, {"nomb", "bomba"}};
    EXPECT_EQ(filtroDe(valores),
              kFija + " And p.codi LIKE '%ab%' And p.nomb LIKE '%bomba%' And a.nomb LIKE '%FORD%'"
                      " And m.nomb LIKE '%BOSCH%' And p.coem LIKE '%9X%' And r.nomb LIKE '%FILTROS%'");
}

TEST(ArmaFiltro, CodeAndCategoryExample) {
    EXPECT_EQ(filtroDe({{"codi", " ab "}, {"rnom", "FILTROS"}}),
              kFija + " And p.codi LIKE '%ab%' And r.nomb LIKE '%FILTROS%'");
}

// A value holding %, a quote or an acute accent is dropped. The other fields are still added.
TEST(ArmaFiltro, TextsWithPercentQuoteOrAcuteAccentAreSkipped) {
    for (const QString& malo : {QStringLiteral("10%"), QStringLiteral("O'Brien"),
                                QString::fromUtf16(u"a\u00b4b"), QStringLiteral("%")}) {
        SCOPED_TRACE(malo.toStdString());
        EXPECT_EQ(filtroDe({{"nomb", malo}}), kFija);
        EXPECT_EQ(filtroDe({{"nomb", malo}, {"codi", "x"}}), kFija + " And p.codi LIKE '%x%'");
    }
}

// The count statement ignores the row limit; every line, including the given WHERE, ends in CRLF.
TEST(ArmaSQLdata, CountStatementLineByLine) {
    ArmaSQLdata(true, " Where X", 100);
    EXPECT_EQ(SQLcmd,
              "SELECT COUNT(*)\r\n"
              "FROM Productos p\r\n"
              "LEFT JOIN MarcasProductos m ON p.pmar=m.pmar\r\n"
              "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod\r\n"
              "LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar\r\n"
              "LEFT JOIN Rubros AS r ON p.rubr=r.rubr\r\n"
              " Where X\r\n");
}

// The statement replaces whatever SQLcmd held, and the third argument becomes TOP n, so 0 gives
// TOP 0.
TEST(ArmaSQLdata, ListStatementLineByLine) {
    SQLcmd = "left over";
    ArmaSQLdata(false, kFija, 100);
    EXPECT_EQ(SQLcmd,
              "SELECT TOP 100\r\n"
              "p.prod,p.codi,p.nomb,a.nomb amar,m.nomb pmar,\r\n"
              "r.nomb rnom,p.coem,p.prec,\r\n"
              "Row_Number() Over (Order By p.codi,a.nomb) AS orde,\r\n"
              "m.pmar prov,p.piva,p.nota\r\n"
              "FROM Productos p\r\n"
              "LEFT JOIN MarcasProductos m ON p.pmar=m.pmar\r\n"
              "LEFT JOIN ProdMarca AS pm ON p.prod=pm.prod\r\n"
              "LEFT JOIN MarcasAutomoviles a ON a.amar=pm.amar\r\n"
              "LEFT JOIN Rubros AS r ON p.rubr=r.rubr\r\n" +
                  kFija + "\r\n" + "ORDER BY p.codi,a.nomb\r\n");
    ArmaSQLdata(false, kFija, 0);
    EXPECT_TRUE(SQLcmd.startsWith("SELECT TOP 0\r\n"));
}

// Worked cases: "12,5" and "12.9" become 12, and "1e30" or overflowing text is capped at the total
// 2417. Negative or unreadable input gives 0, a total of 0 caps "100" to 0, and " 7 " reads as 7.
TEST(LimiteFilas, ReadsAWholeNumberHeldWithinTheTotal) {
    struct Caso {
        Variant valor;
        qint64 total;
        qint64 esperado;
    };
    const Caso casos[] = {
        {"100", 2417, 100},      {"", 2417, 0},          {Variant::null(), 50, 0},
        {"-5", 2417, 0},         {"12,5", 2417, 12},     {"12.9", 2417, 12},
        {"1e30", 2417, 2417},    {"99999999999999999999", 2417, 2417},
        {"1E999", 2417, 2417},   {"-1E999", 2417, 0},
        {"2417", 2417, 2417},    {"5000", 2417, 2417},   {"abc", 2417, 0},
        {"100", 0, 0},           {2417, 2417, 2417},     {" 7 ", 10, 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        EXPECT_EQ(LimiteFilas(c.valor, c.total), c.esperado);
    }
}

// A negative loaded count is shown without its sign: -43751 becomes 43751.
TEST(TextoCantidad, ShowsLoadedAndTotalWithoutSign) {
    EXPECT_EQ(TextoCantidad(100, 2417), "100/2417");
    EXPECT_EQ(TextoCantidad(0, 0), "0/0");
    EXPECT_EQ(TextoCantidad(-43751, 50000), "43751/50000");
}
