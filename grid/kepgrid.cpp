/*
 * Gives a kepGrid bounds-checked access to the data matrix Gs, the record buffer regi and the
 * column definitions, and binds it to its grid control. Any index outside the matrix, the record
 * or the definitions raises error 9, and using the control or the owner while none is set raises
 * error 91. Records move between Gs and regi a whole row at a time: TomarRec loads a row, MeterRec
 * stores it back and InitRec blanks it by field type.
 */
#include "kepgrid.h"

#include "globals.h"
#include "graberror.h"
#include "keperror.h"

namespace {

// The blank for a field type code is text, 16-bit zero, the empty date or 16-bit -1. Any other
// code gives Empty, which InitRec reads as "keep the current value".
Variant blankOf(int type) {
    switch (type) {
        case 0:
            return Variant(QString());
        case 1:
            return Variant(std::int16_t{0});
        case 2:
            return Variant(DateTime::emptyDate());
        case 3:
            return Variant(std::int16_t{-1});
        default:
            return Variant();
    }
}

}  // namespace

void kepGrid::subscriptOutOfRange() {
    throw KepError(9, QStringLiteral("Subscript out of range"), QStringLiteral("KepGrid"));
}

kepGrid::kepGrid() = default;

kepGrid::~kepGrid() = default;

GridControl& kepGrid::control() const {
    if (!grid_)
        throw KepError(91, QStringLiteral("Object variable or With block variable not set"),
                       QStringLiteral("KepGrid"));
    return *grid_;
}

// d is the data row under the cursor: with one title row, cursor row 3 gives data row 2. A cursor
// past the last stored row, such as a fresh entry line, gives Empty, and a cursor inside the title
// rows raises error 9.
Variant kepGrid::Current(int r) const {
    const int d = control().Row() - FilasTitulo_;
    if (d > Gs.rowUBound()) return Variant();
    if (d < 0 || r < 0 || r > Gs.fieldUBound()) subscriptOutOfRange();
    return Gs.at(r, d);
}

int kepGrid::CurLin() const { return FilaAnt_ - FilasTitulo_ + 1; }

void kepGrid::setCurLin(int i) {
    FilaAnt_ = i + FilasTitulo_ - 1;
    control().SetRow(FilaAnt_);
}

int kepGrid::campo(int i) const {
    if (i < 0 || i >= static_cast<int>(TipoCampo.size())) subscriptOutOfRange();
    return TipoCampo[static_cast<size_t>(i)];
}

// Both vectors grow to UltCampo_ + 1 entries. Index 0 starts the definition over and refills them
// blank, while higher indices keep the earlier entries.
void kepGrid::setCampo(int i, int v) {
    if (i > UltCampo_) UltCampo_ = i;
    const size_t n = static_cast<size_t>(UltCampo_) + 1;
    if (i <= 0) {
        TipoCampo.assign(n, 0);
        regi_.assign(n, Variant());
    } else {
        TipoCampo.resize(n, 0);
        regi_.resize(n);
    }
    if (i < 0) subscriptOutOfRange();
    TipoCampo[static_cast<size_t>(i)] = v;
}

void kepGrid::setGset(int i, int l, const Variant& v) {
    if (i < 0 || i > Gs.fieldUBound() || l < 0 || l > Gs.rowUBound()) subscriptOutOfRange();
    Gs.set(i, l, v);
}

Variant kepGrid::Gset(int i, int l) const {
    if (i < 0 || i > Gs.fieldUBound() || l < 0 || l > Gs.rowUBound()) subscriptOutOfRange();
    return Gs.at(i, l);
}

// i = 1 gives the last field index and i = 2 the last row index; no storage or any other i gives
// -1. A TipoGrid_ 1 grid whose control has a single row reports -1 rows even though Gs holds row
// 0.
int kepGrid::LimGS(int i) {
    try {
        if (Gs.fieldCount() == 0 || (i != 1 && i != 2)) return -1;
        const int bound = i == 1 ? Gs.fieldUBound() : Gs.rowUBound();
        if (TipoGrid_ == 1 && i == 2 && bound == 0 && control().Rows() == 1) return -1;
        return bound;
    } catch (const KepError& e) {
        // Errors are logged and -1 is returned, so the caller sees an empty grid instead of an
        // exception.
        GrabaError(QStringLiteral("KepGrid"), QStringLiteral("LimGs-") + (grid_ ? grid_->Name() : QString()),
                   e, {}, QString(), true, Variant(true));
        return -1;
    }
}

Variant kepGrid::regi(int i) const {
    if (i < 0 || i >= static_cast<int>(regi_.size())) subscriptOutOfRange();
    return regi_[static_cast<size_t>(i)];
}

void kepGrid::setRegi(int i, const Variant& v) {
    if (i < 0 || i >= static_cast<int>(regi_.size())) subscriptOutOfRange();
    regi_[static_cast<size_t>(i)] = v;
}

// A null m makes control() raise error 91, which is logged here and not passed on; otherwise the
// control is cleared.
void kepGrid::setGrid(GridControl* m) {
    try {
        grid_ = m;
        mIndex = control().Index();
        FilasGrid_ = control().Rows();
        control().Clear();
    } catch (const KepError& e) {
        GrabaError(QStringLiteral("KepGrid"), QStringLiteral("set grid-"), e, {}, QString(), true,
                   Variant(true));
    }
}

// l is the new last row index. A matrix with no storage is created with UltCampo_ + 1 fields; an
// existing one only changes its row count.
void kepGrid::ExtGs(int l) {
    try {
        if (l < 0) subscriptOutOfRange();
        if (Gs.fieldCount() == 0) {
            Gs = DataMatrix(UltCampo_ + 1, l + 1);
            return;
        }
        Gs.resizeRows(l + 1);
    } catch (const KepError& e) {
        GrabaError(QStringLiteral("KepGrid"), QStringLiteral("LimGs-") + (grid_ ? grid_->Name() : QString()),
                   e, {}, QString(), true, Variant(true));
    }
}

void kepGrid::setNColu(int i) {
    NColu_ = i;
    UltCampo_ = i - 1;
}

// A row past the end gives a record of fieldCount entries, all Empty, which TomarRec uses to start
// a new line.
std::vector<Variant> kepGrid::LinealRec(const DataMatrix& arr, int f) const {
    // A matrix without storage (a grid never filled) has no record to take.
    if (arr.fieldCount() == 0 || f < 0) subscriptOutOfRange();
    std::vector<Variant> rec(static_cast<size_t>(arr.fieldCount()));
    if (f > arr.rowUBound()) return rec;
    for (int k = 0; k < arr.fieldCount(); ++k) rec[static_cast<size_t>(k)] = arr.at(k, f);
    return rec;
}

std::vector<Variant> kepGrid::VntRec(int l) const {
    if (l < 0 || l > Gs.rowUBound()) subscriptOutOfRange();
    return LinealRec(Gs, l);
}

// Error 9 is raised partway if the record or the matrix has fewer than UltCampo_ + 1 fields, and
// the fields before that point are already written.
void kepGrid::MeterRec(int f) {
    if (f < 0 || f > Gs.rowUBound()) subscriptOutOfRange();
    for (int k = 0; k <= UltCampo_; ++k) {
        if (k > Gs.fieldUBound() || k >= static_cast<int>(regi_.size())) subscriptOutOfRange();
        Gs.set(k, f, regi_[static_cast<size_t>(k)]);
    }
}

// The record takes the width of a Gs row, which may differ from UltCampo_ + 1.
void kepGrid::TomarRec(int i) { regi_ = LinealRec(Gs, i); }

void kepGrid::InitRec() {
    for (int k = 0; k <= UltCampo_; ++k) {
        if (k >= static_cast<int>(regi_.size()) || k >= static_cast<int>(TipoCampo.size()))
            subscriptOutOfRange();
        const Variant blank = blankOf(TipoCampo[static_cast<size_t>(k)]);
        if (!blank.isEmpty()) regi_[static_cast<size_t>(k)] = blank;
    }
}

// FilasTitulo_ follows the flag, so every conversion between control row and data row shifts by
// one when the flag changes.
void kepGrid::setPonerTitulo(bool v) {
    SinTitulo_ = !v;
    FilasTitulo_ = v ? 1 : 0;
}

// tipo picks one of the nine slots that tituG fills for each column: field, kind and pattern of
// the main part, then of the second and third parts.
Variant kepGrid::cpoF(int tipo, int colu) const {
    if (tipo < 0 || tipo > 8 || colu < 0 || colu >= static_cast<int>(DefCol.size()))
        subscriptOutOfRange();
    return DefCol[static_cast<size_t>(colu)][static_cast<size_t>(tipo)];
}

void kepGrid::setCpoF(int tipo, int colu, const Variant& v) {
    if (tipo < 0 || tipo > 8 || colu < 0 || colu >= static_cast<int>(DefCol.size()))
        subscriptOutOfRange();
    DefCol[static_cast<size_t>(colu)][static_cast<size_t>(tipo)] = v;
}

Variant kepGrid::callOwner(const QString& name, OwnerArgs& args) const {
    if (!funF)
        throw KepError(91, QStringLiteral("Object variable or With block variable not set"),
                       QStringLiteral("KepGrid"));
    return funF->call(name, args);
}
