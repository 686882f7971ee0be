/*
 * Encodes a picture into bytes in memory through a QBuffer; the file name serves only the error
 * message.
 */
#include "platform/ImageFile.h"

#include "platform/Error.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstring>

namespace platform {

QByteArray encodeImage(const QImage& image, const char* format, const QString& fileName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    const bool bmp = std::strcmp(format, "BMP") == 0;
    // RGB888 has no alpha channel, so transparency is lost in a BMP; other formats get the image
    // unchanged.
    if (!writer.write(bmp ? image.convertToFormat(QImage::Format_RGB888) : image))
        throw Error(cannotCreateFileText(fileName, writer.errorString()));
    return bytes;
}

} // namespace platform
