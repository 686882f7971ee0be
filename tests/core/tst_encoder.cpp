// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The tile encoder, the trim search and the tile sheet on surfaces built pixel by pixel.

#include "platform/Canvas.h"
#include "conversion/TileSheet.h"

#include <QRandomGenerator>
#include <QtTest>

#include <iterator>

using namespace conversion;

namespace {

using Pixels = QList<QPoint>;

// The three values the encoder reads, fixed ("None" alignment, no palette unless set).
struct EncoderSettings : EncoderInputs {
    // With no palette every inked pixel encodes as index 1. A test may change these fields after
    // it has built an encoder, which asks for them again through the functions below.
    const TPalette* palette = nullptr;
    std::uint16_t paletteNumber = 0;
    // 2 is "None": rows keep their place in the tile. 1 is "Top": the first inked row moves to the
    // top of the tile. The table below uses 0 as a value that is neither.
    std::uint8_t alignMode = 2;

    const TPalette* Palette() override { return palette; }
    std::uint16_t PaletteNumber() override { return paletteNumber; }
    std::uint8_t AlignMode() override { return alignMode; }
};

// A colour keeps red in its lowest byte, then green, then blue, so 0xF8 in the low byte is red and
// in the third byte is blue.
constexpr platform::Color kInk = 0x000000F8u;    // red 248: palette entry 2 below
constexpr platform::Color kInk9 = 0x00F80000u;   // blue 248: palette entry 9 below
constexpr platform::Color kOther = 0x00123456u;  // in no palette entry

// Sixteen entries: 0 white, 1 black, 2 red, 9 blue, the rest grey levels that never match.
QStringList testPalette()
{
    // Entry i starts as the grey 8 + 8 * i, written as three numbers of three digits: entry 3 is
    // "032 032 032". One argument fills all three places because each is marked %1. Entries 0, 1,
    // 2 and 9 are replaced afterwards.
    QStringList lines;
    for (int i = 0; i < 16; ++i)
        lines << QStringLiteral("%1 %1 %1").arg(8 + 8 * i, 3, 10, QLatin1Char('0'));
    lines[0] = QStringLiteral("248 248 248");
    lines[1] = QStringLiteral("000 000 000");
    lines[2] = QStringLiteral("248 000 000");
    lines[9] = QStringLiteral("000 000 248");
    return lines;
}

// Pixels that are not listed stay white, which the encoder and the scans take as background. The
// surface is 558x25, and several tests count on these sizes to reach just past an edge.
platform::Canvas surfaceWith(const Pixels& pixels, platform::Color color)
{
    platform::Canvas surface(558, 25);
    for (const QPoint& p : pixels)
        surface.setPixel(p.x(), p.y(), color);
    return surface;
}

// Both corners belong to the block, so (0, 0, 3, 0) is four pixels in one row. A second corner
// before the first gives an empty list.
Pixels block(int x1, int y1, int x2, int y2)
{
    Pixels pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            pixels << QPoint(x, y);
    return pixels;
}

// Takes just the bytes the encoder counts as used: 8, 16 or 32 for a tile of 1, 2 or 4 bits per
// pixel, and none when the alignment is unknown.
QByteArray bytesOf(const EncodedTile& tile)
{
    return QByteArray(reinterpret_cast<const char*>(tile.bytes.data()), tile.size);
}

// Reads through TileByte, one position at a time, so a test can pick out single tiles without
// taking the whole saved area.
QByteArray storeBytes(const TSNESFontObject& store, int from, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(store.TileByte(from + i)));
    return bytes;
}

// A full 8x8 tile of 2 bpp ink in column 0 with index 1: 80 00 in every row.
const QByteArray kColumn0Tile2bpp = QByteArray::fromHex("80008000800080008000800080008000");

} // namespace

// The tests follow a glyph's way to the store. EncodeTile turns 8x8 pixels into bytes, trimGlyph
// finds the inked limits, and TileSheet turns a slot of band D, sub-row V and column C into a byte
// position. encodeGlyphTiles joins the three for a whole glyph and moves the slot on, so later
// tests check both the bytes and the slot left behind.
class EncoderTest : public QObject {
    Q_OBJECT
private slots:
    void encodeTile_data();
    void encodeTile();
    void planePairsOrder();
    void lookupFollowsPaletteChange();
    void rowsFollowThePixelRule_data();
    void rowsFollowThePixelRule();
    void trim_data();
    void trim();
    void trimFollowsTheScans();
    void emptyScans();
    void tileGrid_data();
    void tileGrid();
    void slotPosition_data();
    void slotPosition();
    void glyphsFillBandsColumnByColumn();
    void lastColumnMovesToNextBand();
    void thirdTileRowLandsInNextBandAndIsReported();
    void topAlignmentKeepsEachTileInItsSlot();
    void band32At4bppIsBeyondTheSavedArea();
    void slotStopsAtTheEndOfThe2bppSheet();
    void noWrapOntoTheStartOfTheTileArea();
};

void EncoderTest::encodeTile_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<bool>("withPalette");
    QTest::addColumn<Pixels>("pixels");
    QTest::addColumn<uint>("color");
    QTest::addColumn<int>("x0");
    QTest::addColumn<QList<int>>("limits"); // left, right, top, bottom
    // The alignment code goes straight into the settings: 2 for "None", 1 for "Top", and 0 in one
    // row for a value the encoder does not know.
    QTest::addColumn<int>("align");
    QTest::addColumn<QByteArray>("expected");

    const QList<int> full{0, 7, 0, 7};
    // Index 2 is binary 10, so plane 0's byte stays 00 and plane 1's byte gets bit 7, the bit of
    // column 0: row 0 reads 00 80.
    QTest::newRow("2bpp index 2 at column 0 row 0")
        << 2 << true << Pixels{{0, 0}} << uint(kInk) << 0 << full << 2
        << QByteArray::fromHex("00800000000000000000000000000000");
    // Index 9 is binary 1001, planes 0 and 3. Row 1 begins at byte 4, and column 7 is bit 0, so
    // bytes 4 to 7 are 01 00 00 01.
    QTest::newRow("4bpp index 9 at column 7 row 1")
        << 4 << true << Pixels{{7, 1}} << uint(kInk9) << 0 << full << 2
        << QByteArray::fromHex("00000000010000010000000000000000"
                               "00000000000000000000000000000000");
    QTest::newRow("1bpp row 0 columns 0-3 index 1")
        << 1 << true << block(0, 0, 3, 0) << uint(0) << 0 << full << 2
        << QByteArray::fromHex("F000000000000000");
    // The palette search answers 255 for a colour it does not hold, and only as many low bits as
    // there are planes are kept: 15 at 4 bits per pixel, 3 at 2 and 1 at 1, as this row and the
    // next two expect.
    QTest::newRow("unmatched colour 4bpp is index 15")
        << 4 << true << Pixels{{0, 0}} << uint(kOther) << 0 << full << 2
        << QByteArray::fromHex("80808080") + QByteArray(28, 0);
    QTest::newRow("unmatched colour 2bpp is index 3")
        << 2 << true << Pixels{{1, 0}} << uint(kOther) << 0 << full << 2
        << QByteArray::fromHex("4040") + QByteArray(14, 0);
    QTest::newRow("unmatched colour 1bpp is index 1")
        << 1 << true << Pixels{{2, 0}} << uint(kOther) << 0 << full << 2
        << QByteArray::fromHex("20") + QByteArray(7, 0);
    // All 64 pixels are inked, but index 0 sets no bit in any plane, so the tile equals an empty
    // one.
    QTest::newRow("entry 0 encodes like the background")
        << 4 << true << block(0, 0, 7, 7) << uint(0x00F8F8F8) << 0 << full << 2 << QByteArray(32, 0);
    // The colour plays no part without a palette: both pixels are index 1 and set a bit in plane 0
    // alone. (7, 7) is bit 0 of the last row, whose four bytes start at byte 28.
    QTest::newRow("no palette: plane 0 only")
        << 4 << false << Pixels{{0, 0}, {7, 7}} << uint(kOther) << 0 << full << 2
        << QByteArray::fromHex("80000000") + QByteArray(24, 0) + QByteArray::fromHex("01000000");
    // Columns 2 to 5 are bits 5 to 2, which make 0x3C in each of the eight rows.
    QTest::newRow("limits left 2 right 5")
        << 1 << false << block(0, 0, 7, 7) << uint(kInk) << 0 << QList<int>{2, 5, 0, 7} << 2
        << QByteArray(8, char(0x3C));
    // Rows outside the limits are written as zeros and still take up their bytes, so row 3 stays
    // the fourth byte.
    QTest::newRow("None top 3 bottom 5")
        << 1 << false << block(0, 0, 7, 7) << uint(kInk) << 0 << QList<int>{0, 7, 3, 5} << 2
        << QByteArray::fromHex("000000FFFFFF0000");
    // The diagonal tells the rows apart. Row 3 has its pixel in column 3, which is 0x10, and
    // becomes the first byte; five rows are used and three zero bytes fill the tile.
    QTest::newRow("Top top 3 bottom 7 padded to the tile size")
        << 1 << false << Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}} << uint(kInk)
        << 0 << QList<int>{0, 7, 3, 7} << 1 << QByteArray::fromHex("1008040201000000");
    QTest::newRow("Top 2bpp top 6 bottom 7 padded")
        << 2 << false << block(0, 0, 0, 7) << uint(kInk) << 0 << QList<int>{0, 7, 6, 7} << 1
        << QByteArray::fromHex("80008000") + QByteArray(12, 0);
    // The size is 0 here, rather than a tile of zeros.
    QTest::newRow("unknown alignment writes nothing")
        << 2 << false << block(0, 0, 7, 7) << uint(kInk) << 0 << full << 0 << QByteArray();
    // The origin is subtracted from the pixel's place: 17 - 16 is column 1, bit 6, which is 0x40
    // in the byte of row 3.
    QTest::newRow("tile origin away from 0")
        << 1 << false << Pixels{{17, 3}} << uint(kInk) << 16 << full << 2
        << QByteArray::fromHex("00000040") + QByteArray(4, 0);
    // Limits past column 7 (a negative measured width keeps R at its low 8 bits): column c still goes
    // to bit 8p + 7 - c, which for c > 7 lies in a lower plane's byte or below bit 0 (dropped).
    QTest::newRow("right limit past column 7")
        << 2 << true << Pixels{{9, 0}, {35, 0}} << uint(kInk) << 0 << QList<int>{0, 40, 0, 0} << 2
        << QByteArray::fromHex("4000") + QByteArray(14, 0);
    // The surface ends at column 557. From origin 554, tile columns 0 to 3 are white pixels on it
    // and columns 4 to 7 lie past its edge, which makes 0F in the one row within the limits.
    QTest::newRow("pixels outside the surface are inked")
        << 1 << false << Pixels{} << uint(kInk) << 554 << QList<int>{0, 7, 0, 0} << 2
        << QByteArray::fromHex("0F") + QByteArray(7, 0);
}

void EncoderTest::encodeTile()
{
    QFETCH(int, bpp);
    QFETCH(bool, withPalette);
    QFETCH(Pixels, pixels);
    QFETCH(uint, color);
    QFETCH(int, x0);
    QFETCH(QList<int>, limits);
    QFETCH(int, align);
    QFETCH(QByteArray, expected);

    // Ink of colour 0 stands for black, palette entry 1.
    const platform::Canvas surface = surfaceWith(pixels, color ? color : platform::kBlack);
    // The palette's second argument is a depth code, not a number of bits: 0, 1 and 2 stand for 1,
    // 2 and 4 bits per pixel. It has to go with the depth given to the encoder.
    const TPalette palette(testPalette(), std::uint8_t(bpp == 1 ? 0 : bpp == 2 ? 1 : 2));
    EncoderSettings inputs;
    inputs.palette = withPalette ? &palette : nullptr;
    inputs.alignMode = std::uint8_t(align);
    TileEncoder encoder(surface, inputs, std::uint8_t(bpp));
    const EncodedTile tile = encoder.EncodeTile(x0, 0, std::uint8_t(limits[0]), std::uint8_t(limits[1]),
                                                std::uint8_t(limits[2]), std::uint8_t(limits[3]));
    // Compared as hexadecimal text, so that a failure shows the bytes readably.
    QCOMPARE(bytesOf(tile).toHex(), expected.toHex());
}

void EncoderTest::planePairsOrder()
{
    // Index 9 (planes 0 and 3) at column 7 of row 1, index 2 (plane 1) at column 0 of row 0.
    platform::Canvas surface(558, 25);
    surface.setPixel(7, 1, kInk9);
    surface.setPixel(0, 0, kInk);
    const TPalette palette(testPalette(), 2);
    EncoderSettings inputs;
    inputs.palette = &palette;

    // The default order keeps the four plane bytes of a row together: 00 80 00 00 for row 0, then
    // 01 00 00 01 for row 1.
    TileEncoder rows(surface, inputs, 4);
    QCOMPARE(bytesOf(rows.EncodeTile(0, 0, 0, 7, 0, 7)).toHex(),
             QByteArray::fromHex("00800000010000010000000000000000"
                                 "00000000000000000000000000000000")
                 .toHex());
    // Plane pairs put planes 0 and 1 of all eight rows in the first 16 bytes and planes 2 and 3 in
    // the last 16. Index 9 in row 1 therefore splits into 01 00 at byte 2 and 00 01 at byte 18.
    TileEncoder pairs(surface, inputs, 4, TileByteOrder::PlanePairs);
    QCOMPARE(bytesOf(pairs.EncodeTile(0, 0, 0, 7, 0, 7)).toHex(),
             QByteArray::fromHex("00800100000000000000000000000000"
                                 "00000001000000000000000000000000")
                 .toHex());
    // At 2 bpp both orders are the console's own.
    TileEncoder pairs2(surface, inputs, 2, TileByteOrder::PlanePairs);
    TileEncoder rows2(surface, inputs, 2);
    QCOMPARE(bytesOf(pairs2.EncodeTile(0, 0, 0, 7, 0, 7)), bytesOf(rows2.EncodeTile(0, 0, 0, 7, 0, 7)));
}

void EncoderTest::lookupFollowsPaletteChange()
{
    // The same colour in two sub-palettes at different positions: the number current at each
    // pixel decides, once the remembered lookups are forgotten between characters.
    QStringList lines = testPalette();
    // Sixteen more entries form sub-palette 1, where the red that is entry 2 of sub-palette 0
    // stands at entry 3.
    for (int i = 0; i < 16; ++i)
        lines << (i == 3 ? QStringLiteral("248 000 000") : QStringLiteral("008 008 008"));
    const TPalette palette(lines, 2);
    platform::Canvas surface(558, 25);
    surface.setPixel(0, 0, kInk);
    EncoderSettings inputs;
    inputs.palette = &palette;
    TileEncoder encoder(surface, inputs, 4);
    QCOMPARE(encoder.ColorIndex(kInk), 2);
    inputs.paletteNumber = 0x101; // only the low 8 bits count
    // The encoder keeps the index it found for a colour. A change of the palette number counts for
    // a colour already looked up once this has been called.
    encoder.ForgetLookups();
    QCOMPARE(encoder.ColorIndex(kInk), 3);
    // Taking the palette away needs no such call: the next lookup already gives 1.
    inputs.palette = nullptr;
    QCOMPARE(encoder.ColorIndex(kInk), 1);
}

void EncoderTest::rowsFollowThePixelRule_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<bool>("withPalette");
    QTest::newRow("1 bpp") << 1 << true;
    QTest::newRow("2 bpp") << 2 << true;
    QTest::newRow("4 bpp") << 4 << true;
    QTest::newRow("4 bpp, no palette") << 4 << false;
}

void EncoderTest::rowsFollowThePixelRule()
{
    // Random tiles of a few colours (runs of one colour, colours in no entry, white between) at
    // random limits and places, the surface's edges included: every byte and the count of
    // pixels that match no colour are those of the rule applied pixel by pixel.
    QFETCH(int, bpp);
    QFETCH(bool, withPalette);
    const TPalette palette(testPalette(), std::uint8_t(bpp == 1 ? 0 : bpp == 2 ? 1 : 2));
    EncoderSettings inputs;
    inputs.palette = withPalette ? &palette : nullptr;
    // White is listed twice, so about a third of the draws are background and the runs of ink have
    // gaps between them.
    const platform::Color colours[] = {platform::kWhite, platform::kWhite, platform::kBlack, kInk, kInk9, kOther};
    // The seed is the depth, so a failing round number can be reproduced. The two 4 bpp rows draw
    // the same surfaces and limits, once with the palette and once without.
    QRandomGenerator random{std::uint32_t(bpp)};
    for (int round = 0; round < 2000; ++round) {
        platform::Canvas surface(20, 12);
        // A new colour is drawn with a chance of 1 in runs: a value of 1 draws anew at every
        // pixel, while 4 tends to give longer stretches of one colour. The first pixel of a line
        // has no left neighbour to copy and is always drawn.
        const int runs = 1 + random.bounded(4);
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                if (random.bounded(runs) == 0 || x == 0)
                    surface.setPixel(x, y, colours[random.bounded(int(std::size(colours)))]);
                else
                    surface.setPixel(x, y, surface.pixel(x - 1, y));
            }
        }
        // The upper bound is not included, so x0 runs from -2 to 17 and y0 from -2 to 9. On a
        // surface of 20x12 a tile can hang over any of the four edges.
        const int x0 = random.bounded(-2, 18);
        const int y0 = random.bounded(-2, 10);
        // Left and right are drawn independently, so left can be greater than right. No column is
        // then looked at, and a full tile of zeros is expected.
        const std::uint8_t left = std::uint8_t(random.bounded(8));
        const std::uint8_t right = std::uint8_t(random.bounded(8));
        TileEncoder encoder(surface, inputs, std::uint8_t(bpp));
        const EncodedTile tile = encoder.EncodeTile(x0, y0, left, right, 0, 7);

        QByteArray expected;
        int unmatched = 0;
        for (int i = 0; i < 8; ++i) {
            std::uint32_t row = 0;
            for (int c = left; c <= right; ++c) {
                const platform::Color colour = surface.pixel(x0 + c, y0 + i);
                if (colour == platform::kWhite)
                    continue;
                const std::uint8_t index = withPalette ? palette.FindColorIndex(colour, 0) : 1;
                // Counted on the full value of 255, before the planes cut it down. At 4 bits per
                // pixel the tile alone could not tell an unmatched colour from entry 15.
                unmatched += index == 255;
                for (int p = 0; p < bpp; ++p)
                    row |= std::uint32_t((index >> p) & 1) << (8 * p + 7 - c);
            }
            // Plane p was gathered in bits 8p to 8p + 7 of the row, so shifting by 8p and keeping
            // the low byte gives the planes in rising order.
            for (int p = 0; p < bpp; ++p)
                expected.append(char(row >> (8 * p)));
        }
        QVERIFY2(bytesOf(tile) == expected, qPrintable(QStringLiteral("round %1").arg(round)));
        // A new encoder is made in each round, so its count starts from nothing. White pixels and
        // pixels outside the left and right limits do not count.
        QCOMPARE(encoder.UnmatchedPixels(), unmatched);
    }
}

void EncoderTest::trim_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("ink"); // null for none
    QTest::addColumn<int>("widthByte");
    QTest::addColumn<QList<int>>("limits"); // left, right, top, bottom

    // The width byte is the measured width less the columns trimmed away, not the number of
    // columns kept. For width 7 the right limit starts at 7; column 7 is empty, so it drops to 6
    // and the width byte goes from 7 to 6. At width 8 column 7 has ink and nothing is trimmed.
    QTest::newRow("full 7-wide glyph") << 7 << 10 << QRect(0, 0, 7, 10) << 6 << QList<int>{0, 6, 0, 7};
    QTest::newRow("full 8-wide glyph") << 8 << 10 << QRect(0, 0, 8, 10) << 8 << QList<int>{0, 7, 0, 7};
    QTest::newRow("ink in columns 1-3 of 5") << 5 << 10 << QRect(1, 0, 3, 10) << 2 << QList<int>{1, 3, 0, 7};
    QTest::newRow("space of 4") << 4 << 10 << QRect() << 0 << QList<int>{4, 4, 7, 7};
    // A blank glyph moves the left limit up to the right one. That limit starts no higher than 7,
    // so seven columns are trimmed from a width of 10 and 3 is left.
    QTest::newRow("space of 10") << 10 << 10 << QRect() << 3 << QList<int>{7, 7, 7, 7};
    QTest::newRow("10 wide, ink in 0-8") << 10 << 10 << QRect(0, 0, 9, 10) << 10 << QList<int>{0, 7, 0, 7};
    QTest::newRow("ink in rows 2-5 of 10") << 6 << 10 << QRect(0, 2, 6, 4) << 5 << QList<int>{0, 5, 2, 5};
    QTest::newRow("ink in rows 1-3 of 5") << 6 << 5 << QRect(0, 1, 6, 3) << 5 << QList<int>{0, 5, 1, 3};
    // The column scans go down the full height of 12 and find the ink in rows 9 and 10, so columns
    // are trimmed as usual. The row limits stop at 7, where rows 0 to 7 hold nothing, so both end
    // there.
    QTest::newRow("ink below row 7 only") << 6 << 12 << QRect(0, 9, 6, 2) << 5 << QList<int>{0, 5, 7, 7};
    QTest::newRow("width 0") << 0 << 10 << QRect() << 0 << QList<int>{0, 0, 7, 7};
}

void EncoderTest::trim()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QRect, ink);
    QFETCH(int, widthByte);
    QFETCH(QList<int>, limits);

    Pixels pixels;
    // QRect's right and bottom are the last column and row inside it, which is what block expects
    // of its second corner.
    if (!ink.isNull())
        pixels = block(ink.left(), ink.top(), ink.right(), ink.bottom());
    const platform::Canvas surface = surfaceWith(pixels, kInk);
    const GlyphTrim t = trimGlyph(surface, width, height);
    QCOMPARE(int(t.widthByte), widthByte);
    QCOMPARE((QList<int>{t.left, t.right, t.top, t.bottom}), limits);
}

void EncoderTest::trimFollowsTheScans()
{
    // Random ink on surfaces of several sizes and random measured sizes, negative ones and ones
    // past the surface included: the limits and width byte are those of the empty-column and
    // empty-row scans applied one at a time.
    QRandomGenerator random{16};
    for (int round = 0; round < 3000; ++round) {
        // Sizes run from 8x8 to 47x27, while the measured sizes below reach 59 and 39, so the
        // scans often run past an edge.
        platform::Canvas surface(8 + random.bounded(40), 8 + random.bounded(20));
        const int dots = random.bounded(6);
        for (int i = 0; i < dots; ++i)
            surface.setPixel(random.bounded(surface.width()), random.bounded(surface.height()), kInk);
        const std::int32_t width = random.bounded(-300, 60);
        const std::int32_t height = random.bounded(-300, 40);

        GlyphTrim expected;
        // Only the low 8 bits of the measured width are kept: -300 becomes 212.
        expected.widthByte = std::uint8_t(width);
        expected.right = rightLimitStart(width);
        expected.bottom = bottomLimitStart(height);
        // The order of the scans decides where a blank glyph ends up. The left limit moves first
        // and goes all the way to the right one; with the right scan first, both would end at
        // column 0.
        while (ColumnIsEmpty(surface, expected.left, height) && expected.left < expected.right) {
            ++expected.left;
            --expected.widthByte;
        }
        // Runs from where the left scan stopped, and the second condition keeps the limits from
        // crossing: they can meet but not pass. The two row scans work the same way, top before
        // bottom, and leave the width byte alone.
        while (ColumnIsEmpty(surface, expected.right, height) && expected.left < expected.right) {
            --expected.right;
            --expected.widthByte;
        }
        while (RowIsEmpty(surface, expected.top, width) && expected.top < expected.bottom)
            ++expected.top;
        while (RowIsEmpty(surface, expected.bottom, width) && expected.top < expected.bottom)
            --expected.bottom;

        const GlyphTrim t = trimGlyph(surface, width, height);
        const auto text = [](const GlyphTrim& g) {
            return QStringLiteral("%1 %2 %3 %4 w%5").arg(g.left).arg(g.right).arg(g.top).arg(g.bottom).arg(g.widthByte);
        };
        QVERIFY2(text(t) == text(expected), qPrintable(QStringLiteral("round %1: %2 against %3").arg(round).arg(text(t), text(expected))));
    }
}

void EncoderTest::emptyScans()
{
    platform::Canvas surface(558, 25);
    surface.setPixel(3, 0, kInk);
    // A height of 0 looks at no rows, so the column counts as empty although (3, 0) is inked. With
    // a height of 1 the pixel is seen.
    QVERIFY(ColumnIsEmpty(surface, 3, 0));
    QVERIFY(!ColumnIsEmpty(surface, 3, 1));
    // The width is a count of columns: 3 covers columns 0 to 2 and misses the ink in column 3,
    // while 4 reaches it.
    QVERIFY(RowIsEmpty(surface, 0, 3));
    QVERIFY(!RowIsEmpty(surface, 0, 4));
    QVERIFY(RowIsEmpty(surface, 0, -5));
    // Beyond the surface nothing is white.
    QVERIFY(!ColumnIsEmpty(surface, 0, 26));
    // Columns end at 557, so a width of 559 takes in column 558, which lies outside and counts as
    // ink. In the same way a height of 26 on 25 rows does so for the column above.
    QVERIFY(!RowIsEmpty(surface, 1, 559));
}

void EncoderTest::tileGrid_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tiles");
    // size div 8, plus 1 when size mod 8 is not 0, with division and remainder truncated toward 0;
    // a count below 1 gives no tiles.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("7") << 7 << 1;
    QTest::newRow("8") << 8 << 1;
    QTest::newRow("9") << 9 << 2;
    QTest::newRow("16") << 16 << 2;
    QTest::newRow("17") << 17 << 3;
    // The quotient is 0 and the remainder -1, which is not 0 and adds one tile. For -8 the
    // quotient is -1 with no remainder, and for -9 it is -1 plus 1; both give none.
    QTest::newRow("-1") << -1 << 1;
    QTest::newRow("-7") << -7 << 1;
    QTest::newRow("-8") << -8 << 0;
    QTest::newRow("-9") << -9 << 0;
    QTest::newRow("-17") << -17 << 0;
}

void EncoderTest::tileGrid()
{
    QFETCH(int, size);
    QFETCH(int, tiles);
    QCOMPARE(tileCount(size), tiles);
}

void EncoderTest::slotPosition_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<QList<int>>("slot"); // D, V, C
    QTest::addColumn<uint>("position");
    QTest::newRow("origin") << 2 << QList<int>{0, 0, 0} << 0u;
    // A band is 32 tiles, two sub-rows of 16 columns, so (1, 1, 3) is tile 32 + 16 + 3 = 51. At 16
    // bytes a tile that is 816; the next two rows have 8 and 32 bytes a tile.
    QTest::newRow("(1,1,3) at 2bpp") << 2 << QList<int>{1, 1, 3} << 816u;
    QTest::newRow("(1,1,3) at 1bpp") << 1 << QList<int>{1, 1, 3} << 408u;
    QTest::newRow("(1,1,3) at 4bpp") << 4 << QList<int>{1, 1, 3} << 1632u;
    // 32 bands of 32 tiles at 32 bytes each come to 32768, the first position past the saved tile
    // area.
    QTest::newRow("band 32 at 4bpp") << 4 << QList<int>{32, 0, 0} << 32768u;
    QTest::newRow("(127,1,15) at 2bpp") << 2 << QList<int>{127, 1, 15} << 65520u;
    // Sub-row 2 is not a row of its own band: tile 37 is the same place as (1, 0, 5), in the next
    // band.
    QTest::newRow("third row (0,2,5) at 2bpp") << 2 << QList<int>{0, 2, 5} << 592u;
}

void EncoderTest::slotPosition()
{
    QFETCH(int, bpp);
    QFETCH(QList<int>, slot);
    QFETCH(uint, position);
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    TileSheet sheet(store, std::uint8_t(bpp));
    sheet.SetSlot(std::uint16_t(slot[0]), std::uint16_t(slot[1]), std::uint16_t(slot[2]));
    QCOMPARE(sheet.SlotPosition(), position);
}

void EncoderTest::glyphsFillBandsColumnByColumn()
{
    // 2 bpp, "None", 8 x 16 glyphs inked in column 0: glyph g has its upper tile at
    // 16 * (32 * (g / 16) + g % 16) and its lower tile 256 bytes after it.
    const platform::Canvas surface = surfaceWith(block(0, 0, 0, 15), kInk);
    EncoderSettings inputs;
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    TileEncoder encoder(surface, inputs, 2);
    TileSheet sheet(store, 2);
    const GlyphTrim trim = trimGlyph(surface, 8, 16);
    // The last argument is the glyph's number, by which the sheet later reports the glyphs that
    // are incomplete. It does not choose the slot: that comes from the sheet, which moves one
    // column on after each glyph.
    for (int g = 0; g < 40; ++g)
        encodeGlyphTiles(encoder, sheet, 8, 16, trim, g);
    for (int g = 0; g < 40; ++g) {
        // Glyph 17 is in band 1, column 1: 16 * 33 = 528 for its upper tile and 784 for the lower
        // one.
        const int upper = 16 * (32 * (g / 16) + g % 16);
        QCOMPARE(storeBytes(store, upper, 16).toHex(), kColumn0Tile2bpp.toHex());
        QCOMPARE(storeBytes(store, upper + 256, 16).toHex(), kColumn0Tile2bpp.toHex());
    }
    // Tile 72 is the first column after glyph 39, in band 2, and must still be untouched.
    QCOMPARE(storeBytes(store, 16 * (32 * 2 + 8), 16), QByteArray(16, 0));
    QCOMPARE((QList<int>{sheet.D(), sheet.V(), sheet.C()}), (QList<int>{2, 0, 8}));
    QCOMPARE(sheet.TilesStored(), 80);
    QCOMPARE(sheet.IncompleteGlyphs(), 0);
}

void EncoderTest::lastColumnMovesToNextBand()
{
    const platform::Canvas surface = surfaceWith(block(0, 0, 0, 7), kInk);
    EncoderSettings inputs;
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    TileEncoder encoder(surface, inputs, 2);
    TileSheet sheet(store, 2);
    // Column 15 is the last of its band, so the glyph's second tile column has to go to the next
    // one.
    sheet.SetSlot(0, 0, 15);
    // A glyph 12 wide and 8 tall: two tile columns of one row, at (0,0,15) and (1,0,0).
    encodeGlyphTiles(encoder, sheet, 12, 8, trimGlyph(surface, 12, 8), 0);
    QCOMPARE(storeBytes(store, 16 * 15, 16).toHex(), kColumn0Tile2bpp.toHex());
    QCOMPARE(storeBytes(store, 16 * 32, 16), QByteArray(16, 0)); // second column: no ink
    QCOMPARE(storeBytes(store, 16 * 31, 16), QByteArray(16, 0)); // sub-row 1 left alone
    QCOMPARE((QList<int>{sheet.D(), sheet.V(), sheet.C()}), (QList<int>{1, 0, 1}));
    // The blank second tile counts as stored too; a tile needs no ink to take its place in the
    // sheet.
    QCOMPARE(sheet.TilesStored(), 2);
}

void EncoderTest::thirdTileRowLandsInNextBandAndIsReported()
{
    // Glyph 0 is 8 x 24 at (0,0,2): its tiles go to 2, 18 and 34 (band 1, column 2); the next
    // column is (0,0,3). Glyphs that reach band 1 column 2 write over the third tile.
    platform::Canvas tall = surfaceWith(block(0, 0, 0, 23), kInk);
    EncoderSettings inputs;
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    TileSheet sheet(store, 2);
    sheet.SetSlot(0, 0, 2);
    {
        // This encoder reads the tall surface and lives only in this block. The later glyphs use
        // another one on a blank surface, while the sheet and its slot carry on from here.
        TileEncoder encoder(tall, inputs, 2);
        encodeGlyphTiles(encoder, sheet, 8, 24, trimGlyph(tall, 8, 24), 0);
    }
    QCOMPARE((QList<int>{sheet.D(), sheet.V(), sheet.C()}), (QList<int>{0, 0, 3}));
    for (int tile : {2, 18, 34})
        QCOMPARE(storeBytes(store, 16 * tile, 16).toHex(), kColumn0Tile2bpp.toHex());
    QCOMPARE(sheet.IncompleteGlyphs(), 0);

    // Blank 8 x 16 glyphs 1 to 15 fill columns 3 to 15 of band 0 and columns 0 and 1 of band 1,
    // glyph 16 lands on column 2 of band 1.
    const platform::Canvas blank(558, 25);
    TileEncoder encoder(blank, inputs, 2);
    // Starting at column 3, glyph 13 takes column 15, and glyphs 14 and 15 take columns 0 and 1 of
    // band 1. None of their tiles is tile 34, so glyph 0 is still whole after the loop.
    for (int g = 1; g <= 15; ++g)
        encodeGlyphTiles(encoder, sheet, 8, 16, trimGlyph(blank, 8, 16), g);
    QCOMPARE(sheet.IncompleteGlyphs(), 0);
    encodeGlyphTiles(encoder, sheet, 8, 16, trimGlyph(blank, 8, 16), 16);
    QCOMPARE(storeBytes(store, 16 * 34, 16), QByteArray(16, 0));
    // The glyph whose tile was overwritten is the one reported, not the one that wrote over it.
    // Blank glyphs do this as well, since their zeros replace what was there.
    QCOMPARE(sheet.IncompleteGlyphs(), 1);
    QVERIFY(sheet.IsIncomplete(0));
    QVERIFY(!sheet.IsIncomplete(16));
}

void EncoderTest::topAlignmentKeepsEachTileInItsSlot()
{
    // "Top", a glyph 8 x 13 inked in rows 3 to 12: the upper tile starts at row 3 and is padded,
    // the lower tile gets its own slot 256 bytes on.
    const platform::Canvas surface = surfaceWith(block(0, 3, 0, 12), kInk);
    EncoderSettings inputs;
    inputs.alignMode = 1;
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    TileEncoder encoder(surface, inputs, 2);
    TileSheet sheet(store, 2);
    const GlyphTrim trim = trimGlyph(surface, 8, 13);
    QCOMPARE(int(trim.top), 3);
    encodeGlyphTiles(encoder, sheet, 8, 13, trim, 0);
    // A second glyph shows that the padding of the first stays within its own 16 bytes: the tiles
    // of glyph 1 begin at 16 and 272.
    encodeGlyphTiles(encoder, sheet, 8, 13, trim, 1);
    const QByteArray upper = QByteArray::fromHex("8000800080008000") + QByteArray::fromHex("8000") + QByteArray(6, 0);
    // Lower tile: rows 8 to 12 within bottom limit 7 -> all rows of the tile, rows 8-12 inked.
    const QByteArray lower = QByteArray::fromHex("80008000800080008000") + QByteArray(6, 0);
    QCOMPARE(storeBytes(store, 0, 16).toHex(), upper.toHex());
    QCOMPARE(storeBytes(store, 256, 16).toHex(), lower.toHex());
    QCOMPARE(storeBytes(store, 16, 16).toHex(), upper.toHex());
    QCOMPARE(storeBytes(store, 272, 16).toHex(), lower.toHex());
    QCOMPARE((QList<int>{sheet.D(), sheet.V(), sheet.C()}), (QList<int>{0, 0, 2}));
    QCOMPARE(sheet.IncompleteGlyphs(), 0);
}

void EncoderTest::band32At4bppIsBeyondTheSavedArea()
{
    const platform::Canvas surface = surfaceWith(block(0, 0, 7, 15), kInk);
    EncoderSettings inputs;
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    TileEncoder encoder(surface, inputs, 4);
    TileSheet sheet(store, 4);
    const GlyphTrim trim = trimGlyph(surface, 8, 16);
    // 512 glyphs of two tiles at 32 bytes each fill exactly 32768 bytes, the whole saved area, so
    // the next slot is the first one beyond it.
    for (int g = 0; g < 32 * 16; ++g)
        encodeGlyphTiles(encoder, sheet, 8, 16, trim, g);
    QCOMPARE(sheet.SlotPosition(), 32768u);
    QCOMPARE(sheet.IncompleteGlyphs(), 0);
    QCOMPARE(sheet.TilesStored(), 1024);
    // A copy from before glyph 512, to show below that this glyph changes nothing in the saved
    // bytes.
    const QByteArray saved = store.TileBytes();
    encodeGlyphTiles(encoder, sheet, 8, 16, trim, 512);
    QCOMPARE(int(store.TileByte(32768)), 0xFF); // kept, never saved
    QCOMPARE((QList<int>{sheet.D(), sheet.V(), sheet.C()}), (QList<int>{32, 0, 1}));
    // The bytes were kept in the store, but a glyph whose tiles lie past the saved area still
    // counts as incomplete. Glyph 511, the last one inside, does not.
    QCOMPARE(sheet.IncompleteGlyphs(), 1);
    QVERIFY(sheet.IsIncomplete(512));
    QVERIFY(!sheet.IsIncomplete(511));
    QCOMPARE(store.TileBytes(), saved);
}

void EncoderTest::slotStopsAtTheEndOfThe2bppSheet()
{
    const platform::Canvas surface = surfaceWith(block(0, 0, 0, 15), kInk);
    EncoderSettings inputs;
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    TileEncoder encoder(surface, inputs, 2);
    TileSheet sheet(store, 2);
    // The last column of band 127: the upper tile begins at 16 * 4079 = 65264 and the lower one at
    // 65520, whose 16 bytes end exactly at 65536.
    sheet.SetSlot(127, 0, 15);
    const GlyphTrim trim = trimGlyph(surface, 8, 16);
    encodeGlyphTiles(encoder, sheet, 8, 16, trim, 0);
    // The slot stays on the lower tile instead of moving to band 128. The write position has gone
    // on by 16 bytes and, held in 16 bits, has come round from 65536 to 0.
    QCOMPARE((QList<int>{sheet.D(), sheet.V(), sheet.C()}), (QList<int>{127, 1, 15}));
    QCOMPARE(sheet.SlotPosition(), 65520u);
    QCOMPARE(int(sheet.WritePosition()), 0);
    for (int g = 1; g < 4; ++g)
        encodeGlyphTiles(encoder, sheet, 8, 16, trim, g);
    QCOMPARE((QList<int>{sheet.D(), sheet.V(), sheet.C()}), (QList<int>{127, 1, 15}));
    // The saved area holds 64 bands at 2 bits per pixel, so nothing written at band 127 may show
    // up in it. The three further glyphs must not come out at its start either, although the write
    // position stands at 0.
    QCOMPARE(store.TileBytes(), QByteArray(32768, 0));
    QCOMPARE(sheet.IncompleteGlyphs(), 4);
}

void EncoderTest::noWrapOntoTheStartOfTheTileArea()
{
    // One-row glyphs after column 15 of band 127 at 2 bpp reach slot position 65536: dropped.
    const platform::Canvas surface = surfaceWith(block(0, 0, 0, 7), kInk);
    EncoderSettings inputs;
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    // A known pattern at the start of the area. A write that came round past 65535 would change
    // it, even a tile of zeros.
    for (int i = 0; i < 64; ++i)
        store.SetTileByte(std::uint16_t(i), 0xAA);
    TileEncoder encoder(surface, inputs, 2);
    TileSheet sheet(store, 2);
    sheet.SetSlot(127, 0, 15);
    const GlyphTrim trim = trimGlyph(surface, 8, 8);
    for (int g = 0; g < 3; ++g)
        encodeGlyphTiles(encoder, sheet, 8, 8, trim, g);
    QCOMPARE(storeBytes(store, 0, 64), QByteArray(64, char(0xAA)));
    // Unlike the glyphs of two tile rows in the test before, these move the slot on past the end:
    // from (127, 0, 15) to (128, 0, 0), (128, 0, 1) and (128, 0, 2).
    QCOMPARE((QList<int>{sheet.D(), sheet.V(), sheet.C()}), (QList<int>{128, 0, 2}));
    QCOMPARE(sheet.IncompleteGlyphs(), 3);
    // Glyph 0 begins at 65264, below 65536 but past the saved area, so its tile is not counted as
    // stored either.
    QCOMPARE(sheet.TilesStored(), 0);
}

// The surfaces are plain pixel data in memory, so these tests run without a GUI application
// object.
QTEST_GUILESS_MAIN(EncoderTest)
#include "tst_encoder.moc"
