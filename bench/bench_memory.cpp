// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The memory a conversion takes at its worst: the largest glyph a font can make, one far wider and
// taller than the tile area holds, at 255 points and 1 bpp, where the area's tiles are smallest and
// the surface may grow the most. Reports the process's peak resident size (getrusage's
// ru_maxrss) and the size of the conversion surface.

#include "conversion/ConversionPass.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

QString family;

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// "A" of the font of huge metrics: 127500 x 8500 pixels at 255 points; "B": 170 x 8500.
void BM_HugeMetrics255pt1bpp(benchmark::State& state)
{
    conversion::FixedPassInputs in;
    in.lines = {QStringLiteral("AB")};
    in.glyphs.fontName = family;
    in.glyphs.fontSize = 255;
    in.depthCode = 0;
    in.alignMode = 2;
    in.textColor = platform::kBlack;
    conversion::ConversionPass pass;
    conversion::PassHost host;
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    for (auto _ : state) {
        const conversion::PassResult result = pass.Convert(in, host, store);
        benchmark::DoNotOptimize(result.incompleteGlyphs);
    }
    state.counters["peak_rss_MiB"] = peakResidentMiB();
    state.counters["surface_MiB"] = double(pass.Surface().sizeInBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_HugeMetrics255pt1bpp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int id = QFontDatabase::addApplicationFont(testsupport::dataPath(QStringLiteral("fonts/huge-metrics.ttf")));
    family = QFontDatabase::applicationFontFamilies(id).value(0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
