#pragma once

#include "ownermethods.h"
#include "variant.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

class Keptxt;
class Kepnum;
class Kepcbo;
class Kepcbotxt;
class Keptxb;
class kepData;
class kepGrid;
class FlexGrid;
class RetenEntrada;
class Recordset;
class LoadedWindow;

// The main window: the logged-in customer searches products, sees their detail, fills the
// cart, generates orders, follows the order history and exports the price list.
//
// The class is split by concern:
//   fVorn.cpp            frame: creation, load, activation, unload, combos, lock, note timer,
//                        support
//   fVorn_layout.cpp     the controls at design time
//   fVorn_resize.cpp     the layout when the window is resized (anchors)
//   fVorn_grids.cpp      the four grid views and the product list's cell callbacks
//   fVorn_search.cpp     product search (its statements in busqueda.cpp)
//   fVorn_detail.cpp     product detail: picture, notes, prices, highlighted row
//   fVorn_cart.cpp       the cart and its quantity editing
//   fVorn_orders.cpp     order generation (its mail in enviamail.cpp)
//   fVorn_history.cpp    order history and the lines of one order
//   fVorn_pricelist.cpp  CSV price list
// The grid records read by field are laid out in filas.h.
class fVorn : public QMainWindow {
    Q_OBJECT
public:
    // The process-wide default instance, created hidden on first use. Closing it deletes it
    // and clears the default instance.
    static fVorn& instance();
    static bool hasInstance();

    // A window of its own (tests); closing it does not delete it.
    explicit fVorn(QWidget* parent = nullptr);
    ~fVorn() override;

    // The first show runs Form_Load before the window appears, then the activation (title,
    // general note, cart) once: a message box or dialog closing later reloads nothing.
    void setVisible(bool visible) override;
    bool Cargado() const { return cargado_; }

    // Handed over by the login window before it shows this window.
    QString msClie;
    QString msClieNom;

    // ---- frame ----------------------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void CargaCombos();
    void LockForm(bool esta);
    void tim_Timer();
    void cmdSup_Click();

    bool EditOk = false;
    DateTime UltiRefr;

    // ---- grid views -----------------------------------------------------------------------
    void DefiGrid0(bool Refresh, int difW);
    void DefiGrid1();
    void DefiGrid2();
    void DefiGrid3();
    // Cell texts of the product list: the record buffer and the cell's style words.
    QString Colo0(const std::vector<Variant>& regi, Variant& estilo);
    QString colo1(const std::vector<Variant>& regi, Variant& estilo);
    QString colo2(const std::vector<Variant>& regi, Variant& estilo);
    QString Colo3(const std::vector<Variant>& regi, Variant& estilo);
    QString Colo4(const std::vector<Variant>& regi, Variant& estilo);
    QString Colo5(const std::vector<Variant>& regi, Variant& estilo);
    QString Colo6(const std::vector<Variant>& regi, Variant& estilo);

    std::shared_ptr<kepGrid> grd0, grd1, grd2, grd3;
    // The methods the grid engines call by name (Colo0 to Colo6, EditColu).
    OwnerMethods metodos;
    int CuentaCarga = 0;  // rows painted by the product list since the window was created
    // Told CuentaCarga, up to 3000, as product rows are painted: the login window sets it to
    // move its progress bar while the first list loads.
    std::function<void(int)> avanceCarga;

    // ---- product search -------------------------------------------------------------------
    void TomaData();
    QString ArmaFiltro();
    void SQLdata(bool cont, const QString& filt);
    Variant GTag(const QString& c, const Variant& v);

    void txtBus_Change(int index);
    void cboBus_LostFocus(int index);
    void cmdAB_Click();
    void cmdL_Click();
    void lblR_Click();

    bool Cargando = false;
    qint32 TotaRegi = 0;

    // ---- product detail ---------------------------------------------------------------------
    // A click on a product row shows its picture, name, notes and prices and highlights it.
    void msg_Click(int Index);
    void PoneImag(qint32 prod);
    // Highlights absolute row r of msg(g) and restores the row highlighted before to its
    // stripe; with SoloBlanco True only restores.
    void PintaMsg(qint32 r, qint16 g, const Variant& SoloBlanco = Variant());
    void TomaDataProv(const QString& prov, const QString& nota);
    void TomaDataPrec(qint32 prod, Currency prec, Currency piva);
    void CalcTota();
    void tnu_Change(int Index);

    // ---- cart -------------------------------------------------------------------------------
    // The cart's lines live in ZQW_VORN.dbo.PediItemCar (this workstation, this customer, not
    // yet ordered); every change is written there at once.
    void TomaData1();
    // The cart buttons: 0 add the product under the list's cursor, 1 remove the cart line
    // under the cursor, 2 generate the order, 3 empty the cart.
    void cmdPedi_Click(int Index);
    void ArmaCarrito(qint32 prod, const QString& codi, const QString& nomb, double cant,
                     const Currency& prec);
    int UbicGrd1(qint32 prod);
    // Quantity editing: the numeric box tng(1) laid over the cart's quantity column.
    void EditColu(int Index, int& k);
    void EditCpoL(int Index, int colu);
    void EditToma(bool fuerza);
    // Saves the cart line under the cursor now when its quantity was changed (in the editor,
    // or taken into the line while the cursor stayed on it): before the cart is read whole
    // or reloaded, and when the window closes.
    void GuardaLineaCarrito();
    void grd1_grabar(bool& Cancel);
    // Events of the grid array msg and of the editor array tng; they act for the cart only.
    void msg_DblClick(int Index);
    void msg_KeyPress(int Index, int& KeyAscii);
    void msg_KeyDown(int Index, int& KeyCode, int& Shift);
    void msg_GotFocus(int Index);
    void msg_LeaveCell(int Index);
    void msg_RowColChange(int Index);
    void msg_Scroll(int Index);
    void tng_KeyDown(int Index, int KeyCode, int& Shift);
    void tng_KeyPress(int Index, int& KeyAscii);
    void tng_LostFocus(int Index);

    // ---- product detail, order history, price list (loads the frame calls) ----------------
    void TomaDataEnca();
    void TomaData2();
    void TomaData3();
    std::array<Variant, 2> FilaPintada;

    // ---- order history --------------------------------------------------------------------
    // The tab control's change of tab (the tab shown now is what counts) and the order
    // chooser's change.
    void stab_Click();
    void cbt_Change();

    // ---- price list -----------------------------------------------------------------------
    void cmdE_Click();
    void ImprimePrecios();
    void ImT();
    QString FormatImporte(double k);
    QString FormatNomb(const QString& v);
    void chkC_Click();
    void SaveRegi();
    void LeeRegi();

    // ---- orders ---------------------------------------------------------------------------
    // "Generar Pedido" (cmdPedi(2)): in one transaction of a data object of its own, the order
    // header, the number the database gave it, one order line per cart line (same line
    // numbers) and the cart lines marked with the number; then the number box and the mail.
    void GeneraPedido();

    // ---- layout ---------------------------------------------------------------------------
    void SavePosic();
    void Form_Resize();
    std::array<int, 10> DistDere{};
    std::array<int, 10> DistAbaj{};

    // ---- controls -------------------------------------------------------------------------
    QWidget* central = nullptr;

    QGroupBox* fraBus = nullptr;
    std::array<Keptxt*, 4> txtBus{};
    std::array<Kepcbo*, 2> cboBus{};
    std::array<QLabel*, 6> lblBus{};
    std::array<QLabel*, 2> lbl{};
    Keptxt* txtR = nullptr;
    QLabel* lblCant = nullptr;
    QLabel* lblR = nullptr;
    QPushButton* cmdL = nullptr;
    QPushButton* cmdAB = nullptr;
    QPushButton* cmdSup = nullptr;

    QGroupBox* fraInfoProv = nullptr;
    Keptxb* txbInfoProv = nullptr;

    std::array<FlexGrid*, 4> msg{};
    QFrame* fraLis = nullptr;
    QLabel* Label1 = nullptr;

    QGroupBox* fraImg = nullptr;
    std::array<QLabel*, 1> img{};
    QLabel* lblPnom = nullptr;

    QGroupBox* fraNota = nullptr;
    std::array<QLabel*, 2> lblNota{};
    Keptxb* txbNotaArti = nullptr;
    Keptxb* txbNota = nullptr;

    QGroupBox* fraPrec = nullptr;
    std::array<Kepnum*, 6> tnu{};
    std::array<QLabel*, 6> lblPrec{};

    QTabWidget* stab = nullptr;
    std::array<QPushButton*, 4> cmdPedi{};
    std::array<Kepnum*, 2> tng{};
    Kepcbotxt* cbt = nullptr;

    QPushButton* cmdE = nullptr;
    QCheckBox* chkD = nullptr;
    QGroupBox* fraSep = nullptr;
    QCheckBox* chkC = nullptr;

    QFrame* fraSend = nullptr;
    QLabel* lblSend = nullptr;

    QTimer* tim = nullptr;

    // The controls in the window's control order (what GTag walks), with their tags.
    QList<QWidget*> Controles;

    // The support address the support button shows.
    static const QString kCorreoSoporte;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Runs a handler of the window's events under the window's own trap: an error that no
    // trap of its own took is logged with the handler's name as the step, shown, and ends the
    // program.
    void Evento(const char* paso, const std::function<void()>& manejador);
    void CreaControles();
    void ConectaEventos();
    void ConectaCarrito();
    void ConectaDetalle();
    // Loads into `caja` the note a WHERE line picks (general and supplier notes).
    void MuestraNota(const QString& donde, Keptxb* caja);
    kepData& Datos();
    void RegistraMetodos();
    void CargaListaProductos();
    void ConectaListaPrecios();
    void Reacomoda();
    std::array<QWidget*, 10> Anclas() const;

    std::unique_ptr<kepData> datos_;
    std::shared_ptr<Recordset> rs_;
    std::unique_ptr<LoadedWindow> registrada_;
    std::unique_ptr<RetenEntrada> reten_;
    std::unique_ptr<RetenEntrada> retenExporta_;
    QString archivoLista_;  // the price list's file, as the save dialog last answered it
    bool cargado_ = false;
    bool activado_ = false;
    bool busquedaPendiente_ = false;
    bool limpiando_ = false;
    bool posicionGuardada_ = false;
};
