// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Where the pixels of a character come from. The pass, the preview and the programs around them
// draw and measure characters through a glyph source alone, so that a source of another kind draws
// with them as a font does.

#include "platform/Color.h"

#include <QString>

#include <memory>
#include <span>

namespace platform {

class Surface;

// One place a character is drawn at, the top-left corner of its cell, and the colour of its ink.
// A source whose glyphs have colours of their own (a font sheet) draws those for an ink that is no
// shadow, and only the glyph's shape in the ink's colour for a shadow.
struct GlyphInk {
    int x = 0;
    int y = 0;
    Color color = kBlack;
    bool shadow = false;
    // Above 0: the surface is read by the tile encoder, which takes colour indexes below this
    // number written as index pixels (conversion::indexPixel); a source with colour indexes of its
    // own writes them so. 0: a surface shown as it is, in colours.
    int indexColors = 0;
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;

    // Draws character c at each of inks in turn, each over the ones before, in the ink's colour,
    // leaving the pixels around its strokes untouched. A character and its shadow are one drawing.
    virtual void draw(Surface& surface, char32_t c, std::span<const GlyphInk> inks) = 0;
    // Draws character c once with the top-left corner of its cell at (x, y).
    void draw(Surface& surface, int x, int y, char32_t c, Color color)
    {
        const GlyphInk ink{x, y, color};
        draw(surface, c, std::span<const GlyphInk>(&ink, 1));
    }
    // How far the pen moves on after c, in pixels.
    virtual int advance(char32_t c) const = 0;
    // The height of a line, in pixels: the height of every character's cell.
    virtual int lineHeight() const = 0;
    // Whether the source has a glyph of its own for c.
    virtual bool has(char32_t c) const = 0;
    // Readies the drawing of characters about to be drawn, all at once (a source may make their
    // glyphs on several threads); what they draw stays the same. Nothing, unless a source says.
    virtual void prepare(std::span<const char32_t> characters) { (void)characters; }
    // Draws a text with the top-left corner of its first cell at (x, y): here its characters one
    // after another, each where the advance of the one before leaves the pen. A source that lays
    // text out as a whole (a font, with its kerning) draws it so.
    virtual void drawText(Surface& surface, int x, int y, const QString& text, Color color);
    // Draws the shadow of a text as drawText places it: the glyphs' shapes in the colour. For a
    // font, its text in that colour.
    virtual void drawShadowText(Surface& surface, int x, int y, const QString& text, Color color)
    {
        drawText(surface, x, y, text, color);
    }
};

// A glyph source that draws a toolkit font, set by its family name and a size in points. Those who
// only set the font reach it through this interface, and so need no font library of their own.
class FontSource : public GlyphSource {
public:
    virtual void setFont(const QString& name, int points) = 0;
};

// A new toolkit font source of the program's (the system font at 8 points until it is set).
std::unique_ptr<FontSource> newFontSource();

} // namespace platform
