// Product detail: a click on a product row shows its picture and name, its article and
// supplier notes, the general note and its price worked out from the customer's discount and
// margin, and highlights the row. The general note is also loaded at the hand-over and by the
// note timer.

#include "fVorn.h"

#include "db/stream.h"
#include "filas.h"
#include "flexgrid.h"
#include "formato.h"
#include "globals.h"
#include "imagen.h"
#include "kepdata.h"
#include "kepgrid.h"
#include "kepnum.h"
#include "keptxb.h"
#include "sqlliterals.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace {

constexpr std::uint32_t kFondoMarcado = 0xFFFF6A;     // light cyan: the clicked row
constexpr std::uint32_t kFondoVentana = 0x80000005;   // system colour: window background
constexpr std::uint32_t kFondoRayado = 0x8000000F;    // system colour: button face (stripe)

// A number as the boxes take it: its plain text with the decimal comma.
QString textoNumero(double n) { return Formato(Variant(n), QString()); }

// What a price box holds, as a number. A text that holds none ("", "-", ",", as while the
// customer types) counts as 0, as does one too long to be a number (pasted digits).
double valorCaja(const Kepnum* caja) {
    const double n = caja->v().toDouble();
    return std::isfinite(n) ? n : 0.0;
}

// The picture as the box shows it: whole, shrunk to the box when larger, never enlarged.
QPixmap ajustada(const QImage& imagen, const QSize& caja) {
    if (imagen.width() <= caja.width() && imagen.height() <= caja.height())
        return QPixmap::fromImage(imagen);
    return QPixmap::fromImage(
        imagen.scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

void fVorn::ConectaDetalle() {
    // A click on a cell (press and release on it), never on the title row or below the rows.
    for (int i = 0; i < 4; ++i)
        connect(msg[static_cast<size_t>(i)], &QAbstractItemView::clicked, this,
                [this, i] { Evento("msg_Click", [&] { msg_Click(i); }); });
    for (int i = 0; i < 6; ++i)
        connect(tnu[static_cast<size_t>(i)], &KepControl::changed, this,
                [this, i] { Evento("tnu_Change", [&] { tnu_Change(i); }); });
}

void fVorn::msg_Click(int Index) {
    if (Index != 0 || !grd0) return;
    const int r = msg[0]->Row() - 1;
    if (!(r >= 0 && r <= grd0->LimGS(2))) return;
    kepGrid& g = *grd0;
    const auto prod = static_cast<qint32>(ValNum(g.Gset(FilaProducto::prod, r), true).toInt64());
    PoneImag(prod);
    lblPnom->setText(trimSpaces(g.Gset(FilaProducto::nomb, r).toString()).toUpper());
    // The row as a 32-bit number: a list after "Hay más" has more rows than 16 bits hold.
    PintaMsg(msg[0]->Row(), 0, Variant(false));
    TomaDataProv(NoNulo(g.Gset(FilaProducto::prov, r)), NoNulo(g.Gset(FilaProducto::nota, r)));
    TomaDataPrec(prod,
                 Currency::fromDouble(ValNum(g.Gset(FilaProducto::prec, r), true).toDouble()),
                 Currency::fromDouble(ValNum(g.Gset(FilaProducto::piva, r), true).toDouble()));
    TomaDataEnca();
}

void fVorn::PoneImag(qint32 prod) {
    SQLcmd = QStringLiteral("SELECT imag FROM Imagenes WHERE prod=") + SQLnum(Variant(prod));
    kepData& datos = Datos();
    if (datos.OpenQ(rs_, SQLcmd, QString(), 1, false, 30)) {
        img[0]->setVisible(true);
        const Variant imag = rs_->Fields("imag").Value();
        QImage imagen;
        // A row whose content is Null or empty has no picture, like bytes that do not decode.
        if (!imag.isNull() && !imag.isEmpty()) {
            Stream st;
            st.Type = 1;
            st.Mode = 3;
            st.Open();
            st.Write(imag.toBytes());
            st.setPosition(0);
            imagen = CargaImagen(st);
            st.Close();
        }
        if (imagen.isNull())
            img[0]->setVisible(false);
        else
            img[0]->setPixmap(ajustada(imagen, img[0]->size()));
    } else {
        img[0]->setVisible(false);  // the former picture stays in the hidden box
    }
    datos.CloseQ();
}

void fVorn::PintaMsg(qint32 r, qint16 g, const Variant& SoloBlanco) {
    FlexGrid& grilla = *msg[static_cast<size_t>(g)];
    const int cc = grilla.Col();
    std::uint32_t color = kFondoVentana;
    const double pintada = ValNum(FilaPintada[static_cast<size_t>(g)], true).toDouble();
    // A remembered row the grid no longer has is not restored.
    if (pintada > 0 && pintada < grilla.Rows()) {
        grilla.SetRow(static_cast<int>(pintada));
        // The stripe is that of the product list, whichever grid is painted.
        const int n = grilla.Row() - 1;
        if (grd0 && n <= grd0->LimGS(2) &&
            !trimSpaces(grd0->Gset(FilaProducto::codi, n).toString()).isEmpty() &&
            ValNum(grd0->Gset(FilaProducto::orde, n), true).toInt64() % 2 == 0)
            color = kFondoRayado;
        for (int c = 0; c < grilla.Cols(); ++c) {
            grilla.SetCol(c);
            grilla.SetCellBackColor(color);
        }
    }
    if (!(SoloBlanco.isNumber() && SoloBlanco.toBool())) {
        grilla.SetRow(r);
        for (int c = 0; c < grilla.Cols(); ++c) {
            grilla.SetCol(c);
            grilla.SetCellBackColor(kFondoMarcado);
        }
        grilla.SetCol(cc);
    }
    FilaPintada[static_cast<size_t>(g)] = Variant(static_cast<int>(r));
}

void fVorn::TomaDataEnca() {
    txbInfoProv->setV(Variant(QString()));
    // Data objects of their own: the timer may run this in the middle of a list load.
    MuestraNota("WHERE LTRIM(RTRIM(prov))=''", txbInfoProv);
}

void fVorn::TomaDataProv(const QString& prov, const QString& nota) {
    txbNota->setV(Variant(QString()));
    txbNotaArti->setV(Variant(nota));
    // A blank code is eight blanks, which the database takes for the general note's code.
    MuestraNota("WHERE prov=" + SQLcodi(Variant(prov), 8, QStringLiteral("@")), txbNota);
}

void fVorn::MuestraNota(const QString& donde, Keptxb* caja) {
    // Of the active notes that `donde` picks and whose days of validity include the server's
    // today, the highest numbered one.
    AgregaSQL("SELECT TOP 1 nota", true);
    AgregaSQL("FROM VornEnca", false);
    AgregaSQL(donde, false);
    AgregaSQL("AND baja=0", false);
    AgregaSQL("AND CAST(GETDATE() AS DATE) BETWEEN fein AND fefi", false);
    AgregaSQL("ORDER BY orde DESC", false);
    kepData datos;
    std::shared_ptr<Recordset> rs;
    if (datos.OpenQ(rs, SQLcmd, QString(), 1, false, 30))
        caja->setV(Variant(NoNulo(rs->Fields("nota").Value())));
    datos.CloseQ();
}

void fVorn::TomaDataPrec(qint32 prod, Currency prec, Currency piva) {
    Q_UNUSED(prod);
    tnu[0]->setV(Variant(textoNumero(prec.toDouble())));
    tnu[1]->setV(Variant("0"));
    tnu[2]->setV(Variant("0"));
    tnu[3]->setText(QStringLiteral("0"));
    tnu[4]->setV(Variant(textoNumero(piva.toDouble())));
    AgregaSQL("SELECT (1-dbo.sumadescu(boni))*100 boni,marg", true);
    AgregaSQL("FROM Clientes", false);
    AgregaSQL("WHERE clie=" + SQLcodi(Variant(msClie), 8, QStringLiteral("@")), false);
    kepData datos;
    std::shared_ptr<Recordset> rs;
    if (datos.OpenQ(rs, SQLcmd, QString(), 1, false, 30)) {
        tnu[1]->setV(Variant(textoNumero(ValNum(rs->Fields("boni").Value(), true).toDouble())));
        tnu[3]->setText(textoNumero(ValNum(rs->Fields("marg").Value(), true).toDouble()));
    }
    datos.CloseQ();
    CalcTota();
}

void fVorn::CalcTota() {
    const double p = valorCaja(tnu[0]);
    const double f = FactorDescuento(Variant(valorCaja(tnu[1]))).toDouble();
    tnu[2]->setV(Variant(textoNumero(f * p)));
    const double n = valorCaja(tnu[2]);
    const double m = valorCaja(tnu[3]);
    const double i = valorCaja(tnu[4]);
    tnu[5]->setV(Variant(textoNumero((i / 100 + 1) * ((m / 100 + 1) * n))));
}

void fVorn::tnu_Change(int Index) {
    if (Index != 3) return;
    if (valorCaja(tnu[3]) < 0) tnu[3]->setText(QStringLiteral("0"));
    CalcTota();
}
