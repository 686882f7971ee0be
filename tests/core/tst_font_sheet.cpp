// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// A font sheet is a glyph source like a font: the fixture tests/data/sheet/abc.png holds three 8x12
// glyphs (A, B, C) whose every pixel is the art below, abc-rgb.png the same glyphs in RGB on a dark
// green background with a margin of 2 and a spacing of 1. The tiles and widths expected are worked
// out here from the tile rules (leftmost pixel in bit 7, plane p from bit p of the index, width
// byte the cell width less the empty columns at the edges of the first eight), not taken from the
// program. A glyph sheet written from a conversion converts back to the same bytes.

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionPass.h"
#include "conversion/ExportFiles.h"
#include "conversion/FontSheet.h"
#include "conversion/GlyphTrim.h"
#include "conversion/PlaneOrder.h"
#include "platform/ImageFile.h"
#include "preview/PreviewRenderer.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <array>

namespace {

using Art = std::array<const char*, 12>;
// '.' is index 0, the digits their index.
const Art kA = {"........", "..1111..", ".122221.", ".12..21.", ".12..21.", ".133331.",
                ".12..21.", ".12..21.", ".12..21.", ".11..11.", "........", "........"};
const Art kB = {"11111...", "1222.1..", "1222.1..", "11111...", "1333.1..", "1333.1..",
                "11111...", "........", "........", "........", "........", "........"};
const Art kC = {"........", "........", "...11...", "..1..1..", "..1.....", "..1.....",
                "..1.....", "..1.....", "..1.....", "..1..1..", "...11...", "........"};

// The index of pixel (x, y) of a glyph's art, 0 outside it.
int artIndex(const Art& art, int x, int y)
{
    if (x < 0 || y < 0 || x >= 8 || y >= 12)
        return 0;
    const char c = art[std::size_t(y)][x];
    return c == '.' ? 0 : c - '0';
}

// A glyph's pixels: its art, or its art with its shadow under it at (1, 1) in index shadowIndex.
using Pixels = std::function<int(int x, int y)>;
Pixels plain(const Art& art)
{
    return [&art](int x, int y) { return artIndex(art, x, y); };
}
Pixels shadowed(const Art& art, int shadowIndex)
{
    return [&art, shadowIndex](int x, int y) {
        if (const int own = artIndex(art, x, y))
            return own;
        return artIndex(art, x - 1, y - 1) ? shadowIndex : 0;
    };
}

// The tile whose top-left pixel is (x0, y0) of a glyph, by the plane rule.
QByteArray tileOf(const Pixels& pixels, int x0, int y0, std::uint8_t bpp, conversion::TileByteOrder order)
{
    QByteArray tile(8 * bpp, '\0');
    for (int r = 0; r < 8; ++r) {
        for (int p = 0; p < bpp; ++p) {
            std::uint8_t byte = 0;
            for (int c = 0; c < 8; ++c)
                if ((pixels(x0 + c, y0 + r) >> p) & 1)
                    byte |= std::uint8_t(0x80 >> c);
            tile[conversion::tileByteOffset(bpp, order, r, p)] = char(byte);
        }
    }
    return tile;
}

QVariantMap grid(int margin = 0, int spacing = 0)
{
    namespace p = conversion::sheetParameter;
    return {{p::kCellWidth, 8}, {p::kCellHeight, 12}, {p::kMargin, margin}, {p::kSpacing, spacing}, {p::kFirstChar, uint('A')}};
}

// Sixteen entries: white, black, red, blue, then greys; with equal, entries 1 to 3 all black.
TPalette sheetPalette(std::uint8_t depthCode, bool equal = false)
{
    QStringList lines{QStringLiteral("255 255 255"), QStringLiteral("0 0 0"),
                      equal ? QStringLiteral("0 0 0") : QStringLiteral("248 0 0"),
                      equal ? QStringLiteral("0 0 0") : QStringLiteral("0 0 248")};
    for (int i = 4; i < 16; ++i)
        lines << QStringLiteral("%1 %1 %1").arg(8 * i);
    return TPalette(lines, depthCode);
}

struct Converted {
    TSNESFontObject store{QStringLiteral("test"), 16, 1};
    conversion::TileMap map;
    conversion::PassResult result;
};

void convert(Converted& out, const conversion::ConversionJob& job, const TPalette* palette)
{
    conversion::ConversionPass pass;
    pass.SetByteOrder(job.byteOrder);
    out.result = pass.ConvertFixed(conversion::passInputsOf(job, palette), out.store);
    out.map = pass.LastTileMap();
}

// A fixture's path, or a file made by the test (an absolute path) as it is.
QString sheetPath(const QString& file)
{
    return QDir::isAbsolutePath(file) ? file : testsupport::dataPath(file);
}

conversion::ConversionJob sheetJob(const QString& file, const QVariantMap& given, const QString& text, std::uint8_t depthCode)
{
    conversion::ConversionJob job;
    job.glyphs = conversion::fontSheetDescription(sheetPath(file), given);
    job.text = text;
    job.depthCode = depthCode;
    return job;
}

} // namespace

class FontSheetTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_made; // sheets the tables make

    // The fixture abc.png with its grid (8x12) and a text chunk more in its text chunks, saved as
    // name in m_made: its path.
    QString withChunk(const QString& name, const QString& key, const QString& value)
    {
        QImage picture(testsupport::dataPath(QStringLiteral("sheet/abc.png")));
        picture.setText(QStringLiteral("Vellomar cell size"), QStringLiteral("8x12"));
        picture.setText(key, value);
        const QString path = m_made.filePath(name);
        if (!picture.save(path))
            qFatal("cannot save %s", qPrintable(path));
        return path;
    }
private slots:
    void fixtureIsTheArt();
    void sheetConvertsToTheTilesOfItsPixels_data();
    void sheetConvertsToTheTilesOfItsPixels();
    void badSheetIsRefused_data();
    void badSheetIsRefused();
    void glyphSheetConvertsBackToTheSameBytes_data();
    void glyphSheetConvertsBackToTheSameBytes();
    void glyphSheetCarriesItsGrid();
    void longCharacterListNamesEveryCell();
    void previewDrawsTheSheetsColours();
};

void FontSheetTest::fixtureIsTheArt()
{
    const QImage indexed(testsupport::dataPath(QStringLiteral("sheet/abc.png")));
    QCOMPARE(indexed.format(), QImage::Format_Indexed8);
    QCOMPARE(indexed.size(), QSize(24, 12));
    const QImage rgb(testsupport::dataPath(QStringLiteral("sheet/abc-rgb.png")));
    QCOMPARE(rgb.size(), QSize(2 + 3 * 8 + 2 + 2, 16));
    const QRgb colours[] = {0, qRgb(0, 0, 0), qRgb(248, 0, 0), qRgb(0, 0, 248)};
    int cell = 0;
    for (const Art* art : {&kA, &kB, &kC}) {
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int index = artIndex(*art, x, y);
                QCOMPARE(indexed.pixelIndex(8 * cell + x, y), index);
                const QRgb p = rgb.pixel(2 + 9 * cell + x, 2 + y);
                QCOMPARE(p, index ? colours[index] : (cell == 0 && y == 0 ? QRgb(qRgba(255, 255, 255, 0)) : qRgb(32, 64, 32)));
            }
        }
        ++cell;
    }
}

void FontSheetTest::sheetConvertsToTheTilesOfItsPixels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVariantMap>("given");
    QTest::addColumn<int>("palette"); // 0 none, 1 the sheet's colours, 2 entries 1 to 3 equal
    QTest::addColumn<int>("depthCode");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("shadow");

    const QString indexed = QStringLiteral("sheet/abc.png");
    const QString rgb = QStringLiteral("sheet/abc-rgb.png");
    const int row = int(conversion::TileByteOrder::RowInterleaved);
    const int snes = int(conversion::TileByteOrder::PlanePairs);
    for (const int depth : {0, 1, 2}) {
        for (const int order : depth == 2 ? std::vector<int>{row, snes} : std::vector<int>{row}) {
            const QByteArray name = QByteArray::number(1 << depth) + "bpp" + (order == snes ? " snes" : "");
            QTest::newRow("indexed " + name) << indexed << grid() << 1 << depth << order << false;
            QTest::newRow("indexed, no palette " + name) << indexed << grid() << 0 << depth << order << false;
            // The indexes are written as they are: equal colours in the palette change nothing.
            QTest::newRow("indexed, equal colours " + name) << indexed << grid() << 2 << depth << order << false;
            QTest::newRow("rgb " + name) << rgb << grid(2, 1) << 1 << depth << order << false;
            QTest::newRow("indexed shadow " + name) << indexed << grid() << 1 << depth << order << true;
            QTest::newRow("rgb shadow " + name) << rgb << grid(2, 1) << 1 << depth << order << true;
        }
    }
    // The background given, over the top-left pixel's (here that of the margin).
    QVariantMap green = grid(2, 1);
    green.insert(conversion::sheetParameter::kBackground, uint(platform::rgb(32, 64, 32)));
    QTest::newRow("rgb, background given") << rgb << green << 1 << 1 << row << false;
    // The characters listed, in cell order.
    QVariantMap listed = grid();
    listed.remove(conversion::sheetParameter::kFirstChar);
    listed.insert(conversion::sheetParameter::kCharacters, QStringLiteral("A\nB\nC"));
    QTest::newRow("characters listed") << indexed << listed << 1 << 1 << row << false;
}

void FontSheetTest::sheetConvertsToTheTilesOfItsPixels()
{
    QFETCH(QString, file);
    QFETCH(QVariantMap, given);
    QFETCH(int, palette);
    QFETCH(int, depthCode);
    QFETCH(int, order);
    QFETCH(bool, shadow);
    const std::uint8_t bpp = std::uint8_t(1 << depthCode);
    // At 1 bpp only C, of colour 1 alone; its shadow there is in colour 1 too.
    const QString text = bpp == 1 ? QStringLiteral("C") : QStringLiteral("ABC");
    conversion::ConversionJob job = sheetJob(file, given, text, std::uint8_t(depthCode));
    job.byteOrder = conversion::TileByteOrder(order);
    const int shadowIndex = bpp == 1 ? 1 : 2;
    job.shadowOn = shadow;
    job.shadowX = 1;
    job.shadowY = 1;
    job.shadowColor = bpp == 1 ? platform::kBlack : platform::rgb(248, 0, 0);
    const TPalette colours = sheetPalette(std::uint8_t(depthCode), palette == 2);
    Converted out;
    convert(out, job, palette ? &colours : nullptr);
    QVERIFY(out.result.finished);
    QCOMPARE(out.result.unmatchedPixels, 0);

    // Width bytes: 8 less the empty edge columns (A and B two, C four); a shadow at (1, 1) makes
    // the cell 9 wide, of which A leaves one column empty, B one (column 7: the right limit starts
    // there) and C three.
    const std::map<char32_t, const Art*> arts{{U'A', &kA}, {U'B', &kB}, {U'C', &kC}};
    const std::map<char32_t, int> widths = shadow ? std::map<char32_t, int>{{U'A', 8}, {U'B', 8}, {U'C', 6}}
                                                  : std::map<char32_t, int>{{U'A', 6}, {U'B', 6}, {U'C', 4}};
    QCOMPARE(int(out.map.glyphs.size()), int(text.size()));
    const int tileSize = 8 * bpp;
    for (const conversion::GlyphRecord& glyph : out.map.glyphs) {
        QCOMPARE(int(out.store.Width(glyph.number)), widths.at(glyph.character));
        // One tile column and two rows; with the shadow two of each.
        QCOMPARE(glyph.tileCount, shadow ? 4 : 2);
        const Art& art = *arts.at(glyph.character);
        const Pixels pixels = shadow ? shadowed(art, shadowIndex) : plain(art);
        for (int t = glyph.firstTile; t < glyph.firstTile + glyph.tileCount; ++t) {
            const conversion::PlacedTile& placed = out.map.tiles[std::size_t(t)];
            const QByteArray expected = tileOf(pixels, 8 * placed.column, 8 * placed.row, bpp, job.byteOrder);
            QCOMPARE(out.store.TileBytes().mid(qsizetype(placed.tile) * tileSize, tileSize).toHex(), expected.toHex());
        }
    }
}

void FontSheetTest::badSheetIsRefused_data()
{
    namespace p = conversion::sheetParameter;
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVariantMap>("given");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("depthCode");
    QTest::addColumn<QString>("expected"); // %1 the file's path

    const QString sheet = QStringLiteral("sheet/abc.png");
    QTest::newRow("no such file") << QStringLiteral("sheet/none.png") << grid() << QStringLiteral("A") << 1
                                  << QStringLiteral("Cannot open file \"%1\". No such file or directory");
    QTest::newRow("not a picture") << QStringLiteral("sheet/abc.pal") << grid() << QStringLiteral("A") << 1
                                   << QStringLiteral("Cannot read the font sheet \"%1\": Unsupported image format");
    QVariantMap wide = grid();
    wide.insert(p::kCellWidth, 25);
    QTest::newRow("grid does not fit") << sheet << wide << QStringLiteral("A") << 1
                                       << QStringLiteral("A grid of 25x12 cells with a margin of 0 does not fit the font "
                                                         "sheet \"%1\" of 24x12 pixels");
    QVariantMap margin = grid(1);
    QTest::newRow("margin pushes the grid out") << sheet << margin << QStringLiteral("A") << 1
                                                << QStringLiteral("A grid of 8x12 cells with a margin of 1 does not fit "
                                                                  "the font sheet \"%1\" of 24x12 pixels");
    for (const auto& [w, h] : {std::pair{0, 12}, std::pair{8, 65}, std::pair{-1, 12}}) {
        QVariantMap cell = grid();
        cell.insert(p::kCellWidth, w);
        cell.insert(p::kCellHeight, h);
        QTest::addRow("cell %dx%d", w, h)
            << sheet << cell << QStringLiteral("A") << 1
            << QStringLiteral("The cells of the font sheet \"%1\" are ") + QStringLiteral("%1x%2").arg(w).arg(h) +
                   QStringLiteral(" pixels; a cell is 1 to 64 pixels wide and high");
    }
    QVariantMap noCell = grid();
    noCell.remove(p::kCellWidth);
    noCell.remove(p::kCellHeight);
    QTest::newRow("no cell size") << sheet << noCell << QStringLiteral("A") << 1
                                  << QStringLiteral("The font sheet \"%1\" holds no cell size; give the size of its "
                                                    "cells (--cell WxH)");
    QVariantMap gap = grid(0, 1025);
    QTest::newRow("spacing too large") << sheet << gap << QStringLiteral("A") << 1
                                       << QStringLiteral("The margin 0 and spacing 1025 of the font sheet \"%1\" are not "
                                                         "both 0 to 1024 pixels");
    QVariantMap many = grid();
    many.insert(p::kCharacters, QStringLiteral("ABCD"));
    QTest::newRow("more characters than cells")
        << sheet << many << QStringLiteral("A") << 1
        << QStringLiteral("The font sheet \"%1\" has 3 cells, fewer than the 4 characters listed");
    QVariantMap twice = grid();
    twice.insert(p::kCharacters, QStringLiteral("AB\nA"));
    QTest::newRow("character listed twice") << sheet << twice << QStringLiteral("A") << 1
                                            << QStringLiteral("The character \"A\" is listed twice for the font sheet \"%1\"");
    // Text chunks that hold no number of their range.
    struct Chunk {
        const char* name;
        const char* key;
        const char* value;
        const char* expected;
    };
    for (const Chunk& c : {
             Chunk{"advance below 0", "Vellomar advances", "-1000,8,8", "holds \"-1000\"; an advance is 0 to 255 pixels"},
             Chunk{"advance past a byte", "Vellomar advances", "8,256,8", "holds \"256\"; an advance is 0 to 255 pixels"},
             Chunk{"advance not a number", "Vellomar advances", "abc", "holds \"abc\"; an advance is 0 to 255 pixels"},
             Chunk{"advance past the int range", "Vellomar advances", "8,99999999999",
                   "holds \"99999999999\"; an advance is 0 to 255 pixels"},
             Chunk{"advance left out", "Vellomar advances", "8,,8", "holds \"\"; an advance is 0 to 255 pixels"},
             Chunk{"line height too large", "Vellomar line height", "2147483647",
                   "holds \"2147483647\"; a line height is 0 to 255 pixels"},
             Chunk{"line height below 0", "Vellomar line height", "-1", "holds \"-1\"; a line height is 0 to 255 pixels"},
             Chunk{"margin not a number", "Vellomar margin", "two", "holds \"two\"; a margin is 0 to 1024 pixels"},
             Chunk{"spacing chunk too large", "Vellomar spacing", "2000", "holds \"2000\"; a spacing is 0 to 1024 pixels"},
         }) {
        QVariantMap first;
        first.insert(p::kFirstChar, uint('A'));
        QTest::newRow(c.name) << withChunk(QLatin1String(c.name) + QStringLiteral(".png"), QLatin1String(c.key),
                                           QLatin1String(c.value))
                              << first << QStringLiteral("A") << 1
                              << QStringLiteral("The text chunk \"%2\" of the font sheet \"%1\" ")
                                         .replace(QStringLiteral("%2"), QLatin1String(c.key)) +
                                     QLatin1String(c.expected);
    }
    // A picture past Qt's allocation limit of 128 MiB, at 4 bytes a pixel (5792x5792 is read),
    // a few kilobytes as a file.
    const QString huge = m_made.filePath(QStringLiteral("huge.png"));
    QImage blank(5793, 5793, QImage::Format_Mono);
    blank.fill(0);
    QVERIFY(blank.save(huge));
    QTest::newRow("picture past the allocation limit")
        << huge << grid() << QStringLiteral("A") << 1
        << QStringLiteral("The font sheet \"%1\" is a picture of 5793x5793 pixels; a picture is read up to 128 MiB at 4 "
                          "bytes a pixel");
    // short-palette.png: 8-bit indexes, a palette of two colours, pixels of index 3 from (1, 0) on
    // (which the PNG reader turns into index 0).
    QVariantMap first;
    first.insert(p::kFirstChar, uint('A'));
    QTest::newRow("index past the palette") << QStringLiteral("sheet/short-palette.png") << first << QStringLiteral("A") << 2
                                            << QStringLiteral("Pixel (1, 0) of the font sheet \"%1\" is colour 3; its "
                                                              "palette holds colours 0 to 1");
    // Colour 2 at (2, 2), the first pixel of A past colour 1, in the order the cell is read.
    QTest::newRow("index past the depth") << sheet << grid() << QStringLiteral("CA") << 0
                                          << QStringLiteral("Pixel (2, 2) of the font sheet \"%1\", in the cell of \"A\", "
                                                            "is colour 2; the tiles take colours 0 to 1");
}

void FontSheetTest::badSheetIsRefused()
{
    QFETCH(QString, file);
    QFETCH(QVariantMap, given);
    QFETCH(QString, text);
    QFETCH(int, depthCode);
    QFETCH(QString, expected);
    const conversion::ConversionJob job = sheetJob(file, given, text, std::uint8_t(depthCode));
    Converted out;
    QCOMPARE(testsupport::errorOf([&] { convert(out, job, nullptr); }),
             QString(expected).replace(QStringLiteral("%1"), sheetPath(file)));
}

void FontSheetTest::glyphSheetConvertsBackToTheSameBytes_data()
{
    QTest::addColumn<int>("depthCode");
    QTest::addColumn<bool>("shadow");
    QTest::addColumn<int>("order");
    for (const int depth : {0, 1, 2}) {
        for (const bool shadow : {false, true}) {
            const QByteArray name = QByteArray::number(1 << depth) + "bpp" + (shadow ? " shadow" : "");
            QTest::newRow(name.constData()) << depth << shadow << int(conversion::TileByteOrder::RowInterleaved);
            if (depth == 2)
                QTest::newRow((name + " snes").constData()) << depth << shadow << int(conversion::TileByteOrder::PlanePairs);
        }
    }
}

void FontSheetTest::glyphSheetConvertsBackToTheSameBytes()
{
    QFETCH(int, depthCode);
    QFETCH(bool, shadow);
    QFETCH(int, order);
    // A font's glyphs, the shadow in another colour of the palette, characters past Latin-1 too.
    conversion::ConversionJob job;
    job.glyphs.fontName = testsupport::dejaVuSans();
    job.glyphs.fontSize = 10; // a line and its shadow within a band of two tile rows: every tile survives
    job.text = testsupport::printableAscii(95) + QStringLiteral("\n\u00e9\u20ac\u0436\u00c5");
    job.depthCode = std::uint8_t(depthCode);
    job.byteOrder = conversion::TileByteOrder(order);
    job.shadowOn = shadow;
    job.shadowX = 1;
    job.shadowY = 1;
    job.textColor = platform::kBlack;
    job.shadowColor = platform::rgb(248, 0, 0);
    const TPalette palette = sheetPalette(std::uint8_t(depthCode));
    Converted font;
    convert(font, job, &palette);
    QVERIFY(font.result.finished);
    QCOMPARE(font.result.incompleteGlyphs, 0);

    // Written as a PNG file and read back from it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glyphs.png"));
    const conversion::FinishedConversion finished{.store = font.store, .map = font.map, .palette = &palette};
    const conversion::FileBytes files = conversion::exportBytes({conversion::ExportKind::GlyphSheet, path, "PNG"}, finished);
    QCOMPARE(files.size(), std::size_t(1));
    testsupport::writeAll(path, files.front().second);

    conversion::ConversionJob again = job;
    again.glyphs = conversion::fontSheetDescription(path);
    again.shadowOn = false;
    Converted sheet;
    convert(sheet, again, &palette);
    QVERIFY(sheet.result.finished);
    QCOMPARE(sheet.store.WidthBytes().toHex(), font.store.WidthBytes().toHex());
    QCOMPARE(sheet.store.TileBytes().toHex(), font.store.TileBytes().toHex());

    // Drawn on several threads, each with a sheet of its own, the same bytes.
    TSNESFontObject threaded(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    pass.SetByteOrder(again.byteOrder);
    QVERIFY(pass.ConvertFixed(conversion::passInputsOf(again, &palette), threaded, 4).finished);
    QCOMPARE(threaded.TileBytes().toHex(), font.store.TileBytes().toHex());
    QCOMPARE(threaded.WidthBytes().toHex(), font.store.WidthBytes().toHex());
}

void FontSheetTest::glyphSheetCarriesItsGrid()
{
    // A conversion of the fixture itself: three cells of 8x16 (two tile rows), the characters and
    // advances in its chunks, the sub-palette's colours in its colour table.
    const TPalette palette = sheetPalette(1);
    Converted out;
    convert(out, sheetJob(QStringLiteral("sheet/abc.png"), grid(), QStringLiteral("CAB"), 1), &palette);
    const QImage sheet = conversion::glyphSheetImage(out.store, out.map, &palette);
    QCOMPARE(sheet.format(), QImage::Format_Indexed8);
    QCOMPARE(sheet.size(), QSize(24, 16));
    QCOMPARE(sheet.colorTable(), (QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(248, 0, 0), qRgb(0, 0, 248)}));
    QCOMPARE(sheet.text(QStringLiteral("Vellomar cell size")), QStringLiteral("8x16"));
    QCOMPARE(sheet.text(QStringLiteral("Vellomar characters")), QStringLiteral("CAB"));
    QCOMPARE(sheet.text(QStringLiteral("Vellomar advances")), QStringLiteral("8,8,8"));
    QCOMPARE(sheet.text(QStringLiteral("Vellomar line height")), QStringLiteral("12"));
    int cell = 0;
    for (const Art* art : {&kC, &kA, &kB}) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(sheet.pixelIndex(8 * cell + x, y), artIndex(*art, x, y));
        ++cell;
    }
    // No glyph: one empty cell, no characters.
    Converted none;
    convert(none, sheetJob(QStringLiteral("sheet/abc.png"), grid(), QString(), 1), &palette);
    const QImage empty = conversion::glyphSheetImage(none.store, none.map, &palette);
    QCOMPARE(empty.size(), QSize(8, 8));
    QCOMPARE(empty.text(QStringLiteral("Vellomar characters")), QString());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(empty.pixelIndex(x, y), 0);
    // A glyph whose tiles need more than a cell of 64.
    conversion::ConversionJob wide;
    wide.glyphs.fontName = testsupport::dejaVuSans();
    wide.glyphs.fontSize = 60;
    wide.text = QStringLiteral("W");
    Converted big;
    convert(big, wide, nullptr);
    QCOMPARE(testsupport::errorOf([&] { conversion::glyphSheetImage(big.store, big.map, nullptr); }),
             QStringLiteral("The glyphs' tiles need cells of %1x%2 pixels; a glyph sheet's cell is at most 64 pixels wide "
                            "and high")
                 .arg(8 * conversion::tileCount(big.map.glyphs[0].width))
                 .arg(8 * conversion::tileCount(big.map.glyphs[0].height)));
}

void FontSheetTest::longCharacterListNamesEveryCell()
{
    // 300,000 cells of 1x1, each listed in the characters chunk: every cell has its character,
    // the last as the first, and the sheet is read in one pass over the list.
    constexpr int kCells = 300000;
    QImage picture(600, kCells / 600, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    picture.fill(1);
    QString characters;
    for (int i = 0; i < kCells; ++i) {
        const char32_t c = 0x10000 + char32_t(i);
        characters += QString::fromUcs4(&c, 1);
    }
    picture.setText(QStringLiteral("Vellomar cell size"), QStringLiteral("1x1"));
    picture.setText(QStringLiteral("Vellomar characters"), characters);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.png"));
    QVERIFY(picture.save(file));
    const conversion::FontSheet sheet(file, {});
    QCOMPARE(sheet.cellCount(), kCells);
    QCOMPARE(sheet.cellCharacter(0), std::optional<char32_t>(0x10000));
    QCOMPARE(sheet.cellCharacter(kCells - 1), std::optional<char32_t>(0x10000 + kCells - 1));
    QCOMPARE(sheet.cellCharacter(kCells), std::nullopt);
    QVERIFY(sheet.has(0x10000 + kCells - 1));
    QCOMPARE(sheet.advance(0x10000 + kCells - 1), 1);
}

void FontSheetTest::previewDrawsTheSheetsColours()
{
    // The preview draws each glyph in the sheet's own colours and its shadow in the shadow colour,
    // the glyphs one cell width apart.
    preview::PreviewSettings s = preview::previewSettingsOf(sheetJob(QStringLiteral("sheet/abc-rgb.png"), grid(2, 1),
                                                                     QStringLiteral("AB"), 1));
    s.shadowOn = true;
    s.shadowX = 1;
    s.shadowY = 1;
    s.shadowColor = platform::rgb(0, 200, 0);
    platform::Canvas canvas(s.clientWidth, s.clientHeight);
    preview::drawPreview(canvas, s);
    const QRgb colours[] = {0, qRgb(0, 0, 0), qRgb(248, 0, 0), qRgb(0, 0, 248)};
    int cell = 0;
    for (const Art* art : {&kA, &kB}) {
        const Pixels pixels = shadowed(*art, 9);
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 9; ++x) {
                const int index = pixels(x, y);
                const QRgb expected = index == 9 ? qRgb(0, 200, 0) : index ? colours[index] : qRgb(255, 255, 255);
                // Where A's shadow reaches into B's cell, B's own pixels come later.
                if (cell == 0 && x == 8)
                    continue;
                QCOMPARE(QColor(canvas.image().pixel(2 + 8 * cell + x, y)), QColor(expected));
            }
        }
        ++cell;
    }
}

QTEST_MAIN(FontSheetTest)
#include "tst_font_sheet.moc"
