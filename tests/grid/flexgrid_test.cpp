#include "gridfixture.h"

#include "keperror.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

namespace {

// Records the control's notifications with the cursor's cell as each one sees it.
void recordMoves(FlexGrid& g, QStringList& events) {
    g.onLeaveCell = [&] { events << QStringLiteral("leave %1,%2").arg(g.Row()).arg(g.Col()); };
    g.onRowColChange = [&] { events << QStringLiteral("change %1,%2").arg(g.Row()).arg(g.Col()); };
}

TEST(FlexGrid, CodeMovesRaiseLeaveCellThenRowColChange) {
    FlexGrid g;
    g.SetRows(5);
    g.SetCols(3);
    QStringList events;
    recordMoves(g, events);
    EXPECT_EQ(g.Row(), 1);  // a new grid's cursor is on the first cell below the title row
    g.SetRow(3);
    g.SetCol(2);
    g.SetRow(3);  // same cell: nothing
    EXPECT_EQ(events, QStringList({"leave 1,0", "change 3,0", "leave 3,0", "change 3,2"}));
}

TEST(FlexGrid, UserMovesRaiseTheSameNotifications) {
    FlexGrid g;
    g.SetRows(5);
    g.SetCols(3);
    QStringList events;
    recordMoves(g, events);
    g.resize(300, 200);
    g.show();
    QApplication::processEvents();
    // A click on the third data row, second column.
    const QPointF at = g.visualRect(g.gridModel()->index(2, 1)).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, g.viewport()->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &e);
    }
    EXPECT_EQ(g.Row(), 3);  // one title row above the data
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(events, QStringList({"leave 1,0", "change 3,1"}));
}

TEST(FlexGrid, KeysAndDoubleClickReachTheOwner) {
    FlexGrid g;
    g.SetRows(5);
    g.SetCols(3);
    g.resize(300, 200);
    g.show();
    QStringList events;
    g.onKeyDown = [&](int& code, int& shift) { events << QStringLiteral("down %1 %2").arg(code).arg(shift); };
    g.onKeyPress = [&](int& ascii) { events << QStringLiteral("press %1").arg(ascii); };
    g.onDblClick = [&] { events << QStringLiteral("dbl %1,%2").arg(g.Row()).arg(g.Col()); };
    g.SetRow(1);
    QApplication::processEvents();
    auto key = [&](int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(&g, &e);
    };
    key(Qt::Key_5, "5");
    key(Qt::Key_Return, "\r");
    key(Qt::Key_Down, QString(), Qt::ShiftModifier);
    EXPECT_EQ(g.Row(), 2);  // arrows still move the cursor
    const QPointF at = g.visualRect(g.gridModel()->index(2, 1)).center();
    const QPointF global = g.viewport()->mapToGlobal(at);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                           QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, global, Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &e);
    }
    EXPECT_EQ(events, QStringList({"down 53 0", "press 53", "down 13 0", "press 13", "down 40 1",
                                   "dbl 3,1"}));
}

TEST(FlexGrid, CursorOutsideTheGridIsAnError) {
    FlexGrid g;
    g.SetRows(3);
    g.SetCols(2);
    EXPECT_THROW(g.SetRow(3), KepError);
    EXPECT_THROW(g.SetCol(2), KepError);
    EXPECT_NO_THROW(g.SetRow(0));  // the title row is a cell too
}

TEST(FlexGrid, TextsStylesAndClear) {
    FlexGrid g;
    g.SetRows(4);
    g.SetCols(2);
    g.SetTextMatrix(0, 1, QStringLiteral("Título"));
    g.SetTextMatrix(2, 1, QStringLiteral("abc"));
    g.SetRow(2);
    g.SetCol(1);
    g.SetCellBackColor(0x8000000Fu);
    g.SetCellForeColor(255);
    g.SetCellFontBold(true);
    EXPECT_EQ(g.Text(), QStringLiteral("abc"));
    EXPECT_EQ(g.gridModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Título"));
    const QModelIndex cell = g.gridModel()->index(1, 1);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QStringLiteral("abc"));
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(),
              g.palette().color(QPalette::Button));
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold());

    g.Clear();
    EXPECT_EQ(g.TextMatrix(2, 1), QString());
    EXPECT_EQ(g.TextMatrix(0, 1), QString());
    EXPECT_FALSE(g.CellFontBold());
    EXPECT_FALSE(cell.data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(g.Rows(), 4);
}

TEST(FlexGrid, ColourCodes) {
    QPalette p;
    struct Case {
        std::uint32_t code;
        QColor expected;
    } cases[] = {
        {0x000000FFu, QColor(255, 0, 0)},
        {0x0000C000u, QColor(0, 192, 0)},
        {0x00FF0000u, QColor(0, 0, 255)},
        {0x80000005u, p.color(QPalette::Base)},
        {0x80000008u, p.color(QPalette::Text)},
        {0x8000000Fu, p.color(QPalette::Button)},
    };
    for (const Case& c : cases) EXPECT_EQ(gridColor(c.code, p), c.expected) << c.code;
}

TEST(FlexGrid, SizesInTwips) {
    FlexGrid g;
    g.SetCols(3);
    g.SetColWidth(1, 1400);
    g.SetWidth(16000);
    g.SetHeight(3000);
    EXPECT_EQ(g.ColWidth(1), 1400);
    EXPECT_EQ(g.columnWidth(1), 93);  // pixels
    EXPECT_EQ(g.Width(), 16000);
    EXPECT_EQ(g.Height(), 3000);
    EXPECT_EQ(g.RowHeight(0) % GridControl::kTwipsPerPixel, 0);
    EXPECT_EQ(g.RowHeight(0), g.RowHeight(1));
}

// Fewer rows pull the cursor onto the last row without notifying the owner, and leave the view
// where it was scrolled, also when the view had the cursor's cell as its current cell. The
// view's current cell follows the cursor, down to the first data row.
TEST(FlexGrid, RowsShrinkKeepsTheCursorInside) {
    FlexGrid g;
    g.SetCols(2);
    g.SetHeight(g.RowHeight(0) * 6);
    g.SetRows(40);
    g.show();
    g.SetRow(38);
    QApplication::processEvents();
    ASSERT_EQ(g.currentIndex().row(), 37);
    EXPECT_EQ(g.TopRow(), 1);  // moves by code do not scroll

    QStringList events;
    recordMoves(g, events);
    const struct {
        int rows;
        int row;
    } shrinks[] = {{9, 8}, {2, 1}};  // 2: the title row and the first data row
    for (const auto& s : shrinks) {
        SCOPED_TRACE(s.rows);
        g.SetRows(s.rows);
        QApplication::processEvents();
        EXPECT_EQ(g.Row(), s.row);
        EXPECT_EQ(g.TopRow(), 1);
        EXPECT_EQ(g.currentIndex().row(), s.row - 1);
        EXPECT_EQ(events, QStringList());
    }

    g.hide();  // the same while hidden, and nothing scrolls when it is shown again
    g.SetRows(40);
    g.SetRow(30);
    QApplication::processEvents();
    g.SetRows(8);
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(g.Row(), 7);
    EXPECT_EQ(g.TopRow(), 1);
}

TEST(FlexGrid, TakingTheFocusLeavesTheCursor) {
    FlexGrid g;
    g.SetRows(5);
    g.SetCols(3);
    g.SetRow(0);  // on the title row
    g.SetCol(2);
    g.show();
    QApplication::setActiveWindow(&g);
    QApplication::processEvents();
    QStringList events;
    recordMoves(g, events);
    g.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(g.hasFocus());
    EXPECT_EQ(g.Row(), 0);
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(events, QStringList());
}

// A product list filled through the engine and painted offscreen: every second row carries
// the button-face background in all its cells.
TEST(FlexGrid, FilledStripedGridPaintsTheStripe) {
    ScriptedUi ui;
    FlexGrid g;
    QPalette pal = g.palette();
    pal.setColor(QPalette::Button, QColor(200, 60, 40));
    pal.setColor(QPalette::Base, QColor(255, 255, 255));
    g.setPalette(pal);
    g.SetWidth(7500);
    g.SetHeight(3000);
    g.SetRows(13);

    OwnerMethods owner;
    for (int c = 0; c < 3; ++c) {
        owner.add(QStringLiteral("colo%1").arg(c), [c](OwnerArgs& a) {
            if (a.field(0).toInt() % 2 == 0) a[0] = Variant("BackColo&H8000000F");
            return Variant(a.field(c).toString());
        });
    }
    auto engine = std::make_shared<kepGrid>();
    engine->setGrid(&g);
    engine->funF = &owner;
    for (int c = 0; c < 3; ++c)
        engine->tituG(QStringLiteral("C%1").arg(c), 2000, -1, 9, QStringLiteral("Colo%1").arg(c));
    for (int f = 0; f < 3; ++f) engine->setCampo(f, f == 0 ? 1 : 0);
    DataMatrix m(3, 5);
    for (int r = 0; r < 5; ++r) {
        m.set(0, r, Variant(r + 1));
        m.set(1, r, Variant(QStringLiteral("A%1").arg(r)));
        m.set(2, r, Variant(QStringLiteral("B%1").arg(r)));
    }
    int cantRow = -1, lim = 0;
    EXPECT_EQ(engine->llenaG(Variant(m), false, 1, {}, cantRow, lim), 5);

    g.show();
    QApplication::processEvents();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.png"));
    ASSERT_TRUE(g.grab().save(file));
    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    auto pixelOf = [&](int dataRow, int col) {
        const QRect r = g.visualRect(g.gridModel()->index(dataRow, col));
        const QPoint p = g.viewport()->mapTo(&g, QPoint(r.right() - 4, r.center().y()));
        return QColor(shot.pixel(p * shot.devicePixelRatio()));
    };
    EXPECT_EQ(pixelOf(1, 0), QColor(200, 60, 40));  // second product row: striped
    EXPECT_EQ(pixelOf(1, 1), QColor(200, 60, 40));
    EXPECT_EQ(pixelOf(0, 0), QColor(255, 255, 255));  // first product row: plain
    EXPECT_EQ(pixelOf(2, 1), QColor(255, 255, 255));
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("A1"));
}

// The view's own moves of its current cell (hiding it while it has the focus passes the focus
// on with a simulated Tab; showing it, a model reset, the focus chain) move neither the
// control's cursor nor the keyboard focus.
TEST(FlexGrid, HidingAndShowingTheFocusedGridLeavesCursorAndFocus) {
    GridWindow w;
    FlexGrid* g = w.grid;
    g->SetRows(6);
    g->SetCols(3);
    w.show();
    g->SetRow(3);
    g->SetCol(1);
    QApplication::processEvents();
    ASSERT_TRUE(g->hasFocus());
    QStringList events;
    recordMoves(*g, events);

    g->SetVisible(false);
    QApplication::processEvents();
    g->SetVisible(true);
    QApplication::processEvents();
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(g->currentIndex(), g->gridModel()->index(2, 1));
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(events, QStringList());

    g->SetRows(8);  // the model grows and shrinks under the view
    g->SetRows(5);
    g->Clear();
    QApplication::processEvents();
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 1);
    EXPECT_EQ(events, QStringList());
}

// A key-down handler that changes the key code makes the grid act on the new key: Tab turned
// into Enter reaches the key-press handler as Enter and moves no cell. A handler that sets
// the code (or the character) to 0 swallows the key.
TEST(FlexGrid, KeyHandlersChangeOrSwallowTheKey) {
    GridWindow w;
    FlexGrid* g = w.grid;
    g->SetRows(6);
    g->SetCols(3);
    w.show();
    g->SetRow(2);
    QApplication::processEvents();
    ASSERT_TRUE(g->hasFocus());
    QStringList events;
    g->onKeyDown = [&](int& code, int&) {
        events << QStringLiteral("down %1").arg(code);
        if (code == 9) code = 13;
        if (code == 40) code = 0;
    };
    g->onKeyPress = [&](int& ascii) {
        events << QStringLiteral("press %1").arg(ascii);
        if (ascii == u'x') ascii = 0;
    };
    auto press = [&](int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(g, &e);
        QApplication::processEvents();
    };
    press(Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 0);
    EXPECT_TRUE(g->hasFocus());
    press(Qt::Key_Down, QString());  // swallowed by the key-down handler
    EXPECT_EQ(g->Row(), 2);
    press(Qt::Key_X, QStringLiteral("x"));
    press(Qt::Key_Up, QString());  // untouched keys still move the cursor
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(events, QStringList({"down 9", "press 13", "down 40", "down 88", "press 120",
                                   "down 38"}));
}

}  // namespace
