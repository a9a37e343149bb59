#pragma once

#include <QByteArray>
#include <QImage>

class Stream;

// Decodes a stored picture (JPEG, PNG, BMP, GIF or any format Qt reads) into an opaque
// image: transparent pixels are flattened against transparent black, as a bitmap without
// alpha shows them. A null image when the bytes are empty or do not decode. Needs no GUI
// application.
QImage CargaImagen(const QByteArray& bytes);

// The same from an open stream holding the picture, read from its position to its end.
// A closed stream raises KepError as the stream does; a stream with no bytes gives a null
// image.
QImage CargaImagen(Stream& stream);
