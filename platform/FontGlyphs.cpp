// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/FontGlyphs.h"

#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/TextFile.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace platform {

// Draws and measures single characters in one toolkit font, whose objects are built on first use.
// A character is first offered to FreeType through aloneGlyph; when that returns null, glyphsOf
// lays it out once and a painter draws the result. The public character methods call
// checkFontDatabase before they look anything up, so cached glyphs and advances belong to the
// current font database generation. Const methods fill these caches without a lock, so even const
// calls on one object must not overlap.
FontGlyphs::FontGlyphs(const QString& name, int points)
    : m_fontName(name), m_fontSize(points)
{
}

void FontGlyphs::setFontName(const QString& name)
{
    if (name == m_fontName)
        return;
    m_fontName = name;
    fontChanged();
}

void FontGlyphs::setFontSize(int points)
{
    if (points == m_fontSize)
        return;
    m_fontSize = points;
    fontChanged();
}

// Everything here derives from the name and size, including the font without fallbacks and its
// metrics, so all of it goes together. References handed out earlier by font() or fontMetrics()
// end here.
void FontGlyphs::fontChanged()
{
    m_font.reset();
    m_metrics.reset();
    m_ownMetrics.reset();
    m_ownFont.reset();
    m_raw.reset();
    forgetCharacters();
}

const QFont& FontGlyphs::font() const
{
    if (!m_font)
        m_font = makeFont(m_fontName, m_fontSize);
    return *m_font;
}

const QFontMetrics& FontGlyphs::fontMetrics() const
{
    if (!m_metrics)
        m_metrics.emplace(font());
    return *m_metrics;
}

const QFont& FontGlyphs::fontFor(char32_t c) const
{
    // A tab stays with the normal font even where that font has no glyph for it.
    if (QChar::category(c) != QChar::Other_Control || c == U'\t' || has(c))
        return font();
    if (!m_ownFont) {
        m_ownFont = font();
        // The flag is added to the existing strategy, so the NoAntialias that makeFont set is
        // kept.
        m_ownFont->setStyleStrategy(QFont::StyleStrategy(font().styleStrategy() | QFont::NoFontMerging));
    }
    return *m_ownFont;
}

void FontGlyphs::drawText(Surface& surface, int x, int y, const QString& text, Color color)
{
    if (text.isEmpty())
        return;
    QImage image = imageOver(surface);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font());
    p.setPen(toQColor(color));
    // The painter takes y as the baseline while callers give the top of the line: with y 10 and an
    // ascent of 12 the baseline is 22.
    p.drawText(x, y + fontMetrics().ascent(), text);
}

void FontGlyphs::checkFontDatabase() const
{
    const std::uint64_t generation = fontDatabaseGeneration();
    if (generation != m_fontDatabase) {
        forgetCharacters();
        m_fontDatabase = generation;
    }
}

// The returned reference points into the hash, so it holds only until the next insertion or
// forgetCharacters.
const FontGlyphs::CharacterGlyphs& FontGlyphs::glyphsOf(char32_t character) const
{
    if (const auto found = m_glyphs.constFind(character); found != m_glyphs.constEnd())
        return *found;
    CharacterGlyphs glyphs;
    // A layout shows a soft hyphen that ends its line; drawn text never shows one.
    glyphs.asText = character == QChar::SoftHyphen;
    if (!glyphs.asText) {
        // Laid out as the painter lays out the text it draws: left to right, on one line.
        QTextLayout layout(characterString(character), fontFor(character));
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        glyphs.asText = !line.isValid();
        if (line.isValid()) {
            // Taking off the line's own ascent puts the glyphs relative to a baseline at 0, even
            // where a fallback font made the line taller. A glyph at (0, 12) under a line ascent
            // of 12 becomes (0, 0), and draw can then place it for every ink.
            const QPointF baseline(line.x(), line.y() + line.ascent());
            for (QGlyphRun run : layout.glyphRuns()) {
                QList<QPointF> positions = run.positions();
                for (QPointF& p : positions)
                    p -= baseline;
                run.setPositions(positions);
                glyphs.runs.append(run);
            }
            // The text's advance as the font's metrics round it, from this one layout; the metrics
            // measure a control character otherwise.
            if (QChar::category(character) != QChar::Other_Control)
                glyphs.advance = qRound(line.horizontalAdvance());
        }
    }
    return *m_glyphs.insert(character, glyphs);
}

const QRawFont& FontGlyphs::raw() const
{
    if (!m_raw)
        m_raw = QRawFont::fromFont(font());
    return *m_raw;
}

bool FontGlyphs::drawnAlone(char32_t c) const
{
    checkFontDatabase();
    return aloneGlyph(c) != nullptr;
}

FreeTypeFace* FontGlyphs::face() const
{
    // An empty optional means the face was not looked for yet; a null pointer inside it means the
    // search found none, so a failed search is not repeated.
    if (!m_face) {
        const QRawFont& font = raw();
        const qreal pixels = font.pixelSize();
        // Only a whole pixel size below the limit qualifies: 17 can pass, 17.5 cannot.
        const bool drawnFromCache = pixels == qreal(qRound(pixels)) && pixels < kCachedGlyphPixels;
        m_face = drawnFromCache ? FreeTypeFace::find(font.familyName(), font.fontTable("head"), qRound(pixels)) : nullptr;
    }
    return m_face->get();
}

// Null from any of these tests sends the caller to the layout instead. Callers run
// checkFontDatabase first, as the face may date from an older generation.
const MonoGlyph* FontGlyphs::aloneGlyph(char32_t c) const
{
    if (!standsAlone(c))
        return nullptr;
    FreeTypeFace* const freeType = face();
    if (!freeType || !raw().supportsCharacter(c))
        return nullptr;
    return freeType->glyph(c);
}

void FontGlyphs::prepare(std::span<const char32_t> characters)
{
    checkFontDatabase();
    std::vector<char32_t> alone;
    for (const char32_t c : characters) {
        if (standsAlone(c) && raw().supportsCharacter(c))
            alone.push_back(c);
    }
    // The face is looked for only when some character passed the filter.
    if (FreeTypeFace* const freeType = alone.empty() ? nullptr : face())
        freeType->rasterise(alone);
}

void FontGlyphs::draw(Surface& surface, char32_t c, std::span<const GlyphInk> inks)
{
    if (inks.empty())
        return;
    checkFontDatabase();
    // The ascent is that of the normal font on both ways, so all characters of a line share one
    // baseline.
    const int ascent = fontMetrics().ascent();
    if (const MonoGlyph* glyph = aloneGlyph(c)) {
        for (const GlyphInk& ink : inks)
            glyph->stamp(surface, ink.x, ink.y + ascent, toRgb32(ink.color));
        return;
    }
    QImage image = imageOver(surface);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    // This font matters only to drawText below; a glyph run carries its own raw font.
    painter.setFont(fontFor(c));
    // One layout gives every drawing and the advance.
    const CharacterGlyphs& glyphs = glyphsOf(c);
    for (const GlyphInk& ink : inks) {
        painter.setPen(toQColor(ink.color));
        if (glyphs.asText) {
            painter.drawText(ink.x, ink.y + ascent, characterString(c));
            continue;
        }
        for (const QGlyphRun& run : glyphs.runs)
            painter.drawGlyphRun(QPointF(ink.x, ink.y + ascent), run);
    }
}

int FontGlyphs::advance(char32_t c) const
{
    checkFontDatabase();
    if (const auto found = m_advances.constFind(c); found != m_advances.constEnd())
        return *found;
    int width = 0;
    // The sources are tried in order: FreeType's glyph, the layout, then metrics. The layout gives
    // no advance for a control character or a soft hyphen, so a tab that FreeType does not draw is
    // measured by textWidth.
    if (const MonoGlyph* glyph = aloneGlyph(c))
        width = glyph->advance;
    else if (const CharacterGlyphs& glyphs = glyphsOf(c); glyphs.advance)
        width = *glyphs.advance;
    else if (const QFont& own = fontFor(c); &own == &font())
        width = textWidth(characterString(c));
    else {
        if (!m_ownMetrics)
            m_ownMetrics.emplace(own);
        width = m_ownMetrics->horizontalAdvance(characterString(c));
    }
    return *m_advances.insert(c, width);
}

int FontGlyphs::lineHeight() const
{
    return fontMetrics().height();
}

bool FontGlyphs::has(char32_t c) const
{
    checkFontDatabase();
    return raw().supportsCharacter(c);
}

int FontGlyphs::textWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

// These caches are emptied together, since a kept advance could disagree with a glyph looked up
// anew. The font and its metrics stay; fontChanged drops those.
void FontGlyphs::forgetCharacters() const
{
    m_raw.reset();
    m_face.reset();
    m_glyphs.clear();
    m_advances.clear();
}

// The source starts with the default font at 8 points, until its owner calls setFont.
std::unique_ptr<FontSource> newFontSource()
{
    return std::make_unique<FontGlyphs>();
}

} // namespace platform
