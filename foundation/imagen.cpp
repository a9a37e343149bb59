#include "imagen.h"

#include <QPainter>

QImage CargaImagen(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QImage();
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return QImage();
    if (!image.hasAlphaChannel()) return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::black);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    return flat;
}
