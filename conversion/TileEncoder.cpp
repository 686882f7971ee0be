#include "conversion/TileEncoder.h"

namespace conversion {

bool EncodedTile::HasInk() const
{
    for (std::uint8_t i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return true;
    }
    return false;
}

TileEncoder::TileEncoder(const platform::Canvas& surface, EncoderInputs& inputs, std::uint8_t bitsPerPixel,
                         TileByteOrder order)
    : m_surface(surface), m_inputs(inputs), m_bpp(bitsPerPixel), m_order(order)
{
    // Bit 7 of plane byte p set where bit p of the index is set, for the planes of this depth.
    for (std::uint32_t n = 0; n < 16; ++n) {
        std::uint32_t bits = 0;
        for (int p = 0; p < m_bpp && p < 4; ++p) {
            if ((n >> p) & 1u)
                bits |= 1u << (8 * p + 7);
        }
        m_planeBits[n] = bits;
    }
}

std::uint8_t TileEncoder::ColorIndex(platform::Color color)
{
    const TPalette* palette = m_inputs.Palette();
    const std::uint8_t number = std::uint8_t(m_inputs.PaletteNumber() & 0xFF);
    if (!palette)
        return 1;
    const std::uint8_t index = LookUp(*palette, color, number);
    if (index == kNoMatch) {
        ++m_unmatched;
        m_unmatchedNumber = number;
    }
    return index;
}

std::uint8_t TileEncoder::LookUp(const TPalette& palette, platform::Color color, std::uint8_t number)
{
    const std::uint8_t depth = palette.Depth();
    for (int i = 0; i < m_lookupCount; ++i) {
        const Lookup& l = m_lookups[std::size_t(i)];
        if (l.color == color && l.palette == &palette && l.number == number && l.depth == depth)
            return l.index;
    }
    const std::uint8_t index = palette.FindColorIndex(color, number);
    Lookup& slot = m_lookups[std::size_t(m_lookupCount < int(m_lookups.size()) ? m_lookupCount++ : m_lookupNext)];
    if (m_lookupCount == int(m_lookups.size()))
        m_lookupNext = (m_lookupNext + 1) % int(m_lookups.size());
    slot = Lookup{&palette, depth, number, color, index};
    return index;
}

std::uint32_t TileEncoder::RowBits(int x0, int y, std::uint8_t left, std::uint8_t right)
{
    if (right < left)
        return 0;
    const bool rowInside = y >= 0 && y < m_pixels.height && x0 + left >= 0 && x0 + right < m_pixels.width;
    const std::uint32_t* line = rowInside ? m_pixels.line(y) : nullptr;
    std::uint32_t row = 0;
    for (int c = left; c <= right; ++c) {
        platform::Color color;
        if (line) {
            const std::uint32_t raw = line[x0 + c];
            if (raw == kWhiteRgb32)
                continue;
            color = platform::fromQRgb(raw);
        } else {
            color = m_surface.pixel(x0 + c, y);
            if (color == platform::kWhite)
                continue;
        }
        const std::uint32_t bits = m_planeBits[ColorIndex(color) & 0x0F];
        // Bit 8p + 7 - c; a column past 7 (possible only for a glyph of negative width, whose right
        // limit starts at its low 8 bits) reaches a lower plane, or below bit 0, where it is lost.
        if (c < 32)
            row |= bits >> c;
    }
    return row;
}

EncodedTile TileEncoder::EncodeTile(int x0, int y0, std::uint8_t left, std::uint8_t right, std::uint8_t top,
                                    std::uint8_t bottom)
{
    EncodedTile tile;
    m_pixels = SurfacePixels(m_surface);
    bool topAligned = false;
    for (std::uint8_t i = 0; i < 8; ++i) {
        const std::uint8_t mode = m_inputs.AlignMode();
        const bool within = top <= i && i <= bottom;
        if (mode == 1) {
            topAligned = true;
            if (within)
                EmitRowBytes(tile, RowBits(x0, y0 + i, left, right), m_bpp);
        } else if (mode == 2) {
            EmitRowBytes(tile, within ? RowBits(x0, y0 + i, left, right) : 0u, m_bpp);
        }
    }
    if (topAligned) {
        while (tile.size < TileSize())
            tile.bytes[tile.size++] = 0;
    }
    if (m_order == TileByteOrder::PlanePairs && m_bpp == 4 && tile.size == 32) {
        const EncodedTile rows = tile;
        for (int r = 0; r < 8; ++r) {
            tile.bytes[std::size_t(2 * r)] = rows.bytes[std::size_t(4 * r)];
            tile.bytes[std::size_t(2 * r + 1)] = rows.bytes[std::size_t(4 * r + 1)];
            tile.bytes[std::size_t(16 + 2 * r)] = rows.bytes[std::size_t(4 * r + 2)];
            tile.bytes[std::size_t(16 + 2 * r + 1)] = rows.bytes[std::size_t(4 * r + 3)];
        }
    }
    return tile;
}

} // namespace conversion
