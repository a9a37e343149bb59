/*
 * Tests CargaImagen, which decodes picture bytes from a byte array or from a Stream into a QImage.
 * Transparency is flattened against black, and bytes it cannot decode give a null image. The
 * helper encode builds the sources in memory. The Stream overload reads from the stream's position
 * to its end and raises KepError on a closed stream.
 */
#include "imagen.h"

#include "db/stream.h"
#include "keperror.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Encodes the image in the named Qt format into a byte array through an in-memory buffer.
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
        // JPEG is lossy, so the red channel is checked against a threshold instead of its exact
        // value of 200.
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
    // The fully transparent pixel comes out black, and the opaque white one keeps its colour.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(CargaImagen, NullForBytesThatAreNoPicture) {
    EXPECT_TRUE(CargaImagen(QByteArray()).isNull());
    EXPECT_TRUE(CargaImagen(QByteArray("no es una imagen")).isNull());
    QByteArray cut = encode(QImage(8, 8, QImage::Format_RGB32), "PNG");
    // A PNG cut to 20 bytes keeps its signature but loses the rest of the file, and still gives a
    // null image.
    cut.truncate(20);
    EXPECT_TRUE(CargaImagen(cut).isNull());
}

TEST(CargaImagen, ReadsGifAndFlattensItsTransparentColour) {
    // 2 x 1 GIF: a red pixel and a white one whose palette entry is the transparent colour.
    const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,  // screen
        0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF,                                      // palette
        0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00,                          // transparency
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,              // image
        0x02, 0x02, 0x44, 0x0A, 0x00,                                            // LZW data
        0x3B};
    const QImage image =
        CargaImagen(QByteArray(reinterpret_cast<const char*>(gif), sizeof gif));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(2, 1));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    // The white pixel whose palette entry is transparent comes out black, as in the PNG case.
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(CargaImagen, FromAStreamReadsFromItsPositionToTheEnd) {
    QImage source(64, 48, QImage::Format_RGB32);
    source.fill(QColor(10, 200, 10));
    const QByteArray jpeg = encode(source, "JPG");

    // One stream per picture, as each product click makes; the decoder keeps nothing.
    for (int i = 0; i < 50; ++i) {
        Stream st;
        st.Open();
        st.Write(jpeg);
        st.setPosition(0);
        const QImage image = CargaImagen(st);
        ASSERT_EQ(image.size(), QSize(64, 48)) << i;
        // Decoding leaves the stream at its end.
        EXPECT_EQ(st.Position(), st.Size());
        st.Close();
    }

    Stream vacio;
    vacio.Open();
    EXPECT_TRUE(CargaImagen(vacio).isNull());  // a stream without bytes: no picture
    vacio.Write(jpeg);                         // positioned at the end: nothing to read
    EXPECT_TRUE(CargaImagen(vacio).isNull());
    vacio.Close();

    Stream cerrado;
    try {
        // A Stream that was never opened counts as closed and raises KepError with kObjectClosed;
        // returning normally fails the test.
        CargaImagen(cerrado);
        ADD_FAILURE() << "a closed stream must raise";
    } catch (const KepError& e) {
        EXPECT_EQ(e.number(), KepError::kObjectClosed);
    }
}
