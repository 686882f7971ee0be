// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/TileEncoder.h"

#include <bit>
#include <cstring>

namespace conversion {

namespace {

// The number of bits set in each byte.
constexpr std::array<std::uint8_t, 256> kPixelCount = [] {
    std::array<std::uint8_t, 256> table{};
    for (int n = 0; n < 256; ++n)
        table[std::size_t(n)] = std::uint8_t(std::popcount(unsigned(n)));
    return table;
}();

} // namespace


bool EncodedTile::HasInk() const
{
    // Eight bytes at a time, the bytes from size on masked out.
    static_assert(sizeof bytes == 32);
    std::uint64_t any = 0;
    for (std::size_t word = 0; word < 4; ++word) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + 8 * word, 8);
        const std::size_t first = 8 * word;
        if (size <= first)
            w = 0;
        else if (size < first + 8)
            w &= std::endian::native == std::endian::little ? ~0ull >> (64 - 8 * (size - first))
                                                              : ~0ull << (64 - 8 * (size - first));
        any |= w;
    }
    return any != 0;
}

TileEncoder::TileEncoder(const platform::Surface& surface, EncoderInputs& inputs, std::uint8_t bitsPerPixel,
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
        m_planeBytes[n] = ((bits >> 7) & 0x01010101u) * 0xFFu;
    }
}

std::uint8_t TileEncoder::ColorIndex(platform::Color color)
{
    return RunColorIndex(color, 1);
}

std::uint8_t TileEncoder::RunColorIndex(platform::Color color, int count)
{
    const TPalette* palette = m_inputs.Palette();
    const std::uint8_t number = std::uint8_t(m_inputs.PaletteNumber() & 0xFF);
    if (!palette)
        return 1;
    m_lookedUp = true;
    m_lastNumber = number;
    const std::uint8_t index = LookUp(*palette, color, number);
    if (index == kNoMatch) {
        m_unmatched += count;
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

inline std::uint8_t TileEncoder::TileColorIndex(std::uint32_t raw, int count)
{
    std::uint8_t index;
    if (raw == m_tileColors[0].raw) {
        index = m_tileColors[0].index;
    } else if (raw == m_tileColors[1].raw) {
        index = m_tileColors[1].index;
    } else {
        index = isIndexPixel(raw) ? std::uint8_t(raw & 0xFF) : RunColorIndex(platform::fromQRgb(raw), 0);
        m_tileColors[1] = m_tileColors[0];
        m_tileColors[0] = {raw, index};
    }
    if (index == kNoMatch)
        m_unmatched += count; // the sub-palette is the one RunColorIndex noted
    return index;
}

[[gnu::always_inline]] inline std::uint32_t TileEncoder::InsideRowBits(const std::uint32_t* p, std::uint8_t left, std::uint8_t right)
{
    // The row's eight pixels as masks with column c in bit 7 - c: which are inked, and which begin
    // a run of one colour (the limits' first column, or a colour other than the pixel before).
    const std::uint32_t limits = (0xFFu >> left) & (0xFFu << (7 - right)) & 0xFFu;
#if defined(__SSE2__)
    const std::uint32_t inked = inkedColumns(p);
    if ((inked & limits) == 0)
        return 0;
    // A row whose inked pixels within the limits are all of one colour takes one lookup for all.
    {
        const int first = std::countl_zero(inked & limits) - 24; // its first inked column
        const __m128i colour = _mm_set1_epi32(int(p[first]));
        const auto same = [&](const std::uint32_t* four) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
            return std::uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(pixels, colour))));
        };
        const std::uint32_t ofColour = kReversedBits[same(p) | same(p + 4) << 4];
        if ((inked & limits & ~ofColour) == 0) {
            const std::uint32_t columns = inked & limits;
            const std::uint8_t index = TileColorIndex(p[first], kPixelCount[columns]);
            return (columns * 0x01010101u) & m_planeBytes[index & 0x0F];
        }
    }
    // Columns 1 to 4 against the one before, and 4 to 7, four pixels to a compare; the masks come
    // with column c in bit c and are turned around.
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
    const auto lanes = [](__m128i equal) { return std::uint32_t(_mm_movemask_ps(_mm_castsi128_ps(equal))); };
    const std::uint32_t sameLow = lanes(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), low));
    const std::uint32_t sameHigh = lanes(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 3)), high));
    const std::uint32_t changes = 0x80u | kReversedBits[~(sameLow << 1 | sameHigh << 4) & 0xFEu];
#else
    const auto change = [&](int c) { return std::uint32_t(p[c] != p[c - 1]) << (7 - c); };
    const std::uint32_t inked = inkedColumns(p);
    if ((inked & limits) == 0)
        return 0;
    const std::uint32_t changes = 0x80u | change(1) | change(2) | change(3) | change(4) | change(5) | change(6) | change(7);
#endif
    const std::uint32_t starts = (changes | (0x80u >> left)) & limits;
    // Column right + 1 ends the last run.
    const std::uint32_t ends = starts | ((0x80u >> right) >> 1);
    // Each inked run, left to right, looked up once for its colour (a colour met before in the
    // tile takes that lookup again): its columns set in the planes its index has.
    std::uint32_t row = 0;
    for (std::uint32_t runs = starts & inked; runs != 0;) {
        const int bit = 31 - std::countl_zero(runs);
        const std::uint32_t after = ends & ((1u << bit) - 1u);
        const int endBit = after != 0 ? 31 - std::countl_zero(after) : -1; // the next run's first column
        const std::uint32_t columns = ((2u << bit) - 1u) & ~((1u << (endBit + 1)) - 1u);
        const std::uint8_t index = TileColorIndex(p[7 - bit], bit - endBit);
        row |= (columns * 0x01010101u) & m_planeBytes[index & 0x0F];
        runs &= ~(1u << bit);
    }
    return row;
}

std::uint32_t TileEncoder::RowBits(int x0, int y, std::uint8_t left, std::uint8_t right)
{
    if (right < left)
        return 0;
    if (right > 7 || y < 0 || y >= m_pixels.height || x0 < 0 || x0 + 8 > m_pixels.width)
        return RowBitsByPixel(x0, y, left, right);
    return InsideRowBits(m_pixels.line(y) + x0, left, right);
}

std::uint32_t TileEncoder::RowBitsByPixel(int x0, int y, std::uint8_t left, std::uint8_t right)
{
    const bool rowInside = y >= 0 && y < m_pixels.height && x0 + left >= 0 && x0 + right < m_pixels.width;
    const std::uint32_t* line = rowInside ? m_pixels.line(y) : nullptr;
    std::uint32_t row = 0;
    for (int c = left; c <= right; ++c) {
        platform::Color color;
        const int x = x0 + c;
        const bool onSurface = x >= 0 && y >= 0 && x < m_pixels.width && y < m_pixels.height;
        const std::uint32_t raw = onSurface ? m_pixels.line(y)[x] : 0;
        if (line) {
            if (raw == kWhiteRgb32)
                continue;
            color = platform::fromQRgb(raw);
        } else {
            color = m_surface.pixel(x, y);
            if (color == platform::kWhite)
                continue;
        }
        const std::uint8_t index = onSurface && isIndexPixel(raw) ? std::uint8_t(raw & 0xFF) : ColorIndex(color);
        const std::uint32_t bits = m_planeBits[index & 0x0F];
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
    m_tileColors = {}; // the colours looked up are remembered for one tile only
    // The rows go to a buffer of their own, and the tile takes them at the end.
    std::array<std::uint8_t, 32> bytes{};
    std::size_t size = 0;
    const auto append = [&](std::uint32_t row) {
        switch (m_bpp) {
        case 4:
            bytes[size + 3] = std::uint8_t(row >> 24);
            bytes[size + 2] = std::uint8_t(row >> 16);
            [[fallthrough]];
        case 2:
            bytes[size + 1] = std::uint8_t(row >> 8);
            [[fallthrough]];
        case 1:
            bytes[size] = std::uint8_t(row);
            size += m_bpp;
            break;
        default:
            for (std::uint8_t p = 0; p < m_bpp && size < bytes.size(); ++p)
                bytes[size++] = std::uint8_t(row >> (8 * (p & 3)));
        }
    };
    // A tile wholly within the surface and its first eight columns reads its rows directly.
    const bool inside = left <= right && right <= 7 && x0 >= 0 && x0 + 8 <= m_pixels.width && y0 >= 0 &&
                        y0 + 8 <= m_pixels.height;
    bool topAligned = false;
    for (std::uint8_t i = 0; i < 8; ++i) {
        const std::uint8_t mode = m_inputs.AlignMode();
        topAligned = topAligned || mode == 1;
        if (mode != 1 && mode != 2)
            continue; // no row for any other code
        const bool within = top <= i && i <= bottom;
        if (!within && mode == 1)
            continue;
        std::uint32_t row = 0;
        if (within)
            row = inside ? InsideRowBits(m_pixels.line(y0 + i) + x0, left, right) : RowBits(x0, y0 + i, left, right);
        append(row);
    }
    tile.bytes = bytes;
    tile.size = std::uint8_t(size);
    if (topAligned) {
        while (tile.size < TileSize())
            tile.bytes[tile.size++] = 0;
    }
    if (m_order == TileByteOrder::PlanePairs && m_bpp == 4 && tile.size == 32) {
        const EncodedTile rows = tile;
        for (int r = 0; r < 8; ++r) {
            for (int p = 0; p < 4; ++p)
                tile.bytes[std::size_t(tileByteOffset(4, m_order, r, p))] = rows.bytes[std::size_t(4 * r + p)];
        }
    }
    return tile;
}

} // namespace conversion
