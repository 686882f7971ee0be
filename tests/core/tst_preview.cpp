// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The preview picture and the palette swatches, checked pixel by pixel with DejaVu Sans.

#include "SNESImage/SNESImage.h"
#include "platform/Canvas.h"
#include "platform/Error.h"
#include "preview/PreviewRenderer.h"
#include "support/TestSupport.h"

#include <QtTest>

using platform::Canvas;
using platform::Color;
using preview::PreviewSettings;

namespace {

constexpr Color kRed = 0x0000FFu;
constexpr Color kBlue = 0xFF0000u;
constexpr Color kGrid = 0xC0C0C0u;

// A full block: its ink fills the text cell's width and most of its height.
const QString kBlock = QString(QChar(0x2588));

PreviewSettings baseSettings()
{
    PreviewSettings s;
    s.glyphs.fontName = testsupport::dejaVuSans();
    s.textColor = kBlue;
    s.fontColor = platform::kBlack;
    s.glyphs.fontSize = 13;
    return s;
}

// The pixels one string puts down, as drawn alone at (0, 0): the positions the font colour reached.
QList<QPoint> inkOf(const QString& text, int points)
{
    Canvas c(200, 60);
    c.setFontName(testsupport::dejaVuSans());
    c.setFontSize(points);
    c.setFontColor(platform::kBlack);
    c.textOut(0, 0, text);
    QList<QPoint> ink;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) == platform::kBlack)
                ink.append(QPoint(x, y));
    return ink;
}

void stamp(Canvas& c, const QList<QPoint>& ink, int dx, int dy, Color color)
{
    for (const QPoint& p : ink)
        c.setPixel(p.x() + dx, p.y() + dy, color);
}

void fill(Canvas& c, Color color)
{
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            c.setPixel(x, y, color);
}

// Grid pixels set one by one: columns 8k over the whole height, rows 8k over the whole width.
void stampGrid(Canvas& c, int clientWidth, int clientHeight)
{
    for (int x = 8; x <= clientWidth; x += 8)
        for (int y = 0; y < clientHeight; ++y)
            c.setPixel(x, y, kGrid);
    for (int y = 8; y <= clientHeight; y += 8)
        for (int x = 0; x < clientWidth; ++x)
            c.setPixel(x, y, kGrid);
}

// The columns (or rows) of the canvas that are grid colour from end to end.
QList<int> gridColumns(const Canvas& c)
{
    QList<int> xs;
    for (int x = 0; x < c.width(); ++x) {
        bool all = true;
        for (int y = 0; y < c.height() && all; ++y)
            all = c.pixel(x, y) == kGrid;
        if (all)
            xs.append(x);
    }
    return xs;
}

QList<int> gridRows(const Canvas& c)
{
    QList<int> ys;
    for (int y = 0; y < c.height(); ++y) {
        bool all = true;
        for (int x = 0; x < c.width() && all; ++x)
            all = c.pixel(x, y) == kGrid;
        if (all)
            ys.append(y);
    }
    return ys;
}

QList<int> steps(int first, int last, int step)
{
    QList<int> values;
    for (int v = first; v <= last; v += step)
        values.append(v);
    return values;
}

// The entry line of a palette in fixed columns.
QString paletteLine(int r, int g, int b)
{
    return QStringLiteral("%1 %2 %3").arg(r, 3).arg(g, 3).arg(b, 3);
}

// Entry i of the test palettes: distinct colours, none of them white or black.
Color entryColor(int i, int salt)
{
    return platform::rgb(8 + i % 200, 40 + (i * 3 + salt) % 200, 16 + (i * 7) % 200);
}

QStringList paletteLines(int count, int salt)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const Color c = entryColor(i, salt);
        lines.append(paletteLine(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    }
    return lines;
}

// Cell k of the swatch picture set pixel by pixel: black outline, inside in the given colour.
void stampCell(Canvas& c, int k, Color inside)
{
    const int left = (k % 16) * 10, top = (k / 16) * 10;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool edge = x == 0 || y == 0 || x == 9 || y == 9;
            c.setPixel(left + x, top + y, edge ? platform::kBlack : inside);
        }
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testsupport::dejaVuSans(); }

    void background_data();
    void background();
    void linesShadowsAndGrid_data();
    void linesShadowsAndGrid();
    void fontNameKeptWhenNoneGiven();
    void linesBelowTheSurfaceAreNotSeen_data();
    void linesBelowTheSurfaceAreNotSeen();
    void gridLines_data();
    void gridLines();

    void swatches_data();
    void swatches();
    void shorterPaletteLeavesOldCells();
    void faultyEntryStopsTheSwatches();
};

void PreviewTest::background_data()
{
    QTest::addColumn<Color>("textColor");
    QTest::addColumn<Color>("background");
    QTest::newRow("F8F8F8 gives grey") << Color(0xF8F8F8) << Color(0x808080);
    QTest::newRow("F8F8F9") << Color(0xF8F8F9) << Color(0xFFFFFF);
    QTest::newRow("F9F8F8") << Color(0xF9F8F8) << Color(0xFFFFFF);
    QTest::newRow("F8F8F8 with a top byte") << Color(0x01F8F8F8) << Color(0xFFFFFF);
    QTest::newRow("FFFFFF") << Color(0xFFFFFF) << Color(0xFFFFFF);
    QTest::newRow("black") << Color(0x000000) << Color(0xFFFFFF);
}

void PreviewTest::background()
{
    QFETCH(Color, textColor);
    QFETCH(Color, background);

    // A picture left from before is painted over entirely.
    Canvas canvas(384, 501);
    fill(canvas, kRed);
    canvas.setPenColor(kBlue);

    PreviewSettings s = baseSettings();
    s.textColor = textColor;
    preview::drawPreview(canvas, s);

    Canvas expected(384, 501);
    fill(expected, background);
    QCOMPARE(canvas.image(), expected.image());
    // Afterwards the fill is clear and white, and no grid pen was taken.
    QVERIFY(!canvas.brushSolid());
    QCOMPARE(canvas.brushColor(), platform::kWhite);
    QCOMPARE(canvas.penColor(), kBlue);
    QCOMPARE(canvas.fontSize(), 13);
}

void PreviewTest::linesShadowsAndGrid_data()
{
    QTest::addColumn<int>("fontType");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<bool>("shadow");
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<bool>("grid");
    QTest::newRow("8x16, no shadow") << 2 << 16 << false << 1 << 1 << false;
    QTest::newRow("16x16, no shadow") << 1 << 16 << false << 1 << 1 << false;
    QTest::newRow("8x8 lines 8 apart") << 0 << 8 << false << 1 << 1 << false;
    QTest::newRow("shadow 1,1") << 1 << 16 << true << 1 << 1 << false;
    QTest::newRow("shadow 5,2") << 1 << 16 << true << 5 << 2 << false;
    QTest::newRow("8x8 shadow covers the line above") << 0 << 8 << true << 3 << 5 << false;
    QTest::newRow("shadow and grid over the text") << 1 << 16 << true << 2 << 4 << true;
    QTest::newRow("offset 9 typed past the range") << 1 << 16 << true << 9 << 1 << false;
}

void PreviewTest::linesShadowsAndGrid()
{
    QFETCH(int, fontType);
    QFETCH(int, lineHeight);
    QFETCH(bool, shadow);
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    QFETCH(bool, grid);

    PreviewSettings s = baseSettings();
    s.fontType = std::uint8_t(fontType);
    s.shadowOn = shadow;
    s.shadowX = offsetX;
    s.shadowY = offsetY;
    s.shadowColor = kRed;
    s.fontColor = kBlue;
    s.grid = grid;
    s.lines = {QStringLiteral("AVA Wg"), kBlock + QStringLiteral("Tj"), QStringLiteral("fi|") + kBlock};

    Canvas canvas(384, 501);
    preview::drawPreview(canvas, s);

    // Each line's pixels are those the string puts down alone: the shadow first, at
    // (offset + 2, offset + i * height), then the text at (2, i * height), then the grid on top.
    Canvas expected(384, 501);
    for (int i = 0; i < s.lines.size(); ++i) {
        const QList<QPoint> ink = inkOf(s.lines[i], 13);
        QVERIFY(!ink.isEmpty());
        if (shadow)
            stamp(expected, ink, offsetX + 2, offsetY + i * lineHeight, kRed);
        stamp(expected, ink, 2, i * lineHeight, kBlue);
    }
    if (grid)
        stampGrid(expected, 384, 501);
    QCOMPARE(canvas.image(), expected.image());
    // The text colour was put back after the shadows.
    QCOMPARE(canvas.fontColor(), kBlue);
}

void PreviewTest::fontNameKeptWhenNoneGiven()
{
    Canvas named(384, 501);
    PreviewSettings s = baseSettings();
    s.lines = {QStringLiteral("Kept")};
    preview::drawPreview(named, s);
    QCOMPARE(named.fontName(), testsupport::dejaVuSans());

    // A second redraw without a name keeps DejaVu Sans and gives the same picture.
    s.keepFontName = true;
    preview::drawPreview(named, s);
    QCOMPARE(named.fontName(), testsupport::dejaVuSans());
    Canvas expected(384, 501);
    stamp(expected, inkOf(QStringLiteral("Kept"), 13), 2, 0, platform::kBlack);
    QCOMPARE(named.image(), expected.image());

    // The size changes with every redraw.
    s.glyphs.fontSize = 20;
    preview::drawPreview(named, s);
    QCOMPARE(named.fontSize(), 20);
    Canvas larger(384, 501);
    stamp(larger, inkOf(QStringLiteral("Kept"), 20), 2, 0, platform::kBlack);
    QCOMPARE(named.image(), larger.image());
}

void PreviewTest::linesBelowTheSurfaceAreNotSeen_data()
{
    QTest::addColumn<int>("fontType");
    QTest::addColumn<int>("lastSeen");
    QTest::newRow("line height 16") << 1 << 31;
    QTest::newRow("line height 8") << 0 << 62;
}

void PreviewTest::linesBelowTheSurfaceAreNotSeen()
{
    QFETCH(int, fontType);
    QFETCH(int, lastSeen);

    PreviewSettings s = baseSettings();
    s.fontType = std::uint8_t(fontType);
    s.shadowOn = true;
    s.shadowColor = kRed;
    const auto draw = [&](int lineCount) {
        s.lines.clear();
        // Neighbouring lines differ in length, so a line is not hidden under the one before.
        for (int i = 0; i < lineCount; ++i)
            s.lines.append(kBlock.repeated(1 + i % 3));
        Canvas c(384, 501);
        preview::drawPreview(c, s);
        return c.image();
    };
    // The last line whose top lies on the surface shows; the ones after it change nothing.
    QVERIFY(draw(lastSeen + 1) != draw(lastSeen));
    QCOMPARE(draw(lastSeen + 2), draw(lastSeen + 1));
    QCOMPARE(draw(lastSeen + 40), draw(lastSeen + 1));
}

void PreviewTest::gridLines_data()
{
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<int>>("rows");
    // The default surface: 48 vertical lines, the 48th at x = 384 just outside; 62 horizontal
    // lines, the last at y = 496.
    QTest::newRow("default surface") << QSize(384, 501) << QSize(384, 501) << steps(8, 376, 8) << steps(8, 496, 8);
    QTest::newRow("48th line on a wider surface")
        << QSize(400, 501) << QSize(384, 501) << steps(8, 384, 8) << QList<int>{};
    QTest::newRow("image larger than its surface")
        << QSize(384, 501) << QSize(600, 800) << steps(8, 376, 8) << steps(8, 496, 8);
    QTest::newRow("image smaller than 8") << QSize(384, 501) << QSize(7, 7) << QList<int>{} << QList<int>{};
}

void PreviewTest::gridLines()
{
    QFETCH(QSize, surface);
    QFETCH(QSize, client);
    QFETCH(QList<int>, columns);
    QFETCH(QList<int>, rows);

    Canvas canvas(surface.width(), surface.height());
    PreviewSettings s = baseSettings();
    s.grid = true;
    s.clientWidth = client.width();
    s.clientHeight = client.height();
    preview::drawPreview(canvas, s);

    if (client.width() >= surface.width() && client.height() >= surface.height()) {
        QCOMPARE(gridColumns(canvas), columns);
        QCOMPARE(gridRows(canvas), rows);
    } else {
        // Lines end at the image's edge: compare with the grid set pixel by pixel.
        Canvas expected(surface.width(), surface.height());
        stampGrid(expected, client.width(), client.height());
        QCOMPARE(canvas.image(), expected.image());
        for (int x : columns)
            QCOMPARE(canvas.pixel(x, 0), kGrid);
    }
    QCOMPARE(canvas.pixel(0, 0), platform::kWhite);
    QCOMPARE(canvas.penColor(), kGrid);
}

void PreviewTest::swatches_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("no lines") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("first row") << 16;
    QTest::newRow("one into the second row") << 17;
    QTest::newRow("fills the image") << 256;
    QTest::newRow("past the image") << 300;
}

void PreviewTest::swatches()
{
    QFETCH(int, count);

    // A picture from before: nothing is cleared, so what no cell covers stays.
    Canvas canvas(160, 160);
    fill(canvas, kRed);
    const TPalette palette(paletteLines(count, 0), 0);
    preview::drawPaletteGrid(canvas, palette);

    Canvas expected(160, 160);
    fill(expected, kRed);
    for (int k = 0; k < count; ++k)
        stampCell(expected, k, entryColor(k, 0));
    QCOMPARE(canvas.image(), expected.image());
}

void PreviewTest::shorterPaletteLeavesOldCells()
{
    Canvas canvas(160, 160);
    preview::drawPaletteGrid(canvas, TPalette(paletteLines(40, 0), 0));
    preview::drawPaletteGrid(canvas, TPalette(paletteLines(20, 5), 0));

    Canvas expected(160, 160);
    for (int k = 0; k < 40; ++k)
        stampCell(expected, k, entryColor(k, k < 20 ? 5 : 0));
    QCOMPARE(canvas.image(), expected.image());
}

void PreviewTest::faultyEntryStopsTheSwatches()
{
    Canvas canvas(160, 160);
    const TPalette palette(
        {paletteLine(248, 248, 248), paletteLine(0, 0, 255), QStringLiteral("  0 1x6   0"), paletteLine(8, 8, 8)}, 0);
    try {
        preview::drawPaletteGrid(canvas, palette);
        QFAIL("a field that is no integer must stop the drawing");
    } catch (const platform::Error& e) {
        QCOMPARE(e.text(), platform::notAValidIntegerText(QStringLiteral("1x6")));
    }
    Canvas expected(160, 160);
    stampCell(expected, 0, 0xF8F8F8u);
    stampCell(expected, 1, kBlue);
    QCOMPARE(canvas.image(), expected.image());
}

QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
