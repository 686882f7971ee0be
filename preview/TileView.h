// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The window's tile view and sample line, drawn from the font data store and the pass's tile map
// alone: the tile sheet zoomed, with what the pass did to each tile marked on it, and a line of
// text laid out from the converted tiles as a variable-width routine on the console lays it out.

#include "conversion/TileMap.h"
#include "conversion/WidthOverrides.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

class TPalette;
class TSNESFontObject;

namespace preview {

inline constexpr int kMinTileZoom = 1;
inline constexpr int kMaxTileZoom = 8;
inline constexpr int kDefaultTileZoom = 3;

// The marks of the view.
inline constexpr QRgb kGridColor = 0xFF808080u;         // the tile grid
inline constexpr QRgb kIncompleteColor = 0xFFFF0000u;   // the outline of tiles of incomplete glyphs
inline constexpr QRgb kSelectionColor = 0xFF00E6FFu;    // the outline of the selected glyph's tiles
inline constexpr QRgb kWidthSetColor = 0xFFFF9600u;     // the corner of glyphs whose width is set by hand
inline constexpr QRgb kMissingColor = 0xFFFF0000u;      // the box of a character without a glyph

struct TileViewOptions {
    int zoom = kDefaultTileZoom; // 1 to 8
    bool grid = false;
    std::int32_t selectedGlyph = -1; // its index in the map, -1 for none
    // The colour of index 0 in the sheet (sheetBackground), which a tile shows where it has no ink.
    QRgb background = 0xFFFFFFFFu;
};

// The colour of index 0 in the sheet of map with palette (tileSheetImage's colours).
QRgb sheetBackground(const TPalette* palette, const conversion::TileMap& map);

// A tile no glyph wrote, dimmed: each channel halved and raised by 64.
constexpr QRgb dimmed(QRgb c)
{
    return 0xFF000000u | (((c >> 1) & 0x7F7F7Fu) + 0x404040u);
}

// The thickness of an outline at a zoom: a third of the zoom, at least 1 pixel.
constexpr int outlineWidth(int zoom)
{
    return zoom < 3 ? 1 : zoom / 3;
}

// The length of the legs of the corner mark of a width set by hand: 2 x zoom + 1 pixels.
constexpr int widthMarkSize(int zoom)
{
    return 2 * zoom + 1;
}

// The size of the view's whole picture: the sheet's size times the zoom.
QSize tileViewSize(const QImage& sheet, int zoom);

// The part area (in view pixels) of the view of a sheet picture (tileSheetImage), drawn in this
// order:
// - each sheet pixel as a zoom x zoom block, dimmed in the tiles no glyph wrote;
// - with the grid, lines of kGridColor on the first pixel column and row of every tile;
// - the tiles of incomplete glyphs (incompleteTiles): an outline of kIncompleteColor,
//   outlineWidth(zoom) wide, along the tile's edges;
// - the tiles the selected glyph placed: the same outline in kSelectionColor, or on a tile that has
//   the red one, a second outline of that width inside it;
// - at 1x, where an outline pixel is a whole sheet pixel, both outlines only on the pixels of the
//   colour options.background, so that the glyphs' ink shows through them;
// - the first tile of each glyph whose character has a width set by hand: a right triangle of
//   kWidthSetColor in its top-right corner, its legs widthMarkSize(zoom) long.
// Where area reaches past the picture, the image is cut to the picture.
QImage tileViewImage(const QImage& sheet, const conversion::TileMap& map, const conversion::WidthOverrides& overrides,
                     const TileViewOptions& options, const QRect& area);

// The tile under a view pixel at a zoom, -1 outside the sheet's tiles.
int tileAtViewPoint(const conversion::TileMap& map, int zoom, QPoint point);

// What the status bar says of a tile: its number, its byte offset and, for a tile a glyph wrote,
// the glyph's number, its character with its code point and its width byte:
// "Tile 37 · $0250 · glyph 5 "a" (U+0061) · width 4", with " (set by hand)" after a width set by
// hand and " · incomplete" for an incomplete glyph. A tile no glyph wrote is "unused", and one that
// took the place of a tile of an incomplete glyph says "over glyph N".
QString tileHoverText(const TSNESFontObject& store, const conversion::TileMap& map,
                      const conversion::WidthOverrides& overrides, int tile);

// ---- The sample line ----

inline constexpr int kMinSampleSpacing = 0;
inline constexpr int kMaxSampleSpacing = 4;
inline constexpr int kDefaultSampleSpacing = 1;
// A line is one band of the sheet high: two tile rows.
inline constexpr int kSampleLineHeight = 16;
// The box of a character no glyph stands for is one tile wide.
inline constexpr int kMissingBoxWidth = 8;

struct SampleLine {
    QImage image;
    std::vector<int> pens;     // the pen's position at each character of the text
    std::vector<bool> missing; // per character: no glyph stands for it
};

// A text as a variable-width routine draws it from the tile area alone. For each character the
// first glyph of the map with that character draws each of its tiles at (pen + 8 x its column,
// 8 x its row), taking the bytes the tile area holds there now (index 0 leaves what is below, an
// inked pixel over another glyph's ink shows the OR of the two colour indexes, as a routine that
// ORs tile bytes draws it; a box covers what lies below it and takes no part in the OR; tile rows
// below the band are cut); the pen then moves
// on by the glyph's width byte in the store plus spacing. A character no glyph stands for is a
// one-pixel red box kMissingBoxWidth wide and kSampleLineHeight high at the pen, which then moves
// on by kMissingBoxWidth plus spacing. The picture is as wide as the last pen position and
// everything drawn (at least 1 pixel), kSampleLineHeight high, on the colour of index 0, in the
// colours the sheet has (sheetColors of the map's depth and sub-palette). A line wider than a
// picture of format can be raises platform::ImageTooWide before anything is drawn.
SampleLine sampleLine(const QString& text, const TSNESFontObject& store, const conversion::TileMap& map,
                      const TPalette* palette, int spacing, const char* format = "PNG");
// How far right of the pen a glyph of the sample line draws: the right edge of its tiles in the
// band (8 x column + 8), 0 for a glyph with none there. A line is as wide as the largest of its
// pen positions plus this, its last pen position and 1.
inline int sampleGlyphRight(const conversion::TileMap& map, const conversion::GlyphRecord& glyph)
{
    int right = 0;
    for (std::int32_t i = 0; i < glyph.tileCount; ++i) {
        const conversion::PlacedTile& placed = map.tiles[std::size_t(glyph.firstTile + i)];
        if (8 * placed.row < kSampleLineHeight)
            right = std::max(right, 8 * placed.column + 8);
    }
    return right;
}

// The picture with each pixel a zoom x zoom block.
QImage zoomedImage(const QImage& image, int zoom);

} // namespace preview
