// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The pictures of the tile view, pixel by pixel: the tile area decoded (the same picture as
// vellomar-convert --sheet), the view's zoom, dimming, grid, outlines and marks, the text for the
// tile under the pointer, the sample line laid out from the tiles, and widths set by hand.

#include "platform/Canvas.h"
#include "conversion/ConversionPass.h"
#include "conversion/WidthOverrides.h"
#include "preview/TileSheetImage.h"
#include "preview/TileView.h"
#include "support/CliSupport.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

using conversion::PlacedTile;
using conversion::TileByteOrder;
using testsupport::runConvert;

namespace {

const QString kDejaVu = QStringLiteral(VELLOMAR_DEJAVU_SANS);

QRgb rgbOf(platform::Color c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A pass and the store it wrote.
struct Converted {
    TSNESFontObject store{QStringLiteral("test"), 16, 1};
    conversion::ConversionPass pass;
    conversion::PassResult result;
    const conversion::TileMap& map() const { return pass.LastTileMap(); }
};

std::unique_ptr<Converted> convert(const conversion::ConversionJob& job, const TPalette* palette)
{
    auto c = std::make_unique<Converted>();
    conversion::FixedPassInputs in = conversion::passInputsOf(job, palette);
    conversion::PassHost host;
    c->pass.SetByteOrder(job.byteOrder);
    c->result = c->pass.Convert(in, host, c->store);
    return c;
}

conversion::ConversionJob dejaVuJob(const QString& text, int points, std::uint8_t depth)
{
    conversion::ConversionJob job;
    job.text = text;
    job.glyphs.fontName = testsupport::dejaVuSans();
    job.glyphs.fontSize = points;
    job.depthCode = depth;
    job.alignMode = 2;
    return job;
}

// A tile map made by hand over a store at 1 bit per pixel: each glyph's tiles, character, width
// byte and whether it is incomplete; the last glyph to place a tile writes it.
struct HandMade {
    TSNESFontObject store{QStringLiteral("test"), 16, 1};
    conversion::TileMap map;

    explicit HandMade(std::uint8_t bpp = 1)
    {
        map.made = true;
        map.bitsPerPixel = bpp;
        map.writer.assign(std::size_t(conversion::tilesInArea(bpp)), -1);
    }
    int add(char32_t c, std::uint8_t width, const std::vector<PlacedTile>& tiles, bool incomplete = false)
    {
        const int g = int(map.glyphs.size());
        conversion::GlyphRecord glyph;
        glyph.character = c;
        glyph.number = std::uint16_t(g);
        glyph.measuredWidth = width;
        glyph.firstTile = std::int32_t(map.tiles.size());
        glyph.tileCount = std::int32_t(tiles.size());
        glyph.incomplete = incomplete;
        map.glyphs.push_back(glyph);
        for (const PlacedTile& t : tiles) {
            map.tiles.push_back(t);
            map.writer[std::size_t(t.tile)] = g;
        }
        store.SetWidthCount(g + 1);
        store.SetWidth(std::uint16_t(g), width);
        return g;
    }
    // Sets the 8 row bytes of a 1 bpp tile.
    void setTile(int tile, const QByteArray& rows)
    {
        for (int r = 0; r < 8; ++r)
            store.SetTileByte(std::uint16_t(tile * 8 + r), std::uint8_t(rows.at(r)));
    }
    QImage sheet() const { return preview::tileSheetImage(store, map, nullptr); }
};

// Each character an 8 x 24 block: solid, or for "x" inked in its left column only.
class BlockGlyphs final : public platform::GlyphSource {
public:
    void draw(platform::Surface& surface, char32_t c, std::span<const platform::GlyphInk> inks) override
    {
        for (const platform::GlyphInk& ink : inks) {
            surface.fill(ink.x, ink.y, c == U'x' ? 1 : 8, 24, ink.color);
        }
    }
    int advance(char32_t) const override { return 8; }
    int lineHeight() const override { return 24; }
    bool has(char32_t) const override { return true; }
};

struct BlockInputs : conversion::FixedPassInputs {
    BlockGlyphs blocks;
    platform::GlyphSource& LineGlyphs(platform::FontSource&, conversion::MadeGlyphs&) override { return blocks; }
};

} // namespace

class TileViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testsupport::dejaVuSans(); }
    void decodingGivesBackTheEncodedIndexes_data();
    void decodingGivesBackTheEncodedIndexes();
    void sheetAndSampleAreTheConvertersPictures_data();
    void sheetAndSampleAreTheConvertersPictures();
    void sheetColoursFallBackToTheGreyRamp_data();
    void sheetColoursFallBackToTheGreyRamp();
    void viewDrawsEachMark_data();
    void viewDrawsEachMark();
    void viewOfAnAreaIsThatPartOfTheWholeView();
    void outlinesFallOnTheTilesOfIncompleteGlyphs();
    void aTileWrittenOverMakesItsGlyphIncomplete_data();
    void aTileWrittenOverMakesItsGlyphIncomplete();
    void inkShowsThroughTheOutlinesAt1x();
    void tileUnderThePointer_data();
    void tileUnderThePointer();
    void hoverText_data();
    void hoverText();
    void sampleLineDrawsTilesAtThePen();
    void sampleLineOrsTheIndexesOfOverlappingInk_data();
    void sampleLineOrsTheIndexesOfOverlappingInk();
    void sampleLinePensAreTheSumsOfWidthsAndSpacing_data();
    void sampleLinePensAreTheSumsOfWidthsAndSpacing();
    void passStoresWidthsSetByHand();
    void widthOverridesInTextOrderAndTheirWarning();
    void unusedWidthsWarningNamesAFew_data();
    void unusedWidthsWarningNamesAFew();
    void widthOverridesKeepTheirOrderThroughRemovals();
    void passRecordsWhichGlyphWroteWhichTile();
};

void TileViewTest::decodingGivesBackTheEncodedIndexes_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("order");
    for (const int bpp : {1, 2, 4}) {
        for (const TileByteOrder order : {TileByteOrder::RowInterleaved, TileByteOrder::PlanePairs}) {
            QTest::addRow("%d bpp, %s", bpp, order == TileByteOrder::PlanePairs ? "plane pairs" : "rows")
                << bpp << int(order);
        }
    }
}

// Every pixel of a tile in its own colour index, encoded and decoded again.
void TileViewTest::decodingGivesBackTheEncodedIndexes()
{
    QFETCH(int, bpp);
    QFETCH(int, order);
    const int colours = 1 << bpp;
    const std::uint8_t depth = *conversion::depthCodeOfBits(bpp);
    const TPalette palette(testsupport::greyPaletteLines(), depth);
    platform::Canvas surface(8, 8);
    const auto indexAt = [&](int x, int y) { return (5 * x + 3 * y) % colours; };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            surface.setPixel(x, y, platform::Color(palette.GetColor(std::uint16_t(indexAt(x, y)))));
    conversion::FixedPassInputs in;
    in.palette = &palette;
    in.alignMode = 2;
    conversion::TileEncoder encoder(surface, in, std::uint8_t(bpp), TileByteOrder(order));
    const conversion::EncodedTile tile = encoder.EncodeTile(0, 0, 0, 7, 0, 7);
    QCOMPARE(int(tile.size), 8 * bpp);

    // Decoded as tile 17 of an area: second sheet row, second column.
    QByteArray area(TSNESFontObject::kTileAreaSize, 0);
    std::memcpy(area.data() + 17 * tile.size, tile.bytes.data(), tile.size);
    const std::vector<platform::Color> colors = preview::sheetColors(&palette, std::uint8_t(bpp), 0);
    const QImage sheet = preview::tileSheetImage(area, std::uint8_t(bpp), TileByteOrder(order), colors);
    QCOMPARE(sheet.size(), QSize(128, TSNESFontObject::kTileAreaSize / (8 * bpp) / 16 * 8));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            QCOMPARE(int(preview::tilePixel(tile.bytes.data(), std::uint8_t(bpp), TileByteOrder(order), x, y)),
                     indexAt(x, y));
            QCOMPARE(sheet.pixel(8 + x, 8 + y), rgbOf(colors[std::size_t(indexAt(x, y))]));
        }
    }
    QCOMPARE(sheet.pixel(0, 0), rgbOf(colors[0]));
}

void TileViewTest::sheetAndSampleAreTheConvertersPictures_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("colorEntry"); // -1: no palette
    QTest::addColumn<bool>("snes");
    QTest::newRow("1 bpp, no palette") << 1 << -1 << false;
    QTest::newRow("2 bpp, sub-palette 2") << 2 << 11 << false;
    QTest::newRow("4 bpp") << 4 << 12 << false;
    QTest::newRow("4 bpp, SNES plane order") << 4 << 12 << true;
}

// The window's pictures come from the functions the converter's --sheet and --sample-png use; the
// converter's files hold exactly them for the same pass.
void TileViewTest::sheetAndSampleAreTheConvertersPictures()
{
    QFETCH(int, bits);
    QFETCH(int, colorEntry);
    QFETCH(bool, snes);
    const QString text = QStringLiteral("Wig Ä1 jq\n!,.");
    const QString sample = QStringLiteral("jig, Wq? Ä");
    const QString palettePath = testsupport::dataPath(QStringLiteral("palette/fixed16.pal"));

    QTemporaryDir dir;
    QStringList args{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-s"), QStringLiteral("10"),
                     QStringLiteral("-d"), QString::number(bits), QStringLiteral("--shadow"), QStringLiteral("1,1"),
                     QStringLiteral("-t"), text, QStringLiteral("-o"), QStringLiteral("f.bin"),
                     QStringLiteral("--sheet"), QStringLiteral("sheet.png"), QStringLiteral("--sample"), sample,
                     QStringLiteral("--sample-png"), QStringLiteral("sample.png"), QStringLiteral("--sample-spacing"),
                     QStringLiteral("2"), QStringLiteral("-q")};
    if (colorEntry >= 0)
        args << QStringLiteral("-p") << palettePath << QStringLiteral("-c") << QString::number(colorEntry)
             << QStringLiteral("--shadow-color") << QString::number(colorEntry - 1);
    if (snes)
        args << QStringLiteral("--snes-4bpp");
    const auto run = runConvert(args, dir.path());
    QCOMPARE(run.exitCode, 0);

    conversion::ConversionJob job = dejaVuJob(text, 10, *conversion::depthCodeOfBits(bits));
    job.shadowOn = true;
    job.shadowColor = 0x808080u;
    job.byteOrder = snes ? TileByteOrder::PlanePairs : TileByteOrder::RowInterleaved;
    std::unique_ptr<TPalette> palette;
    if (colorEntry >= 0) {
        palette = std::make_unique<TPalette>(palettePath, job.depthCode);
        job.textColor = platform::Color(palette->GetColor(std::uint16_t(colorEntry)));
        job.shadowColor = platform::Color(palette->GetColor(std::uint16_t(colorEntry - 1)));
        job.paletteNumber = conversion::paletteNumberOfEntry(colorEntry, job.depthCode);
    }
    const auto c = convert(job, palette.get());
    QCOMPARE(c->store.TileBytes(), testsupport::readAll(dir.filePath(QStringLiteral("f.bin"))));

    const QImage sheet = preview::tileSheetImage(c->store, c->map(), palette.get());
    QCOMPARE(sheet.size(), QSize(128, TSNESFontObject::kTileAreaSize / (8 * bits) / 16 * 8));
    QCOMPARE(QImage(dir.filePath(QStringLiteral("sheet.png"))).convertToFormat(QImage::Format_RGB32), sheet);
    const QImage line = preview::sampleLine(sample, c->store, c->map(), palette.get(), 2).image;
    QCOMPARE(QImage(dir.filePath(QStringLiteral("sample.png"))).convertToFormat(QImage::Format_RGB32), line);
    // Not blank pictures: the glyphs' ink shows beside index 0's colour, which the sheet's last
    // tile (unused) and the sample line's background have.
    const QRgb background = sheet.pixel(127, sheet.height() - 1);
    const auto inked = [&](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    };
    QVERIFY(inked(sheet.copy(0, 0, 128, 16)));
    QVERIFY(inked(line));
}

void TileViewTest::sheetColoursFallBackToTheGreyRamp_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<QRgb>>("expected");
    const QRgb white = qRgb(255, 255, 255);
    QTest::newRow("no palette, 2 bpp") << QStringList() << 2 << 0
                                       << QList<QRgb>{white, qRgb(170, 170, 170), qRgb(85, 85, 85), qRgb(0, 0, 0)};
    QTest::newRow("three entries at 2 bpp: the fourth index grey")
        << QStringList{QStringLiteral("10 20 30"), QStringLiteral("40 50 60"), QStringLiteral("70 80 90")} << 2 << 0
        << QList<QRgb>{qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(70, 80, 90), qRgb(0, 0, 0)};
    QTest::newRow("sub-palette 1 past the end at 1 bpp")
        << QStringList{QStringLiteral("10 20 30"), QStringLiteral("40 50 60")} << 1 << 1
        << QList<QRgb>{white, qRgb(0, 0, 0)};
    QTest::newRow("an entry that does not convert")
        << QStringList{QStringLiteral("10 20 30"), QStringLiteral("xx yy zz"), QStringLiteral("70 80 90"),
                       QStringLiteral("1 2 3")}
        << 2 << 0 << QList<QRgb>{qRgb(10, 20, 30), qRgb(170, 170, 170), qRgb(70, 80, 90), qRgb(1, 2, 3)};
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << QStringLiteral("%1 0 0").arg(i + 1);
    QList<QRgb> fourBpp;
    for (int i = 0; i < 16; ++i)
        fourBpp << (i < 5 ? qRgb(i + 1, 0, 0) : qRgb(255 - 17 * i, 255 - 17 * i, 255 - 17 * i));
    QTest::newRow("five entries at 4 bpp") << five << 4 << 0 << fourBpp;
}

void TileViewTest::sheetColoursFallBackToTheGreyRamp()
{
    QFETCH(QStringList, lines);
    QFETCH(int, bpp);
    QFETCH(int, number);
    QFETCH(QList<QRgb>, expected);
    const TPalette palette(lines);
    const std::vector<platform::Color> colors =
        preview::sheetColors(lines.isEmpty() ? nullptr : &palette, std::uint8_t(bpp), std::uint16_t(number));
    QList<QRgb> got;
    for (const platform::Color c : colors)
        got << rgbOf(c);
    QCOMPARE(got, expected);
}

void TileViewTest::viewDrawsEachMark_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("grid");
    for (const int zoom : {1, 2, 3, 5, 8}) {
        QTest::addRow("%dx", zoom) << zoom << false;
        QTest::addRow("%dx with the grid", zoom) << zoom << true;
    }
}

// A hand-made sheet: tiles 0 and 2 of glyph "a" (incomplete), tiles 1 and 17 of glyph "b"
// (selected, its width set by hand), tile 2 written over by "c", which is whole; every other tile
// unused, the first twenty with ink.
void TileViewTest::viewDrawsEachMark()
{
    QFETCH(int, zoom);
    QFETCH(bool, grid);
    HandMade h;
    h.add(U'a', 3, {{0, 0, 0}, {2, 1, 0}}, true);
    const int b = h.add(U'b', 4, {{1, 0, 0}, {17, 0, 1}});
    h.add(U'c', 5, {{2, 0, 0}});
    for (int t = 0; t < 20; ++t)
        h.setTile(t, QByteArray::fromHex("f0f0f0f00f0f0f0f"));
    const QImage sheet = h.sheet();
    conversion::WidthOverrides overrides;
    overrides.set(U'b', 9);
    overrides.set(U'z', 1); // no glyph: no mark anywhere

    preview::TileViewOptions options;
    options.zoom = zoom;
    options.grid = grid;
    options.selectedGlyph = b;
    const QSize size = preview::tileViewSize(sheet, zoom);
    QCOMPARE(size, QSize(128 * zoom, sheet.height() * zoom));
    const QRect top(0, 0, size.width(), 3 * 8 * zoom); // the first three tile rows
    const QImage view = preview::tileViewImage(sheet, h.map, overrides, options, top);
    QCOMPARE(view.size(), top.size());

    const int side = 8 * zoom;
    const int w = preview::outlineWidth(zoom);
    const int mark = preview::widthMarkSize(zoom);
    // What each view pixel must be, from the rules, tile by tile.
    const auto expected = [&](int x, int y) -> QRgb {
        const int tile = (y / side) * 16 + x / side;
        const int dx = x % side;
        const int dy = y % side;
        const int ring = std::min({dx, dy, side - 1 - dx, side - 1 - dy});
        const bool incomplete = tile == 0;
        const bool selected = tile == 1 || tile == 17;
        if (tile == 1 && (side - 1 - dx) + dy < mark)
            return preview::kWidthSetColor;
        // At 1x the outlines leave the ink as it is.
        const bool outlined = ring < w && (zoom > 1 || sheet.pixel(x, y) == options.background);
        if (incomplete && outlined)
            return preview::kIncompleteColor;
        if (selected && outlined)
            return preview::kSelectionColor;
        if (grid && (dx == 0 || dy == 0))
            return preview::kGridColor;
        const QRgb pixel = sheet.pixel(x / zoom, y / zoom);
        const bool used = tile <= 2 || tile == 17;
        return used ? pixel : preview::dimmed(pixel);
    };
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            if (view.pixel(x, y) != expected(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) of tile %3 is %4, not %5")
                                     .arg(x)
                                     .arg(y)
                                     .arg((y / side) * 16 + x / side)
                                     .arg(view.pixel(x, y), 8, 16)
                                     .arg(expected(x, y), 8, 16)));
        }
    }
    // Dimmed: each channel halved and raised by 64.
    QCOMPARE(preview::dimmed(qRgb(255, 255, 255)), qRgb(191, 191, 191));
    QCOMPARE(preview::dimmed(qRgb(0, 100, 201)), qRgb(64, 114, 164));

    // Selected and incomplete at once: the red outline, and the selection's inside it (at 1x on
    // the ink-free pixels, as inkShowsThroughTheOutlinesAt1x checks).
    if (zoom == 1)
        return;
    options.selectedGlyph = 0;
    const QImage both = preview::tileViewImage(sheet, h.map, overrides, options, QRect(0, 0, side, side));
    QCOMPARE(both.pixel(0, side / 2), preview::kIncompleteColor);
    QCOMPARE(both.pixel(w - 1, side / 2), preview::kIncompleteColor);
    QCOMPARE(both.pixel(w, side / 2), preview::kSelectionColor);
    QCOMPARE(both.pixel(2 * w - 1, side / 2), preview::kSelectionColor);
    QVERIFY(both.pixel(2 * w, side / 2) != preview::kSelectionColor);
}

void TileViewTest::viewOfAnAreaIsThatPartOfTheWholeView()
{
    HandMade h(2);
    h.add(U'a', 3, {{0, 0, 0}, {16, 0, 1}}, true);
    h.add(U'b', 4, {{1, 0, 0}, {2, 1, 0}});
    for (int i = 0; i < 16 * 40; ++i)
        h.store.SetTileByte(std::uint16_t(i), std::uint8_t(i * 37));
    const QImage sheet = h.sheet();
    conversion::WidthOverrides overrides;
    overrides.set(U'a', 1);
    preview::TileViewOptions options;
    options.zoom = 3;
    options.grid = true;
    options.selectedGlyph = 1;
    const QSize size = preview::tileViewSize(sheet, 3);
    const QImage whole = preview::tileViewImage(sheet, h.map, overrides, options, QRect(QPoint(0, 0), size));
    QCOMPARE(whole.size(), size);
    for (const QRect area : {QRect(5, 7, 100, 61), QRect(23, 0, 2, 2), QRect(370, 3060, 100, 100), QRect(0, 0, 1, size.height())}) {
        const QImage part = preview::tileViewImage(sheet, h.map, overrides, options, area);
        QCOMPARE(part, whole.copy(area.intersected(whole.rect())));
    }
    QVERIFY(preview::tileViewImage(sheet, h.map, overrides, options, QRect(size.width(), 0, 10, 10)).isNull());
}

// At 13 points a glyph is more than 16 pixels high and takes three tile rows; the third goes to
// the next band, where the glyphs of that band write over it. Twelve "g"s two tile columns wide:
// glyphs 8 to 11 fill columns 0 to 7 of band 1, so glyphs 0 to 3 lose their descender tiles there
// and only they are incomplete. Their tiles that stand are outlined; the tiles of glyphs 8 to 11
// that took the place of the lost ones are not.
void TileViewTest::outlinesFallOnTheTilesOfIncompleteGlyphs()
{
    const auto c = convert(dejaVuJob(QString(12, u'g'), 13, 1), nullptr);
    const conversion::TileMap& map = c->map();
    QCOMPARE(map.glyphs.size(), std::size_t(12));
    for (const conversion::GlyphRecord& g : map.glyphs)
        QCOMPARE(g.tileCount, 6); // the premise: two columns of three rows
    QCOMPARE(c->result.incompleteGlyphs, 4);
    std::set<int> expected;
    for (int g = 0; g < 4; ++g) {
        QVERIFY(map.glyphs[std::size_t(g)].incomplete);
        for (const int column : {2 * g, 2 * g + 1})
            for (const int tile : {column, 16 + column})
                expected.insert(tile);
    }
    for (std::size_t g = 4; g < 12; ++g)
        QVERIFY(!map.glyphs[g].incomplete);

    const QImage sheet = preview::tileSheetImage(c->store, map, nullptr);
    preview::TileViewOptions options;
    options.zoom = 3;
    const QImage view =
        preview::tileViewImage(sheet, map, {}, options, QRect(QPoint(0, 0), preview::tileViewSize(sheet, 3)));
    const int side = 24;
    for (int tile = 0; tile < 16 * 8; ++tile) {
        const int x = (tile % 16) * side;
        const int y = (tile / 16) * side;
        const bool outlined = view.pixel(x, y + side / 2) == preview::kIncompleteColor
            && view.pixel(x + side - 1, y + 3) == preview::kIncompleteColor
            && view.pixel(x + side / 2, y + side - 1) == preview::kIncompleteColor;
        QVERIFY2(outlined == (expected.count(tile) == 1), qPrintable(QStringLiteral("tile %1").arg(tile)));
        // Only the outline is red: the pixel inside it is the tile's own (dimmed where unused).
        const QRgb inside = sheet.pixel((x + 1) / 3, (y + side / 2) / 3);
        QCOMPARE(view.pixel(x + 1, y + side / 2),
                 conversion::glyphAtTile(map, tile) >= 0 ? inside : preview::dimmed(inside));
    }
}

void TileViewTest::aTileWrittenOverMakesItsGlyphIncomplete_data()
{
    QTest::addColumn<QString>("text");
    // 8 x 24 glyphs at 1 bpp: glyph g's third tile goes to tile 32 + g, where glyph 16's first
    // lands. The same bytes over it still take its place: the tile is the later glyph's.
    QTest::newRow("same bytes") << QString(17, u'a');
    QTest::newRow("other bytes") << QString(16, u'a') + u'x';
}

void TileViewTest::aTileWrittenOverMakesItsGlyphIncomplete()
{
    QFETCH(QString, text);
    BlockInputs in;
    in.lines = QStringList{text};
    in.depthCode = 0;
    in.alignMode = 2;
    Converted c;
    conversion::PassHost host;
    c.result = c.pass.Convert(in, host, c.store);
    const conversion::TileMap& map = c.map();
    QCOMPARE(map.glyphs.size(), std::size_t(17));
    QCOMPARE(c.result.incompleteGlyphs, 1);
    QCOMPARE(conversion::incompleteGlyphsReport(c.result), QStringLiteral("1 of 17 glyphs are incomplete in the tile area"));
    for (std::size_t g = 0; g < 17; ++g)
        QCOMPARE(map.glyphs[g].incomplete, g == 0);
    QCOMPARE(conversion::glyphAtTile(map, 32), 16);

    // The view outlines the tiles glyph 0 still has, 0 and 16, and no other.
    const QImage sheet = preview::tileSheetImage(c.store, map, nullptr);
    preview::TileViewOptions options;
    options.zoom = 3;
    const QImage view =
        preview::tileViewImage(sheet, map, {}, options, QRect(QPoint(0, 0), preview::tileViewSize(sheet, 3)));
    const int side = 24;
    for (int tile = 0; tile < 16 * 6; ++tile) {
        const int x = (tile % 16) * side;
        const int y = (tile / 16) * side;
        const bool outlined = view.pixel(x, y + side / 2) == preview::kIncompleteColor;
        QVERIFY2(outlined == (tile == 0 || tile == 16), qPrintable(QStringLiteral("tile %1").arg(tile)));
    }
}

// At 1x an outline pixel is a whole sheet pixel. The incomplete glyphs of the sheet above, the
// first of them selected, keep every pixel of ink; their outlines are on the pixels around it.
void TileViewTest::inkShowsThroughTheOutlinesAt1x()
{
    const auto c = convert(dejaVuJob(QString(12, u'g'), 13, 1), nullptr);
    const conversion::TileMap& map = c->map();
    QCOMPARE(c->result.incompleteGlyphs, 4);
    const QImage sheet = preview::tileSheetImage(c->store, map, nullptr);
    preview::TileViewOptions options;
    options.zoom = 1;
    options.selectedGlyph = 0;
    options.background = preview::sheetBackground(nullptr, map);
    QCOMPARE(options.background, qRgb(255, 255, 255));
    const QImage view = preview::tileViewImage(sheet, map, {}, options, sheet.rect());
    QCOMPARE(view.size(), sheet.size());
    const std::vector<bool> incomplete = conversion::incompleteTiles(map);
    int ink = 0;
    for (int tile = 0; tile < 16 * 8; ++tile) {
        const bool marked = std::size_t(tile) < incomplete.size() && incomplete[std::size_t(tile)];
        int red = 0;
        int selection = 0;
        for (int y = 8 * (tile / 16); y < 8 * (tile / 16) + 8; ++y) {
            for (int x = 8 * (tile % 16); x < 8 * (tile % 16) + 8; ++x) {
                const QRgb pixel = sheet.pixel(x, y);
                const QRgb shown = conversion::glyphAtTile(map, tile) >= 0 ? pixel : preview::dimmed(pixel);
                if (pixel != options.background) {
                    ++ink;
                    QVERIFY2(view.pixel(x, y) == shown, qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
                }
                red += view.pixel(x, y) == preview::kIncompleteColor;
                selection += view.pixel(x, y) == preview::kSelectionColor;
            }
        }
        QVERIFY2((red > 0) == marked, qPrintable(QStringLiteral("tile %1").arg(tile)));
        if (marked && conversion::glyphAtTile(map, tile) == 0)
            QVERIFY2(selection > 0, qPrintable(QStringLiteral("tile %1").arg(tile)));
    }
    QVERIFY(ink > 0);
}

void TileViewTest::tileUnderThePointer_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("tile");
    QTest::newRow("first pixel") << 1 << 3 << QPoint(0, 0) << 0;
    QTest::newRow("last pixel of tile 0") << 1 << 3 << QPoint(23, 23) << 0;
    QTest::newRow("tile 17") << 1 << 3 << QPoint(24, 24) << 17;
    QTest::newRow("right of the sheet") << 1 << 3 << QPoint(384, 0) << -1;
    QTest::newRow("left of the sheet") << 1 << 3 << QPoint(-1, 0) << -1;
    QTest::newRow("last tile at 4 bpp, 8x") << 4 << 8 << QPoint(16 * 64 - 1, 64 * 64 - 1) << 1023;
    QTest::newRow("below the last tile at 4 bpp") << 4 << 8 << QPoint(0, 64 * 64) << -1;
    QTest::newRow("1x") << 2 << 1 << QPoint(127, 8) << 31;
}

void TileViewTest::tileUnderThePointer()
{
    QFETCH(int, bpp);
    QFETCH(int, zoom);
    QFETCH(QPoint, point);
    QFETCH(int, tile);
    const HandMade h{std::uint8_t(bpp)};
    QCOMPARE(preview::tileAtViewPoint(h.map, zoom, point), tile);
}

void TileViewTest::hoverText_data()
{
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("text");
    QTest::newRow("unused") << 40 << QStringLiteral("Tile 40 · $0140 · unused");
    QTest::newRow("a glyph's tile") << 1 << QStringLiteral("Tile 1 · $0008 · glyph 1 \"b\" (U+0062) · width 4");
    QTest::newRow("width set by hand")
        << 17 << QStringLiteral("Tile 17 · $0088 · glyph 2 \"é\" (U+00E9) · width 9 (set by hand)");
    QTest::newRow("incomplete glyph") << 0 << QStringLiteral("Tile 0 · $0000 · glyph 0 \"a\" (U+0061) · width 3 · incomplete");
    QTest::newRow("over a tile of an incomplete glyph")
        << 2 << QStringLiteral("Tile 2 · $0010 · glyph 1 \"b\" (U+0062) · width 4 · over glyph 0 \"a\" (U+0061)");
    QTest::newRow("a character beyond 16 bits")
        << 3 << QStringLiteral("Tile 3 · $0018 · glyph 3 \"😀\" (U+1F600) · width 0");
}

void TileViewTest::hoverText()
{
    QFETCH(int, tile);
    QFETCH(QString, text);
    HandMade h;
    h.add(U'a', 3, {{0, 0, 0}, {2, 1, 0}}, true);
    h.add(U'b', 4, {{1, 0, 0}, {2, 1, 0}});
    h.add(U'é', 2, {{17, 0, 0}});
    h.add(U'😀', 0, {{3, 0, 0}});
    conversion::WidthOverrides overrides;
    overrides.set(U'é', 9);
    conversion::applyWidthOverrides(h.store, h.map, overrides);
    QCOMPARE(preview::tileHoverText(h.store, h.map, overrides, tile), text);
}

// Glyph "a" fills row 0 of its tile with index 1 and is 3 wide; "b" has index 1 at (0, 0) and
// (7, 7) of its upper tile and at (0, 0) of its lower one, a third tile below the band, and is 2
// wide. At 1 bpp without a palette index 1 is black on white.
void TileViewTest::sampleLineDrawsTilesAtThePen()
{
    HandMade h;
    h.add(U'a', 3, {{0, 0, 0}});
    h.add(U'b', 2, {{1, 0, 0}, {17, 0, 1}, {33, 0, 2}});
    h.setTile(0, QByteArray::fromHex("ff00000000000000"));
    h.setTile(1, QByteArray::fromHex("8000000000000001"));
    h.setTile(17, QByteArray::fromHex("8000000000000000"));
    h.setTile(33, QByteArray::fromHex("ffffffffffffffff"));
    const QRgb ink = qRgb(0, 0, 0);
    const QRgb paper = qRgb(255, 255, 255);

    const preview::SampleLine line = preview::sampleLine(QStringLiteral("ab?a"), h.store, h.map, nullptr, 1);
    // Pens: a at 0; b at 3 + 1; "?" at 4 + 2 + 1, its box 8 wide; a at 7 + 8 + 1.
    QCOMPARE(line.pens, (std::vector<int>{0, 4, 7, 16}));
    QCOMPARE(line.missing, (std::vector<bool>{false, false, true, false}));
    QCOMPARE(line.image.size(), QSize(24, 16));
    QImage expected(24, 16, QImage::Format_RGB32);
    expected.fill(paper);
    for (int x = 0; x < 8; ++x) {
        expected.setPixel(x, 0, ink);      // a at 0
        expected.setPixel(16 + x, 0, ink); // a at 16
    }
    expected.setPixel(4, 0, ink);       // b's upper tile: index 0 leaves a's ink
    expected.setPixel(4 + 7, 7, ink);
    expected.setPixel(4, 8, ink);       // its lower tile; the third row lies below the band
    for (int x = 7; x < 15; ++x) {      // the box of "?": red, one pixel, over what lies below
        expected.setPixel(x, 0, preview::kMissingColor);
        expected.setPixel(x, 15, preview::kMissingColor);
    }
    for (int y = 0; y < 16; ++y) {
        expected.setPixel(7, y, preview::kMissingColor);
        expected.setPixel(14, y, preview::kMissingColor);
    }
    QCOMPARE(line.image, expected);

    // The pen follows the width table, so a width set by hand moves what follows.
    conversion::WidthOverrides overrides;
    overrides.set(U'a', 6);
    conversion::applyWidthOverrides(h.store, h.map, overrides);
    QCOMPARE(preview::sampleLine(QStringLiteral("ab"), h.store, h.map, nullptr, 0).pens, (std::vector<int>{0, 6}));
    // An empty text, and a map made by no pass: one background pixel wide; every character a box.
    QCOMPARE(preview::sampleLine(QString(), h.store, h.map, nullptr, 1).image.size(), QSize(1, 16));
    const conversion::TileMap none;
    const preview::SampleLine boxes = preview::sampleLine(QStringLiteral("ab"), h.store, none, nullptr, 4);
    QCOMPARE(boxes.pens, (std::vector<int>{0, 12}));
    QCOMPARE(boxes.missing, (std::vector<bool>{true, true}));
}

// Where two glyphs' inks meet, the console's routine ORs their tile bytes, so the pixel shows the
// OR of the two colour indexes, whichever glyph comes later. "a" is 2 wide with its ink in columns
// 0 to 3 of row 0, "b" the same tile bytes in other indexes; at spacing 0 "b" starts at 2.
void TileViewTest::sampleLineOrsTheIndexesOfOverlappingInk_data()
{
    QTest::addColumn<int>("bpp");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("1 bpp: 1 over 1") << 1 << 1 << 1;
    QTest::newRow("2 bpp: 1 over 2") << 2 << 1 << 2;
    QTest::newRow("2 bpp: 2 over 1") << 2 << 2 << 1;
    QTest::newRow("4 bpp: 5 over 10") << 4 << 5 << 10;
    QTest::newRow("4 bpp: 12 over 6") << 4 << 12 << 6;
}

void TileViewTest::sampleLineOrsTheIndexesOfOverlappingInk()
{
    QFETCH(int, bpp);
    QFETCH(int, first);
    QFETCH(int, second);
    HandMade h{std::uint8_t(bpp)};
    h.add(U'a', 2, {{0, 0, 0}});
    h.add(U'b', 2, {{1, 0, 0}});
    // Columns 0 to 3 of row 0 in the planes of each index (plane p of row 0 at byte p at every depth
    // and order but 4 bpp's plane pairs, where planes 2 and 3 are bytes 16 and 17).
    const int tileSize = 8 * bpp;
    for (int p = 0; p < bpp; ++p) {
        const int at = conversion::tileByteOffset(std::uint8_t(bpp), h.map.order, 0, p);
        if (first & (1 << p))
            h.store.SetTileByte(std::uint16_t(at), 0xF0);
        if (second & (1 << p))
            h.store.SetTileByte(std::uint16_t(tileSize + at), 0xF0);
    }
    const std::vector<platform::Color> colors = preview::sheetColors(nullptr, std::uint8_t(bpp), 0);
    const auto rgb = [&](int index) {
        const platform::Color c = colors[std::size_t(index)];
        return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    };
    const QImage line = preview::sampleLine(QStringLiteral("ab"), h.store, h.map, nullptr, 0).image;
    QCOMPARE(line.size(), QSize(10, 16));
    for (int x = 0; x < 10; ++x) {
        const int index = (x < 4 ? first : 0) | (x >= 2 && x < 6 ? second : 0);
        QCOMPARE(line.pixel(x, 0), rgb(index));
    }
}

void TileViewTest::sampleLinePensAreTheSumsOfWidthsAndSpacing_data()
{
    QTest::addColumn<int>("spacing");
    for (int s = preview::kMinSampleSpacing; s <= preview::kMaxSampleSpacing; ++s)
        QTest::addRow("spacing %d", s) << s;
}

void TileViewTest::sampleLinePensAreTheSumsOfWidthsAndSpacing()
{
    QFETCH(int, spacing);
    const auto c = convert(dejaVuJob(QStringLiteral("Hello, World!"), 9, 1), nullptr);
    const QString text = QStringLiteral("World, Hello!lo");
    const preview::SampleLine line = preview::sampleLine(text, c->store, c->map(), nullptr, spacing);
    int pen = 0;
    const QList<uint> characters = text.toUcs4();
    QCOMPARE(line.pens.size(), std::size_t(characters.size()));
    for (qsizetype i = 0; i < characters.size(); ++i) {
        QCOMPARE(line.pens[std::size_t(i)], pen);
        const std::int32_t g = conversion::firstGlyphOf(c->map(), characters[i]);
        QVERIFY(g >= 0);
        pen += c->store.Width(c->map().glyphs[std::size_t(g)].number) + spacing;
    }
    QVERIFY(line.image.width() >= pen);
    // "l" and "!" measure 0 at 9 points: with the spacing alone between them, words run together.
    QCOMPARE(int(c->store.Width(c->map().glyphs[2].number)), 0);
    QCOMPARE(int(c->store.Width(c->map().glyphs[12].number)), 0);
}

void TileViewTest::passStoresWidthsSetByHand()
{
    conversion::ConversionJob job = dejaVuJob(QStringLiteral("l l,"), 9, 1);
    const auto plain = convert(job, nullptr);
    job.widthOverrides.set(U' ', 3);
    job.widthOverrides.set(U'l', 200);
    job.widthOverrides.set(U'x', 7); // not in the text
    const auto set = convert(job, nullptr);
    QCOMPARE(set->store.WidthBytes(), QByteArray("\xC8\x03\xC8", 3) + plain->store.WidthBytes().right(1));
    // The tiles are the same; the map keeps the widths the trim gave.
    QCOMPARE(set->store.TileBytes(), plain->store.TileBytes());
    for (std::size_t g = 0; g < 4; ++g)
        QCOMPARE(set->map().glyphs[g].measuredWidth, std::uint8_t(plain->store.Width(int(g))));

    // Set and removed again after the pass: the width table follows at once.
    conversion::WidthOverrides after;
    after.set(U',', 5);
    conversion::applyWidthOverrides(set->store, set->map(), after);
    QCOMPARE(set->store.WidthBytes(), plain->store.WidthBytes().left(3) + QByteArray("\x05", 1));
    conversion::applyWidthOverrides(set->store, set->map(), {});
    QCOMPARE(set->store.WidthBytes(), plain->store.WidthBytes());
}

void TileViewTest::widthOverridesInTextOrderAndTheirWarning()
{
    conversion::WidthOverrides o;
    o.set(U'z', 1);
    o.set(U'b', 2);
    o.set(U'😀', 3);
    o.set(U'a', 4);
    o.set(U'b', 5); // replaces in its place
    using Entry = conversion::WidthOverrides::Entry;
    QCOMPARE(o.entries(), (std::vector<Entry>{{U'z', 1}, {U'b', 5}, {U'😀', 3}, {U'a', 4}}));
    QCOMPARE(conversion::inTextOrder(o, u"a😀ba"), (std::vector<Entry>{{U'a', 4}, {U'😀', 3}, {U'b', 5}, {U'z', 1}}));
    QCOMPARE(conversion::unusedWidthsReport(o, u"ab😀"),
             QStringLiteral("The width set for \"z\" (U+007A) has no effect: the text does not hold the character"));
    QCOMPARE(conversion::unusedWidthsReport(o, u"b"),
             QStringLiteral("The widths set for \"z\" (U+007A), \"😀\" (U+1F600), \"a\" (U+0061) have no effect: the "
                            "text does not hold these characters"));
    QCOMPARE(conversion::unusedWidthsReport(o, u"zab😀"), QString());

    conversion::WidthOverrides same;
    same.set(U'a', 4);
    same.set(U'😀', 3);
    same.set(U'b', 5);
    same.set(U'z', 1);
    QVERIFY(same == o); // the order does not count
    same.set(U'z', 2);
    QVERIFY(!(same == o));
    QVERIFY(same.remove(U'z'));
    QVERIFY(!same.remove(U'z'));
    QCOMPARE(same.find(U'z'), std::nullopt);
}

void TileViewTest::unusedWidthsWarningNamesAFew_data()
{
    QTest::addColumn<int>("unused");
    QTest::addColumn<QString>("expected");
    // Widths are set for "A", "B", ... in that order; the text holds none of them.
    const auto names = [](int count) {
        QStringList n;
        for (int i = 0; i < count; ++i)
            n << QStringLiteral("\"%1\" (U+%2)").arg(QChar(u'A' + i)).arg(0x41 + i, 4, 16, QChar(u'0')).toUpper();
        return n.join(QStringLiteral(", "));
    };
    const QString many = QStringLiteral("The widths set for %1 have no effect: the text does not hold these characters");
    QTest::newRow("one") << 1
                         << QStringLiteral("The width set for \"A\" (U+0041) has no effect: the text does not hold the "
                                           "character");
    QTest::newRow("eight, all named") << 8 << many.arg(names(8));
    QTest::newRow("nine") << 9 << many.arg(names(8) + QStringLiteral(" and 1 more"));
    QTest::newRow("twenty") << 20 << many.arg(names(8) + QStringLiteral(" and 12 more"));
}

void TileViewTest::unusedWidthsWarningNamesAFew()
{
    QFETCH(int, unused);
    QFETCH(QString, expected);
    conversion::WidthOverrides o;
    o.set(U'a', 1); // in the text, never named
    for (int i = 0; i < unused; ++i)
        o.set(char32_t(U'A' + i), std::uint8_t(i));
    QCOMPARE(conversion::unusedWidthsReport(o, u"a a"), expected);
}

void TileViewTest::widthOverridesKeepTheirOrderThroughRemovals()
{
    // Removing one moves the later ones up a place: each is still found, set in its place, and a
    // new one goes last.
    conversion::WidthOverrides o;
    for (char32_t c = U'a'; c <= U'f'; ++c)
        o.set(c, std::uint8_t(c - U'a'));
    QVERIFY(o.remove(U'b'));
    QVERIFY(o.remove(U'a'));
    o.set(U'e', 40);
    o.set(U'b', 10);
    using Entry = conversion::WidthOverrides::Entry;
    QCOMPARE(o.entries(), (std::vector<Entry>{{U'c', 2}, {U'd', 3}, {U'e', 40}, {U'f', 5}, {U'b', 10}}));
    for (const Entry& e : o.entries())
        QCOMPARE(o.find(e.character), e.width);
    QCOMPARE(o.find(U'a'), std::nullopt);
}

void TileViewTest::passRecordsWhichGlyphWroteWhichTile()
{
    // At 2 bpp and 9 points every glyph is one or two columns of two rows.
    const auto c = convert(dejaVuJob(QStringLiteral("iW\n\nj"), 9, 1), nullptr);
    const conversion::TileMap& map = c->map();
    QVERIFY(map.made);
    QCOMPARE(int(map.bitsPerPixel), 2);
    QCOMPARE(map.writer.size(), std::size_t(2048));
    QCOMPARE(map.glyphs.size(), std::size_t(3));
    const std::vector<std::pair<int, int>> places{{0, 0}, {0, 1}, {2, 0}};
    for (std::size_t g = 0; g < 3; ++g) {
        QCOMPARE(map.glyphs[g].line, places[g].first);
        QCOMPARE(map.glyphs[g].column, places[g].second);
        QCOMPARE(int(map.glyphs[g].number), int(g));
    }
    // "i" at column 0, "W" at columns 1 and 2, "j" at column 3: each in both rows of band 0.
    const std::vector<std::vector<int>> tiles{{0, 16}, {1, 17, 2, 18}, {3, 19}};
    for (std::size_t g = 0; g < 3; ++g) {
        std::vector<int> got;
        for (std::int32_t i = 0; i < map.glyphs[g].tileCount; ++i)
            got.push_back(map.tiles[std::size_t(map.glyphs[g].firstTile + i)].tile);
        QCOMPARE(got, tiles[g]);
        for (const int t : tiles[g])
            QCOMPARE(conversion::glyphAtTile(map, t), std::int32_t(g));
    }
    QCOMPARE(map.tiles[3].column, 0); // the W's first column, lower row
    QCOMPARE(map.tiles[3].row, 1);
    QCOMPARE(map.tiles[4].column, 1); // its second column, upper row
    QCOMPARE(map.tiles[4].row, 0);
    QCOMPARE(conversion::glyphAtTile(map, 4), -1);
    QCOMPARE(conversion::firstGlyphOf(map, U'j'), 2);
    QCOMPARE(conversion::firstGlyphOf(map, U'x'), -1);
    // The tables read the same record: the character of each width entry.
    const std::vector<char32_t> characters{U'i', U'W', U'j'};
    QCOMPARE(c->pass.GlyphCharacters(), characters);

    // Numbers begin again after 65535: a later glyph takes its number's place.
    conversion::TileMap wrapped;
    for (const auto& [number, character] : {std::pair{0, U'a'}, std::pair{1, U'b'}, std::pair{0, U'c'}}) {
        conversion::GlyphRecord glyph;
        glyph.number = std::uint16_t(number);
        glyph.character = character;
        wrapped.glyphs.push_back(glyph);
    }
    QCOMPARE(conversion::glyphCharacters(wrapped), (std::vector<char32_t>{U'c', U'b'}));
    QCOMPARE(conversion::glyphCharacters(conversion::TileMap()), std::vector<char32_t>());

    // A pass over no lines, or over empty lines, clears the record with the tile area.
    conversion::FixedPassInputs none;
    conversion::PassHost host;
    c->pass.Convert(none, host, c->store);
    QVERIFY(c->pass.LastTileMap().glyphs.empty());
    QCOMPARE(c->pass.GlyphCharacters(), std::vector<char32_t>());
    conversion::FixedPassInputs again = conversion::passInputsOf(dejaVuJob(QStringLiteral("iW\n\nj"), 9, 1), nullptr);
    c->pass.Convert(again, host, c->store);
    QCOMPARE(c->pass.GlyphCharacters(), characters);
    conversion::FixedPassInputs empty = conversion::passInputsOf(dejaVuJob(QStringLiteral("\n\n"), 9, 0), nullptr);
    c->pass.Convert(empty, host, c->store);
    QVERIFY(c->pass.LastTileMap().made);
    QCOMPARE(c->pass.LastTileMap().glyphs.size(), std::size_t(0));
    QCOMPARE(c->pass.GlyphCharacters(), std::vector<char32_t>());
    QCOMPARE(int(c->pass.LastTileMap().bitsPerPixel), 1);
    QCOMPARE(conversion::glyphAtTile(c->pass.LastTileMap(), 0), -1);
}

QTEST_MAIN(TileViewTest)
#include "tst_tileview.moc"
