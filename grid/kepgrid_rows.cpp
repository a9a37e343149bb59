// Entry lines, row operations on the data matrix and the row-change check.
#include "kepgrid.h"

#include "globals.h"
#include "keperror.h"
#include "uiservices.h"

namespace {

// Copies every field of row from into row to.
void copyRow(DataMatrix& m, int from, int to) {
    for (int k = 0; k < m.fieldCount(); ++k) m.set(k, to, m.at(k, from));
}

}  // namespace

// When the cursor has left a data row whose buffered values differ from Gs, emits grabar. A cancel
// redraws that row from Gs; otherwise AgregaLinea keeps entry rows. regi_ and TextoFila_ then
// follow the new row.
void kepGrid::TestCrow(int& grabRow) {
    if (Ocupado_) return;
    Ocupado_ = -1;
    auto check = [&] {
        GridControl& g = control();
        // A cursor below the data rows forces the check even when the row is unchanged.
        if (grabRow == 0 && g.Row() > Gs.rowUBound() + 1 + FilasTitulo_) grabRow = -1;
        if (g.Row() == FilaAnt_ && grabRow == 0) {
            Ocupado_ = 0;
            return;
        }
        if (FilaAnt_ >= FilasTitulo_ && FilaAnt_ <= FilasTitulo_ + Gs.rowUBound()) {
            const int stored = FilaAnt_ - FilasTitulo_;
            for (int k = 0; k <= UltCampo_; ++k) {
                if (k >= static_cast<int>(regi_.size()) || k > Gs.fieldUBound())
                    subscriptOutOfRange();
                // The first differing field decides; at most one grabar is emitted per row change.
                if (regi_[static_cast<size_t>(k)] == Gs.at(k, stored)) continue;
                bool Cancel = false;
                emit grabar(Cancel);
                if (Cancel) {
                    int left = FilaAnt_;
                    undo(left);
                } else {
                    AgregaLinea();
                }
                break;
            }
        }
        if (g.Row() >= FilasTitulo_) regi_ = LinealRec(Gs, g.Row() - FilasTitulo_);
        for (int c = 0; c < NColu_; ++c) {
            if (c >= static_cast<int>(TextoFila_.size())) subscriptOutOfRange();
            TextoFila_[static_cast<size_t>(c)] = g.TextMatrix(g.Row(), c);
        }
        if (g.Row() != FilaAnt_) emit chgRow();
        FilaAnt_ = g.Row();
        Ocupado_ = 0;
    };
    // In debug mode errors reach the caller unhandled.
    if (ModoDebug) {
        check();
        return;
    }
    try {
        check();
    } catch (const KepError& e) {
        // Errors numbered 9 are dropped without a message. Others are shown, and in both cases
        // Ocupado_ is cleared so later checks run.
        if (e.number() != 9) {
            ui().messageBox(MsgIcon::Critical,
                            QStringLiteral("Error número ") + QString::number(e.number()),
                            e.description() + QStringLiteral(" en 'KepGrid'") +
                                QStringLiteral("con ") + QStringLiteral("\r\n") + e.source(),
                            MsgButtons::Ok);
        }
        Ocupado_ = 0;
    }
}

// cr is a control row; its data row is reloaded into regi_ and redrawn from Gs.
void kepGrid::undo(int& cr) {
    GridControl& g = control();
    regi_ = LinealRec(Gs, cr - FilasTitulo_);
    Variant style;
    for (int c = 0; c < NColu_; ++c) {
        style = Variant(QString());
        g.SetTextMatrix(cr, c, EditCpo(c, cr - FilasTitulo_, style).toString());
    }
}

void kepGrid::NuevaLinea() {
    GridControl& g = control();
    const int u = Gs.rowUBound();
    InitRec();
    if (Gs.fieldCount() == 0) Gs = DataMatrix(UltCampo_ + 1, 0);
    Gs.resizeRows(u + 2);
    MeterRec(u + 1);
    // The control grows only when the old last index passes its data rows.
    if (u > g.Rows() - FilasTitulo_) g.SetRows(g.Rows() + 1);
}

// Keeps blank entry rows after the data. One row is appended when the last row's first column has
// text, and another when the row before it does. Type 1 grids get none.
void kepGrid::AgregaLinea() {
    if (TipoGrid_ == 1) return;
    GridControl& g = control();
    int u = Gs.rowUBound();
    // Nothing is added once Gs has as many rows as the control minus one.
    if (!(u < g.Rows() - 1)) return;
    auto appendBlank = [&] {
        InitRec();
        Gs.resizeRows(Gs.rowCount() + 1);
        MeterRec(Gs.rowUBound());
        if (u > g.Rows() - FilasTitulo_) g.SetRows(g.Rows() + 1);
    };
    if (!trimSpaces(g.TextMatrix(FilasTitulo_ + u, 0)).isEmpty()) {
        appendBlank();
        ++u;
    }
    if (!trimSpaces(g.TextMatrix(FilasTitulo_ + u - 1, 0)).isEmpty()) appendBlank();
    if (FilaAnt_ > g.Rows() - (FilasTitulo_ + 2)) g.SetRows(g.Rows() + 1);
}

// Removes data row l + 1 - FilasTitulo_ by shifting later rows up. A single remaining row is reset
// to the blank record instead. A control row is dropped unless BaseRows is set and the control is
// at FilasMin_.
void kepGrid::BorrarGs(int l, bool BaseRows) {
    GridControl& g = control();
    const int u = Gs.rowUBound();
    const int first = l + 1 - FilasTitulo_;
    if (first < 0 && u > 0) subscriptOutOfRange();
    for (int r = first; r <= u - 1; ++r) copyRow(Gs, r + 1, r);
    if (u > 0) {
        Gs.resizeRows(u);
    } else if (u == 0) {
        InitRec();
        MeterRec(0);
    }
    if (g.Rows() > FilasMin_ || !BaseRows) g.SetRows(g.Rows() - 1);
}

// Returns the new last data index. A type 1 grid with one control row and one data row reuses row
// 0 without growing Gs.
int kepGrid::AgregarGs() {
    GridControl& g = control();
    int result = 0;
    if (TipoGrid_ == 1 && g.Rows() == 1 && Gs.rowUBound() == 0) {
        result = 0;
    } else {
        if (Gs.fieldCount() == 0) Gs = DataMatrix(UltCampo_ + 1, 0);
        Gs.resizeRows(Gs.rowCount() + 1);
        result = Gs.rowUBound();
    }
    g.SetRows(g.Rows() + 1);
    return result;
}

// Shifts rows l..end down one and writes rx, or regi_ when rx is null, into row l.
void kepGrid::InsertGs(int l, const std::vector<Variant>* rx, bool) {
    GridControl& g = control();
    g.SetRows(g.Rows() + 1);
    if (Gs.fieldCount() == 0) Gs = DataMatrix(UltCampo_ + 1, 0);
    Gs.resizeRows(Gs.rowCount() + 1);
    if (l < 0 || l > Gs.rowUBound()) subscriptOutOfRange();
    for (int r = Gs.rowUBound(); r >= l + 1; --r) copyRow(Gs, r - 1, r);
    for (int k = 0; k <= UltCampo_; ++k) {
        const std::vector<Variant>& src = rx ? *rx : regi_;
        if (k >= static_cast<int>(src.size()) || k > Gs.fieldUBound()) subscriptOutOfRange();
        Gs.set(k, l, src[static_cast<size_t>(k)]);
    }
}
