#pragma once

// The planar tile encoder and the tile sheet it fills: 8x8 tiles at 1, 2 or 4 bits per pixel read
// from a drawing surface, placed sixteen to a sheet row in bands of two rows in the tile area.

#include "SNESImage/SNESImage.h"
#include "conversion/PassInputs.h"
#include "platform/Canvas.h"
#include "platform/Color.h"

#include <array>
#include <cstdint>
#include <vector>

namespace conversion {

// True when every pixel (x, y) of the surface, y from 0 to height - 1, is white; true for a height
// of 0 or less. Stops at the first inked pixel.
bool ColumnIsEmpty(const platform::Canvas& surface, std::uint8_t x, std::int32_t height);
// True when every pixel (x, y), x from 0 to width - 1, is white; true for a width of 0 or less.
bool RowIsEmpty(const platform::Canvas& surface, std::uint8_t y, std::int32_t width);

// A glyph's trim limits (surface columns and rows within 0 to 7) and its width byte.
struct GlyphTrim {
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    std::uint8_t top = 0;
    std::uint8_t bottom = 0;
    std::uint8_t widthByte = 0;
};

// The start values of the right and bottom limits for a measured size: 7 when the size is above 7,
// else the size's low 8 bits. The trim scans never read beyond them.
std::uint8_t rightLimitStart(std::int32_t width);
std::uint8_t bottomLimitStart(std::int32_t height);

// Trims empty columns and rows at the glyph's edges within its first 8 columns and rows, each
// tested over the glyph's full height or width; the width byte is the measured width less the
// empty columns found, all in 8-bit arithmetic.
GlyphTrim TrimGlyph(const platform::Canvas& surface, std::int32_t width, std::int32_t height);

// Tile columns and rows of a glyph's grid: size div 8, plus 1 when size mod 8 is not 0, both
// truncated toward 0; none when that is below 1 (a size of 0, or -8 and below; -7 to -1 give one).
std::int32_t tileCount(std::int32_t size);

// The order of a 4 bpp tile's 32 bytes. RowInterleaved: each row's planes 0 to 3, row after row.
// PlanePairs: planes 0 and 1 of all eight rows, then planes 2 and 3 of all eight rows (the order
// the console's video memory uses). Tiles at 1 and 2 bpp are the same in both.
enum class TileByteOrder { RowInterleaved, PlanePairs };

// The bytes of one encoded tile: at most 32, of which size count.
struct EncodedTile {
    std::array<std::uint8_t, 32> bytes{};
    std::uint8_t size = 0;
    bool HasInk() const;
};

// Encodes tiles from a surface. Colour indexes come from the palette and sub-palette the inputs
// give at the moment of each inked pixel; the alignment is read for every tile row.
class TileEncoder {
public:
    TileEncoder(const platform::Canvas& surface, PassInputs& inputs, std::uint8_t bitsPerPixel,
                TileByteOrder order = TileByteOrder::RowInterleaved);

    std::uint8_t BitsPerPixel() const { return m_bpp; }
    std::uint8_t TileSize() const { return std::uint8_t(8 * m_bpp); }

    // The colour index of an inked pixel: its position in the current sub-palette (255 when no
    // entry matches), 1 without a palette. Only the low bits-per-pixel bits reach a tile.
    std::uint8_t ColorIndex(platform::Color color);
    // Inked pixels looked up so far that matched no entry of their sub-palette, and the sub-palette
    // of the last of them.
    int UnmatchedPixels() const { return m_unmatched; }
    std::uint8_t UnmatchedPaletteNumber() const { return m_unmatchedNumber; }
    // The plane bytes of one tile row from surface row y, columns x0 + left to x0 + right: plane p
    // in bits 8p to 8p + 7, the leftmost pixel in bit 7 of each. 0 when right < left.
    std::uint32_t EncodeRow(int x0, int y, std::uint8_t left, std::uint8_t right);
    // Appends the count lowest bytes of value to the tile, least significant first.
    static void EmitRowBytes(EncodedTile& tile, std::uint32_t value, std::uint8_t count)
    {
        for (std::uint8_t i = 0; i < count && tile.size < tile.bytes.size(); ++i)
            tile.bytes[tile.size++] = std::uint8_t(value >> (8 * i));
    }
    // The tile whose top-left pixel is (x0, y0), rows top to bottom and columns left to right taken
    // from the surface. "None" (2) writes every row, zero outside the limits; "Top" (1) writes the
    // rows within the limits first and pads with zeros to the full tile size; any other code
    // writes nothing for its row.
    EncodedTile EncodeTile(int x0, int y0, std::uint8_t left, std::uint8_t right, std::uint8_t top,
                           std::uint8_t bottom);

    // Forgets remembered colour lookups; the pass calls it before each character, the only moment
    // the palette or the sub-palette can change.
    void ForgetLookups() { m_lookupCount = 0; }

private:
    struct Lookup {
        const TPalette* palette;
        std::uint8_t depth;
        std::uint8_t number;
        platform::Color color;
        std::uint8_t index;
    };

    static constexpr std::uint8_t kNoMatch = 255;

    std::uint8_t LookUp(const TPalette& palette, platform::Color color, std::uint8_t number);
    void TakeSurface();
    std::uint32_t RowBits(int x0, int y, std::uint8_t left, std::uint8_t right);

    const platform::Canvas& m_surface;
    const std::uint32_t* m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_width = 0;
    int m_height = 0;
    PassInputs& m_inputs;
    std::uint8_t m_bpp;
    TileByteOrder m_order;
    std::array<std::uint32_t, 16> m_planeBits{}; // a pixel's plane bits at column 0, by index
    std::array<Lookup, 8> m_lookups{};
    int m_lookupCount = 0;
    int m_lookupNext = 0;
    int m_unmatched = 0;
    std::uint8_t m_unmatchedNumber = 0;
};

// The tile sheet of one pass: the slot (band D, sub-row V, column C), the 16-bit write position,
// and the bookkeeping of tiles that do not survive.
class TileSheet {
public:
    static constexpr std::uint32_t kPositionLimit = 65536;

    TileSheet(TSNESFontObject& store, std::uint8_t bitsPerPixel);

    std::uint16_t D = 0;
    std::uint16_t V = 0;
    std::uint16_t C = 0;
    std::uint16_t WritePosition = 0;

    std::uint8_t TileSize() const { return std::uint8_t(8 * m_bpp); }
    // Tile size x (32 D + 16 V + C), without wrap.
    std::uint32_t SlotPosition() const;
    // Whether the last tile reached the end of its slot: the slot's end equals the write position.
    bool EndTestHolds() const;
    // After a tile that is not the last tile row of its glyph column.
    void StepAfterTileRow();
    // After the last tile row of a glyph column.
    void StepAfterGlyphColumn();

    // Places a tile at the current slot for glyph number glyph (counted over the whole pass): the
    // write position becomes the slot position and the bytes are written there. A slot at 65536 or
    // beyond takes nothing (the tile is dropped; a full tile still counts as filling it).
    void PlaceTile(const EncodedTile& tile, std::int64_t glyph);

    // Tiles placed within the saved tile area, tiles with ink that did not survive, and glyphs
    // with such a tile.
    int TilesStored() const { return m_tilesStored; }
    int TilesLost() const { return m_tilesLost; }
    int IncompleteGlyphs() const { return m_incompleteCount; }
    bool IsIncomplete(std::int64_t glyph) const;

private:
    void MarkLost(std::int64_t glyph);

    TSNESFontObject& m_store;
    std::uint8_t m_bpp;
    bool m_lastDropped = false;
    bool m_lastFull = false;
    std::vector<std::int64_t> m_owner;   // per slot of the saved area: the glyph whose inked tile it holds
    std::vector<bool> m_incomplete;
    int m_tilesStored = 0;
    int m_tilesLost = 0;
    int m_incompleteCount = 0;
};

// Encodes a glyph's tile grid column by column, top to bottom within each, placing every tile on
// the sheet: the first column takes the left limit, the column numbered width / 8 the right one,
// the first row the top limit, the row numbered height / 8 the bottom one.
void EncodeGlyphTiles(TileEncoder& encoder, TileSheet& sheet, std::int32_t width, std::int32_t height,
                      const GlyphTrim& trim, std::int64_t glyph);

} // namespace conversion
