#include "conversion/TileEncoder.h"

#include <QImage>

#include <algorithm>

namespace conversion {

namespace {

constexpr std::uint32_t kWhiteRgb32 = 0xFFFFFFFFu; // white as the surface's image stores it
constexpr std::uint32_t kSavedArea = TSNESFontObject::kTileAreaSize;

// Direct access to a surface's pixels, taken once per scan rather than once per pixel.
struct PixelView {
    explicit PixelView(const QImage& image)
        : bits(reinterpret_cast<const std::uint32_t*>(image.constBits())),
          stride(image.bytesPerLine() / 4), width(image.width()), height(image.height())
    {
    }
    const std::uint32_t* line(int y) const { return bits + std::ptrdiff_t(y) * stride; }

    const std::uint32_t* bits;
    qsizetype stride;
    int width;
    int height;
};

} // namespace

bool ColumnIsEmpty(const platform::Canvas& surface, std::uint8_t x, std::int32_t height)
{
    if (height <= 0)
        return true;
    const PixelView view(surface.image());
    if (x >= view.width)
        return false; // a pixel beyond the surface is never white
    const std::int32_t inside = std::min<std::int32_t>(height, view.height);
    for (std::int32_t y = 0; y < inside; ++y) {
        if (view.line(y)[x] != kWhiteRgb32)
            return false;
    }
    return inside == height;
}

bool RowIsEmpty(const platform::Canvas& surface, std::uint8_t y, std::int32_t width)
{
    if (width <= 0)
        return true;
    const PixelView view(surface.image());
    if (y < view.height) {
        const std::uint32_t* line = view.line(y);
        const std::int32_t inside = std::min<std::int32_t>(width, view.width);
        for (std::int32_t x = 0; x < inside; ++x) {
            if (line[x] != kWhiteRgb32)
                return false;
        }
        return inside == width; // a pixel beyond the surface is never white
    }
    return false;
}

std::uint8_t rightLimitStart(std::int32_t width)
{
    return width > 7 ? 7 : std::uint8_t(width);
}

std::uint8_t bottomLimitStart(std::int32_t height)
{
    return height > 7 ? 7 : std::uint8_t(height);
}

GlyphTrim TrimGlyph(const platform::Canvas& surface, std::int32_t width, std::int32_t height)
{
    GlyphTrim t;
    t.widthByte = std::uint8_t(width);
    t.left = 0;
    t.right = rightLimitStart(width);
    t.top = 0;
    t.bottom = bottomLimitStart(height);
    while (ColumnIsEmpty(surface, t.left, height) && t.left < t.right) {
        ++t.left;
        --t.widthByte;
    }
    while (ColumnIsEmpty(surface, t.right, height) && t.left < t.right) {
        --t.right;
        --t.widthByte;
    }
    while (RowIsEmpty(surface, t.top, width) && t.top < t.bottom)
        ++t.top;
    while (RowIsEmpty(surface, t.bottom, width) && t.top < t.bottom)
        --t.bottom;
    return t;
}

std::int32_t tileCount(std::int32_t size)
{
    // Division and remainder truncate toward 0, so a size from -7 to -1 still gives one tile.
    return std::max<std::int32_t>(0, size / 8 + (size % 8 != 0 ? 1 : 0));
}

bool EncodedTile::HasInk() const
{
    for (std::uint8_t i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return true;
    }
    return false;
}

TileEncoder::TileEncoder(const platform::Canvas& surface, PassInputs& inputs, std::uint8_t bitsPerPixel,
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

void TileEncoder::TakeSurface()
{
    const QImage& image = m_surface.image();
    m_bits = reinterpret_cast<const std::uint32_t*>(image.constBits());
    m_stride = image.bytesPerLine() / 4;
    m_width = image.width();
    m_height = image.height();
}

std::uint32_t TileEncoder::EncodeRow(int x0, int y, std::uint8_t left, std::uint8_t right)
{
    TakeSurface();
    return RowBits(x0, y, left, right);
}

std::uint32_t TileEncoder::RowBits(int x0, int y, std::uint8_t left, std::uint8_t right)
{
    if (right < left)
        return 0;
    const bool rowInside = y >= 0 && y < m_height && x0 + left >= 0 && x0 + right < m_width;
    const std::uint32_t* line = rowInside ? m_bits + std::ptrdiff_t(y) * m_stride : nullptr;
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
    TakeSurface();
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

TileSheet::TileSheet(TSNESFontObject& store, std::uint8_t bitsPerPixel)
    : m_store(store), m_bpp(bitsPerPixel), m_owner(kSavedArea / (8u * bitsPerPixel), -1)
{
}

std::uint32_t TileSheet::SlotPosition() const
{
    return std::uint32_t(TileSize()) * (32u * D + 16u * V + C);
}

bool TileSheet::EndTestHolds() const
{
    if (m_lastDropped)
        return m_lastFull;
    const std::uint32_t end = std::uint32_t(TileSize()) * (32u * D + 16u * V + C + 1u);
    return end == WritePosition;
}

void TileSheet::StepAfterTileRow()
{
    if (EndTestHolds() && V < 0xFFFF)
        ++V;
}

void TileSheet::StepAfterGlyphColumn()
{
    if (!EndTestHolds())
        return;
    if (C < 15) {
        ++C;
    } else {
        if (D < 0xFFFF) // the sheet never wraps back to its start
            ++D;
        C = 0;
    }
    V = 0;
}

void TileSheet::MarkLost(std::int64_t glyph)
{
    ++m_tilesLost;
    if (glyph < 0)
        return;
    if (std::size_t(glyph) >= m_incomplete.size())
        m_incomplete.resize(std::size_t(glyph) + 1, false);
    if (!m_incomplete[std::size_t(glyph)]) {
        m_incomplete[std::size_t(glyph)] = true;
        ++m_incompleteCount;
    }
}

bool TileSheet::IsIncomplete(std::int64_t glyph) const
{
    return glyph >= 0 && std::size_t(glyph) < m_incomplete.size() && m_incomplete[std::size_t(glyph)];
}

void TileSheet::PlaceTile(const EncodedTile& tile, std::int64_t glyph)
{
    const std::uint32_t position = SlotPosition();
    const bool ink = tile.HasInk();
    m_lastFull = tile.size == TileSize();
    if (position >= kPositionLimit) {
        m_lastDropped = true;
        if (ink)
            MarkLost(glyph);
        return;
    }
    m_lastDropped = false;
    WritePosition = std::uint16_t(position);
    if (position < kSavedArea) {
        const std::size_t slot = position / TileSize();
        bool changed = false;
        for (std::uint8_t n = 0; n < tile.size; ++n) {
            if (m_store.TileByte(int(position + n)) != tile.bytes[n]) {
                changed = true;
                break;
            }
        }
        std::int64_t& owner = m_owner[slot];
        if (changed && owner >= 0)
            MarkLost(owner);
        if (changed || owner < 0)
            owner = ink ? glyph : -1;
        if (tile.size > 0)
            ++m_tilesStored;
    } else if (ink) {
        MarkLost(glyph);
    }
    for (std::uint8_t n = 0; n < tile.size; ++n)
        m_store.SetTileByte(WritePosition++, tile.bytes[n]);
}

void EncodeGlyphTiles(TileEncoder& encoder, TileSheet& sheet, std::int32_t width, std::int32_t height,
                      const GlyphTrim& trim, std::int64_t glyph)
{
    const std::int32_t columns = tileCount(width);
    const std::int32_t rows = tileCount(height);
    for (std::int32_t j = 0; j < columns; ++j) {
        for (std::int32_t k = 0; k < rows; ++k) {
            const std::uint8_t left = j == 0 ? trim.left : 0;
            const std::uint8_t right = j == width / 8 ? trim.right : 7;
            const std::uint8_t top = k == 0 ? trim.top : 0;
            const std::uint8_t bottom = k == height / 8 ? trim.bottom : 7;
            sheet.PlaceTile(encoder.EncodeTile(8 * j, 8 * k, left, right, top, bottom), glyph);
            if (k != rows - 1)
                sheet.StepAfterTileRow();
        }
        sheet.StepAfterGlyphColumn();
    }
}

} // namespace conversion
