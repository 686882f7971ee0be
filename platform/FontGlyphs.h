// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The glyph source of a toolkit font: an installed family or a loaded font file's, by its family
// name and a size in points.

#include "platform/Fonts.h"
#include "platform/FreeTypeGlyphs.h"
#include "platform/GlyphSource.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// Characters drawn aliased, so every drawn pixel has exactly the ink's colour, as the toolkit draws
// the text of that one character. A character of the font's own that its text would show as its
// one glyph from the character map (see drawnAlone) is rasterised by FreeType from the font's file
// as the toolkit rasterises it, with no text layout and no painter. Any other character (one the
// font lacks, drawn from a fallback font; a mark; a letter of a script whose text is shaped) is
// laid out once, and its glyph runs give every drawing and its advance. What was looked up is
// forgotten when the font or the font database changes.
class FontGlyphs final : public FontSource {
public:
    // The font name (kDefaultFontName for the system font) at a size in points.
    explicit FontGlyphs(const QString& name = kDefaultFontName, int points = 8);

    const QString& fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int points);
    void setFont(const QString& name, int points) override
    {
        setFontName(name);
        setFontSize(points);
    }

    // All inks of one drawing take the same way: the character counts as drawn once they all are.
    void draw(Surface& surface, char32_t c, std::span<const GlyphInk> inks) override;
    using GlyphSource::draw;
    // The advance width of c, as textWidth gives it for its text, looked up once per font.
    int advance(char32_t c) const override;
    int lineHeight() const override;
    // Whether the font itself has a glyph for c (the toolkit draws one it lacks from another font).
    bool has(char32_t c) const override;
    // Rasterises those of characters that FreeType draws on several threads at once.
    void prepare(std::span<const char32_t> characters) override;
    // The text laid out and drawn as a whole, in the font colour, as the toolkit draws text.
    void drawText(Surface& surface, int x, int y, const QString& text, Color color) override;
    // The advance width of a text, in pixels.
    int textWidth(const QString& text) const;

    const QFont& font() const;
    const QFontMetrics& fontMetrics() const;

    // Whether c takes FreeType's way: the font's own character, of a script whose text of one
    // character is that character's glyph from the character map, in a font read from a scalable
    // font file at a size the toolkit draws from its glyph cache.
    bool drawnAlone(char32_t c) const;

private:
    // The glyph runs one character's text is laid out into, placed on the baseline at x 0, and the
    // advance of that layout; or none where the character is drawn as text.
    struct CharacterGlyphs {
        QList<QGlyphRun> runs;
        bool asText = false;
        std::optional<int> advance;
    };
    const MonoGlyph* aloneGlyph(char32_t c) const;
    // The font's FreeType face, looked for the first time it is asked for; none where it draws nothing.
    FreeTypeFace* face() const;
    const CharacterGlyphs& glyphsOf(char32_t character) const;
    // The font a character is drawn and measured in: the font without fallbacks for a control
    // character it lacks. The font database names no font for a control character, so the toolkit
    // would take one only from a fallback font loaded before for another character: what was drawn
    // earlier would decide its glyph.
    const QFont& fontFor(char32_t c) const;
    void fontChanged();
    // Forgets what was looked up in the font when the font database has changed since.
    void checkFontDatabase() const;
    void forgetCharacters() const;

    QString m_fontName;
    int m_fontSize = 8;
    mutable std::optional<QFont> m_font;
    mutable std::optional<QFontMetrics> m_metrics;
    mutable std::optional<QRawFont> m_raw; // the font's own glyphs, without the fallbacks
    mutable std::optional<QFont> m_ownFont; // the font without fallbacks, and its metrics
    mutable std::optional<QFontMetrics> m_ownMetrics;
    mutable QHash<char32_t, CharacterGlyphs> m_glyphs; // in the current font
    mutable QHash<char32_t, int> m_advances;           // in the current font
    mutable std::uint64_t m_fontDatabase = 0;          // the generation they were looked up in
    const QRawFont& raw() const;
    // The font's FreeType face once looked for (none where FreeType draws nothing).
    mutable std::optional<std::shared_ptr<FreeTypeFace>> m_face;
};

} // namespace platform
