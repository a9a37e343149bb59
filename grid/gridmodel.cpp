/*
 * Holds the cells as row-major vectors of texts and styles, rows × columns, the fixed title row
 * included, and shows them to a Qt table view. Rows below the fixed one are model rows, shifted by
 * the fixed count, and the fixed row's texts are the horizontal header. Cell writes do not notify
 * the view at once: they widen a dirty rectangle that a zero-interval single-shot timer flushes as
 * one signal once events run. Colour codes become brushes through a cache tied to the palette.
 */
#include "gridmodel.h"

#include "keperror.h"

#include <algorithm>

// Top bit set: the low byte picks a palette role, and any unlisted number gives the window colour.
// Otherwise the low three bytes are red, green and blue, so 0x00336699 gives red 0x99, green 0x66,
// blue 0x33.
QColor gridColor(std::uint32_t code, const QPalette& palette) {
    if (code & 0x80000000u) {
        switch (code & 0xFFu) {
            case 5:
                return palette.color(QPalette::Base);
            case 8:
                return palette.color(QPalette::Text);
            case 15:
                return palette.color(QPalette::Button);
            case 18:
                return palette.color(QPalette::ButtonText);
            default:
                return palette.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(code & 0xFF), static_cast<int>((code >> 8) & 0xFF),
                  static_cast<int>((code >> 16) & 0xFF));
}

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {
    boldFont_.setBold(true);
    changeTimer_.setSingleShot(true);
    changeTimer_.setInterval(0);
    connect(&changeTimer_, &QTimer::timeout, this, &GridModel::flushChanges);
}

size_t GridModel::cellIndex(int row, int col) const {
    // In a grid of 3 columns, cell (2, 1) sits at 2 × 3 + 1 = 7. A cell outside raises KepError
    // 381 naming TextMatrix, whichever method asked.
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_)
        throw KepError(381, QStringLiteral("Subscript out of range"), QStringLiteral("TextMatrix"));
    return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
}

void GridModel::setGridRows(int rows) {
    // The fixed row cannot be removed here. Rows come and go at the end: with one fixed row, going
    // from 2 to 5 rows inserts model rows 1 to 3. The stride is unchanged, so kept cells stay
    // where they are.
    rows = std::max(rows, fixed_);
    if (rows == rows_) return;
    const int oldModel = rows_ - fixed_;
    const int newModel = rows - fixed_;
    if (newModel > oldModel) beginInsertRows(QModelIndex(), std::max(oldModel, 0), newModel - 1);
    else beginRemoveRows(QModelIndex(), newModel, oldModel - 1);
    rows_ = rows;
    texts_.resize(static_cast<size_t>(rows_) * cols_);
    styles_.resize(static_cast<size_t>(rows_) * cols_);
    if (newModel > oldModel) endInsertRows();
    else endRemoveRows();
    // A dirty rectangle reaching past the new last row is cut there; one lying wholly below it is
    // dropped.
    if (dirtyBottom_ >= rows_) dirtyBottom_ = rows_ - 1;
    if (dirtyTop_ > dirtyBottom_) dirtyTop_ = dirtyBottom_ = -1;
}

void GridModel::setGridCols(int cols) {
    cols = std::max(cols, 0);
    if (cols == cols_) return;
    // A new column count changes the stride, so cells are copied cell by cell into new vectors,
    // columns past the smaller count are lost, and the view is reset. The reset repaints
    // everything, so any dirty rectangle is dropped.
    beginResetModel();
    std::vector<QString> texts(static_cast<size_t>(rows_) * cols);
    std::vector<CellStyle> styles(static_cast<size_t>(rows_) * cols);
    const int keep = std::min(cols, cols_);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < keep; ++c) {
            texts[static_cast<size_t>(r) * cols + c] = std::move(texts_[cellIndex(r, c)]);
            styles[static_cast<size_t>(r) * cols + c] = styles_[cellIndex(r, c)];
        }
    }
    texts_.swap(texts);
    styles_.swap(styles);
    cols_ = cols;
    dirtyTop_ = dirtyBottom_ = -1;
    endResetModel();
}

void GridModel::setFixedRows(int fixed) {
    // At most one fixed row. Changing it shifts every model row by one, hence the reset.
    fixed = std::clamp(fixed, 0, 1);
    if (fixed == fixed_) return;
    beginResetModel();
    fixed_ = fixed;
    if (rows_ < fixed_) {
        rows_ = fixed_;
        texts_.resize(static_cast<size_t>(rows_) * cols_);
        styles_.resize(static_cast<size_t>(rows_) * cols_);
    }
    endResetModel();
}

void GridModel::markChanged(int row, int col) {
    // Title-row cells only flag the header. Other cells widen the rectangle to cover every cell
    // written since the last flush, so a fill of many cells costs one dataChanged.
    if (row < fixed_) {
        headerDirty_ = true;
    } else if (dirtyTop_ < 0) {
        dirtyTop_ = dirtyBottom_ = row;
        dirtyLeft_ = dirtyRight_ = col;
    } else {
        dirtyTop_ = std::min(dirtyTop_, row);
        dirtyBottom_ = std::max(dirtyBottom_, row);
        dirtyLeft_ = std::min(dirtyLeft_, col);
        dirtyRight_ = std::max(dirtyRight_, col);
    }
    if (!changeTimer_.isActive()) changeTimer_.start();
}

void GridModel::flushChanges() {
    changeTimer_.stop();
    if (headerDirty_) {
        headerDirty_ = false;
        if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    }
    if (dirtyTop_ >= 0) {
        // Grid rows become model rows by taking off the fixed count. The rectangle is emptied
        // before the signal, so writes made by its receivers start a new one.
        const QModelIndex tl = createIndex(dirtyTop_ - fixed_, dirtyLeft_);
        const QModelIndex br = createIndex(dirtyBottom_ - fixed_, dirtyRight_);
        dirtyTop_ = dirtyBottom_ = -1;
        emit dataChanged(tl, br);
    }
}

void GridModel::setText(int row, int col, const QString& text) {
    QString& cell = texts_[cellIndex(row, col)];
    cell = text;
    markChanged(row, col);
}

void GridModel::setBackColor(int row, int col, std::uint32_t color) {
    CellStyle& s = styles_[cellIndex(row, col)];
    s.back = color;
    s.flags |= CellStyle::HasBack;
    markChanged(row, col);
}

void GridModel::setForeColor(int row, int col, std::uint32_t color) {
    CellStyle& s = styles_[cellIndex(row, col)];
    s.fore = color;
    s.flags |= CellStyle::HasFore;
    markChanged(row, col);
}

void GridModel::setBold(int row, int col, bool bold) {
    CellStyle& s = styles_[cellIndex(row, col)];
    if (bold) s.flags |= CellStyle::Bold;
    else s.flags &= static_cast<std::uint8_t>(~CellStyle::Bold);
    markChanged(row, col);
}

void GridModel::clear() {
    // Everything is repainted at once here, so a pending flush is dropped.
    std::fill(texts_.begin(), texts_.end(), QString());
    std::fill(styles_.begin(), styles_.end(), CellStyle{});
    changeTimer_.stop();
    dirtyTop_ = dirtyBottom_ = -1;
    headerDirty_ = false;
    if (rows_ > fixed_ && cols_ > 0)
        emit dataChanged(createIndex(0, 0), createIndex(rows_ - fixed_ - 1, cols_ - 1));
    if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_ - fixed_;
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

const QBrush& GridModel::brush(std::uint32_t code) const {
    auto it = brushes_.find(code);
    if (it == brushes_.end()) it = brushes_.insert(code, QBrush(gridColor(code, palette_)));
    return *it;
}

QVariant GridModel::data(const QModelIndex& idx, int role) const {
    if (!idx.isValid()) return QVariant();
    // An empty variant leaves the view's default look for that role.
    const size_t i = static_cast<size_t>(idx.row() + fixed_) * cols_ + idx.column();
    switch (role) {
        case Qt::DisplayRole:
            return texts_[i];
        case Qt::BackgroundRole:
            if (styles_[i].flags & CellStyle::HasBack) return brush(styles_[i].back);
            return QVariant();
        case Qt::ForegroundRole:
            if (styles_[i].flags & CellStyle::HasFore) return brush(styles_[i].fore);
            return QVariant();
        case Qt::FontRole:
            if (styles_[i].flags & CellStyle::Bold) return boldFont_;
            return QVariant();
        default:
            return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || fixed_ < 1 || section < 0 || section >= cols_)
        return QVariant();
    if (role == Qt::DisplayRole) return texts_[static_cast<size_t>(section)];
    return QVariant();
}

void GridModel::setPalette(const QPalette& palette) {
    // Cached brushes may hold system colours taken from the old palette.
    palette_ = palette;
    brushes_.clear();
}
