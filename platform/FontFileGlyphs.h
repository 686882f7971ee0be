// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The glyph source of a font file drawn by FreeType alone, with no text layout and no GUI library:
// for a text whose every character takes FreeType's way in the toolkit font of that file
// (FontGlyphs::drawnAlone) when the file is the only font there is, it gives the same pixels, the
// same advances and the same line height.

#include "platform/FreeTypeGlyphs.h"
#include "platform/GlyphSource.h"

#include <QString>

#include <future>
#include <memory>

namespace platform {

class FontFileGlyphs final : public FontSource {
public:
    // The font file at a size in points, for text: none where a character of text but its line
    // breaks would take another way than FreeType's, or the file's line metrics cannot be told
    // from the file alone. Its glyphs are rasterised at once.
    static std::unique_ptr<FontFileGlyphs> open(const QString& path, int points, const QString& text);
    // The same with the answer of renderedWithoutRules(path) to come from rules, begun earlier
    // (see rulesOf).
    static std::unique_ptr<FontFileGlyphs> open(const QString& path, int points, const QString& text,
                                                std::shared_future<bool> rules);
    // renderedWithoutRules(path), read on a thread of its own (a few milliseconds) from now on.
    static std::shared_future<bool> rulesOf(const QString& path);
    // Whether its glyphs are the toolkit's: not where the font configuration's rules render the file
    // otherwise than a configuration without rules (this waits for them to be read).
    bool drawsAsTheToolkit() const;

    // The file and the size it was opened with stay.
    void setFont(const QString& name, int points) override;
    void draw(Surface& surface, char32_t c, std::span<const GlyphInk> inks) override;
    using GlyphSource::draw;
    int advance(char32_t c) const override;
    int lineHeight() const override { return m_height; }
    bool has(char32_t c) const override { return m_face->has(c); }
    void prepare(std::span<const char32_t> characters) override { m_face->rasterise(characters); }

private:
    FontFileGlyphs() = default;

    std::shared_ptr<FreeTypeFace> m_face;
    std::shared_future<bool> m_rules;
    int m_ascent = 0;
    int m_height = 0;
};

} // namespace platform
