#pragma once

// Pictures as the bytes of a picture file.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// The image encoded in format ("PNG", "BMP"); BMP as 24-bit colour. A picture that cannot be
// encoded raises "Cannot create file "%s". %s" for fileName, the file it was meant for.
QByteArray encodeImage(const QImage& image, const char* format, const QString& fileName);

} // namespace platform
