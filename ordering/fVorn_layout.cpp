// The main window's controls at design time: names, captions, tool tips, tags and their
// places at the window's minimum size (952 x 696 pixels, 14280 x 10440 twips). The resize
// (fVorn_resize.cpp) moves them from here by their anchors.

#include "fVorn.h"

#include "keptxt.h"
#include "kepnum.h"
#include "kepcbo.h"
#include "kepcbotxt.h"
#include "keptxb.h"
#include "flexgrid.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

namespace {

template <typename W>
W* hace(QWidget* padre, const QString& nombre, int x, int y, int w, int h) {
    auto* control = new W(padre);
    control->setObjectName(nombre);
    control->setGeometry(x, y, w, h);
    return control;
}

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int x, int y, int w,
                 int h) {
    auto* l = hace<QLabel>(padre, nombre, x, y, w, h);
    l->setText(texto);
    return l;
}

QGroupBox* marco(QWidget* padre, const QString& nombre, const QString& titulo, int x, int y, int w,
                 int h) {
    auto* g = hace<QGroupBox>(padre, nombre, x, y, w, h);
    g->setTitle(titulo);
    return g;
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto, int x, int y,
                   int w, int h) {
    auto* b = hace<QPushButton>(padre, nombre, x, y, w, h);
    b->setText(texto);
    return b;
}

FlexGrid* grilla(QWidget* padre, int indice, int x, int y, int w, int h) {
    auto* g = new FlexGrid(padre);
    g->SetName(QStringLiteral("msg"));
    g->SetIndex(indice);
    g->setObjectName(QStringLiteral("msg%1").arg(indice));
    g->setGeometry(x, y, w, h);
    return g;
}

void ponTag(QWidget* w, const QString& tag) { w->setProperty("Tag", tag); }

// The font of a price box: the program's own, in its narrow cut where the system has one, and
// as small as needed for the widest number of the box's format to show whole in its width
// (the line edit keeps its frame, two pixels on each side and the cursor's pixel).
QFont letraDePrecios(Kepnum* caja) {
    QFont letra = caja->editor()->font();
    if (letra.pointSizeF() <= 0) return letra;
    QStringList familias = {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow")};
    familias += letra.families().isEmpty() ? QStringList{letra.family()} : letra.families();
    letra.setFamilies(familias);
    const QWidget* edit = caja->editor();
    const int marco = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int libre = caja->width() - 2 * (marco + 2) - 1;
    const QString masAncho = caja->textoMasAncho();
    while (letra.pointSizeF() > 5 && QFontMetrics(letra).horizontalAdvance(masAncho) > libre)
        letra.setPointSizeF(letra.pointSizeF() - 0.25);
    return letra;
}

}  // namespace

void fVorn::CreaControles() {
    setObjectName(QStringLiteral("fVorn"));
    central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    // Frames drawn with their caption on the border, inset from the window's edge.
    central->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"));
    setMinimumSize(952, 696);
    resize(952, 696);

    // ---- search panel -----------------------------------------------------------------------
    fraBus = marco(central, "fraBus", QString::fromUtf16(u"Búsqueda"), 0, 0, 952, 88);
    struct Campo {
        const char16_t* titulo;
        int x, w;
    };
    // Left to right as the customer reads them: code, name, car make, brand, OEM, category.
    const Campo campos[6] = {{u"CÓDIGO", 10, 110}, {u"NOMBRE", 126, 210},
                             {u"AUTOMOTOR", 342, 130}, {u"PROVEEDOR", 478, 150},
                             {u"OEM", 634, 110}, {u"RUBRO", 750, 184}};
    // Which control stands in each place, and its caption label lblBus(i).
    for (int i = 0; i < 6; ++i)
        lblBus[i] = etiqueta(fraBus, QStringLiteral("lblBus%1").arg(i),
                             QString::fromUtf16(campos[i].titulo), campos[i].x, 18, campos[i].w, 16);
    const int y = 35, h = 22;
    txtBus[0] = hace<Keptxt>(fraBus, "txtBus0", campos[0].x, y, campos[0].w, h);
    txtBus[1] = hace<Keptxt>(fraBus, "txtBus1", campos[1].x, y, campos[1].w, h);
    txtBus[2] = hace<Keptxt>(fraBus, "txtBus2", campos[2].x, y, campos[2].w, h);
    cboBus[0] = hace<Kepcbo>(fraBus, "cboBus0", campos[3].x, y, campos[3].w, h);
    txtBus[3] = hace<Keptxt>(fraBus, "txtBus3", campos[4].x, y, campos[4].w, h);
    cboBus[1] = hace<Kepcbo>(fraBus, "cboBus1", campos[5].x, y, campos[5].w, h);
    ponTag(txtBus[0], "codi");
    ponTag(txtBus[1], "nomb");
    ponTag(txtBus[2], "anom");
    ponTag(txtBus[3], "coem");
    ponTag(cboBus[0], "pmar");
    ponTag(cboBus[1], "rnom");
    for (int i = 0; i < 6; ++i) lblBus[i]->setBuddy(i < 3 ? static_cast<QWidget*>(txtBus[i])
                                                    : i == 3 ? static_cast<QWidget*>(cboBus[0])
                                                    : i == 4 ? static_cast<QWidget*>(txtBus[3])
                                                             : static_cast<QWidget*>(cboBus[1]));

    lbl[1] = etiqueta(fraBus, "lbl1", "Resultados", 10, 63, 70, 18);
    // Wide enough for a six-figure total after "Hay más".
    txtR = hace<Keptxt>(fraBus, "txtR", 82, 61, 64, 22);
    txtR->setV(Variant("100"));
    lblCant = etiqueta(fraBus, "lblCant", "Hay:", 154, 63, 112, 18);
    lblR = etiqueta(fraBus, "lblR", QString::fromUtf16(u"<a href=\"#\">Hay más</a>"), 270, 63, 80, 18);
    lblR->setTextFormat(Qt::RichText);
    lblR->setCursor(Qt::PointingHandCursor);
    lblR->setVisible(false);
    cmdL = boton(fraBus, "cmdL", "Limpiar Campos", 560, 60, 120, 24);
    cmdAB = boton(fraBus, QStringLiteral("cmdAB"), QString::fromUtf16(u"Actualizar Búsqueda"), 686, 60,
                  144, 24);
    cmdSup = boton(fraBus, "cmdSup", "Soporte", 844, 60, 100, 24);

    // ---- general note -----------------------------------------------------------------------
    fraInfoProv = marco(central, "fraInfoProv", "Novedades", 0, 90, 952, 70);
    txbInfoProv = hace<Keptxb>(fraInfoProv, "txbInfoProv", 8, 18, 936, 46);
    txbInfoProv->setLocked(true);

    // ---- product list -----------------------------------------------------------------------
    msg[0] = grilla(central, 0, 0, 162, 952, 266);
    fraLis = hace<QFrame>(central, "fraLis", 326, 255, 300, 60);
    fraLis->setFrameShape(QFrame::Panel);
    fraLis->setFrameShadow(QFrame::Raised);
    fraLis->setAutoFillBackground(true);
    Label1 = etiqueta(fraLis, "Label1", "Listando, aguarde por favor...", 0, 0, 300, 60);
    Label1->setAlignment(Qt::AlignCenter);
    fraLis->setVisible(false);

    // ---- product picture and name -----------------------------------------------------------
    fraImg = marco(central, "fraImg", "Producto", 0, 428, 204, 206);
    img[0] = etiqueta(fraImg, "img0", QString(), 8, 18, 184, 140);
    img[0]->setAlignment(Qt::AlignCenter);
    img[0]->setScaledContents(false);
    lblPnom = etiqueta(fraImg, "lblPnom", QString(), 8, 160, 184, 42);
    lblPnom->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPnom->setWordWrap(true);
    QFont negrita = lblPnom->font();
    negrita.setBold(true);
    lblPnom->setFont(negrita);

    // ---- article and supplier notes -----------------------------------------------------------
    fraNota = marco(central, "fraNota", "Notas", 206, 428, 306, 206);
    lblNota[0] = etiqueta(fraNota, "lblNota0", QString::fromUtf16(u"Artículo"), 8, 16, 150, 16);
    txbNotaArti = hace<Keptxb>(fraNota, "txbNotaArti", 8, 32, 290, 70);
    txbNotaArti->setLocked(true);
    lblNota[1] = etiqueta(fraNota, "lblNota1", "Proveedor", 8, 106, 150, 16);
    txbNota = hace<Keptxb>(fraNota, "txbNota", 8, 122, 290, 76);
    txbNota->setLocked(true);

    // ---- cart and order history ---------------------------------------------------------------
    stab = hace<QTabWidget>(central, "stab", 512, 428, 440, 206);
    auto* tab0 = new QWidget;
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    stab->addTab(tab0, "Pedido Actual");
    stab->addTab(tab1, "Historial");
    stab->addTab(tab2, "Consulta");
    msg[1] = grilla(tab0, 1, 4, 4, 326, 170);
    const char16_t* botones[4][2] = {{u"Agregar", u"Agregar item"},
                                     {u"Quitar", u"Quitar Item"},
                                     {u"Generar Pedido", u"Generar Pedido"},
                                     {u"Nuevo Pedido", u"Nuevo Pedido"}};
    for (int i = 0; i < 4; ++i) {
        cmdPedi[i] = boton(tab0, QStringLiteral("cmdPedi%1").arg(i), QString::fromUtf16(botones[i][0]),
                           334, 4 + 32 * i, 98, 28);
        cmdPedi[i]->setToolTip(QString::fromUtf16(botones[i][1]));
    }
    tng[1] = hace<Kepnum>(tab0, "tng1", 0, 0, 80, 20);
    tng[1]->setVisible(false);
    msg[2] = grilla(tab1, 2, 4, 4, 428, 170);
    auto* lblCbt = etiqueta(tab2, "lblCbt", "Pedido", 4, 6, 44, 18);
    cbt = hace<Kepcbotxt>(tab2, "cbt", 50, 4, 200, 22);
    ponTag(cbt, "pedi");
    lblCbt->setBuddy(cbt);
    msg[3] = grilla(tab2, 3, 4, 30, 428, 144);

    // ---- price list export --------------------------------------------------------------------
    cmdE = boton(central, "cmdE", "Exportar Lista", 4, 650, 120, 28);
    cmdE->setToolTip("Cargar desde Excel");
    chkD = hace<QCheckBox>(central, "chkD", 132, 654, 110, 20);
    chkD->setText("Dividir Marca");
    fraSep = marco(central, "fraSep", QString(), 246, 638, 124, 52);
    chkC = hace<QCheckBox>(fraSep, "chkC", 10, 16, 108, 20);
    chkC->setText("Separa Coma");

    // ---- price breakdown ----------------------------------------------------------------------
    fraPrec = marco(central, "fraPrec", QString(), 512, 638, 440, 56);
    const char16_t* precios[6] = {u"Precio", u"Des.%", u"Neto", u"Marg.%", u"IVA%", u"Final"};
    // The six boxes take the frame's whole width; a price of ten whole digits still needs a
    // compact font in them.
    for (int i = 0; i < 6; ++i) {
        const int x = 6 + 72 * i;
        lblPrec[i] = etiqueta(fraPrec, QStringLiteral("lblPrec%1").arg(i),
                              QString::fromUtf16(precios[i]), x, 5, 70, 16);
        lblPrec[i]->setAlignment(Qt::AlignCenter);
        tnu[i] = hace<Kepnum>(fraPrec, QStringLiteral("tnu%1").arg(i), x, 22, 70, 24);
        tnu[i]->setFormato("12,2");
        // On the line edit itself: a font set on the box would not reach it under the window's
        // style sheet.
        tnu[i]->editor()->setFont(letraDePrecios(tnu[i]));
        tnu[i]->setLocked(i != 3);
        tnu[i]->setV(Variant("0"));
        lblPrec[i]->setBuddy(tnu[i]);
    }

    // ---- order sending notice -----------------------------------------------------------------
    fraSend = hace<QFrame>(central, "fraSend", 296, 318, 360, 60);
    fraSend->setFrameShape(QFrame::Panel);
    fraSend->setFrameShadow(QFrame::Raised);
    fraSend->setAutoFillBackground(true);
    lblSend = etiqueta(fraSend, "lblSend", "Enviando, aguarde por favor...", 0, 0, 360, 60);
    lblSend->setAlignment(Qt::AlignCenter);
    fraSend->setVisible(false);

    tim = new QTimer(this);
    tim->setObjectName("tim");
    tim->setInterval(3000);

    // Tab order: the search fields in their row, then the rest of the panel.
    setTabOrder(txtBus[0], txtBus[1]);
    setTabOrder(txtBus[1], txtBus[2]);
    setTabOrder(txtBus[2], cboBus[0]);
    setTabOrder(cboBus[0], txtBus[3]);
    setTabOrder(txtBus[3], cboBus[1]);
    setTabOrder(cboBus[1], txtR);
    setTabOrder(txtR, cmdL);
    setTabOrder(cmdL, cmdAB);

    // The window's control order, as GTag walks it.
    Controles = {txtBus[0], txtBus[1], txtBus[2], txtBus[3], cboBus[0], cboBus[1], txtR,
                 txbInfoProv, txbNotaArti, txbNota, tnu[0], tnu[1], tnu[2], tnu[3], tnu[4],
                 tnu[5], tng[1], cbt, chkD, chkC};
}
