#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The flexible grid as the grid engine drives it: a matrix of cell texts with a cursor, the
// title rows on top, per-cell colours and boldness. Sizes and positions are in twips
// (15 twips per pixel). Colours are 32-bit codes 0x00BBGGRR; with the top bit set, the low
// byte names a system colour (5 window background, 8 window text, 15 button face).
//
// The control keeps the cursor itself: moving it by code or by the user raises the leave-cell
// notification, then the row/column change notification, synchronously and in that order.
class GridControl {
public:
    static constexpr int kTwipsPerPixel = 15;

    virtual ~GridControl();

    virtual int Rows() const = 0;
    virtual void SetRows(int rows) = 0;
    virtual int Cols() const = 0;
    virtual void SetCols(int cols) = 0;
    virtual int FixedRows() const = 0;
    virtual void SetFixedRows(int rows) = 0;

    // The cursor. Setting it to the cell it is on raises nothing.
    int Row() const { return row_; }
    void SetRow(int row) { placeCursor(row, col_); }
    int Col() const { return col_; }
    void SetCol(int col) { placeCursor(row_, col); }

    virtual int TopRow() const = 0;
    virtual void SetTopRow(int row) = 0;

    // Text of the cursor's cell.
    QString Text() const { return TextMatrix(row_, col_); }
    void SetText(const QString& text) { SetTextMatrix(row_, col_, text); }
    virtual QString TextMatrix(int row, int col) const = 0;
    virtual void SetTextMatrix(int row, int col, const QString& text) = 0;

    virtual int ColWidth(int col) const = 0;
    virtual void SetColWidth(int col, int twips) = 0;
    virtual int Width() const = 0;
    virtual void SetWidth(int twips) = 0;
    virtual int Height() const = 0;
    virtual void SetHeight(int twips) = 0;
    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int RowHeight(int row) const = 0;
    // Top of a row relative to the control, as it is scrolled.
    virtual int RowPos(int row) const = 0;

    // The cursor's cell, relative to the control.
    virtual int CellLeft() const = 0;
    virtual int CellTop() const = 0;
    virtual int CellWidth() const = 0;
    virtual int CellHeight() const = 0;

    // Style of the cursor's cell.
    virtual std::uint32_t CellBackColor() const = 0;
    virtual void SetCellBackColor(std::uint32_t color) = 0;
    virtual std::uint32_t CellForeColor() const = 0;
    virtual void SetCellForeColor(std::uint32_t color) = 0;
    virtual bool CellFontBold() const = 0;
    virtual void SetCellFontBold(bool bold) = 0;

    // Wipes every cell's text and style; rows, columns and the cursor stay.
    virtual void Clear() = 0;

    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // Whether the window holding the control takes input.
    virtual bool ParentEnabled() const = 0;
    virtual void SetFocus() = 0;

    QString Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    // Index inside a control array; -1 when the control is not part of one.
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    // Notifications to the owner window.
    std::function<void()> onLeaveCell;
    std::function<void()> onRowColChange;

    // Counts the fills started on this control, so that a fill that a newer one has
    // superseded (the owner lets events run while it paints) can stop.
    std::uint64_t beginFill() { return ++fillSerial_; }
    bool isCurrentFill(std::uint64_t serial) const { return serial == fillSerial_; }

protected:
    // Moves the cursor and raises the notifications; used for moves by code and by the user.
    // A cell outside the grid raises KepError 30009 / 30010 as the control would.
    void placeCursor(int row, int col);
    // Keeps the cursor inside the grid after its size changed; raises nothing.
    void clampCursor();
    // Called after every cursor move, before the notifications.
    virtual void cursorMoved() {}

private:
    int row_ = 0;
    int col_ = 0;
    int index_ = -1;
    QString name_;
    std::uint64_t fillSerial_ = 0;
};
