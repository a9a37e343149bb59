/*
 * Checks the kepGrid searches over the data matrix: MaxMin's modes, Ubica, Find and Posicion. Each
 * test loads a matrix with SetGS and searches field 0. Most tests use a one-field matrix built by
 * column(), so no grid fill is needed.
 */
#include "gridfixture.h"

#include "keperror.h"

namespace {

using KepGridSearch = GridFixture;

// Builds a one-field matrix with one row for each value, in order.
DataMatrix column(std::initializer_list<Variant> values) {
    DataMatrix m;
    for (const Variant& v : values) m.appendRow({v});
    return m;
}

TEST_F(KepGridSearch, MaxMin) {
    const Variant empty = Variant(DateTime::emptyDate());
    const Variant zero16 = Variant(std::int16_t{0});
    // Mode 0 gives the maximum, 1 the minimum and 2 the sum, and with arg true values are read as
    // their leading number ("1,5" reads 1.5). Mode 3 gives the last row equal to arg, for example
    // 7 in 7/1/7 gives row 2, or -1 when there is none. Mode 4 gives -1. The two minimum cases
    // differ only in where the 0 sits: 5 0 3 gives 3, and 0 5 3 gives 0.
    struct Case {
        const char* what;
        DataMatrix values;
        int mode;
        Variant arg;
        Variant result;
    } cases[] = {
        {"max of line numbers", column({1, 2, 3, zero16, zero16}), 0, Variant(true), Variant(3)},
        {"max of blank lines", column({zero16, zero16}), 0, Variant(true), Variant(0)},
        {"max of old dates", column({Variant::date(1970, 5, 1), Variant::date(1975, 1, 1)}), 0,
         Variant(false), empty},
        {"max of texts", column({"B", "", "C"}), 0, Variant(false), Variant("C")},
        {"max skips null", column({Variant::null(), "A"}), 0, Variant(false), Variant("A")},
        {"max reads the leading number", column({"12abc", "3"}), 0, Variant(true), Variant(12)},
        {"min over 5 0 3", column({5, 0, 3}), 1, Variant(true), Variant(3)},
        {"min over 0 5 3", column({0, 5, 3}), 1, Variant(true), Variant(0)},
        {"min of texts", column({"M", "", "C", Variant::null()}), 1, Variant(false), Variant("C")},
        {"sum of number texts", column({"1,5", "2", Variant::null()}), 2, Variant(true), Variant(3.5)},
        {"sum of numbers", column({1, 2.5, Variant::null()}), 2, Variant(false), Variant(3.5)},
        {"last row of 7", column({7, 1, 7}), 3, Variant(7), Variant(2)},
        {"no 7", column({1, 2}), 3, Variant(7), Variant(-1)},
        {"mode 4", column({1}), 4, Variant(true), Variant(-1)},
        // Rows added by AgregarGs or ExtGs hold Empty, which counts as the empty text.
        {"max over added rows", column({1, Variant(), 3, Variant()}), 0, Variant(true), Variant(3)},
        {"min of texts over added rows", column({"M", Variant(), "C"}), 1, Variant(false),
         Variant("C")},
        {"row of 0 skips added rows", column({Variant(), 1, Variant()}), 3, Variant(0), Variant(-1)},
        {"row of the empty text", column({Variant(), "A"}), 3, Variant(""), Variant(-1)},
    };
    for (const Case& c : cases) {
        engine->SetGS(c.values);
        EXPECT_EQ(engine->MaxMin(0, c.mode, c.arg), c.result) << c.what;
    }
}

// The leading-number reading goes by the value's text as the user's locale writes it: a
// stored 2.5 reads "2,5", whose number ends at the comma.
TEST_F(KepGridSearch, LeadingNumberStopsAtTheDecimalComma) {
    engine->SetGS(column({2.5, 2}));
    EXPECT_EQ(engine->MaxMin(0, 0, Variant(true)), Variant(2));
}

// In modes 0 to 3, both an empty matrix and field 1 of a one-field matrix throw KepError.
TEST_F(KepGridSearch, MaxMinOutsideTheMatrixIsAnError) {
    for (int mode = 0; mode <= 3; ++mode) {
        engine->SetGS(DataMatrix());
        EXPECT_THROW(engine->MaxMin(0, mode, Variant(true)), KepError) << mode;
        engine->SetGS(column({1}));
        EXPECT_THROW(engine->MaxMin(1, mode, Variant(true)), KepError) << mode;
    }
}

// The key comes back in upper case. Without exacto, the result is the first row not below the key:
// "be" gives BETA and "10" gives 12, or -1 past the end. Exact matching ignores surrounding
// spaces. Partial matching looks for the upper-cased key inside the value, so "et" misses "beta".
// For type 9, values are compared by character codes, so "c" sorts after "D".
TEST_F(KepGridSearch, Ubica) {
    struct Case {
        const char* what;
        int type;
        DataMatrix values;
        QString key;
        int exacto;
        int parcial;
        int result;
        QString keyAfter;
    } cases[] = {
        {"text position", 0, column({"ALFA", "BETA", "GAMA"}), "be", 0, 0, 1, "BE"},
        {"text past the end", 0, column({"ALFA", "BETA", "GAMA"}), "z", 0, 0, -1, "Z"},
        {"text exact", 0, column({"ALFA", " BETA "}), "beta", 1, 0, 1, "BETA"},
        {"partial is case-sensitive", 0, column({"ALFA", "beta"}), "et", 0, 1, -1, "ET"},
        {"partial", 0, column({"ALFA", "xBETAx"}), "et", 0, 1, 1, "ET"},
        {"number position", 1, column({"5", "12", "30"}), "10", 0, 0, 1, "10"},
        {"number exact", 1, column({"5", "12", "30"}), "30", 1, 0, 2, "30"},
        {"date", 2, column({Variant::date(2024, 1, 1), Variant::date(2024, 1, 15)}), "15/01/2024",
         0, 0, 1, "15/01/2024"},
        {"other type", 9, column({"A", "C"}), "b", 0, 0, 1, "B"},
        {"other type by codes", 9, column({"A", "c"}), "d", 0, 0, 1, "D"},
    };
    for (const Case& c : cases) {
        engine->setCampo(0, c.type);
        engine->SetGS(c.values);
        QString key = c.key;
        EXPECT_EQ(engine->Ubica(0, key, c.exacto, c.parcial), c.result) << c.what;
        EXPECT_EQ(key, c.keyAfter) << c.what;
    }
}

// Find upper-cases the key and searches from the start row. A match ignores surrounding spaces but
// not case, so "abc" at row 0 is passed over for " ABC " at row 1.
TEST_F(KepGridSearch, Find) {
    engine->SetGS(column({"abc", " ABC ", "x", "ABC"}));
    QString key = QStringLiteral("abc");
    EXPECT_EQ(engine->Find(0, key, 0), 1);
    EXPECT_EQ(key, QStringLiteral("ABC"));
    EXPECT_EQ(engine->Find(0, key, 2), 3);
    EXPECT_EQ(engine->Find(0, key, 4), -1);
    engine->SetGS(column({"abc"}));
    EXPECT_EQ(engine->Find(0, key, 0), -1);
}

TEST_F(KepGridSearch, Posicion) {
    defineTextColumns(1, {0});
    fill(column({"a", "b", "c", "d", "e"}), 1);
    // At the last data row, Posicion returns 0, sets oper to 0 and moves the cursor up one row.
    // Higher up, it returns 1 and leaves the cursor where it is.
    grid.SetRow(5);  // data row 4, the last
    EXPECT_EQ(engine->Posicion(), 0);
    EXPECT_EQ(engine->oper, 0);
    EXPECT_EQ(grid.Row(), 4);  // data row 3
    grid.SetRow(2);
    EXPECT_EQ(engine->Posicion(), 1);
    EXPECT_EQ(engine->oper, 1);
    EXPECT_EQ(grid.Row(), 2);
    engine->Sort(0);  // does nothing
    EXPECT_EQ(engine->LimGS(2), 4);
}

}  // namespace
