/*
 * Covers how kepGrid defines columns and turns record values into cell text, using the fixture's
 * offscreen grid and owner method table. tituG adds a column from a title, a width in twips and up
 * to three field parts (field, kind, pattern), plus a flag that marks the last column. cpoF and
 * setCpoF read and rewrite those parts by attribute index and column. EditCpo builds a cell's text
 * from the record buffer (regi), may rewrite that buffer, and calls owner methods by name for
 * computed kinds. Acomoda and ColAco give the spare width to one column.
 */
#include "gridfixture.h"

#include "formato.h"
#include "keperror.h"
#include "relojdetenido.h"

#include <QDate>

namespace {

using KepGridCells = GridFixture;

// A width of -1 takes what the grid has left: 5000 − 1000 − 2000 = 2000. The titles go into row 0.
TEST_F(KepGridCells, ColumnOfTheRestOfTheWidth) {
    grid.SetWidth(5000);
    engine->tituG("A", 1000, 0, 1, "");
    engine->tituG("B", 2000, 1, 1, "");
    engine->tituG("C", -1, 2, 1, "");
    EXPECT_EQ(grid.ColWidth(2), 2000);
    EXPECT_EQ(engine->Acumulado(), 5000);
    EXPECT_EQ(grid.Cols(), 3);
    EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("B"));
    EXPECT_EQ(engine->NColu(), 3);
    EXPECT_TRUE(engine->Ocupado());  // only a last column clears the busy flag
}

TEST_F(KepGridCells, LastColumnAbsorbsAndSizesTheGrid) {
    engine->tituG("A", 3000, 0, 1, "");
    // The final true marks B as the last column. This makes B the column that takes the spare
    // width (ColAco 1), sets the grid's width to 320 twips more than the 4500 of the columns, and
    // clears the busy flag.
    engine->tituG("B", 1500, 1, 1, "", -1, 1, "", -1, 1, "", true);
    EXPECT_EQ(engine->ColAco(), 1);
    EXPECT_EQ(engine->Acumulado(), 4500);
    EXPECT_EQ(grid.Width(), 4820);
    EXPECT_FALSE(engine->Ocupado());
}

// Acomoda(330) gives column 1 the grid width minus the other columns minus 330. For 6000 that is
// 6000 − 2000 − 330 = 3670. For 2300 the result would be −30, so the column keeps its defined
// 1000. FilasMin takes the control's row count.
TEST_F(KepGridCells, AcomodaGivesTheSpareWidth) {
    struct Case {
        int width;
        int expected;
    } cases[] = {{6000, 3670}, {2300, 1000}};
    for (const Case& c : cases) {
        auto g = std::make_shared<kepGrid>();
        FlexGrid control;
        control.SetRows(9);
        g->setGrid(&control);
        control.SetWidth(c.width);
        g->tituG("A", 2000, 0, 1, "");
        g->tituG("B", 1000, 1, 1, "");
        g->setColAco(1);
        g->Acomoda(330);
        EXPECT_EQ(control.ColWidth(1), c.expected) << c.width;
        EXPECT_EQ(g->FilasMin(), 9);
    }
    // With no setColAco call and no row count, Acomoda leaves FilasMin at 0.
    auto g = std::make_shared<kepGrid>();
    FlexGrid control;
    g->setGrid(&control);
    g->tituG("A", 2000, 0, 1, "");
    g->Acomoda(330);
    EXPECT_EQ(g->FilasMin(), 0);
}

TEST_F(KepGridCells, TitlesOffLeaveTheTitleRowAlone) {
    engine->setPonerTitulo(false);
    grid.SetTextMatrix(0, 0, QStringLiteral("data"));
    engine->tituG("A", 1000, 0, 1, "");
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("data"));
}

// One field part of each kind over one value: the cell's text, and the value the record
// buffer holds afterwards.
struct KindCase {
    const char* what;
    // The kind is written into attribute 1 of column 0, and it selects how the value is shown.
    int kind;
    Variant value;
    QString pattern;
    QString text;
    // The value and type regi(0) must hold after EditCpo, because some kinds rewrite the buffer.
    Variant after;
};

TEST_F(KepGridCells, CellKindsAndTheirWriteBack) {
    // The short date's width is read from today's date, as the engine reads it.
    const RelojDetenido reloj;
    // The expected short date copies the engine's rule. If today's short date has 8 characters,
    // the year has two digits; otherwise it has four.
    const QString shortDate =
        QLocale::system().toString(reloj.hoy(), QLocale::ShortFormat).size() == 8
            ? QStringLiteral("15/01/24")
            : QStringLiteral("15/01/2024");
    const Variant jan15 = Variant::date(2024, 1, 15);
    const Variant empty = Variant(DateTime::emptyDate());
    // Some rules these cases fix: a kind-1 value that starts with a digit gets a leading blank.
    // Kind 2 trims only the shown text. Kind 4 turns a yyyymmdd integer into a date in the buffer,
    // and shows empty or 1900-01-01 dates as "". Kinds 5 and 10 differ on zero: kind 5 shows a
    // blank and kind 10 shows "0". Kind 6 shows -1 as "X" and stores int16 1. Kind 7 replaces tabs
    // with blanks. Kinds 0 and 11 show nothing.
    const KindCase cases[] = {
        {"text with a digit first", 1, Variant("12 A"), "", " 12 A", Variant("12 A")},
        {"text", 1, Variant("A12"), "", "A12", Variant("A12")},
        {"number", 1, Variant(7), "", " 7", Variant(7)},
        {"null text", 1, Variant::null(), "", "", Variant::null()},
        {"trimmed", 2, Variant("  ab  "), "", "ab", Variant("  ab  ")},
        {"pattern", 3, Variant(1234.5), "#,##0.00", "1.234,50", Variant(1234.5)},
        {"null formatted", 3, Variant::null(), "#,##0.00", " ", Variant::null()},
        {"null date", 4, Variant::null(), "", " ", Variant::null()},
        {"null date-time", 12, Variant::null(), "", " ", Variant::null()},
        {"yyyymmdd", 4, Variant(20240115), "", shortDate, jan15},
        {"yyyymmdd with pattern", 4, Variant(20240115), "dd/mm/yyyy", "15/01/2024", jan15},
        {"empty date", 4, empty, "", "", empty},
        {"1900 date", 4, Variant::date(1900, 1, 1), "", "", Variant::date(1900, 1, 1)},
        {"no yyyymmdd", 4, Variant(0), "", "", Variant(0)},
        {"zero", 5, Variant(0), "#,##0", " ", Variant(0)},
        {"zero text", 5, Variant("0"), "#,##0", " ", Variant("0")},
        {"zero decimals", 5, Variant("0,00"), "#,##0", " ", Variant("0,00")},
        {"null number", 5, Variant::null(), "#,##0", " ", Variant::null()},
        {"number", 5, Variant(1500), "#,##0", "1.500", Variant(1500)},
        {"flag -1", 6, Variant(std::int16_t{-1}), "", "X", Variant(std::int16_t{1})},
        {"flag 0", 6, Variant(0), "", " ", Variant(0)},
        {"cell text", 7, Variant("a\tb"), "", "a b", Variant("a\tb")},
        {"-1 blank", 10, Variant(-1), "#,##0", " ", Variant(-1)},
        {"zero shown", 10, Variant(0), "#,##0", "0", Variant(0)},
        {"null shown", 10, Variant::null(), "#,##0", "0", Variant::null()},
        {"empty date blank", 10, empty, "#,##0", " ", empty},
        {"date-time", 12, Variant(20240115), "", "15/01/2024 00:00", jan15},
        {"date-time value", 12, Variant::date(2024, 1, 15, 14, 5), "", "15/01/2024 14:05",
         Variant::date(2024, 1, 15, 14, 5)},
        {"time", 13, Variant::date(2024, 1, 15, 14, 5), "", "14:05",
         Variant::date(2024, 1, 15, 14, 5)},
        {"time of no date", 13, empty, "", "", empty},
        {"time of text", 13, Variant("hola"), "", "", Variant("hola")},
        {"kind 0", 0, Variant("x"), "", "", Variant("x")},
        {"kind 11", 11, Variant("x"), "", "", Variant("x")},
    };
    // One column over field 0. Each case rewrites only the kind (attribute 1) and the pattern
    // (attribute 2), so the cases share this definition.
    engine->tituG("A", 1000, 0, 1, "");
    engine->setCampo(0, 0);
    for (const KindCase& c : cases) {
        engine->setCpoF(1, 0, Variant(c.kind));
        engine->setCpoF(2, 0, Variant(c.pattern));
        engine->setRegi(0, c.value);
        Variant style;
        EXPECT_EQ(engine->EditCpo(0, 0, style).toString(), c.text) << c.what;
        EXPECT_EQ(engine->regi(0).type(), c.after.type()) << c.what;
        EXPECT_EQ(engine->regi(0), c.after) << c.what;
    }
}

TEST_F(KepGridCells, PartsAreJoined) {
    // Three parts. Field 0 uses kind 2 (trim), field 1 uses kind 1, and field 2 uses kind 5
    // "#,##0". Traced: "ab" + " 9x" (the digit first gives the blank) + "3" gives "ab 9x3".
    engine->tituG("A", 1000, 0, 2, "", 1, 1, "", 2, 5, "#,##0");
    engine->setCampo(0, 0);
    engine->setCampo(1, 0);
    engine->setCampo(2, 1);
    engine->setRegi(0, Variant(" ab "));
    engine->setRegi(1, Variant("9x"));
    engine->setRegi(2, Variant(3));
    Variant style;
    EXPECT_EQ(engine->EditCpo(0, 0, style), Variant("ab 9x3"));
    // Attribute 3 is the second part's field; setting it to -1 drops that part, which leaves
    // "ab3". Attribute 6 is the third part's field, and dropping it leaves "ab".
    engine->setCpoF(3, 0, Variant(-1));
    EXPECT_EQ(engine->EditCpo(0, 0, style), Variant("ab3"));
    engine->setCpoF(6, 0, Variant(-1));
    EXPECT_EQ(engine->EditCpo(0, 0, style), Variant("ab"));
    // A part that yields Null adds nothing to the others.
    engine->setCpoF(1, 0, Variant(3));
    // The first part becomes kind 3 with no pattern over a Null field, so it yields Null. The
    // restored second part shows "x9" with no blank, because it starts with a letter.
    engine->setCpoF(3, 0, Variant(1));
    engine->setRegi(0, Variant::null());
    engine->setRegi(1, Variant("x9"));
    EXPECT_EQ(engine->EditCpo(0, 0, style), Variant("x9"));
}

// Calls into the owner by name, with the argument list of each kind of definition.
TEST_F(KepGridCells, OwnerCallsByNameIgnoreCase) {
    // Each column's name differs in case from the registered method, so every call shows that the
    // lookup ignores case.
    QStringList calls;
    owner.add("colo1", [&](OwnerArgs& a) {
        calls << QStringLiteral("colo1 %1 n=%2").arg(a.field(1).toString()).arg(a.count);
        a[0] = Variant("Bold");
        return Variant("one");
    });
    owner.add("Fila", [&](OwnerArgs& a) {
        calls << QStringLiteral("fila %1 rec=%2").arg(a[0].toInt()).arg(a.record != nullptr);
        return Variant::null();
    });
    owner.add("Conv", [&](OwnerArgs& a) {
        calls << QStringLiteral("conv %1 n=%2").arg(a[0].toString()).arg(a.count);
        a[0] = Variant("changed");
        return Variant("c");
    });
    owner.add("Todo", [&](OwnerArgs& a) {
        calls << QStringLiteral("todo %1").arg(a[0].toString());
        a[0] = Variant("in place");
        return Variant("t");
    });
    owner.add("Once", [&](OwnerArgs& a) {
        calls << QStringLiteral("once n=%1 %2").arg(a.count).arg(a.count > 2 ? a[2].toInt() : -9);
        return Variant("o");
    });
    // The argument lists by kind: kind 9 gets the style as a[0] and reads fields through the
    // record. Kind 1 with field -2 gets the row and no record. Kind 8 gets a copy of the field.
    // Kind 14 gets the field itself. Kinds 11 and 15 get two arguments. Kind 1 with field -1 gets
    // none.
    engine->tituG("A", 1000, -1, 9, "Colo1");
    engine->tituG("B", 1000, -2, 1, "FILA");
    engine->tituG("C", 1000, 0, 8, "conv");
    engine->tituG("D", 1000, 0, 14, "todo");
    engine->tituG("E", 1000, -1, 11, "once");
    engine->tituG("F", 1000, -1, 15, "once");
    engine->tituG("G", 1000, -1, 1, "once");
    engine->setCampo(0, 0);
    engine->setCampo(1, 0);
    engine->setRegi(0, Variant("v"));
    engine->setRegi(1, Variant("w"));

    Variant style;
    EXPECT_EQ(engine->EditCpo(0, 4, style), Variant("one"));
    EXPECT_EQ(style, Variant("Bold"));
    Variant s2;
    // A Null result becomes one blank, so the cell is never left empty by a computed column.
    EXPECT_EQ(engine->EditCpo(1, 4, s2), Variant(" "));  // Null result: one blank
    EXPECT_EQ(engine->EditCpo(2, 4, s2), Variant("c"));
    EXPECT_EQ(engine->regi(0), Variant("v"));  // kind 8 gets a copy
    EXPECT_EQ(engine->EditCpo(3, 4, s2), Variant("t"));
    EXPECT_EQ(engine->regi(0), Variant("in place"));  // kind 14 gets the field itself
    engine->EditCpo(4, 4, s2);
    engine->EditCpo(5, 4, s2);
    engine->EditCpo(6, 4, s2);
    EXPECT_EQ(calls, QStringList({"colo1 w n=1", "fila 4 rec=0", "conv v n=1", "todo v",
                                  "once n=2 -9", "once n=2 -9", "once n=0 -9"}));
}

TEST_F(KepGridCells, RowAndColumnArgumentsOfComputedColumns) {
    // a[1] carries the row for kind 11 (7 here) and the column for kind 15 (column 1).
    QList<int> seen;
    owner.add("pos", [&](OwnerArgs& a) {
        seen << a[1].toInt();
        return Variant("p");
    });
    engine->tituG("A", 1000, -1, 11, "pos");
    engine->tituG("B", 1000, -1, 15, "pos");
    engine->setCampo(0, 0);
    Variant style;
    engine->EditCpo(0, 7, style);
    engine->EditCpo(1, 7, style);
    EXPECT_EQ(seen, QList<int>({7, 1}));
}

TEST_F(KepGridCells, MissingOwnerMethodIsAnError) {
    engine->tituG("A", 1000, -1, 9, "Nadie");
    engine->setCampo(0, 0);
    Variant style;
    try {
        engine->EditCpo(0, 0, style);
        FAIL();
    } catch (const KepError& e) {
        // An unknown method name raises KepError number 438 from EditCpo; it is not ignored.
        EXPECT_EQ(e.number(), 438);
    }
}

TEST_F(KepGridCells, DefinitionAttributes) {
    // Attributes are indexed per column: 0 is the field, 1 the kind, 2 the pattern, and 3 onward
    // are the same for the later parts. Index 9 is out of range, and column 1 does not exist yet,
    // so both reads throw.
    engine->tituG("A", 1000, 3, 5, "#,##0", 4, 1, "");
    EXPECT_EQ(engine->cpoF(0, 0), Variant(3));
    EXPECT_EQ(engine->cpoF(2, 0), Variant("#,##0"));
    EXPECT_EQ(engine->cpoF(3, 0), Variant(4));
    engine->setCpoF(1, 0, Variant(2));
    EXPECT_EQ(engine->cpoF(1, 0), Variant(2));
    EXPECT_THROW(engine->cpoF(9, 0), KepError);
    EXPECT_THROW(engine->cpoF(0, 1), KepError);
    // A new first column drops the old definitions.
    engine->setNColu(0);
    // "Z" takes column 0 again, so there is still no column 1 to read.
    engine->tituG("Z", 500, 1, 1, "");
    EXPECT_THROW(engine->cpoF(0, 1), KepError);
}

}  // namespace
