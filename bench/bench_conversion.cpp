// The cost of a conversion pass per glyph, and of clearing the tile area.

#include "conversion/ConversionPass.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kGlyphs = 1540;

QString family;

void runPass(benchmark::State& state, std::uint8_t depth, bool shadow)
{
    const TPalette palette(testsupport::greyPaletteLines(), depth);
    conversion::FixedPassInputs in;
    in.lines = {testsupport::printableAscii(kGlyphs)};
    in.fontName = family;
    in.fontSize = 13;
    in.depthCode = depth;
    in.palette = &palette;
    in.shadowOn = shadow;
    in.shadowX = 1;
    in.shadowY = 1;
    in.textColor = platform::kBlack;
    in.shadowColor = 0x0000F8u;
    in.alignMode = 2;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    conversion::PassHost host;
    for (auto _ : state) {
        const conversion::PassResult r = pass.Convert(in, host, store);
        benchmark::DoNotOptimize(r.glyphs);
    }
    state.counters["per_glyph"] = benchmark::Counter(double(state.iterations()) * kGlyphs,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Pass4bppShadow(benchmark::State& state)
{
    runPass(state, 2, true);
}
BENCHMARK(BM_Pass4bppShadow)->Unit(benchmark::kMillisecond);

void BM_Pass1bppNoShadow(benchmark::State& state)
{
    runPass(state, 0, false);
}
BENCHMARK(BM_Pass1bppNoShadow)->Unit(benchmark::kMillisecond);

// For comparison: only what Qt does per glyph in that pass (fill, shadow, character), no encoding.
void BM_DrawOnly4bppShadow(benchmark::State& state)
{
    platform::Canvas surface(558, 25);
    surface.setFontName(family);
    surface.setFontSize(13);
    const QString text = testsupport::printableAscii(kGlyphs);
    const QFont font = surface.font();
    const int ascent = surface.fontMetrics().ascent();
    for (auto _ : state) {
        for (const QChar c : text) {
            surface.image().fill(Qt::white);
            QPainter painter(&surface.image());
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font);
            painter.setPen(QColor(248, 0, 0));
            painter.drawText(1, 1 + ascent, QString(c));
            painter.setPen(Qt::black);
            painter.drawText(0, ascent, QString(c));
        }
        benchmark::DoNotOptimize(surface.image().constBits());
    }
    state.counters["per_glyph"] = benchmark::Counter(double(state.iterations()) * kGlyphs,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawOnly4bppShadow)->Unit(benchmark::kMillisecond);

// The pass clears the tile area with one store call per 16-bit index.
void BM_ClearTileAreaByCalls(benchmark::State& state)
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    for (auto _ : state) {
        conversion::clearTileArea(store);
        benchmark::DoNotOptimize(store.Tiles());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearTileAreaByCalls)->Unit(benchmark::kMicrosecond);

void BM_ClearTileAreaMemset(benchmark::State& state)
{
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    family = testsupport::dejaVuSans();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
