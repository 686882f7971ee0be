#include "platform/FontGlyphs.h"

#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/TextFile.h"

#include <QPainter>
#include <QTextLayout>

namespace platform {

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
    if (QChar::category(c) != QChar::Other_Control || c == U'\t' || has(c))
        return font();
    if (!m_ownFont) {
        m_ownFont = font();
        m_ownFont->setStyleStrategy(QFont::StyleStrategy(font().styleStrategy() | QFont::NoFontMerging));
    }
    return *m_ownFont;
}

void FontGlyphs::drawText(Canvas& surface, int x, int y, const QString& text, Color color)
{
    if (text.isEmpty())
        return;
    QPainter p(&surface.image());
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font());
    p.setPen(toQColor(color));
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
            const QPointF baseline(line.x(), line.y() + line.ascent());
            for (QGlyphRun run : layout.glyphRuns()) {
                QList<QPointF> positions = run.positions();
                for (QPointF& p : positions)
                    p -= baseline;
                run.setPositions(positions);
                glyphs.runs.append(run);
            }
        }
    }
    return *m_glyphs.insert(character, glyphs);
}

void FontGlyphs::draw(Canvas& surface, char32_t c, std::span<const GlyphInk> inks)
{
    if (inks.empty())
        return;
    checkFontDatabase();
    QPainter painter(&surface.image());
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(fontFor(c));
    const int ascent = fontMetrics().ascent();
    // A layout costs about what drawing the text twice does: only a character drawn again is
    // laid out.
    const CharacterGlyphs* glyphs = m_drawn.contains(c) ? &glyphsOf(c) : nullptr;
    for (const GlyphInk& ink : inks) {
        painter.setPen(toQColor(ink.color));
        if (!glyphs || glyphs->asText) {
            painter.drawText(ink.x, ink.y + ascent, characterString(c));
            continue;
        }
        for (const QGlyphRun& run : glyphs->runs)
            painter.drawGlyphRun(QPointF(ink.x, ink.y + ascent), run);
    }
    if (!glyphs)
        m_drawn.insert(c);
}

int FontGlyphs::advance(char32_t c) const
{
    checkFontDatabase();
    if (const auto found = m_advances.constFind(c); found != m_advances.constEnd())
        return *found;
    const QFont& own = fontFor(c);
    if (&own == &font())
        return *m_advances.insert(c, textWidth(characterString(c)));
    if (!m_ownMetrics)
        m_ownMetrics.emplace(own);
    return *m_advances.insert(c, m_ownMetrics->horizontalAdvance(characterString(c)));
}

int FontGlyphs::lineHeight() const
{
    return fontMetrics().height();
}

bool FontGlyphs::has(char32_t c) const
{
    checkFontDatabase();
    if (!m_raw)
        m_raw = QRawFont::fromFont(font());
    return m_raw->supportsCharacter(c);
}

int FontGlyphs::textWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

void FontGlyphs::forgetCharacters() const
{
    m_raw.reset();
    m_glyphs.clear();
    m_advances.clear();
    m_drawn.clear();
}

} // namespace platform
