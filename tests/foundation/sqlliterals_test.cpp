/*
 * Tests the helpers that turn Variant values into SQL literals and assemble statements: text,
 * LIKE, number, date and fixed-width code literals, condition and field lists, the SQLcmd buffer,
 * number reading, emptiness and text checks, and the discount factor. Helpers given a length cut
 * the value and write the cut back into the caller's variable. SQLfech's output depends on the
 * global ModoSQL and AgregaSQL writes the global SQLcmd, so the tests touching them use
 * SqlLiteralsShared, which saves both when it is built and restores them in its destructor.
 */
#include "sqlliterals.h"

#include <gtest/gtest.h>

#include "globals.h"
#include "keperror.h"

namespace {

// Restores the shared values a test changes.
struct SqlLiteralsShared : ::testing::Test {
    // Captured when the fixture is constructed, before the test body changes either global.
    bool modo = ModoSQL;
    QString cmd = SQLcmd;
    ~SqlLiteralsShared() override {
        ModoSQL = modo;
        SQLcmd = cmd;
    }
};

}  // namespace

// Spaces are trimmed and single quotes become double quotes. A blank value (Null, empty or spaces
// only) gives ' ' as text but '' for LIKE. % and _ pass into LIKE unchanged.
TEST(SqlLiterals, TextAndLikeLiterals) {
    struct Case {
        Variant in;
        int largo;
        const char* txt;
        const char* like;
    } cases[] = {
        {Variant::null(), 0, "' '", "''"},
        {Variant(""), 0, "' '", "''"},
        {Variant("   "), 0, "' '", "''"},
        {Variant(" O'Hara "), 0, "'O\"Hara'", "'%O\"Hara%'"},
        {Variant("D'Angelo's"), 0, "'D\"Angelo\"s'", "'%D\"Angelo\"s%'"},
        {Variant("fil"), 0, "'fil'", "'%fil%'"},
        {Variant("abcdef"), 3, "'abc'", "'%abc%'"},
        {Variant(" abcd"), 3, "'ab'", "'%ab%'"},
        {Variant("50%_x"), 0, "'50%_x'", "'%50%_x%'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SQLtxt(c.in, c.largo), c.txt) << c.txt;
        EXPECT_EQ(SQLlike(c.in, c.largo), c.like) << c.like;
    }
}

// The cut is taken before trimming: " abcd" cut to 3 is " ab", which trims to ab, and " ab" is
// what the caller's variable keeps.
TEST(SqlLiterals, CutIsWrittenBack) {
    Variant v("abcdef");
    EXPECT_EQ(SQLtxt(v, 3), "'abc'");
    EXPECT_EQ(v, Variant("abc"));
    Variant w(" abcd");
    EXPECT_EQ(SQLlike(w, 3), "'%ab%'");
    EXPECT_EQ(w, Variant(" ab"));
    Variant blank("   ");
    SQLtxt(blank, 1);
    EXPECT_EQ(blank, Variant("   "));  // blank values are left alone
    EXPECT_THROW(SQLtxt(Variant("x"), -1), KepError);
}

// Anything that does not read as a number gives 0. With both separators present, the last one is
// the decimal point. Currency is held in ten-thousandths, so 12345 prints as 1.2345, and large
// values take E notation.
TEST(SqlLiterals, NumberLiteral) {
    struct Case {
        Variant in;
        const char* out;
    } cases[] = {
        {Variant::null(), "0"},    {Variant(""), "0"},
        {Variant(" "), "0"},       {Variant("a"), "0"},
        {Variant(0.5), "0.5"},     {Variant("1.234,5"), "1234.5"},
        {Variant("12,5"), "12.5"}, {Variant("1,234.5"), "1234.5"},
        {Variant(-3), "-3"},       {Variant::currency(12345), "1.2345"},
        {Variant(1e20), "1E+20"},
    };
    for (const auto& c : cases) EXPECT_EQ(SQLnum(c.in), c.out) << c.out;
    EXPECT_THROW(SQLnum(Variant("1E999")), KepError);  // never "inf" in a statement
}

// ModoSQL on gives 'yyyymmdd hh:mm:ss', off gives #mm/dd/yyyy hh:mm:ss#. Without conHora the time
// is dropped; crudo drops the quotes or hashes. Null, blank and empty values all stand for
// 1980-01-01. Text in dd/mm/yyyy form is read as a date.
TEST_F(SqlLiteralsShared, DateLiteralInBothModes) {
    const Variant when = Variant::date(2024, 1, 15, 9, 5, 7);
    struct Case {
        bool modo;
        Variant in;
        bool conHora, crudo;
        const char* out;
    } cases[] = {
        {true, when, true, false, "'20240115 09:05:07'"},
        {true, when, false, false, "'20240115'"},
        {true, Variant::null(), true, false, "'19800101 00:00:00'"},
        {true, Variant("  "), true, false, "'19800101 00:00:00'"},
        {true, when, true, true, "20240115 09:05:07"},
        {true, Variant("15/01/2024 23:59:00"), true, false, "'20240115 23:59:00'"},
        {false, when, true, false, "#01/15/2024 09:05:07#"},
        {false, Variant::null(), true, false, "#01/01/1980 00:00:00#"},
        {false, Variant(), false, false, "#01/01/1980#"},
        {false, when, false, true, "01/15/2024"},
    };
    for (const auto& c : cases) {
        ModoSQL = c.modo;
        EXPECT_EQ(SQLfech(c.in, c.conHora, c.crudo), c.out) << c.out;
    }
}

// SQLcodi trims, keeps the first 8 characters and right-aligns them in 8 places. The relleno
// argument is written back, " " coming back as "@".
TEST(SqlLiterals, CodeLiteralAndFixedWidth) {
    EXPECT_EQ(SQLcodi(Variant("123"), 8, "@"), "'     123'");
    EXPECT_EQ(SQLcodi(Variant(123), 8, "@"), "'     123'");
    EXPECT_EQ(SQLcodi(Variant::null(), 8, "@"), "'        '");
    EXPECT_EQ(SQLcodi(Variant("123456789"), 8, "@"), "'12345678'");
    EXPECT_EQ(SQLcodi(Variant(" 12 "), 8, "@"), "'      12'");
    QString relleno = " ";
    EXPECT_EQ(SQLcodi(Variant("7"), 8, relleno), "'       7'");
    EXPECT_EQ(relleno, "@");

    struct Case {
        const char* in;
        int largo;
        const char* relleno;
        const char* out;
    } cases[] = {
        {"ab", 5, "@", "   ab"},    {"", 4, "@", "    "},      {"  ", 3, "0", "000"},
        {"42", 6, "0", "000042"},   {"12.7", 5, "0", "00013"}, {"ab", 4, "0", "00ab"},
        {"abcdef", 4, "@", "abcd"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFijo(c.in, c.largo, c.relleno), c.out) << c.out;
}

// AgregaCond opens with the first keyword and joins later conditions with the second; it returns
// the text and also stores it in acum. AgregaCampo skips Null values but keeps "" and 0, joining
// with commas. AgregaSQL appends a line ending in CRLF, and true clears SQLcmd first.
TEST_F(SqlLiteralsShared, ConditionsFieldsAndStatementBuffer) {
    QString acum;
    EXPECT_EQ(AgregaCond(acum, "a=1", "Where", "And"), " Where a=1");
    EXPECT_EQ(AgregaCond(acum, "b=2", "Where", "And"), " Where a=1 And b=2");
    EXPECT_EQ(acum, " Where a=1 And b=2");

    QString lista;
    AgregaCampo(lista, Variant::null(), "x=1");
    EXPECT_EQ(lista, "");
    AgregaCampo(lista, Variant(""), "a='x'");
    AgregaCampo(lista, Variant(0), "b=0");
    AgregaCampo(lista, Variant::null(), "c=NULL");
    EXPECT_EQ(lista, "a='x',b=0");

    SQLcmd = "old\r\n";
    AgregaSQL("more", false);
    EXPECT_EQ(SQLcmd, "old\r\nmore\r\n");
    AgregaSQL("Select 1", true);
    AgregaSQL("From t", false);
    EXPECT_EQ(SQLcmd, "Select 1\r\nFrom t\r\n");
}

// ValNum returns a double. With ceroOk false, zero and Null give the empty string instead, which
// is why the type is checked too. Leading numbers are read from "7 unidades", and spaces inside a
// number are ignored.
TEST(SqlLiterals, ValueHelpers) {
    struct Num {
        Variant in;
        bool ceroOk;
        Variant out;
    } nums[] = {
        {Variant("1.234,56"), true, Variant(1234.56)},
        {Variant("1,234.56"), true, Variant(1234.56)},
        {Variant("12,5"), true, Variant(12.5)},
        {Variant("7 unidades"), true, Variant(7.0)},
        {Variant("abc"), true, Variant(0.0)},
        {Variant::null(), true, Variant(0.0)},
        {Variant::null(), false, Variant("")},
        {Variant(0), false, Variant("")},
        {Variant("0"), false, Variant("")},
        {Variant(0.1), true, Variant(0.1)},
        {Variant("- 1 2,5"), true, Variant(-12.5)},
    };
    for (const auto& c : nums) {
        const Variant r = ValNum(c.in, c.ceroOk);
        EXPECT_EQ(r.type(), c.out.type()) << c.in.toString().toStdString();
        EXPECT_EQ(r, c.out) << c.in.toString().toStdString();
    }

    EXPECT_EQ(NoNulo(Variant::null()), " ");
    EXPECT_EQ(NoNulo(Variant()), " ");
    EXPECT_EQ(NoNulo(Variant("")), " ");
    EXPECT_EQ(NoNulo(Variant("   ")), "   ");
    EXPECT_EQ(NoNulo(Variant(2.5)), "2.5");

    // AjustaAncho trims, then pads or cuts on the right to the width.
    EXPECT_EQ(AjustaAncho(Variant("  ab"), 4), "ab  ");
    EXPECT_EQ(AjustaAncho(Variant("abcdef"), 4), "abcd");
    EXPECT_EQ(AjustaAncho(Variant::null(), 3), "   ");
}

// A zero, the 1980-01-01 date as a date or as text, Null, empty and spaces each count as empty; an
// empty list has none. TextosValidos rejects %, a quote, an acute accent and blank texts.
TEST(SqlLiterals, EmptinessAndValidity) {
    for (const Variant& v : {Variant(0), Variant("0"), Variant::date(1980, 1, 1),
                             Variant("01/01/1980"), Variant::null(), Variant(), Variant("  ")})
        EXPECT_TRUE(HayVacios({Variant("x"), v})) << v.toString().toStdString();
    EXPECT_FALSE(HayVacios({Variant(5), Variant("a"), Variant::date(1980, 1, 2)}));
    EXPECT_FALSE(HayVacios({}));

    for (const Variant& v : {Variant("5%"), Variant("O'Hara"), Variant(u"acento\u00B4"),
                             Variant(""), Variant::null(), Variant("  ")})
        EXPECT_FALSE(TextosValidos({Variant("ok"), v})) << v.toString().toStdString();
    EXPECT_TRUE(TextosValidos({Variant("abc"), Variant(3)}));
    EXPECT_TRUE(TextosValidos({}));
}

// units is the factor in ten-thousandths. Discounts multiply: "10+5" is 0.9 × 0.95 = 0.855, so
// 8550. A negative one adds: "-5" gives 1.05. "5+5+5" is 0.857375, rounded to 8574. "33,333" gives
// 0.6667, and 0.6667² = 0.44448889 rounds to 4445. Runs of signs count as one, and a plain number
// is a single discount.
TEST(SqlLiterals, DiscountFactor) {
    struct Case {
        Variant in;
        std::int64_t units;
    } cases[] = {
        {Variant("10+5"), 8550},
        {Variant("10-5"), 9450},
        {Variant("-5"), 10500},
        {Variant("10--5"), 9450},
        {Variant("12,5"), 8750},
        {Variant("5+5+5"), 8574},
        {Variant("10+"), 9000},
        {Variant("100"), 0},
        {Variant("0"), 10000},
        {Variant(""), 10000},
        {Variant::null(), 10000},
        {Variant("33,333+33,333"), 4445},
        {Variant("10" + QString(21, u'-') + "5"), 9450},
        {Variant("10+++5"), 8550},
        {Variant(14.5), 8550},
        {Variant("43"), 5700},  // 0.57 is 5699.999999999999 ten-thousandths as a double
    };
    for (const auto& c : cases)
        EXPECT_EQ(FactorDescuento(c.in).units, c.units) << c.in.toString().toStdString();
}
