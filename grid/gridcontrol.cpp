/*
 * Moves the cursor only inside the grid, raising the leave-cell and row/column notifications
 * around it, and pulls it back inside when the grid shrinks.
 */
#include "gridcontrol.h"

#include "keperror.h"

#include <algorithm>

GridControl::~GridControl() = default;

void GridControl::placeCursor(int row, int col) {
    if (row < 0 || row >= Rows())
        throw KepError(30009, QStringLiteral("Invalid Row value"), name_);
    if (col < 0 || col >= Cols())
        throw KepError(30010, QStringLiteral("Invalid Col value"), name_);
    if (row == row_ && col == col_) return;
    if (onLeaveCell) onLeaveCell();
    row_ = row;
    col_ = col;
    cursorMoved();
    if (onRowColChange) onRowColChange();
}

void GridControl::clampCursor() {
    // With no rows or columns the upper bound stays 0, so the cursor rests at 0, never at -1.
    row_ = std::clamp(row_, 0, std::max(0, Rows() - 1));
    col_ = std::clamp(col_, 0, std::max(0, Cols() - 1));
}
