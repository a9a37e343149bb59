#include "flexgrid.h"

#include "kepcontrol.h"
#include "keperror.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultColPx = 64;

int toPixels(int twips) {
    return static_cast<int>(std::lround(twips / double(GridControl::kTwipsPerPixel)));
}

// The application's style with a narrower margin beside a cell's text: item views keep the
// focus frame's margin plus one pixel on each side (three pixels in the usual styles), which
// is one more than the column widths in twips leave room for; a five-digit quantity with its
// thousands point would not show whole in a column of 600 twips. Here it is two pixels.
class GridStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin && qobject_cast<const FlexGrid*>(widget)) return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One for every grid, living as long as the application.
QStyle* sharedGridStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new GridStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    setStyle(sharedGridStyle());
    model_->setPalette(palette());
    setModel(model_);
    verticalHeader()->hide();
    rowPx_ = std::max(16, fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowPx_);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setFixedHeight(rowPx_);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    model_->setGridRows(2);
    SetCols(2);
    // A new grid has its cursor on the first cell below the title row.
    placeCursor(FixedRows(), 0);
}

int FlexGrid::Rows() const { return model_->gridRows(); }

void FlexGrid::SetRows(int rows) {
    // The view moves its current cell off rows that go and scrolls to it; the control's cursor
    // is ours, so the view neither scrolls nor reports that move as the user's.
    const ViewMoveGuard guard(*this);
    model_->setGridRows(rows);
    clampCursor();
    cursorMoved();
}

int FlexGrid::Cols() const { return model_->gridCols(); }

void FlexGrid::SetCols(int cols) {
    model_->setGridCols(cols);
    colTwips_.resize(static_cast<size_t>(std::max(cols, 0)), kDefaultColPx * kTwipsPerPixel);
    for (int c = 0; c < cols; ++c) setColumnWidth(c, toPixels(colTwips_[static_cast<size_t>(c)]));
    clampCursor();
    cursorMoved();
}

int FlexGrid::FixedRows() const { return model_->fixedRows(); }

void FlexGrid::SetFixedRows(int rows) {
    model_->setFixedRows(rows);
    horizontalHeader()->setVisible(model_->fixedRows() > 0);
    for (int c = 0; c < Cols(); ++c) setColumnWidth(c, toPixels(colTwips_[static_cast<size_t>(c)]));
    cursorMoved();
}

int FlexGrid::TopRow() const {
    return FixedRows() + std::max(0, verticalScrollBar()->value());
}

void FlexGrid::SetTopRow(int row) { verticalScrollBar()->setValue(std::max(0, row - FixedRows())); }

QString FlexGrid::TextMatrix(int row, int col) const { return model_->text(row, col); }

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    model_->setText(row, col, text);
}

int FlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= Cols())
        throw KepError(381, QStringLiteral("Subscript out of range"), QStringLiteral("ColWidth"));
    return colTwips_[static_cast<size_t>(col)];
}

void FlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= Cols())
        throw KepError(381, QStringLiteral("Subscript out of range"), QStringLiteral("ColWidth"));
    colTwips_[static_cast<size_t>(col)] = std::max(0, twips);
    setColumnWidth(col, toPixels(std::max(0, twips)));
}

// The twips last set are read back while the widget keeps the size they gave, so that sums
// of widths come out exact.
int FlexGrid::Width() const {
    if (widthTwips_ >= 0 && toPixels(widthTwips_) == width()) return widthTwips_;
    return width() * kTwipsPerPixel;
}

void FlexGrid::SetWidth(int twips) {
    widthTwips_ = std::max(0, twips);
    resize(toPixels(widthTwips_), height());
}

int FlexGrid::Height() const {
    if (heightTwips_ >= 0 && toPixels(heightTwips_) == height()) return heightTwips_;
    return height() * kTwipsPerPixel;
}

void FlexGrid::SetHeight(int twips) {
    heightTwips_ = std::max(0, twips);
    resize(width(), toPixels(heightTwips_));
}

int FlexGrid::Left() const { return x() * kTwipsPerPixel; }

int FlexGrid::Top() const { return y() * kTwipsPerPixel; }

int FlexGrid::RowHeight(int row) const {
    if (row < 0 || row >= Rows())
        throw KepError(381, QStringLiteral("Subscript out of range"), QStringLiteral("RowHeight"));
    if (row < FixedRows()) return rowPx_ * kTwipsPerPixel;
    return rowHeight(row - FixedRows()) * kTwipsPerPixel;
}

int FlexGrid::RowPos(int row) const {
    const int frame = frameWidth();
    if (row < FixedRows()) return frame * kTwipsPerPixel;
    const int header = FixedRows() > 0 ? rowPx_ : 0;
    return (frame + header + rowViewportPosition(row - FixedRows())) * kTwipsPerPixel;
}

int FlexGrid::CellLeft() const {
    return (frameWidth() + columnViewportPosition(Col())) * kTwipsPerPixel;
}

int FlexGrid::CellTop() const { return RowPos(Row()); }

int FlexGrid::CellWidth() const { return ColWidth(Col()); }

int FlexGrid::CellHeight() const { return RowHeight(Row()); }

std::uint32_t FlexGrid::CellBackColor() const {
    const auto& s = model_->style(Row(), Col());
    return (s.flags & GridModel::CellStyle::HasBack) ? s.back : 0x80000005u;
}

void FlexGrid::SetCellBackColor(std::uint32_t color) { model_->setBackColor(Row(), Col(), color); }

std::uint32_t FlexGrid::CellForeColor() const {
    const auto& s = model_->style(Row(), Col());
    return (s.flags & GridModel::CellStyle::HasFore) ? s.fore : 0x80000008u;
}

void FlexGrid::SetCellForeColor(std::uint32_t color) { model_->setForeColor(Row(), Col(), color); }

bool FlexGrid::CellFontBold() const {
    return model_->style(Row(), Col()).flags & GridModel::CellStyle::Bold;
}

void FlexGrid::SetCellFontBold(bool bold) { model_->setBold(Row(), Col(), bold); }

void FlexGrid::Clear() { model_->clear(); }

bool FlexGrid::Visible() const { return !isHidden(); }

// Hidden while it is written: Qt would hand the focus of a hidden widget to the next one in
// the chain, which the owner sees as a lost focus (and the view as a Tab); it stays here.
void FlexGrid::SetVisible(bool visible) {
    keepFocus_ = !visible && hasFocus();
    setVisible(visible);
    keepFocus_ = false;
}

bool FlexGrid::Enabled() const { return enabled_; }

// The widget takes the state when events next run: a fill that disables the grid for each
// row it writes keeps it disabled while events run, without a repaint per row.
void FlexGrid::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabledPending_ || enabled == isEnabled()) return;
    enabledPending_ = true;
    QMetaObject::invokeMethod(this, &FlexGrid::applyEnabled, Qt::QueuedConnection);
}

void FlexGrid::applyEnabled() {
    enabledPending_ = false;
    if (enabled_ == isEnabled()) return;
    setEnabled(enabled_);
    if (enabled_ && focusWanted_) setFocus();
    focusWanted_ = false;
}

bool FlexGrid::ParentEnabled() const {
    const QWidget* p = parentWidget();
    return p == nullptr || p->window()->isEnabled();
}

void FlexGrid::SetFocus() {
    if (!isEnabled() && enabled_) focusWanted_ = true;
    else if (!hasFocus()) setFocus();
}

void FlexGrid::cursorMoved() {
    if (syncPending_) return;
    syncPending_ = true;
    QMetaObject::invokeMethod(this, &FlexGrid::syncCurrent, Qt::QueuedConnection);
}

FlexGrid::ViewMoveGuard::ViewMoveGuard(FlexGrid& g)
    : g_(g), syncing_(g.syncing_), autoScroll_(g.hasAutoScroll()) {
    g_.syncing_ = true;
    g_.setAutoScroll(false);
}

FlexGrid::ViewMoveGuard::~ViewMoveGuard() {
    g_.setAutoScroll(autoScroll_);
    g_.syncing_ = syncing_;
}

void FlexGrid::syncCurrent() {
    syncPending_ = false;
    const ViewMoveGuard guard(*this);
    if (Row() >= FixedRows() && Row() < Rows() && Col() < Cols())
        selectionModel()->setCurrentIndex(model_->index(Row() - FixedRows(), Col()),
                                          QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_) return;
    // Not the user's move: the view goes back to the cursor once events run.
    if (userMoves_ == 0 || !current.isValid()) {
        cursorMoved();
        return;
    }
    placeCursor(current.row() + FixedRows(), current.column());
}

void FlexGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) model_->setPalette(palette());
    QTableView::changeEvent(event);
}

namespace {

// The character a key code types, for a code a handler put in place of the key pressed.
QString typedBy(int code, int shift) {
    if (code == 8 || code == 9 || code == 13 || code == 27 || code == 32 ||
        (code >= '0' && code <= '9'))
        return QString(QChar(code));
    if (code >= 'A' && code <= 'Z') return QString(QChar(shift & 1 ? code : code + 32));
    return QString();
}

}  // namespace

bool FlexGrid::event(QEvent* event) {
    // Tab and Shift+Tab go to the key handlers first, not straight to the focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(k);
            return true;
        }
    }
    return QTableView::event(event);
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    const int pressed = kepKeyCode(event->key());
    const int pressedShift = kepShiftState(event->modifiers());
    int code = pressed;
    int shift = pressedShift;
    if (onKeyDown) onKeyDown(code, shift);
    const bool changed = code != pressed || shift != pressedShift;
    if (changed && code == 0) {
        event->accept();
        return;
    }
    int key = event->key();
    QString text = event->text();
    if (changed) {
        key = code == pressed ? key : qtKeyOf(code);
        if (code != pressed) text = typedBy(code, shift);
    }
    if (!text.isEmpty()) {
        int ascii = text.at(0).unicode();
        if (onKeyPress) onKeyPress(ascii);
        // Typed characters go to the owner only: the grid does not search by them.
        if (ascii == 0 || QChar(ascii).isPrint() || text.at(0).isPrint()) {
            event->accept();
            return;
        }
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        event->accept();
        QWidget::focusNextPrevChild(key == Qt::Key_Tab && !(shift & 1));
        return;
    }
    const UserMove user(*this);
    if (!changed) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The key pressed is used up: passed on unhandled, it would reach the window as itself.
    QKeyEvent other(QEvent::KeyPress, key, kepModifiers(shift), text);
    QTableView::keyPressEvent(&other);
    event->accept();
}

bool FlexGrid::focusNextPrevChild(bool next) {
    if (keepFocus_) return true;
    // No simulated Tab through the cells: Tab is a key for the owner (see event()).
    return QWidget::focusNextPrevChild(next);
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    const UserMove user(*this);
    QTableView::mousePressEvent(event);
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    const UserMove user(*this);
    QTableView::mouseMoveEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    const UserMove user(*this);
    QTableView::mouseReleaseEvent(event);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    {
        const UserMove user(*this);
        QTableView::mouseDoubleClickEvent(event);
    }
    if (onDblClick) onDblClick();
}

void FlexGrid::focusInEvent(QFocusEvent* event) {
    {
        // Taking the focus does not move the cursor (the view would put it on the first cell).
        const ViewMoveGuard guard(*this);
        QTableView::focusInEvent(event);
    }
    cursorMoved();
    if (onGotFocus) onGotFocus();
}

void FlexGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (onScroll) onScroll();
}
