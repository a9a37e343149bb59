/*
 * Checks TestCrow, the row-change check that compares the record buffer (regi) with the matrix row
 * of the previous cursor row (FilaAnt). When the row changed it raises grabar, then chgRow, for
 * the new row. The fixture's grabar handler logs each save and either refuses it through Cancel or
 * stores the record with MeterRec and redraws the row. Later tests cover how errors in the check
 * are handled, and the matrix row calls BorrarGs, AgregarGs, InsertGs and NuevaLinea.
 */
#include "gridfixture.h"

#include "globals.h"
#include "keperror.h"

namespace {

// A free-entry grid of two columns over the fields (code text, quantity number), with the
// owner's answers to the save event scripted.
class KepGridRows : public GridFixture {
protected:
    // Each test starts on a two-column free-entry grid with both signals logged into `events` as
    // "<signal> <row>".
    KepGridRows() {
        defineTextColumns(2, {0, 1});
        QObject::connect(engine.get(), &kepGrid::grabar, [this](bool& Cancel) {
            events << QStringLiteral("grabar %1").arg(engine->FilaAnt());
            if (refuse) {
                Cancel = true;
            } else if (store) {
                // FilaAnt is a control row, so taking one away gives the data row, because row 0
                // of the control is the title.
                engine->MeterRec(engine->FilaAnt() - 1);
                int cr = engine->FilaAnt();
                engine->undo(cr);  // the owner redraws the saved row
            }
        });
        QObject::connect(engine.get(), &kepGrid::chgRow,
                         [this] { events << QStringLiteral("chgRow %1").arg(grid.Row()); });
    }

    void fillAB() { fill(rows({{"A", 1}, {"B", 2}}), 0); }

    // Runs the row check for the cursor's current row and ignores the grabRow it reports.
    void check() {
        int grabRow = 0;
        engine->TestCrow(grabRow);
    }

    QStringList events;
    bool refuse = false;
    bool store = true;
};

// Moving from row 1 to row 2 with an unchanged record raises only chgRow and loads B into the
// buffer. Checking the same row again raises nothing.
TEST_F(KepGridRows, UnchangedRowRaisesOnlyTheRowChange) {
    fillAB();
    grid.SetRow(1);
    check();
    events.clear();
    grid.SetRow(2);
    check();
    EXPECT_EQ(events, QStringList({"chgRow 2"}));
    EXPECT_EQ(engine->regi(0), Variant("B"));
    check();  // the same row again: nothing
    EXPECT_EQ(events, QStringList({"chgRow 2"}));
}

// The stored value is set before the row is entered, so the buffer loads it. The comparison treats
// 5 and 5.0 as equal, null and 0 as different, and "a" and "A" as different.
TEST_F(KepGridRows, ChangedFieldsRaiseTheSave) {
    struct Case {
        const char* what;
        Variant stored;
        Variant edited;
        bool saves;
    } cases[] = {
        {"same number", Variant(5), Variant(5.0), false},
        {"other number", Variant(5), Variant(6), true},
        {"null and zero", Variant::null(), Variant(0), true},
        {"two nulls", Variant::null(), Variant::null(), false},
        {"text case", Variant("a"), Variant("A"), true},
    };
    for (const Case& c : cases) {
        fillAB();
        engine->setGset(1, 0, c.stored);
        grid.SetRow(1);
        check();
        engine->setRegi(1, c.edited);
        events.clear();
        grid.SetRow(2);
        check();
        EXPECT_EQ(events.contains("grabar 1"), c.saves) << c.what;
        EXPECT_TRUE(events.contains("chgRow 2")) << c.what;
    }
}

// When the save is refused, the control cell shows the stored "A" again and the matrix keeps it.
// The move to row 2 still happens: chgRow fires, B is loaded and FilaAnt becomes 2.
TEST_F(KepGridRows, RefusedRowIsPutBack) {
    fillAB();
    grid.SetRow(1);
    check();
    engine->setRegi(0, Variant("Z"));
    grid.SetTextMatrix(1, 0, QStringLiteral("Z"));
    refuse = true;
    events.clear();
    grid.SetRow(2);
    check();
    EXPECT_EQ(events, QStringList({"grabar 1", "chgRow 2"}));
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("A"));
    EXPECT_EQ(engine->regi(0), Variant("B"));
    EXPECT_EQ(engine->Gset(0, 0), Variant("A"));
    EXPECT_EQ(engine->FilaAnt(), 2);
}

// FilaAnt starts at 0, the title row, so leaving it never raises a save, even when the buffer has
// been changed.
TEST_F(KepGridRows, FromTheTitleRowNoSave) {
    fillAB();
    engine->setRegi(0, Variant("changed"));
    grid.SetRow(1);
    check();
    EXPECT_EQ(events, QStringList({"chgRow 1"}));
}

TEST_F(KepGridRows, NothingWhileBusy) {
    fillAB();
    for (int c = 0; c < 2; ++c) engine->tituG(QStringLiteral("X%1").arg(c), 100, 0, 1, "");
    ASSERT_TRUE(engine->Ocupado());  // column definitions leave the flag set
    grid.SetRow(2);
    check();
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(engine->FilaAnt(), 0);
}

// Control row 7 is past the four-row matrix. The check reports grabRow -1 and loads a record of
// Empty values.
TEST_F(KepGridRows, FarBelowTheDataForcesTheCheck) {
    fillAB();  // data rows 0..3 (two blank lines)
    grid.SetRow(7);
    int grabRow = 0;
    engine->TestCrow(grabRow);
    EXPECT_EQ(grabRow, -1);
    EXPECT_TRUE(engine->regi(0).isEmpty());  // past the matrix: a record of Empty values
}

// Typing into a blank line and leaving it: blank lines are added so that two follow the
// used lines again.
TEST_F(KepGridRows, EntryLines) {
    struct Case {
        int line;  // data row typed into
        int matrixRows;
    } cases[] = {{2, 5}, {3, 6}};
    for (const Case& c : cases) {
        fillAB();
        ASSERT_EQ(engine->LimGS(2), 3);
        grid.SetRow(c.line + 1);
        check();
        // The edit goes into the record buffer only. The fixture's grabar handler writes it into
        // the matrix when the cursor leaves the row.
        engine->setRegi(0, Variant("C"));
        engine->setRegi(1, Variant(3));
        grid.SetRow(c.line + 1);
        grid.SetRow(1);
        check();
        EXPECT_EQ(engine->LimGS(2) + 1, c.matrixRows) << c.line;
        EXPECT_EQ(engine->Gset(0, c.line), Variant("C")) << c.line;
        EXPECT_EQ(engine->Gset(0, engine->LimGS(2)), Variant(QString())) << c.line;
        EXPECT_EQ(engine->Gset(0, engine->LimGS(2) - 1), Variant(QString())) << c.line;
    }
}

// A fixed-row grid keeps its matrix at two rows, even after a changed record is saved.
TEST_F(KepGridRows, FixedRowGridGetsNoEntryLines) {
    fill(rows({{"A", 1}, {"B", 2}}), 1);
    grid.SetRow(2);
    check();
    engine->setRegi(0, Variant("C"));
    grid.SetRow(1);
    check();
    EXPECT_EQ(engine->LimGS(2), 1);
}

// When grabar throws, the check shows one critical box with the error number and the source,
// clears the busy flag, and stops before FilaAnt moves on from 1.
TEST_F(KepGridRows, ErrorsInTheCheckAreShownAndSwallowed) {
    fillAB();
    QObject::disconnect(engine.get(), &kepGrid::grabar, nullptr, nullptr);
    QObject::connect(engine.get(), &kepGrid::grabar, [](bool&) {
        // The box text joins this message, " en 'KepGrid'con ", a CR-LF and this source, as the
        // expected strings show.
        throw KepError(-2147217873, "Violación de restricción", "Proveedor");
    });
    grid.SetRow(1);
    check();
    engine->setRegi(0, Variant("Z"));
    grid.SetRow(2);
    check();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Error número -2147217873"));
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("Violación de restricción en 'KepGrid'con \r\nProveedor"));
    EXPECT_FALSE(engine->Ocupado());
    EXPECT_EQ(engine->FilaAnt(), 1);  // the check did not finish

    // Subscript errors (a grid never filled) show nothing, and the check does nothing.
    auto g = std::make_shared<kepGrid>();
    FlexGrid other;
    g->setGrid(&other);
    int changes = 0;
    QObject::connect(g.get(), &kepGrid::chgRow, [&] { ++changes; });
    other.SetRow(1);
    int grabRow = 0;
    g->TestCrow(grabRow);
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(g->FilaAnt(), 0);
    EXPECT_FALSE(g->Ocupado());
}

TEST_F(KepGridRows, ErrorsReachTheCallerInDebugMode) {
    fillAB();
    QObject::connect(engine.get(), &kepGrid::chgRow, [] { throw KepError(5, "Invalid"); });
    // With ModoDebug set, an error from chgRow reaches the TestCrow caller and no box is shown.
    // The flag is cleared again because it is global.
    ModoDebug = true;
    grid.SetRow(2);
    int grabRow = 0;
    EXPECT_THROW(engine->TestCrow(grabRow), KepError);
    ModoDebug = false;
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(KepGridRows, BorrarGs) {
    fillAB();  // A, B, blank, blank; control 13 rows
    engine->Acomoda(0);  // no absorbing column: FilasMin stays 0
    // Removing data row 0 leaves B, blank, blank, and the control loses one row, from 13 to 12.
    engine->BorrarGs(0, true);
    EXPECT_EQ(engine->LimGS(2), 2);
    EXPECT_EQ(engine->Gset(0, 0), Variant("B"));
    EXPECT_EQ(grid.Rows(), 12);

    engine->setColAco(0);
    engine->Acomoda(0);  // FilasMin = 12
    // With FilasMin at 12, a removal with true keeps the control at 12 rows, while a removal with
    // false takes it down to 11. The matrix shrinks each time, until its upper bound is 0.
    engine->BorrarGs(2, true);
    EXPECT_EQ(grid.Rows(), 12);
    engine->BorrarGs(1, false);
    EXPECT_EQ(grid.Rows(), 11);
    EXPECT_EQ(engine->LimGS(2), 0);

    engine->setRegi(0, Variant("kept?"));
    engine->BorrarGs(0, false);  // the only row is blanked, not removed
    EXPECT_EQ(engine->LimGS(2), 0);
    EXPECT_EQ(engine->Gset(0, 0), Variant(QString()));
    EXPECT_EQ(engine->regi(0), Variant(QString()));
}

// After an empty fixed-row fill and a one-row matrix, AgregarGs returns 0 and adds a control row.
// After a five-row fill it returns 5, and new matrix row 5 holds Empty.
TEST_F(KepGridRows, AgregarGs) {
    int cantRow = -1, lim = 0;
    engine->llenaG(Variant(), true, 1, {}, cantRow, lim);
    engine->SetGS(DataMatrix(2, 1));
    ASSERT_EQ(grid.Rows(), 1);
    EXPECT_EQ(engine->AgregarGs(), 0);
    EXPECT_EQ(grid.Rows(), 2);

    fill(rows({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}}), 1);
    EXPECT_EQ(engine->AgregarGs(), 5);
    EXPECT_TRUE(engine->Gset(0, 5).isEmpty());
}

TEST_F(KepGridRows, InsertGsAndNuevaLinea) {
    fill(rows({{"A", 1}, {"B", 2}}), 1);
    engine->setRegi(0, Variant("front"));
    engine->setRegi(1, Variant(0));
    const int before = grid.Rows();
    // With nullptr and true, the record buffer is inserted at row 0 and the later rows shift down.
    // A vector supplies the row's values instead, and one shorter than the field count throws.
    engine->InsertGs(0, nullptr, true);
    EXPECT_EQ(grid.Rows(), before + 1);
    EXPECT_EQ(engine->Gset(0, 0), Variant("front"));
    EXPECT_EQ(engine->Gset(0, 1), Variant("A"));
    EXPECT_EQ(engine->Gset(0, 2), Variant("B"));
    const std::vector<Variant> rx{Variant("mid"), Variant(9)};
    engine->InsertGs(2, &rx, false);
    EXPECT_EQ(engine->Gset(0, 2), Variant("mid"));
    EXPECT_EQ(engine->Gset(0, 3), Variant("B"));
    const std::vector<Variant> shortRow{Variant("x")};
    EXPECT_THROW(engine->InsertGs(0, &shortRow, false), KepError);

    const int n = engine->LimGS(2);
    // NuevaLinea appends one blank line, whose numeric field holds an int16 zero.
    engine->NuevaLinea();
    EXPECT_EQ(engine->LimGS(2), n + 1);
    EXPECT_EQ(engine->Gset(1, n + 1), Variant(std::int16_t{0}));
}

}  // namespace
