// Editors laid over cells, and the keys that leave or move them.
#include "kepgrid.h"

#include "kepcontrol.h"
#include "sqlliterals.h"
#include "uiservices.h"

#include <QTime>
#include <QWidget>

#include <cmath>

namespace {

// A start value equal to this marker means the editor takes its start value from the cell's own
// text.
const QString kOwnText = QStringLiteral("-kep-");

bool isDateOrTime(const QString& t) {
    if (Variant(t).readsAsDate()) return true;
    const QString s = trimSpaces(t);
    return QTime::fromString(s, QStringLiteral("H:mm")).isValid() ||
           QTime::fromString(s, QStringLiteral("H:mm:ss")).isValid();
}

int pixels(int twips) {
    // Twips are divided by GridControl::kTwipsPerPixel and rounded to the nearest pixel.
    return static_cast<int>(std::lround(twips / double(GridControl::kTwipsPerPixel)));
}

// Places a button beside the editor: left, top, width and height in twips.
void moveButton(QWidget* b, int left, int top, int width, int height) {
    b->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

}  // namespace

// Opens the editor Edt over the current cell in a fixed order: find the cell, run funcOk, check
// the row with TestCrow, set the start value, size and place the editor and its buttons, set the
// selection, then run Enter at once when Saltar is 1. The first three letters of the editor's name
// choose its kind.
void kepGrid::EditGrid(GridControl& grid, KepControl& Edt, int& KeyAscii, Variant& valor,
                       QWidget* cmd, int AnchoFijo, int Saltar, QWidget* cmd2,
                       const QString& funcOk, bool conTrim) {
    const QString kind = Edt.name().left(3);

    // Walk up to the first line whose preceding line has the required column filled.
    bool moved = false;
    if (colNec_ >= 0) {
        // While a required column is set, the cursor climbs until the line above it has that
        // column filled. It stops at the first data row, and a cursor above that row is moved onto
        // it with no editor opened.
        while (grid.Row() != FilasTitulo_) {
            if (grid.Row() < FilasTitulo_) {
                grid.SetRow(FilasTitulo_);
                return;
            }
            if (!trimSpaces(grid.TextMatrix(grid.Row() - 1, colNec_)).isEmpty()) break;
            grid.SetRow(grid.Row() - 1);
            moved = true;
            // Scrolls up one row, never above the first data row, once the cursor row reaches the
            // number of rows that fit below the header.
            if (grid.Row() - (grid.Height() / grid.RowHeight(0) - FilasTitulo_ - 1) >= 0)
                grid.SetTopRow(grid.TopRow() == FilasTitulo_ ? FilasTitulo_ : grid.TopRow() - 1);
        }
    }
    // A cursor past the last stored row opens no editor.
    if (grid.Row() - FilasTitulo_ > Gs.rowUBound()) return;
    // After climbing, the cursor is put on the required column and no editor opens yet.
    if (moved && grid.Col() != colNec_) {
        grid.SetCol(colNec_);
        return;
    }
    if (!trimSpaces(funcOk).isEmpty()) {
        OwnerArgs none;
        callOwner(funcOk, none);
    }
    int check = 0;
    // The row is checked before the editor shows, so leaving a changed row raises grabar and
    // chgRow first.
    TestCrow(check);

    // Start value.
    bool whole = false;
    const bool ownText = valor.isText() && valor.toString() == kOwnText;
    // Check editors start at 1 when the cell shows X and at 0 otherwise.
    if (kind == u"chg" || kind == u"chk") {
        Edt.setV(Variant(grid.Text() == u"X" ? 1 : 0));
    } else if (kind == u"dhg") {
        // Time editors take valor, or with the marker the cell text when it reads as a date or
        // time, else 00:00. conTrim trims only the editor's copy; valor keeps the untrimmed text.
        if (!ownText) {
            Edt.setVDirect(valor);
        } else {
            const QString text = grid.Text();
            const QString t = conTrim ? trimSpaces(text) : text;
            Edt.setVDirect(Variant(isDateOrTime(t) ? t : QStringLiteral("00:00")));
            valor = Variant(isDateOrTime(text) ? text : QStringLiteral("00:00"));
        }
        if (KeyAscii > -1) whole = true;
    } else if (KeyAscii < -1 || KeyAscii > 32) {
        const QString typed(QChar(static_cast<char16_t>(KeyAscii & 0xFFFF)));
        if (Edt.name() == u"dig") {
            Edt.setVDirect(Variant(typed + Edt.v().toString().mid(1)));
            whole = true;
        } else {
            Edt.setVDirect(Variant(typed));
        }
    } else {
        if (!ownText) {
            if (kind == u"cbg") {
                // Combo editors with a key length pad the value to LenCla with FormatFijo and then
                // drop trailing blanks.
                Edt.setV(Variant(Edt.LenCla() > 0
                                     ? trimRightSpaces(FormatFijo(valor.toString(), Edt.LenCla(),
                                                                  QStringLiteral("@")))
                                     : trimSpaces(valor.toString())));
            } else {
                Edt.setVDirect(valor);
            }
        } else {
            const QString text = grid.Text();
            Edt.setVDirect(Variant(conTrim ? trimSpaces(text) : text));
            valor = Variant(text);
        }
        if (KeyAscii > -1) whole = true;
    }

    // Size and buttons.
    int w = AnchoFijo >= 1 ? AnchoFijo : grid.CellWidth();
    for (QWidget* b : {cmd, cmd2}) {
        if (!b) continue;
        const int bw = b->width() * GridControl::kTwipsPerPixel;
        w -= bw;
        moveButton(b, grid.Left() + grid.CellLeft() + w, grid.Top() + grid.CellTop(), bw,
                   grid.CellHeight());
        b->setEnabled(true);
        b->setVisible(true);
    }
    if (kind == u"tbg" || kind == u"txb") {
        // Text box editors cover the grid from the top visible row down, with a 60-twip margin
        // above and below and the header height left out.
        Edt.Move(grid.Left() + grid.CellLeft(), grid.Top() + grid.RowPos(grid.TopRow()) + 60, w,
                 grid.Height() - grid.RowHeight(0) - 120);
    } else if (kind == u"dig" || kind == u"dtg" || kind == u"dhg") {
        // Date and time editors are never narrower than 300 twips.
        Edt.Move(grid.Left() + grid.CellLeft(), grid.Top() + grid.CellTop(), w < 300 ? 300 : w,
                 grid.CellHeight());
    } else {
        Edt.Move(grid.Left() + grid.CellLeft(), grid.Top() + grid.CellTop(), w, grid.CellHeight());
    }
    Edt.setVisible(true);
    Edt.SetFocus();
    // Events run so the editor is shown and focused before its selection is set.
    ui().processEvents();

    // Selection.
    if (whole) {
        if (kind == u"tng") {
            Edt.setSelStart(0);
            Edt.setSelLength(static_cast<int>(valor.toString().size()));
        } else if (kind == u"tbg") {
            Edt.setSelStart(0);
            Edt.setSelLength(0);
        } else if (kind == u"dig") {
            if (KeyAscii > 32) Edt.setSelStart(1);
            Edt.setSelLength(static_cast<int>(Edt.v().toString().size()));
        } else {
            Edt.setSelStart(0);
            Edt.setSelLength(static_cast<int>(Edt.v().toString().size()));
        }
    } else if (QStringLiteral("tng-dig-dhg-cog-cbg-txg").contains(kind)) {
        Edt.setSelLength(0);
        if (KeyAscii > 32) Edt.setSelStart(1);
    }

    // Saltar 1 accepts the value at once, as if Enter were pressed.
    if (Saltar == 1) {
        int shift = 0;
        EditProc(grid, Edt, 13, shift, 0);
    }
}

// Handles Enter, Esc and the Up and Down keys on an open editor; any other key code is ignored.
void kepGrid::EditProc(GridControl& grid, KepControl& Edt, int KeyCode, int& Shift, int Saltar) {
    const QString two = Edt.name().left(2);
    switch (KeyCode) {
        case 13:
            if (Shift < 1) {
                grid.SetFocus();
                ui().processEvents();
                // In the last column, or with Saltar -1, Enter moves to the first column of the
                // next row. Otherwise it moves right, then GKeys calls the owner's EditColu for
                // the new cell.
                if (grid.Col() == grid.Cols() - 1 || Saltar == -1) {
                    GKeys(QStringLiteral("{Down}"), grid);
                    ui().processEvents();
                    GKeys(QStringLiteral("{Home}{Enter}"), grid);
                } else {
                    // Skips Saltar columns more, but never past the last column.
                    for (int i = 0; i <= Saltar && grid.Col() < grid.Cols() - 1; ++i)
                        GKeys(QStringLiteral("{Right}"), grid);
                    GKeys(QStringLiteral("{Enter}"), grid);
                }
                ui().processEvents();
            } else if (Shift == 1) {
                // Shift+Enter moves back one column and opens it, except in editors whose name
                // starts with "tb". Shift is reset so the caller does not treat the key as pressed
                // again.
                if (two == u"tb") return;
                grid.SetFocus();
                ui().processEvents();
                if (grid.Col() > 0) {
                    grid.SetCol(grid.Col() - 1);
                    Shift = 0;
                    GKeys(QStringLiteral("{Enter}"), grid);
                    ui().processEvents();
                }
            }
            return;
        case 27: {
            // Esc hides the editor without copying its value, then checks the row.
            Edt.setVisible(false);
            grid.SetFocus();
            int check = 0;
            TestCrow(check);
            return;
        }
        case 38:
        case 40: {
            // Up and Down only move when the editor's first two letters occur in "txtndt", or when
            // Shift is 1. Moves stay between the first data row and the last row, and each is
            // followed by a row check.
            if (!QStringLiteral("txtndt").contains(two) && Shift != 1) return;
            grid.SetFocus();
            ui().processEvents();
            if (KeyCode == 38 && grid.Row() > grid.FixedRows()) grid.SetRow(grid.Row() - 1);
            if (KeyCode == 40 && grid.Row() < grid.Rows() - 1) grid.SetRow(grid.Row() + 1);
            int check = 0;
            TestCrow(check);
            return;
        }
        default:
            return;
    }
}

void kepGrid::GKeys(const QString& c, GridControl& grid) {
    // Splitting on "{" leaves each key name with its closing brace, and names are matched in upper
    // case. Text before the first brace and unknown names do nothing.
    for (const QString& step : c.split(u'{')) {
        const QString key = step.toUpper();
        if (key == u"DOWN}") {
            if (grid.Row() < grid.Rows() - 1) grid.SetRow(grid.Row() + 1);
            ui().processEvents();
        } else if (key == u"HOME}") {
            grid.SetCol(0);
        } else if (key == u"RIGHT}") {
            grid.SetCol(grid.Col() + 1);
        } else if (key == u"ENTER}") {
            ui().processEvents();
            Variant index(mIndex), code(13);
            OwnerArgs args;
            // Enter calls the owner's EditColu with key code 13, preceded by the control's index
            // when the control belongs to an array.
            if (mIndex < 0) {
                args.values[0] = &code;
                args.count = 1;
            } else {
                args.values[0] = &index;
                args.values[1] = &code;
                args.count = 2;
            }
            callOwner(QStringLiteral("EditColu"), args);
            ui().processEvents();
        }
    }
}
