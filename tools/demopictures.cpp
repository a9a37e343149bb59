/*
 * Renders a 240 by 180 product picture with QPainter and returns it JPEG-encoded. demoPicture
 * fills a vertical grey gradient and passes the painter to drawPart. drawPart draws a fixed
 * outline for the given PictureShape using the brand colour and metal tones. demoPicture then
 * writes the brand name at the bottom left and the product code at the bottom right. The part
 * drawings use absolute pixel coordinates sized for this canvas. Only the text strip is placed
 * from kWidth and kHeight, so changing those constants moves the text but not the part.
 */
#include "demopictures.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The drawings stay roughly within x 20 to 230 and y 14 to 137. The text strip takes y 152 to 176,
// derived from kHeight - 28 with a height of 24.
constexpr int kWidth = 240;
constexpr int kHeight = 180;

// The default pen is a 2 px outline in the brand colour darkened by a factor of 160. Some cases
// change the pen or brush and do not restore them, so demoPicture sets its own pen and font again
// before drawing text.
void drawPart(QPainter& p, PictureShape shape, const QColor& c) {
    const QColor dark = c.darker(160);
    const QColor metal(170, 174, 180);
    p.setPen(QPen(dark, 2));
    const QRectF area(20, 14, 200, 118);
    // mid is the centre of area, (120, 73). Only the Disc, Drum and Bearing cases use it. The
    // other shapes hard-code their positions.
    const QPointF mid = area.center();
    switch (shape) {
    case PictureShape::Filter: {
        // The horizontal gradient spans the can's width, and its lighter stop at 45% gives the
        // cylinder a highlight.
        QLinearGradient g(70, 0, 170, 0);
        g.setColorAt(0, c.darker(130)); g.setColorAt(0.45, c.lighter(140)); g.setColorAt(1, c.darker(150));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(75, 22, 90, 100), 12, 12);
        p.setBrush(metal);
        p.drawRect(QRectF(80, 112, 80, 14));
        p.setPen(QPen(Qt::white, 1));
        // Ribs are drawn every 8 px from y 34 to 106, which makes 10 white lines across the can.
        for (int y = 34; y < 108; y += 8) p.drawLine(QPointF(82, y), QPointF(158, y));
        break;
    }
    case PictureShape::Box: {
        p.setBrush(c.lighter(120));
        p.drawRect(QRectF(40, 40, 160, 80));
        p.setBrush(c.darker(120));
        // The top and right faces reuse the front rectangle's corners, shifted 30 px right and 20
        // px up, to suggest depth.
        QPolygonF top{{40, 40}, {70, 20}, {230, 20}, {200, 40}};
        p.drawPolygon(top);
        QPolygonF side{{200, 40}, {230, 20}, {230, 100}, {200, 120}};
        p.drawPolygon(side);
        break;
    }
    case PictureShape::Pad: {
        // Two pads are stacked 48 px apart, at y 30 and 78. For the second pad the backing plate's
        // base sits at y 114 and its friction block spans y 98 to 112.
        for (int i = 0; i < 2; ++i) {
            QPainterPath path;
            const qreal y = 30 + i * 48;
            path.moveTo(40, y + 36);
            path.cubicTo(60, y - 4, 180, y - 4, 200, y + 36);
            path.lineTo(40, y + 36);
            p.setBrush(metal);
            p.drawPath(path);
            p.setBrush(QColor(60, 60, 60));
            p.drawRect(QRectF(60, y + 20, 120, 14));
        }
        break;
    }
    case PictureShape::Disc:
    // Disc and Drum share one drawing. Only the hub fill differs: brand colour for a disc, dark
    // metal for a drum.
    case PictureShape::Drum: {
        QRadialGradient g(mid, 60);
        g.setColorAt(0, metal.lighter(120)); g.setColorAt(1, metal.darker(130));
        p.setBrush(g);
        p.drawEllipse(mid, 58, 58);
        p.setBrush(shape == PictureShape::Disc ? c : metal.darker(150));
        p.drawEllipse(mid, 24, 24);
        p.setBrush(Qt::white);
        for (int i = 0; i < 5; ++i) {
            QTransform t;
            t.translate(mid.x(), mid.y()); t.rotate(72.0 * i);
            // Rotating by 72 degrees times i and mapping (0, -14) puts five bolt holes on a 14 px
            // circle around mid. The first hole, at i 0, lands at (120, 59).
            p.drawEllipse(t.map(QPointF(0, -14)), 3, 3);
        }
        break;
    }
    case PictureShape::Shock: {
        p.setBrush(metal);
        p.drawRect(QRectF(112, 16, 16, 50));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(100, 60, 40, 64), 6, 6);
        // Without a brush the mounting eyes at the top and bottom are drawn as rings over the rod
        // and body.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(120, 16), 9, 9);
        p.drawEllipse(QPointF(120, 128), 9, 9);
        break;
    }
    case PictureShape::Plug: {
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(108, 16, 24, 56), 8, 8);
        p.setBrush(metal.darker(120));
        p.drawRect(QRectF(102, 72, 36, 18));
        p.setBrush(metal);
        p.drawRect(QRectF(112, 90, 16, 34));
        p.setBrush(c);
        p.drawRect(QRectF(108, 36, 24, 6));
        break;
    }
    case PictureShape::Cable: {
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 4; ++i) {
            // The pen alternates per wire: i 0 and 2 get the dark outline colour, and i 1 and 3
            // get the brand colour.
            p.setPen(QPen(i % 2 ? c : dark, 6, Qt::SolidLine, Qt::RoundCap));
            QPainterPath path;
            path.moveTo(40, 30 + i * 22);
            path.cubicTo(100, 10 + i * 30, 140, 130 - i * 20, 200, 40 + i * 22);
            p.drawPath(path);
        }
        break;
    }
    case PictureShape::Belt: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(40, 40, 40), 8));
        p.drawRoundedRect(QRectF(40, 26, 160, 96), 48, 48);
        p.setPen(QPen(c, 2));
        // The brand-colour line is inset 8 px inside the 8 px dark belt, so it reads as the belt's
        // inner rib.
        p.drawRoundedRect(QRectF(48, 34, 144, 80), 40, 40);
        break;
    }
    case PictureShape::Pump: {
        p.setBrush(metal);
        p.drawEllipse(QPointF(100, 74), 46, 46);
        p.setBrush(c);
        p.drawRect(QRectF(140, 60, 60, 28));
        p.setBrush(metal.darker(130));
        // The hub is drawn last so it sits on top of the pump body.
        p.drawEllipse(QPointF(100, 74), 16, 16);
        break;
    }
    case PictureShape::Bearing: {
        p.setBrush(metal);
        p.drawEllipse(mid, 56, 56);
        p.setBrush(Qt::white);
        p.drawEllipse(mid, 30, 30);
        p.setBrush(c);
        // Ten rollers are placed at 36-degree steps on a 43 px radius. With a radius of 8 each one
        // spans 35 to 51 px from the centre, between the 30 px inner ring and the 56 px outer
        // ring.
        for (int i = 0; i < 10; ++i) {
            QTransform t;
            t.translate(mid.x(), mid.y()); t.rotate(36.0 * i);
            p.drawEllipse(t.map(QPointF(0, -43)), 8, 8);
        }
        break;
    }
    case PictureShape::Lamp: {
        QRadialGradient g(QPointF(120, 58), 40);
        g.setColorAt(0, QColor(255, 255, 220)); g.setColorAt(1, QColor(230, 230, 200));
        p.setBrush(g);
        p.drawEllipse(QPointF(120, 58), 32, 38);
        p.setBrush(metal);
        p.drawRect(QRectF(104, 92, 32, 30));
        p.setBrush(c);
        p.drawRect(QRectF(100, 118, 40, 8));
        break;
    }
    case PictureShape::Wiper: {
        p.setPen(QPen(QColor(30, 30, 30), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 100), QPointF(216, 60));
        p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(100, 84), QPointF(150, 40));
        break;
    }
    case PictureShape::Battery: {
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(40, 34, 160, 90));
        p.setBrush(c);
        p.drawRect(QRectF(40, 34, 160, 22));
        p.setBrush(metal);
        p.drawRect(QRectF(60, 22, 18, 12));
        p.drawRect(QRectF(162, 22, 18, 12));
        break;
    }
    case PictureShape::Sensor: {
        p.setBrush(metal);
        p.drawRect(QRectF(60, 64, 80, 20));
        p.setBrush(c);
        p.drawRoundedRect(QRectF(136, 56, 40, 36), 6, 6);
        // The brush is cleared so the open cubic wire is stroked only. A brush would fill the
        // curve's implicitly closed area.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 30, 30), 4));
        QPainterPath wire;
        wire.moveTo(176, 74);
        wire.cubicTo(200, 74, 190, 30, 218, 30);
        p.drawPath(wire);
        break;
    }
    case PictureShape::Radiator: {
        p.setBrush(metal.darker(110));
        p.drawRect(QRectF(30, 26, 180, 96));
        p.setPen(QPen(metal.lighter(120), 1));
        // Fins are 1 px lines every 6 px from x 36 to 204, which makes 29 lines. The pen is reset
        // afterwards so the side tanks get the normal outline.
        for (int x = 36; x < 206; x += 6) p.drawLine(QPointF(x, 30), QPointF(x, 118));
        p.setPen(QPen(dark, 2));
        p.setBrush(c);
        p.drawRect(QRectF(24, 20, 12, 108));
        p.drawRect(QRectF(204, 20, 12, 108));
        break;
    }
    case PictureShape::Joint: {
        p.setBrush(metal);
        p.drawEllipse(QPointF(80, 74), 26, 26);
        p.drawRect(QRectF(100, 66, 100, 16));
        p.setBrush(c);
        p.drawEllipse(QPointF(80, 74), 12, 12);
        break;
    }
    }
}

}  // namespace

QByteArray demoPicture(PictureShape shape, const QString& brand, unsigned rgb, const QString& code) {
    // RGB32 carries no alpha, which suits JPEG output since the gradient covers every pixel
    // anyway.
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QLinearGradient bg(0, 0, 0, kHeight);
    bg.setColorAt(0, QColor(250, 250, 250));
    bg.setColorAt(1, QColor(222, 226, 232));
    {
        // The painter lives in its own scope so painting ends before the image is saved.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(img.rect(), bg);
        const QColor colour = QColor::fromRgb(rgb);
        drawPart(p, shape, colour);
        QFont f = p.font();
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(colour.darker(110));
        // The brand takes the left half from x 8, in bold 15 px type. The code is right-aligned in
        // the right half with an 8 px margin. Both texts are centred vertically in the 24 px
        // strip.
        p.drawText(QRectF(8, kHeight - 28, kWidth / 2.0, 24), Qt::AlignLeft | Qt::AlignVCenter, brand);
        f.setBold(false);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(QColor(60, 60, 60));
        p.drawText(QRectF(kWidth / 2.0, kHeight - 28, kWidth / 2.0 - 8, 24), Qt::AlignRight | Qt::AlignVCenter, code);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 80 on Qt's 0 to 100 scale. QBuffer appends the encoded bytes to bytes.
    img.save(&buffer, "JPEG", 80);
    return bytes;
}
