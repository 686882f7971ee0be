// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// A font sheet: a picture cut into a grid of cells, each cell the glyph of one character, drawn in
// the sheet's own colours. It is the glyph source of the kind "sheet"; the glyph sheet written from
// a conversion (glyphSheetImage) is one, and carries its grid and characters in text chunks so that
// the file alone reads back.

#include "conversion/GlyphSources.h"
#include "conversion/SheetValues.h"
#include "conversion/TileMap.h"
#include "platform/Color.h"
#include "platform/GlyphSource.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <vector>

class TPalette;
class TSNESFontObject;

namespace conversion {

// Where a sheet's glyphs lie and which characters they are.
struct SheetGeometry {
    int cellWidth = 0;
    int cellHeight = 0;
    int margin = 0;
    int spacing = 0;
    char32_t firstChar = kDefaultFirstChar;
    QString characters;                        // in cell order; empty: code points from firstChar on
    std::optional<platform::Color> background; // an RGB sheet's colour 0; none: its top-left pixel's
    std::vector<int> advances;                 // the pen's move after each cell; the cell width past them
    int lineHeight = 0;                        // 0: the cell height
};

// A font sheet, loaded and checked. Its cells are read row by row; an empty cell is a character
// without ink. An indexed picture's pixels are colour indexes, written as they are (index 0 no ink);
// an RGB picture's fully transparent pixels and those of its background colour are no ink, its
// other pixels colours looked up in the palette as a font's.
class FontSheet final : public platform::GlyphSource {
public:
    // Raises platform::Error, naming the file, for a file that does not open (the input rules:
    // platform::readInputFile; a FIFO, a device or a socket refused before it is opened) or is no
    // picture Qt reads (a picture past Qt's allocation limit named with its size), no cell size
    // given or in its chunks, an indexed PNG with a pixel past its palette, a text chunk whose value is taken holding no number of its range (an advance
    // 0 to 255, a line height 0 to 255, a margin or spacing 0 to kMaxSheetGap), a cell size or gap
    // out of range, a grid that does not fit the picture, more characters listed than cells and a
    // character listed twice.
    FontSheet(const QString& path, const QVariantMap& given);

    const SheetGeometry& geometry() const { return m_geometry; }
    const QImage& picture() const { return m_picture; }
    bool indexed() const { return m_indexed; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int cellCount() const { return m_columns * m_rows; }
    // The picture's pixels of cell n (row by row from 0).
    QRect cellRect(int cell) const;
    // The character of cell n; none for a cell past the characters listed.
    std::optional<char32_t> cellCharacter(int cell) const;

    // Draws the cell of c: its own colours for an ink that is no shadow (colour indexes as index
    // pixels when the ink asks for them, raising an error for an index the tiles cannot hold),
    // its shape in the ink's colour for a shadow. A character the sheet lacks draws nothing.
    void draw(platform::Surface& surface, char32_t c, std::span<const platform::GlyphInk> inks) override;
    void drawShadowText(platform::Surface& surface, int x, int y, const QString& text, platform::Color color) override;
    // The cell's advance (the cell width unless the sheet gives one), the cell width for a
    // character the sheet lacks.
    int advance(char32_t c) const override;
    int lineHeight() const override;
    bool has(char32_t c) const override { return m_cellOf.contains(c); }

private:
    struct Ink {
        std::uint8_t x;
        std::uint8_t y;
        std::uint8_t index; // an indexed sheet's
        std::uint32_t rgb;  // as shown: 0xFFRRGGBB
    };
    QString m_path;
    QImage m_picture;
    bool m_indexed = false;
    SheetGeometry m_geometry;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<char32_t> m_listed; // the characters listed, in cell order, converted once
    QHash<char32_t, int> m_cellOf;
    std::vector<std::vector<Ink>> m_inks; // by cell
};

// The glyphs of a finished conversion as a font sheet: an indexed picture of the sub-palette's
// colours (the grey ramp without a palette), 16 cells to a row, one cell per character (its first
// glyph) holding the pixels its tiles hold, cells as large as the largest glyph's tile grid; the
// grid, characters, advances and line height in its text chunks. Converted with the shadow off it
// gives the conversion's tiles and widths again. Without glyphs, one empty cell of 8x8. Raises an
// error when a glyph's tile grid is larger than a cell can be.
QImage glyphSheetImage(const TSNESFontObject& store, const TileMap& map, const TPalette* palette);

// The sheet as the dialog that opens it shows it: the picture enlarged zoom times, each cell
// outlined on its edge pixels, in kGridColor where it holds a character, kUnusedCellColor where
// none is listed for it.
inline constexpr QRgb kGridColor = 0xFFFF00FFu;
inline constexpr QRgb kUnusedCellColor = 0xFF808080u;
QImage fontSheetGridImage(const FontSheet& sheet, int zoom);

// The font sheet of a description's file and values, the glyph source of the kind "sheet" (a row of
// glyphSourceKinds()), loaded once while they stay the same.
platform::GlyphSource& sheetGlyphs(const GlyphSourceDescription& described, platform::FontSource& fonts, MadeGlyphs& made);

} // namespace conversion
