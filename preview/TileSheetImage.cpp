// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "preview/TileSheetImage.h"

#include "SNESImage/SNESImage.h"
#include "platform/Error.h"

#include <array>

namespace preview {

namespace {

// Each bit of a plane byte spread to a byte of its own: pixel x (bit 7 - x) to byte x.
constexpr auto kSpread = [] {
    // Byte 0x81 becomes 0x0100000000000001: bit 7 goes to byte 0 and bit 0 to byte 7.
    std::array<std::uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        for (int x = 0; x < 8; ++x) {
            if (b & (0x80 >> x))
                table[std::size_t(b)] |= std::uint64_t(1) << (8 * x);
        }
    }
    return table;
}();

} // namespace

QImage tileSheetImage(const QByteArray& area, std::uint8_t bitsPerPixel, conversion::TileByteOrder order,
                      const std::vector<platform::Color>& colors)
{
    const int tileSize = 8 * bitsPerPixel;
    // The division drops an incomplete tile at the end. Rows round up: 17 tiles take 2 rows, and
    // the 15 places left over stay white.
    const int tiles = int(area.size()) / tileSize;
    const int rows = (tiles + 15) / 16;
    QImage image(16 * 8, rows * 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<QRgb> rgb;
    for (const platform::Color c : colors)
        rgb.push_back(qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    rgb.resize(std::size_t(1) << bitsPerPixel, qRgb(255, 255, 255)); // an index without a colour is white
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(area.constData());
    for (int t = 0; t < tiles; ++t) {
        const std::uint8_t* tile = bytes + t * tileSize;
        const int x0 = (t % 16) * 8;
        const int y0 = (t / 16) * 8;
        for (int y = 0; y < 8; ++y) {
            // The eight indexes of a row at once, one byte each, from its plane bytes, as tilePixel
            // reads them one by one.
            std::uint64_t indexes = 0;
            // Each spread byte is 0 or 1, so shifting the whole word by p sets bit p of eight
            // indexes without spilling into a neighbour.
            for (int p = 0; p < bitsPerPixel && p < 4; ++p)
                indexes |= kSpread[tile[conversion::tileByteOffset(bitsPerPixel, order, y, p)]] << p;
            auto* line = reinterpret_cast<QRgb*>(image.bits() + std::ptrdiff_t(y0 + y) * image.bytesPerLine()) + x0;
            for (int x = 0; x < 8; ++x)
                line[x] = rgb[std::size_t((indexes >> (8 * x)) & 0x0F)];
        }
    }
    return image;
}

QImage tileSheetImage(const TSNESFontObject& store, const conversion::TileMap& map, const TPalette* palette)
{
    return tileSheetImage(store.TileBytes(), map.bitsPerPixel, map.order,
                          sheetColors(palette, map.bitsPerPixel, map.paletteNumber));
}

} // namespace preview
