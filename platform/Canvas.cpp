// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/Canvas.h"

#include <QPainter>

#include <algorithm>

namespace platform {

// Draws rectangles, lines, text and pictures into one 32-bit RGB image in memory, so later calls
// paint over earlier ones. Pen, brush and font colours persist between calls and are read when
// something is drawn. Level and upright lines and single pixels are written straight to the image
// memory, while the other shapes open a QPainter for the length of one call. Two free functions at
// the end present a Surface as a QImage, one sharing its memory and one copying it.
Canvas::Canvas(int width, int height)
    : m_image(width, height, QImage::Format_RGB32)
{
    m_image.fill(Qt::white);
}

// The image is replaced, so earlier drawing is lost, while the colours stay set.
void Canvas::resize(int width, int height)
{
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(Qt::white);
}

void Canvas::setBrushColor(Color c)
{
    m_brushColor = c;
    m_brushSolid = true;
}

// Only rectangle() honours the clear state; fillRect() ignores the flag and paints white.
void Canvas::setBrushClear()
{
    m_brushSolid = false;
    m_brushColor = kWhite;
}

void Canvas::fillRect(const QRect& r)
{
    QPainter p(&m_image);
    p.fillRect(r, toQColor(m_brushColor));
}

// The right and bottom edges are excluded: (0, 0, 10, 5) covers columns 0 to 9 and rows 0 to 4.
void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    const int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0)
        return;
    QPainter p(&m_image);
    if (m_brushSolid && w > 2 && h > 2)
        p.fillRect(QRect(x1 + 1, y1 + 1, w - 2, h - 2), toQColor(m_brushColor));
    p.setPen(QPen(toQColor(m_penColor), 0));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the size given to drawRect(), hence the minus
    // one.
    p.drawRect(QRect(x1, y1, w - 1, h - 1));
}

void Canvas::line(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return;
    // Upright and level lines are plain one-pixel spans: filled directly, far faster than the
    // painter's line drawing and with the same pixels.
    if (x1 == x2 || y1 == y2) {
        // The start pixel is drawn and the end pixel is not, so a line running left begins one
        // past x2: from 5 to 2 gives left 3 and width 3, columns 3 to 5.
        const int left = x1 == x2 ? x1 : (x2 > x1 ? x1 : x2 + 1);
        const int top = y1 == y2 ? y1 : (y2 > y1 ? y1 : y2 + 1);
        const int w = x1 == x2 ? 1 : std::abs(x2 - x1);
        const int h = y1 == y2 ? 1 : std::abs(y2 - y1);
        // Clipping here keeps the raw writes below inside the image.
        const QRect span = QRect(left, top, w, h).intersected(m_image.rect());
        if (span.isEmpty())
            return;
        const QRgb colour = toQColor(m_penColor).rgb();
        uchar* const bits = m_image.bits();
        const qsizetype stride = m_image.bytesPerLine();
        for (int y = span.top(); y <= span.bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
            std::fill(row + span.left(), row + span.right() + 1, colour);
        }
        return;
    }
    QPainter p(&m_image);
    p.setPen(QPen(toQColor(m_penColor), 0));
    // The end point is excluded: stop one pixel short along the major axis.
    const int dx = x2 - x1, dy = y2 - y1;
    // At least 1 here, since equal points returned earlier, so the divisions hold. From (0, 0) to
    // (4, 2), steps is 4 and the last pixel is (3, 2), with 1.5 rounded up.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const double ex = x1 + dx * double(steps - 1) / steps;
    const double ey = y1 + dy * double(steps - 1) / steps;
    p.drawLine(QPoint(x1, y1), QPoint(int(std::lround(ex)), int(std::lround(ey))));
}

void Canvas::textOut(int x, int y, const QString& text)
{
    m_glyphs.drawText(*this, x, y, text, m_fontColor);
}

int Canvas::textWidth(const QString& text) const
{
    return m_glyphs.textWidth(text);
}

int Canvas::textHeight(const QString&) const
{
    return m_glyphs.lineHeight();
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

// The image borrows the surface's pixels: painting on it changes the surface, which must outlive
// it. The stride counts 32-bit pixels and is turned into bytes for QImage.
QImage imageOver(Surface& surface)
{
    return QImage(reinterpret_cast<uchar*>(surface.bits()), surface.width(), surface.height(),
                  surface.stride() * qsizetype(sizeof(std::uint32_t)), QImage::Format_RGB32);
}

// The deep copy lets the result outlive the surface.
QImage imageOf(const Surface& surface)
{
    return QImage(reinterpret_cast<const uchar*>(surface.constBits()), surface.width(), surface.height(),
                  surface.stride() * qsizetype(sizeof(std::uint32_t)), QImage::Format_RGB32)
        .copy();
}

} // namespace platform
