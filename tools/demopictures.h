#pragma once

#include "democatalog.h"

#include <QByteArray>
#include <QString>

// A product picture as JPEG bytes: the part's outline in the brand colour, with the brand
// name and the product code. Needs a QGuiApplication (text drawing).
QByteArray demoPicture(PictureShape shape, const QString& brand, unsigned rgb, const QString& code);
