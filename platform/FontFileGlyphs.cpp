// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/FontFileGlyphs.h"

#include "platform/Fonts.h"
#include "platform/Surface.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <system_error>
#include <vector>

namespace platform {

std::shared_future<bool> FontFileGlyphs::rulesOf(const QString& path)
{
    const auto read = [path] { return renderedWithoutRules(path); };
    try {
        return std::async(std::launch::async, read).share();
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, read).share(); // no thread to be had: read when asked
    }
}

std::unique_ptr<FontFileGlyphs> FontFileGlyphs::open(const QString& path, int points, const QString& text)
{
    return open(path, points, text, {});
}

std::unique_ptr<FontFileGlyphs> FontFileGlyphs::open(const QString& path, int points, const QString& text,
                                                     std::shared_future<bool> rules)
{
    // The toolkit draws from FreeType only glyphs of its glyph cache, and the file alone only under
    // the configuration made for a file that has every character (configureForFontFileAlone). The
    // cheap checks come first: a run refused here is run again with the toolkit.
    const int pixels = std::max(1, pointsToPixels(std::clamp(points, 0, 255)));
    if (pixels >= kCachedGlyphPixels)
        return nullptr;
    std::vector<char32_t> characters;
    QSet<char32_t> seen;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\n' || c == U'\r' || seen.contains(c))
            continue;
        if (!standsAlone(c))
            return nullptr;
        seen.insert(c);
        characters.push_back(c);
    }
    std::shared_ptr<FreeTypeFace> face = FreeTypeFace::ofFile(QFile::encodeName(path), pixels);
    if (!face || !std::all_of(characters.begin(), characters.end(), [&](char32_t c) { return face->mayDrawAlone(c); }))
        return nullptr;
    const std::optional<LineMetrics> metrics = face->lineMetrics();
    if (!metrics || !fontFileHasEvery(path, text))
        return nullptr;
    std::unique_ptr<FontFileGlyphs> glyphs(new FontFileGlyphs);
    // The configuration's rules (a few milliseconds to read) are read while the glyphs are drawn.
    glyphs->m_rules = rules.valid() ? std::move(rules) : rulesOf(path);
    face->rasterise(characters);
    for (const char32_t c : characters) {
        if (!face->glyph(c))
            return nullptr;
    }
    glyphs->m_face = std::move(face);
    glyphs->m_ascent = metrics->ascent;
    glyphs->m_height = metrics->height;
    return glyphs;
}

bool FontFileGlyphs::drawsAsTheToolkit() const
{
    return m_rules.get();
}

void FontFileGlyphs::setFont(const QString&, int)
{
}

void FontFileGlyphs::draw(Surface& surface, char32_t c, std::span<const GlyphInk> inks)
{
    if (const MonoGlyph* glyph = m_face->glyph(c)) {
        for (const GlyphInk& ink : inks)
            glyph->stamp(surface, ink.x, ink.y + m_ascent, toRgb32(ink.color));
    }
}

int FontFileGlyphs::advance(char32_t c) const
{
    const MonoGlyph* glyph = m_face->glyph(c);
    return glyph ? glyph->advance : 0;
}

} // namespace platform
