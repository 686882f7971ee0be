// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/TileSheet.h"

#include <cstring>

namespace conversion {

namespace {

// Lays encoded tiles out on a sheet sixteen tiles wide in the store's tile area and notes which
// glyphs lose a tile with ink. encodeGlyphTiles drives it: each tile goes to PlaceTile, which
// writes at the current slot, then a step call moves the slot on if EndTestHolds. The steps read
// what PlaceTile left behind (write position, dropped and full flags), so a step belongs directly
// after its tile.
constexpr std::uint32_t kSavedArea = TSNESFontObject::kTileAreaSize;

} // namespace

TileSheet::TileSheet(TSNESFontObject& store, std::uint8_t bitsPerPixel)
    : m_store(store), m_bpp(bitsPerPixel), m_owner(std::size_t(tilesInArea(bitsPerPixel)), -1),
      m_writer(std::size_t(tilesInArea(bitsPerPixel)), -1)
{
}

void TileSheet::SetSlot(std::uint16_t d, std::uint16_t v, std::uint16_t c)
{
    m_d = d;
    m_v = v;
    m_c = c;
}

std::uint32_t TileSheet::SlotPosition() const
{
    // V is not held to 0 and 1: the third tile row of a glyph, slot (0, 2, c), has the same
    // position as slot (1, 0, c), since 16 x 2 = 32.
    return std::uint32_t(TileSize()) * (32u * m_d + 16u * m_v + m_c);
}

bool TileSheet::EndTestHolds() const
{
    // A dropped tile leaves the write position alone, so only its size can tell whether it would
    // have filled its slot.
    if (m_lastDropped)
        return m_lastFull;
    const std::uint32_t end = std::uint32_t(TileSize()) * (32u * m_d + 16u * m_v + m_c + 1u);
    return end == m_writePosition;
}

void TileSheet::StepAfterTileRow()
{
    if (EndTestHolds() && m_v < 0xFFFF)
        ++m_v;
}

void TileSheet::StepAfterGlyphColumn()
{
    // After a short tile the whole slot stays, V included, and the next tile is written over it.
    if (!EndTestHolds())
        return;
    if (m_c < 15) {
        ++m_c;
    } else {
        if (m_d < 0xFFFF) // the sheet never wraps back to its start
            ++m_d;
        m_c = 0;
    }
    m_v = 0;
}

void TileSheet::MarkIncomplete(std::int64_t glyph)
{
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

void TileSheet::RecordSlot(std::size_t slot, bool ink, bool filled, std::int64_t glyph, std::int32_t column,
                           std::int32_t row)
{
    if (!filled)
        return; // nothing written: the slot keeps what it holds
    // The glyph whose inked tile stood there has lost it, even to the same bytes: the slot is
    // shared only by chance, and the tile shown there is the later glyph's.
    std::int64_t& owner = m_owner[slot];
    if (owner >= 0)
        MarkIncomplete(owner);
    // A blank tile leaves no owner, so writing over it costs no glyph anything, while m_writer
    // still names the glyph that wrote it.
    owner = ink ? glyph : -1;
    ++m_tilesStored;
    m_writer[slot] = glyph;
    m_placements.push_back({std::int32_t(slot), column, row});
}

void TileSheet::PlaceTile(const EncodedTile& tile, std::int64_t glyph, std::int32_t column, std::int32_t row)
{
    const std::uint32_t position = SlotPosition();
    const bool ink = tile.HasInk();
    m_lastFull = tile.size == TileSize();
    if (position >= kPositionLimit) {
        m_lastDropped = true;
        if (ink)
            MarkIncomplete(glyph);
        return;
    }
    m_lastDropped = false;
    m_writePosition = std::uint16_t(position);
    const std::uint32_t end = position + tile.size;
    if (end <= kSavedArea) {
        // Within the saved area, the common case: the tile's bytes compared and written at once.
        const std::size_t slot = position / TileSize();
        // Recorded ahead of the comparison, so a tile whose bytes are already there still counts
        // as stored and takes the slot.
        RecordSlot(slot, ink, tile.size > 0, glyph, column, row);
        if (std::memcmp(m_store.Tiles() + position, tile.bytes.data(), tile.size) != 0)
            m_store.SetTileBytes(std::uint16_t(position), tile.bytes.data(), tile.size);
        m_writePosition = std::uint16_t(end);
        return;
    }
    if (position < kSavedArea) {
        RecordSlot(position / TileSize(), ink, tile.size > 0, glyph, column, row);
    } else if (ink) {
        MarkIncomplete(glyph);
    }
    for (std::uint8_t n = 0; n < tile.size; ++n)
        m_store.SetTileByte(m_writePosition++, tile.bytes[n]);
}

std::int32_t maxGlyphWidth(std::uint8_t bitsPerPixel)
{
    // An area of 256 tiles has room for 128 tile columns, or 1024 pixels.
    return 8 * (tilesInArea(bitsPerPixel) / 2);
}

std::int32_t maxGlyphHeight(std::uint8_t bitsPerPixel)
{
    return 8 * (tilesInArea(bitsPerPixel) / 16);
}

void encodeGlyphTiles(TileEncoder& encoder, TileSheet& sheet, std::int32_t width, std::int32_t height,
                      const GlyphTrim& trim, std::int64_t glyph)
{
    // A grid of two columns and two rows of full tiles, begun at slot (0, 0, 0), takes tiles 0,
    // 16, 1 and 17 and leaves the slot at (0, 0, 2).
    forEachGlyphTile(
        width, height, trim,
        [&](int x0, int y0, std::uint8_t left, std::uint8_t right, std::uint8_t top, std::uint8_t bottom) {
            sheet.PlaceTile(encoder.EncodeTile(x0, y0, left, right, top, bottom), glyph, x0 / 8, y0 / 8);
        },
        [&] { sheet.StepAfterTileRow(); }, [&] { sheet.StepAfterGlyphColumn(); });
}

} // namespace conversion
