// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The planar tile encoder: 8x8 tiles at 1, 2 or 4 bits per pixel read from a drawing surface, each
// row's bit planes in turn, the leftmost pixel in bit 7 of every plane byte.

#include "SNESImage/SNESImage.h"
#include "conversion/EncoderInputs.h"
#include "conversion/PlaneOrder.h"
#include "conversion/SurfacePixels.h"
#include "platform/Surface.h"
#include "platform/Color.h"

#include <array>
#include <cstdint>

namespace conversion {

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
    TileEncoder(const platform::Surface& surface, EncoderInputs& inputs, std::uint8_t bitsPerPixel,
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
    // Whether an inked pixel was looked up in a palette, and the sub-palette of the last one.
    bool LookedUp() const { return m_lookedUp; }
    std::uint8_t LastPaletteNumber() const { return m_lastNumber; }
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
    // ColorIndex for count neighbouring pixels of one colour: the inputs are read and the colour
    // looked up once, and each pixel counts when it matches no entry.
    std::uint8_t RunColorIndex(platform::Color color, int count);
    // The plane bytes of one tile row from surface row y, columns x0 + left to x0 + right: plane p
    // in bits 8p to 8p + 7, the leftmost pixel in bit 7 of each. 0 when right < left.
    std::uint32_t RowBits(int x0, int y, std::uint8_t left, std::uint8_t right);
    // The index of count pixels of one colour within the tile being encoded, as RunColorIndex gives
    // it, taken again for a colour the tile met before.
    std::uint8_t TileColorIndex(std::uint32_t raw, int count);
    // RowBits of a row whose eight pixels from p on lie within the surface, limits within 0 to 7.
    std::uint32_t InsideRowBits(const std::uint32_t* p, std::uint8_t left, std::uint8_t right);
    // RowBits pixel by pixel, for rows that are not wholly within the surface and limits past
    // column 7.
    std::uint32_t RowBitsByPixel(int x0, int y, std::uint8_t left, std::uint8_t right);

    const platform::Surface& m_surface;
    SurfacePixels m_pixels; // taken afresh for every tile: the pass may resize the surface
    EncoderInputs& m_inputs;
    std::uint8_t m_bpp;
    TileByteOrder m_order;
    std::array<std::uint32_t, 16> m_planeBits{};  // a pixel's plane bits at column 0, by index
    std::array<std::uint32_t, 16> m_planeBytes{}; // 0xFF in each plane byte whose bit the index sets
    // The last two colours looked up within the tile being encoded (white for none): a colour
    // changes nothing between two pixels of one tile.
    struct TileColor {
        std::uint32_t raw = 0xFFFFFFFFu;
        std::uint8_t index = 0;
    };
    std::array<TileColor, 2> m_tileColors{};
    std::array<Lookup, 8> m_lookups{};
    int m_lookupCount = 0;
    int m_lookupNext = 0;
    int m_unmatched = 0;
    std::uint8_t m_unmatchedNumber = 0;
    bool m_lookedUp = false;
    std::uint8_t m_lastNumber = 0;
};

} // namespace conversion
