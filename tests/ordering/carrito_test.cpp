// The cart as the customer uses it: products added from the list, quantities typed in the
// cart grid, lines removed, the cart emptied; every change read back from PediItemCar.

#include "ventanafixture.h"

#include "kepnum.h"
#include "smtpprueba.h"
#include "teclas.h"

#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QtTest/QTest>

#include <algorithm>

namespace {

class Carrito : public VentanaPrincipal {
protected:
    void SetUp() override {
        VentanaPrincipal::SetUp();
        abre();
        QApplication::setActiveWindow(f.get());
        vacia();
    }

    FlexGrid* cart() const { return f->msg[1]; }
    Kepnum* editor() const { return f->tng[1]; }

    // This workstation's and this customer's cart lines as stored: line number, product,
    // quantity.
    QList<QStringList> lineas() const {
        return demo.query(QStringLiteral("SELECT orde,prod,CAST(cant AS INTEGER) FROM "
                                         "ZQW_VORN.PediItemCar WHERE maqu='TEST' AND clie='%1' "
                                         "AND pedi=0 ORDER BY orde")
                              .arg(cliente));
    }
    double cantidadGuardada(int orde) const {
        return demo
            .value(QStringLiteral("SELECT cant FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND "
                                  "clie='%1' AND pedi=0 AND orde=%2")
                       .arg(cliente)
                       .arg(orde))
            .toDouble();
    }
    // Rows of the workstations the tests write as (the demo's own lines are older orders).
    int filasTabla() const {
        return demo.value("SELECT COUNT(*) FROM ZQW_VORN.PediItemCar WHERE maqu IN ('TEST','OTRA')")
            .toInt();
    }
    // Cart lines written straight into the table (line numbers 1..n), then the cart reloaded.
    // They are stored last line first: the cart shows them by line number, not as stored.
    void llena(int n, int cant = 1) {
        const auto prods = demo.query(
            QStringLiteral("SELECT prod,codi FROM Productos ORDER BY prod DESC LIMIT %1").arg(n));
        for (int i = n - 1; i >= 0; --i)
            agregaLineaCarrito(i + 1, prods[i][0], prods[i][1], QStringLiteral("Linea %1").arg(i + 1),
                               QString::number(cant), "10");
        f->TomaData1();
        vacia();
    }

    // A click (or a double click) on a cell of a grid, as the mouse makes it; the grid is
    // scrolled to the cell first, as the customer would.
    void clic(FlexGrid* g, int fila, int col, bool doble = false) {
        const QModelIndex i = g->gridModel()->index(fila - 1, col);
        g->scrollTo(i);
        vacia();
        const QPoint p = g->visualRect(i).center();
        if (doble) QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
        else QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        vacia();
    }
    void clic(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        vacia();
    }
    // Keys as the keyboard sends them: to the widget that has the focus.
    void tecla(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, mods);
        vacia();
    }
    void escribe(const QString& texto) {
        for (QChar c : texto) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
            vacia();
        }
    }

    // Product list rows that show different products.
    QList<int> productosDistintos(int n) const {
        QList<int> filas;
        QList<double> vistos;
        for (int r = 0; r <= f->grd0->LimGS(2) && filas.size() < n; ++r) {
            const double prod = f->grd0->Gset(FilaProducto::prod, r).toDouble();
            if (vistos.contains(prod)) continue;
            vistos << prod;
            filas << r;
        }
        return filas;
    }
    void agrega(int filaLista) {
        clic(f->msg[0], filaLista + 1, 0);
        clic(f->cmdPedi[0]);
    }
    QString prodDeLista(int r) const { return f->grd0->Gset(FilaProducto::prod, r).toString(); }
    QString celdaCarrito(int fila, int col) const { return cart()->TextMatrix(fila, col); }
    // A new window, as the next start of the program shows it.
    void reabre() {
        f = std::make_unique<fVorn>();
        f->msClie = cliente;
        f->msClieNom = "Taller Norte";
        abre();
        QApplication::setActiveWindow(f.get());
        vacia();
    }
};

TEST_F(Carrito, ProductsAddedFromTheListAreNumberedAndADuplicateIsRefused) {
    EXPECT_EQ(f->cmdPedi[0]->toolTip(), "Agregar item");
    EXPECT_EQ(f->cmdPedi[1]->toolTip(), "Quitar Item");
    EXPECT_EQ(f->cmdPedi[3]->toolTip(), "Nuevo Pedido");
    const QList<int> r = productosDistintos(3);
    ASSERT_EQ(r.size(), 3);
    for (int i : r) agrega(i);
    const auto guardadas = lineas();
    ASSERT_EQ(guardadas.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(guardadas[i][0], QString::number(i + 1));
        EXPECT_EQ(guardadas[i][1], prodDeLista(r[i]));
        EXPECT_EQ(guardadas[i][2], "1");
        EXPECT_EQ(celdaCarrito(i + 1, 0), f->grd0->Gset(FilaProducto::codi, r[i]).toString());
        EXPECT_EQ(celdaCarrito(i + 1, 2), "1");
    }
    const auto fila = demo.query(QStringLiteral("SELECT codi,nomb,prec,pedi FROM "
                                                "ZQW_VORN.PediItemCar WHERE maqu='TEST' AND orde=2"));
    EXPECT_EQ(fila[0][0], f->grd0->Gset(FilaProducto::codi, r[1]).toString());
    EXPECT_EQ(fila[0][1], f->grd0->Gset(FilaProducto::nomb, r[1]).toString());
    EXPECT_DOUBLE_EQ(fila[0][2].toDouble(), f->grd0->Gset(FilaProducto::prec, r[1]).toDouble());
    EXPECT_EQ(fila[0][3], "0");
    EXPECT_TRUE(ui.boxes.isEmpty());

    agrega(r[1]);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.boxes[0].title, "Imposible Realizar");
    EXPECT_EQ(ui.boxes[0].text,
              "El producto ya se encuentra en el carrito.\r\nEdite la cantidad manualmente.");
    EXPECT_EQ(lineas().size(), 3);
}

// A line keeps the list's price to the ten-thousandth, stored and loaded again.
TEST_F(Carrito, ALineKeepsTheListsPriceExactly) {
    agregaPreciosAlLimite();
    teclea(f->txtBus[0]->editor(), "PRECIO-");
    ASSERT_EQ(filas(), 2);
    agrega(0);
    agrega(1);
    EXPECT_EQ(demo.query("SELECT prec FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' ORDER BY orde"),
              (QList<QStringList>{{"2230.99"}, {"0.285"}}));
    EXPECT_EQ(f->grd1->Gset(FilaCarrito::prec, 0).toString(), "2230.99");
    EXPECT_EQ(f->grd1->Gset(FilaCarrito::prec, 1).toString(), "0.285");
}

TEST_F(Carrito, ThirtyLinesAtMostCountedByTheHighestLineNumber) {
    llena(30);
    const QString refusal =
        QString::fromUtf16(u"Debe enviar el pedido, no se pueden agregar mas de 30 ítems");
    const int nuevo = productosDistintos(1)[0];
    agrega(nuevo);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui.boxes[0].title, "Imposible Realizar");
    EXPECT_EQ(ui.boxes[0].text, refusal);
    EXPECT_EQ(lineas().size(), 30);

    clic(cart(), 5, 0);
    clic(f->cmdPedi[1]);
    EXPECT_EQ(lineas().size(), 29);
    agrega(nuevo);
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[1].text, refusal);
    EXPECT_EQ(lineas().size(), 29);

    clic(cart(), 29, 0);  // line 30, one row up since line 5 went
    EXPECT_EQ(celdaCarrito(29, 1), "Linea 30");
    clic(f->cmdPedi[1]);
    agrega(nuevo);
    EXPECT_EQ(ui.boxes.size(), 2);
    const auto guardadas = lineas();
    ASSERT_EQ(guardadas.size(), 29);
    EXPECT_EQ(guardadas.last()[0], "30");
    EXPECT_EQ(guardadas.last()[1], prodDeLista(nuevo));
}

TEST_F(Carrito, QuantitiesTypedWithEnterTabArrowsAndDoubleClickAreSavedAtOnce) {
    llena(4);
    // Typing on the quantity cell opens the editor there with the key typed.
    clic(cart(), 1, 2);
    escribe("5");
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "5");
    EXPECT_EQ(cantidadGuardada(1), 1);
    tecla(Qt::Key_Return);  // Enter: saved, next line's first column, editor closed
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(cantidadGuardada(1), 5);
    EXPECT_EQ(celdaCarrito(1, 2), "5");
    EXPECT_EQ(cart()->Row(), 2);
    EXPECT_EQ(cart()->Col(), 0);
    EXPECT_TRUE(cart()->hasFocus());

    // Tab acts as Enter: it opens the editor with the quantity selected.
    clic(cart(), 2, 2);
    tecla(Qt::Key_Tab);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->SelLength(), 1);
    escribe("12");
    tecla(Qt::Key_Tab);  // leaves the editor for another control: saved at once
    EXPECT_EQ(cantidadGuardada(2), 12);
    EXPECT_EQ(cart()->Row(), 0);

    // Up and Down leave the editor and move the cursor; the line left is saved.
    clic(cart(), 3, 2);
    escribe("7");
    tecla(Qt::Key_Up);
    EXPECT_EQ(cantidadGuardada(3), 7);
    EXPECT_EQ(cart()->Row(), 2);
    escribe("4");
    tecla(Qt::Key_Down);
    EXPECT_EQ(cantidadGuardada(2), 4);
    EXPECT_EQ(cart()->Row(), 3);

    // A double click opens the editor as a typed blank: the cell's own text, selected.
    clic(cart(), 4, 2, true);
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text(), "1");
    EXPECT_EQ(editor()->SelLength(), 1);
    escribe("9");
    tecla(Qt::Key_Enter);
    EXPECT_EQ(cantidadGuardada(4), 9);

    const auto guardadas = lineas();
    ASSERT_EQ(guardadas.size(), 4);
    EXPECT_EQ(guardadas[0][2], "5");
    EXPECT_EQ(guardadas[1][2], "4");
    EXPECT_EQ(guardadas[2][2], "7");
    EXPECT_EQ(guardadas[3][2], "9");
    EXPECT_EQ(filasTabla(), 4);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(Carrito, EscZeroBlankAndCellsWithoutAQuantityChangeNothing) {
    llena(3, 2);
    // Esc closes the editor and keeps nothing.
    clic(cart(), 1, 2);
    escribe("8");
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(celdaCarrito(1, 2), "2");
    clic(cart(), 2, 0);
    EXPECT_EQ(cantidadGuardada(1), 2);

    // 0, or an emptied box, is refused silently and the old quantity comes back.
    clic(cart(), 2, 2);
    escribe("0");
    tecla(Qt::Key_Return);
    EXPECT_EQ(cantidadGuardada(2), 2);
    EXPECT_EQ(celdaCarrito(2, 2), "2");
    clic(cart(), 3, 2, true);
    tecla(Qt::Key_Backspace);
    EXPECT_EQ(editor()->Text(), "");
    tecla(Qt::Key_Return);
    EXPECT_EQ(cantidadGuardada(3), 2);
    EXPECT_EQ(celdaCarrito(3, 2), "2");
    EXPECT_TRUE(ui.boxes.isEmpty());

    // Keys on the code column or on a line without a product open nothing.
    clic(cart(), 1, 0);
    escribe("3");
    EXPECT_FALSE(editor()->isVisible());
    clic(cart(), 4, 2);
    escribe("3");
    tecla(Qt::Key_Tab);
    clic(cart(), 5, 2, true);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(filasTabla(), 3);

    // No more digits than the quantity column shows.
    clic(cart(), 1, 2);
    escribe("99999999999999999999");
    tecla(Qt::Key_Return);
    EXPECT_EQ(demo.value(QStringLiteral("SELECT CAST(cant AS INTEGER) FROM ZQW_VORN.PediItemCar "
                                        "WHERE maqu='TEST' AND orde=1")),
              "999999999999");
}

// Pasted text obeys the same rule as typed keys: a number in exponent form, control
// characters or a sign that makes the quantity negative never reach the table; a fraction is
// taken as the whole number the cart shows, so that what is ordered is what is seen; a point
// that does not group three digits after a first group without a leading zero, as the column
// writes thousands, is refused (a decimal typed with a point is not a thousand times more);
// blanks are skipped.
TEST_F(Carrito, PastedJunkNegativeAndFractionalQuantities) {
    llena(2, 2);
    const struct {
        QString pegado;
        double guardada;
        QString celda = {};  // as the cell shows it, when not the plain number
    } casos[] = {{"9e99", 2},  {"1e-9", 2},     {QStringLiteral("7\t\x01\r\n3"), 2},
                 {"-5", 2},    {"12", 12},      {"0,4", 12},
                 {"2,5", 3},   {"1.6", 3},      {"1.5", 3},
                 {"15.00", 3}, {"1.50.0", 3},   {"1234.567", 3},
                 {"1,234.5", 3}, {"0.500", 3},  {"00.500", 3},
                 {"000.001", 3}, {"1 500", 1500, "1.500"}, {" 12", 12}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pegado.toStdString());
        clic(cart(), 1, 2);
        tecla(Qt::Key_Tab);  // the editor opens with the quantity selected
        ASSERT_TRUE(editor()->isVisible());
        QApplication::clipboard()->setText(c.pegado);
        // Ctrl+V as the keyboard sends it: the key and its control character.
        pulsa(QApplication::focusWidget(), Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        vacia();
        tecla(Qt::Key_Return);
        EXPECT_EQ(cantidadGuardada(1), c.guardada);
        EXPECT_EQ(celdaCarrito(1, 2), c.celda.isEmpty() ? QString::number(c.guardada) : c.celda);
    }
    // A minus typed in front of the quantity is refused like a zero, down to -1.
    for (const char* negativa : {"-3", "-1"}) {
        SCOPED_TRACE(negativa);
        clic(cart(), 2, 2);
        escribe(QString::fromLatin1(negativa));
        tecla(Qt::Key_Return);
        EXPECT_EQ(cantidadGuardada(2), 2);
        EXPECT_EQ(celdaCarrito(2, 2), "2");
    }
    EXPECT_EQ(filasTabla(), 2);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// The quantity column writes thousands with points ("1.500"). A cell opened and left keeps
// its quantity, and one typed in that form is the number it reads as, whichever way the
// editor is left; the order and its mail carry it.
TEST_F(Carrito, QuantitiesInTheThousandsSurviveEveryWayOfOpeningAndLeavingTheCell) {
    SmtpPrueba smtp;
    ASSERT_TRUE(smtp.isValid()) << smtp.error().toStdString();
    const struct {
        QString inicial, mostrada;  // quantity of line 1 in the table, and as its cell shows it
        QString tecleado;  // typed over the editor's selected text; empty: only opened and left
        double guardada;
        QString celda;
    } valores[] = {{"1500", "1.500", "", 1500, "1.500"},
                   {"1", "1", "1.500", 1500, "1.500"},
                   {"1", "1", "1.000.000", 1000000, "1.000.000"},
                   {"999999999999", "999.999.999.999", "", 999999999999, "999.999.999.999"}};
    enum Despues { Queda, Ordena, Cierra };  // what follows leaving: the cart stays, is ordered, is closed
    const struct {
        const char* nombre;
        std::function<void()> abre, deja;
        Despues despues;
    } caminos[] = {
        {"Enter, Enter", [&] { tecla(Qt::Key_Return); }, [&] { tecla(Qt::Key_Return); }, Queda},
        {"doble clic", [&] { clic(cart(), 1, 2, true); }, [&] { clic(cart(), 2, 1); }, Queda},
        {"Tab", [&] { tecla(Qt::Key_Tab); }, [&] { tecla(Qt::Key_Tab); }, Queda},
        {"clic en otro control", [&] { tecla(Qt::Key_Return); },
         [&] { clic(f->txtBus[0]->editor()); }, Queda},
        {"rueda del mouse", [&] { tecla(Qt::Key_Return); },
         [&] {
             QWheelEvent rueda(QPointF(5, 5), cart()->viewport()->mapToGlobal(QPointF(5, 5)),
                               QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(cart()->viewport(), &rueda);
             vacia();
             ASSERT_GT(cart()->TopRow(), 1);
         },
         Queda},
        // The editor closed by a click on another column of its line: the line is saved by the
        // button's own save.
        {"Agregar item", [&] { tecla(Qt::Key_Return); },
         [&] {
             clic(cart(), 1, 0);
             clic(f->cmdPedi[0]);
         },
         Queda},
        {"Generar Pedido", [&] { tecla(Qt::Key_Return); },
         [&] {
             clic(cart(), 1, 0);
             clic(f->cmdPedi[2]);
         },
         Ordena},
        {"cerrar la ventana", [&] { tecla(Qt::Key_Return); },
         [&] {
             f->close();
             vacia();
         },
         Cierra},
    };
    for (const auto& c : caminos) {
        for (const auto& v : valores) {
            SCOPED_TRACE(std::string(c.nombre) + " / " + v.inicial.toStdString() + " / " +
                         v.tecleado.toStdString());
            if (!f) {
                f = std::make_unique<fVorn>();
                f->msClie = cliente;
                f->msClieNom = "Taller Norte";
                abre();
                QApplication::setActiveWindow(f.get());
            }
            demo.exec("DELETE FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'");
            llena(20);
            demo.exec("UPDATE ZQW_VORN.PediItemCar SET cant=" + v.inicial +
                      " WHERE maqu='TEST' AND orde=1");
            f->TomaData1();
            // A product of the list that is not in the cart, under the list's cursor.
            int libre = 0;
            while (f->UbicGrd1(prodDeLista(libre).toInt()) >= 0) ++libre;
            clic(f->msg[0], libre + 1, 0);
            clic(cart(), 1, 2);
            ASSERT_EQ(celdaCarrito(1, 2), v.mostrada);
            const QString celdaCodigo = celdaCarrito(1, 0);
            c.abre();
            ASSERT_TRUE(editor()->isVisible());
            if (!v.tecleado.isEmpty()) escribe(v.tecleado);
            c.deja();
            if (c.despues == Ordena) {
                const QString pedido = demo.value("SELECT MAX(pedi) FROM ZQW_VORN.PediEnca");
                EXPECT_EQ(demo.value("SELECT cant FROM ZQW_VORN.PediItem WHERE orde=1 AND pedi=" + pedido)
                              .toDouble(),
                          v.guardada);
                EXPECT_EQ(demo.value("SELECT cant FROM ZQW_VORN.PediItemCar WHERE orde=1 AND pedi=" + pedido)
                              .toDouble(),
                          v.guardada);
                const auto r = smtp.recibidos();
                ASSERT_FALSE(r.isEmpty());
                // The mail's quantity column is ten characters wide.
                if (v.guardada < 1e10) {
                    EXPECT_TRUE(r.last().cuerpo.contains(
                        "\r\n" + QString::number(v.guardada, 'f', 0).leftJustified(10).toUtf8() +
                        celdaCodigo.toUtf8()));
                }
            } else {
                EXPECT_EQ(cantidadGuardada(1), v.guardada);
            }
            if (c.despues == Queda) {
                EXPECT_EQ(celdaCarrito(1, 2), v.celda);
            }
            if (c.despues == Cierra) f.reset();
            EXPECT_EQ(ui.ended, 0);
        }
    }
}

// A quantity typed and left on its line (the editor closed by a click on another column of
// the same line, or still open) is what the cart holds when a product is added, when the
// order is generated and when the window closes.
TEST_F(Carrito, AQuantityTypedAndLeftOnItsLineIsSavedBeforeAddingOrderingAndClosing) {
    llena(3);
    clic(cart(), 1, 2);
    escribe("4");
    clic(cart(), 1, 0);
    ASSERT_FALSE(editor()->isVisible());
    ASSERT_EQ(celdaCarrito(1, 2), "4");
    agrega(productosDistintos(1)[0]);
    EXPECT_EQ(cantidadGuardada(1), 4);
    EXPECT_EQ(celdaCarrito(1, 2), "4");

    clic(cart(), 2, 2);
    escribe("7");
    clic(cart(), 2, 1);
    ASSERT_EQ(celdaCarrito(2, 2), "7");
    const int antes = ui.boxes.size();
    clic(f->cmdPedi[2]);
    ASSERT_GT(ui.boxes.size(), antes);
    EXPECT_TRUE(ui.boxes[antes].text.startsWith("Pedido Generado bajo el Nro: "));
    const QString pedido = demo.value("SELECT MAX(pedi) FROM ZQW_VORN.PediEnca");
    EXPECT_EQ(demo.value("SELECT CAST(cant AS INTEGER) FROM ZQW_VORN.PediItem WHERE pedi=" + pedido +
                         " AND orde=1"),
              "4");
    EXPECT_EQ(demo.value("SELECT CAST(cant AS INTEGER) FROM ZQW_VORN.PediItem WHERE pedi=" + pedido +
                         " AND orde=2"),
              "7");

    llena(2);
    clic(cart(), 2, 2);
    escribe("8");
    ASSERT_TRUE(editor()->isVisible());
    f->close();
    vacia();
    EXPECT_EQ(cantidadGuardada(2), 8);

    reabre();
    clic(cart(), 1, 2);
    escribe("9");
    clic(cart(), 1, 0);
    f->close();
    vacia();
    EXPECT_EQ(cantidadGuardada(1), 9);
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(Carrito, AChangeFollowedByAClickOnAnotherControlIsSavedAtOnce) {
    llena(2);
    clic(cart(), 2, 2);
    escribe("6");
    clic(f->txtBus[0]->editor());
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_EQ(cantidadGuardada(2), 6);
    EXPECT_EQ(cart()->Row(), 0);

    // The same with a click on the product list.
    clic(cart(), 1, 2);
    escribe("3");
    clic(f->msg[0], 2, 1);
    EXPECT_EQ(cantidadGuardada(1), 3);
}

TEST_F(Carrito, RemovingALineKeepsTheScrollAndTheCurrentCell) {
    llena(20);
    cart()->SetTopRow(6);
    vacia();
    const QModelIndex i = cart()->gridModel()->index(9, 1);
    QTest::mouseClick(cart()->viewport(), Qt::LeftButton, {}, cart()->visualRect(i).center());
    vacia();
    ASSERT_EQ(cart()->Row(), 10);
    clic(f->cmdPedi[1]);
    EXPECT_EQ(lineas().size(), 19);
    EXPECT_EQ(demo.value(QStringLiteral("SELECT COUNT(*) FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND orde=10")),
              "0");
    EXPECT_EQ(cart()->TopRow(), 6);
    EXPECT_EQ(cart()->Row(), 10);
    EXPECT_EQ(cart()->Col(), 1);
    EXPECT_EQ(celdaCarrito(10, 1), "Linea 11");
    EXPECT_EQ(celdaCarrito(9, 1), "Linea 9");
    // The line now under the cursor is edited and saved as itself.
    clic(cart(), 10, 2);
    escribe("4");
    tecla(Qt::Key_Return);
    EXPECT_EQ(cantidadGuardada(11), 4);
    EXPECT_EQ(filasTabla(), 19);

    // Removed while the grid keeps the keyboard (a button that takes no focus): the cursor and
    // the focus stay, and the next quantity typed goes to the line under the cursor.
    clic(cart(), 3, 2);
    ASSERT_TRUE(cart()->hasFocus());
    f->cmdPedi_Click(1);
    vacia();
    EXPECT_TRUE(cart()->hasFocus());
    EXPECT_EQ(cart()->Row(), 3);
    EXPECT_EQ(cart()->Col(), 2);
    escribe("6");
    tecla(Qt::Key_Return);
    EXPECT_EQ(cantidadGuardada(4), 6);
    EXPECT_EQ(cantidadGuardada(5), 1);
    EXPECT_EQ(lineas().size(), 18);
    EXPECT_EQ(filasTabla(), 18);
}

// "Quitar Item" pressed while a quantity is being typed: the quantity is taken, and the line
// the editor was on is the one removed, whether the button takes the keyboard or not.
TEST_F(Carrito, RemovingWithTheQuantityEditorOpenRemovesItsLine) {
    llena(4, 2);
    // Every quantity written to the cart table, in order.
    demo.exec("CREATE TABLE ZQW_VORN.Escritas (orde, cant);"
              "CREATE TRIGGER ZQW_VORN.escribe AFTER UPDATE OF cant ON PediItemCar "
              "BEGIN INSERT INTO Escritas VALUES (new.orde, new.cant); END");
    const auto escritas = [&] {
        return demo.value("SELECT group_concat(orde || ':' || CAST(cant AS INTEGER)) FROM ZQW_VORN.Escritas");
    };
    clic(cart(), 2, 2);
    escribe("7");
    ASSERT_TRUE(editor()->isVisible());
    clic(f->cmdPedi[1]);
    EXPECT_FALSE(editor()->isVisible());
    auto guardadas = lineas();
    ASSERT_EQ(guardadas.size(), 3);
    EXPECT_EQ(guardadas[0], (QStringList{"1", guardadas[0][1], "2"}));
    EXPECT_EQ(guardadas[1][0], "3");
    EXPECT_EQ(guardadas[2][0], "4");
    EXPECT_EQ(celdaCarrito(2, 1), "Linea 3");
    EXPECT_EQ(celdaCarrito(2, 2), "2");
    EXPECT_EQ(cart()->Row(), 2);
    EXPECT_EQ(cart()->Col(), 2);
    EXPECT_EQ(escritas(), "2:7");

    // A button that takes no keyboard: the editor is still open when the removal runs.
    clic(cart(), 3, 2);  // line 4
    escribe("1.500");
    ASSERT_TRUE(editor()->isVisible());
    f->cmdPedi_Click(1);
    vacia();
    EXPECT_FALSE(editor()->isVisible());
    guardadas = lineas();
    ASSERT_EQ(guardadas.size(), 2);
    EXPECT_EQ(guardadas[0][0], "1");
    EXPECT_EQ(guardadas[1][0], "3");
    EXPECT_EQ(guardadas[1][2], "2");
    EXPECT_EQ(celdaCarrito(1, 1), "Linea 1");
    EXPECT_EQ(celdaCarrito(2, 1), "Linea 3");
    EXPECT_EQ(celdaCarrito(3, 1), "");
    EXPECT_EQ(filasTabla(), 2);
    EXPECT_EQ(escritas(), "2:7,4:1500");
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.ended, 0);
}

TEST_F(Carrito, RemoveOffACartLineDoesNothingAndOnAShortCartKeepsTheBlankRows) {
    clic(f->cmdPedi[1]);  // empty cart
    llena(2);
    const int filasGrid = cart()->Rows();
    clic(cart(), 4, 0);  // a blank line
    clic(f->cmdPedi[1]);
    cart()->SetRow(0);  // the title row
    clic(f->cmdPedi[1]);
    EXPECT_EQ(lineas().size(), 2);
    EXPECT_EQ(celdaCarrito(1, 1), "Linea 1");
    EXPECT_EQ(celdaCarrito(2, 1), "Linea 2");
    EXPECT_EQ(ui.ended, 0);

    // A line removed from a short cart: the grid keeps the blank rows that fill its box.
    clic(cart(), 1, 0);
    clic(f->cmdPedi[1]);
    EXPECT_EQ(lineas().size(), 1);
    EXPECT_EQ(celdaCarrito(1, 1), "Linea 2");
    EXPECT_EQ(celdaCarrito(2, 1), "");
    EXPECT_EQ(cart()->Rows(), filasGrid);
}

TEST_F(Carrito, EmptyingAsksAndDeletesOnlyThisWorkstationsAndCustomersOpenLines) {
    llena(3);
    demo.exec(QStringLiteral(
                  "INSERT INTO ZQW_VORN.PediItemCar (fsis,maqu,clie,orde,prod,codi,nomb,cant,prec,"
                  "pedi) VALUES ('20240101 10:00:00','OTRA','%1',1,1,'A','a',1,1,0),"
                  "('20240101 10:00:00','TEST','@@@@@@@9',1,1,'B','b',1,1,0),"
                  "('20240101 10:00:00','TEST','%1',1,1,'C','c',1,1,77)")
                  .arg(cliente));
    ui.answer(MsgAnswer::No);
    clic(f->cmdPedi[3]);
    ui.answer(MsgAnswer::Cancel);
    clic(f->cmdPedi[3]);
    EXPECT_EQ(lineas().size(), 3);
    EXPECT_EQ(celdaCarrito(1, 1), "Linea 1");
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.boxes[0].title, QString::fromUtf16(u"Atención"));
    EXPECT_EQ(ui.boxes[0].text, QString::fromUtf16(u"¿Seguro desea vaciar el carrito?"));

    ui.answer(MsgAnswer::Yes);
    clic(f->cmdPedi[3]);
    EXPECT_TRUE(lineas().isEmpty());
    EXPECT_EQ(filasTabla(), 3);
    EXPECT_EQ(celdaCarrito(1, 0), "");
    ui.answer(MsgAnswer::Yes);
    clic(f->cmdPedi[3]);  // nothing left to delete
    EXPECT_EQ(filasTabla(), 3);

    agrega(productosDistintos(1)[0]);  // an empty cart starts again at line 1
    EXPECT_EQ(lineas()[0][0], "1");
}

TEST_F(Carrito, TheCartSurvivesARestart) {
    const QList<int> r = productosDistintos(2);
    agrega(r[0]);
    agrega(r[1]);
    clic(cart(), 2, 2);
    escribe("3");
    tecla(Qt::Key_Return);
    f->close();
    f.reset();

    f = std::make_unique<fVorn>();
    f->msClie = cliente;
    f->msClieNom = "Taller Norte";
    abre();
    EXPECT_EQ(celdaCarrito(1, 0), f->grd0->Gset(FilaProducto::codi, r[0]).toString());
    EXPECT_EQ(celdaCarrito(2, 0), f->grd0->Gset(FilaProducto::codi, r[1]).toString());
    EXPECT_EQ(celdaCarrito(1, 2), "1");
    EXPECT_EQ(celdaCarrito(2, 2), "3");
    EXPECT_EQ(celdaCarrito(3, 0), "");
}

// Two instances on one workstation share the cart: a quantity saved in one on a line that the
// other removed writes nothing, and the cart is shown as the table now holds it.
TEST_F(Carrito, AQuantitySavedOnALineRemovedElsewhereWritesNoJunkLine) {
    llena(3);
    fVorn otra;
    abreOtraInstancia(otra);
    QApplication::setActiveWindow(&otra);
    otra.msg[1]->setFocus();
    otra.msg[1]->SetRow(2);
    otra.msg[1]->SetCol(1);
    vacia();
    otra.cmdPedi[1]->click();
    vacia();
    ASSERT_EQ(lineas().size(), 2);

    QApplication::setActiveWindow(f.get());
    vacia();
    clic(cart(), 2, 2);
    escribe("5");
    tecla(Qt::Key_Return);
    EXPECT_EQ(filasTabla(), 2);
    EXPECT_EQ(lineas().size(), 2);
    EXPECT_EQ(celdaCarrito(1, 1), "Linea 1");
    EXPECT_EQ(celdaCarrito(2, 1), "Linea 3");
    EXPECT_EQ(ui.ended, 0);
    otra.close();
}

// Lines that another instance on this workstation ordered meanwhile belong to that order: a
// quantity saved or a removal made on them in this stale cart changes nothing of the order.
TEST_F(Carrito, LinesOrderedByAnotherInstanceAreNeitherChangedNorRemoved) {
    llena(3);
    fVorn otra;
    abreOtraInstancia(otra);
    otra.cmdPedi[2]->click();
    vacia();
    const QString pedido = demo.value("SELECT MAX(pedi) FROM ZQW_VORN.PediEnca");
    const QString deOrden = "FROM ZQW_VORN.PediItemCar WHERE maqu='TEST' AND pedi=" + pedido;
    ASSERT_EQ(demo.value("SELECT COUNT(*) " + deOrden), "3");
    otra.close();

    QApplication::setActiveWindow(f.get());
    vacia();
    clic(cart(), 2, 0);
    clic(f->cmdPedi[1]);
    EXPECT_EQ(demo.value("SELECT COUNT(*) " + deOrden), "3");
    clic(cart(), 1, 2);
    escribe("5");
    tecla(Qt::Key_Return);
    vacia();
    EXPECT_EQ(demo.value("SELECT SUM(cant) " + deOrden), "3");
    EXPECT_EQ(celdaCarrito(1, 0), "");  // the cart shown as the table holds it: empty
    EXPECT_EQ(ui.ended, 0);
}

// A line that another instance on this workstation added after this cart was shown is seen
// when adding: its product is refused and its line number is not given twice.
TEST_F(Carrito, ALineAddedByAnotherInstanceIsSeenWhenAdding) {
    const QList<int> r = productosDistintos(2);
    agregaLineaCarrito(1, prodDeLista(r[0]), "X", "x", "1", "1");
    agrega(r[0]);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].title, "Imposible Realizar");
    agrega(r[1]);
    const auto guardadas = lineas();
    ASSERT_EQ(guardadas.size(), 2);
    EXPECT_EQ(guardadas[1][0], "2");
    EXPECT_EQ(guardadas[1][1], prodDeLista(r[1]));
    EXPECT_EQ(celdaCarrito(1, 0), "X");
}

// Product ids past 16 bits are added and found in the cart as they are.
TEST_F(Carrito, ProductIdsBeyondSixteenBits) {
    const QString prod = prodDeLista(0);
    demo.exec(QStringLiteral("UPDATE Productos SET prod=70000 WHERE prod=%1;"
                             "UPDATE ProdMarca SET prod=70000 WHERE prod=%1")
                  .arg(prod));
    f->cmdAB->click();
    vacia();
    ASSERT_EQ(prodDeLista(0), "70000");
    agrega(0);
    agrega(0);
    ASSERT_EQ(lineas().size(), 1);
    EXPECT_EQ(lineas()[0][1], "70000");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].title, "Imposible Realizar");
}

// Two instances of the program on this workstation press "Agregar item" at the same moment:
// another program holds the order database's lock meanwhile, so that both are about to add
// together when it lets go. The lines get distinct numbers, and a product is added once.
TEST_F(Carrito, TwoInstancesAddingAtOnceTakeNoLineNumberOrProductTwice) {
    const QList<int> r = productosDistintos(2);
    ASSERT_EQ(r.size(), 2);
    const QString repetido = "BOX El producto ya se encuentra en el carrito.";
    for (const bool mismo : {false, true}) {
        SCOPED_TRACE(mismo ? "the same product" : "two products");
        demo.exec("DELETE FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'");
        f->TomaData1();
        ui.boxes.clear();
        const QString suyo = prodDeLista(mismo ? r[0] : r[1]);
        QProcess otra;
        otra.start(QStringLiteral(ZQW_OTRA_INSTANCIA), {"agrega", demo.connectionString(), cliente, suyo});
        while (!otra.canReadLine()) ASSERT_TRUE(otra.waitForReadyRead(30000)) << otra.errorString().toStdString();
        ASSERT_EQ(otra.readLine(), "listo\n");
        QProcess retiene;
        retiene.start(QStringLiteral(ZQW_OTRA_INSTANCIA), {"retiene", demo.vornPath(), "2000"});
        while (!retiene.canReadLine()) ASSERT_TRUE(retiene.waitForReadyRead(30000));
        ASSERT_EQ(retiene.readLine(), "retenida\n");
        otra.write("\n");
        ASSERT_TRUE(otra.waitForBytesWritten(30000));
        agrega(r[0]);
        ASSERT_TRUE(otra.state() == QProcess::NotRunning || otra.waitForFinished(60000));
        ASSERT_TRUE(retiene.state() == QProcess::NotRunning || retiene.waitForFinished(30000));
        EXPECT_EQ(otra.exitCode(), 0);
        EXPECT_EQ(ui.ended, 0);

        const auto guardadas = lineas();
        QStringList ordes, prods;
        for (const QStringList& l : guardadas) {
            ordes << l[0];
            prods << l[1];
        }
        std::sort(prods.begin(), prods.end());
        QStringList esperados{prodDeLista(r[0]), suyo};
        std::sort(esperados.begin(), esperados.end());
        if (mismo) {
            EXPECT_EQ(ordes.join(',').toStdString(), "1");
            EXPECT_EQ(prods.join(',').toStdString(), suyo.toStdString());
            // One of the two was told the product is already in the cart.
            const QString salida = QString::fromUtf8(otra.readAllStandardOutput());
            int avisos = salida.count(repetido);
            for (const ScriptedUi::Box& b : ui.boxes) avisos += ("BOX " + b.text).startsWith(repetido);
            EXPECT_EQ(avisos, 1) << salida.toStdString();
        } else {
            EXPECT_EQ(ordes.join(',').toStdString(), "1,2");
            EXPECT_EQ(prods.join(',').toStdString(), esperados.join(',').toStdString());
            EXPECT_TRUE(ui.boxes.isEmpty());
        }
    }
}

// A failure while the cart is read and added to: the transaction is let go before the error
// box (nobody waits on its lock while the box is up), nothing is added, and the program ends.
TEST_F(Carrito, AFailureWhileAddingLetsTheLockGoBeforeTheErrorBox) {
    const QList<int> r = productosDistintos(2);
    ASSERT_EQ(r.size(), 2);
    const struct {
        const char* causa;
        QString prepara, deshace, enLog;
        const char* ado;  // the database's own error line, or none
    } casos[] = {
        {"the line refused",
         "CREATE TRIGGER ZQW_VORN.rechaza BEFORE INSERT ON PediItemCar BEGIN SELECT RAISE(ABORT,'rechazado'); END",
         "DROP TRIGGER ZQW_VORN.rechaza", "rechazado", "\r\nAdo: rechazado, 1811 ,ZQW SQLite,23000\r\n"},
        // A price the currency cannot hold (a REAL of 1e20 in the demo's money column).
        {"a line the cart cannot read",
         QStringLiteral("INSERT INTO ZQW_VORN.PediItemCar (fsis,maqu,clie,orde,prod,codi,nomb,cant,prec,pedi) "
                        "VALUES ('20240101 10:00:00','TEST','%1',1,%2,'X','x',1,1e20,0)")
             .arg(cliente, prodDeLista(r[1])),
         "DELETE FROM ZQW_VORN.PediItemCar WHERE maqu='TEST'", "Overflow", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.causa);
        demo.exec(c.prepara);
        const QString antes = demo.value("SELECT COUNT(*) FROM ZQW_VORN.PediItemCar");
        ui.boxes.clear();
        ui.ended = 0;
        bool probado = false;
        ui.onBox = [&](const ScriptedUi::Box& b) {
            if (b.icon != MsgIcon::Critical) return;
            // Fails (after the test connection's wait) while the lock is held.
            demo.exec("BEGIN IMMEDIATE; UPDATE ZQW_VORN.PediItemCar SET cant=cant WHERE idca<0; COMMIT");
            probado = true;
        };
        agrega(r[0]);
        ui.onBox = nullptr;
        ASSERT_FALSE(ui.boxes.isEmpty());
        EXPECT_EQ(ui.boxes.last().title, "ERROR Detectado.");
        EXPECT_TRUE(probado);
        EXPECT_EQ(ui.ended, 1);
        EXPECT_EQ(demo.value("SELECT COUNT(*) FROM ZQW_VORN.PediItemCar"), antes);
        EXPECT_TRUE(ultimoError().contains(c.enLog)) << ultimoError().toStdString();
        esperaAdo(c.ado);
        demo.exec(c.deshace);
        reabre();
    }
}

TEST_F(Carrito, AddingFromAnEmptyListDoesNothing) {
    teclea(f->txtBus[0]->editor(), "zzzz-none");
    f->cmdAB->click();
    vacia();
    ASSERT_EQ(filas(), 0);
    clic(f->cmdPedi[0]);
    EXPECT_EQ(filasTabla(), 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

}  // namespace
