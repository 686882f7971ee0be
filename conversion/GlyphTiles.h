// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The tiles a variable-width routine draws for each glyph, where the tile sheet put them: the
// glyph tile table of examples/vwf, as ca65 source for a game's build and as the test ROM holds it.

#include "conversion/TileMap.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace conversion {

// A glyph's tiles that lie in a 16-pixel line, 256 pixels wide, in the map's order: tile rows 0
// and 1 of its tile grid, columns 0 to 31. Each is drawn at (pen + 8 x column, 8 x row).
std::vector<PlacedTile> lineTiles(const TileMap& map, const GlyphRecord& glyph);

// The glyph of each glyph number, count of them: the first glyph the map numbers so, none (-1)
// for a number no glyph has.
std::vector<std::int32_t> glyphsByNumber(const TileMap& map, std::size_t count);

// The glyph tile table as ca65 source: the label "<identifier>_glyph_tiles:", a .addr per glyph
// number (count of them) naming its list, then each list: ".byte" its tile count, and per tile
// ".word" its number and ".byte" its x offset in pixels and its tile row (lineTiles).
QByteArray glyphTilesAsm(const TileMap& map, std::size_t count, const std::vector<char32_t>& characters,
                         const QString& identifier);

} // namespace conversion
