// Product search: the search fields, the filter, the count and list statements, the load of
// the product list and the events that start a search.

#include "fVorn.h"

#include "busqueda.h"
#include "flexgrid.h"
#include "globals.h"
#include "kepcbo.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "keptxt.h"
#include "retenentrada.h"
#include "sqlliterals.h"
#include "graberror.h"
#include "uiservices.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QScopeGuard>

Variant fVorn::GTag(const QString& c, const Variant& v) {
    Variant resultado = Variant::null();
    for (QWidget* w : Controles) {
        if (w->property("Tag").toString() != c) continue;
        if (w->objectName().startsWith("ch")) {
            auto* chk = qobject_cast<QCheckBox*>(w);
            if (!chk) continue;
            if (v.isNull())
                resultado = Variant(chk->isChecked() ? 1 : 0);
            else
                chk->setChecked(v.toDouble() != 0);
        } else if (auto* kep = qobject_cast<KepControl*>(w)) {
            if (v.isNull())
                resultado = kep->v();
            else
                kep->setV(v);
        }
    }
    return resultado;
}

QString fVorn::ArmaFiltro() {
    return ::ArmaFiltro([this](const QString& tag) { return GTag(tag, Variant::null()); });
}

void fVorn::SQLdata(bool cont, const QString& filt) {
    ArmaSQLdata(cont, filt, LimiteFilas(txtR->v(), TotaRegi));
}

void fVorn::TomaData() {
    // The list paints row by row and lets events run meanwhile; a search asked for then (a
    // combo left, a timer, a caller) runs once this one is over, with the fields as they are
    // then. The user's own input waits for the end of the load (RetenEntrada).
    if (Cargando) {
        busquedaPendiente_ = true;
        return;
    }
    do {
        busquedaPendiente_ = false;
        CargaListaProductos();
    } while (busquedaPendiente_);
}

void fVorn::CargaListaProductos() {
    Cargando = true;
    const auto cargado = qScopeGuard([this] { Cargando = false; });
    const RetenEntrada::Retencion retencion(*reten_);
    // The engine is kept alive by this load even if the view is rebuilt meanwhile.
    std::shared_ptr<kepGrid> grilla;

    ConTrampa("fVorn", "TomaData", [&] {
        ui().processEvents();
        DefiGrid0(false, 0);
        grilla = grd0;
        const QString filt = ArmaFiltro();

        SQLdata(true, filt);
        kepData& datos = Datos();
        datos.OpenQ(rs_, SQLcmd, QString(), 1, false, 30);
        TotaRegi = rs_ && !rs_->Eof() ? static_cast<qint32>(rs_->Fields(0).Value().toInt64()) : 0;
        datos.CloseQ();

        const qint64 limite = LimiteFilas(txtR->v(), TotaRegi);
        if (TotaRegi > limite) lblR->setVisible(true);

        SQLdata(false, filt);
        // Hiding the list would hand its keyboard focus on to the next control (a note box);
        // the customer who was in the list finds it there again once it is shown.
        QWidget* foco = QApplication::focusWidget();
        const bool enLista = foco && (foco == msg[0] || msg[0]->isAncestorOf(foco));
        msg[0]->setVisible(false);
        fraLis->setVisible(true);
        Variant sinCopia = Variant::null();
        const int cargadas = datos.grid(SQLcmd, *grilla, 1, sinCopia, 0);
        lblCant->setText(TextoCantidad(cargadas, TotaRegi));
        msg[0]->setVisible(true);
        fraLis->setVisible(false);
        if (enLista) msg[0]->SetFocus();
        // A new list is seen from its first row, wherever the previous one was scrolled to.
        msg[0]->SetTopRow(msg[0]->FixedRows());
        FilaPintada[0] = Variant(QString());
    });
}

void fVorn::txtBus_Change(int index) {
    Q_UNUSED(index);
    if (limpiando_) return;
    txtR->setV(Variant("100"));
    lblR->setVisible(false);
    TomaData();
}

void fVorn::cboBus_LostFocus(int index) {
    Q_UNUSED(index);
    TomaData();
}

void fVorn::cmdAB_Click() {
    if (!Cargando) TomaData();
}

void fVorn::cmdL_Click() {
    // The boxes are cleared without a search of their own; one search follows.
    limpiando_ = true;
    for (int i = 0; i <= 3; ++i) {
        txtBus[static_cast<size_t>(i)]->setText(QString());
        if (i <= 1) cboBus[static_cast<size_t>(i)]->setText(QString());
    }
    limpiando_ = false;
    TomaData();
}

void fVorn::lblR_Click() {
    txtR->setV(Variant(QString::number(TotaRegi)));
    TomaData();
    lblR->setVisible(false);
}
