// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Pictures as the bytes of a picture file.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/Error.h"

namespace platform {

// The widest picture a format can be written at: PNG 1,000,000 pixels (the limit libpng keeps on
// the width it writes), any other as wide as a 32-bit picture can be.
int maxImageWidth(const char* format);

// A picture too wide for its format, refused before it is drawn: "The sample line is 1000008
// pixels wide; a PNG picture is at most 1000000 pixels wide".
class ImageTooWide : public Error {
public:
    using Error::Error;
};
// Raises ImageTooWide when a picture of width, named by what, is wider than format allows.
void checkImageWidth(const QString& what, qint64 width, const char* format);

// The image encoded in format ("PNG", "BMP"); BMP as 24-bit colour. A picture that cannot be
// encoded raises "Cannot create file "%s". %s" for fileName, the file it was meant for.
QByteArray encodeImage(const QImage& image, const char* format, const QString& fileName);

} // namespace platform
