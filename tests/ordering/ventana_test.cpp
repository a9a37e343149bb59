// The main window end to end, offscreen, on the demo database: as the customer uses it after
// the login.

#include "ventanafixture.h"
#include "busqueda.h"
#include "db/recordset.h"
#include "kepdata.h"
#include "teclas.h"

#include <algorithm>

namespace {

TEST_F(VentanaPrincipal, AfterTheLoginShowsTheFirstHundredProducts) {
    abre();
    EXPECT_EQ(f->windowTitle(), "VORNIKO QUORVANTE (Ver.1.3.3) - TALLER NORTE");
    const int n = total();
    ASSERT_GT(n, 100);
    EXPECT_EQ(lblCant(), QStringLiteral("100/%1").arg(n));
    EXPECT_TRUE(f->lblR->isVisible());
    EXPECT_EQ(filas(), 100);
    const auto primeros = demo.query("SELECT p.codi,p.nomb,a.nomb " + kDesde +
                                     " ORDER BY p.codi,a.nomb LIMIT 3");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(celda(i, 0), primeros[i][0]);
        EXPECT_EQ(celda(i, 1), primeros[i][1]);
    }
    EXPECT_EQ(f->msg[0]->TextMatrix(0, 0), QString::fromUtf16(u"Código"));
    EXPECT_TRUE(f->msg[0]->isVisible());
    EXPECT_FALSE(f->fraLis->isVisible());
    EXPECT_EQ(f->stab->currentIndex(), 0);
    EXPECT_EQ(ui.ended, 0);
}

// The keyboard focus stays in the box while the list refills: the customer's next keys go on
// into it.
TEST_F(VentanaPrincipal, EachSearchBoxFiltersItsColumn) {
    abre();
    QApplication::setActiveWindow(f.get());
    vacia();
    const auto fila = demo.query("SELECT p.codi,p.nomb,a.nomb,p.coem " + kDesde +
                                 " AND a.nomb IS NOT NULL AND p.coem<>'' ORDER BY p.prod LIMIT 1");
    ASSERT_EQ(fila.size(), 1);
    struct Caso {
        int caja;
        QString texto;
        QString columna;
        int colGrilla;
    };
    const Caso casos[] = {{0, fila[0][0].mid(1, 4), "p.codi", 0},
                          {1, fila[0][1].section(' ', 0, 0), "p.nomb", 1},
                          {2, fila[0][2].left(3), "a.nomb", 2},
                          {3, fila[0][3].left(4), "p.coem", 5}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.columna.toStdString() + " " + c.texto.toStdString());
        f->cmdL->click();
        f->txtBus[c.caja]->editor()->setFocus();
        teclea(f->txtBus[c.caja]->editor(), c.texto);
        QApplication::processEvents();
        const int n = total(" AND " + c.columna + " LIKE '%" + c.texto + "%'");
        ASSERT_GT(n, 0);
        EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(std::min(n, 100)).arg(n));
        for (int r = 0; r < filas(); ++r)
            ASSERT_TRUE(celda(r, c.colGrilla).contains(c.texto, Qt::CaseInsensitive)) << r;
        vacia();
        EXPECT_EQ(f->msg[0]->TopRow(), 1);  // a new list is shown from its first row
        const QWidget* foco = QApplication::focusWidget();
        EXPECT_EQ(foco, f->txtBus[c.caja]->editor())
            << (foco ? foco->metaObject()->className() : "no widget");
    }
}

TEST_F(VentanaPrincipal, BrandAndCategoryCombosSearchWhenLeft) {
    abre();
    const QString marca = demo.value("SELECT nomb FROM MarcasProductos WHERE nomb<>'' ORDER BY nomb LIMIT 1");
    const QString rubro = demo.value("SELECT nomb FROM Rubros WHERE nomb<>'' ORDER BY nomb LIMIT 1");
    EXPECT_EQ(f->cboBus[0]->List(0), marca);
    EXPECT_EQ(f->cboBus[1]->List(0), rubro);

    const QString antes = lblCant();
    f->cboBus[0]->setV(marca);
    EXPECT_EQ(lblCant(), antes);  // choosing does not search yet
    emit f->cboBus[0]->lostFocus();
    int n = total(" AND m.nomb LIKE '%" + marca + "%'");
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(std::min(n, 100)).arg(n));
    for (int r = 0; r < filas(); ++r) ASSERT_TRUE(celda(r, 3).contains(marca, Qt::CaseInsensitive));

    f->cboBus[1]->setV(rubro);
    emit f->cboBus[1]->lostFocus();
    n = total(" AND m.nomb LIKE '%" + marca + "%' AND r.nomb LIKE '%" + rubro + "%'");
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(std::min(n, 100)).arg(n));
    for (int r = 0; r < filas(); ++r) ASSERT_TRUE(celda(r, 4).contains(rubro, Qt::CaseInsensitive));

    // A part of a name is enough: FILTRO lists every category whose name holds it.
    f->cboBus[0]->setV("");
    f->cboBus[1]->setV("FILTRO");
    emit f->cboBus[1]->lostFocus();
    n = total(" AND r.nomb LIKE '%FILTRO%'");
    EXPECT_GT(n, total(" AND r.nomb = 'FILTROS DE AIRE'"));
    EXPECT_GT(total(" AND r.nomb = 'FILTROS DE AIRE'"), 0);
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(std::min(n, 100)).arg(n));
}

TEST_F(VentanaPrincipal, AProductWithSeveralCarMakesIsListedOnceForEach) {
    abre();
    const auto varios = demo.query("SELECT p.codi,COUNT(*) " + kDesde +
                                   " GROUP BY p.prod HAVING COUNT(*)>=3 ORDER BY p.codi LIMIT 1");
    ASSERT_EQ(varios.size(), 1);
    const QString codigo = varios[0][0];
    const auto marcas = demo.query("SELECT a.nomb " + kDesde + " AND p.codi='" + codigo +
                                   "' ORDER BY a.nomb");
    f->txtBus[0]->setText(codigo);
    const int n = total(" AND p.codi LIKE '%" + codigo + "%'");
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(n).arg(n));
    int primera = -1;
    for (int r = 0; r < filas() && primera < 0; ++r)
        if (celda(r, 0) == codigo) primera = r;
    ASSERT_GE(primera, 0);
    for (int i = 0; i < static_cast<int>(marcas.size()); ++i) {
        EXPECT_EQ(celda(primera + i, 0), codigo) << i;
        EXPECT_EQ(celda(primera + i, 2), marcas[i][0]) << i;
    }
}

TEST_F(VentanaPrincipal, HayMasLoadsEveryRowAndTheNextKeystrokeGoesBackToAHundred) {
    abre();
    const int n = total();
    ASSERT_TRUE(f->lblR->isVisible());
    f->activateWindow();
    f->msg[0]->setFocus();  // the customer was in the list: the click does not move the focus
    QApplication::processEvents();
    ASSERT_TRUE(f->msg[0]->hasFocus());
    emit f->lblR->linkActivated("#");
    QApplication::processEvents();
    EXPECT_TRUE(f->msg[0]->hasFocus());
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%1").arg(n));
    EXPECT_EQ(filas(), n);
    EXPECT_FALSE(f->lblR->isVisible());
    EXPECT_EQ(f->txtR->v().toString(), QString::number(n));

    f->cmdAB->click();  // keeps the limit
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%1").arg(n));

    teclea(f->txtBus[1]->editor(), "a");
    EXPECT_EQ(f->txtR->v().toString(), "100");
    const int m = total(" AND p.nomb LIKE '%a%'");
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(std::min(m, 100)).arg(m));
}

TEST_F(VentanaPrincipal, ClearFieldsKeepsTheLimitAndSearchesOnce) {
    abre();
    teclea(f->txtBus[0]->editor(), "zzzz-none");
    EXPECT_EQ(lblCant(), "0/0");
    EXPECT_EQ(f->msg[0]->Rows(), 1);
    f->cboBus[1]->setV("FRENOS");
    f->txtR->setV("7");
    const int pumps = ui.pumps;
    f->cmdL->click();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f->txtBus[i]->v().toString(), "");
    EXPECT_EQ(f->cboBus[1]->v().toString(), "");
    EXPECT_EQ(lblCant(), QStringLiteral("7/%1").arg(total()));
    EXPECT_EQ(ui.pumps - pumps, 1 + 7);  // one search: its start, then one per painted row
}

TEST_F(VentanaPrincipal, EverySecondRowIsStripedByItsRunningNumber) {
    abre();
    ASSERT_GE(filas(), 4);
    FlexGrid& g = *f->msg[0];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < g.Cols(); ++c) {
            g.SetRow(r + 1);
            g.SetCol(c);
            if (r % 2 == 1)
                EXPECT_EQ(g.CellBackColor(), 0x8000000Fu) << r << "," << c;
            else
                EXPECT_NE(g.CellBackColor(), 0x8000000Fu) << r << "," << c;
        }
    }
    EXPECT_EQ(f->grd0->Gset(FilaProducto::orde, 1).toInt(), 2);
}

TEST_F(VentanaPrincipal, SearchTextsWithPercentQuoteOrAcuteAccentAreIgnored) {
    abre();
    const QString todos = lblCant();
    for (const QString& texto : {QStringLiteral("%"), QStringLiteral("o'"), QString::fromUtf16(u"a\u00b4")}) {
        SCOPED_TRACE(texto.toStdString());
        f->txtBus[1]->setV(texto);
        EXPECT_EQ(lblCant(), todos);
        EXPECT_EQ(ui.ended, 0);
    }
}

TEST_F(VentanaPrincipal, RowLimitIsAWholeNumberHeldWithinTheTotal) {
    abre();
    const int n = total();
    struct Caso {
        QString limite;
        int filas;
        bool hayMas;
    };
    const Caso casos[] = {{"", 0, true},   {"-5", 0, true},      {"12,5", 12, true},
                          {"12.5", 12, true}, {"99999999999", n, false}, {"abc", 0, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.limite.toStdString());
        f->lblR->setVisible(false);
        f->txtR->setV(c.limite);
        f->cmdAB->click();
        EXPECT_EQ(ui.ended, 0);
        EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(c.filas).arg(n));
        EXPECT_EQ(filas(), c.filas);
        EXPECT_EQ(f->lblR->isVisible(), c.hayMas);
    }
}

TEST_F(VentanaPrincipal, TypingAndClosingWhileAListLoadsWaitForTheLoad) {
    abre();
    f->txtR->setV("100000");
    int fila = 0;
    bool cerro = true;
    ui.onPump = [&] {
        if (++fila != 20) return;
        // The customer types, presses the update and cart buttons and the close box while
        // the rows are still being painted.
        f->txtBus[1]->editor()->setFocus();
        teclea(f->txtBus[1]->editor(), "a");
        f->cmdAB->click();
        for (QWidget* boton : {static_cast<QWidget*>(f->cmdPedi[3]), static_cast<QWidget*>(f->cmdAB)})
            clic(boton, QPointF(5, 5));
        cerro = f->close();
        EXPECT_TRUE(f->Cargando);
        EXPECT_EQ(f->txtBus[1]->v().toString(), "");  // held
    };
    f->cmdAB->click();
    ui.onPump = nullptr;
    EXPECT_FALSE(cerro);
    EXPECT_EQ(ui.ended, 0);
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%1").arg(total()));
    // Afterwards the held keystroke arrives and searches with the box as it is then; the
    // press of "Actualizar Búsqueda" during the load did nothing and searches no more.
    const int bombeos = ui.pumps;
    vacia();
    EXPECT_EQ(f->txtBus[1]->v().toString(), "a");
    const int m = total(" AND p.nomb LIKE '%a%'");
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(std::min(m, 100)).arg(m));
    EXPECT_EQ(ui.pumps - bombeos, 1 + std::min(m, 100));  // one search: its start, its rows
    EXPECT_EQ(ui.ended, 0);
    EXPECT_FALSE(f->isVisible());  // the close request came last
}

TEST_F(VentanaPrincipal, ASearchAskedForDuringALoadRunsAfterIt) {
    abre();
    int veces = 0;
    ui.onPump = [&] {
        if (++veces != 5) return;
        f->txtBus[0]->setText("A");  // by code, not by the keyboard: reaches the window
        EXPECT_TRUE(f->Cargando);
    };
    f->cmdAB->click();
    ui.onPump = nullptr;
    const int n = total(" AND p.codi LIKE '%A%'");
    EXPECT_EQ(lblCant(), QStringLiteral("%1/%2").arg(std::min(n, 100)).arg(n));
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(VentanaPrincipal, UpdateButtonDoesNothingWhileLoading) {
    abre();
    int bombeos = 0;
    ui.onPump = [&] {
        if (++bombeos != 5) return;
        EXPECT_TRUE(f->Cargando);
        f->cmdAB->click();
    };
    f->cmdAB->click();
    ui.onPump = nullptr;
    vacia();
    // One search: its start and its rows; the press during the load asked for no other.
    EXPECT_EQ(filas(), 100);
    EXPECT_EQ(bombeos, 1 + filas());
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(VentanaPrincipal, FirstActivationShowsTheKeptCartAndLaterActivationsReloadNothing) {
    const QString prod = demo.value("SELECT prod FROM Productos ORDER BY prod LIMIT 1");
    agregaLineaCarrito(1, prod, "KEPT-1", "Kept line", "3", "10");
    abre();
    EXPECT_EQ(f->msg[1]->TextMatrix(1, 0), "KEPT-1");
    EXPECT_EQ(f->msg[1]->TextMatrix(2, 0), "");

    // A line stored meanwhile shows only if the cart were loaded again: neither the window
    // activated again after another window (a message box, a dialog) had the keyboard, nor
    // the window hidden and shown again loads it.
    agregaLineaCarrito(2, prod, "LATER-2", "Later line", "1", "10");
    auto carrito = f->grd1;
    QApplication::setActiveWindow(f.get());
    vacia();
    QWidget otra;
    otra.show();
    QApplication::setActiveWindow(&otra);
    vacia();
    otra.close();
    QApplication::setActiveWindow(f.get());
    vacia();
    f->hide();
    abre();
    vacia();
    EXPECT_EQ(f->grd1, carrito);
    EXPECT_EQ(f->msg[1]->TextMatrix(2, 0), "");
}

TEST_F(VentanaPrincipal, LockHoldsTheCartButKeepsTheProductList) {
    abre();
    f->LockForm(true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(f->txtBus[i]->isEnabled());
        EXPECT_FALSE(f->cmdPedi[i]->isEnabled());
    }
    EXPECT_FALSE(f->cboBus[0]->isEnabled());
    EXPECT_FALSE(f->stab->isEnabled());
    EXPECT_FALSE(f->cmdE->isEnabled());
    EXPECT_FALSE(f->cmdSup->isEnabled());
    EXPECT_TRUE(f->fraSend->isVisible());
    EXPECT_TRUE(f->msg[0]->isEnabled());
    EXPECT_TRUE(f->txtR->isEnabled());
    EXPECT_TRUE(f->cmdL->isEnabled());
    f->LockForm(false);
    EXPECT_TRUE(f->stab->isEnabled());
    EXPECT_FALSE(f->fraSend->isVisible());
}

TEST_F(VentanaPrincipal, NoteTimerRefreshesAtFifteenMinutes) {
    abre();
    EXPECT_EQ(f->UltiRefr, DateTime::fromQDateTime(reloj.ahora()));  // loaded at 10:30:00
    EXPECT_EQ(f->tim->interval(), 3000);
    EXPECT_TRUE(f->tim->isActive());
    const QString nota = f->txbInfoProv->v().toString();
    // The clock stands at each tick's instant; the note shows "viejo" until it is reloaded.
    auto tick = [&](int h, int m, int s) {
        DetenReloj(QDateTime(reloj.hoy(), QTime(h, m, s)));
        f->txbInfoProv->setV("viejo");
        f->tim_Timer();
        return f->txbInfoProv->v().toString() == nota;
    };
    EXPECT_FALSE(tick(10, 44, 59));
    EXPECT_TRUE(tick(10, 45, 0));
    // The next period counts from that refresh.
    EXPECT_FALSE(tick(10, 59, 59));
    EXPECT_TRUE(tick(11, 0, 0));
}

TEST_F(VentanaPrincipal, SupportButtonShowsTheMakersAddress) {
    abre();
    f->cmdSup->click();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.boxes[0].title, "Mirot Soft");
    EXPECT_EQ(ui.boxes[0].text, "MIROT SOFT\r\n" + fVorn::kCorreoSoporte);
}

TEST_F(VentanaPrincipal, ResizeAnchorsTheControlsAndWidensTheDescription) {
    abre();
    FlexGrid& g = *f->msg[0];
    const int derechaStab = f->central->width() - f->stab->x();
    const int abajoImg = f->central->height() - f->fraImg->y();
    f->resize(1400, 900);
    QApplication::processEvents();
    EXPECT_EQ(f->central->width() - f->stab->x(), derechaStab);
    EXPECT_EQ(f->central->height() - f->fraImg->y(), abajoImg);
    EXPECT_EQ(g.x() + g.width(), f->central->width());
    EXPECT_EQ(g.y() + g.height(), f->fraImg->y());
    EXPECT_EQ(f->fraBus->width(), f->central->width());
    EXPECT_EQ(f->fraNota->x() + f->fraNota->width(), f->stab->x());
    EXPECT_EQ(g.ColWidth(1), 3000 + (1400 - 952) * 15);

    // Wider than a 16-bit count of twips reaches: no failure, the column still follows.
    f->resize(3400, 900);
    QApplication::processEvents();
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(g.ColWidth(1), 3000 + (3400 - 952) * 15);

    // Below the minimum it comes back to the minimum.
    f->resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(f->width(), 952);
    EXPECT_EQ(f->height(), 696);
    EXPECT_EQ(f->central->width() - f->stab->x(), derechaStab);
}

}  // namespace

namespace {

TEST_F(VentanaPrincipal, GridViewsHaveTheirColumnsAndGiveTheSpareWidthToOne) {
    abre();
    f->cmdAB->click();  // a search rebuilds the product list's view (a resize sets 3000 + difW)
    struct Vista {
        int grilla;
        QStringList titulos;
        int absorbe;
        int otras;  // the other columns' widths plus the margin
    };
    const Vista vistas[] = {
        {0, {QString::fromUtf16(u"Código"), QString::fromUtf16(u"Descripción"), "Automotor",
             "Proveedor", "Rubro", "OEM", "Precio"}, 1, 10600 + 330},
        {1, {QString::fromUtf16(u"Código"), "Nombre", "Cantidad"}, 1, 2680},
        {2, {"Pedido", "Fecha", "Estado", "Pedido", "Pendiente"}, 2, 3530},
        {3, {QString::fromUtf16(u"Código"), "Nombre", "Pedido", "Pendiente"}, 1, 2930},
    };
    for (const Vista& v : vistas) {
        SCOPED_TRACE(v.grilla);
        FlexGrid& g = *f->msg[v.grilla];
        ASSERT_EQ(g.Cols(), v.titulos.size());
        for (int c = 0; c < g.Cols(); ++c) EXPECT_EQ(g.TextMatrix(0, c), v.titulos[c]);
        EXPECT_EQ(g.ColWidth(v.absorbe), g.Width() - v.otras);
        int fijas = 0;
        for (int c = 0; c < g.Cols(); ++c)
            if (c != v.absorbe) fijas += g.ColWidth(c);
        EXPECT_EQ(fijas + 330, v.otras);
    }
    // A view gets one row more than fit in its control.
    f->DefiGrid3();
    EXPECT_EQ(f->msg[3]->Rows(), f->msg[3]->Height() / f->msg[3]->RowHeight(0) + 1);
    // The product list's record types: numbers for id, price, supplier code and VAT rate.
    EXPECT_EQ(f->grd0->campo(FilaProducto::prod), 1);
    EXPECT_EQ(f->grd0->campo(FilaProducto::prec), 1);
    EXPECT_EQ(f->grd0->campo(FilaProducto::orde), 0);
    EXPECT_EQ(f->grd0->campo(FilaProducto::nota), 0);
    EXPECT_EQ(f->grd2->campo(1), 2);
}

TEST_F(VentanaPrincipal, ProductCellsKeepTheirTextAndBlankRowsStayPlain) {
    abre();
    std::vector<Variant> regi(FilaProducto::kCampos);
    regi[FilaProducto::prod] = 7;
    regi[FilaProducto::codi] = "   ";
    regi[FilaProducto::nomb] = "Bomba  ";
    regi[FilaProducto::prec] = 1234.5;
    regi[FilaProducto::orde] = 2;
    Variant estilo;
    EXPECT_EQ(f->Colo0(regi, estilo), "");
    EXPECT_EQ(f->colo1(regi, estilo), "Bomba  ");
    EXPECT_EQ(f->colo2(regi, estilo), "");
    EXPECT_EQ(f->Colo6(regi, estilo), "1.234,50");
    EXPECT_TRUE(estilo.isEmpty());  // no code: never striped
    regi[FilaProducto::codi] = "AB-1";
    EXPECT_EQ(f->Colo3(regi, estilo), "");
    EXPECT_EQ(estilo.toString(), "BackColo&H8000000F");
    regi[FilaProducto::prod] = 0;
    EXPECT_EQ(f->Colo6(regi, estilo), "");
}

// The list statement's columns stand where the product row's layout says: a column added to
// or moved in the statement without its layout would hand the wrong field to its readers.
TEST_F(VentanaPrincipal, ListStatementColumnsAreThoseOfTheProductRow) {
    ArmaSQLdata(false, f->ArmaFiltro(), 1);
    kepData datos;
    RecordsetRef rs;
    ASSERT_TRUE(datos.OpenQ(rs, SQLcmd, QString(), 1, false, 30));
    namespace P = FilaProducto;
    const std::pair<P::Campo, const char*> campos[] = {
        {P::prod, "prod"}, {P::codi, "codi"}, {P::nomb, "nomb"}, {P::amar, "amar"},
        {P::pmar, "pmar"}, {P::rnom, "rnom"}, {P::coem, "coem"}, {P::prec, "prec"},
        {P::orde, "orde"}, {P::prov, "prov"}, {P::piva, "piva"}, {P::nota, "nota"},
    };
    EXPECT_EQ(rs->fieldCount(), P::kCampos);
    for (const auto& [campo, nombre] : campos) EXPECT_EQ(rs->Fields(campo).Name(), nombre);
    datos.CloseQ();
}

// Likewise the cart's, the order list's and the order lines' statements against the layouts of
// a cart line, an order and an order line.
TEST_F(VentanaPrincipal, CartAndHistoryStatementColumnsAreThoseOfTheirRows) {
    abre();
    // A row in each: a cart line, and one of the customer's orders chosen.
    agregaLineaCarrito(1, "1", "AB-1", "BOMBA", "2", "10");
    f->stab->setCurrentIndex(2);
    ASSERT_GT(f->cbt->ListCount(), 0);
    f->cbt->setListIndex(0);
    struct Caso {
        void (fVorn::*carga)();
        int campos;
        std::vector<std::pair<int, const char*>> columnas;
    };
    namespace C = FilaCarrito;
    namespace P = FilaPedido;
    namespace D = FilaDetalle;
    const Caso casos[] = {
        {&fVorn::TomaData1, C::kCampos,
         {{C::idca, "idca"}, {C::orde, "orde"}, {C::prod, "prod"}, {C::codi, "codi"}, {C::nomb, "nomb"},
          {C::cant, "cant"}, {C::prec, "prec"}}},
        {&fVorn::TomaData2, P::kCampos,
         {{P::pedi, "pedi"}, {P::fech, "fech"}, {P::esta, "esta"}, {P::cant, "cant"}, {P::canp, "canp"}}},
        {&fVorn::TomaData3, D::kCampos,
         {{D::orde, "orde"}, {D::prod, "prod"}, {D::codi, "codi"}, {D::nomb, "nomb"}, {D::cant, "cant"},
          {D::canp, "canp"}}},
    };
    for (const Caso& c : casos) {
        (f.get()->*c.carga)();
        const QString sql = SQLcmd;
        SCOPED_TRACE(sql.toStdString());
        kepData datos;
        RecordsetRef rs;
        datos.OpenQ(rs, sql, QString(), 1, true, 30);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->fieldCount(), c.campos);
        for (const auto& [campo, nombre] : c.columnas) EXPECT_EQ(rs->Fields(campo).Name(), nombre);
        datos.CloseQ();
    }
}

TEST_F(VentanaPrincipal, GTagReadsAndWritesByTheControlsTag) {
    abre();
    EXPECT_TRUE(f->GTag("codi", Variant::null()).toString().isEmpty());
    f->GTag("codi", "AB");
    EXPECT_EQ(f->txtBus[0]->v().toString(), "AB");
    EXPECT_EQ(f->GTag("codi", Variant::null()).toString(), "AB");
    EXPECT_TRUE(f->GTag("nada", Variant::null()).isNull());
    EXPECT_EQ(f->txtBus[1]->property("Tag").toString(), "nomb");
    EXPECT_EQ(f->txtBus[2]->property("Tag").toString(), "anom");
    EXPECT_EQ(f->txtBus[3]->property("Tag").toString(), "coem");
    EXPECT_EQ(f->cboBus[0]->property("Tag").toString(), "pmar");
    EXPECT_EQ(f->cboBus[1]->property("Tag").toString(), "rnom");
    EXPECT_EQ(f->cbt->property("Tag").toString(), "pedi");
}

}  // namespace

namespace {

TEST_F(VentanaPrincipal, ADatabaseFailureIsLoggedShownAndEndsTheProgram) {
    abre();
    demo.exec("DROP TABLE Rubros");
    // In a search, and in the filling of the category combo when a window opens.
    auto otra = std::make_unique<fVorn>();
    otra->msClie = cliente;
    struct Caso {
        QString paso;  // where the error is logged: in the data object, or in the window
        std::function<void()> accion;
    };
    const Caso casos[] = {{"Form:kepData Paso:OpenQ", [&] { f->cmdAB_Click(); }},
                          {"Form:fVorn Paso:CargaCombos", [&] { otra->show(); }}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.paso.toStdString());
        ui.boxes.clear();
        EXPECT_THROW(c.accion(), ProgramEnded);
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes.last().icon, MsgIcon::Critical);
        EXPECT_EQ(ui.boxes.last().title, "ERROR Detectado.");
        const QString texto = ultimoError();
        ASSERT_FALSE(texto.isEmpty());
        EXPECT_TRUE(texto.contains(c.paso)) << texto.toStdString();
        EXPECT_TRUE(texto.contains("Rubros"));
    }
    EXPECT_FALSE(f->Cargando);
}

}  // namespace

namespace {

// With the order database gone, every cart button and every tab ends in the error's block in
// Error.log, the error box and the end of the program; none lets the error escape the window.
TEST_F(VentanaPrincipal, WithTheOrderDatabaseGoneEveryButtonAndTabLogsShowsAndEnds) {
    struct Caso {
        const char* nombre;
        QString paso;  // the block's form and step; empty: the program goes on, nothing logged
        std::function<void(fVorn&)> accion;
    };
    const Caso casos[] = {
        // The cart is read again inside the add's transaction.
        {"Agregar item", "Form:kepData Paso:OpenQ", [](fVorn& w) { w.cmdPedi[0]->click(); }},
        {"Quitar Item", "Form:fVorn Paso:cmdPedi_Click", [](fVorn& w) { w.cmdPedi[1]->click(); }},
        {"Generar Pedido", "Form:kepData Paso:OpenQ", [](fVorn& w) { w.cmdPedi[2]->click(); }},
        {"Nuevo Pedido", "Form:fVorn Paso:cmdPedi_Click", [](fVorn& w) { w.cmdPedi[3]->click(); }},
        {"Pedido Actual", "",
         [](fVorn& w) {
             {
                 const QSignalBlocker quieto(w.stab);
                 w.stab->setCurrentIndex(2);
             }
             w.stab->setCurrentIndex(0);
         }},
        {"Historial", "Form:kepData Paso:grid", [](fVorn& w) { w.stab->setCurrentIndex(1); }},
        {"Consulta", "Form:fVorn Paso:stab_Click", [](fVorn& w) { w.stab->setCurrentIndex(2); }},
    };
    const QString vorn = demo.vornPath();
    const QString fuera = vorn + ".fuera";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        demo.exec("DELETE FROM ZQW_VORN.PediItemCar");
        agregaLineaCarrito(1, demo.value("SELECT MIN(prod) FROM Productos"), "AB-1", "Bomba", "2", "10");
        fVorn w;
        abreOtraInstancia(w);
        w.msg[0]->SetRow(1);
        w.msg[1]->SetRow(1);
        w.msg[1]->SetCol(0);
        ui.boxes.clear();
        ui.ended = 0;
        QFile::remove(cwd.file("Error.log"));
        ASSERT_TRUE(QFile::rename(vorn, fuera));
        c.accion(w);
        ASSERT_TRUE(QFile::rename(fuera, vorn));
        if (c.paso.isEmpty()) {
            EXPECT_TRUE(ui.boxes.isEmpty());
            EXPECT_EQ(ui.ended, 0);
            EXPECT_TRUE(ultimoError().isEmpty());
            continue;
        }
        EXPECT_EQ(ui.ended, 1);
        ASSERT_FALSE(ui.boxes.isEmpty());  // "Nuevo Pedido" asks first
        EXPECT_EQ(std::count_if(ui.boxes.begin(), ui.boxes.end(),
                                [](const ScriptedUi::Box& b) { return b.icon == MsgIcon::Critical; }),
                  1);
        EXPECT_EQ(ui.boxes.last().icon, MsgIcon::Critical);
        EXPECT_EQ(ui.boxes.last().title, "ERROR Detectado.");
        const QString texto = ultimoError();
        EXPECT_TRUE(texto.contains(c.paso)) << texto.toStdString();
        EXPECT_TRUE(texto.contains("ZQW_VORN")) << texto.toStdString();
    }
}

}  // namespace
