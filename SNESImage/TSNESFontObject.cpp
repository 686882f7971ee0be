// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "SNESImage/SNESImage.h"

#include "platform/AtomicFile.h"

// The table starts with room for kInitialWidthEntries, but the count stays 0, so SetWidth stores
// nothing until SetWidthCount has raised it.
TSNESFontObject::TSNESFontObject(const QString& name, std::uint8_t maxHeight, std::uint8_t tag)
    : FTag(tag), FName(name), FWidths(kInitialWidthEntries, 0), FMaxHeight(maxHeight)
{
}

void TSNESFontObject::SetWidth(std::uint16_t index, std::uint8_t value)
{
    if (std::int32_t(index) >= FWidthCount)
        return;
    // Growth is by need, not by count: index 1540 on a new table makes it 1541 entries long.
    if (index >= FWidths.size())
        FWidths.resize(std::size_t(index) + 1, 0);
    FWidths[index] = value;
}

std::uint8_t TSNESFontObject::Width(int index) const
{
    // Counted glyphs beyond the table read as 0, which lets WidthBytes run to the full count even
    // when the last widths were never set.
    if (index < 0 || std::size_t(index) >= FWidths.size())
        return 0;
    return FWidths[std::size_t(index)];
}

QByteArray TSNESFontObject::TileBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(FTiles.data()), kTileAreaSize);
}

QByteArray TSNESFontObject::WidthBytes() const
{
    QByteArray bytes;
    if (FWidthCount <= 0)
        return bytes;
    bytes.resize(FWidthCount);
    for (std::int32_t i = 0; i < FWidthCount; ++i)
        bytes[i] = char(Width(i));
    return bytes;
}

QString widthFileName(const QString& tileFileName)
{
    // Without a slash this is -1, so the folder is empty and the name is the whole string. Dots in
    // folder names are thus ignored: "out.d/font" gives "out.d/w".
    const qsizetype slash = tileFileName.lastIndexOf(u'/');
    const QString folder = tileFileName.left(slash + 1);
    const QString name = tileFileName.mid(slash + 1);
    const qsizetype firstDot = name.indexOf(u'.');
    const qsizetype lastDot = name.lastIndexOf(u'.');
    const QString stem = firstDot < 0 ? QString() : name.left(firstDot);
    const QString extension = lastDot < 0 ? QString() : name.mid(lastDot);
    return folder + stem + u'w' + extension;
}
