// The cart: the lines kept in the database for this workstation and customer, the cart
// buttons, and the quantities edited in the cart grid through the numeric box tng(1).

#include "fVorn.h"

#include "filas.h"
#include "flexgrid.h"
#include "globals.h"
#include "graberror.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "kepnum.h"
#include "pedidos.h"
#include "sqlliterals.h"
#include "uiservices.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kCarrito = 1;  // index of the cart in the grid array msg and the editor array tng
constexpr int kColCantidad = 2;
constexpr int kMaxLineas = 30;
const QString kBorraCarrito = QStringLiteral("DELETE FROM ZQW_VORN.dbo.PediItemCar ");

// The condition of the cart line with this id, or Null when there is none. A line that an
// order took meanwhile (another instance of the program on this workstation ordered it) is
// no longer in the cart: it belongs to that order and is neither changed nor removed here.
Variant existeLinea(const Variant& idca) {
    const Variant n = Variant::null();
    return ExistePediItemCar(idca, n, n, n, n, n, n, n, n, Variant(0));
}

// The quantity typed in the cart's editor, read as the quantity column writes it ("#,##0"):
// "." groups thousands and "," is the decimal mark, so that a cell opened and left keeps its
// quantity and "1.500" is fifteen hundred. The cart orders whole quantities: a fraction is
// taken as the whole number the cell then shows. A "." that does not group exactly three digits
// after a first group of one to three without a leading zero ("1.5", "15.00", "0.500") is no
// quantity in this form: like any other text that is no number, it reads as 0, which the
// line's save refuses (the old quantity comes back).
double cantidadTecleada(QString texto) {
    texto.remove(u' ');  // blanks anywhere are skipped, as in every number read
    static const QRegularExpression forma(
        QStringLiteral("^([+-]?)([1-9][0-9]{0,2}(?:\\.[0-9]{3})+|[0-9]*)(?:,([0-9]*))?$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch()) return 0;
    const QString entero = m.captured(2).remove(u'.');
    const QString decimales = m.captured(3);
    if (entero.isEmpty() && decimales.isEmpty()) return 0;
    const double n = QString((entero.isEmpty() ? QStringLiteral("0") : entero) + u'.' +
                             (decimales.isEmpty() ? QStringLiteral("0") : decimales))
                         .toDouble();
    return std::round(m.captured(1) == u"-" ? -n : n);
}

// The cart's statement, in SQLcmd: this workstation's open lines of the customer, by line
// number.
void sqlCarrito(const QString& clie) {
    AgregaSQL("SELECT idca,orde,prod,codi,nomb,cant,prec", true);
    AgregaSQL("FROM ZQW_VORN.dbo.PediItemCar", false);
    AgregaSQL("WHERE maqu=" + SQLtxt(Variant(NombreEquipo), 0, "\""), false);
    AgregaSQL("AND clie=" + SQLcodi(Variant(clie), 8, "@"), false);
    AgregaSQL("AND pedi=0", false);
    AgregaSQL("ORDER BY orde", false);
}

}  // namespace

void fVorn::ConectaCarrito() {
    metodos.add("EditColu", [this](OwnerArgs& a) {
        // The engine calls it with (index, key), or with the key alone for a grid outside an
        // array, which is not the cart.
        if (a.count < 2) return Variant();
        int k = a[1].toInt();
        EditColu(a[0].toInt(), k);
        a[1] = Variant(k);
        return Variant();
    });

    FlexGrid* g = msg[kCarrito];
    g->onDblClick = [this] { Evento("msg_DblClick", [&] { msg_DblClick(kCarrito); }); };
    g->onKeyPress = [this](int& ascii) { Evento("msg_KeyPress", [&] { msg_KeyPress(kCarrito, ascii); }); };
    g->onKeyDown = [this](int& code, int& shift) {
        Evento("msg_KeyDown", [&] { msg_KeyDown(kCarrito, code, shift); });
    };
    g->onGotFocus = [this] { Evento("msg_GotFocus", [&] { msg_GotFocus(kCarrito); }); };
    g->onLeaveCell = [this] { Evento("msg_LeaveCell", [&] { msg_LeaveCell(kCarrito); }); };
    g->onRowColChange = [this] { Evento("msg_RowColChange", [&] { msg_RowColChange(kCarrito); }); };
    g->onScroll = [this] { Evento("msg_Scroll", [&] { msg_Scroll(kCarrito); }); };

    Kepnum* e = tng[kCarrito];
    // The quantity column shows up to twelve digits: a longer number cannot be typed (nor
    // reach the table's column). The limit counts digits, not the thousands points the cell
    // shows, so that "999.999.999.999" opens whole in the editor.
    if (auto* linea = qobject_cast<QLineEdit*>(e->editor()))
        linea->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[-+., ]*(?:[0-9][-+., ]*){0,12}")), linea));
    connect(e, &KepControl::keyDown, this, [this](int code, int& shift) {
        Evento("tng_KeyDown", [&] { tng_KeyDown(kCarrito, code, shift); });
    });
    connect(e, &KepControl::keyPress, this,
            [this](int& ascii) { Evento("tng_KeyPress", [&] { tng_KeyPress(kCarrito, ascii); }); });
    connect(e, &KepControl::lostFocus, this,
            [this] { Evento("tng_LostFocus", [&] { tng_LostFocus(kCarrito); }); });

    for (int i = 0; i < 4; ++i)
        connect(cmdPedi[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { Evento("cmdPedi_Click", [&] { cmdPedi_Click(i); }); });
}

void fVorn::TomaData1() {
    ConTrampa("fVorn", "TomaData1", [&] {
        DefiGrid1();
        sqlCarrito(msClie);
        Variant sinCopia = Variant::null();
        // The engine stays alive through the load even if a handler replaces it meanwhile.
        const std::shared_ptr<kepGrid> carrito = grd1;
        Datos().grid(SQLcmd, *carrito, 0, sinCopia, 0);
    });
}

void fVorn::cmdPedi_Click(int Index) {
    switch (Index) {
        case 0: {
            // The product under the list's cursor; nothing when the list shows no product.
            const std::shared_ptr<kepGrid> lista = grd0;
            if (!lista) return;
            const int r = msg[0]->Row() - 1;
            if (r < 0 || r > lista->LimGS(2)) return;
            const Variant prod = lista->Gset(FilaProducto::prod, r);
            const qint64 id = ValNum(prod, true).toInt64();
            if (id == 0 || id < INT32_MIN || id > INT32_MAX) return;
            ArmaCarrito(static_cast<qint32>(id), lista->Gset(FilaProducto::codi, r).toString(),
                        lista->Gset(FilaProducto::nomb, r).toString(), 1,
                        lista->Gset(FilaProducto::prec, r).toCurrency());
            return;
        }
        case 1: {
            const std::shared_ptr<kepGrid> carrito = grd1;
            if (!carrito) return;
            FlexGrid* g = msg[kCarrito];
            const int row = g->Row();
            const int col = g->Col();
            const int top = g->TopRow();
            // The button took no keyboard and a quantity is still being typed: it is saved
            // first, and the line it was on is the one removed.
            if (tng[kCarrito]->Visible()) GuardaLineaCarrito();
            // Only a data row that holds a cart line can be removed.
            const int d = row - 1;
            if (d < 0 || d > carrito->LimGS(2)) return;
            const Variant idca = carrito->Gset(FilaCarrito::idca, d);
            if (ValNum(idca, true).toDouble() == 0) return;
            const Variant w = existeLinea(idca);
            if (!w.isNull()) {
                SQLcmd = kBorraCarrito + w.toString();
                Datos().OpenQ(rs_, SQLcmd, "", 1, false, 30);
            }
            carrito->BorrarGs(d, true);
            int todas = -1;
            carrito->Refresh(todas);
            g->SetRow(row);
            g->SetCol(col);
            g->SetTopRow(top);
            return;
        }
        case 2:
            GeneraPedido();  // fVorn_orders.cpp
            return;
        case 3: {
            if (ui().messageBox(MsgIcon::Question, QString::fromUtf16(u"Atención"),
                                QString::fromUtf16(u"¿Seguro desea vaciar el carrito?"),
                                MsgButtons::YesNoCancel) != MsgAnswer::Yes)
                return;
            const Variant n = Variant::null();
            const Variant w = ExistePediItemCar(n, n, Variant(NombreEquipo), Variant(msClie), n, n,
                                                n, n, n, Variant(0));
            if (w.isNull()) return;
            SQLcmd = kBorraCarrito + w.toString();
            Datos().OpenQ(rs_, SQLcmd, "", 1, false, 30);
            TomaData1();
            return;
        }
        default:
            return;
    }
}

void fVorn::ArmaCarrito(qint32 prod, const QString& codi, const QString& nomb, double cant,
                        const Currency& prec) {
    GuardaLineaCarrito();
    // The cart as the table holds it now is read, checked and added to in one write
    // transaction: another instance of the program on this workstation adding at the same
    // moment waits for it and then sees this line, so that a product or a line number is never
    // taken twice. No box is shown while the transaction holds its lock: the refusals come after
    // it has ended, and an error's box after the logger has rolled it back.
    DefiGrid1();
    const std::shared_ptr<kepGrid> carrito = grd1;
    enum class Fin { Agregada, Repetido, Lleno } fin = Fin::Agregada;
    auto db = std::make_unique<kepData>();
    RecordsetRef rs;
    try {
        db->BeginT();
        sqlCarrito(msClie);
        const bool hay = db->OpenQ(rs, SQLcmd, QString(), 1, false, 30);
        // The data object's grid fill, without the load's closing step, which inside a
        // transaction would clear the transaction's flag.
        LlenaConFilas(*carrito, hay ? Variant(rs->GetRows()) : Variant::null(), 0);
        rs.reset();
        double siguiente = 0;
        if (UbicGrd1(prod) >= 0) {
            fin = Fin::Repetido;
        } else {
            siguiente = ValNum(carrito->MaxMin(FilaCarrito::orde, 0, Variant(true)), true).toDouble() + 1;
            if (siguiente >= kMaxLineas + 1) fin = Fin::Lleno;
        }
        if (fin == Fin::Agregada) {
            Variant vCodi(codi), vNomb(nomb);
            GrabaPediItemCar(Variant(DateTime::now()), Variant(NombreEquipo), Variant(msClie),
                             Variant(static_cast<int>(siguiente)), Variant(static_cast<int>(prod)), vCodi,
                             vNomb, Variant(cant), Variant(prec), Variant(0), Variant::null());
            db->OpenQ(rs, SQLcmd, QString(), 1, false, 30);
            db->ComitT();
        } else {
            db->RollBaT();
        }
    } catch (const KepError& e) {
        // A failure outside the data object's own trap (the rows read): the logger rolls the
        // line back and lets the lock go before its box, then the program ends.
        GrabaError(QStringLiteral("fVorn"), QStringLiteral("cmdPedi_Click"), e, db->cn1().Errors(), SQLcmd, true,
                   Variant(true));
        throw;
    }
    db.reset();
    switch (fin) {
        case Fin::Agregada:
            TomaData1();
            return;
        case Fin::Repetido:
            ui().messageBox(MsgIcon::Information, "Imposible Realizar",
                            "El producto ya se encuentra en el carrito.\r\n"
                            "Edite la cantidad manualmente.",
                            MsgButtons::Ok);
            return;
        case Fin::Lleno:
            ui().messageBox(MsgIcon::Exclamation, "Imposible Realizar",
                            QString::fromUtf16(u"Debe enviar el pedido, no se pueden agregar mas de 30 ítems"),
                            MsgButtons::Ok);
            return;
    }
}

int fVorn::UbicGrd1(qint32 prod) {
    int fila = -1;
    ConTrampa("fVorn", "UbicGrd1", [&] {
        const std::shared_ptr<kepGrid> carrito = grd1;
        const int ultima = carrito->LimGS(2);
        for (int i = 0; i <= ultima; ++i) {
            if (ValNum(carrito->Gset(FilaCarrito::prod, i), true).toDouble() == prod) {
                fila = i;
                return;
            }
        }
    });
    return fila;
}

void fVorn::EditColu(int Index, int& k) {
    if (Index != kCarrito) return;
    ConTrampa("fVorn", "EditColu", [&] {
        const std::shared_ptr<kepGrid> carrito = grd1;
        if (!carrito || msg[kCarrito]->Col() != kColCantidad) return;
        if (ValNum(carrito->regi(FilaCarrito::prod), true).toDouble() == 0) return;
        Variant valor("-kep-");
        carrito->EditGrid(*msg[kCarrito], *tng[kCarrito], k, valor, nullptr, 0, 0, nullptr,
                          QString(), true);
    });
}

void fVorn::EditCpoL(int Index, int colu) {
    ConTrampa("fVorn", "EditCpoL", [&] {
        if (Index == kCarrito && colu == kColCantidad)
            grd1->setRegi(FilaCarrito::cant, Variant(cantidadTecleada(tng[kCarrito]->Text())));
    });
}

void fVorn::EditToma(bool fuerza) {
    if (!EditOk) return;
    EditOk = false;
    ConTrampa("fVorn", "EditToma", [&] {
        const std::shared_ptr<kepGrid> carrito = grd1;
        Kepnum* editor = tng[kCarrito];
        FlexGrid* g = msg[kCarrito];
        if (!carrito || !editor->Visible()) return;
        const int col = g->Col();
        EditCpoL(kCarrito, col);
        Variant estilo;
        g->SetText(carrito->EditCpo(col, g->Row() - carrito->FilasTitulo(), estilo).toString());
        editor->setVisible(false);
        // Leaving the row for the title row raises the save of the edited line at once when
        // the keyboard went to another control; within the cart the row check does it. "Quitar
        // Item" acts on the line under the cursor: when it took the keyboard the line is saved
        // where it is (the row check forced) and the cursor stays on it for the removal.
        QWidget* activo = QApplication::focusWidget();
        const bool aQuitar = activo == cmdPedi[1];
        if (fuerza && activo != g && !aQuitar) {
            g->SetRow(0);
        } else {
            int cambio = aQuitar ? -1 : 0;
            carrito->TestCrow(cambio);
        }
    });
    EditOk = true;
}

void fVorn::GuardaLineaCarrito() {
    EditToma(true);
    const std::shared_ptr<kepGrid> carrito = grd1;
    if (!carrito) return;
    // The row check forced on the row the cursor is on: a changed line raises its save.
    int forzar = -1;
    carrito->TestCrow(forzar);
}

void fVorn::grd1_grabar(bool& Cancel) {
    ConTrampa("fVorn", "grd1_grabar", [&] {
        const std::shared_ptr<kepGrid> carrito = grd1;
        const int fila = carrito->CurLin() - 1;
        Cancel = true;
        // A negative quantity is refused like a zero: no order asks for less than nothing.
        if (HayVacios({carrito->regi(FilaCarrito::idca), carrito->regi(FilaCarrito::prod),
                       carrito->regi(FilaCarrito::nomb), carrito->regi(FilaCarrito::cant)}) ||
            ValNum(carrito->regi(FilaCarrito::cant), true).toDouble() < 0)
            return;
        const Variant idca = carrito->regi(FilaCarrito::idca);
        const Variant w = existeLinea(idca);
        if (w.isNull()) {
            // The line left the cart meanwhile (another instance of the program on this
            // workstation removed or ordered it): nothing is written, and the cart is shown as
            // it is now, once this row check has finished with the present grid.
            QTimer::singleShot(0, this, [this] { Evento("grd1_grabar", [&] { TomaData1(); }); });
            return;
        }
        Cancel = false;
        carrito->MeterRec(fila);
        const Variant n = Variant::null();
        Variant sinCodi = n, sinNomb = n;
        GrabaPediItemCar(n, n, n, n, n, sinCodi, sinNomb, carrito->regi(FilaCarrito::cant), n, n, w);
        Datos().OpenQ(rs_, SQLcmd, "", 1, false, 30);
        carrito->MeterRec(fila);
    });
}

void fVorn::msg_DblClick(int Index) {
    if (Index != kCarrito) return;
    int k = 32;
    EditColu(kCarrito, k);
}

void fVorn::msg_KeyPress(int Index, int& KeyAscii) {
    if (Index != kCarrito) return;
    EditColu(kCarrito, KeyAscii);
}

void fVorn::msg_KeyDown(int Index, int& KeyCode, int& Shift) {
    Q_UNUSED(Shift);
    if (Index != kCarrito) return;
    if (KeyCode == 9) KeyCode = 13;
}

void fVorn::msg_GotFocus(int Index) {
    if (Index == kCarrito && EditOk) EditToma(true);
}

void fVorn::msg_LeaveCell(int Index) {
    if (Index == kCarrito && EditOk) EditToma(false);
}

void fVorn::msg_RowColChange(int Index) {
    if (Index != kCarrito) return;
    const std::shared_ptr<kepGrid> carrito = grd1;
    if (!carrito) return;
    int cambio = 0;
    carrito->TestCrow(cambio);
}

void fVorn::msg_Scroll(int Index) {
    if (Index == kCarrito) EditToma(true);
}

void fVorn::tng_KeyDown(int Index, int KeyCode, int& Shift) {
    if (Index != kCarrito) return;
    const std::shared_ptr<kepGrid> carrito = grd1;
    if (!carrito) return;
    carrito->EditProc(*msg[kCarrito], *tng[kCarrito], KeyCode, Shift, 0);
}

void fVorn::tng_KeyPress(int Index, int& KeyAscii) {
    Q_UNUSED(Index);
    if (KeyAscii == 13) KeyAscii = 0;
}

void fVorn::tng_LostFocus(int Index) {
    Q_UNUSED(Index);
    EditToma(true);
}
