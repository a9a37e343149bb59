#include "imagen.h"

#include "db/stream.h"

#include <QPainter>

QImage CargaImagen(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QImage();
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return QImage();
    if (!image.hasAlphaChannel()) return image;
    // Painted over black: a transparent pixel becomes black, a half-transparent one is
    // darkened by its alpha.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::black);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}

QImage CargaImagen(Stream& stream) { return CargaImagen(stream.Read(-1)); }
