#include "SNESImage/SNESImage.h"

#include "platform/Error.h"
#include "platform/IntParse.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace {

// The characters at positions first to first + 2 (counted from 0), as far as the line reaches.
QStringView field(const QString& line, qsizetype first)
{
    return QStringView(line).mid(first, 3);
}

} // namespace

platform::Color ParsePaletteLine(const QString& line)
{
    const auto channel = [&](qsizetype first) {
        const QStringView text = first < line.size() ? field(line, first) : QStringView();
        return platform::strToInt(text) & 0xFF;
    };
    const int r = channel(0);
    const int g = channel(4);
    const int b = channel(8);
    return platform::rgb(r, g, b);
}

TPalette::TPalette(const QString& fileName, std::uint8_t depth)
{
    if (!QFileInfo::exists(fileName))
        return;
    QStringList lines = platform::readTextLines(fileName);
    for (int i = 0; i < 3; ++i) {
        if (lines.isEmpty())
            throw platform::Error(platform::listIndexOutOfBoundsText(0));
        lines.removeFirst();
    }
    FLines = std::move(lines);
    FDepth = depth;
}

TPalette::TPalette(QStringList lines, std::uint8_t depth) : FLines(std::move(lines)), FDepth(depth) {}

std::int32_t TPalette::GetColor(std::uint16_t index) const
{
    if (index >= FLines.size())
        return -1;
    return std::int32_t(ParsePaletteLine(FLines[index]));
}

int TPalette::ColorsPerSubPalette() const
{
    switch (FDepth) {
    case 0:
        return 2;
    case 1:
        return 4;
    default:
        return 16;
    }
}

std::uint8_t TPalette::FindColorIndex(std::uint32_t color, std::uint8_t paletteNumber) const
{
    const int n = ColorsPerSubPalette();
    const std::int32_t target = std::int32_t(ReduceColor(color));
    for (int i = 0; i < n; ++i) {
        const int entry = paletteNumber * n + i;
        if (entry > 0xFFFF)
            break;
        if (GetColor(std::uint16_t(entry)) == target)
            return std::uint8_t(i);
    }
    return 255;
}
