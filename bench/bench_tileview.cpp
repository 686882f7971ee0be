// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The cost of the tile view after a pass over 1540 glyphs: a redraw of the whole view at 3x (the
// sheet decoded from the store, then zoomed and marked), the part a window shows, and the sample
// line made again for a key press (64 characters, at 1x and at the zoom, as pixmaps).

#include "conversion/ConversionPass.h"
#include "preview/TileSheetImage.h"
#include "preview/TileView.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kGlyphs = 1540;
constexpr int kZoom = 3;

QString family;

// A pass over 1540 glyphs of printable ASCII at 13 points with a shadow, at a depth.
struct Converted {
    TPalette palette;
    TSNESFontObject store{QStringLiteral("test"), 16, 1};
    conversion::ConversionPass pass;
    conversion::WidthOverrides overrides;

    explicit Converted(std::uint8_t depth) : palette(testsupport::greyPaletteLines(), depth)
    {
        conversion::FixedPassInputs in;
        in.lines = {testsupport::printableAscii(kGlyphs)};
        in.glyphs.fontName = family;
        in.glyphs.fontSize = 13;
        in.depthCode = depth;
        in.palette = &palette;
        in.shadowOn = true;
        in.textColor = platform::kBlack;
        in.shadowColor = 0x0000F8u;
        in.alignMode = 2;
        conversion::PassHost host;
        pass.Convert(in, host, store);
        // A few widths set by hand, as a user tunes them.
        for (const char32_t c : {U' ', U',', U'!', U'l', U'i'})
            overrides.set(c, 3);
        conversion::applyWidthOverrides(store, pass.LastTileMap(), overrides);
    }
};

preview::TileViewOptions options()
{
    preview::TileViewOptions o;
    o.zoom = kZoom;
    o.grid = true;
    o.selectedGlyph = 40;
    return o;
}

// After a pass: the sheet decoded from the store, and the whole view drawn at 3x.
void BM_TileViewRedrawAfterPass(benchmark::State& state)
{
    const auto c = std::make_unique<Converted>(std::uint8_t(state.range(0)));
    const conversion::TileMap& map = c->pass.LastTileMap();
    for (auto _ : state) {
        const QImage sheet = preview::tileSheetImage(c->store, map, &c->palette);
        const QImage view =
            preview::tileViewImage(sheet, map, c->overrides, options(), QRect(QPoint(0, 0), preview::tileViewSize(sheet, kZoom)));
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetLabel(std::to_string(bitsPerPixelForDepth(int(state.range(0)))) + " bpp");
}
BENCHMARK(BM_TileViewRedrawAfterPass)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The two halves of that redraw: the sheet decoded, and the view drawn from it (with the grid or
// without).
void BM_TileSheetDecode(benchmark::State& state)
{
    const auto c = std::make_unique<Converted>(std::uint8_t(state.range(0)));
    for (auto _ : state) {
        const QImage sheet = preview::tileSheetImage(c->store, c->pass.LastTileMap(), &c->palette);
        benchmark::DoNotOptimize(sheet.constBits());
    }
}
BENCHMARK(BM_TileSheetDecode)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TileViewCompose(benchmark::State& state)
{
    const auto c = std::make_unique<Converted>(std::uint8_t(state.range(0)));
    const conversion::TileMap& map = c->pass.LastTileMap();
    const QImage sheet = preview::tileSheetImage(c->store, map, &c->palette);
    preview::TileViewOptions o = options();
    o.grid = state.range(1) != 0;
    for (auto _ : state) {
        const QImage view = preview::tileViewImage(sheet, map, c->overrides, o, QRect(QPoint(0, 0), preview::tileViewSize(sheet, kZoom)));
        benchmark::DoNotOptimize(view.constBits());
    }
}
BENCHMARK(BM_TileViewCompose)->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

// A repaint of what the dock shows: 400 x 500 view pixels in the middle of the sheet.
void BM_TileViewShownPart(benchmark::State& state)
{
    const auto c = std::make_unique<Converted>(std::uint8_t(state.range(0)));
    const conversion::TileMap& map = c->pass.LastTileMap();
    const QImage sheet = preview::tileSheetImage(c->store, map, &c->palette);
    for (auto _ : state) {
        const QImage part = preview::tileViewImage(sheet, map, c->overrides, options(), QRect(0, 1000, 400, 500));
        benchmark::DoNotOptimize(part.constBits());
    }
    state.SetLabel(std::to_string(bitsPerPixelForDepth(int(state.range(0)))) + " bpp");
}
BENCHMARK(BM_TileViewShownPart)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// One key press in the sample line: 64 characters laid out, zoomed, and both made pixmaps.
void BM_SampleLineKeyPress(benchmark::State& state)
{
    const auto c = std::make_unique<Converted>(std::uint8_t(state.range(0)));
    const conversion::TileMap& map = c->pass.LastTileMap();
    QString text = testsupport::printableAscii(95).mid(1);
    text = text.left(60) + QStringLiteral("\u00e9\u20ac?!"); // two characters no glyph stands for
    for (auto _ : state) {
        const preview::SampleLine line = preview::sampleLine(text, c->store, map, &c->palette, 1);
        const QPixmap plain = QPixmap::fromImage(line.image);
        const QPixmap zoomed = QPixmap::fromImage(preview::zoomedImage(line.image, kZoom));
        benchmark::DoNotOptimize(plain.cacheKey() + zoomed.cacheKey());
    }
    state.SetLabel(std::to_string(text.size()) + " characters, " +
                   std::to_string(bitsPerPixelForDepth(int(state.range(0)))) + " bpp");
}
BENCHMARK(BM_SampleLineKeyPress)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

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
