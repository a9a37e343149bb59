/*
 * Covers in-grid editing with kepGrid: EditGrid places and fills an editor over the current cell,
 * EditProc reacts to editing keys, and GKeys plays key scripts. The fixture puts the fixture's
 * grid into a window with a hidden Kepnum editor named "tng" and defines three columns, with
 * column 0 required. It then loads two records, so grid rows 1 and 2 hold data and row 3 is the
 * first blank line. The owner's EditColu records its arguments and the current cell, which shows
 * where the engine moved before it handed over.
 */
#include "gridfixture.h"

#include "keperror.h"
#include "kepnum.h"
#include "keptxt.h"

#include <QPushButton>
#include <QWidget>

namespace {

// A window holding a cart-like grid (code, name, quantity) and its editors; the owner's
// EditColu records where it was called.
class KepGridEdit : public GridFixture {
protected:
    // The grid is moved into the window so that editor and button positions can be compared with
    // grid.x().
    KepGridEdit() {
        grid.setParent(&window);
        grid.move(10, 20);
        tng.setParent(&window);
        tng.setObjectName("tng");
        // The editor starts hidden so each test can tell whether EditGrid showed it.
        tng.hide();
        engine->setColNec(0);
        engine->tituG("Código", 1500, 0, 1, "");
        engine->tituG("Nombre", 2000, 1, 1, "");
        engine->tituG("Cantidad", 850, 2, 5, "#,##0");
        engine->setCampo(0, 0);
        engine->setCampo(1, 0);
        engine->setCampo(2, 1);
        fill(rows({{"A1", "Uno", 12}, {"B2", "Dos", 3}}), 0);  // data rows 0..3, two blank
        // Called with one argument (the key), or with two (the grid's index and the key) once the
        // grid has an index, as in KeyScripts.
        owner.add("EditColu", [this](OwnerArgs& a) {
            calls << QStringLiteral("EditColu(%1) at %2,%3")
                         .arg(a.count == 1 ? a[0].toString()
                                           : a[0].toString() + "," + a[1].toString())
                         .arg(grid.Row())
                         .arg(grid.Col());
            return Variant();
        });
    }

    // The grid belongs to the fixture, not to the window.
    ~KepGridEdit() override { grid.setParent(nullptr); }

    // EditGrid can rewrite valor. lastValor keeps what it left there, which StartValueAndSelection
    // shows is the untrimmed cell text.
    void edit(KepControl& e, int key, Variant valor = Variant("-kep-"), QWidget* cmd = nullptr,
              int saltar = 0, bool conTrim = true) {
        engine->EditGrid(grid, e, key, valor, cmd, 0, saltar, nullptr, QString(), conTrim);
        lastValor = valor;
    }

    QWidget window;
    Kepnum tng;
    QStringList calls;
    Variant lastValor;
};

// The required column is blank below row 2. The first space therefore moves to row 3, column 0
// without opening the editor, and the second space opens it there.
TEST_F(KepGridEdit, RequiredColumnWalksUpToTheFirstBlankLine) {
    grid.SetRows(13);
    grid.SetRow(6);  // three lines below the first blank one
    grid.SetCol(2);
    edit(tng, 32);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_TRUE(tng.isHidden());
    edit(tng, 32);
    EXPECT_FALSE(tng.isHidden());
}

TEST_F(KepGridEdit, NothingOpensOnTheTitleRowOrBelowTheData) {
    grid.SetRow(0);
    // On the title row the cursor drops to row 1 and no editor opens.
    edit(tng, 32);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_TRUE(tng.isHidden());

    // With no required column, row 6 lies below the data, so the cursor stays put and the editor
    // stays hidden.
    engine->setColNec(-1);
    grid.SetRows(13);
    grid.SetRow(6);
    edit(tng, 32);
    EXPECT_EQ(grid.Row(), 6);
    EXPECT_TRUE(tng.isHidden());
}

TEST_F(KepGridEdit, StartValueAndSelection) {
    grid.SetTextMatrix(1, 2, QStringLiteral(" 12"));
    grid.SetRow(1);
    grid.SetCol(2);
    // Enter starts from the trimmed cell text and selects all of it. A typed key such as '5'
    // starts from that key, with the caret after it.
    edit(tng, 13);
    EXPECT_EQ(tng.Text(), QStringLiteral("12"));
    EXPECT_EQ(lastValor, Variant(" 12"));  // the untrimmed text
    EXPECT_EQ(tng.SelStart(), 0);
    EXPECT_EQ(tng.SelLength(), 2);  // all of the shown text
    EXPECT_FALSE(tng.isHidden());

    tng.hide();
    edit(tng, '5');
    EXPECT_EQ(tng.Text(), QStringLiteral("5"));
    EXPECT_EQ(tng.SelLength(), 0);
    EXPECT_EQ(tng.SelStart(), 1);
}

// Editors of other kinds over the same cell: start value and width by kind.
TEST_F(KepGridEdit, EditorKinds) {
    // The editor's object name picks its behaviour. "chk" maps "X" to "1" and "" to "0". "dhg"
    // shows "00:00" for text that is not a time. "cbg" with a key length of 8 right-aligns 123
    // into 8 characters, and without one trims. "dhg" and "dig" are drawn 300 twips wide over the
    // 200-twip column. Twips divided by 15 give pixels.
    struct Case {
        const char* name;
        QString cell;
        Variant valor;
        int lenCla;
        QString value;
        int widthTwips;
    } cases[] = {
        {"chk", "X", "-kep-", 0, "1", 200},
        {"chg", "", "-kep-", 0, "0", 200},
        {"dhg", "abc", "-kep-", 0, "00:00", 300},
        {"dhg", "14:05", "-kep-", 0, "14:05", 300},
        {"dig", "x", "-kep-", 0, "x", 300},
        {"txg", "x", "-kep-", 0, "x", 200},
        {"cbg", "", Variant(123), 8, "     123", 200},
        {"cbg", "", Variant(" 123 "), 0, "123", 200},
    };
    engine->setColNec(-1);
    grid.SetColWidth(1, 200);
    for (const Case& c : cases) {
        Keptxt ed(&window);
        ed.setObjectName(c.name);
        ed.setLenCla(c.lenCla);
        grid.SetRow(2);
        grid.SetCol(1);
        grid.SetTextMatrix(2, 1, c.cell);
        edit(ed, 13, c.valor, nullptr, 0, false);
        EXPECT_EQ(ed.v().toString(), c.value) << c.name;
        EXPECT_EQ(ed.width(), c.widthTwips / 15) << c.name;
        EXPECT_EQ(ed.x(), grid.x() + grid.CellLeft() / 15) << c.name;
    }
}

TEST_F(KepGridEdit, ButtonBesideTheEditor) {
    QPushButton button(&window);
    // Column 1500 twips minus the 255-twip button leaves 1245 twips for the editor, which is 83
    // pixels. The button sits right after the editor and is shown and enabled.
    button.resize(17, 10);  // 255 twips
    button.hide();
    grid.SetColWidth(1, 1500);
    grid.SetRow(1);
    grid.SetCol(1);
    edit(tng, 13, Variant("-kep-"), &button);
    EXPECT_EQ(tng.width(), 83);  // 1245 twips
    EXPECT_EQ(button.x(), tng.x() + tng.width());
    EXPECT_FALSE(button.isHidden());
    EXPECT_TRUE(button.isEnabled());
}

TEST_F(KepGridEdit, EnterMovesAndReopens) {
    int shift = 0;
    grid.SetRow(1);
    grid.SetCol(2);
    // Enter on the last column wraps to column 0 of the next row. Enter on column 0 moves to
    // column 1 on the same row. In both cases the owner is called at the new cell.
    engine->EditProc(grid, tng, 13, shift, 0);
    grid.SetRow(1);
    grid.SetCol(0);
    engine->EditProc(grid, tng, 13, shift, 0);
    EXPECT_EQ(calls, QStringList({"EditColu(13) at 2,0", "EditColu(13) at 1,1"}));
}

// Enter that should skip columns stops at the last column instead of running past it.
TEST_F(KepGridEdit, EnterWithSkipsStopsAtTheLastColumn) {
    int shift = 0;
    grid.SetRow(1);
    grid.SetCol(0);
    // From column 0, skipping 4 columns would run past column 2, so the cursor stops at column 2.
    // Skipping 1 goes past column 1 to the same place.
    EXPECT_NO_THROW(engine->EditProc(grid, tng, 13, shift, 4));
    EXPECT_EQ(calls, QStringList({"EditColu(13) at 1,2"}));
    calls.clear();
    grid.SetCol(0);
    engine->EditProc(grid, tng, 13, shift, 1);
    EXPECT_EQ(calls, QStringList({"EditColu(13) at 1,2"}));
}

TEST_F(KepGridEdit, ShiftEnterGoesBack) {
    int shift = 1;
    grid.SetRow(1);
    grid.SetCol(0);
    // Shift+Enter on column 0 has nowhere to go back to: no call is made and shift stays at 1.
    // From column 2 it moves back to column 1, calls the owner and resets shift to 0.
    engine->EditProc(grid, tng, 13, shift, 0);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(shift, 1);
    grid.SetCol(2);
    engine->EditProc(grid, tng, 13, shift, 0);
    EXPECT_EQ(calls, QStringList({"EditColu(13) at 1,1"}));
    EXPECT_EQ(shift, 0);
}

TEST_F(KepGridEdit, UpAndDownByEditorKind) {
    Keptxt cbg(&window);
    cbg.setObjectName("cbg");
    int shift = 0;
    grid.SetRow(2);
    // With a "cbg" editor, Up moves only while Shift is held.
    engine->EditProc(grid, cbg, 38, shift, 0);
    EXPECT_EQ(grid.Row(), 2);
    shift = 1;
    engine->EditProc(grid, cbg, 38, shift, 0);
    EXPECT_EQ(grid.Row(), 1);
    shift = 0;
    engine->EditProc(grid, tng, 40, shift, 0);  // "tn" editors move without Shift
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(engine->FilaAnt(), 2);
}

TEST_F(KepGridEdit, EscHidesTheEditor) {
    tng.show();
    int shift = 0;
    grid.SetRow(2);
    engine->EditProc(grid, tng, 27, shift, 0);
    EXPECT_TRUE(tng.isHidden());
    EXPECT_EQ(engine->FilaAnt(), 2);
}

TEST_F(KepGridEdit, KeyScripts) {
    grid.SetRow(grid.Rows() - 1);
    // {Down} on the last row does not move the cursor. Braced key names ignore case.
    engine->GKeys("{Down}", grid);
    EXPECT_EQ(grid.Row(), grid.Rows() - 1);
    grid.SetRow(1);
    grid.SetCol(1);
    // Down, Home and Right bring the cursor to row 2, column 1. Enter then calls the owner at that
    // cell without moving.
    engine->GKeys("{down}{HOME}{right}{Enter}", grid);
    EXPECT_EQ(calls, QStringList({"EditColu(13) at 2,1"}));
    // After the grid gets an index and is bound again, EditColu receives the index with the key.
    // Text outside braces is skipped.
    grid.SetIndex(1);
    engine->setGrid(&grid);
    calls.clear();
    engine->GKeys("ignored{Enter}", grid);
    EXPECT_EQ(calls, QStringList({"EditColu(1,13) at 2,1"}));
    grid.SetCol(2);
    // {Right} on the last column throws instead of wrapping.
    EXPECT_THROW(engine->GKeys("{Right}", grid), KepError);
}

TEST_F(KepGridEdit, SaltarOneActsAsEnter) {
    grid.SetRow(1);
    grid.SetCol(1);
    // A skip value of 1 with no key makes EditGrid act as Enter: it moves from column 1 to column
    // 2 and calls the owner there.
    edit(tng, 13, Variant("-kep-"), nullptr, 1);
    EXPECT_EQ(calls, QStringList({"EditColu(13) at 1,2"}));
}

TEST_F(KepGridEdit, FuncOkIsCalledFirst) {
    owner.add("antes", [this](OwnerArgs& a) {
        calls << QStringLiteral("antes %1").arg(a.count);
        return Variant();
    });
    grid.SetRow(1);
    int key = 13;
    Variant valor("-kep-");
    // "Antes" is looked up regardless of case and called with no arguments. It is the only call
    // recorded, so nothing else reaches the owner first.
    engine->EditGrid(grid, tng, key, valor, nullptr, 0, 0, nullptr, "Antes", true);
    EXPECT_EQ(calls, QStringList({"antes 0"}));
}

}  // namespace
