#include "imagen.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

}  // namespace

TEST(CargaImagen, DecodesStoredPictures) {
    QImage source(40, 30, QImage::Format_RGB32);
    source.fill(QColor(200, 10, 10));
    for (const char* format : {"JPG", "PNG", "BMP"}) {
        const QImage image = CargaImagen(encode(source, format));
        ASSERT_FALSE(image.isNull()) << format;
        EXPECT_EQ(image.size(), QSize(40, 30)) << format;
        EXPECT_GT(qRed(image.pixel(5, 5)), 150) << format;
    }
}

TEST(CargaImagen, FlattensTransparencyAgainstBlack) {
    QImage source(4, 4, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    source.setPixelColor(1, 1, QColor(255, 255, 255, 255));
    const QImage image = CargaImagen(encode(source, "PNG"));
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(CargaImagen, NullForBytesThatAreNoPicture) {
    EXPECT_TRUE(CargaImagen(QByteArray()).isNull());
    EXPECT_TRUE(CargaImagen(QByteArray("no es una imagen")).isNull());
    QByteArray cut = encode(QImage(8, 8, QImage::Format_RGB32), "PNG");
    cut.truncate(20);
    EXPECT_TRUE(CargaImagen(cut).isNull());
}
