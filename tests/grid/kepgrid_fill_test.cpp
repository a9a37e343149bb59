/*
 * Checks what llenaG does when it copies a data matrix into a FlexGrid control through kepGrid.
 * The tests look at its return value, the control's row count, the matrix bounds it leaves and the
 * busy flag, for fixed-row (tipo 1) and free-entry (tipo 0) grids. They also cover Pinta and
 * PintaRows styling, and Refresh writing the matrix back into the control. The last tests are
 * about reentrancy: owner callbacks that let events run can start a newer fill, or replace the
 * engine, while a fill is still under way.
 */
#include "gridfixture.h"

#include "keperror.h"

#include <QApplication>

namespace {

// Fixture that adds a column whose owner callback lets events run, so that the reentrancy tests
// can act in the middle of a fill.
class KepGridFill : public GridFixture {
protected:
    // One column made by an owner method that shows field 0 and lets events run, as the
    // product list does for every row; `calls` counts the calls.
    void definePumpingColumn(int& calls) {
        // `calls` is captured by reference, so the caller's counter must live at least as long as
        // the fill.
        owner.add("cell", [this, &calls](OwnerArgs& a) {
            ++calls;
            // The reentrancy tests hook ui.onPump, so a newer fill or an engine swap can happen
            // inside this call, between two rows of the running fill.
            ui.processEvents();
            return Variant(a.field(0).toString());
        });
        engine->tituG("A", 1000, -1, 9, "cell");
        // setCampo's second argument is the field's type, as the Ubica cases show: field 0 is text
        // and field 1 is a number.
        engine->setCampo(0, 0);
        engine->setCampo(1, 1);
    }
};

// Builds a field-major matrix (fields by n) whose field 0 holds "R<row>" and whose other fields
// hold the row number. For example, numbered(3) gives R0/0, R1/1 and R2/2.
DataMatrix numbered(int n, int fields = 2) {
    DataMatrix m(fields, n);
    for (int r = 0; r < n; ++r) {
        m.set(0, r, Variant(QStringLiteral("R%1").arg(r)));
        for (int f = 1; f < fields; ++f) m.set(f, r, Variant(r));
    }
    return m;
}

// Fills of n rows: the result, the control's rows, the rows of the matrix afterwards.
TEST_F(KepGridFill, FillResults) {
    // The control starts with 13 rows, so its count is the larger of 13 and one title row plus the
    // matrix rows: 20 free rows give 1 + 22 = 23. Free entry adds two blank lines to the matrix
    // (10 becomes 12). A fill capped by limCarga 5 returns -6, the negated count of the rows shown
    // (data rows 0 to 5).
    struct Case {
        const char* what;
        int rows;
        int tipo;
        int limCarga;
        int result;
        int controlRows;
        int matrixRows;
    } cases[] = {
        {"ten fixed rows", 10, 1, 0, 10, 13, 10},
        {"ten free-entry rows", 10, 0, 0, 10, 13, 12},
        {"limit 5 of 8 fixed", 8, 1, 5, -6, 13, 8},
        {"limit 5 of 8 free", 8, 0, 5, -6, 13, 8},
        {"twenty fixed rows", 20, 1, 0, 20, 21, 20},
        {"twenty free rows", 20, 0, 0, 20, 23, 22},
    };
    for (const Case& c : cases) {
        FlexGrid control;
        control.SetRows(13);
        auto g = std::make_shared<kepGrid>();
        g->setGrid(&control);
        g->tituG("A", 1000, 0, 1, "");
        g->tituG("B", 1000, 1, 5, "#,##0");
        g->setCampo(0, 0);
        g->setCampo(1, 1);
        // cantRow and lim are in/out arguments, so they are reset before every call.
        int cantRow = -1, lim = c.limCarga;
        EXPECT_EQ(g->llenaG(Variant(numbered(c.rows)), false, c.tipo, {}, cantRow, lim), c.result)
            << c.what;
        EXPECT_EQ(control.Rows(), c.controlRows) << c.what;
        // LimGS(2) is the matrix's upper row bound, so adding one gives its row count.
        EXPECT_EQ(g->LimGS(2) + 1, c.matrixRows) << c.what;
        EXPECT_EQ(g->FilasGrid(), control.Rows()) << c.what;
        EXPECT_EQ(g->TipoGrid(), c.tipo) << c.what;
        EXPECT_FALSE(g->Ocupado()) << c.what;
    }
}

// A free-entry fill of ten rows leaves control rows 11 and 12 blank. In the matrix these blank
// lines hold the empty text in the text field and an int16 zero in the numeric field.
TEST_F(KepGridFill, FreeEntryFillWritesTwoBlankLines) {
    defineTextColumns(2, {0, 1});
    EXPECT_EQ(fill(numbered(10), 0), 10);
    EXPECT_EQ(grid.TextMatrix(10, 0), QStringLiteral("R9"));
    EXPECT_EQ(grid.TextMatrix(11, 0), QString());
    EXPECT_EQ(grid.TextMatrix(12, 0), QString());
    EXPECT_EQ(engine->Gset(0, 10), Variant(QString()));
    EXPECT_EQ(engine->Gset(1, 11), Variant(std::int16_t{0}));
}

// Seven columns alternate between fields 0 and 1. With lim 0 the fill stops on its own after data
// row 43750: it returns -43751, sets lim and cantRow to 43750, and the control holds the title
// plus 43751 rows.
TEST_F(KepGridFill, CellCapOnSevenColumns) {
    for (int c = 0; c < 7; ++c) engine->tituG(QStringLiteral("C%1").arg(c), 500, c % 2, 2, "");
    engine->setCampo(0, 0);
    engine->setCampo(1, 1);
    int cantRow = -1, lim = 0;
    const Variant data(numbered(50000));
    EXPECT_EQ(engine->llenaG(data, false, 1, {}, cantRow, lim), -43751);
    EXPECT_EQ(lim, 43750);
    EXPECT_EQ(cantRow, 43750);
    EXPECT_EQ(grid.Rows(), 43752);
    EXPECT_EQ(engine->LimGS(2), 49999);  // a fixed-row grid keeps every row of the matrix
    EXPECT_EQ(grid.TextMatrix(43751, 0), QStringLiteral("R43750"));

    cantRow = -1;
    lim = 0;
    // The same capped fill in free-entry mode trims the matrix to the 43751 rows shown plus two
    // blank lines, 43753 rows in all.
    EXPECT_EQ(engine->llenaG(data, false, 0, {}, cantRow, lim), -43751);
    EXPECT_EQ(engine->LimGS(2), 43752);  // cut to the rows shown and two blank lines
}

// A fill with an empty string and the second argument true clears text left in the control. Free
// entry keeps at least three control rows and a two-row blank matrix, and loads the record buffer
// from it.
TEST_F(KepGridFill, EmptyResults) {
    defineTextColumns(2, {0, 1});
    grid.SetTextMatrix(1, 0, QStringLiteral("old"));
    int cantRow = -1, lim = 0;
    EXPECT_EQ(engine->llenaG(Variant(QString()), true, 0, {}, cantRow, lim), 0);
    EXPECT_GE(grid.Rows(), 3);
    EXPECT_EQ(grid.TextMatrix(1, 0), QString());
    EXPECT_EQ(engine->LimGS(2), 1);
    EXPECT_EQ(engine->Gset(1, 1), Variant(std::int16_t{0}));
    EXPECT_EQ(engine->regi(1), Variant(std::int16_t{0}));

    // In fixed-row mode the control shrinks to the title row alone, while the matrix still has an
    // upper bound of 1 and holds Empty at row 0.
    EXPECT_EQ(engine->llenaG(Variant(QString()), true, 1, {}, cantRow, lim), 0);
    EXPECT_EQ(grid.Rows(), 1);
    EXPECT_EQ(engine->LimGS(2), 1);
    EXPECT_TRUE(engine->Gset(0, 0).isEmpty());
}

// Removing data rows 2 and 5 compacts eight rows into six: R3 moves to row 2 and R6 to row 4, and
// the return is 6.
TEST_F(KepGridFill, RemovedRows) {
    defineTextColumns(2, {0, 1});
    EXPECT_EQ(fill(numbered(8), 1, 0, {2, 5}), 6);
    EXPECT_EQ(engine->Gset(0, 2), Variant("R3"));
    EXPECT_EQ(engine->Gset(0, 4), Variant("R6"));
    EXPECT_EQ(grid.TextMatrix(3, 0), QStringLiteral("R3"));
    EXPECT_EQ(engine->LimGS(2), 5);
}

// Data that is neither a matrix nor empty makes llenaG throw KepError number 13.
TEST_F(KepGridFill, NotAMatrixIsATypeError) {
    defineTextColumns(1, {0});
    int cantRow = -1, lim = 0;
    try {
        engine->llenaG(Variant(5), false, 1, {}, cantRow, lim);
        FAIL();
    } catch (const KepError& e) {
        EXPECT_EQ(e.number(), 13);
    }
}

// An empty Variant fills from the matrix already held, so an edit made through setGset shows in
// the control (data row 1 is control row 2).
TEST_F(KepGridFill, FillingAgainShowsTheMatrix) {
    defineTextColumns(2, {0, 1});
    fill(numbered(3), 1);
    engine->setGset(0, 1, Variant("changed"));
    int cantRow = -1, lim = 0;
    EXPECT_EQ(engine->llenaG(Variant(), false, 1, {}, cantRow, lim), 3);
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("changed"));
}

// The owner callback marks every twentieth row "Bold". Of 55 rows the last one marked is R40, and
// the cursor is left on its control row, 41.
TEST_F(KepGridFill, RecordBufferHoldsTheLastPaintedRow) {
    owner.add("paint", [](OwnerArgs& a) {
        if (a.field(1).toInt() % 20 == 0) a[0] = Variant("Bold");
        return Variant(a.field(0).toString());
    });
    engine->tituG("A", 1000, -1, 9, "paint");
    engine->setCampo(0, 0);
    engine->setCampo(1, 1);
    fill(numbered(55), 1);
    EXPECT_EQ(engine->regi(0), Variant("R40"));
    EXPECT_EQ(grid.Row(), 41);
    EXPECT_TRUE(grid.CellFontBold());
}

// Style words applied to one cell: text colour, boldness, background.
TEST_F(KepGridFill, StyleWords) {
    // Words are comma-separated and matched case-sensitively, so "bold" and "Negrita" do nothing.
    // BackColo takes a decimal or an &H/&h hex number, and anything else after it is ignored.
    // "moves" says whether Pinta left the cursor on the styled cell: data row 1 is control row 2,
    // in column 1.
    struct Case {
        QString words;
        std::uint32_t fore;
        bool bold;
        std::uint32_t back;
        bool moves;
    } cases[] = {
        {"Bold,RedL", 255, true, 0x80000005u, true},
        {"Red", 255, true, 0x80000005u, true},
        {"RedS", 255, true, 0x80000005u, true},
        {"RedL", 255, false, 0x80000005u, true},
        {"BluL", 0xFF0000u, false, 0x80000005u, true},
        {"Blue", 0xFF0000u, true, 0x80000005u, true},
        {"Gree", 0xC000u, true, 0x80000005u, true},
        {"BackColo255", 0x80000008u, false, 255, true},
        {"BackColo&H8000000F", 0x80000008u, false, 0x8000000Fu, true},
        {"BackColo&hff00", 0x80000008u, false, 0xFF00u, true},
        {"Bold,Norm", 0x80000008u, false, 0x80000005u, true},
        {"bold", 0x80000008u, false, 0x80000005u, false},
        {"BackColoRojo", 0x80000008u, false, 0x80000005u, false},
        {"BackColo", 0x80000008u, false, 0x80000005u, false},
        {"BackColo&HZZ", 0x80000008u, false, 0x80000005u, false},
        {"Negrita", 0x80000008u, false, 0x80000005u, false},
    };
    defineTextColumns(2, {0, 1});
    fill(numbered(3), 1);
    for (const Case& c : cases) {
        // Each case starts from a reset control with the cursor at 0,0, so a case that applies
        // nothing can be seen because the cursor does not move.
        grid.Clear();
        grid.SetRow(0);
        grid.SetCol(0);
        engine->Pinta(c.words, 1, 1);
        EXPECT_EQ(grid.Row() == 2 && grid.Col() == 1, c.moves) << c.words.toStdString();
        grid.SetRow(2);
        grid.SetCol(1);
        EXPECT_EQ(grid.CellForeColor(), c.fore) << c.words.toStdString();
        EXPECT_EQ(grid.CellFontBold(), c.bold) << c.words.toStdString();
        EXPECT_EQ(grid.CellBackColor(), c.back) << c.words.toStdString();
    }
}

// Colours control row 2 from column 1 onwards. Column 0 keeps the default back colour, and fini
// comes back as 3 here.
TEST_F(KepGridFill, PintaRowsColoursARun) {
    defineTextColumns(3, {0, 1, 0});
    fill(numbered(3, 3), 1);
    int fini = -1;
    engine->PintaRows(0xFFu, 2, 1, fini);
    EXPECT_EQ(fini, 3);
    for (int c = 0; c < 3; ++c) {
        grid.SetRow(2);
        grid.SetCol(c);
        EXPECT_EQ(grid.CellBackColor(), c == 0 ? 0x80000005u : 0xFFu) << c;
    }
}

// Three free-entry rows give a five-row matrix, and Refresh reports cantRow 4. The matrix edit
// appears in the control, and Refresh leaves the control visible and the flag clear.
TEST_F(KepGridFill, RefreshWritesTheMatrixAgain) {
    defineTextColumns(2, {0, 1});
    fill(numbered(3), 0);
    engine->setGset(0, 0, Variant("new"));
    int cantRow = -1;
    engine->Refresh(cantRow);
    EXPECT_EQ(cantRow, 4);
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("new"));
    EXPECT_TRUE(grid.Visible());
    EXPECT_FALSE(engine->Ocupado());
}

// After a fixed-row fill of 3 rows, a 30-row matrix is swapped in. Refresh then leaves the
// control's 13 rows and text as they were, but still shows the control and clears the busy flag.
TEST_F(KepGridFill, RefreshOfAFixedRowGridTooShortWritesNothing) {
    defineTextColumns(2, {0, 1});
    fill(numbered(3), 1);
    engine->SetGS(numbered(30));
    int cantRow = -1;
    engine->Refresh(cantRow);
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("R0"));
    EXPECT_EQ(grid.Rows(), 13);
    EXPECT_TRUE(grid.Visible());
    EXPECT_FALSE(engine->Ocupado());
}

// After a refresh the record buffer holds the cursor's row, so that the next row check
// compares the row the cursor is on and raises no save for an unchanged row.
TEST_F(KepGridFill, RefreshReloadsTheRecordOfTheCursorRow) {
    defineTextColumns(2, {0, 1});
    fill(numbered(4), 0);
    int saves = 0;
    // Counts grabar signals. Any save at all would fail the test.
    QObject::connect(engine.get(), &kepGrid::grabar, [&](bool&) { ++saves; });
    grid.SetRow(2);
    int check = 0;
    // The first check records control row 2 as the previous row and loads its record, data row 1.
    engine->TestCrow(check);
    int cantRow = -1;
    engine->Refresh(cantRow);
    EXPECT_EQ(engine->regi(0), Variant("R1"));
    grid.SetRow(3);
    engine->TestCrow(check);
    EXPECT_EQ(saves, 0);
}

// A refresh of the grid that holds the keyboard focus hides and shows it: the cursor, the
// record buffer and the focus stay on the row being edited.
TEST(KepGridRefresh, TheFocusedGridKeepsCursorRecordAndFocus) {
    ScriptedUi ui;
    ui.pumpQt = false;
    GridWindow w;
    FlexGrid* g = w.grid;
    g->SetRows(13);
    auto engine = std::make_shared<kepGrid>();
    engine->setGrid(g);
    engine->tituG("A", 1000, 0, 1, QString());
    engine->tituG("B", 1000, 1, 1, QString());
    engine->setCampo(0, 0);
    engine->setCampo(1, 1);
    int cantRow = -1, lim = 0;
    engine->llenaG(Variant(numbered(5)), false, 0, {}, cantRow, lim);
    w.show();
    g->SetRow(3);
    g->SetCol(1);
    // Lets the show and the focus change take effect before the row check and the focus assertion.
    QApplication::processEvents();
    int check = 0;
    engine->TestCrow(check);
    ASSERT_TRUE(g->hasFocus());

    cantRow = -1;
    engine->Refresh(cantRow);
    QApplication::processEvents();
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(engine->regi(0), Variant("R2"));
    engine->TestCrow(check);
    // The row check after the refresh still sees control row 3 as the previous row.
    EXPECT_EQ(engine->FilaAnt(), 3);
}

// The owner lets events run after each row; a new fill of the same grid started from one of
// those events wins, and the older fill stops at its next row.
TEST_F(KepGridFill, ASupersededFillStops) {
    int calls = 0;
    bool refilled = false;
    definePumpingColumn(calls);
    ui.onPump = [&] {
        if (calls == 3 && !refilled) {
            refilled = true;
            DataMatrix newer(2, 2);
            newer.set(0, 0, Variant("N0"));
            newer.set(0, 1, Variant("N1"));
            int cantRow = -1, lim = 0;
            EXPECT_EQ(engine->llenaG(Variant(newer), false, 1, {}, cantRow, lim), 2);
        }
    };
    EXPECT_EQ(fill(numbered(10), 1), 10);
    EXPECT_EQ(calls, 5);  // three of the older fill, two of the newer one
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("N0"));
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("N1"));
    EXPECT_EQ(grid.TextMatrix(3, 0), QString());  // the older fill wrote no further
    EXPECT_EQ(engine->regi(0), Variant("N0"));  // as the newer fill left it
    EXPECT_EQ(engine->LimGS(2), 1);
    EXPECT_FALSE(engine->Ocupado());
    EXPECT_TRUE(grid.Enabled());
}

// The owner replaces its engine (and fills the new one) from an event during a fill: the
// old engine lives until its fill has unwound, and writes nothing more.
TEST_F(KepGridFill, AnEngineDroppedDuringItsFillOutlivesIt) {
    std::weak_ptr<kepGrid> old = engine;
    bool replaced = false;
    int calls = 0;
    definePumpingColumn(calls);
    ui.onPump = [&] {
        if (replaced) return;
        replaced = true;
        engine = std::make_shared<kepGrid>();
        engine->setGrid(&grid);
        // The replacement engine has to be linked to the same owner as the one it replaces.
        engine->funF = &owner;
        engine->tituG("A", 1000, 0, 1, "");
        engine->setCampo(0, 0);
        int cantRow = -1, lim = 0;
        DataMatrix newer(1, 1);
        newer.set(0, 0, Variant("N0"));
        engine->llenaG(Variant(newer), false, 1, {}, cantRow, lim);
    };
    int cantRow = -1, lim = 0;
    const Variant data(numbered(10));
    EXPECT_EQ(old.lock()->llenaG(data, false, 1, {}, cantRow, lim), 10);
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("N0"));
    EXPECT_EQ(grid.TextMatrix(2, 0), QString());
}

// An exception thrown by an owner callback passes out of the fill and leaves Ocupado true, so the
// caller sees the grid as busy.
TEST_F(KepGridFill, ErrorsInACallbackKeepTheBusyFlag) {
    owner.add("bad", [](OwnerArgs&) -> Variant { throw KepError(5, "Invalid procedure call"); });
    engine->tituG("A", 1000, -1, 9, "bad");
    engine->setCampo(0, 0);
    EXPECT_THROW(fill(numbered(2), 1), KepError);
    EXPECT_TRUE(engine->Ocupado());
}

}  // namespace
