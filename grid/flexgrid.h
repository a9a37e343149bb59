#pragma once

#include "gridcontrol.h"
#include "gridmodel.h"

#include <QTableView>

#include <vector>

// The grid control over Qt: a QTableView on a GridModel, the title row shown as the header.
// The cursor belongs to GridControl; the view's current cell follows it once events run, so
// that code may move the cursor over many cells without scrolling or repainting the view.
// Only the user's keys and mouse move the cursor through the view: a move of the view's
// current cell that Qt makes on its own (hiding, showing, a model reset, the focus chain) is
// undone. Hiding the control while it has the keyboard focus leaves the focus on it.
class FlexGrid final : public QTableView, public GridControl {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    GridModel* gridModel() const { return model_; }

    // The control's own events for the owner window, raised synchronously. Key codes are
    // numbered as kepKeyCode gives them (13 Enter, 27 Esc, 38 Up, 40 Down...); the shift state
    // is 1 Shift, 2 Ctrl, 4 Alt. A key-down handler may change the code, and the grid then
    // acts on that key (Tab turned into 13 is an Enter, character and all), or set it to 0 to
    // swallow the key; a key-press handler may set the character to 0 to swallow it. Tab
    // reaches the handlers like any key; left as it is, it moves the focus on.
    std::function<void()> onDblClick;
    std::function<void(int& keyCode, int& shift)> onKeyDown;
    std::function<void(int& keyAscii)> onKeyPress;
    std::function<void()> onGotFocus;
    std::function<void()> onScroll;

    int Rows() const override;
    void SetRows(int rows) override;
    int Cols() const override;
    void SetCols(int cols) override;
    int FixedRows() const override;
    void SetFixedRows(int rows) override;
    int TopRow() const override;
    void SetTopRow(int row) override;
    QString TextMatrix(int row, int col) const override;
    void SetTextMatrix(int row, int col, const QString& text) override;
    int ColWidth(int col) const override;
    void SetColWidth(int col, int twips) override;
    int Width() const override;
    void SetWidth(int twips) override;
    int Height() const override;
    void SetHeight(int twips) override;
    int Left() const override;
    int Top() const override;
    int RowHeight(int row) const override;
    int RowPos(int row) const override;
    int CellLeft() const override;
    int CellTop() const override;
    int CellWidth() const override;
    int CellHeight() const override;
    std::uint32_t CellBackColor() const override;
    void SetCellBackColor(std::uint32_t color) override;
    std::uint32_t CellForeColor() const override;
    void SetCellForeColor(std::uint32_t color) override;
    bool CellFontBold() const override;
    void SetCellFontBold(bool bold) override;
    void Clear() override;
    bool Visible() const override;
    void SetVisible(bool visible) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    bool ParentEnabled() const override;
    void SetFocus() override;

protected:
    void cursorMoved() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // While it lives, the view's own changes of its current cell neither scroll the view nor
    // move the control's cursor.
    class ViewMoveGuard {
    public:
        explicit ViewMoveGuard(FlexGrid& g);
        ~ViewMoveGuard();
        ViewMoveGuard(const ViewMoveGuard&) = delete;
        ViewMoveGuard& operator=(const ViewMoveGuard&) = delete;

    private:
        FlexGrid& g_;
        bool syncing_;
        bool autoScroll_;
    };

    // While it lives, the view's changes of its current cell are the user's and move the
    // control's cursor.
    class UserMove {
    public:
        explicit UserMove(FlexGrid& g) : g_(g) { ++g_.userMoves_; }
        ~UserMove() { --g_.userMoves_; }
        UserMove(const UserMove&) = delete;
        UserMove& operator=(const UserMove&) = delete;

    private:
        FlexGrid& g_;
    };

    void syncCurrent();
    void applyEnabled();
    int rowPixels() const { return rowPx_; }

    GridModel* model_;
    std::vector<int> colTwips_;
    int widthTwips_ = -1;
    int heightTwips_ = -1;
    int rowPx_ = 16;
    bool syncPending_ = false;
    bool syncing_ = false;
    bool enabled_ = true;
    bool enabledPending_ = false;
    bool focusWanted_ = false;
    bool keepFocus_ = false;
    int userMoves_ = 0;
};
