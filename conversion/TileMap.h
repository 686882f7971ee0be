// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// What one conversion pass left on the tile sheet: which glyph wrote each tile of the saved tile
// area, each glyph's tiles with their places in its tile grid, and which glyphs are incomplete.
// Whatever shows the tiles reads this record and the font data store, and never draws a glyph
// again, so it shows what "Save Conversion" writes.

#include "conversion/TileEncoder.h"

#include <cstdint>
#include <vector>

namespace conversion {

// A tile a glyph placed in the saved tile area: its number on the sheet (sixteen to a sheet row,
// from 0) and its column and row in the glyph's tile grid.
struct PlacedTile {
    std::int32_t tile = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
};

// One glyph of the pass, in the order the pass met them.
struct GlyphRecord {
    char32_t character = 0;
    std::uint16_t number = 0;       // its width table entry (numbers start at 0 again after 65535)
    std::int32_t line = 0;          // the text line it came from, and its place in that line, in
    std::int32_t column = 0;        // characters, both from 0
    std::uint8_t measuredWidth = 0; // the width byte its trim gave, before any width set by hand
    std::int32_t width = 0;         // the size it was measured at, its advance and line height
    std::int32_t height = 0;        // with the shadow's offsets added
    std::int32_t firstTile = 0;     // its tiles in the saved area: TileMap::tiles from firstTile on
    std::int32_t tileCount = 0;
    bool incomplete = false;        // a tile of it with ink did not survive
};

struct TileMap {
    bool made = false; // false until a pass makes it
    std::uint8_t bitsPerPixel = 1;
    TileByteOrder order = TileByteOrder::RowInterleaved;
    // The sub-palette the pass looked its last inked pixel up in (without any lookup, the one it
    // had at its end); its low 8 bits.
    std::uint8_t paletteNumber = 0;
    // Per tile of the saved area: the glyph (its index in glyphs) that wrote it last, -1 for none.
    std::vector<std::int32_t> writer;
    std::vector<GlyphRecord> glyphs;
    std::vector<PlacedTile> tiles;
};

// The number of tiles the saved tile area holds at a depth: 4096, 2048 or 1024 at 1, 2 or 4 bits
// per pixel.
int tilesInArea(std::uint8_t bitsPerPixel);

// The tiles of the saved area of a map: its writer table's size, or the area's tiles at the map's
// depth when the table is empty (a map no pass made).
int tileCountOf(const TileMap& map);

// The bytes of the saved area from its start to the end of the last tile a glyph wrote (an empty
// tile of a space counts): what a game needs of the area. 0 when no glyph wrote a tile.
int usedAreaBytes(const TileMap& map);

// The glyph that wrote a tile last; -1 for a tile no glyph wrote or one outside the area.
std::int32_t glyphAtTile(const TileMap& map, int tile);

// The first glyph of a character, -1 when no glyph stands for it.
std::int32_t firstGlyphOf(const TileMap& map, char32_t character);

// Per tile of the saved area: whether the glyph whose tile stands there is incomplete. A tile that
// took the place of an incomplete glyph's tile counts as its own glyph's.
std::vector<bool> incompleteTiles(const TileMap& map);

// Whether a glyph placed a tile in a tile of the saved area.
bool glyphPlacedTile(const TileMap& map, std::int32_t glyph, int tile);

// The character of each glyph number, one per width table entry: the character of glyph n at n.
// Numbers start at 0 again after 65535, and a later glyph takes its number's place.
std::vector<char32_t> glyphCharacters(const TileMap& map);

} // namespace conversion
