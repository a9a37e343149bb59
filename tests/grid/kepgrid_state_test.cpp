/*
 * Tests the grid engine's state as the fixture's engine and its FlexGrid control show it. Columns
 * are typed with setCampo or defineTextColumns, and rows are loaded with SetGS, llenaG or ExtGs.
 * Each test then reads the results back through LimGS, Gset, the record buffer (regi) and the
 * control's rows and cursor. In the tests, LimGS(1) gives the last field index and LimGS(2) the
 * last row index.
 */
#include "gridfixture.h"

#include "keperror.h"

namespace {

using KepGridState = GridFixture;

// With no matrix loaded, both bounds report -1.
TEST_F(KepGridState, EmptyBeforeTheFirstFill) {
    EXPECT_EQ(engine->LimGS(1), -1);
    EXPECT_EQ(engine->LimGS(2), -1);
}

// With grid type 1, a one-row matrix reads as empty (-1) while the control shows only its first
// row, and as one row (0) once a second row is shown.
TEST_F(KepGridState, FixedRowPlaceholderCountsAsEmptyOnlyWithoutDataRowsShown) {
    defineTextColumns(2, {0, 0});
    engine->setTipoGrid(1);
    engine->SetGS(DataMatrix(2, 1));
    grid.SetRows(1);
    EXPECT_EQ(engine->LimGS(2), -1);
    grid.SetRows(2);
    EXPECT_EQ(engine->LimGS(2), 0);
}

// An empty load returns 0 and still leaves a two-row matrix (bound 1) whose first cell is blank,
// while the control reports one row.
TEST_F(KepGridState, EmptyLoadOfAFixedRowGridLeavesTwoRows) {
    defineTextColumns(2, {0, 0});
    int cantRow = -1, lim = 0;
    EXPECT_EQ(engine->llenaG(Variant(QString()), true, 1, {}, cantRow, lim), 0);
    EXPECT_EQ(engine->LimGS(2), 1);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_TRUE(engine->Gset(0, 0).isEmpty());
}

// Retyping field 0 resets fields 1..5 to type 0 and blanks every buffer value, but the last field
// stays 5.
TEST_F(KepGridState, TypingFieldZeroStartsANewRecordLayout) {
    for (int f = 0; f <= 5; ++f) engine->setCampo(f, 1);
    engine->setRegi(3, Variant(7));
    engine->setCampo(0, 2);
    EXPECT_EQ(engine->UltCampo(), 5);
    EXPECT_EQ(engine->campo(0), 2);
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(engine->campo(f), 0) << f;
    for (int f = 0; f <= 5; ++f) EXPECT_TRUE(engine->regi(f).isEmpty()) << f;
}

// The field count moves to 7 (last field 6), but campo(6) and InitRec throw because the buffer
// still holds two fields.
TEST_F(KepGridState, NColuMovesTheLastFieldWithoutResizing) {
    engine->setCampo(0, 0);
    engine->setCampo(1, 0);
    engine->setNColu(7);
    EXPECT_EQ(engine->UltCampo(), 6);
    EXPECT_THROW(engine->campo(6), KepError);
    EXPECT_THROW(engine->InitRec(), KepError);  // the record buffer is still two fields long
}

// Turning titles back on gives one title row, not the three set earlier.
TEST_F(KepGridState, TitlesOnAndOff) {
    engine->setFilasTitulo(3);
    engine->setPonerTitulo(false);
    EXPECT_EQ(engine->FilasTitulo(), 0);
    EXPECT_FALSE(engine->PonerTitulo());
    engine->setPonerTitulo(true);
    EXPECT_EQ(engine->FilasTitulo(), 1);
}

TEST_F(KepGridState, CurLinMovesTheCursor) {
    engine->setCurLin(1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(engine->CurLin(), 1);
    engine->setCurLin(4);
    EXPECT_EQ(grid.Row(), 4);
    EXPECT_EQ(engine->FilaAnt(), 4);
}

// Reading row 5 of a two-row matrix gives one empty value per field. TomarRec copies row 1 into
// the buffer, and MeterRec writes the whole buffer over row 0, so the second field's 2 comes
// along. VntRec(2) throws because rows end at 1.
TEST_F(KepGridState, RecordsMoveBetweenMatrixAndBuffer) {
    defineTextColumns(2, {0, 1});
    engine->SetGS(rows({{"a", 1}, {"b", 2}}));
    const auto past = engine->LinealRec(engine->GetGS(), 5);
    ASSERT_EQ(past.size(), 2u);
    EXPECT_TRUE(past[0].isEmpty());
    EXPECT_TRUE(past[1].isEmpty());

    engine->TomarRec(1);
    EXPECT_EQ(engine->regi(0), Variant("b"));
    engine->setRegi(0, Variant("c"));
    engine->MeterRec(0);
    EXPECT_EQ(engine->Gset(0, 0), Variant("c"));
    EXPECT_EQ(engine->VntRec(0)[1], Variant(2));  // the whole buffer went in
    EXPECT_THROW(engine->VntRec(2), KepError);

    engine->InitRec();
    EXPECT_EQ(engine->regi(0), Variant(QString()));
    EXPECT_EQ(engine->regi(1), Variant(std::int16_t{0}));
}

// Blanks by type: 0 gives text, 1 gives Int16 0, 2 gives the empty date and 3 gives Int16 -1. Type
// 9 keeps its old value.
TEST_F(KepGridState, BlankValuesByFieldType) {
    engine->setCampo(0, 0);
    engine->setCampo(1, 1);
    engine->setCampo(2, 2);
    engine->setCampo(3, 3);
    engine->setCampo(4, 9);
    engine->setRegi(4, Variant("keeps"));
    engine->InitRec();
    EXPECT_EQ(engine->regi(0).type(), Variant::Type::Text);
    EXPECT_EQ(engine->regi(1), Variant(std::int16_t{0}));
    EXPECT_EQ(engine->regi(1).type(), Variant::Type::Int16);
    EXPECT_EQ(engine->regi(2), Variant(DateTime::emptyDate()));
    EXPECT_EQ(engine->regi(3), Variant(std::int16_t{-1}));
    EXPECT_EQ(engine->regi(4), Variant("keeps"));
}

// Four fields and ExtGs(9) give bounds 3 and 9. Growing to 11 keeps the existing cells.
TEST_F(KepGridState, ExtGsCreatesTheMatrixWhenThereIsNone) {
    for (int f = 0; f <= 3; ++f) engine->setCampo(f, 0);
    engine->ExtGs(9);
    EXPECT_EQ(engine->LimGS(2), 9);
    EXPECT_EQ(engine->LimGS(1), 3);
    engine->setGset(2, 9, Variant("x"));
    engine->ExtGs(11);
    EXPECT_EQ(engine->Gset(2, 9), Variant("x"));
}

// Binding reads the control's seven rows and clears its old text. mIndex follows the control's
// index: -1 before SetIndex, 2 after.
TEST_F(KepGridState, BindingAControlOutsideAnArray) {
    FlexGrid other;
    other.SetRows(7);
    other.SetTextMatrix(3, 1, QStringLiteral("old"));
    auto g = std::make_shared<kepGrid>();
    g->setGrid(&other);
    EXPECT_EQ(g->mIndex, -1);
    EXPECT_EQ(g->FilasGrid(), 7);
    EXPECT_EQ(other.TextMatrix(3, 1), QString());

    other.SetIndex(2);
    g->setGrid(&other);
    EXPECT_EQ(g->mIndex, 2);
}

// Control row 2 reads matrix row 1 ("b"). Row 5 lies past the data and reads empty.
TEST_F(KepGridState, CurrentReadsTheCursorRow) {
    defineTextColumns(1, {0});
    engine->SetGS(rows({{"a"}, {"b"}}));
    grid.SetRow(2);
    EXPECT_EQ(engine->Current(0), Variant("b"));
    grid.SetRow(5);
    EXPECT_TRUE(engine->Current(0).isEmpty());
}

TEST_F(KepGridState, MatrixReadsAreCopies) {
    defineTextColumns(1, {0});
    engine->SetGS(rows({{"a"}}));
    DataMatrix copy = engine->VntSet();
    copy.set(0, 0, Variant("z"));
    EXPECT_EQ(engine->GsFull().at(0, 0), Variant("a"));
}

}  // namespace
