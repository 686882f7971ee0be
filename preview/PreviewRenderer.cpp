// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "preview/PreviewRenderer.h"

#include "SNESImage/SNESImage.h"
#include "platform/TextFile.h"

namespace preview {

namespace {

// Paints the preview and the palette swatches with plain canvas calls, so the same settings give
// the same drawing steps for each caller. The three drawPreview overloads form a chain: the
// shortest supplies a temporary glyph store, the next turns the job's description into a glyph
// source, and the last one draws. Fill, pen and font colour live on the canvas and outlast a call,
// so each function sets the ones it draws with first.
constexpr platform::Color kGridColor = 0xC0C0C0u;
constexpr platform::Color kGreyBackground = 0x808080u;
constexpr platform::Color kGreyTextColor = 0xF8F8F8u;
constexpr int kGridStep = 8;

} // namespace

platform::Color previewBackground(platform::Color shownTextColor)
{
    return shownTextColor == kGreyTextColor ? kGreyBackground : platform::kWhite;
}

int previewLineHeight(std::uint8_t fontType)
{
    return fontType == 0 ? 8 : 16;
}

PreviewSettings previewSettingsOf(const conversion::ConversionJob& job)
{
    PreviewSettings s;
    // Assigning through the base reference copies only the job part; grid, keepFontName and the
    // client size keep their defaults.
    static_cast<conversion::ConversionJob&>(s) = job;
    s.fontColor = job.textColor;
    s.lines = platform::splitLines(job.text);
    return s;
}

void drawPreview(platform::Canvas& canvas, conversion::MadeGlyphs& made, const PreviewSettings& settings)
{
    conversion::GlyphSourceDescription described = settings.glyphs;
    if (settings.keepFontName)
        described.fontName = canvas.fontName();
    drawPreview(canvas, conversion::glyphSourceOf(described, canvas.glyphs(), made), settings);
}

void drawPreview(platform::Canvas& canvas, const PreviewSettings& settings)
{
    conversion::MadeGlyphs made;
    drawPreview(canvas, made, settings);
}

void drawPreview(platform::Canvas& canvas, platform::GlyphSource& glyphs, const PreviewSettings& settings)
{
    canvas.setBrushColor(previewBackground(settings.textColor));
    canvas.fillRect(QRect(0, 0, settings.clientWidth, settings.clientHeight));
    canvas.setBrushClear();

    canvas.setFontColor(settings.fontColor);
    const int lineHeight = previewLineHeight(settings.fontType);
    int top = 0;
    for (const QString& line : settings.lines) {
        // The shadow goes first so that its own line's text covers it. Its x counts from the
        // text's left edge at 2, so shadowX 1 puts it at 3.
        if (settings.shadowOn)
            glyphs.drawShadowText(canvas, settings.shadowX + 2, settings.shadowY + top, line, settings.shadowColor);
        glyphs.drawText(canvas, 2, top, line, settings.fontColor);
        top += lineHeight;
    }

    if (settings.grid)
        drawGrid(canvas, settings.clientWidth, settings.clientHeight);
}

void drawGrid(platform::Canvas& canvas, int clientWidth, int clientHeight)
{
    canvas.setPenColor(kGridColor);
    // A width of 384 gives 48 lines, the last at x = 384; a height of 501 gives 62, the last at y
    // = 496.
    for (int k = 1; k <= clientWidth / kGridStep; ++k)
        canvas.line(kGridStep * k, 0, kGridStep * k, clientHeight);
    for (int k = 1; k <= clientHeight / kGridStep; ++k)
        canvas.line(0, kGridStep * k, clientWidth, kGridStep * k);
}

void drawPaletteGrid(platform::Canvas& canvas, const TPalette& palette)
{
    // swatchEntryAt counts 16 cells to a row, so it agrees with this layout only while the surface
    // is 160 to 169 pixels wide. There entry 17 lands in column 1 of row 1.
    const int columns = canvas.width() / kSwatchCell;
    int column = 0;
    int row = 0;
    for (int i = 0; i < palette.Count(); ++i) {
        canvas.setBrushColor(platform::Color(palette.GetColor(std::uint16_t(i))));
        canvas.rectangle(kSwatchCell * column, kSwatchCell * row, kSwatchCell * column + kSwatchCell, kSwatchCell * row + kSwatchCell);
        ++column;
        if (column == columns) {
            ++row;
            column = 0;
        }
    }
}

} // namespace preview
