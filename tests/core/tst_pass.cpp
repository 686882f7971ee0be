// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The conversion pass with a real font (DejaVu Sans) and fixed settings.

#include "platform/Canvas.h"
#include "conversion/ConversionPass.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QProcess>
#include <QRawFont>
#include <QtTest>

#include <functional>
#include <map>

using namespace conversion;

namespace {

// Counts every read and can act before a chosen character.
struct RecordingInputs : FixedPassInputs {
    // Keyed by method name. Reading a name that was never counted through operator[] yields 0, so
    // a test can also check that a value was not read at all.
    std::map<QString, int> reads;
    int LineCount() override { ++reads[QStringLiteral("LineCount")]; return FixedPassInputs::LineCount(); }
    QString LineText(int l) override { ++reads[QStringLiteral("LineText")]; return FixedPassInputs::LineText(l); }
    QString FontName() override { ++reads[QStringLiteral("FontName")]; return FixedPassInputs::FontName(); }
    int FontSize() override { ++reads[QStringLiteral("FontSize")]; return FixedPassInputs::FontSize(); }
    bool ShadowOn() override { ++reads[QStringLiteral("ShadowOn")]; return FixedPassInputs::ShadowOn(); }
    int ShadowX() override { ++reads[QStringLiteral("ShadowX")]; return FixedPassInputs::ShadowX(); }
    int ShadowY() override { ++reads[QStringLiteral("ShadowY")]; return FixedPassInputs::ShadowY(); }
    platform::Color ShadowColor() override { ++reads[QStringLiteral("ShadowColor")]; return FixedPassInputs::ShadowColor(); }
    platform::Color TextColor() override { ++reads[QStringLiteral("TextColor")]; return FixedPassInputs::TextColor(); }
    std::uint8_t DepthCode() override { ++reads[QStringLiteral("DepthCode")]; return FixedPassInputs::DepthCode(); }
    std::uint8_t AlignMode() override { ++reads[QStringLiteral("AlignMode")]; return FixedPassInputs::AlignMode(); }
};

// Logs the cursor calls in order and counts the event dispatches. Since beforeCharacter runs
// inside the dispatch, a test can change the inputs, or call the pass again, while a conversion is
// under way.
struct RecordingHost : PassHost {
    QStringList calls;
    int dispatched = 0;
    std::function<void(int)> beforeCharacter; // gets the number of the character about to be converted
    void DispatchPendingEvents() override
    {
        if (beforeCharacter)
            beforeCharacter(dispatched);
        // Counted after the callback, so the callback sees a zero-based number: 0 before the first
        // character, 3 before the fourth. The count runs on over several passes unless a test
        // resets it.
        ++dispatched;
    }
    void SetBusyCursor() override { calls << QStringLiteral("busy"); }
    void RestoreCursor() override { calls << QStringLiteral("arrow"); }
};

FixedPassInputs dejaVuInputs(const QStringList& lines, std::uint8_t depthCode, bool shadow)
{
    FixedPassInputs in;
    in.lines = lines;
    in.glyphs.fontName = testsupport::dejaVuSans();
    in.glyphs.fontSize = 13;
    in.depthCode = depthCode;
    in.shadowOn = shadow;
    in.shadowX = 2;
    in.shadowY = 1;
    in.textColor = platform::kBlack;
    in.shadowColor = 0x0000F8u; // red
    return in;
}

// The colour indexes that occur in the tiles (row-interleaved planes), 0 left out.
QSet<int> indexesInTiles(const QByteArray& tiles, int bpp)
{
    QSet<int> found;
    // One step is one pixel row of bpp bytes, one byte per plane. The bound drops an incomplete
    // row at the end rather than reading past the array.
    for (qsizetype row = 0; row + bpp <= tiles.size(); row += bpp) {
        // Column 0 is the leftmost pixel and sits in bit 7, hence the shift by 7 - c.
        for (int c = 0; c < 8; ++c) {
            int index = 0;
            // Plane p supplies bit p of the index. At 4 bpp, the row bytes 80 00 80 00 (hex) give
            // column 0 the index 1 + 4 = 5 and leave the other seven columns at 0.
            for (int p = 0; p < bpp; ++p)
                index |= ((std::uint8_t(tiles[row + p]) >> (7 - c)) & 1) << p;
            if (index != 0)
                found.insert(index);
        }
    }
    return found;
}

} // namespace

class PassTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testsupport::dejaVuSans(); }
    void convertingTwiceGivesTheSameBytes();
    void everyCharacterGivesTheSameBytesEveryTime_data();
    void everyCharacterGivesTheSameBytesEveryTime();
    void firstPassOfAProcessIsLikeTheNext_data();
    void glyphBeyondTheAreaIsLostAndNotDrawnWhole_data();
    void glyphBeyondTheAreaIsLostAndNotDrawnWhole();
    void firstPassOfAProcessIsLikeTheNext();
    void oneWidthEntryPerCharacter();
    void passOverNoCharactersStartsAnew_data();
    void passOverNoCharactersStartsAnew();
    void readsEachValueAtItsMoment_data();
    void readsEachValueAtItsMoment();
    void missingLineCountsAsEmpty();
    void shadowAddsOffsetsToTheMeasuredSize();
    void negativeWidthStillTakesATileColumn();
    void withoutPaletteOnlyPlaneZero();
    void paletteLineFailingMidPass();
    void requestDuringPassIsIgnored();
    void manyCharactersBeyondTheSheet();
    void glyphNumberWrapsAfter65535();
    void tallGlyphsLeaveNoPhantomInk_data();
    void tallGlyphsLeaveNoPhantomInk();
    void zeroWidthAndMissingCharacters();
    void drawsLikeTheCanvas();
    void planePairsReordersEvery4bppTile();
    void realPalettesGiveTheSwatchIndexes_data();
    void realPalettesGiveTheSwatchIndexes();
    void countsPixelsThatMatchNoColour();
};

// Compares three conversions of the same input: two by one pass object into one store, then one by
// a new pass into a new store. The first pair shows leftovers in the pass or the store, the last
// shows a dependence on earlier use.
void PassTest::convertingTwiceGivesTheSameBytes()
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    FixedPassInputs in = dejaVuInputs({QStringLiteral("Hello, World!"), QStringLiteral("gjpqy ÄÖÜ 0123")}, 2, true);
    in.palette = &palette;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult first = pass.Convert(in, host, store);
    const QByteArray tiles = store.TileBytes();
    const QByteArray widths = store.WidthBytes();
    QVERIFY(first.finished);
    // At least one byte must be non-zero; otherwise the comparisons below would hold for two blank
    // sheets.
    QVERIFY(tiles.count(char(0)) < tiles.size());
    const PassResult second = pass.Convert(in, host, store);
    QCOMPARE(store.TileBytes(), tiles);
    QCOMPARE(store.WidthBytes(), widths);
    QCOMPARE(second.tilesWritten, first.tilesWritten);
    // A fresh pass object gives the same bytes too.
    TSNESFontObject other(QStringLiteral("test"), 16, 1);
    ConversionPass fresh;
    fresh.Convert(in, host, other);
    QCOMPARE(other.TileBytes(), tiles);
    QCOMPARE(other.WidthBytes(), widths);
}

void PassTest::everyCharacterGivesTheSameBytesEveryTime_data()
{
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("shadow");
    QTest::newRow("DejaVu Sans, 4 bpp, shadow") << QStringLiteral(VELLOMAR_DEJAVU_SANS) << 13 << 2 << true;
    QTest::newRow("DejaVu Sans, 1 bpp, 9 pt") << QStringLiteral(VELLOMAR_DEJAVU_SANS) << 9 << 0 << false;
    QTest::newRow("bitmap font") << testsupport::dataPath(QStringLiteral("cli/block8.bdf")) << 6 << 1 << true;
}

void PassTest::everyCharacterGivesTheSameBytesEveryTime()
{
    // Every code point the font has, and every control character, converted alone and together,
    // forwards and backwards, in one process: a character's bytes never depend on what was
    // measured or drawn before.
    QFETCH(QString, fontFile);
    QFETCH(int, points);
    QFETCH(int, depth);
    QFETCH(bool, shadow);
    const int id = QFontDatabase::addApplicationFont(fontFile);
    QVERIFY(id >= 0);
    const QString family = QFontDatabase::applicationFontFamilies(id).constFirst();
    const QRawFont raw(fontFile, 17);
    QVERIFY(raw.isValid());
    QList<char32_t> characters;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if ((c < 0x20 || (c >= 0x7F && c <= 0x9F)) || (!QChar::isSurrogate(c) && raw.supportsCharacter(c)))
            characters.append(c);
    }
    QVERIFY(characters.size() > 64);

    const TPalette palette(testsupport::greyPaletteLines(), std::uint8_t(depth));
    FixedPassInputs in = dejaVuInputs({}, std::uint8_t(depth), shadow);
    in.glyphs.fontName = family;
    in.glyphs.fontSize = points;
    in.palette = &palette;
    in.textColor = 0x787878u; // grey 120: index 15
    in.shadowColor = 0x0000F8u;
    PassHost host;

    struct Glyph {
        std::uint8_t width;
        std::size_t tiles;
        bool operator==(const Glyph&) const = default;
    };
    const auto alone = [&](ConversionPass& pass, char32_t c) {
        in.lines = QStringList{QString::fromUcs4(&c, 1)};
        TSNESFontObject store(QStringLiteral("test"), 16, 1);
        pass.Convert(in, host, store);
        return Glyph{store.Width(0), qHashBits(store.Tiles(), TSNESFontObject::kTileAreaSize)};
    };
    const auto together = [&](ConversionPass& pass, const QList<char32_t>& list, TSNESFontObject& store) {
        in.lines = QStringList{QString::fromUcs4(list.constData(), list.size())};
        pass.Convert(in, host, store);
    };

    ConversionPass first;
    QList<Glyph> glyphs;
    for (const char32_t c : characters)
        glyphs.append(alone(first, c));

    QList<char32_t> backwards(characters.crbegin(), characters.crend());
    TSNESFontObject forward(QStringLiteral("test"), 16, 1), reverse(QStringLiteral("test"), 16, 1);
    ConversionPass whole;
    together(whole, characters, forward);
    together(whole, backwards, reverse);
    QCOMPARE(forward.WidthCount(), int(characters.size()));
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const std::uint8_t width = glyphs[i].width;
        QVERIFY2(forward.Width(int(i)) == width && reverse.Width(int(characters.size() - 1 - i)) == width,
                 qPrintable(QStringLiteral("U+%1").arg(uint(characters[i]), 4, 16, QLatin1Char('0'))));
    }

    ConversionPass second;
    for (qsizetype i = characters.size() - 1; i >= 0; --i) {
        QVERIFY2(alone(second, characters[i]) == glyphs[i],
                 qPrintable(QStringLiteral("U+%1").arg(uint(characters[i]), 4, 16, QLatin1Char('0'))));
    }
    TSNESFontObject again(QStringLiteral("test"), 16, 1);
    together(whole, characters, again);
    QCOMPARE(again.TileBytes(), forward.TileBytes());
    QCOMPARE(again.WidthBytes(), forward.WidthBytes());
}

void PassTest::oneWidthEntryPerCharacter()
{
    // Spaces, a character beyond 16 bits and empty lines between: glyph numbers run on.
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    FixedPassInputs in = dejaVuInputs({QStringLiteral("AB"), QString(), QStringLiteral("C D") + emoji}, 1, false);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult r = pass.Convert(in, host, store);
    // A, B, C, the space, D and the emoji. The emoji takes two UTF-16 units but counts as one
    // glyph, and the empty line adds none.
    QCOMPARE(r.glyphs, 6);
    QCOMPARE(store.WidthCount(), 6);
    QCOMPARE(store.WidthBytes().size(), 6);
    // Numbers continue across lines: A is 0, B is 1, C is 2 and the space is 3.
    QCOMPARE(int(store.Width(3)), 0); // the space leaves no ink
    QVERIFY(store.Width(0) > 0);
}

void PassTest::passOverNoCharactersStartsAnew_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no lines") << QStringList();
    QTest::newRow("three empty lines") << QStringList{QString(), QString(), QString()};
}

void PassTest::passOverNoCharactersStartsAnew()
{
    // After a pass over "Wg", a pass over no characters leaves no tile and no width of it behind:
    // the files saved then are those a job of no characters makes.
    QFETCH(QStringList, lines);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    RecordingHost host;
    FixedPassInputs in = dejaVuInputs({QStringLiteral("Wg")}, 1, true);
    pass.Convert(in, host, store);
    const int maxHeight = store.MaxHeight();
    QVERIFY(store.TileBytes() != QByteArray(32768, 0));
    QCOMPARE(store.WidthCount(), 2);
    store.SetTileByte(32768, 3);

    in.lines = lines;
    host.calls.clear();
    host.dispatched = 0;
    const PassResult r = pass.Convert(in, host, store);
    QVERIFY(r.ran && r.finished);
    QCOMPARE(r.glyphs, 0);
    QCOMPARE(store.TileBytes(), QByteArray(32768, 0));
    QCOMPARE(int(store.TileByte(32768)), 0);
    QCOMPARE(store.WidthCount(), 0);
    QCOMPARE(store.WidthBytes(), QByteArray());
    QCOMPARE(int(store.MaxHeight()), maxHeight);
    QVERIFY(pass.LastTileMap().made);
    QVERIFY(pass.LastTileMap().glyphs.empty());
    QCOMPARE(host.calls, (QStringList{QStringLiteral("busy"), QStringLiteral("arrow")}));
    QCOMPARE(host.dispatched, 0);
}

void PassTest::readsEachValueAtItsMoment_data()
{
    QTest::addColumn<bool>("shadow");
    QTest::newRow("shadow off") << false;
    QTest::newRow("shadow on") << true;
}

// Pins how often each input is read. Inputs can change while events are dispatched, so reading a
// value once per pass or once per character decides whether such a change takes effect in the
// middle of a pass.
void PassTest::readsEachValueAtItsMoment()
{
    QFETCH(bool, shadow);
    RecordingInputs in;
    // The cast assigns only the FixedPassInputs part; the read counters belong to the derived
    // struct and stay empty.
    static_cast<FixedPassInputs&>(in) = dejaVuInputs({QStringLiteral("ab"), QString(), QStringLiteral("c")}, 0, shadow);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    RecordingHost host;
    const PassResult r = pass.Convert(in, host, store);
    const int characters = 3;
    QCOMPARE(r.glyphs, characters);
    QCOMPARE(in.reads[QStringLiteral("LineCount")], 1);
    QCOMPARE(in.reads[QStringLiteral("DepthCode")], 1);
    QCOMPARE(in.reads[QStringLiteral("LineText")], 3);
    QCOMPARE(in.reads[QStringLiteral("FontName")], 3);
    QCOMPARE(in.reads[QStringLiteral("FontSize")], 3);
    // Two reads for each character, so 6 for the three here. With the shadow on, the offsets are
    // also read twice per character but the shadow colour only once; with it off, neither is read.
    QCOMPARE(in.reads[QStringLiteral("ShadowOn")], 2 * characters);
    QCOMPARE(in.reads[QStringLiteral("ShadowX")], shadow ? 2 * characters : 0);
    QCOMPARE(in.reads[QStringLiteral("ShadowY")], shadow ? 2 * characters : 0);
    QCOMPARE(in.reads[QStringLiteral("ShadowColor")], shadow ? characters : 0);
    QCOMPARE(in.reads[QStringLiteral("TextColor")], characters);
    QCOMPARE(host.dispatched, characters);
    // Eight alignment reads per tile: each glyph here is one tile column of two or three rows.
    QVERIFY(in.reads[QStringLiteral("AlignMode")] > 0);
    QCOMPARE(in.reads[QStringLiteral("AlignMode")] % 8, 0);
}

void PassTest::missingLineCountsAsEmpty()
{
    // The line count is taken once; lines that vanish later read as empty.
    struct Shrinking : FixedPassInputs {
        int LineCount() override { return 3; }
    } in;
    static_cast<FixedPassInputs&>(in) = dejaVuInputs({QStringLiteral("xyz")}, 0, false);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult r = pass.Convert(in, host, store);
    QVERIFY(r.finished);
    // One entry each for x, y and z; the two absent lines add nothing.
    QCOMPARE(store.WidthCount(), 3);
}

void PassTest::shadowAddsOffsetsToTheMeasuredSize()
{
    FixedPassInputs plain = dejaVuInputs({QStringLiteral("M")}, 1, false);
    FixedPassInputs shadowed = dejaVuInputs({QStringLiteral("M")}, 1, true);
    shadowed.shadowX = 3;
    shadowed.shadowY = 4;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult a = pass.Convert(plain, host, store);
    const PassResult b = pass.Convert(shadowed, host, store);
    // The offsets are added to the measured size, so the same letter gets 3 wider and 4 taller
    // with this shadow.
    QCOMPARE(b.lastWidth, a.lastWidth + 3);
    QCOMPARE(b.lastHeight, a.lastHeight + 4);
    QCOMPARE(int(store.MaxHeight()), b.lastHeight);
    // Offsets far outside the field's range are taken within -255 to 255.
    shadowed.shadowX = 100000;
    shadowed.shadowY = -100000;
    const PassResult c = pass.Convert(shadowed, host, store);
    // 100000 is limited to 255 and -100000 to -255. The limited offset is still added as it is, so
    // the height can fall below zero: a height of 20 would become -235.
    QCOMPARE(c.lastWidth, a.lastWidth + 255);
    QCOMPARE(c.lastHeight, a.lastHeight - 255);
}

void PassTest::negativeWidthStillTakesATileColumn()
{
    // An offset typed into the field can be negative. With W from -7 to -1 the grid still has one
    // tile column (W div 8 is 0, W mod 8 is not), so each glyph is encoded and takes its slots.
    platform::Canvas measure(8, 8);
    measure.setFontName(testsupport::dejaVuSans());
    measure.setFontSize(13);
    // Measured with the same font and size as the pass uses, so that the offset can be chosen to
    // give an exact negative width.
    const int advance = measure.textWidth(QStringLiteral("i"));
    const int lineHeight = measure.textHeight(QStringLiteral("i"));
    FixedPassInputs in = dejaVuInputs({QStringLiteral("ii")}, 1, true);
    in.alignMode = 2;
    // The width becomes advance - (advance + 3) = -3 whatever the font's advance is: with an
    // advance of 5, the offset is -8 and the sum -3.
    in.shadowX = -(advance + 3);
    in.shadowY = 0;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult r = pass.Convert(in, host, store);
    QCOMPARE(r.lastWidth, -3);
    const int rows = tileCount(lineHeight);
    QVERIFY(rows >= 2);
    // Two glyphs, each one tile column wide and rows tiles high.
    QCOMPARE(r.tilesWritten, 2 * rows);
    // Sub-row 1 holds the stem: glyph 0 in sheet column 0, glyph 1 in column 1, the same bytes.
    const QByteArray first = store.TileBytes().mid(16 * 16, 16);
    // A tile at 2 bpp is 16 bytes and the sheet has 16 tiles per row, so the second tile row
    // starts at byte 256. Glyph 0 has its tile there and glyph 1 the next one, at byte 272.
    const QByteArray second = store.TileBytes().mid(16 * 17, 16);
    // Makes sure the stem is really there, since two blank tiles would be equal too.
    QVERIFY(first != QByteArray(16, 0));
    QCOMPARE(second.toHex(), first.toHex());
}

void PassTest::withoutPaletteOnlyPlaneZero()
{
    FixedPassInputs in = dejaVuInputs({QStringLiteral("Hg#")}, 2, true);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    pass.Convert(in, host, store);
    const QByteArray tiles = store.TileBytes();
    bool plane0 = false;
    // At 4 bpp with row-interleaved planes, each group of four bytes is one pixel row, planes 0 to
    // 3. Without a palette, ink may appear only in the first byte of a group.
    for (int i = 0; i < tiles.size(); i += 4) {
        plane0 = plane0 || tiles[i] != 0;
        QCOMPARE(tiles[i + 1], char(0));
        QCOMPARE(tiles[i + 2], char(0));
        QCOMPARE(tiles[i + 3], char(0));
    }
    QVERIFY(plane0);
}

void PassTest::paletteLineFailingMidPass()
{
    // Sub-palette 1 starts with a line that does not convert; the sub-palette changes to it
    // before the fourth character.
    QStringList lines = testsupport::greyPaletteLines(2);
    lines[16] = QStringLiteral("2x8 000 000");
    const TPalette palette(lines, 2);
    FixedPassInputs in = dejaVuInputs({QStringLiteral("ABCDEF")}, 2, false);
    in.palette = &palette;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    RecordingHost host;
    // The lambda holds in by reference, so the new number reaches the running pass. Character
    // number 3 is the fourth, D.
    host.beforeCharacter = [&](int n) {
        if (n == 3)
            in.paletteNumber = 1;
    };
    QString error;
    try {
        pass.Convert(in, host, store);
    } catch (const platform::Error& e) {
        error = e.text();
    }
    QCOMPARE(error, platform::notAValidIntegerText(QStringLiteral("2x8")));
    // The cursor must be restored on the error path too, and the running state must end; if it
    // stayed set, later calls to Convert would be ignored.
    QCOMPARE(host.calls, (QStringList{QStringLiteral("busy"), QStringLiteral("arrow")}));
    QVERIFY(!pass.Running());
    QVERIFY(!pass.LastResult().finished);
    // The failing character is included: A, B and C were converted and D was begun.
    QCOMPARE(pass.LastResult().glyphs, 4);
    QCOMPARE(store.WidthCount(), 4); // the failing glyph's width entry is stored
    // The first three glyphs' tiles stay as a pass over them alone writes them.
    FixedPassInputs first = in;
    first.lines = {QStringLiteral("ABC")};
    // The copied inputs still hold sub-palette 1 from the callback, which would make the reference
    // pass fail as well.
    first.paletteNumber = 0;
    TSNESFontObject reference(QStringLiteral("test"), 16, 1);
    ConversionPass referencePass;
    PassHost quiet;
    referencePass.Convert(first, quiet, reference);
    QVERIFY(reference.TileBytes() != QByteArray(32768, 0));
    // Equality over the whole sheet also shows that D left no partly written tiles behind.
    QCOMPARE(store.TileBytes(), reference.TileBytes());
    // The pass can run again once the palette is fine.
    in.paletteNumber = 0;
    host.beforeCharacter = nullptr;
    QVERIFY(pass.Convert(in, host, store).finished);
}

void PassTest::requestDuringPassIsIgnored()
{
    FixedPassInputs in = dejaVuInputs({QStringLiteral("abc"), QStringLiteral("de")}, 1, true);
    TSNESFontObject expected(QStringLiteral("test"), 16, 1);
    ConversionPass reference;
    PassHost quiet;
    reference.Convert(in, quiet, expected);

    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    RecordingHost host;
    QList<bool> inner;
    // Calls Convert on the pass that is already running, before each character. The scratch store
    // keeps a wrongly accepted call from writing into the store under test.
    host.beforeCharacter = [&](int) {
        TSNESFontObject scratch(QStringLiteral("x"), 16, 1);
        inner << pass.Convert(in, host, scratch).ran;
    };
    const PassResult r = pass.Convert(in, host, store);
    QVERIFY(r.finished);
    // One refused call for each of the characters a, b, c, d and e.
    QCOMPARE(inner, QList<bool>(5, false));
    // The refused calls share this host, so a single busy and arrow pair shows that they return
    // before touching the cursor.
    QCOMPARE(host.calls, (QStringList{QStringLiteral("busy"), QStringLiteral("arrow")}));
    QCOMPARE(store.TileBytes(), expected.TileBytes());
    QCOMPARE(store.WidthBytes(), expected.WidthBytes());
}

void PassTest::manyCharactersBeyondTheSheet()
{
    // 20,000 characters: beyond the 1540 width entries and beyond the sheet at every depth.
    const QString text = testsupport::printableAscii(20000);
    for (std::uint8_t depth : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(2)}) {
        FixedPassInputs in = dejaVuInputs({text}, depth, true);
        TSNESFontObject store(QStringLiteral("test"), 16, 1);
        ConversionPass pass;
        PassHost host;
        const PassResult r = pass.Convert(in, host, store);
        QVERIFY(r.finished);
        QCOMPARE(r.glyphs, 20000);
        QCOMPARE(store.WidthBytes().size(), 20000);
        // The text repeats after the 95 printable ASCII characters, so entries 95 apart belong to
        // the same character. Equal widths show that entries far beyond the sheet are still
        // computed correctly.
        QCOMPARE(store.Width(19999), store.Width(19999 - 95));
        // Some glyphs fit in the sheet completely and others do not, so the count must lie
        // strictly between none and all.
        QVERIFY(r.incompleteGlyphs > 0);
        QVERIFY(r.incompleteGlyphs < 20000);
        // A tile is 8, 16 or 32 bytes at depth codes 0, 1 and 2, so the 32768 bytes hold 4096,
        // 2048 or 1024 slots.
        QVERIFY(r.tilesWritten >= 32768 / (8 << (depth == 2 ? 2 : depth))); // every slot written
    }
}

void PassTest::glyphNumberWrapsAfter65535()
{
    // The glyph number is 16 bits: glyph 65536 is numbered 0 again, sets the count to 1 and stores
    // its width in entry 0; the entries beyond the count keep what the earlier glyphs wrote.
    FixedPassInputs small = dejaVuInputs({QStringLiteral("Mi.")}, 0, false);
    // Reference widths from a short text: entry 0 is M, entry 1 is i and entry 2 is the dot.
    TSNESFontObject expected(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    pass.Convert(small, host, expected);

    // The dots use up numbers 0 to 65535. M is then numbered 0 again and i is 1, so they overwrite
    // the first two entries.
    FixedPassInputs in = dejaVuInputs({QString(65536, u'.'), QStringLiteral("Mi")}, 0, false);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    const PassResult r = pass.Convert(in, host, store);
    // The result counts in a wider type than the glyph number and does not wrap: 65536 + 2.
    QCOMPARE(r.glyphs, 65538);
    QCOMPARE(store.WidthCount(), 2);
    QCOMPARE(store.WidthBytes().toHex(), expected.WidthBytes().left(2).toHex());
    QCOMPARE(store.Width(2), expected.Width(2));
    // Entries 2 to 65535 lie beyond the new count of 2 and still hold the dot's width.
    QCOMPARE(store.Width(65535), expected.Width(2));
}

void PassTest::tallGlyphsLeaveNoPhantomInk_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("align");
    for (int depth = 0; depth <= 2; ++depth) {
        QTest::newRow(qPrintable(QStringLiteral("depth %1 None").arg(depth))) << depth << 2;
        QTest::newRow(qPrintable(QStringLiteral("depth %1 Top").arg(depth))) << depth << 1;
    }
}

void PassTest::tallGlyphsLeaveNoPhantomInk()
{
    // At 20 points with a shadow 5 down, a glyph is taller than 25 pixels. Spaces leave no ink:
    // every tile stays blank and the trim finds every column empty.
    QFETCH(int, depth);
    QFETCH(int, align);
    FixedPassInputs in = dejaVuInputs({QStringLiteral("   ")}, std::uint8_t(depth), true);
    in.glyphs.fontSize = 20;
    in.shadowX = 5;
    in.shadowY = 5;
    in.alignMode = std::uint8_t(align);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult r = pass.Convert(in, host, store);
    QVERIFY(r.lastHeight > 25);
    QVERIFY(pass.Surface().height() >= 8 * tileCount(r.lastHeight));
    QCOMPARE(store.TileBytes(), QByteArray(32768, 0));
    QCOMPARE(int(store.Width(0)), int(std::uint8_t(r.lastWidth - 7)));
    QCOMPARE(int(store.MaxHeight()), r.lastHeight);

    // Tall inked glyphs on a fresh pass, whose surface grows at the first of them, give the same
    // bytes as on a surface grown already; nothing lands outside the store.
    in.lines = {QStringLiteral("ÅgjÇ|")};
    ConversionPass fresh;
    TSNESFontObject grown(QStringLiteral("test"), 16, 1);
    const PassResult inked = fresh.Convert(in, host, grown);
    QVERIFY(inked.finished);
    QCOMPARE(inked.incompleteGlyphs, 0);
    QVERIFY(grown.TileBytes() != QByteArray(32768, 0));
    pass.Convert(in, host, store);
    QCOMPARE(store.TileBytes(), grown.TileBytes());
    QCOMPARE(store.WidthBytes(), grown.WidthBytes());
}

void PassTest::zeroWidthAndMissingCharacters()
{
    // A zero-width space, a control character, a character the font lacks, a combining mark.
    const QString text = QString::fromUcs4(U"\u200B\u0007\U00013000\u0301", 4);
    FixedPassInputs in = dejaVuInputs({text}, 1, false);
    in.glyphs.fontName = QStringLiteral("No Such Font Family");
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult r = pass.Convert(in, host, store);
    QVERIFY(r.finished);
    QCOMPARE(r.glyphs, 4);
    QCOMPARE(store.WidthCount(), 4);
}

void PassTest::drawsLikeTheCanvas()
{
    // The pass draws the shadow and the character exactly as the drawing surface's own text
    // drawing does, so the preview shows what the conversion encodes.
    FixedPassInputs in = dejaVuInputs({QStringLiteral("&")}, 2, true);
    in.shadowX = 3;
    in.shadowY = 2;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    pass.Convert(in, host, store);

    platform::Canvas canvas(558, 25);
    canvas.setFontName(in.glyphs.fontName);
    canvas.setFontSize(in.glyphs.fontSize);
    canvas.setBrushColor(platform::kWhite);
    canvas.fillRect(canvas.image().rect());
    canvas.setBrushClear();
    canvas.setFontColor(in.shadowColor);
    canvas.textOut(3, 2, QStringLiteral("&"));
    canvas.setFontColor(in.textColor);
    canvas.textOut(0, 0, QStringLiteral("&"));
    QCOMPARE(platform::imageOf(pass.Surface()), canvas.image());
    int shadowPixels = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            shadowPixels += canvas.pixel(x, y) == in.shadowColor;
    QVERIFY(shadowPixels > 0);
}

void PassTest::planePairsReordersEvery4bppTile()
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    FixedPassInputs in = dejaVuInputs({QStringLiteral("Qa%")}, 2, true);
    in.palette = &palette;
    TSNESFontObject rows(QStringLiteral("test"), 16, 1);
    TSNESFontObject pairs(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    QCOMPARE(pass.ByteOrder(), TileByteOrder::RowInterleaved);
    pass.Convert(in, host, rows);
    // The order is a setting of the pass and applies to later conversions, so the row-interleaved
    // sheet has to be made before this call.
    pass.SetByteOrder(TileByteOrder::PlanePairs);
    pass.Convert(in, host, pairs);
    const QByteArray a = rows.TileBytes();
    const QByteArray b = pairs.TileBytes();
    QVERIFY(a != b);
    for (int tile = 0; tile < 1024; ++tile) {
        const int at = 32 * tile;
        for (int r = 0; r < 8; ++r) {
            // Planes 0 and 1 of all eight rows fill the first 16 bytes of a tile, planes 2 and 3
            // the last 16. For row 3, source bytes 12, 13, 14 and 15 move to 6, 7, 22 and 23.
            QCOMPARE(b[at + 2 * r], a[at + 4 * r]);
            QCOMPARE(b[at + 2 * r + 1], a[at + 4 * r + 1]);
            QCOMPARE(b[at + 16 + 2 * r], a[at + 4 * r + 2]);
            QCOMPARE(b[at + 16 + 2 * r + 1], a[at + 4 * r + 3]);
        }
    }
}

// Palettes from real projects hold full 8-bit channels; a drawn pixel in a swatch's colour gets
// that swatch's index, whatever the channels' low bits.
void PassTest::realPalettesGiveTheSwatchIndexes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("textEntry");
    QTest::addColumn<int>("shadowEntry");

    // All channels multiples of 8: the same indexes as ever.
    QTest::newRow("font palette, 2 bpp") << QStringLiteral("real_font_crlf.pal") << 1 << 1 << 2;
    QTest::newRow("tileset palette, 4 bpp") << QStringLiteral("real_tileset_crlf.pal") << 2 << 8 << 6;
    QTest::newRow("tileset palette, white-ish entries") << QStringLiteral("real_tileset_crlf.pal") << 2 << 2 << 3;
    QTest::newRow("primer, 2 bpp, sub-palette 0") << QStringLiteral("real_primer_mixed.pal") << 1 << 1 << 3;
    // With two colours per sub-palette, entries 5 and 4 both fall in sub-palette 2 and have the
    // indexes 1 and 0 there. The shadow therefore encodes as 0, like the background.
    QTest::newRow("primer, 1 bpp, sub-palette 2") << QStringLiteral("real_primer_mixed.pal") << 0 << 5 << 4;
}

// Takes both drawing colours straight from palette entries and checks that the tiles contain just
// those entries' indexes within their sub-palette.
void PassTest::realPalettesGiveTheSwatchIndexes()
{
    QFETCH(QString, file);
    QFETCH(int, depth);
    QFETCH(int, textEntry);
    QFETCH(int, shadowEntry);
    const TPalette palette(testsupport::dataPath(QStringLiteral("palette/") + file), std::uint8_t(depth));
    const int n = palette.ColorsPerSubPalette();
    QCOMPARE(textEntry / n, shadowEntry / n); // both from one sub-palette, as two clicks there pick them
    FixedPassInputs in = dejaVuInputs({QStringLiteral("AgW")}, std::uint8_t(depth), true);
    in.palette = &palette;
    // The entry numbers count through the whole palette. Dividing by the colours per sub-palette
    // gives the sub-palette, and the remainder gives the index that should appear in the tiles.
    in.paletteNumber = std::uint16_t(textEntry / n);
    in.textColor = platform::Color(palette.GetColor(std::uint16_t(textEntry)));
    in.shadowColor = platform::Color(palette.GetColor(std::uint16_t(shadowEntry)));
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult r = pass.Convert(in, host, store);
    QCOMPARE(r.unmatchedPixels, 0);
    const int bpp = 1 << depth;
    QSet<int> expected{textEntry % n, shadowEntry % n};
    // indexesInTiles leaves out 0, so an entry that is the first of its sub-palette must be
    // dropped here too.
    expected.remove(0);
    QCOMPARE(indexesInTiles(store.TileBytes(), bpp), expected);
}

void PassTest::countsPixelsThatMatchNoColour()
{
    // The shadow colour picked from sub-palette 1 is in no entry of sub-palette 0: its pixels get
    // index 255, 15 at 4 bpp, and are counted.
    QStringList lines = testsupport::greyPaletteLines(2);
    lines[16 + 5] = QStringLiteral("000 250 000");
    const TPalette palette(lines, 2);
    FixedPassInputs in = dejaVuInputs({QStringLiteral("o")}, 2, false);
    in.palette = &palette;
    in.textColor = platform::Color(palette.GetColor(1));
    in.shadowColor = platform::Color(palette.GetColor(16 + 5));
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    // The shadow is still off, so its unmatched colour is never drawn: the count stays 0 and the
    // report is an empty string.
    PassResult r = pass.Convert(in, host, store);
    QCOMPARE(r.unmatchedPixels, 0);
    QCOMPARE(unmatchedPixelsReport(r), QString());

    in.shadowOn = true;
    r = pass.Convert(in, host, store);
    QVERIFY(r.unmatchedPixels > 0);
    QCOMPARE(int(r.unmatchedPaletteNumber), 0);
    // Only the low four bits of index 255 fit in four planes, which leaves 15. In the tiles this
    // looks the same as a real entry 15, so the separate pixel count is what reveals the mismatch.
    QCOMPARE(indexesInTiles(store.TileBytes(), 4), (QSet<int>{1, 15}));
    QCOMPARE(unmatchedPixelsReport(r), QStringLiteral("%1 pixels match no colour of sub-palette 0").arg(r.unmatchedPixels));

    // Picked from sub-palette 1 (both clicks there), every pixel matches.
    in.paletteNumber = 1;
    // The text colour was read from sub-palette 0 but still gets index 1, because sub-palette 1
    // holds the same colour at that position. The shadow now matches its own entry, index 5.
    r = pass.Convert(in, host, store);
    QCOMPARE(r.unmatchedPixels, 0);
    QCOMPARE(indexesInTiles(store.TileBytes(), 4), (QSet<int>{1, 5}));
}

void PassTest::firstPassOfAProcessIsLikeTheNext_data()
{
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("codes");
    const QString bitmap = testsupport::dataPath(QStringLiteral("cli/block8.bdf"));
    // The bitmap font has no "e": it comes from a fallback font, which then lends U+0000 a glyph of
    // its own unless the font alone draws the control characters it lacks.
    QTest::newRow("U+0000 then e, bitmap font") << bitmap << 21 << 0 << QStringLiteral("0,65");
    QTest::newRow("e then U+0000, bitmap font") << bitmap << 21 << 0 << QStringLiteral("65,0");
    QTest::newRow("controls between letters, bitmap font") << bitmap << 9 << 2 << QStringLiteral("1,65,0,42,7f,85,0");
    QTest::newRow("U+0000 then e, DejaVu Sans") << QStringLiteral(VELLOMAR_DEJAVU_SANS) << 21 << 1 << QStringLiteral("0,65");
}

void PassTest::firstPassOfAProcessIsLikeTheNext()
{
    // Each case in a process of its own, as the converter runs: nothing looked up before its first
    // pass but what that pass looks up.
    QFETCH(QString, fontFile);
    QFETCH(int, points);
    QFETCH(int, depth);
    QFETCH(QString, codes);
    QProcess process;
    process.start(QStringLiteral(VELLOMAR_PASS_TWICE),
                  {fontFile, QString::number(points), QString::number(depth), codes});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QList<QByteArray> runs = process.readAllStandardOutput().split('\n');
    QCOMPARE(runs.size(), 3);
    const QList<QByteArray> first = runs[0].split(' '), second = runs[1].split(' ');
    QCOMPARE(second.value(0), first.value(0)); // the widths
    QVERIFY(second.value(1) == first.value(1));
}

void PassTest::glyphBeyondTheAreaIsLostAndNotDrawnWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("lost");
    // The font's "A" is a tiny square with an advance of 375 em, its line 25 em high: at 10 points
    // 4875 x 326 pixels, at 20 points "B" 14 x 676, at 255 points "A" 127500 x 8500.
    QTest::newRow("wider than the area at 4 bpp") << QStringLiteral("A") << 10 << 2 << 1;
    QTest::newRow("taller than the area at 4 bpp") << QStringLiteral("BB") << 20 << 2 << 2;
    QTest::newRow("both at 1 bpp, 255 pt") << QStringLiteral("AB") << 255 << 0 << 2;
    QTest::newRow("within the area at 1 bpp") << QStringLiteral("BB") << 10 << 0 << 0;
}

void PassTest::glyphBeyondTheAreaIsLostAndNotDrawnWhole()
{
    // A glyph wider or taller than the tile area can ever hold has tiles past it wherever it
    // starts: it counts as incomplete, and the surface grows no further than the area reaches.
    QFETCH(QString, text);
    QFETCH(int, points);
    QFETCH(int, depth);
    QFETCH(int, lost);
    const int id = QFontDatabase::addApplicationFont(testsupport::dataPath(QStringLiteral("fonts/huge-metrics.ttf")));
    QVERIFY(id >= 0);
    FixedPassInputs in = dejaVuInputs({text}, std::uint8_t(depth), false);
    in.glyphs.fontName = QFontDatabase::applicationFontFamilies(id).constFirst();
    in.glyphs.fontSize = points;
    in.alignMode = 2;
    const std::uint8_t bpp = bitsPerPixelForDepth(depth);

    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    ConversionPass pass;
    PassHost host;
    const PassResult result = pass.Convert(in, host, store);
    QVERIFY(result.finished);
    QCOMPARE(result.glyphs, int(text.size()));
    QCOMPARE(result.incompleteGlyphs, lost);
    QVERIFY2(pass.Surface().width() <= std::max(maxGlyphWidth(bpp), int(ConversionPass::kMinSurfaceWidth)),
             qPrintable(QString::number(pass.Surface().width())));
    QVERIFY2(pass.Surface().height() <= std::max(maxGlyphHeight(bpp), int(ConversionPass::kMinSurfaceHeight)),
             qPrintable(QString::number(pass.Surface().height())));
    for (std::size_t g = 0; g < pass.LastTileMap().glyphs.size(); ++g)
        QCOMPARE(pass.LastTileMap().glyphs[g].incomplete, lost > 0);

    // The converter's pass gives the same.
    TSNESFontObject fixed(QStringLiteral("test"), 16, 1);
    ConversionPass other;
    QCOMPARE(other.ConvertFixed(in, fixed).incompleteGlyphs, lost);
    QCOMPARE(fixed.TileBytes(), store.TileBytes());
    QCOMPARE(fixed.WidthBytes(), store.WidthBytes());
}

// Supplies main with the application object that Qt's fonts need. The moc output is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(PassTest)
#include "tst_pass.moc"
