#pragma once

#include <QPoint>

// The desktop work area (the screen less its panels), in twips.
struct AreaTwips {
    long Left = 0;
    long Top = 0;
    long Right = 0;
    long Bottom = 0;
};

// Twips per pixel on a screen of 96 dots per inch, as the window positions are counted.
inline constexpr int kTwipsPerPixel = 15;

// The work area as start-up last read it.
inline AreaTwips AreaTrabajo;

// Reads the primary screen's available geometry into AreaTrabajo (all zero without a screen).
void LeeAreaTrabajo();

// Top-left corner, in twips, of a window of the given size centred on half the work area's
// right and bottom edges (its left and top edges do not count).
QPoint centradoEn(const AreaTwips& area, double widthTwips, double heightTwips);
