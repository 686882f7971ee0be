// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The cost of a conversion pass per glyph, of its parts at a large size, and of clearing the tile
// area.

#include "platform/Canvas.h"
#include "conversion/ConversionPass.h"
#include "conversion/ExportFiles.h"
#include "conversion/FontSheet.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QRawFont>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kGlyphs = 1540;
constexpr int kLargePoints = 40;

// Filled in by main once the QGuiApplication exists and before the benchmarks run; passInputs and
// the drawing benchmarks read it.
QString family;

// count different printable code points from U+0021 on, as the batch converter's benchmark takes
// them, 70 to a line.
QStringList distinctLines(int count)
{
    // Starts with one empty line so that last() is valid from the first character on.
    QStringList lines{QString()};
    char32_t next = 0x21;
    for (int i = 0; i < count; ++i) {
        // Skips what cannot be seen, such as the control character U+007F after "~".
        while (!QChar::isPrint(next) || QChar::isSpace(next))
            ++next;
        lines.last().append(QString::fromUcs4(&next, 1));
        ++next;
        // A line is closed after every 70th character. For 1540 that is 22 full lines, and an
        // empty 23rd is left at the end.
        if (i % 70 == 69)
            lines.append(QString());
    }
    return lines;
}

conversion::FixedPassInputs passInputs(const TPalette& palette, std::uint8_t depth, bool shadow, int points)
{
    conversion::FixedPassInputs in;
    in.lines = {testsupport::printableAscii(kGlyphs)};
    in.glyphs.fontName = family;
    in.glyphs.fontSize = points;
    in.depthCode = depth;
    in.palette = &palette;
    in.shadowOn = shadow;
    in.shadowX = 1;
    in.shadowY = 1;
    in.textColor = platform::kBlack;
    in.shadowColor = 0x0000F8u;
    in.alignMode = 2;
    return in;
}

// A rate counter divides by the elapsed time, and inverting it gives seconds per glyph: 100
// iterations of 1540 glyphs in 1.54 s show as 10 microseconds. It has to be called after the timed
// loop, when iterations() holds the final number.
void perGlyph(benchmark::State& state, double glyphs)
{
    state.counters["per_glyph"] = benchmark::Counter(double(state.iterations()) * glyphs,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runPass(benchmark::State& state, conversion::FixedPassInputs in)
{
    // Store, pass and host are shared by all iterations, and nothing here resets them in between,
    // so only the first pass meets them new.
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    conversion::PassHost host;
    int glyphs = 0;
    for (auto _ : state) {
        const conversion::PassResult r = pass.Convert(in, host, store);
        // The number of glyphs comes from the pass itself; the last iteration's value serves for
        // all, since the inputs do not change.
        glyphs = r.glyphs;
        benchmark::DoNotOptimize(r.glyphs);
    }
    perGlyph(state, glyphs);
}

// The window's pass: 1540 glyphs of printable ASCII at 13 pt.
void BM_Pass4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    runPass(state, passInputs(palette, 2, true, 13));
}
BENCHMARK(BM_Pass4bppShadow)->Unit(benchmark::kMillisecond);

void BM_Pass1bppNoShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 0);
    runPass(state, passInputs(palette, 0, false, 13));
}
BENCHMARK(BM_Pass1bppNoShadow)->Unit(benchmark::kMillisecond);

// 1540 different code points, each drawn once per pass.
void BM_Pass4bppShadowDistinct(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    conversion::FixedPassInputs in = passInputs(palette, 2, true, 13);
    in.lines = distinctLines(kGlyphs);
    runPass(state, in);
}
BENCHMARK(BM_Pass4bppShadowDistinct)->Unit(benchmark::kMillisecond);

// The batch converter's pass over fixed settings, on as many threads as the benchmark's argument
// says (0: the pass's own choice), in one process run after run.
void runConverterPass(benchmark::State& state, const conversion::FixedPassInputs& in)
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    for (auto _ : state) {
        const conversion::PassResult r = pass.ConvertFixed(in, store, int(state.range(0)));
        benchmark::DoNotOptimize(r.glyphs);
    }
    // Assumes that the inputs hold kGlyphs characters, as those of its callers do.
    perGlyph(state, kGlyphs);
}

void BM_ConverterPass4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    const conversion::FixedPassInputs in = passInputs(palette, 2, true, 13);
    runConverterPass(state, in);
}
// The work may run on other threads, whose time the main thread's CPU time leaves out, so wall
// time is measured.
BENCHMARK(BM_ConverterPass4bppShadow)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same over 1540 different code points; 0 threads is the pass's own choice.
void BM_ConverterPass4bppShadowDistinct(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    conversion::FixedPassInputs in = passInputs(palette, 2, true, 13);
    in.lines = distinctLines(kGlyphs);
    runConverterPass(state, in);
}
BENCHMARK(BM_ConverterPass4bppShadowDistinct)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 1540 glyphs from a font file and from a font sheet: the glyph sheet of that font's
// printable ASCII at 13 pt, written as a PNG file and read from it; both with the shadow, in the
// window's pass and in the converter's on one thread.
QString fontSheetOfFamily(const TPalette& palette)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glyphs.png"));
    if (QFileInfo::exists(path))
        return path;
    conversion::FixedPassInputs in = passInputs(palette, 2, false, 13);
    in.lines = {testsupport::printableAscii(95)};
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    pass.ConvertFixed(in, store);
    const conversion::FinishedConversion finished{.store = store, .map = pass.LastTileMap(), .palette = &palette};
    testsupport::writeAll(path, conversion::exportBytes({conversion::ExportKind::GlyphSheet, path, "PNG"}, finished).front().second);
    return path;
}

conversion::FixedPassInputs sheetInputs(const TPalette& palette)
{
    conversion::FixedPassInputs in = passInputs(palette, 2, true, 13);
    in.glyphs = conversion::fontSheetDescription(fontSheetOfFamily(palette));
    return in;
}

void BM_PassFontFile4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    runPass(state, passInputs(palette, 2, true, 13));
}
BENCHMARK(BM_PassFontFile4bppShadow)->Unit(benchmark::kMillisecond);

void BM_PassFontSheet4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    runPass(state, sheetInputs(palette));
}
BENCHMARK(BM_PassFontSheet4bppShadow)->Unit(benchmark::kMillisecond);

void BM_ConverterPassFontFile4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    runConverterPass(state, passInputs(palette, 2, true, 13));
}
BENCHMARK(BM_ConverterPassFontFile4bppShadow)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConverterPassFontSheet4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    runConverterPass(state, sheetInputs(palette));
}
BENCHMARK(BM_ConverterPassFontSheet4bppShadow)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same at 40 pt, where each glyph is some thirty tiles.
void BM_ConverterPass40ptDistinct(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    conversion::FixedPassInputs in = passInputs(palette, 2, true, kLargePoints);
    in.lines = distinctLines(kGlyphs);
    runConverterPass(state, in);
}
BENCHMARK(BM_ConverterPass40ptDistinct)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every code point DejaVu Sans has, 5983 of them, drawn from that one font.
void BM_ConverterPassLargeDistinct(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    conversion::FixedPassInputs in = passInputs(palette, 2, true, 13);
    // The raw font is only asked which characters it has; its pixel size does not affect the
    // answer.
    const QRawFont raw(QStringLiteral(VELLOMAR_DEJAVU_SANS), 17);
    QString line;
    int count = 0;
    for (char32_t c = 0x21; c <= 0x10FFFF; ++c) {
        // Surrogates are code units and not characters, so they are passed over. This scan of the
        // whole Unicode range is done before timing begins.
        if (!QChar::isSurrogate(c) && raw.supportsCharacter(c)) {
            line += QString::fromUcs4(&c, 1);
            // Counted apart from the string's length, because a code point above U+FFFF takes two
            // QChars.
            ++count;
        }
    }
    in.lines = {line};
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    for (auto _ : state) {
        const conversion::PassResult r = pass.ConvertFixed(in, store, int(state.range(0)));
        benchmark::DoNotOptimize(r.glyphs);
    }
    perGlyph(state, count);
}
// A fixed three iterations bound the time spent on this large text, whatever the thread count.
BENCHMARK(BM_ConverterPassLargeDistinct)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// For comparison: only what Qt's drawText does per glyph in that pass (fill, shadow, character).
void BM_DrawTextOnly4bppShadow(benchmark::State& state)
{
    platform::Canvas surface(558, 25);
    surface.setFontName(family);
    surface.setFontSize(13);
    const QString text = testsupport::printableAscii(kGlyphs);
    // Font and ascent are fetched once, outside the loop, so looking them up is not part of the
    // measured drawing.
    const QFont font = surface.font();
    const int ascent = surface.fontMetrics().ascent();
    for (auto _ : state) {
        for (const QChar c : text) {
            surface.image().fill(Qt::white);
            QPainter painter(&surface.image());
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font);
            painter.setPen(QColor(248, 0, 0));
            // drawText places text by its baseline, so the ascent is added to put the top of the
            // line at y = 1 for the shadow and y = 0 for the character. The character comes second
            // so that it covers the shadow where they overlap.
            painter.drawText(1, 1 + ascent, QString(c));
            painter.setPen(Qt::black);
            painter.drawText(0, ascent, QString(c));
        }
        benchmark::DoNotOptimize(surface.image().constBits());
    }
    perGlyph(state, kGlyphs);
}
BENCHMARK(BM_DrawTextOnly4bppShadow)->Unit(benchmark::kMillisecond);

// A red shadow one pixel down and right, and the black character over it.
const platform::GlyphInk kShadowAndText[] = {{1, 1, 0x0000F8u}, {0, 0, platform::kBlack}};

// The same from the glyphs looked up, as the pass draws now.
void BM_DrawGlyphsOnly4bppShadow(benchmark::State& state)
{
    platform::Canvas surface(558, 25);
    surface.setFontName(family);
    surface.setFontSize(13);
    const QString text = testsupport::printableAscii(kGlyphs);
    for (auto _ : state) {
        for (const QChar c : text) {
            surface.image().fill(Qt::white);
            surface.glyphs().draw(surface, c.unicode(), kShadowAndText);
        }
        benchmark::DoNotOptimize(surface.image().constBits());
    }
    perGlyph(state, kGlyphs);
}
BENCHMARK(BM_DrawGlyphsOnly4bppShadow)->Unit(benchmark::kMillisecond);

// ---- 40 pt: the drawing against the encoding ----

// Each printable ASCII character as the pass leaves its surface, with its measured size.
struct DrawnGlyph {
    platform::PixelSurface surface;
    std::int32_t width;
    std::int32_t height;
};

std::vector<DrawnGlyph> drawnGlyphs(const conversion::FixedPassInputs& settings)
{
    std::vector<DrawnGlyph> glyphs;
    conversion::FixedPassInputs in = settings;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::PassHost host;
    // The 95 characters from the blank (U+0020) to "~" (U+007E). Entry i belongs to character
    // U+0020 + i, and the benchmarks below index the result by that rule.
    for (int i = 0; i < 95; ++i) {
        // A new pass for each character, so that no surface carries over from the one before; the
        // store is shared, as its contents are not used here.
        conversion::ConversionPass pass;
        in.lines = {QString(QChar(u' ' + i))};
        const conversion::PassResult r = pass.Convert(in, host, store);
        glyphs.push_back({pass.Surface(), r.lastWidth, r.lastHeight});
    }
    return glyphs;
}

// Trim, encode and place one drawn glyph as the pass does, each glyph from the sheet's start so
// that its tiles land in the tile area.
void encodeGlyph(conversion::EncoderInputs& inputs, conversion::TileSheet& sheet, const platform::Surface& surface,
                 std::int32_t width, std::int32_t height, std::int64_t number)
{
    conversion::TileEncoder encoder(surface, inputs, 4);
    const conversion::GlyphTrim trim = conversion::trimGlyph(surface, width, height);
    sheet.SetSlot(0, 0, 0);
    conversion::encodeGlyphTiles(encoder, sheet, width, height, trim, number);
}

// Fill, shadow and character at 40 pt, the way the pass draws them: from the glyphs looked up.
class LargeDrawing {
public:
    explicit LargeDrawing(const std::vector<DrawnGlyph>& glyphs) : m_surface(558, 25)
    {
        int w = 558, h = 25;
        for (const DrawnGlyph& g : glyphs) {
            w = std::max(w, g.surface.width());
            h = std::max(h, g.surface.height());
        }
        m_surface.resize(w, h);
        m_surface.setFontName(family);
        m_surface.setFontSize(kLargePoints);
    }
    void draw(QChar c)
    {
        m_surface.image().fill(Qt::white);
        m_surface.glyphs().draw(m_surface, c.unicode(), kShadowAndText);
    }
    const platform::Canvas& surface() const { return m_surface; }

private:
    platform::Canvas m_surface;
};

void BM_Draw40pt4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    // Run once before timing, only to learn how large the shared surface must be.
    const std::vector<DrawnGlyph> glyphs = drawnGlyphs(passInputs(palette, 2, true, kLargePoints));
    LargeDrawing drawing(glyphs);
    for (auto _ : state) {
        // One iteration draws all 95 characters, which is why perGlyph is given 95.
        for (int i = 0; i < 95; ++i)
            drawing.draw(QChar(u' ' + i));
        benchmark::DoNotOptimize(drawing.surface().image().constBits());
    }
    perGlyph(state, 95);
}
BENCHMARK(BM_Draw40pt4bppShadow)->Unit(benchmark::kMicrosecond);

// Each character drawn, then trimmed, encoded and placed from the surface just drawn, as the pass
// does: the two timed apart, the encoding's time as the benchmark's, their ratio as a counter.
void BM_Encode40pt4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    conversion::FixedPassInputs in = passInputs(palette, 2, true, kLargePoints);
    const std::vector<DrawnGlyph> glyphs = drawnGlyphs(in);
    LargeDrawing drawing(glyphs);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    using Clock = std::chrono::steady_clock;
    // Totals over all iterations, used for the ratio at the end; the encoding time of a single
    // iteration is kept apart inside the loop.
    Clock::duration drawTime{}, encodeTime{};
    for (auto _ : state) {
        Clock::duration encoding{};
        conversion::TileSheet sheet(store, 4);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const auto start = Clock::now();
            // Must be the same character as glyphs[i], whose measured width and height are used to
            // encode it.
            drawing.draw(QChar(u' ' + int(i)));
            // One time stamp ends the drawing and starts the encoding, so the two spans meet
            // without a gap.
            const auto drawn = Clock::now();
            encodeGlyph(in, sheet, drawing.surface(), glyphs[i].width, glyphs[i].height, std::int64_t(i));
            const auto encoded = Clock::now();
            drawTime += drawn - start;
            encoding += encoded - drawn;
        }
        benchmark::DoNotOptimize(store.Tiles());
        encodeTime += encoding;
        // With UseManualTime the benchmark knows only the time reported here, so per_glyph covers
        // the encoding and leaves the drawing out.
        state.SetIterationTime(std::chrono::duration<double>(encoding).count());
    }
    perGlyph(state, 95);
    // Above 1 the encoding takes longer than the drawing: 3 ms against 2 ms gives 1.5.
    state.counters["encode_over_draw"] =
        std::chrono::duration<double>(encodeTime) / std::chrono::duration<double>(drawTime);
}
BENCHMARK(BM_Encode40pt4bppShadow)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Encodes one ready drawing again and again, with no drawing in between, to show the cost per tile
// when the same surface is read each time.
void BM_EncodeHot40pt(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    conversion::FixedPassInputs in = passInputs(palette, 2, true, kLargePoints);
    const std::vector<DrawnGlyph> glyphs = drawnGlyphs(in);
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    // "M" is U+004D, 77, and the blank is 32, so this is entry 45.
    const DrawnGlyph& g = glyphs[u'M' - u' '];
    std::int64_t tiles = 0;
    for (auto _ : state) {
        conversion::TileSheet sheet(store, 4);
        encodeGlyph(in, sheet, g.surface, g.width, g.height, 0);
        // Columns times rows of tiles. The sum already covers every iteration, so the counter
        // below is not multiplied by iterations().
        tiles += conversion::tileCount(g.width) * conversion::tileCount(g.height);
    }
    state.counters["per_tile"] = benchmark::Counter(double(tiles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EncodeHot40pt)->Unit(benchmark::kMicrosecond);

void BM_Pass40pt4bppShadow(benchmark::State& state)
{
    const TPalette palette(testsupport::greyPaletteLines(), 2);
    conversion::FixedPassInputs in = passInputs(palette, 2, true, kLargePoints);
    // 95 characters, as many as the drawing and encoding benchmarks at 40 pt handle per iteration,
    // so the times can be set side by side.
    in.lines = {testsupport::printableAscii(95)};
    runPass(state, in);
}
BENCHMARK(BM_Pass40pt4bppShadow)->Unit(benchmark::kMicrosecond);

// ---- Clearing ----

// The pass clears the tile area with one store call per 16-bit index.
void BM_ClearTileAreaByCalls(benchmark::State& state)
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    for (auto _ : state) {
        conversion::clearTileArea(store);
        // Together with ClobberMemory this makes the compiler treat the stored bytes as read, so
        // it cannot drop the clearing.
        benchmark::DoNotOptimize(store.Tiles());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearTileAreaByCalls)->Unit(benchmark::kMicrosecond);

void BM_ClearTileAreaMemset(benchmark::State& state)
{
    // The same 32769 bytes as the store's own array, including the one that is never saved, so
    // both clearing benchmarks cover an equal area.
    std::vector<std::uint8_t> tiles(TSNESFontObject::kTileAreaSize + 1, 1);
    for (auto _ : state) {
        std::memset(tiles.data(), 0, tiles.size());
        benchmark::DoNotOptimize(tiles.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearTileAreaMemset)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QGuiApplication, which reads the variable when constructed. An empty
    // value counts as unset here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Needs the QGuiApplication for Qt's font handling, and must precede the run because the
    // benchmarks read family.
    family = testsupport::dejaVuSans();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
