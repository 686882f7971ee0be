/*
 * Decodes planar tile bytes back into pixels and paints them as one RGB picture. tilePixel puts a
 * colour index together from one bit per plane, and that index picks from the list sheetColors
 * fills. The list must therefore be built for the same depth as the tiles. bytesUsed works on the
 * raw bytes and needs just the tile size.
 */
#include "cli/Sheet.h"

#include "SNESImage/SNESImage.h"

namespace cli {

std::uint8_t tilePixel(const std::uint8_t* tile, std::uint8_t bitsPerPixel, conversion::TileByteOrder order, int x,
                       int y)
{
    std::uint8_t index = 0;
    for (int p = 0; p < bitsPerPixel; ++p) {
        int offset = y * bitsPerPixel + p; // row after row, each row's planes in turn
        // At 4 bits planes 0 and 1 fill the first 16 bytes and planes 2 and 3 the next 16, so row
        // 3 of plane 2 is at 16 + 6 + 0 = 22 instead of 14.
        if (order == conversion::TileByteOrder::PlanePairs && bitsPerPixel == 4)
            offset = (p / 2) * 16 + 2 * y + p % 2;
        if (tile[offset] & (0x80 >> x))
            index |= std::uint8_t(1u << p);
    }
    return index;
}

std::vector<platform::Color> sheetColors(const TPalette* palette, std::uint8_t bitsPerPixel, std::uint16_t number)
{
    const int count = 1 << bitsPerPixel;
    std::vector<platform::Color> colors(std::size_t(count), platform::kBlack);
    for (int i = 0; i < count; ++i) {
        if (palette) {
            const int entry = (number & 0xFF) * count + i;
            const std::int32_t c = entry < palette->Count() ? palette->GetColor(std::uint16_t(entry)) : -1;
            colors[std::size_t(i)] = c < 0 ? platform::kBlack : platform::Color(c);
        } else {
            // At 2 bits the levels are 255, 170, 85 and 0.
            const std::uint32_t level = 255u - std::uint32_t(255 * i / (count - 1));
            colors[std::size_t(i)] = platform::rgb(std::uint8_t(level), std::uint8_t(level), std::uint8_t(level));
        }
    }
    return colors;
}

QImage tileSheetImage(const QByteArray& area, std::uint8_t bitsPerPixel, conversion::TileByteOrder order,
                      const std::vector<platform::Color>& colors)
{
    const int tileSize = 8 * bitsPerPixel;
    const int tiles = int(area.size()) / tileSize;
    const int rows = (tiles + 15) / 16;
    QImage image(16 * 8, rows * 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<QRgb> rgb;
    // Color holds red in its lowest byte, where QRgb holds blue.
    for (const platform::Color c : colors)
        rgb.push_back(qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(area.constData());
    for (int t = 0; t < tiles; ++t) {
        const std::uint8_t* tile = bytes + t * tileSize;
        const int x0 = (t % 16) * 8;
        const int y0 = (t / 16) * 8;
        for (int y = 0; y < 8; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y0 + y));
            for (int x = 0; x < 8; ++x)
                line[x0 + x] = rgb[tilePixel(tile, bitsPerPixel, order, x, y)];
        }
    }
    return image;
}

int bytesUsed(const QByteArray& area, int tileSize)
{
    for (qsizetype i = area.size() - 1; i >= 0; --i) {
        // With 16-byte tiles, a last non-zero byte at 35 gives (35 / 16 + 1) * 16 = 48.
        if (area[i] != 0)
            return int((i / tileSize + 1) * tileSize);
    }
    return 0;
}

} // namespace cli
