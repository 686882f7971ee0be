// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The pass over fixed settings on several threads (ConvertFixed, as vellomar-convert runs it)
// against the pass that reads its inputs character by character (Convert, as the window runs it):
// the same tile area, width table (widths set by hand included), largest height, result, error and
// record of the tile sheet, on any number of threads, for the suite's cases and for 200 random jobs.

#include "conversion/ConversionJob.h"
#include "conversion/ConversionPass.h"
#include "platform/Error.h"
#include "settings/AlphabetJob.h"
#include "settings/AlphabetReader.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QRandomGenerator>
#include <QtTest>

#include <iterator>
#include <memory>

using namespace conversion;

namespace {

// A job with the palette it looks colours up in (none when null).
struct Job {
    FixedPassInputs inputs;
    std::shared_ptr<TPalette> palette;
    TileByteOrder order = TileByteOrder::RowInterleaved;
};

// What a pass leaves: every byte of the store it wrote into and what it reports.
struct Outcome {
    QByteArray tiles; // the 32768 saved bytes and the one kept at index 32768
    QByteArray widths;
    int widthCount = 0;
    int maxHeight = 0;
    PassResult result;
    QString error;
    TileMap map;

    // The first part of the tile map that differs, empty when none does.
    QString mapDifferenceFrom(const TileMap& b) const
    {
        const TileMap& a = map;
        if (a.made != b.made || a.bitsPerPixel != b.bitsPerPixel || a.order != b.order ||
            a.paletteNumber != b.paletteNumber)
            return QStringLiteral("tile map: made, depth, order or sub-palette");
        if (a.writer != b.writer)
            return QStringLiteral("tile map: the writer of a tile");
        if (a.tiles.size() != b.tiles.size())
            return QStringLiteral("tile map: %1 placed tiles against %2").arg(a.tiles.size()).arg(b.tiles.size());
        for (std::size_t i = 0; i < a.tiles.size(); ++i) {
            const PlacedTile& x = a.tiles[i];
            const PlacedTile& y = b.tiles[i];
            if (x.tile != y.tile || x.column != y.column || x.row != y.row)
                return QStringLiteral("tile map: placed tile %1").arg(i);
        }
        if (a.glyphs.size() != b.glyphs.size())
            return QStringLiteral("tile map: %1 glyphs against %2").arg(a.glyphs.size()).arg(b.glyphs.size());
        for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
            const GlyphRecord& x = a.glyphs[i];
            const GlyphRecord& y = b.glyphs[i];
            if (x.character != y.character || x.number != y.number || x.line != y.line || x.column != y.column ||
                x.measuredWidth != y.measuredWidth || x.firstTile != y.firstTile || x.tileCount != y.tileCount ||
                x.incomplete != y.incomplete)
                return QStringLiteral("tile map: glyph %1").arg(i);
        }
        return QString();
    }

    QString differenceFrom(const Outcome& o) const
    {
        const PassResult& a = result;
        const PassResult& b = o.result;
        if (tiles != o.tiles)
            return QStringLiteral("tiles");
        if (widths != o.widths || widthCount != o.widthCount)
            return QStringLiteral("widths");
        if (maxHeight != o.maxHeight)
            return QStringLiteral("largest height");
        if (error != o.error)
            return QStringLiteral("error \"%1\" against \"%2\"").arg(error, o.error);
        if (a.ran != b.ran || a.finished != b.finished || a.glyphs != b.glyphs || a.tilesWritten != b.tilesWritten ||
            a.incompleteGlyphs != b.incompleteGlyphs || a.unmatchedPixels != b.unmatchedPixels ||
            a.unmatchedPaletteNumber != b.unmatchedPaletteNumber || a.lastWidth != b.lastWidth ||
            a.lastHeight != b.lastHeight)
            return QStringLiteral("result: %1 glyphs, %2 tiles, %3 incomplete, %4 unmatched against %5, %6, %7, %8")
                .arg(a.glyphs)
                .arg(a.tilesWritten)
                .arg(a.incompleteGlyphs)
                .arg(a.unmatchedPixels)
                .arg(b.glyphs)
                .arg(b.tilesWritten)
                .arg(b.incompleteGlyphs)
                .arg(b.unmatchedPixels);
        return mapDifferenceFrom(o.map);
    }
};

// threads 0 and below: the pass that reads its inputs character by character.
Outcome run(const Job& job, int threads)
{
    FixedPassInputs in = job.inputs;
    in.palette = job.palette.get();
    // A store with entries from an earlier pass, which a pass keeps beyond its own count.
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    store.SetWidthCount(3);
    for (std::uint16_t i = 0; i < 3; ++i)
        store.SetWidth(i, std::uint8_t(200 + i));
    store.SetTileByte(7, 0x5A);
    ConversionPass pass;
    pass.SetByteOrder(job.order);
    Outcome o;
    try {
        if (threads <= 0) {
            PassHost host;
            pass.Convert(in, host, store);
        } else {
            pass.ConvertFixed(in, store, threads);
        }
    } catch (const platform::Error& e) {
        o.error = e.text();
    }
    o.result = pass.LastResult();
    o.tiles = store.TileBytes() + char(store.TileByte(TSNESFontObject::kTileAreaSize));
    o.widths = store.WidthBytes();
    o.widthCount = store.WidthCount();
    o.maxHeight = store.MaxHeight();
    o.map = pass.LastTileMap();
    return o;
}

struct Fonts {
    QString dejaVu, block, golden, twin;
};

const Fonts& fonts()
{
    static const Fonts f = [] {
        Fonts out;
        out.dejaVu = testsupport::dejaVuSans();
        out.twin = testsupport::twinBlock();
        for (auto [file, family] : {std::pair{"cli/block8.bdf", &out.block}, std::pair{"golden/golden.bdf", &out.golden}}) {
            const int id = QFontDatabase::addApplicationFont(testsupport::dataPath(QString::fromLatin1(file)));
            *family = id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
        }
        return out;
    }();
    return f;
}

Job basicJob(const QStringList& lines, std::uint8_t depth, bool shadow)
{
    Job job;
    job.inputs.lines = lines;
    job.inputs.glyphs.fontName = fonts().dejaVu;
    job.inputs.glyphs.fontSize = 13;
    job.inputs.depthCode = depth;
    job.inputs.shadowOn = shadow;
    job.inputs.shadowX = 2;
    job.inputs.shadowY = 1;
    job.inputs.textColor = platform::kBlack;
    job.inputs.shadowColor = 0x0000F8u;
    job.palette = std::make_shared<TPalette>(testsupport::greyPaletteLines(2), depth);
    return job;
}

// A palette whose entry 5 of every sub-palette does not convert: a pass that searches it stops.
std::shared_ptr<TPalette> faultyPalette(std::uint8_t depth)
{
    QStringList lines = testsupport::greyPaletteLines(2);
    lines[5] = QStringLiteral("12x 000 000");
    lines[21] = QStringLiteral("12x 000 000");
    return std::make_shared<TPalette>(lines, depth);
}

// The characters random jobs are made of: letters with and without descenders, spaces, a soft
// hyphen, control characters, combining marks, right-to-left letters, characters drawn from other
// installed fonts, one beyond 16 bits, and unassigned code points.
const QList<char32_t>& characterPool()
{
    static const QList<char32_t> pool = [] {
        QList<char32_t> p;
        for (char32_t c = 0x20; c < 0x7F; ++c)
            p << c;
        p << 0xAD << 0xC4 << 0xDF << 0xE9 << 0x01 << 0x07 << 0x09 << 0x1B << 0x7F << 0x85 << 0x200B << 0x2028
          << 0x0301 << 0x0308 << 0x05D0 << 0x05E9 << 0x0627 << 0x0644 << 0x3042 << 0x4E2D << 0x1F600 << 0x0378
          << 0xE000 << 0xFFFD << 0x2588 << 0x25CF;
        return p;
    }();
    return pool;
}

Job randomJob(QRandomGenerator& random)
{
    const Fonts& f = fonts();
    const QStringList families{f.dejaVu, f.dejaVu, f.block, f.golden, f.twin, platform::kDefaultFontName,
                               QStringLiteral("No Such Family")};
    const int sizes[] = {1, 6, 9, 13, 13, 16, 20, 27, 40, 64};
    Job job;
    FixedPassInputs& in = job.inputs;
    in.glyphs.fontName = families[random.bounded(int(families.size()))];
    in.glyphs.fontSize = sizes[random.bounded(int(std::size(sizes)))];
    in.depthCode = std::uint8_t(random.bounded(3));
    const int align = random.bounded(10);
    in.alignMode = std::uint8_t(align < 5 ? 2 : align < 9 ? 1 : 3); // now and then a code of no alignment
    in.shadowOn = random.bounded(2) == 1;
    in.shadowX = random.bounded(6) == 0 ? -random.bounded(4) : 1 + random.bounded(5);
    in.shadowY = random.bounded(6) == 0 ? -random.bounded(4) : 1 + random.bounded(5);
    in.paletteNumber = std::uint16_t(random.bounded(3));
    const platform::Color colours[] = {platform::kBlack, 0x0000F8u, 0x181818u, 0x787878u, 0xF8F8F8u,
                                       platform::kWhite, 0x123456u};
    in.textColor = colours[random.bounded(int(std::size(colours)))];
    in.shadowColor = colours[random.bounded(int(std::size(colours)))];
    const int palette = random.bounded(8);
    if (palette == 0)
        job.palette = nullptr;
    else if (palette == 1)
        job.palette = faultyPalette(in.depthCode);
    else
        job.palette = std::make_shared<TPalette>(testsupport::greyPaletteLines(2), in.depthCode);
    job.order = random.bounded(3) == 0 ? TileByteOrder::PlanePairs : TileByteOrder::RowInterleaved;

    // Mostly short texts, now and then one that runs past the tile area.
    const QList<char32_t>& pool = characterPool();
    const int lines = random.bounded(4);
    const int longest = random.bounded(10) == 0 ? 400 : 40;
    for (int l = 0; l < lines; ++l) {
        QString line;
        const int length = random.bounded(longest);
        for (int i = 0; i < length; ++i) {
            const char32_t c = pool[random.bounded(int(pool.size()))];
            line += QString::fromUcs4(&c, 1);
        }
        in.lines << line;
    }
    // Now and then widths set by hand, for characters of the pool, some of them not in the text.
    if (random.bounded(3) == 0) {
        for (int n = random.bounded(1, 6); n > 0; --n)
            in.widthOverrides.set(pool[random.bounded(int(pool.size()))], std::uint8_t(random.bounded(256)));
    }
    return job;
}

void compareAllWays(const Job& job, const QString& name)
{
    const Outcome sequential = run(job, 0);
    for (const int threads : {1, 2, 3, 8}) {
        const QString difference = run(job, threads).differenceFrom(sequential);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 on %2 threads: %3").arg(name).arg(threads).arg(difference)));
    }
}

} // namespace

class FixedPassTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fonts(); }
    void suiteCases();
    void randomJobs();
    void alphabetFixtures();
    void requestDuringPassIsIgnored();
};

void FixedPassTest::suiteCases()
{
    // The settings the pass's own tests convert with, each on the text they use.
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    QString ascii;
    for (int i = 0; i < 1540; ++i)
        ascii += QChar(u' ' + i % 95);
    QList<std::pair<QString, Job>> cases;
    cases.append({QStringLiteral("two lines, 4 bpp, shadow"),
                  basicJob({QStringLiteral("Hello, World!"), QStringLiteral("gjpqy ÄÖÜ 0123")}, 2, true)});
    cases.append({QStringLiteral("empty lines between"), basicJob({QStringLiteral("AB"), QString(), QStringLiteral("C D") + emoji}, 1, false)});
    cases.append({QStringLiteral("no lines"), basicJob({}, 2, false)});
    cases.append({QStringLiteral("all lines empty"), basicJob({QString(), QString()}, 2, false)});
    cases.append({QStringLiteral("1540 glyphs, 4 bpp, shadow"), basicJob({ascii}, 2, true)});
    cases.append({QStringLiteral("1540 glyphs, 1 bpp"), basicJob({ascii}, 0, false)});
    Job big = basicJob({ascii.left(400)}, 2, false);
    big.inputs.glyphs.fontSize = 40;
    cases.append({QStringLiteral("past the tile area at 40 pt"), big});
    Job top = basicJob({QStringLiteral("Qa%gj_|")}, 1, true);
    top.inputs.alignMode = 1;
    cases.append({QStringLiteral("Top alignment"), top});
    Job pairs = basicJob({QStringLiteral("Qa%")}, 2, true);
    pairs.order = TileByteOrder::PlanePairs;
    cases.append({QStringLiteral("SNES plane order"), pairs});
    Job none = basicJob({QStringLiteral("Abc")}, 1, true);
    none.palette = nullptr;
    cases.append({QStringLiteral("without a palette"), none});
    Job faulty = basicJob({QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")}, 2, true);
    faulty.palette = faultyPalette(2);
    faulty.inputs.textColor = 0x282828u; // entry 5 is searched before this colour is found
    cases.append({QStringLiteral("a palette line that does not convert"), faulty});
    Job unmatched = basicJob({QStringLiteral("Ab Cd")}, 2, true);
    unmatched.inputs.textColor = 0x123456u;
    unmatched.inputs.paletteNumber = 1;
    cases.append({QStringLiteral("colours in no sub-palette"), unmatched});
    Job missing = basicJob({QString::fromUcs4(U"\u200B\u0007\U00013000\u0301", 4)}, 1, false);
    missing.inputs.glyphs.fontName = QStringLiteral("No Such Font Family");
    cases.append({QStringLiteral("zero-width and missing characters"), missing});
    Job tall = basicJob({QStringLiteral("ÅÉgjpqy|")}, 1, true);
    tall.inputs.glyphs.fontSize = 27;
    tall.inputs.shadowY = 5;
    cases.append({QStringLiteral("three tile rows"), tall});
    Job negative = basicJob({QStringLiteral("AjW")}, 2, true);
    negative.inputs.shadowX = -200;
    negative.inputs.shadowY = -30;
    cases.append({QStringLiteral("negative sizes from the shadow"), negative});
    Job wrap = basicJob({}, 0, false);
    wrap.inputs.lines = {QString(65600, QChar(u'.'))};
    wrap.inputs.glyphs.fontSize = 6;
    cases.append({QStringLiteral("glyph numbers past 65535"), wrap});
    Job widths = basicJob({QStringLiteral("Hello, World!"), QStringLiteral("l,! lo")}, 2, true);
    widths.inputs.widthOverrides.set(U' ', 3);
    widths.inputs.widthOverrides.set(U'l', 2);
    widths.inputs.widthOverrides.set(U'!', 0);
    widths.inputs.widthOverrides.set(U'Z', 9); // not in the text
    cases.append({QStringLiteral("widths set by hand"), widths});
    for (const auto& [name, job] : cases)
        compareAllWays(job, name);
}

void FixedPassTest::randomJobs()
{
    QRandomGenerator random(16);
    for (int i = 0; i < 200; ++i)
        compareAllWays(randomJob(random), QStringLiteral("random job %1").arg(i));
}

void FixedPassTest::alphabetFixtures()
{
    // The golden conversion's alphabet files with their bitmap font and palette, as the batch
    // converter reads them.
    for (const char* file : {"golden/golden.xfc", "golden/golden-top.xfc", "alphabet/known.xfc"}) {
        const settings::AlphabetSettings alphabet = settings::AlphabetReader(testsupport::dataPath(QString::fromLatin1(file))).settings();
        ConversionJob settings;
        applyAlphabetSettings(settings, alphabet);
        settings.glyphs.fontName = fonts().golden;
        Job job;
        job.palette = std::make_shared<TPalette>(testsupport::dataPath(QStringLiteral("golden/golden.pal")), settings.depthCode);
        settings.textColor = platform::Color(job.palette->GetColor(27));
        settings.shadowColor = platform::Color(job.palette->GetColor(5));
        settings.paletteNumber = paletteNumberOfEntry(27, settings.depthCode);
        job.inputs = passInputsOf(settings, nullptr);
        compareAllWays(job, QString::fromLatin1(file));
    }
}

void FixedPassTest::requestDuringPassIsIgnored()
{
    // A pass on several threads that runs already refuses another, like the pass it stands for.
    ConversionPass pass;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    struct Reentering : PassHost {
        ConversionPass* pass;
        TSNESFontObject* store;
        PassResult inner;
        void DispatchPendingEvents() override
        {
            FixedPassInputs in;
            in.lines = {QStringLiteral("ABC")};
            inner = pass->ConvertFixed(in, *store, 2);
        }
    } host;
    host.pass = &pass;
    host.store = &store;
    FixedPassInputs in;
    in.lines = {QStringLiteral("X")};
    pass.Convert(in, host, store);
    QVERIFY(!host.inner.ran);
    QCOMPARE(store.WidthCount(), 1);
}

QTEST_MAIN(FixedPassTest)
#include "tst_fixed_pass.moc"
