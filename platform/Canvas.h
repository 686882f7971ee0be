// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Color.h"
#include "platform/FontGlyphs.h"
#include "platform/Surface.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

namespace platform {

// A drawing surface over a 32-bit RGB image, with the drawing state the program relies on: a font
// (name, size in points, colour), a fill colour with a solid or clear fill, and a pen colour.
// Text is drawn aliased, so every drawn pixel has exactly the font colour.
class Canvas final : public Surface {
public:
    // A new surface of the given size, filled with white.
    Canvas(int width, int height);

    int width() const override { return m_image.width(); }
    int height() const override { return m_image.height(); }
    std::uint32_t* bits() override { return reinterpret_cast<std::uint32_t*>(m_image.bits()); }
    const std::uint32_t* constBits() const override { return reinterpret_cast<const std::uint32_t*>(m_image.constBits()); }
    qsizetype stride() const override { return m_image.bytesPerLine() / 4; }

    // Replaces the picture by a white one of the new size; the drawing state stays.
    void resize(int width, int height) override;

    const QString& fontName() const { return m_glyphs.fontName(); }
    void setFontName(const QString& name) { m_glyphs.setFontName(name); }
    int fontSize() const { return m_glyphs.fontSize(); }
    void setFontSize(int points) { m_glyphs.setFontSize(points); }
    Color fontColor() const { return m_fontColor; }
    void setFontColor(Color c) { m_fontColor = c; }

    // Setting the fill colour makes the fill solid; making the fill clear sets the colour to white.
    Color brushColor() const { return m_brushColor; }
    bool brushSolid() const { return m_brushSolid; }
    void setBrushColor(Color c);
    void setBrushClear();

    Color penColor() const { return m_penColor; }
    void setPenColor(Color c) { m_penColor = c; }

    // Fills the rectangle (right and bottom edges excluded) with the fill colour.
    void fillRect(const QRect& r);
    // A rectangle from (x1, y1) to (x2, y2), right and bottom edges excluded: a one-pixel outline in
    // the pen colour, the inside in the fill colour when the fill is solid.
    void rectangle(int x1, int y1, int x2, int y2);
    // A one-pixel line in the pen colour from (x1, y1) to (x2, y2), the end point excluded.
    void line(int x1, int y1, int x2, int y2);
    // Draws text with the top-left corner of its cell at (x, y), in the font colour, leaving the
    // pixels around the strokes untouched.
    void textOut(int x, int y, const QString& text);
    // The advance width and the line height of text in the current font, in pixels.
    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;
    // Draws a picture unscaled with its top-left corner at (x, y), clipped to the surface.
    void draw(int x, int y, const QImage& picture);

    void setPixel(int x, int y, Color c);

    const QImage& image() const { return m_image; }
    QImage& image() { return m_image; }

    // The surface's font as a glyph source: what textOut, textWidth and textHeight draw and
    // measure with.
    FontGlyphs& glyphs() { return m_glyphs; }
    const FontGlyphs& glyphs() const { return m_glyphs; }
    const QFont& font() const { return m_glyphs.font(); }
    const QFontMetrics& fontMetrics() const { return m_glyphs.fontMetrics(); }

private:
    QImage m_image;
    FontGlyphs m_glyphs;
    Color m_fontColor = kBlack;
    Color m_brushColor = kWhite;
    bool m_brushSolid = true;
    Color m_penColor = kBlack;
};

// The toolkit's picture over a surface's own pixels, for its painter to draw into: no copy, valid
// while the surface keeps its size.
QImage imageOver(Surface& surface);
// A copy of a surface's pixels as the toolkit's picture.
QImage imageOf(const Surface& surface);

} // namespace platform
