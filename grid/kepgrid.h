#pragma once

#include "gridcontrol.h"
#include "gridfiller.h"
#include "ownermethods.h"
#include "variant.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
class KepControl;

// Drives one grid control of an owner window: keeps every row in the data matrix Gs
// (field, row), the current row in the record buffer regi, makes each cell's text from the
// column definitions, paints styles, checks row changes and lays editors over cells.
//
// Create it with std::make_shared: a fill holds the engine alive while it runs, so the
// owner may replace its engine from an event handler that runs in the middle of a fill.
class kepGrid final : public QObject,
                      public GridFiller,
                      public std::enable_shared_from_this<kepGrid> {
    Q_OBJECT
public:
    kepGrid();
    ~kepGrid() override;

    // The owner window: every call by method name goes to it.
    OwnerMethods* funF = nullptr;
    // Result of Posicion.
    int oper = 0;
    // Index of the bound control in its control array; -1 when not part of one.
    int mIndex = -1;

    // ---- state, data matrix and records
    int grdInsert() const { return 0; }
    int grdUpdate() const { return 1; }
    Variant Current(int r) const;
    int CurLin() const;
    void setCurLin(int i);
    int campo(int i) const;
    void setCampo(int i, int v);
    void setGset(int i, int l, const Variant& v);
    Variant Gset(int i, int l) const;
    DataMatrix VntSet() const { return Gs; }
    int LimGS(int i);
    Variant regi(int i) const;
    void setRegi(int i, const Variant& v);
    void setColAco(int v) { ColAco_ = v; }
    void setGrid(GridControl* m);
    void ExtGs(int l);
    void BorrarGs(int l, bool BaseRows);
    int AgregarGs();
    int Acumulado() const { return Acumulado_; }
    int NColu() const { return NColu_; }
    void setNColu(int i);

    // ---- filling, refreshing and painting
    // GridSet: a matrix, or Empty to show Gs again. noVan: data rows to remove (empty: none).
    int llenaG(const Variant& GridSet, bool vacio, int tipo, const QList<int>& noVan,
               int& cantRow, int& limCarga) override;
    void Pinta(const QString& words, int iRow, int icol);
    void Refresh(int& cantRow);

    // ---- column definitions and cell text
    Variant EditCpo(int Columna, int fila, Variant& style);
    void tituG(const QString& txt, int size, int campo, int t1, const QString& f1, int c2 = -1,
               int t2 = 1, const QString& f2 = QString(), int c3 = -1, int t3 = 1,
               const QString& f3 = QString(), bool ultcol = false, int filaT = 0);
    void Acomoda(int lateral);

    // ---- in-cell editing and key navigation
    // cmd, cmd2: buttons shown at the right end of the cell, or nullptr for none.
    void EditGrid(GridControl& grid, KepControl& Edt, int& KeyAscii, Variant& valor,
                  QWidget* cmd = nullptr, int AnchoFijo = 0, int Saltar = 0,
                  QWidget* cmd2 = nullptr, const QString& funcOk = QString(),
                  bool conTrim = false);
    void GKeys(const QString& c, GridControl& grid);
    void EditProc(GridControl& grid, KepControl& Edt, int KeyCode, int& Shift, int Saltar);

    // ---- entry lines and row-change events
    void NuevaLinea();
    void AgregaLinea();
    void TestCrow(int& grabRow);
    void undo(int& cr);

    std::vector<Variant> LinealRec(const DataMatrix& arr, int f) const;
    std::vector<Variant> VntRec(int l) const;
    void MeterRec(int f);
    void TomarRec(int i);
    void InitRec();

    // ---- column searches and totals
    Variant MaxMin(int c, int tipo, const Variant& ValUbic) const;
    int Ubica(int c, QString& cla, int exacto, int parcial) const;
    int Posicion();

    void setFilasTitulo(int i) { FilasTitulo_ = i; }
    void setTipoGrid(int t) { TipoGrid_ = t; }
    int colNec() const { return colNec_; }
    void setColNec(int i) { colNec_ = i; }
    void Sort(int col);
    void PintaRows(std::uint32_t color, int row, int inic, int& fini);
    int Find(int c, QString& cla, int orig) const;
    Variant cpoF(int tipo, int colu) const;
    void setCpoF(int tipo, int colu, const Variant& v);
    bool PonerTitulo() const { return !SinTitulo_; }
    void setPonerTitulo(bool v);
    DataMatrix GsFull() const { return Gs; }
    DataMatrix GetGS() const { return Gs; }
    void SetGS(const DataMatrix& v) { Gs = v; }
    void InsertGs(int l, const std::vector<Variant>* rx, bool BaseRows);

    // Read access to the state for the owner's checks and for tests.
    int FilaAnt() const { return FilaAnt_; }
    int FilasGrid() const { return FilasGrid_; }
    int FilasTitulo() const { return FilasTitulo_; }
    int TipoGrid() const { return TipoGrid_; }
    int FilasMin() const { return FilasMin_; }
    int UltCampo() const { return UltCampo_; }
    int ColAco() const { return ColAco_; }
    bool Ocupado() const { return Ocupado_ != 0; }
    const std::vector<QString>& TextoFila() const { return TextoFila_; }

signals:
    // Raised by TestCrow when the row being left differs from its stored values; the owner
    // sets Cancel to refuse the row (its stored values are then put back).
    void grabar(bool& Cancel);
    // Raised by TestCrow when the cursor is on another row.
    void chgRow();

private:
    // A value's text as the user's locale writes it (numbers with the decimal comma).
    static QString valueText(const Variant& v);
    // The subscript-out-of-range error (9) of an index outside the matrix or the record.
    [[noreturn]] static void subscriptOutOfRange();
    Variant FormatCpo(Variant& valor, int kind, const QString& pattern, Variant* style);
    Variant callOwner(const QString& name, OwnerArgs& args) const;
    GridControl& control() const;
    void ensureRecord();

    GridControl* grid_ = nullptr;
    DataMatrix Gs;
    std::vector<Variant> regi_;
    int FilaAnt_ = 0;
    int NColu_ = 0;
    int Acumulado_ = 0;
    std::vector<QString> TextoFila_;
    std::vector<std::array<Variant, 9>> DefCol;
    std::vector<int> TipoCampo;
    int UltCampo_ = 0;
    int ColAco_ = -1;
    int FilasGrid_ = 0;
    int FilasTitulo_ = 1;
    int TipoGrid_ = 0;
    std::int16_t Ocupado_ = 0;
    int colNec_ = -1;
    int FilasMin_ = 0;
    bool SinTitulo_ = false;
};
