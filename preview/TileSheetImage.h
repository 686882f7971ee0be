// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The tile area as a picture: tiles decoded back into colour indexes and drawn sixteen to a row,
// one pixel per pixel. "Save Tiles as PNG…" and vellomar-convert --sheet write this picture.

#include "conversion/TileEncoder.h"
#include "conversion/TileMap.h"
#include "platform/Color.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

class TPalette;
class TSNESFontObject;

namespace preview {

// The colour index of pixel (x, y) of the tile whose bytes start at tile, for the given bits per
// pixel and byte order.
std::uint8_t tilePixel(const std::uint8_t* tile, std::uint8_t bitsPerPixel, conversion::TileByteOrder order, int x,
                       int y);

// The grey of index i of the ramp without a palette: white for index 0 down to black for the
// highest index of the depth.
platform::Color greyRampColor(int index, std::uint8_t bitsPerPixel);

// The colour of each index: the entries of sub-palette number (its low 8 bits) of the palette, or
// the grey ramp for an index whose entry the palette does not have or cannot convert, and for
// every index without a palette.
std::vector<platform::Color> sheetColors(const TPalette* palette, std::uint8_t bitsPerPixel, std::uint16_t number);

// The tile bytes of an area, 16 tiles (128 pixels) wide and as many tile rows high as it holds
// tiles, each pixel in the colour of its index.
QImage tileSheetImage(const QByteArray& area, std::uint8_t bitsPerPixel, conversion::TileByteOrder order,
                      const std::vector<platform::Color>& colors);

// The store's tile area as the pass of map wrote it: at the map's depth and plane order, in the
// palette's colours for the sub-palette the pass used (the grey ramp without a palette).
QImage tileSheetImage(const TSNESFontObject& store, const conversion::TileMap& map, const TPalette* palette);

// The bytes from the start of the area to the end of the last tile that holds a non-zero byte.
inline int bytesUsed(const QByteArray& area, int tileSize)
{
    for (qsizetype i = area.size() - 1; i >= 0; --i) {
        if (area[i] != 0)
            return int((i / tileSize + 1) * tileSize);
    }
    return 0;
}

} // namespace preview
