// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// A tile's pixels and the colours of its indexes, apart from the pictures made of them: a run
// without the GUI library (the test ROM of the plain conversion) takes them too.
#include "preview/TileSheetImage.h"

#include "SNESImage/SNESImage.h"
#include "platform/Error.h"

namespace preview {

std::uint8_t tilePixel(const std::uint8_t* tile, std::uint8_t bitsPerPixel, conversion::TileByteOrder order, int x,
                       int y)
{
    std::uint8_t index = 0;
    for (int p = 0; p < bitsPerPixel; ++p) {
        if (tile[conversion::tileByteOffset(bitsPerPixel, order, y, p)] & (0x80 >> x))
            index |= std::uint8_t(1u << p);
    }
    return index;
}

platform::Color greyRampColor(int index, std::uint8_t bitsPerPixel)
{
    const int count = 1 << bitsPerPixel;
    const int level = 255 - 255 * index / (count - 1);
    return platform::rgb(level, level, level);
}

std::vector<platform::Color> sheetColors(const TPalette* palette, std::uint8_t bitsPerPixel, std::uint16_t number)
{
    const int count = 1 << bitsPerPixel;
    std::vector<platform::Color> colors(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        colors[std::size_t(i)] = greyRampColor(i, bitsPerPixel);
        if (!palette)
            continue;
        const int entry = (number & 0xFF) * count + i;
        if (entry >= palette->Count())
            continue;
        try {
            colors[std::size_t(i)] = platform::Color(palette->GetColor(std::uint16_t(entry)));
        } catch (const platform::Error&) {
            // An entry that does not convert keeps its grey, as one the palette does not have.
        }
    }
    return colors;
}

} // namespace preview
