// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The test ROM: its header as emulators check it, the conversion's data in the places the ROM's
// code reads, the lines it breaks a text into, and what it refuses before anything is written.

#include "SNESImage/SNESImage.h"
#include "conversion/GlyphTiles.h"
#include "conversion/TestRom.h"
#include "preview/TileView.h"
#include "support/TestSupport.h"
#include "support/ToolSupport.h"

#include <QtTest>

namespace {

// A map at bpp with one glyph per character of characters, glyph n in tile n, its width 5 and
// its tile's first byte n + 1.
struct Glyphs {
    TSNESFontObject store{QStringLiteral("test"), 16, 1};
    conversion::TileMap map;

    Glyphs(std::uint8_t bpp, const QString& characters)
    {
        map.made = true;
        map.bitsPerPixel = bpp;
        map.order = conversion::TileByteOrder::PlanePairs;
        map.writer.assign(std::size_t(conversion::tilesInArea(bpp)), -1);
        for (const uint c : characters.toUcs4()) {
            const int g = int(map.glyphs.size());
            conversion::GlyphRecord glyph;
            glyph.character = c;
            glyph.number = std::uint16_t(g);
            glyph.firstTile = g;
            glyph.tileCount = 1;
            map.glyphs.push_back(glyph);
            map.tiles.push_back({g, 0, 0});
            map.writer[std::size_t(g)] = g;
            store.SetWidthCount(g + 1);
            store.SetWidth(std::uint16_t(g), 5);
            store.SetTileByte(std::uint16_t(g * 8 * bpp), std::uint8_t(g + 1));
        }
    }
};

unsigned word(const QByteArray& rom, int at)
{
    return std::uint8_t(rom[at]) | unsigned(std::uint8_t(rom[at + 1])) << 8;
}

} // namespace

class TestRomTest : public QObject {
    Q_OBJECT
private slots:
    void headerIsWhatEmulatorsCheck_data();
    void headerIsWhatEmulatorsCheck();
    void dataStandsWhereTheCodeReadsIt();
    void longLinesBreakAtTheScreenWidth();
    void everyLineIsMeasured_data();
    void everyLineIsMeasured();
    void refusals_data();
    void refusals();
    void glyphTileTableAssemblesToTheListsTheRoutineReads();
};

void TestRomTest::headerIsWhatEmulatorsCheck_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<QString>("text");
    QTest::newRow("2 bpp") << 2 << QStringLiteral("abc");
    QTest::newRow("4 bpp") << 4 << QStringLiteral("cab\nba");
    QTest::newRow("nothing to show") << 2 << QString();
}

void TestRomTest::headerIsWhatEmulatorsCheck()
{
    QFETCH(int, bpp);
    QFETCH(QString, text);
    const Glyphs g(std::uint8_t(bpp), QStringLiteral("abc"));
    const QByteArray rom = conversion::testRomBytes(text, g.store, g.map, nullptr, 1);
    // LoROM: the header at $7FC0, its title 21 printable ASCII characters.
    QCOMPARE(rom.size(), 128 * 1024);
    for (int i = 0; i < 21; ++i)
        QVERIFY(rom[0x7FC0 + i] >= 0x20 && rom[0x7FC0 + i] < 0x7F);
    QCOMPARE(std::uint8_t(rom[0x7FD5]), std::uint8_t(0x20)); // LoROM
    QCOMPARE(1024 << rom[0x7FD7], rom.size());               // the ROM's size
    QCOMPARE(std::uint8_t(rom[0x7FD8]), std::uint8_t(0));    // no RAM
    // The checksum: the sum of all bytes; its complement beside it.
    unsigned sum = 0;
    for (const char b : rom)
        sum += std::uint8_t(b);
    QCOMPARE(word(rom, 0x7FDE), sum & 0xFFFF);
    QCOMPARE(word(rom, 0x7FDC) ^ word(rom, 0x7FDE), 0xFFFFu);
    // The reset vector points into the code of bank 0.
    QVERIFY(word(rom, 0x7FFC) >= 0x8000);
}

void TestRomTest::dataStandsWhereTheCodeReadsIt()
{
    // The places of examples/vwf/testrom.inc, bank 2 at file offset 0x10000.
    Glyphs g(2, QStringLiteral("abc"));
    g.store.SetWidth(1, 7);
    const QByteArray rom = conversion::testRomBytes(QStringLiteral("ca\nb"), g.store, g.map, nullptr, 3);
    QCOMPARE(rom.mid(0x8000, TSNESFontObject::kTileAreaSize), g.store.TileBytes());
    QCOMPARE(int(rom[0x10000]), 2);       // bpp
    QCOMPARE(int(rom[0x10001]), 0);       // sub-palette
    QCOMPARE(int(rom[0x10002]), 3);       // spacing
    QCOMPARE(int(rom[0x10003]), 2);       // lines
    QCOMPARE(word(rom, 0x10004), 0x7FFFu); // colour 0 of the grey ramp: white
    QCOMPARE(word(rom, 0x10006), 8u);     // four colours
    QCOMPARE(rom.mid(0x10210, 3), QByteArray("\x05\x07\x05", 3));
    // Line 0: glyphs 2 and 0, then $FF; glyph 2's list: one tile, tile 2 at x 0, row 0.
    const int line0 = 0x10000 + int(word(rom, 0x10510)) - 0x8000;
    QCOMPARE(rom.mid(line0, 3), QByteArray("\x02\x00\xFF", 3));
    const int list2 = 0x10000 + int(word(rom, 0x10310 + 2 * 2)) - 0x8000;
    QCOMPARE(rom.mid(list2, 5), QByteArray("\x01\x02\x00\x00\x00", 5));
    // 4 bpp tiles of the row order go in as the video memory takes them: planes 2 and 3 of row 0
    // from bytes 2 and 3 to bytes 16 and 17.
    Glyphs row(4, QStringLiteral("a"));
    row.map.order = conversion::TileByteOrder::RowInterleaved;
    row.store.SetTileByte(2, 0xAB);
    row.store.SetTileByte(3, 0xCD);
    const QByteArray planes = conversion::testRomBytes(QStringLiteral("a"), row.store, row.map, nullptr, 1);
    QCOMPARE(planes.mid(0x8000, 18), QByteArray::fromHex("01000000000000000000000000000000abcd"));
}

void TestRomTest::longLinesBreakAtTheScreenWidth()
{
    // Glyphs 5 wide, one tile (8 pixels) of ink room, spacing 1: a line holds n glyphs while
    // 6 (n - 1) + 8 <= 240, 39 of them.
    const Glyphs g(2, QStringLiteral("ab"));
    const QString text = QString(100, u'a') + QStringLiteral("\nbb");
    const QStringList lines = conversion::testRomLines(text, g.store, g.map, 1);
    QCOMPARE(lines, (QStringList{QString(39, u'a'), QString(39, u'a'), QString(22, u'a'), QStringLiteral("bb")}));
    for (const QString& line : lines)
        QVERIFY(preview::sampleLine(line, g.store, g.map, nullptr, 1).image.width() <= conversion::kTestRomLineWidth);
}

void TestRomTest::everyLineIsMeasured_data()
{
    // Glyphs a and b of one tile, b 5 wide, a as wide as given; the lines of the text, or the
    // error it raises.
    QTest::addColumn<int>("widthOfA");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("error");
    const QString wide = QStringLiteral("The glyph of \"a\" (U+0061) is wider than a line of the test ROM, 240 pixels");
    QTest::newRow("a wide glyph first of its line") << 250 << 1 << QStringLiteral("ab") << QStringList() << wide;
    QTest::newRow("a wide glyph between others") << 250 << 1 << QStringLiteral("bab") << QStringList() << wide;
    QTest::newRow("a wide glyph on the first line") << 250 << 1 << QStringLiteral("a\nb") << QStringList() << wide;
    QTest::newRow("a glyph as wide as a line") << 239 << 1 << QStringLiteral("ab")
                                                << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QString();
    // Glyphs of width 0 never end a line: as many as the data block holds make one line.
    QTest::newRow("width 0, the data block full")
        << 0 << 0 << QString(31424, u'a') << QStringList{QString(31424, u'a')} << QString();
    QTest::newRow("width 0, past the data block")
        << 0 << 0 << QString(60000, u'a') << QStringList()
        << QStringLiteral("The text has 60000 characters; the test ROM's data holds at most 31424");
}

void TestRomTest::everyLineIsMeasured()
{
    QFETCH(int, widthOfA);
    QFETCH(int, spacing);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QString, error);
    Glyphs g(2, QStringLiteral("ab"));
    g.store.SetWidth(0, std::uint8_t(widthOfA));
    QCOMPARE(testsupport::errorOf([&] { QCOMPARE(conversion::testRomLines(text, g.store, g.map, spacing), lines); }), error);
    for (const QString& line : std::as_const(lines))
        QVERIFY(preview::sampleLine(line, g.store, g.map, nullptr, spacing).image.width() <= conversion::kTestRomLineWidth);
}

void TestRomTest::refusals_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("subPalette");
    QTest::addColumn<int>("glyphs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString abc = QStringLiteral("abc");
    QTest::newRow("a character without a glyph")
        << 2 << 0 << 3 << QStringLiteral("ab\nb\u00E9")
        << QStringLiteral("The test ROM cannot show \"\u00E9\" (U+00E9): no glyph stands for it");
    QTest::newRow("1 bpp") << 1 << 0 << 3 << abc << QStringLiteral("The test ROM's routine draws 2 and 4 bpp tiles, not 1 bpp");
    QTest::newRow("sub-palette 8") << 2 << 8 << 3 << abc << QStringLiteral("The test ROM draws with sub-palettes 0 to 7, not 8");
    QTest::newRow("more lines than the screen")
        << 4 << 0 << 3 << QStringLiteral("a\n").repeated(13) + QStringLiteral("a")
        << QStringLiteral("The text takes 14 lines of the test ROM's screen, which holds 13");
    QTest::newRow("glyph 255") << 2 << 0 << 256 << QString(QChar(u'a' + 255))
                               << QStringLiteral("The test ROM's text holds glyphs 0 to 254; \"%1\" (U+0160) is glyph 255")
                                      .arg(QChar(u'a' + 255));
    QTest::newRow("a glyph wider than a line")
        << 2 << 0 << 1 << QStringLiteral("a")
        << QStringLiteral("The glyph of \"a\" (U+0061) is wider than a line of the test ROM, 240 pixels");
}

void TestRomTest::refusals()
{
    QFETCH(int, bpp);
    QFETCH(int, subPalette);
    QFETCH(int, glyphs);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString characters;
    for (int i = 0; i < glyphs; ++i)
        characters += QChar(char16_t(u'a' + i));
    Glyphs g(std::uint8_t(bpp), characters);
    g.map.paletteNumber = std::uint8_t(subPalette);
    if (glyphs == 1) // one tile 31 columns right of the pen
        g.map.tiles[0].column = 31;
    try {
        conversion::testRomBytes(text, g.store, g.map, nullptr, 1);
        QFAIL("no error");
    } catch (const platform::Error& e) {
        QCOMPARE(e.text(), error);
    }
}

// --glyph-tiles-asm as ca65 assembles it, from address 0: an address per glyph number, then each
// list: its count, and per tile the tile number (word), x offset and row; rows past 1 left out.
void TestRomTest::glyphTileTableAssemblesToTheListsTheRoutineReads()
{
    conversion::TileMap map;
    map.made = true;
    map.bitsPerPixel = 2;
    map.glyphs.resize(3);
    map.glyphs[0] = {.character = U'a', .number = 0, .line = 0, .column = 0, .measuredWidth = 3, .firstTile = 0, .tileCount = 2};
    map.glyphs[1] = {.character = U'b', .number = 1, .line = 0, .column = 1, .measuredWidth = 9, .firstTile = 2, .tileCount = 3};
    map.glyphs[2] = {.character = U';', .number = 2, .line = 0, .column = 2, .measuredWidth = 0, .firstTile = 5, .tileCount = 0};
    map.tiles = {{0, 0, 0}, {16, 0, 1}, {1, 0, 0}, {2, 1, 0}, {33, 1, 2}};
    const QByteArray source = conversion::glyphTilesAsm(map, 3, {U'a', U'b', U';'}, QStringLiteral("font"));
    QVERIFY(source.contains("font_glyph_tiles:\n"));
    QTemporaryDir tools;
    const testsupport::Ran assembled = testsupport::assembledByCa65(source, tools);
    QVERIFY2(assembled.ok, qPrintable(assembled.failure));
    QCOMPARE(assembled.out.toHex(' '), QByteArray::fromHex("0600 0f00 1800"
                                                          "02 0000 0000 1000 0001"
                                                          "02 0100 0000 0200 0800"
                                                          "00")
                                           .toHex(' '));
    // The test ROM holds the same lists: glyph 1's at the address its table gives.
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    store.SetWidthCount(3);
    const QByteArray rom = conversion::testRomBytes(QStringLiteral("b"), store, map, nullptr, 1);
    const int list = 0x10000 + int(word(rom, 0x10310 + 2)) - 0x8000;
    QCOMPARE(rom.mid(list, 9).toHex(' '), QByteArray::fromHex("02 0100 0000 0200 0800").toHex(' '));
}

QTEST_GUILESS_MAIN(TestRomTest)
#include "tst_testrom.moc"
