// The four grid views of the main window and the product list's cell callbacks.

#include "fVorn.h"

#include "filas.h"
#include "flexgrid.h"
#include "ejecutasql.h"
#include "formato.h"
#include "graberror.h"
#include "globals.h"
#include "kepgrid.h"
#include "sqlliterals.h"
#include "uiservices.h"
#include "utiles.h"



namespace {

// Builds one view: a fresh engine bound to its control, one row more than fit in the
// control, owner and required column set. Columns, fields and spare width follow.
std::shared_ptr<kepGrid> nuevaVista(FlexGrid* control, OwnerMethods* duenio) {
    auto g = std::make_shared<kepGrid>();
    control->SetRows(control->Height() / control->RowHeight(0) + 1);
    g->setGrid(control);
    g->funF = duenio;
    g->setColNec(0);
    return g;
}

void tiposCampo(kepGrid& g, std::initializer_list<std::pair<int, int>> tipos) {
    for (const auto& [campo, tipo] : tipos) g.setCampo(campo, tipo);
}

// The text of a product-list cell: the value as stored, or empty when it is blank.
QString textoCampo(const std::vector<Variant>& regi, FilaProducto::Campo campo) {
    const Variant& v = regi[static_cast<size_t>(campo)];
    return v.isBlank() ? QString() : v.toString();
}

// Every second product row (by its running number) is striped, when it has a code.
void rayado(const std::vector<Variant>& regi, Variant& estilo) {
    if (trimSpaces(regi[FilaProducto::codi].toString()).isEmpty()) return;
    if (ValNum(regi[FilaProducto::orde], true).toInt64() % 2 == 0)
        estilo = Variant("BackColo&H8000000F");
}

}  // namespace

void fVorn::RegistraMetodos() {
    auto colo = [this](QString (fVorn::*metodo)(const std::vector<Variant>&, Variant&)) {
        return [this, metodo](OwnerArgs& a) { return Variant((this->*metodo)(*a.record, a[0])); };
    };
    metodos.add("Colo0", colo(&fVorn::Colo0));
    metodos.add("colo1", colo(&fVorn::colo1));
    metodos.add("colo2", colo(&fVorn::colo2));
    metodos.add("Colo3", colo(&fVorn::Colo3));
    metodos.add("Colo4", colo(&fVorn::Colo4));
    metodos.add("Colo5", colo(&fVorn::Colo5));
    metodos.add("Colo6", colo(&fVorn::Colo6));
}

void fVorn::DefiGrid0(bool Refresh, int difW) {
    ConTrampa("fVorn", "DefiGrid0", [&] {
        if (Refresh) {
            // Counted in 32 bits, so a very wide window widens the column instead of failing.
            msg[0]->SetColWidth(1, std::max(0, 3000 + difW));
            return;
        }
        grd0 = nuevaVista(msg[0], &metodos);
        kepGrid& g = *grd0;
        g.tituG(QString::fromUtf16(u"Código"), 1400, -1, 9, "Colo0");
        g.tituG(QString::fromUtf16(u"Descripción"), 3000, -1, 9, "Colo1");
        g.tituG("Automotor", 1800, -1, 9, "Colo2");
        g.tituG("Proveedor", 1800, -1, 9, "Colo3");
        g.tituG("Rubro", 2500, -1, 9, "Colo4");
        g.tituG("OEM", 1800, -1, 9, "Colo5");
        g.tituG("Precio", 1300, -1, 9, "Colo6");
        // The running number keeps the type the engine gives a field not set.
        tiposCampo(g, {{FilaProducto::prod, 1}, {FilaProducto::codi, 0}, {FilaProducto::nomb, 0},
                       {FilaProducto::amar, 0}, {FilaProducto::pmar, 0}, {FilaProducto::rnom, 0},
                       {FilaProducto::coem, 0}, {FilaProducto::prec, 1}, {FilaProducto::prov, 1},
                       {FilaProducto::piva, 1}, {FilaProducto::nota, 0}});
        g.setColAco(1);
        g.Acomoda(330);
    });
}

void fVorn::DefiGrid1() {
    ConTrampa("fVorn", "DefiGrid1", [&] {
        grd1 = nuevaVista(msg[1], &metodos);
        kepGrid& g = *grd1;
        // Each line the cursor leaves changed is saved at once.
        connect(grd1.get(), &kepGrid::grabar, this, [this](bool& Cancel) { grd1_grabar(Cancel); });
        g.tituG(QString::fromUtf16(u"Código"), 1500, FilaCarrito::codi, 1, QString());
        g.tituG("Nombre", 2000, FilaCarrito::nomb, 1, QString());
        g.tituG("Cantidad", 850, FilaCarrito::cant, 5, utiles().Mascara(12.0f));
        // The name keeps the type the engine gives a field not set.
        tiposCampo(g, {{FilaCarrito::idca, 1}, {FilaCarrito::orde, 1}, {FilaCarrito::prod, 1},
                       {FilaCarrito::codi, 0}, {FilaCarrito::cant, 1}, {FilaCarrito::prec, 1}});
        g.setColAco(1);
        g.Acomoda(330);
    });
}

void fVorn::DefiGrid2() {
    ConTrampa("fVorn", "DefiGrid2", [&] {
        grd2 = nuevaVista(msg[2], &metodos);
        kepGrid& g = *grd2;
        g.tituG("Pedido", 800, FilaPedido::pedi, 5, QString());
        g.tituG("Fecha", 1000, FilaPedido::fech, 4, QString());
        g.tituG("Estado", 1800, FilaPedido::esta, 1, QString());
        g.tituG("Pedido", 600, FilaPedido::cant, 5, utiles().Mascara(12.0f));
        g.tituG("Pendiente", 800, FilaPedido::canp, 5, utiles().Mascara(12.0f));
        tiposCampo(g, {{FilaPedido::pedi, 1}, {FilaPedido::fech, 2}, {FilaPedido::esta, 0},
                       {FilaPedido::cant, 1}, {FilaPedido::canp, 1}});
        g.setColAco(2);
        g.Acomoda(330);
    });
}

void fVorn::DefiGrid3() {
    ConTrampa("fVorn", "DefiGrid3", [&] {
        grd3 = nuevaVista(msg[3], &metodos);
        kepGrid& g = *grd3;
        g.tituG(QString::fromUtf16(u"Código"), 1200, FilaDetalle::codi, 1, QString());
        g.tituG("Nombre", 2000, FilaDetalle::nomb, 1, QString());
        g.tituG("Pedido", 600, FilaDetalle::cant, 5, utiles().Mascara(12.0f));
        g.tituG("Pendiente", 800, FilaDetalle::canp, 5, utiles().Mascara(12.0f));
        tiposCampo(g, {{FilaDetalle::orde, 1}, {FilaDetalle::prod, 1}, {FilaDetalle::codi, 0},
                       {FilaDetalle::nomb, 0}, {FilaDetalle::cant, 1}, {FilaDetalle::canp, 1}});
        g.setColAco(1);
        g.Acomoda(330);
    });
}

QString fVorn::Colo0(const std::vector<Variant>& regi, Variant& estilo) {
    const QString texto = textoCampo(regi, FilaProducto::codi);
    rayado(regi, estilo);
    // Load progress, to whoever follows it (the login window's bar while it is open).
    ++CuentaCarga;
    if (avanceCarga && CuentaCarga <= 3000) avanceCarga(CuentaCarga);
    ui().processEvents();
    return texto;
}

QString fVorn::colo1(const std::vector<Variant>& regi, Variant& estilo) {
    rayado(regi, estilo);
    return textoCampo(regi, FilaProducto::nomb);
}

QString fVorn::colo2(const std::vector<Variant>& regi, Variant& estilo) {
    rayado(regi, estilo);
    return textoCampo(regi, FilaProducto::amar);
}

QString fVorn::Colo3(const std::vector<Variant>& regi, Variant& estilo) {
    rayado(regi, estilo);
    return textoCampo(regi, FilaProducto::pmar);
}

QString fVorn::Colo4(const std::vector<Variant>& regi, Variant& estilo) {
    rayado(regi, estilo);
    return textoCampo(regi, FilaProducto::rnom);
}

QString fVorn::Colo5(const std::vector<Variant>& regi, Variant& estilo) {
    rayado(regi, estilo);
    return textoCampo(regi, FilaProducto::coem);
}

QString fVorn::Colo6(const std::vector<Variant>& regi, Variant& estilo) {
    QString texto;
    if (ValNum(regi[FilaProducto::prod], true).toDouble() != 0)
        texto = Formato(regi[FilaProducto::prec], utiles().Mascara(12.2f));
    rayado(regi, estilo);
    return texto;
}
