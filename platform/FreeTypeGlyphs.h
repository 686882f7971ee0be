// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// A font's own glyphs rasterised by FreeType itself, the font engine the toolkit draws with, with
// the settings the toolkit's aliased, fully hinted drawing of the font uses: the same glyph from
// the font's character map, the same hinting and the same pixels in the same place. A character
// drawn so costs no text layout and no painter.

#include "platform/LineMetrics.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace platform {

class Surface;

// One character's glyph as one-bit pixels: the rows of its box from the top, each pitch bytes,
// the leftmost pixel in the highest bit; the box placed left of and above the pen on the baseline.
struct MonoGlyph {
    int left = 0;  // from the pen to the box's left edge
    int top = 0;   // from the baseline up to the box's top edge
    int width = 0;
    int rows = 0;
    int pitch = 0;
    std::vector<std::uint8_t> bits;
    int advance = 0; // how far the pen moves on, in whole pixels, as the toolkit measures it

    bool inked(int x, int y) const { return (bits[std::size_t(y) * std::size_t(pitch) + std::size_t(x / 8)] >> (7 - x % 8)) & 1; }
    // Sets the inked pixels to rgb32 with the pen on the baseline at (x, baseline), clipped to the surface.
    void stamp(Surface& surface, int x, int baseline, std::uint32_t rgb32) const;
};

// Whether the text of c alone is c's glyph from the font's character map, drawn where the pen
// stands: a character that is no mark, no format or control character, of a script written left
// to right whose letters the text shaper leaves as they are when they stand alone.
bool standsAlone(char32_t c);

// By glyph of a face of glyphs glyphs, whether the text shaper may change or move it when it stands
// alone, as the face's GDEF, GSUB and GPOS tables (their bytes, any of them empty) tell: marks, and
// the glyphs a lookup the shaper applies by default may take alone. A table it cannot read in
// bounded time counts every glyph.
std::vector<bool> glyphsShapedAlone(const QByteArray& gdef, const QByteArray& gsub, const QByteArray& gpos, int glyphs);

// Glyphs larger than this many pixels the toolkit's painter draws as outlines, not from its
// glyph cache.
inline constexpr int kCachedGlyphPixels = 64;

// One face at one size, shared by every drawer in the process that draws that font at that size,
// on any thread: its glyphs are rasterised once, under its lock, and kept as long as the process.
class FreeTypeFace {
public:
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    // The face of a scalable font file, at a size in pixels, that is the font whose 'head' table
    // the toolkit gives as head (so a file of the same family's names that is another version is
    // never taken for it); none when no file of the font configuration's is, or it has no Unicode
    // character map, or bitmaps of its own. family names the font as the toolkit names it.
    static std::shared_ptr<FreeTypeFace> find(const QString& family, const QByteArray& head, int pixelSize);
    // The first face of a scalable font file at a size in pixels, drawn as the toolkit draws it under
    // a font configuration without rules; none as for find.
    static std::shared_ptr<FreeTypeFace> ofFile(const QByteArray& file, int pixelSize);
    // The face's line metrics as the toolkit gives them (see lineMetricsOf).
    std::optional<LineMetrics> lineMetrics();
    // Whether c's glyph from the character map is one the shaper leaves alone: glyph(c) then gives
    // it unless FreeType cannot load or render it.
    bool mayDrawAlone(char32_t c) const;
    // Whether the face's character map has a glyph for c.
    bool has(char32_t c) const;
    const QByteArray& file() const;

    // The glyph of c from the face's character map, rasterised; none when the map has no glyph
    // for c, the font's layout tables may substitute or move that glyph standing alone (it is
    // left to the toolkit's shaping), or FreeType cannot load it. Looked up once; the glyph stays where it is.
    const MonoGlyph* glyph(char32_t c);
    // Rasterises the glyphs of characters not looked up yet, on several threads at once when they
    // are many, each thread on a face of its own read from the same file: glyph() then finds them.
    void rasterise(std::span<const char32_t> characters);

private:
    FreeTypeFace() = default;
    static std::shared_ptr<FreeTypeFace> open(const QString& family, const QByteArray& head, int pixelSize);
    // Takes the face of the file at a size when it is one FreeType draws as the toolkit does and,
    // unless head is empty, its 'head' table is head.
    bool adopt(const QByteArray& file, int index, int pixelSize, const QByteArray& head);

    QByteArray m_file;
    int m_index = 0;
    int m_pixelSize = 0;
    std::mutex m_lock;
    void* m_library = nullptr; // FT_Library, the face's own: a library is used on one thread at a time
    void* m_face = nullptr;    // FT_Face
    std::int32_t m_loadFlags = 0;
    std::vector<bool> m_shaped; // by glyph: what the text shaper may change or move when it stands alone
    std::unordered_map<char32_t, std::optional<MonoGlyph>> m_glyphs; // its nodes stay where they are
};

// For a run that draws with one font file alone, which has every character of text, and draws no
// picture: the font configuration the toolkit reads becomes one that holds nothing but the fonts
// registered for the run, made in memory, so that the system's configuration files and its font
// list (several milliseconds) are never read; only where the configuration's rules (read, without
// its font list) render the file's faces as a configuration without rules does. It must come before
// the toolkit's first font lookup.
// Returns whether it did; where the file lacks a character, the system's configuration stays, for
// the toolkit to find that character in another font.
bool configureForFontFileAlone(const QString& path, const QString& text);
// Whether the font file holds one face whose character map has every character of text but its
// line breaks, so that drawing text in it never needs another font.
bool fontFileHasEvery(const QString& path, const QString& text);
// Whether the font configuration the toolkit would read (its rules, without its font list) renders
// the font file's faces as a configuration without rules does.
bool renderedWithoutRules(const QString& path);

} // namespace platform
