#include "ventanafixture.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QRegularExpression>
#include <QStyle>

namespace {

// The text a cell or a title needs to show whole, in the font it is painted with.
int ancho(const QFont& font, const QString& text, int margen) {
    return QFontMetrics(font).horizontalAdvance(text) + 2 * margen;
}

}  // namespace

// At the window's minimum size the column widths, made in twips for an 8-point Windows font,
// hold every title and every date, quantity and price of the four grids whole.
TEST_F(VentanaPrincipal, GridsShowTitlesDatesAndNumbersWholeAtTheMinimumSize) {
    abre();
    f->resize(f->minimumSize());
    vacia();
    // Numbers, dates and times: what a cut would make unreadable ("28/11/2…").
    static const QRegularExpression numeroOFecha(QStringLiteral("^[-+0-9.,/: %]+$"));
    for (int g = 0; g < 4; ++g) {
        FlexGrid* grid = f->msg[size_t(g)];
        QHeaderView* titulos = grid->horizontalHeader();
        const int margenTitulo = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titulos);
        const int margenCelda = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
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
                EXPECT_LE(ancho(grid->font(), texto, margenCelda), w)
                    << "grid " << g << " row " << row << " col " << col << " " << texto.toStdString();
            }
        }
        if (g == 0 || g == 2) {  // the product and order lists hold data
            EXPECT_GT(numeros, 0) << "grid " << g;
        }
    }
}
