// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/ImageFile.h"

#include "platform/Error.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstring>
#include <limits>

namespace platform {

// Bounds the width of a picture by its format and encodes pictures into bytes in memory.
// checkImageWidth takes its limit from maxImageWidth, but encodeImage doesn't check the width
// itself, so the check has to be called before it.
int maxImageWidth(const char* format)
{
    if (std::strcmp(format, "PNG") == 0)
        return 1'000'000;
    // Four bytes a pixel keep the length of a row within an int: 536870911 pixels are 2147483644
    // bytes.
    return std::numeric_limits<int>::max() / 4;
}

void checkImageWidth(const QString& what, qint64 width, const char* format)
{
    const int most = maxImageWidth(format);
    // The width comes in 64 bits, so one beyond the range of int is still compared and reported as
    // it is.
    if (width > most) {
        throw ImageTooWide(QStringLiteral("The %1 is %2 pixels wide; a %3 picture is at most %4 pixels wide")
                               .arg(what, QString::number(width), QString::fromLatin1(format), QString::number(most)));
    }
}

QByteArray encodeImage(const QImage& image, const char* format, const QString& fileName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    const bool bmp = std::strcmp(format, "BMP") == 0;
    if (!writer.write(bmp ? image.convertToFormat(QImage::Format_RGB888) : image))
        throw Error(cannotCreateFileText(fileName, writer.errorString()));
    return bytes;
}

} // namespace platform
