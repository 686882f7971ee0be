/*
 * Draws shapes, text and pictures into one in-memory RGB image. Slanted lines, rectangles, text
 * and pictures go through a painter opened on that image, while upright or level lines and single
 * pixels are written straight into its memory. The font and its metrics are built on first use and
 * dropped when the name or size changes, together with what is remembered for each character.
 * Single characters have their own path: a character is drawn as text until it is on record as
 * drawn in the font, and after that from glyph runs kept from a layout.
 */
#include "platform/Canvas.h"

#include "platform/Fonts.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace platform {

Canvas::Canvas(int width, int height)
    : m_image(width, height, QImage::Format_RGB32), m_fontName(kDefaultFontName)
{
    // The pixels of a new QImage are uninitialised until they are filled.
    m_image.fill(Qt::white);
}

void Canvas::resize(int width, int height)
{
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(Qt::white);
}

void Canvas::setFontName(const QString& name)
{
    // Setting the same name again keeps the font, its metrics and the remembered characters, so
    // nothing has to be rebuilt.
    if (name == m_fontName)
        return;
    m_fontName = name;
    fontChanged();
}

void Canvas::setFontSize(int points)
{
    if (points == m_fontSize)
        return;
    m_fontSize = points;
    fontChanged();
}

void Canvas::fontChanged()
{
    // The metrics are measured from the font and the character data from both, so all are dropped
    // together and rebuilt at the next use.
    m_font.reset();
    m_metrics.reset();
    forgetCharacters();
}

void Canvas::setBrushColor(Color c)
{
    m_brushColor = c;
    m_brushSolid = true;
}

void Canvas::setBrushClear()
{
    m_brushSolid = false;
    // fillRect() does not look at m_brushSolid, so after this it paints white, while rectangle()
    // leaves its inside alone.
    m_brushColor = kWhite;
}

const QFont& Canvas::font() const
{
    if (!m_font)
        m_font = makeFont(m_fontName, m_fontSize);
    return *m_font;
}

const QFontMetrics& Canvas::fontMetrics() const
{
    if (!m_metrics)
        m_metrics.emplace(font());
    return *m_metrics;
}

void Canvas::fillRect(const QRect& r)
{
    QPainter p(&m_image);
    p.fillRect(r, toQColor(m_brushColor));
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    const int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0)
        return;
    QPainter p(&m_image);
    // Only the inside is filled here: from (0, 0) to (10, 6) that is columns 1 to 8 and rows 1 to
    // 4. With a side of 2 or less there is no inside.
    if (m_brushSolid && w > 2 && h > 2)
        p.fillRect(QRect(x1 + 1, y1 + 1, w - 2, h - 2), toQColor(m_brushColor));
    p.setPen(QPen(toQColor(m_penColor), 0));
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect() covers one column and one row more than the size it is
    // given, so a width of 10 is passed as 9.
    p.drawRect(QRect(x1, y1, w - 1, h - 1));
}

void Canvas::line(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return;
    // Upright and level lines are plain one-pixel spans: filled directly, far faster than the
    // painter's line drawing and with the same pixels.
    if (x1 == x2 || y1 == y2) {
        // Going left or up, the excluded end point is the smaller coordinate, so the span starts
        // one past it: from x 5 to x 2 it starts at 3 and is 3 wide, covering 3, 4 and 5.
        const int left = x1 == x2 ? x1 : (x2 > x1 ? x1 : x2 + 1);
        const int top = y1 == y2 ? y1 : (y2 > y1 ? y1 : y2 + 1);
        const int w = x1 == x2 ? 1 : std::abs(x2 - x1);
        const int h = y1 == y2 ? 1 : std::abs(y2 - y1);
        // The loop below writes to memory without a painter's clipping, so the span is first cut
        // to the image.
        const QRect span = QRect(left, top, w, h).intersected(m_image.rect());
        if (span.isEmpty())
            return;
        const QRgb colour = toQColor(m_penColor).rgb();
        uchar* const bits = m_image.bits();
        const qsizetype stride = m_image.bytesPerLine();
        for (int y = span.top(); y <= span.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
            // right() and bottom() of a QRect are the last column and row inside it, hence the + 1
            // here and the <= in the loop.
            std::fill(row + span.left(), row + span.right() + 1, colour);
        }
        return;
    }
    QPainter p(&m_image);
    p.setPen(QPen(toQColor(m_penColor), 0));
    // The end point is excluded: stop one pixel short along the major axis.
    const int dx = x2 - x1, dy = y2 - y1;
    // At least 1, since equal points have returned above, so nothing is divided by zero. From (0,
    // 0) to (4, 2) steps is 4, the end works out as 3 and 1.5, and the line is drawn to (3, 2).
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const double ex = x1 + dx * double(steps - 1) / steps;
    const double ey = y1 + dy * double(steps - 1) / steps;
    p.drawLine(QPoint(x1, y1), QPoint(int(std::lround(ex)), int(std::lround(ey))));
}

void Canvas::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty())
        return;
    QPainter p(&m_image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font());
    p.setPen(toQColor(m_fontColor));
    // drawText() takes the baseline, so the ascent moves y down from the top of the cell.
    p.drawText(x, y + fontMetrics().ascent(), text);
}

namespace {

QString characterText(char32_t character)
{
    return QString::fromUcs4(&character, 1);
}

} // namespace

void Canvas::checkFontDatabase() const
{
    const std::uint64_t generation = fontDatabaseGeneration();
    if (generation != m_fontDatabase) {
        forgetCharacters();
        m_fontDatabase = generation;
    }
}

const Canvas::CharacterGlyphs& Canvas::glyphsOf(char32_t character) const
{
    if (const auto found = m_glyphs.constFind(character); found != m_glyphs.constEnd())
        return *found;
    CharacterGlyphs glyphs;
    // A layout shows a soft hyphen that ends its line; drawn text never shows one.
    glyphs.asText = character == QChar::SoftHyphen;
    if (!glyphs.asText) {
        // Laid out as the painter lays out the text it draws: left to right, on one line.
        QTextLayout layout(characterText(character), font());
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
                // Positions become relative to the start of the baseline, so a stored run can be
                // drawn anywhere by passing that point to drawGlyphRun().
                for (QPointF& p : positions)
                    p -= baseline;
                run.setPositions(positions);
                glyphs.runs.append(run);
            }
        }
    }
    // The reference points into the hash and holds only until the next insert or clear; draw() has
    // finished with it by then.
    return *m_glyphs.insert(character, glyphs);
}

// Font and ascent are taken once here, so the canvas font must stay the same while this painter
// lives; the colour is read anew by each draw().
Canvas::CharacterPainter::CharacterPainter(Canvas& canvas)
    : m_canvas(canvas), m_painter(&canvas.m_image), m_ascent(canvas.fontMetrics().ascent())
{
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setFont(canvas.font());
}

Canvas::CharacterPainter::~CharacterPainter()
{
    for (const char32_t character : m_drawnAsText)
        m_canvas.m_drawn.insert(character);
}

void Canvas::CharacterPainter::draw(int x, int y, char32_t character)
{
    m_painter.setPen(toQColor(m_canvas.m_fontColor));
    // Must come before the look into m_drawn, which it may empty.
    m_canvas.checkFontDatabase();
    // A layout costs about what drawing the text twice does: only a character drawn again is
    // laid out.
    if (!m_canvas.m_drawn.contains(character)) {
        m_drawnAsText.append(character);
        m_painter.drawText(x, y + m_ascent, characterText(character));
        return;
    }
    const CharacterGlyphs& glyphs = m_canvas.glyphsOf(character);
    if (glyphs.asText) {
        m_painter.drawText(x, y + m_ascent, characterText(character));
        return;
    }
    for (const QGlyphRun& run : glyphs.runs)
        m_painter.drawGlyphRun(QPointF(x, y + m_ascent), run);
}

void Canvas::characterOut(int x, int y, char32_t character)
{
    // The temporary painter ends with this statement and so records the character, which lets the
    // next call use glyph runs.
    CharacterPainter(*this).draw(x, y, character);
}

int Canvas::characterWidth(char32_t character) const
{
    checkFontDatabase();
    if (const auto found = m_advances.constFind(character); found != m_advances.constEnd())
        return *found;
    return *m_advances.insert(character, textWidth(characterText(character)));
}

void Canvas::forgetCharacters() const
{
    m_glyphs.clear();
    m_advances.clear();
    // With this record gone, a character has to be drawn as text once more before glyph runs are
    // built for it.
    m_drawn.clear();
}

int Canvas::textWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

int Canvas::textHeight(const QString&) const
{
    return fontMetrics().height();
}

void Canvas::draw(int x, int y, const QImage& picture)
{
    QPainter p(&m_image);
    p.drawImage(x, y, picture);
}

void Canvas::setPixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return;
    reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = toQColor(c).rgb();
}

} // namespace platform
