#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QFont>
#include <QHash>
#include <QPalette>
#include <QTimer>

#include <cstdint>
#include <vector>

// The colour of a 32-bit code 0x00BBGGRR; with the top bit set, the system colour named by
// the low byte (5 window background, 8 window text, 15 button face), taken from `palette`.
QColor gridColor(std::uint32_t code, const QPalette& palette);

// Cell texts and styles of a flexible grid in flat row-major arrays (no object per cell).
// Grid row 0 is the title row when the grid has one fixed row: the view shows it as the
// header, and model row r is grid row r + fixedRows.
class GridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    struct CellStyle {
        enum : std::uint8_t { HasBack = 1, HasFore = 2, Bold = 4 };
        std::uint32_t back = 0;
        std::uint32_t fore = 0;
        std::uint8_t flags = 0;
    };

    explicit GridModel(QObject* parent = nullptr);

    int gridRows() const { return rows_; }
    int gridCols() const { return cols_; }
    int fixedRows() const { return fixed_; }
    void setGridRows(int rows);
    void setGridCols(int cols);
    void setFixedRows(int fixed);  // 0 or 1

    const QString& text(int row, int col) const { return texts_[cellIndex(row, col)]; }
    void setText(int row, int col, const QString& text);
    const CellStyle& style(int row, int col) const { return styles_[cellIndex(row, col)]; }
    void setBackColor(int row, int col, std::uint32_t color);
    void setForeColor(int row, int col, std::uint32_t color);
    void setBold(int row, int col, bool bold);
    void clear();

    // Sends the pending change notices now instead of when events next run.
    void flushChanges();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setPalette(const QPalette& palette);

private:
    size_t cellIndex(int row, int col) const;
    void markChanged(int row, int col);
    const QBrush& brush(std::uint32_t code) const;

    int rows_ = 0;
    int cols_ = 0;
    int fixed_ = 1;
    std::vector<QString> texts_;
    std::vector<CellStyle> styles_;

    // Cell changes are announced once when events next run: writing a cell costs no
    // view work, however many cells a fill writes.
    QTimer changeTimer_;
    int dirtyTop_ = -1, dirtyBottom_ = -1, dirtyLeft_ = 0, dirtyRight_ = 0;
    bool headerDirty_ = false;

    QPalette palette_;
    mutable QHash<std::uint32_t, QBrush> brushes_;
    QFont boldFont_;
};
