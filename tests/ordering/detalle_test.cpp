// The product detail as the customer sees it: clicks on the real product list, the picture,
// the notes, the price breakdown and the highlighted row.

#include "ventanafixture.h"
#include "teclas.h"

#include "kepnum.h"

#include <QBuffer>
#include <QDate>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>

namespace {

constexpr std::uint32_t kMarcado = 0xFFFF6A;
constexpr std::uint32_t kVentana = 0x80000005;
constexpr std::uint32_t kRayado = 0x8000000F;

// A press and a release of the left button at `p` of `w`, posted: they arrive once events run.
void clicEncolado(QWidget* w, QPoint p) {
    const QPointF local(p), global(w->mapToGlobal(p));
    QApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                               Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                               Qt::NoButton, Qt::NoModifier));
}

// A day counted from the stopped clock's "today" of the main-window tests.
QString hoyMas(int dias) {
    return Hoy().addDays(dias).toString("yyyyMMdd") + " 00:00:00";
}

class DetalleProducto : public VentanaPrincipal {
protected:
    // The centre of a data row's cell (0 = first row below the titles), in the list's viewport.
    QPoint punto(int fila, int col = 1) const {
        FlexGrid* g = f->msg[0];
        const QModelIndex i = g->model()->index(fila, col);
        g->scrollTo(i);
        return g->visualRect(i).center();
    }
    void clic(int fila, int col = 1) {
        ::clic(f->msg[0]->viewport(), punto(fila, col));
        vacia();
    }
    // The background of every cell of a data row, or 1 when the cells differ.
    std::uint32_t fondo(int fila) const {
        const GridModel* m = f->msg[0]->gridModel();
        auto de = [&](int c) {
            const auto& s = m->style(fila + 1, c);
            return (s.flags & GridModel::CellStyle::HasBack) ? s.back : kVentana;
        };
        for (int c = 1; c < f->msg[0]->Cols(); ++c)
            if (de(c) != de(0)) return 1;
        return de(0);
    }
    int filaDe(int prod) const {
        for (int r = 0; r <= f->grd0->LimGS(2); ++r)
            if (f->grd0->Gset(FilaProducto::prod, r).toInt() == prod) return r;
        return -1;
    }
    // What the detail shows, to see that a click changed nothing.
    QStringList detalle() const {
        QStringList d{f->lblPnom->text(), f->img[0]->isHidden() ? "oculta" : "visible",
                      f->txbNotaArti->Text(), f->txbNota->Text(), f->txbInfoProv->Text(),
                      f->FilaPintada[0].toString()};
        for (Kepnum* t : f->tnu) d << t->Text();
        for (int r = 0; r < filas(); ++r) d << QString::number(fondo(r));
        return d;
    }
    void busca(const QString& codigo) {
        f->txtBus[0]->editor()->setFocus();
        f->txtBus[0]->setText(codigo);
        vacia();
    }
    QString nota(int orde) const {
        return demo.value(QStringLiteral("SELECT nota FROM VornEnca WHERE orde=%1").arg(orde));
    }
};

TEST_F(DetalleProducto, ShowsThePictureAndHidesItWhenThereIsNoneOrItDoesNotDecode) {
    // Five products of the first list: one keeps its picture, the others lose it in turn.
    const auto ids = demo.query(
        "SELECT p.prod FROM Productos p JOIN Imagenes i ON i.prod=p.prod "
        "WHERE p.prod IN (SELECT p.prod " + kDesde + " ORDER BY p.codi LIMIT 60) "
        "ORDER BY p.codi LIMIT 5");
    ASSERT_EQ(ids.size(), 5);
    const int con = ids[0][0].toInt();
    struct Caso {
        const char* que;
        QString sql;
    };
    const Caso casos[] = {
        {"sin fila", "DELETE FROM Imagenes WHERE prod=" + ids[1][0]},
        {"Null", "UPDATE Imagenes SET imag=NULL WHERE prod=" + ids[2][0]},
        {"vacía", "UPDATE Imagenes SET imag=X'' WHERE prod=" + ids[3][0]},
        {"rota", "UPDATE Imagenes SET imag=X'FFD8FFE000104A464946' WHERE prod=" + ids[4][0]},
    };
    for (const Caso& c : casos) demo.exec(c.sql);
    abre();
    // The product that keeps a picture shows, in turn, its own (4:3), one wider than the box
    // but not taller, one taller but not wider, and one smaller than the box.
    const QSize caja = f->img[0]->size();
    const QSize formas[] = {QSize(),
                            {caja.width() * 2, caja.height() / 2},
                            {caja.width() / 2, caja.height() * 2},
                            {caja.width() / 2, caja.height() / 3}};

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(casos[i].que);
        const QSize forma = formas[i];
        if (forma.isValid()) {
            QImage foto(forma, QImage::Format_RGB32);
            foto.fill(Qt::darkGreen);
            QByteArray png;
            QBuffer b(&png);
            ASSERT_TRUE(b.open(QIODevice::WriteOnly) && foto.save(&b, "PNG"));
            demo.exec(QStringLiteral("UPDATE Imagenes SET imag=X'%1' WHERE prod=%2")
                          .arg(QString::fromLatin1(png.toHex()))
                          .arg(con));
        }
        clic(filaDe(con));
        ASSERT_FALSE(f->img[0]->isHidden());
        const QPixmap foto = f->img[0]->pixmap();
        ASSERT_FALSE(foto.isNull());
        // Shown whole inside its box, shrunk when larger either way, its proportions kept;
        // never enlarged.
        EXPECT_LE(foto.width(), f->img[0]->width());
        EXPECT_LE(foto.height(), f->img[0]->height());
        const double proporcion = forma.isValid() ? double(forma.width()) / forma.height() : 4.0 / 3.0;
        EXPECT_NEAR(double(foto.width()) / foto.height() / proporcion, 1.0, 0.05);
        if (i == 3) {
            EXPECT_EQ(foto.size(), forma);
        }
        const int r = filaDe(ids[i + 1][0].toInt());
        clic(r);
        EXPECT_TRUE(f->img[0]->isHidden());
        EXPECT_EQ(f->lblPnom->text(), celda(r, 1).trimmed().toUpper());
    }
    EXPECT_EQ(ui.ended, 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(DetalleProducto, ClicksOffTheRowsChangeNothing) {
    abre();
    clic(2);
    const QStringList antes = detalle();
    EXPECT_EQ(f->FilaPintada[0].toInt(), 3);
    // The title row.
    ::clic(f->msg[0]->horizontalHeader()->viewport(), QPoint(40, 5));
    vacia();
    EXPECT_EQ(detalle(), antes);
    // Another grid's click.
    f->msg_Click(1);
    EXPECT_EQ(detalle(), antes);

    // Below the last row of a short list.
    const QString codigo = celda(5, 0);
    busca(codigo);
    ASSERT_GE(filas(), 1);
    ASSERT_LT(filas(), 5);
    const QStringList corta = detalle();
    EXPECT_EQ(f->FilaPintada[0].toString(), QString());  // the search forgot the row
    ::clic(f->msg[0]->viewport(), QPoint(40, f->msg[0]->viewport()->height() - 5));
    vacia();
    EXPECT_EQ(detalle(), corta);

    // An empty list.
    busca("NO-EXISTE-ZZZ");
    ASSERT_EQ(filas(), 0);
    const QStringList vacia_ = detalle();
    ::clic(f->msg[0]->viewport(), QPoint(40, 10));
    ::clic(f->msg[0]->viewport(), QPoint(40, 60));
    vacia();
    f->msg_Click(0);
    EXPECT_EQ(detalle(), vacia_);
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(DetalleProducto, ShowsTheGeneralSupplierAndArticleNotes) {
    const auto marca = [&](const char* nombre) {
        return demo.value(QStringLiteral(
            "SELECT p.prod FROM Productos p JOIN MarcasProductos m ON m.pmar=p.pmar "
            "WHERE m.nomb='%1' AND p.prod IN (SELECT p.prod %2) ORDER BY p.codi LIMIT 1")
                              .arg(nombre, kDesde)).toInt();
    };
    const int bosch = marca("BOSCH"), ferodo = marca("FERODO"), fram = marca("FRAM");
    ASSERT_GT(bosch * ferodo * fram, 0);
    // A product without a brand, one with an article note and one without.
    demo.exec(QStringLiteral("UPDATE Productos SET pmar=NULL, nota=NULL WHERE prod=%1").arg(fram));
    demo.exec(QStringLiteral("UPDATE Productos SET nota='Usar con junta nueva.' WHERE prod=%1")
                  .arg(bosch));
    demo.exec(QStringLiteral("UPDATE Productos SET nota=NULL WHERE prod=%1").arg(ferodo));
    abre();

    // The latest valid general note; an expired one and one given up are passed over.
    // (The box shows each CR LF as one line break.)
    const QString general = nota(2).replace("\r\n", "\n");
    ASSERT_TRUE(general.contains('\n'));
    EXPECT_EQ(f->txbInfoProv->Text(), general);
    demo.exec("INSERT INTO VornEnca (orde,prov,nota,fein,fefi,baja) VALUES "
              "(60,'        ','vencida','20200101 00:00:00','" + hoyMas(-1) + "',0),"
              "(61,'        ','de baja','20200101 00:00:00','20991231 00:00:00',1),"
              "(62,'        ','futura','" + hoyMas(1) + "','20991231 00:00:00',0),"
              "(55,'        ','Nueva lista de precios desde hoy.','" + hoyMas(0) + "','" +
              hoyMas(0) + "',0)");

    struct Caso {
        int prod;
        QString articulo, proveedor;
    };
    const Caso casos[] = {
        {bosch, "Usar con junta nueva.", "BOSCH: nueva línea de escobillas planas disponible."},
        {ferodo, " ", ""},  // its only note expired
        {fram, " ", "Nueva lista de precios desde hoy."},  // no supplier: the general note
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.prod);
        busca(demo.value(QStringLiteral("SELECT codi FROM Productos WHERE prod=%1").arg(c.prod)));
        const int r = filaDe(c.prod);
        ASSERT_GE(r, 0);
        clic(r);
        EXPECT_EQ(f->txbNotaArti->Text(), c.articulo);
        EXPECT_EQ(f->txbNota->Text(), c.proveedor);
        EXPECT_EQ(f->txbInfoProv->Text(), "Nueva lista de precios desde hoy.");
    }
}

TEST_F(DetalleProducto, WorksOutThePriceFromTheCustomersDiscountAndMargin) {
    const QString prod = demo.value("SELECT p.prod " + kDesde + " ORDER BY p.codi LIMIT 1 OFFSET 4");
    demo.exec("UPDATE Productos SET prec=1000, piva=21 WHERE prod=" + prod);
    abre();
    const int r = filaDe(prod.toInt());
    ASSERT_GE(r, 0);
    auto cajas = [&] {
        QStringList t;
        for (Kepnum* c : f->tnu) t << c->Text();
        return t;
    };
    // Discount "10+5" (the server's multiplier 0.855) and margin 30.
    clic(r);
    EXPECT_EQ(cajas(), QStringList({"1000,00", "14,50", "855,00", "30", "21,00", "1344,92"}));
    EXPECT_TRUE(f->tnu[0]->locked());
    EXPECT_FALSE(f->tnu[3]->locked());

    // The customer types a margin; anything that is not yet a number counts as 0, and a
    // negative margin goes back to 0 at once.
    QWidget* margen = f->tnu[3]->editor();
    margen->setFocus();
    struct Tecleo {
        QString texto, margen, final_;
    };
    const Tecleo tecleos[] = {{"0", "0", "1034,55"},     {"", "", "1034,55"},
                              {"-", "-", "1034,55"},     {",", ",", "1034,55"},
                              {"-5", "0", "1034,55"},    {"12,5", "12,5", "1163,87"},
                              {"99999999999999999999999999999999999999999999999999999999999999"
                               "99999999999999999999999999999999999999999999999999999999999999"
                               "99999999999999999999999999999999999999999999999999999999999999"
                               "99999999999999999999999999999999999999999999999999999999999999"
                               "99999999999999999999999999999999999999999999999999999999999999"
                               "999999999999",
                               "=", "1034,55"}};
    for (const Tecleo& t : tecleos) {
        SCOPED_TRACE(t.texto.left(10).toStdString());
        f->tnu[3]->setSelStart(0);
        f->tnu[3]->setSelLength(f->tnu[3]->Text().size());
        pulsa(margen, Qt::Key_Backspace);
        teclea(margen, t.texto);
        EXPECT_EQ(f->tnu[3]->Text(), t.margen == "=" ? t.texto : t.margen);
        EXPECT_EQ(f->tnu[5]->Text(), t.final_);
        EXPECT_EQ(f->tnu[2]->Text(), "855,00");
    }
    EXPECT_EQ(ui.ended, 0);
    EXPECT_TRUE(ui.boxes.isEmpty());

    // The next click loads the customer's margin again; other customers' rows.
    struct Cliente {
        QString clie;
        QStringList cajas;
    };
    const Cliente clientes[] = {
        {cliente, {"1000,00", "14,50", "855,00", "30", "21,00", "1344,92"}},
        {"    1004", {"1000,00", "0,00", "1000,00", "25", "21,00", "1512,50"}},  // no discount
        {"    9999", {"1000,00", "0,00", "1000,00", "0", "21,00", "1210,00"}},   // no row
    };
    for (const Cliente& c : clientes) {
        SCOPED_TRACE(c.clie.toStdString());
        f->msClie = c.clie;
        clic(r);
        EXPECT_EQ(cajas(), c.cajas);
    }
}

// The list and the price boxes show a price as stored, also one just below its last decimal
// as a double; the half cent is rounded up in the cell and in the list price box.
TEST_F(DetalleProducto, PricesJustBelowTheirLastDecimalAreShownAsStored) {
    agregaPreciosAlLimite();
    abre();
    busca("PRECIO-");
    ASSERT_EQ(filas(), 2);
    struct Caso {
        QString precio, celda;
        QStringList cajas;
    };
    const Caso casos[] = {
        {"2230.99", "2.230,99", {"2230,99", "14,50", "1907,50", "30", "21,00", "3000,50"}},
        {"0.285", "0,29", {"0,29", "14,50", "0,25", "30", "21,00", "0,39"}},
    };
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(f->grd0->Gset(FilaProducto::prec, r).toString(), casos[r].precio);
        EXPECT_EQ(celda(r, 6), casos[r].celda);
        clic(r);
        QStringList cajas;
        for (Kepnum* c : f->tnu) cajas << c->Text();
        EXPECT_EQ(cajas, casos[r].cajas);
    }
}

TEST_F(DetalleProducto, HighlightsTheClickedRowAndRestoresThePreviousStripe) {
    abre();
    ASSERT_GE(filas(), 6);
    // Rows are striped by their running number: the second, fourth... of the list.
    ASSERT_EQ(fondo(1), kRayado);
    ASSERT_EQ(fondo(2), kVentana);

    clic(1, 0);
    EXPECT_EQ(fondo(1), kMarcado);
    EXPECT_EQ(f->msg[0]->Row(), 2);
    EXPECT_EQ(f->msg[0]->Col(), 0);
    clic(2, 3);
    EXPECT_EQ(fondo(1), kRayado);
    EXPECT_EQ(fondo(2), kMarcado);
    EXPECT_EQ(f->msg[0]->Col(), 3);  // the clicked column stays current
    clic(2, 1);  // the same row again stays highlighted
    EXPECT_EQ(fondo(2), kMarcado);
    clic(4);
    EXPECT_EQ(fondo(2), kVentana);
    EXPECT_EQ(fondo(4), kMarcado);
    for (int r : {0, 1, 3, 5}) EXPECT_NE(fondo(r), kMarcado) << r;

    // A new search forgets the row: the first click on the new list repaints none of it.
    f->cmdAB->click();
    vacia();
    EXPECT_EQ(f->FilaPintada[0].toString(), QString());
    EXPECT_EQ(fondo(4), kVentana);
    clic(3);
    EXPECT_EQ(fondo(3), kMarcado);
    EXPECT_EQ(fondo(4), kVentana);
    for (int r = 0; r < filas(); ++r) EXPECT_EQ(fondo(r) == kMarcado, r == 3) << r;
}

TEST_F(DetalleProducto, ClicksWhileTheListLoadsWaitForTheNewList) {
    abre();
    ASSERT_TRUE(f->lblR->isVisible());
    QList<QPoint> puntos;
    for (int r = 0; r < 5; ++r) puntos << punto(r);
    // The customer clicks row after row while "Hay más" loads every product, and again while
    // a search loads.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        SCOPED_TRACE(vuelta);
        int siguiente = 0;
        ui.onPump = [&] {
            if (f->Cargando && siguiente < puntos.size())
                clicEncolado(f->msg[0]->viewport(), puntos[siguiente++]);
        };
        if (vuelta == 0)
            f->lblR_Click();
        else
            f->cmdAB->click();
        ui.onPump = nullptr;
        vacia();
        ASSERT_EQ(siguiente, 5);
        EXPECT_GT(filas(), 100);
        // Each click reached the new list in turn: the last one is highlighted, alone.
        EXPECT_EQ(f->FilaPintada[0].toInt(), 5);
        EXPECT_EQ(f->lblPnom->text(), celda(4, 1).trimmed().toUpper());
        for (int r = 0; r < 8; ++r) EXPECT_EQ(fondo(r) == kMarcado, r == 4) << r;
    }
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(DetalleProducto, ARowFarDownALongListIsShownAndHighlighted) {
    // "Hay más" on a large catalogue loads tens of thousands of rows: a click far down the
    // list works like one on the first rows.
    demo.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<33000) "
              "INSERT INTO Productos (prod,codi,nomb,pmar,rubr,coem,prec,piva,nota,acti,list) "
              "SELECT 900000+i,printf('ZZ-%05d',i),'Repuesto '||i,NULL,NULL,'',100+i,21,'',1,1 "
              "FROM n");
    abre();
    f->txtR->setV(Variant("40000"));
    f->cmdAB->click();
    vacia();
    ASSERT_GT(filas(), 33000);
    const int r = filas() - 2;
    clic(r);
    EXPECT_EQ(f->FilaPintada[0].toInt(), r + 1);
    EXPECT_EQ(fondo(r), kMarcado);
    EXPECT_EQ(f->lblPnom->text(), celda(r, 1).trimmed().toUpper());
    clic(r - 1);
    EXPECT_EQ(fondo(r), kVentana);
    EXPECT_EQ(fondo(r - 1), kMarcado);
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(DetalleProducto, BuildsItsStatementsAsTheServerTakesThem) {
    abre();
    const QString notas =
        "SELECT TOP 1 nota\r\nFROM VornEnca\r\n%1\r\nAND baja=0\r\n"
        "AND CAST(GETDATE() AS DATE) BETWEEN fein AND fefi\r\nORDER BY orde DESC\r\n";
    f->PoneImag(25);
    EXPECT_EQ(SQLcmd, "SELECT imag FROM Imagenes WHERE prod=25");
    f->TomaDataProv(" ", " ");
    EXPECT_EQ(SQLcmd, notas.arg("WHERE prov='        '"));
    f->TomaDataProv("BO", "x");
    EXPECT_EQ(SQLcmd, notas.arg("WHERE prov='      BO'"));
    f->TomaDataEnca();
    EXPECT_EQ(SQLcmd, notas.arg("WHERE LTRIM(RTRIM(prov))=''"));
    f->msClie = "1001";
    f->TomaDataPrec(25, Currency{10000000}, Currency{210000});
    EXPECT_EQ(SQLcmd, "SELECT (1-dbo.sumadescu(boni))*100 boni,marg\r\nFROM Clientes\r\n"
                      "WHERE clie='    1001'\r\n");
    EXPECT_EQ(f->tnu[5]->Text(), "1344,92");
}

}  // namespace
