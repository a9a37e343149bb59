/*
 * Converts the primary screen's available geometry into twips for the shared AreaTrabajo and works
 * out a centred corner from such an area. LeeAreaTrabajo must run before centradoEn is given
 * AreaTrabajo, or the area is all zero.
 */
#include "areatrabajo.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

void LeeAreaTrabajo() {
    // Cleared first, so without a screen the area is zeros rather than the last reading.
    AreaTrabajo = AreaTwips{};
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect r = screen->availableGeometry();
    // Right and bottom are the exclusive edges, as the desktop reports them.
    AreaTrabajo.Left = static_cast<long>(r.left()) * kTwipsPerPixel;
    AreaTrabajo.Top = static_cast<long>(r.top()) * kTwipsPerPixel;
    AreaTrabajo.Right = static_cast<long>(r.left() + r.width()) * kTwipsPerPixel;
    AreaTrabajo.Bottom = static_cast<long>(r.top() + r.height()) * kTwipsPerPixel;
}

QPoint centradoEn(const AreaTwips& area, double widthTwips, double heightTwips) {
    const double top = area.Bottom / 2.0 - heightTwips / 2.0;
    const double left = area.Right / 2.0 - widthTwips / 2.0;
    return QPoint(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}
