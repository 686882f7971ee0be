#pragma once

#include "platform/Color.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QSet>
#include <QVarLengthArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// A drawing surface over a 32-bit RGB image, with the drawing state the program relies on: a font
// (name, size in points, colour), a fill colour with a solid or clear fill, and a pen colour.
// Text is drawn aliased, so every drawn pixel has exactly the font colour.
class Canvas {
public:
    // A new surface of the given size, filled with white.
    Canvas(int width, int height);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // Replaces the picture by a white one of the new size; the drawing state stays.
    void resize(int width, int height);

    const QString& fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    int fontSize() const { return m_fontSize; }
    void setFontSize(int points);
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
    // One character drawn exactly as textOut draws the text of that one character. The first
    // drawing of a character in a font draws its text; later ones draw the glyphs its text is laid
    // out into, looked up once, so the text is not laid out again for every drawing. What was
    // looked up is forgotten when the font or the font database changes.
    void characterOut(int x, int y, char32_t character);
    // The advance width of one character, as textWidth gives it, looked up once per font.
    int characterWidth(char32_t character) const;
    // Draws characters one after another with one painter, each as characterOut draws it, in the
    // font colour of the moment; a character counts as drawn once the painter is gone, so all the
    // drawings of one painter (a shadow and the character over it) take the same way. The surface
    // is not to be resized while one is alive.
    class CharacterPainter {
    public:
        explicit CharacterPainter(Canvas& canvas);
        ~CharacterPainter();
        CharacterPainter(const CharacterPainter&) = delete;
        CharacterPainter& operator=(const CharacterPainter&) = delete;
        void draw(int x, int y, char32_t character);

    private:
        Canvas& m_canvas;
        QPainter m_painter;
        int m_ascent;
        QVarLengthArray<char32_t, 4> m_drawnAsText;
    };

    // Draws a picture unscaled with its top-left corner at (x, y), clipped to the surface.
    void draw(int x, int y, const QImage& picture);

    // The colour of a pixel; kNoColor outside the surface.
    Color pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
            return kNoColor;
        return fromQRgb(reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x]);
    }
    void setPixel(int x, int y, Color c);

    const QImage& image() const { return m_image; }
    QImage& image() { return m_image; }

    const QFont& font() const;
    const QFontMetrics& fontMetrics() const;

private:
    // The glyph runs one character's text is laid out into, placed on the baseline at x 0; or none
    // where the character is drawn as text.
    struct CharacterGlyphs {
        QList<QGlyphRun> runs;
        bool asText = false;
    };
    const CharacterGlyphs& glyphsOf(char32_t character) const;
    void fontChanged();
    // Forgets what was looked up in the font when the font database has changed since.
    void checkFontDatabase() const;
    void forgetCharacters() const;

    QImage m_image;
    QString m_fontName;
    int m_fontSize = 8;
    Color m_fontColor = kBlack;
    Color m_brushColor = kWhite;
    bool m_brushSolid = true;
    Color m_penColor = kBlack;
    mutable std::optional<QFont> m_font;
    mutable std::optional<QFontMetrics> m_metrics;
    mutable QHash<char32_t, CharacterGlyphs> m_glyphs; // in the current font
    mutable QHash<char32_t, int> m_advances;           // in the current font
    mutable QSet<char32_t> m_drawn;                    // drawn in the current font
    mutable std::uint64_t m_fontDatabase = 0;          // the generation they were looked up in
};

} // namespace platform
