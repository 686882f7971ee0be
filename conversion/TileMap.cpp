// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/TileMap.h"

#include "SNESImage/SNESImage.h"

#include <algorithm>

namespace conversion {

// Read-only queries on the record a conversion pass leaves, linked in two directions. The writer
// table leads from a tile to the glyph that wrote it last, while a glyph's firstTile and tileCount
// select its own run in tiles. The two can disagree once a later glyph overwrites a tile.
int tilesInArea(std::uint8_t bitsPerPixel)
{
    // The floor of 1 keeps a depth of 0 from dividing by zero.
    return TSNESFontObject::kTileAreaSize / (8 * std::max<int>(1, bitsPerPixel));
}

int usedAreaBytes(const TileMap& map)
{
    // Scanning from the end counts unwritten gaps too: if tile 9 is the last written at 2 bpp, the
    // result is 10 * 16 = 160 bytes.
    for (std::size_t tile = map.writer.size(); tile > 0; --tile) {
        if (map.writer[tile - 1] >= 0)
            return int(tile) * 8 * std::max<int>(1, map.bitsPerPixel);
    }
    return 0;
}

int tileCountOf(const TileMap& map)
{
    return map.writer.empty() ? tilesInArea(map.bitsPerPixel) : int(map.writer.size());
}

std::int32_t glyphAtTile(const TileMap& map, int tile)
{
    if (tile < 0 || std::size_t(tile) >= map.writer.size())
        return -1;
    return map.writer[std::size_t(tile)];
}

std::int32_t firstGlyphOf(const TileMap& map, char32_t character)
{
    for (std::size_t g = 0; g < map.glyphs.size(); ++g) {
        if (map.glyphs[g].character == character)
            return std::int32_t(g);
    }
    return -1;
}

std::vector<bool> incompleteTiles(const TileMap& map)
{
    std::vector<bool> marked(std::size_t(tileCountOf(map)), false);
    for (std::size_t t = 0; t < map.writer.size() && t < marked.size(); ++t) {
        const std::int32_t g = map.writer[t];
        marked[t] = g >= 0 && std::size_t(g) < map.glyphs.size() && map.glyphs[std::size_t(g)].incomplete;
    }
    return marked;
}

bool glyphPlacedTile(const TileMap& map, std::int32_t glyph, int tile)
{
    if (glyph < 0 || std::size_t(glyph) >= map.glyphs.size())
        return false;
    const GlyphRecord& g = map.glyphs[std::size_t(glyph)];
    // Searches the glyph's own placements, not writer, so an overwritten tile still counts.
    for (std::int32_t i = 0; i < g.tileCount; ++i) {
        if (map.tiles[std::size_t(g.firstTile + i)].tile == tile)
            return true;
    }
    return false;
}

std::vector<char32_t> glyphCharacters(const TileMap& map)
{
    std::vector<char32_t> characters;
    characters.reserve(std::min<std::size_t>(map.glyphs.size(), 0x10000));
    for (const GlyphRecord& glyph : map.glyphs) {
        // Glyph 65536 has number 0 again and replaces entry 0. Appending relies on numbers rising
        // without gaps.
        if (glyph.number < characters.size())
            characters[glyph.number] = glyph.character;
        else
            characters.push_back(glyph.character);
    }
    return characters;
}

} // namespace conversion
