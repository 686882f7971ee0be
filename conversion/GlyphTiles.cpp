// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/GlyphTiles.h"

#include "conversion/WidthTable.h"

namespace conversion {

namespace {

// Turns a tile map into per-glyph lists of placed tiles and writes them as ca65 source. One step
// cuts a glyph's tiles to the line's band, another inverts the map from glyph records to glyph
// numbers, and the writer joins both. It emits the address table first, then one list per number;
// the labels in both are built from the same prefix and number, so they must change together.
constexpr int kLineRows = 2;
// 32 columns of 8 pixels keep the largest x offset at 8 x 31 = 248, which fits the .byte it is
// written as.
constexpr int kLineColumns = 32;
constexpr int kAddressesPerLine = 4;

} // namespace

std::vector<PlacedTile> lineTiles(const TileMap& map, const GlyphRecord& glyph)
{
    std::vector<PlacedTile> tiles;
    for (std::int32_t k = 0; k < glyph.tileCount; ++k) {
        const PlacedTile& t = map.tiles[std::size_t(glyph.firstTile + k)];
        if (t.row >= 0 && t.row < kLineRows && t.column >= 0 && t.column < kLineColumns)
            tiles.push_back(t);
    }
    return tiles;
}

std::vector<std::int32_t> glyphsByNumber(const TileMap& map, std::size_t count)
{
    std::vector<std::int32_t> glyphs(count, -1);
    for (std::size_t g = 0; g < map.glyphs.size(); ++g) {
        const std::size_t n = map.glyphs[g].number;
        // The range test comes first because it guards the index. The second test keeps the
        // earliest glyph: when glyphs 0 and 3 both have number 5, entry 5 stays 0.
        if (n < count && glyphs[n] < 0)
            glyphs[n] = std::int32_t(g);
    }
    return glyphs;
}

QByteArray glyphTilesAsm(const TileMap& map, std::size_t count, const std::vector<char32_t>& characters,
                         const QString& identifier)
{
    const std::vector<std::int32_t> glyphs = glyphsByNumber(map, count);
    const QString list = identifier + QStringLiteral("_glyph_");
    QString text = QStringLiteral("; Glyph tiles made by Vellomar for its variable-width routine: per glyph number the "
                                  "address of its list;\n; a list is a tile count, then per tile its number (.word), "
                                  "its x offset in pixels and its tile row (.byte)\n");
    text += identifier + QStringLiteral("_glyph_tiles:\n");
    for (std::size_t first = 0; first < count; first += kAddressesPerLine) {
        QStringList names;
        // The last line may be shorter: a count of 10 gives lines of 4, 4 and 2 addresses.
        for (std::size_t n = first; n < std::min(count, first + kAddressesPerLine); ++n)
            names << list + QString::number(n);
        text += QStringLiteral("    .addr  ") + names.join(QStringLiteral(", ")) + u'\n';
    }
    for (std::size_t n = 0; n < count; ++n) {
        // A number without a glyph still gets a list, with a count of 0, because the address table
        // names a label for every number below count.
        const std::vector<PlacedTile> tiles =
            glyphs[n] < 0 ? std::vector<PlacedTile>() : lineTiles(map, map.glyphs[std::size_t(glyphs[n])]);
        text += list + QString::number(n) + QStringLiteral(": ; ");
        text += n < characters.size() ? commentCharacter(characters[n]) : QString();
        text += QStringLiteral("\n    .byte  %1\n").arg(tiles.size());
        for (const PlacedTile& t : tiles)
            text += QStringLiteral("    .word  %1\n    .byte  %2, %3\n").arg(t.tile).arg(8 * t.column).arg(t.row);
    }
    return text.toUtf8();
}

} // namespace conversion
