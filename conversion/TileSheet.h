// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The tile sheet one pass fills: tiles placed sixteen to a sheet row in bands of two rows in the
// tile area, the slot that moves on after each tile, and the glyphs whose tiles do not survive.

#include "SNESImage/SNESImage.h"
#include "conversion/GlyphTrim.h"
#include "conversion/TileEncoder.h"
#include "conversion/TileMap.h"

#include <cstdint>
#include <vector>

namespace conversion {

// The tile sheet of one pass: the slot (band D, sub-row V, column C), the 16-bit write position,
// and the bookkeeping of tiles that do not survive.
class TileSheet {
public:
    static constexpr std::uint32_t kPositionLimit = 65536;

    // A sheet at slot (0, 0, 0) and write position 0.
    TileSheet(TSNESFontObject& store, std::uint8_t bitsPerPixel);

    std::uint16_t D() const { return m_d; }
    std::uint16_t V() const { return m_v; }
    std::uint16_t C() const { return m_c; }
    // Moves the slot without placing anything, as if earlier tiles had brought it there.
    void SetSlot(std::uint16_t d, std::uint16_t v, std::uint16_t c);
    // The index of the tile area the next byte goes to: the slot position when a tile is placed,
    // one on after each byte written.
    std::uint16_t WritePosition() const { return m_writePosition; }

    std::uint8_t TileSize() const { return std::uint8_t(8 * m_bpp); }
    // Tile size x (32 D + 16 V + C), without wrap.
    std::uint32_t SlotPosition() const;
    // Whether the last tile reached the end of its slot: the slot's end equals the write position.
    bool EndTestHolds() const;
    // After a tile that is not the last tile row of its glyph column.
    void StepAfterTileRow();
    // After the last tile row of a glyph column.
    void StepAfterGlyphColumn();

    // Places a tile at the current slot for glyph number glyph (counted over the whole pass), the
    // tile at column and row of the glyph's tile grid: the write position becomes the slot position
    // and the bytes are written there. A slot at 65536 or beyond takes nothing (the tile is dropped;
    // a full tile still counts as filling it).
    void PlaceTile(const EncodedTile& tile, std::int64_t glyph, std::int32_t column = 0, std::int32_t row = 0);

    // Tiles placed within the saved tile area, and glyphs with a tile with ink that did not
    // survive (placed outside the saved area, dropped, or written over by a later tile, even one of
    // the same bytes).
    int TilesStored() const { return m_tilesStored; }
    int IncompleteGlyphs() const { return m_incompleteCount; }
    bool IsIncomplete(std::int64_t glyph) const;
    // Counts a glyph incomplete whose tiles are not all placed: one wider or taller than the area.
    void MarkLost(std::int64_t glyph) { MarkIncomplete(glyph); }

    // The record of the tiles written into the saved area: per tile the glyph that wrote it last
    // (-1 for none), and every tile written there, in the order written.
    const std::vector<std::int64_t>& Writers() const { return m_writer; }
    const std::vector<PlacedTile>& Placements() const { return m_placements; }

private:
    void MarkIncomplete(std::int64_t glyph);
    // The bookkeeping of a tile placed in a slot of the saved area: a tile with bytes written over
    // an inked tile makes the glyph that drew it incomplete, whatever the bytes, and takes the
    // slot (an inked one as its owner); it counts and is recorded.
    void RecordSlot(std::size_t slot, bool ink, bool filled, std::int64_t glyph, std::int32_t column,
                    std::int32_t row);

    TSNESFontObject& m_store;
    std::uint8_t m_bpp;
    std::uint16_t m_d = 0;
    std::uint16_t m_v = 0;
    std::uint16_t m_c = 0;
    std::uint16_t m_writePosition = 0;
    bool m_lastDropped = false;
    bool m_lastFull = false;
    std::vector<std::int64_t> m_owner;   // per slot of the saved area: the glyph whose inked tile it holds
    std::vector<bool> m_incomplete;
    std::vector<std::int64_t> m_writer;  // per slot of the saved area: the glyph that wrote it last
    std::vector<PlacedTile> m_placements;
    int m_tilesStored = 0;
    int m_incompleteCount = 0;
};

// The widest and the tallest glyph whose tile grid the tile area can ever hold at a depth, in
// pixels. From the first slot on, tile column j lies in the area while j is below half its tiles
// (sixteen columns to a band of two sheet rows) and tile row k while k is below its sheet rows; a
// glyph wider or taller than that has tiles past the area wherever it starts.
std::int32_t maxGlyphWidth(std::uint8_t bitsPerPixel);
std::int32_t maxGlyphHeight(std::uint8_t bitsPerPixel);

// Walks a glyph's tile grid column by column, top to bottom within each: tile(x0, y0, left, right,
// top, bottom) for every tile, where the first column takes the left limit, the column numbered
// width / 8 the right one, the first row the top limit, the row numbered height / 8 the bottom
// one; rowStep() after each tile but the last of its column, columnStep() after that last one.
template <class Tile, class RowStep, class ColumnStep>
void forEachGlyphTile(std::int32_t width, std::int32_t height, const GlyphTrim& trim, Tile&& tile, RowStep&& rowStep,
                      ColumnStep&& columnStep)
{
    const std::int32_t columns = tileCount(width);
    const std::int32_t rows = tileCount(height);
    for (std::int32_t j = 0; j < columns; ++j) {
        for (std::int32_t k = 0; k < rows; ++k) {
            const std::uint8_t left = j == 0 ? trim.left : 0;
            const std::uint8_t right = j == width / 8 ? trim.right : 7;
            const std::uint8_t top = k == 0 ? trim.top : 0;
            const std::uint8_t bottom = k == height / 8 ? trim.bottom : 7;
            tile(8 * j, 8 * k, left, right, top, bottom);
            if (k != rows - 1)
                rowStep();
        }
        columnStep();
    }
}

// Encodes a glyph's tile grid in the order of forEachGlyphTile, placing every tile on the sheet
// with the sheet's steps between them.
void encodeGlyphTiles(TileEncoder& encoder, TileSheet& sheet, std::int32_t width, std::int32_t height,
                      const GlyphTrim& trim, std::int64_t glyph);

} // namespace conversion
