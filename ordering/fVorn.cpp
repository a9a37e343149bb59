// The main window's frame: creation, load, activation at the hand-over, unload, the search
// combos, the lock while an order is sent, the general note's timer and the support box.

#include "fVorn.h"

#include "flexgrid.h"
#include "globals.h"
#include "kepcbo.h"
#include "kepcbotxt.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "kepnum.h"
#include "keptxb.h"
#include "keptxt.h"
#include "marco.h"
#include "retenentrada.h"
#include "graberror.h"
#include "ejecutasql.h"
#include "loadedwindows.h"
#include "uiservices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

const QString fVorn::kCorreoSoporte = QStringLiteral("soporte@mirotsoft.com.ar");

namespace {
fVorn* g_default = nullptr;
}

fVorn& fVorn::instance() {
    if (!g_default) {
        g_default = new fVorn;
        g_default->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *g_default;
}

bool fVorn::hasInstance() { return g_default != nullptr; }

fVorn::fVorn(QWidget* parent) : QMainWindow(parent) {
    CreaControles();
    RegistraMetodos();
    ConectaEventos();
    reten_ = std::make_unique<RetenEntrada>(this);
    // "Actualizar Búsqueda" does nothing while a list loads: a press of it then is not kept
    // for afterwards like the rest of the customer's input.
    reten_->descarta(cmdAB);
}

fVorn::~fVorn() {
    if (g_default == this) g_default = nullptr;
}

kepData& fVorn::Datos() {
    if (!datos_) datos_ = std::make_unique<kepData>();
    return *datos_;
}

void fVorn::Evento(const char* paso, const std::function<void()>& manejador) {
    Despacha(QStringLiteral("fVorn"), QString::fromLatin1(paso), manejador);
}

void fVorn::ConectaEventos() {
    for (int i = 0; i < 4; ++i)
        connect(txtBus[static_cast<size_t>(i)], &KepControl::changed, this,
                [this, i] { Evento("txtBus_Change", [&] { txtBus_Change(i); }); });
    for (int i = 0; i < 2; ++i)
        connect(cboBus[static_cast<size_t>(i)], &KepControl::lostFocus, this,
                [this, i] { Evento("cboBus_LostFocus", [&] { cboBus_LostFocus(i); }); });
    connect(cmdAB, &QPushButton::clicked, this, [this] { Evento("cmdAB_Click", [&] { cmdAB_Click(); }); });
    connect(cmdL, &QPushButton::clicked, this, [this] { Evento("cmdL_Click", [&] { cmdL_Click(); }); });
    connect(lblR, &QLabel::linkActivated, this, [this] { Evento("lblR_Click", [&] { lblR_Click(); }); });
    connect(cmdSup, &QPushButton::clicked, this, [this] { Evento("cmdSup_Click", [&] { cmdSup_Click(); }); });
    connect(tim, &QTimer::timeout, this, [this] { Evento("tim_Timer", [&] { tim_Timer(); }); });
    connect(stab, &QTabWidget::currentChanged, this, [this] { Evento("stab_Click", [&] { stab_Click(); }); });
    connect(cbt, &KepControl::changed, this, [this] { Evento("cbt_Change", [&] { cbt_Change(); }); });
    ConectaDetalle();
    ConectaListaPrecios();
    ConectaCarrito();
}

void fVorn::setVisible(bool visible) {
    // The first show loads the window before it appears (the login window's bar follows the
    // load), then hands it over once: later activations (after a message box or a dialog)
    // reload nothing.
    if (visible && !cargado_) {
        cargado_ = true;
        Form_Load();
    }
    QMainWindow::setVisible(visible);
    if (visible && !activado_) {
        activado_ = true;
        Form_Activate();
    }
}

void fVorn::Form_Load() {
    registrada_ = std::make_unique<LoadedWindow>(objectName());
    EditOk = true;
    CargaCombos();
    TomaData();
    TomaData2();
    TomaData3();
    UltiRefr = DateTime::now();
    SavePosic();
    stab->setCurrentIndex(0);
    LeeRegi();
    tim->start();
}

void fVorn::Form_Activate() {
    setWindowTitle(TituloVentana(msClieNom));
    TomaDataEnca();
    TomaData1();
}

void fVorn::closeEvent(QCloseEvent* event) {
    // A quantity typed in the cart and not yet saved is saved, as leaving its line would.
    GuardaLineaCarrito();
    Form_Unload();
    event->accept();
}

void fVorn::Form_Unload() {
    tim->stop();
    datos_.reset();
    rs_.reset();
    registrada_.reset();
    if (g_default == this) g_default = nullptr;
}

void fVorn::CargaCombos() {
    // The table reader has no trap of its own: a failure is logged, shown and ends the program
    // here, as every failed load of this window does, instead of escaping the login's click.
    ConTrampa("fVorn", "CargaCombos", [&] {
        const char16_t* tablas[2] = {u"MarcasProductos", u"Rubros"};
        for (int i = 0; i < 2; ++i) {
            QString conexion;
            const Variant filas = TraeFilas("nomb", QString::fromUtf16(tablas[i]), "nomb",
                                            "nomb<>''", conexion);
            cboBus[static_cast<size_t>(i)]->LlenaLista(filas.matrix(), 0);
        }
    });
}

void fVorn::LockForm(bool esta) {
    for (int i = 0; i <= 3; ++i) {
        txtBus[static_cast<size_t>(i)]->setEnabled(!esta);
        cmdPedi[static_cast<size_t>(i)]->setEnabled(!esta);
    }
    cboBus[0]->setEnabled(!esta);
    cboBus[1]->setEnabled(!esta);
    tnu[3]->setEnabled(!esta);
    cmdE->setEnabled(!esta);
    msg[1]->SetEnabled(!esta);
    stab->setEnabled(!esta);
    cmdSup->setEnabled(!esta);
    fraSend->setVisible(esta);
    if (esta) fraSend->raise();
}

void fVorn::tim_Timer() {
    const DateTime ahora = DateTime::now();
    if (MinutosCruzados(UltiRefr, ahora) >= kMinutosRefrescoNota) {
        UltiRefr = ahora;
        TomaDataEnca();
    }
}

void fVorn::cmdSup_Click() {
    ui().messageBox(MsgIcon::Information, "Mirot Soft", "MIROT SOFT\r\n" + kCorreoSoporte,
                    MsgButtons::Ok);
}
