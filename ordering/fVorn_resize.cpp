// The window's layout when it is resized: the product grid grows right and down, the search
// and general-note frames and the note boxes grow right, and the controls along the bottom and
// the right edge keep their design-time distance to those edges. Sizes are in twips
// (15 per pixel), as the distances are kept.

#include "fVorn.h"

#include "flexgrid.h"
#include "globals.h"
#include "keperror.h"
#include "keptxb.h"
#include "uiservices.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>

#include <cmath>

namespace {

constexpr int kTw = 15;                 // twips per pixel
constexpr int kAltoMinimo = 10440;      // the window's minimum height
constexpr int kAnchoMinimo = 14280;     // and width
constexpr int kAltoSinRelayout = 500;   // below it (a minimized window) nothing is done

int tw(int px) { return px * kTw; }
int px(double twips) { return static_cast<int>(std::lround(twips / kTw)); }

void ponLeft(QWidget* w, int twips) { w->move(px(twips), w->y()); }
void ponTop(QWidget* w, int twips) { w->move(w->x(), px(twips)); }
void ponWidth(QWidget* w, int twips) { w->resize(std::max(0, px(twips)), w->height()); }
void ponHeight(QWidget* w, int twips) { w->resize(w->width(), std::max(0, px(twips))); }

// A box widened by the layout's factor, held inside its frame so that none of it is cut off.
int anchoDentro(double deseado, const QWidget* caja, int anchoMarco) {
    return static_cast<int>(std::min(deseado, static_cast<double>(anchoMarco - 2 * tw(caja->x()))));
}

}  // namespace

std::array<QWidget*, 10> fVorn::Anclas() const {
    return {fraInfoProv, fraBus, msg[0], fraImg, fraNota, stab, cmdE, chkD, fraSep, fraPrec};
}

void fVorn::SavePosic() {
    // The load runs before the window is first shown, when its layout has not yet given the
    // central area the window's size.
    if (!isVisible()) central->setGeometry(rect());
    const int sw = tw(central->width()), sh = tw(central->height());
    const auto anclas = Anclas();
    for (size_t i = 0; i < anclas.size(); ++i) {
        DistDere[i] = sw - tw(anclas[i]->x());
        DistAbaj[i] = sh - tw(anclas[i]->y());
    }
    posicionGuardada_ = true;
}

void fVorn::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (posicionGuardada_) Form_Resize();
}

void fVorn::Form_Resize() {
    if (ModoDebug) {
        Reacomoda();
        return;
    }
    try {
        Reacomoda();
    } catch (const KepError&) {
        ui().messageBox(MsgIcon::Exclamation, appTitle(),
                        QString::fromUtf16(u"Tamaño de pantalla no soportado, incrementar resolucion "
                                           u"(Mínimo 1024x768)"),
                        MsgButtons::Ok);
    }
}

void fVorn::Reacomoda() {
    if (tw(height()) < kAltoSinRelayout) return;
    if (tw(height()) < kAltoMinimo || tw(width()) < kAnchoMinimo)
        resize(std::max(width(), px(kAnchoMinimo)), std::max(height(), px(kAltoMinimo)));
    // 32 bits: a 16-bit count made every re-layout of a window wider than about 3,100 pixels
    // fail.
    const int difW = tw(width()) - kAnchoMinimo;
    auto SW = [this] { return tw(central->width()); };
    auto SH = [this] { return tw(central->height()); };

    ponTop(fraImg, SH() - DistAbaj[3]);
    ponTop(fraNota, SH() - DistAbaj[4]);
    ponLeft(stab, SW() - DistDere[5]);
    ponTop(stab, SH() - DistAbaj[5]);
    ponTop(cmdE, SH() - DistAbaj[6]);
    ponTop(chkD, SH() - DistAbaj[7]);
    ponTop(fraSep, SH() - DistAbaj[8]);

    QWidget* grilla = msg[0];
    ponWidth(grilla, SW() - tw(grilla->x()));
    ponHeight(grilla, tw(fraImg->y()) - tw(grilla->y()));

    ponWidth(fraInfoProv, SW() - tw(fraInfoProv->x()));
    ponWidth(txbInfoProv, anchoDentro(tw(fraInfoProv->width()) * 1.3, txbInfoProv,
                                      tw(fraInfoProv->width())));
    ponWidth(fraBus, SW());

    ponWidth(fraNota, tw(stab->x()) - tw(fraNota->x()));
    ponWidth(txbNota, anchoDentro(tw(fraNota->width()) * 1.28, txbNota, tw(fraNota->width())));
    ponWidth(txbNotaArti, tw(txbNota->width()));

    ponLeft(fraPrec, SW() - DistDere[9]);
    ponTop(fraPrec, SH() - DistAbaj[9]);

    // The support button stays at the right end of the search frame.
    const double izquierda = tw(fraBus->width()) * 1.3 - tw(cmdSup->width());
    ponLeft(cmdSup, static_cast<int>(std::min(
                        izquierda, static_cast<double>(tw(fraBus->width() - cmdSup->width() - 8)))));

    // The two notices stay centred over what they stand for.
    fraLis->move(grilla->x() + (grilla->width() - fraLis->width()) / 2,
                 grilla->y() + (grilla->height() - fraLis->height()) / 2);
    fraSend->move((central->width() - fraSend->width()) / 2,
                  (central->height() - fraSend->height()) / 2);

    DefiGrid0(true, difW);
}
