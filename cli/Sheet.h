#pragma once

// The tile area as a picture: tiles decoded back into colour indexes and drawn sixteen to a row.

#include "conversion/TileEncoder.h"
#include "platform/Color.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

class TPalette;

namespace cli {

// The colour index of pixel (x, y) of the tile whose bytes start at tile, for the given bits per
// pixel and byte order.
std::uint8_t tilePixel(const std::uint8_t* tile, std::uint8_t bitsPerPixel, conversion::TileByteOrder order, int x,
                       int y);

// The colour of each index: the entries of sub-palette number of the palette (black for an entry
// the palette does not have), or without a palette a grey ramp from white (index 0) to black.
std::vector<platform::Color> sheetColors(const TPalette* palette, std::uint8_t bitsPerPixel, std::uint16_t number);

// The whole tile area, 16 tiles (128 pixels) wide and as many tile rows high as it holds tiles.
QImage tileSheetImage(const QByteArray& area, std::uint8_t bitsPerPixel, conversion::TileByteOrder order,
                      const std::vector<platform::Color>& colors);

// The bytes from the start of the area to the end of the last tile that holds a non-zero byte.
int bytesUsed(const QByteArray& area, int tileSize);

} // namespace cli
