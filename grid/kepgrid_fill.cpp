// Filling, refreshing and painting.
#include "kepgrid.h"

#include "keperror.h"
#include "utiles.h"

#include <cmath>

namespace {

// Cap on the cells a fill loads. llenaG divides it by the column count plus one to get a row
// limit. For example, 9 columns give 350000 / 10 = 35000 rows.
constexpr double kCellCap = 350000.0;

// The number after "BackColo": decimal or "&H" hexadecimal, as a 32-bit value. A word that
// holds no such number gives nothing.
bool colorNumber(const QString& word, std::uint32_t* color) {
    // Drops the eight characters "BackColo". The trimmed rest, less one trailing "&", must be the
    // whole number.
    QString t = trimSpaces(word.mid(8));
    if (t.endsWith(u'&')) t.chop(1);
    bool ok = false;
    if (t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        // More than eight hex digits cannot fit 32 bits, so such a word is refused before
        // conversion.
        if (digits.isEmpty() || digits.size() > 8) return false;
        const uint v = digits.toUInt(&ok, 16);
        if (!ok) return false;
        *color = v;
        return true;
    }
    const qlonglong v = t.toLongLong(&ok, 10);
    // Decimal values from INT32_MIN to UINT32_MAX are taken. A negative value keeps its 32-bit
    // pattern through the unsigned cast, so -1 gives 0xFFFFFFFF.
    if (!ok || v < INT32_MIN || v > UINT32_MAX) return false;
    *color = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

// Writes the rows of Gs (replaced by GridSet when one is given) into the control. It returns the
// rows loaded, or -(limCarga + 1) when the limit cut the load, or 0 for an empty fill. cantRow and
// limCarga are read and written back.
int kepGrid::llenaG(const Variant& GridSet, bool vacio, int tipo, const QList<int>& noVan,
                    int& cantRow, int& limCarga) {
    // The owner may drop this engine from an event handler while the fill lets events run.
    const std::shared_ptr<kepGrid> keepAlive = weak_from_this().lock();
    GridControl& g = control();
    const double q = kCellCap / (g.Cols() + 1);
    // A zero limit, or one above the cap's row count, is replaced by that row count.
    if (limCarga == 0 || limCarga > q) limCarga = static_cast<int>(std::nearbyint(q));
    // The token is checked in the cell loop with isCurrentFill, so a fill started later wins over
    // this one.
    const std::uint64_t fill = g.beginFill();

    // Nonzero Ocupado_ makes TestCrow return at once, so row-change checks are held off while
    // cells are rewritten.
    Ocupado_ = -1;
    InitRec();
    TipoGrid_ = tipo;
    int result = 0;

    if (vacio) {
        // An empty fill keeps two rows of UltCampo_ + 1 fields. A type 0 grid writes both from the
        // blank record and shows at least 3 control rows, with the first two data rows' cells
        // cleared.
        Gs = DataMatrix(UltCampo_ + 1, 2);
        if (tipo == 0) {
            MeterRec(0);
            MeterRec(1);
            g.SetRows(utiles().Maximo({3, FilasGrid_}));
            for (int c = 0; c < NColu_; ++c) {
                g.SetTextMatrix(FilasTitulo_, c, QString());
                g.SetTextMatrix(FilasTitulo_ + 1, c, QString());
            }
        } else {
            g.SetRows(1);
        }
        Ocupado_ = 0;
        return 0;
    }

    if (!GridSet.isEmpty()) {
        if (!GridSet.isMatrix())
            throw KepError(13, QStringLiteral("Type mismatch"), QStringLiteral("KepGrid"));
        Gs = GridSet.matrix();
    }
    // -1 means every row of Gs.
    if (cantRow == -1) cantRow = Gs.rowUBound();
    // With limCarga 100 and cantRow 250, the result is -101 and rows 0..100 are loaded.
    if (cantRow > limCarga) {
        result = -(limCarga + 1);
        cantRow = limCarga;
    } else {
        result = cantRow + 1;
    }
    // Type 0 grids get two blank entry rows after the loaded ones; cantRow then counts them too.
    if (tipo == 0) {
        if (Gs.fieldCount() == 0) Gs = DataMatrix(UltCampo_ + 1, 0);
        Gs.resizeRows(cantRow + 3);
        MeterRec(cantRow + 1);
        MeterRec(cantRow + 2);
        cantRow = Gs.rowUBound();
    }
    g.SetRows(utiles().Maximo({FilasTitulo_ + cantRow + 1, FilasGrid_}));
    FilasGrid_ = g.Rows();

    // Each earlier deletion shifts the later rows up by one, so the k-th position is lowered by k.
    // This holds only when noVan is ascending; {3, 5} deletes 3, then 4.
    for (qsizetype k = 0; k < noVan.size(); ++k) {
        BorrarGs(noVan[k] - static_cast<int>(k), true);
        --cantRow;
        result = cantRow + 1;
    }

    bool superseded = false;
    Variant style;
    for (int r = 0; r <= cantRow && !superseded; ++r) {
        // The control grows a row whenever the data row passes its last row.
        if (r > FilasGrid_ - 1 - FilasTitulo_) g.SetRows(g.Rows() + 1);
        regi_ = LinealRec(Gs, r);
        g.SetEnabled(false);
        for (int c = 0; c < NColu_; ++c) {
            style = Variant();
            const Variant text = EditCpo(c, r, style);
            // A newer fill of this control ran while the owner let events run: its result
            // stands, and this one stops here.
            if (!g.isCurrentFill(fill)) {
                superseded = true;
                break;
            }
            g.SetTextMatrix(FilasTitulo_ + r, c, text.toString());
            if (!style.toString().isEmpty()) Pinta(style.toString(), r, c);
        }
        g.SetEnabled(true);
        if (g.Visible() && g.ParentEnabled()) g.SetFocus();
    }
    // A superseded fill leaves regi_ as the newer fill set it.
    if (!superseded) regi_ = LinealRec(Gs, g.Row() < 1 ? 0 : g.Row() - FilasTitulo_);
    Ocupado_ = 0;
    return result;
}

// Rewrites the cells of data rows 0..cantRow from Gs, with the control hidden meanwhile. Gs itself
// is not resized.
void kepGrid::Refresh(int& cantRow) {
    GridControl& g = control();
    Ocupado_ = -1;
    if (cantRow == -1) cantRow = Gs.rowUBound();
    g.SetVisible(false);
    // A grid of nonzero type that has too few rows is left as it is.
    if (g.Rows() < cantRow + FilasTitulo_ + 1) {
        if (TipoGrid_ != 0) {
            g.SetVisible(true);
            Ocupado_ = 0;
            return;
        }
        g.SetRows(cantRow + FilasTitulo_ + 1);
    }
    Variant style;
    for (int r = 0; r <= cantRow; ++r) {
        regi_ = LinealRec(Gs, r);
        for (int c = 0; c < NColu_; ++c) {
            style = Variant();
            const Variant text = EditCpo(c, r, style);
            g.SetTextMatrix(FilasTitulo_ + r, c, text.toString());
            if (!style.toString().isEmpty()) Pinta(style.toString(), r, c);
        }
    }
    g.SetVisible(true);
    // The record buffer follows the cursor's row again, as after a fill, so that the next
    // row check compares the row the cursor is on.
    regi_ = LinealRec(Gs, g.Row() < 1 ? 0 : g.Row() - FilasTitulo_);
    Ocupado_ = 0;
}

// Applies a comma-separated list of style words to one data cell. Later words override earlier
// ones, and unknown words are skipped. Only words longer than four letters starting "BackColo"
// carry a number.
void kepGrid::Pinta(const QString& words, int iRow, int icol) {
    GridControl& g = control();
    // Each applied word moves the control's current cell to the painted cell, and it is not moved
    // back.
    auto toCell = [&] {
        g.SetRow(FilasTitulo_ + iRow);
        g.SetCol(icol);
    };
    for (const QString& w : words.split(u',')) {
        if (w.size() > 4) {
            std::uint32_t color = 0;
            if (w.left(8) != u"BackColo" || !colorNumber(w, &color)) continue;
            toCell();
            g.SetCellBackColor(color);
        } else if (w == u"Norm") {
            toCell();
            g.SetCellFontBold(false);
            g.SetCellForeColor(0x80000008u);
            g.SetCellBackColor(0x80000005u);
        } else if (w == u"Bold") {
            toCell();
            g.SetCellFontBold(true);
        } else if (w == u"Red" || w == u"RedS") {
            toCell();
            g.SetCellForeColor(255);
            g.SetCellFontBold(true);
        } else if (w == u"RedL") {
            toCell();
            g.SetCellForeColor(255);
        } else if (w == u"BluL") {
            toCell();
            g.SetCellForeColor(0xFF0000u);
            g.SetCellFontBold(false);
        } else if (w == u"Blue") {
            toCell();
            g.SetCellForeColor(0xFF0000u);
            g.SetCellFontBold(true);
        } else if (w == u"Gree") {
            toCell();
            g.SetCellForeColor(0xC000u);
            g.SetCellFontBold(true);
        }
    }
}

void kepGrid::PintaRows(std::uint32_t color, int row, int inic, int& fini) {
    GridControl& g = control();
    g.SetRow(row);
    // -1 means up to the last column, and the column count is written back to the caller.
    if (fini == -1) fini = g.Cols();
    for (int c = inic; c < fini; ++c) {
        g.SetCol(c);
        g.SetCellBackColor(color);
    }
}
