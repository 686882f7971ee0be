// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Lines on a drawing surface: the end point is excluded, in every direction, clipped to the surface.

#include "platform/Canvas.h"

#include <QtTest>

namespace {

// Must differ from the colour of a new surface, or inked would also list pixels that no line
// touched.
constexpr platform::Color kPen = 0x123456u;

// The pixels set by the line, listed row by row.
QList<QPoint> inked(const platform::Canvas& c)
{
    QList<QPoint> points;
    // Rows outside, columns inside: the same order that span sorts into, so the two lists can be
    // compared item by item.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) == kPen)
                points.append(QPoint(x, y));
    return points;
}

// The pixels a row expects: count points from the first one on, each a step further.
QList<QPoint> span(QPoint from, QPoint step, int count)
{
    QList<QPoint> points;
    for (int i = 0; i < count; ++i)
        points.append(from + step * i);
    std::sort(points.begin(), points.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return points;
}

} // namespace

// Each row gives a line and the pixels it must leave on a new surface, start included and end left
// out.
class CanvasLineTest : public QObject {
    Q_OBJECT
private slots:
    void line_data();
    void line();
};

void CanvasLineTest::line_data()
{
    QTest::addColumn<QLine>("line");
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::newRow("down") << QLine(3, 1, 3, 6) << span({3, 1}, {0, 1}, 5);
    // Drawn from y 6 up to 1, the line loses its end at 1, which leaves 2 to 6.
    QTest::newRow("up") << QLine(3, 6, 3, 1) << span({3, 2}, {0, 1}, 5);
    QTest::newRow("right") << QLine(1, 4, 7, 4) << span({1, 4}, {1, 0}, 6);
    QTest::newRow("left") << QLine(7, 4, 1, 4) << span({2, 4}, {1, 0}, 6);
    QTest::newRow("one pixel") << QLine(5, 5, 6, 5) << span({5, 5}, {1, 0}, 1);
    QTest::newRow("a point draws nothing") << QLine(5, 5, 5, 5) << QList<QPoint>{};
    QTest::newRow("clipped at the bottom") << QLine(2, 8, 2, 20) << span({2, 8}, {0, 1}, 2);
    QTest::newRow("past the right edge") << QLine(10, 0, 10, 10) << QList<QPoint>{};
    // Of the rows -5 to 1, only 0 and 1 lie on the surface.
    QTest::newRow("from above the surface") << QLine(0, -5, 0, 2) << span({0, 0}, {0, 1}, 2);
    QTest::newRow("diagonal") << QLine(0, 0, 4, 4) << span({0, 0}, {1, 1}, 4);
}

void CanvasLineTest::line()
{
    QFETCH(QLine, line);
    QFETCH(QList<QPoint>, pixels);

    // The clipped rows count on this size: the last column and row are 9.
    platform::Canvas canvas(10, 10);
    canvas.setPenColor(kPen);
    canvas.line(line.x1(), line.y1(), line.x2(), line.y2());
    QCOMPARE(inked(canvas), pixels);
}

QTEST_MAIN(CanvasLineTest)
#include "tst_canvas_line.moc"
