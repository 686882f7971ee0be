// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The preview picture and the palette swatches, drawn into a drawing surface from plain values, so
// the window and a batch tool produce the very same pixels.

#include "conversion/ConversionJob.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/GlyphSource.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TPalette;

namespace preview {

// Everything one redraw of the preview reads: the job's font, size, font type, shadow and
// colours (its text colour decides the background only), and the preview's own values.
struct PreviewSettings : conversion::ConversionJob {
    // No font selected: the surface keeps the name it holds from the last redraw.
    bool keepFontName = false;
    // The colour the text is drawn in (the surface's font colour, which the surface keeps).
    platform::Color fontColor = platform::kBlack;
    // The lines as the memo displays them, each drawn as one string.
    QStringList lines;
    bool grid = false;
    // The client size of the image that shows the surface: the background fill and the grid span
    // it, and whatever lies outside the surface is not drawn.
    int clientWidth = 384;
    int clientHeight = 501;
};

// The preview of a job as the batch converter draws it: the text's lines as they stand, in the
// job's text colour, on the window's 384 x 501 surface.
PreviewSettings previewSettingsOf(const conversion::ConversionJob& job);

// $808080 for a text colour of exactly $F8F8F8, $FFFFFF for every other colour.
platform::Color previewBackground(platform::Color shownTextColor);

// 8 pixels for font type 0, 16 for any other.
int previewLineHeight(std::uint8_t fontType);

// Redraws the whole preview: background, each line's shadow then its text, each line drawn by
// glyphs as one text, then the grid when it is on. Afterwards the fill is clear (fill colour white)
// and the font colour is settings.fontColor; the settings' font name and size are not read.
void drawPreview(platform::Canvas& canvas, platform::GlyphSource& glyphs, const PreviewSettings& settings);
// The same drawn by the glyph source the settings' job describes (conversion::glyphSourceOf): for
// the toolkit font, the surface's own font, set first to the settings' size and, unless
// keepFontName, name, which it keeps afterwards; a source of another kind is kept in made from
// redraw to redraw, or made for this one alone.
void drawPreview(platform::Canvas& canvas, conversion::MadeGlyphs& made, const PreviewSettings& settings);
void drawPreview(platform::Canvas& canvas, const PreviewSettings& settings);

// $C0C0C0 lines every 8 pixels across the client size, none at 0; sets the pen colour.
void drawGrid(platform::Canvas& canvas, int clientWidth, int clientHeight);

// One 10 x 10 cell per palette line, a black outline around an 8 x 8 inside in the entry's colour,
// as many to a row as the surface is wide in tens. Nothing is cleared first. An entry that does not
// convert raises its error and leaves the cells before it drawn.
void drawPaletteGrid(platform::Canvas& canvas, const TPalette& palette);

// The swatch cells: kSwatchCell pixels square, 16 to a row on the 160-pixel swatch image.
inline constexpr int kSwatchCell = 10;
inline constexpr int kSwatchColumns = 16;
// The entry whose swatch cell holds the point (x, y) of the swatch image, its outline included.
inline int swatchEntryAt(int x, int y)
{
    return x / kSwatchCell + (y / kSwatchCell) * kSwatchColumns;
}

} // namespace preview
