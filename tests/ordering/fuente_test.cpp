#include "ventanafixture.h"

#include "kepnum.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>

namespace {

// The text a cell or a title needs to show whole, in the font it is painted with.
int ancho(const QFont& font, const QString& text, int margen) {
    return QFontMetrics(font).horizontalAdvance(text) + 2 * margen;
}

// The font a cell is painted with: the grid's, made bold where the cell's style asks for it.
QFont letraDeCelda(FlexGrid* grid, int row, int col) {
    const QVariant v = grid->model()->data(grid->model()->index(row - grid->FixedRows(), col), Qt::FontRole);
    return v.isValid() ? v.value<QFont>().resolve(grid->font()) : grid->font();
}

}  // namespace

// At the window's minimum size the column widths, made in twips for an 8-point Windows font,
// hold every title and every date, quantity and price of the four grids whole, and the largest
// quantities they are made for: 99.999 in an order's "Pedido" and "Pendiente", in the order
// list and in the order's lines, and 9.999.999 in the cart's "Cantidad".
TEST_F(VentanaPrincipal, GridsShowTitlesDatesAndNumbersWholeAtTheMinimumSize) {
    const QString prod = demo.value("SELECT MIN(prod) FROM Productos WHERE prod>10");
    agregaLineaCarrito(1, prod, "X-1", "Grande", "9999999", "1");
    // The customer's newest order, nothing of it delivered yet.
    demo.exec(QStringLiteral("INSERT INTO ZQW_VORN.PediEnca (fech,clie,orig,equi,cerr) "
                             "VALUES ('20261231 09:00:00','%1','fVorn','TEST',0)")
                  .arg(cliente));
    const QString pedi = demo.value("SELECT MAX(pedi) FROM ZQW_VORN.PediEnca");
    demo.exec(QStringLiteral("INSERT INTO ZQW_VORN.PediItem VALUES (%1,1,%2,99999,100)").arg(pedi, prod));
    abre();
    f->resize(f->minimumSize());
    vacia();
    // The order list loaded, and the order's lines, chosen in the last tab.
    f->stab->setCurrentIndex(1);
    f->stab->setCurrentIndex(2);
    for (int i = 0; i < f->cbt->ListCount(); ++i)
        if (f->cbt->List(i).startsWith("{" + pedi + "} ")) f->cbt->setListIndex(i);
    vacia();
    const struct {
        int grid, col;
        const char* texto;
    } mayores[] = {{1, 2, "9.999.999"}, {2, 3, "99.999"}, {2, 4, "99.999"}, {3, 2, "99.999"}, {3, 3, "99.999"}};
    // Numbers, dates and times: what a cut would make unreadable ("28/11/2…").
    static const QRegularExpression numeroOFecha(QStringLiteral("^[-+0-9.,/: %]+$"));
    for (int g = 0; g < 4; ++g) {
        FlexGrid* grid = f->msg[size_t(g)];
        QHeaderView* titulos = grid->horizontalHeader();
        const int margenTitulo = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titulos);
        // The item views keep the focus frame's margin and a pixel on each side of a cell's
        // text, and the grid line takes the cell's last pixel.
        const int margenCelda = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const int linea = grid->showGrid() ? 1 : 0;
        int numeros = 0;
        for (int col = 0; col < grid->Cols(); ++col) {
            const int w = grid->columnWidth(col);
            if (w == 0 || grid->isColumnHidden(col)) continue;
            const QString titulo = grid->TextMatrix(0, col);
            EXPECT_LE(ancho(titulos->font(), titulo, margenTitulo), w) << "grid " << g << " title " << titulo.toStdString();
            for (int row = 1; row < grid->Rows(); ++row) {
                const QString texto = grid->TextMatrix(row, col);
                if (!numeroOFecha.match(texto).hasMatch()) continue;
                ++numeros;
                EXPECT_LE(ancho(letraDeCelda(grid, row, col), texto, margenCelda) + linea, w)
                    << "grid " << g << " row " << row << " col " << col << " " << texto.toStdString();
            }
        }
        EXPECT_GT(numeros, 0) << "grid " << g;
    }
    for (const auto& m : mayores) {
        FlexGrid* grid = f->msg[size_t(m.grid)];
        SCOPED_TRACE(testing::Message() << "grid " << m.grid << " col " << m.col << " " << m.texto);
        bool esta = false;
        for (int row = 1; row < grid->Rows(); ++row) esta = esta || grid->TextMatrix(row, m.col) == m.texto;
        EXPECT_TRUE(esta);
        // The width the grid's own delegate asks for the column's cells, grid line included.
        EXPECT_LE(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(m.col), grid->columnWidth(m.col));
    }
}

// At the window's minimum size every price box shows whole the widest number its "12,2" format
// holds (ten whole digits, two decimals, a sign) and the large prices of pesos, in the font it
// is painted with; the boxes stay in their frame, which overlaps no other control.
TEST_F(VentanaPrincipal, PriceBoxesShowTheirWidestValueWholeAtTheMinimumSize) {
    abre();
    f->resize(f->minimumSize());
    vacia();
    const struct {
        double valor;
        const char* texto;
    } casos[] = {{-9999999999.99, "-9999999999,99"}, {9999999999.99, "9999999999,99"},
                 {50000000.0, "50000000,00"}, {13449149.98, "13449149,98"}};
    for (int i = 0; i < 6; ++i) {
        Kepnum* caja = f->tnu[size_t(i)];
        auto* edit = qobject_cast<QLineEdit*>(caja->editor());
        ASSERT_NE(edit, nullptr);
        // What a line edit keeps for itself around the text: its frame, two pixels of margin on
        // each side, any text margins and the cursor's pixel.
        const int marco = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const QMargins m = edit->textMargins();
        const int libre = edit->width() - 2 * (marco + 2) - m.left() - m.right() - 1;
        for (const auto& c : casos) {
            if (i == 3 && c.valor < 0) continue;  // a negative margin goes back to 0 at once
            caja->setV(Variant(c.valor));
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.texto));
            EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), libre)
                << "tnu" << i << " " << c.texto << " font " << edit->font().toString().toStdString();
        }
        EXPECT_TRUE(f->fraPrec->rect().contains(caja->geometry())) << "tnu" << i;
        EXPECT_TRUE(f->fraPrec->rect().contains(f->lblPrec[size_t(i)]->geometry())) << "lblPrec" << i;
        if (i > 0) {
            EXPECT_LT(f->tnu[size_t(i - 1)]->geometry().right(), caja->geometry().left()) << "tnu" << i;
        }
    }
    for (QWidget* otro : {static_cast<QWidget*>(f->cmdE), static_cast<QWidget*>(f->chkD),
                          static_cast<QWidget*>(f->fraSep), static_cast<QWidget*>(f->stab),
                          static_cast<QWidget*>(f->fraNota), static_cast<QWidget*>(f->fraImg)})
        EXPECT_FALSE(f->fraPrec->geometry().intersects(otro->geometry())) << otro->objectName().toStdString();
}
