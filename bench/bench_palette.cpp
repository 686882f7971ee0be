// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The colour search the tile encoder runs for every inked pixel: a 256-colour palette at 4 bits
// per pixel, entries already read once.

#include "SNESImage/SNESImage.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

namespace {

TPalette makePalette()
{
    QStringList entries;
    for (int k = 0; k < 256; ++k)
        entries.append(QString::asprintf("%3d %3d %3d", (k * 8) & 0xFF, (k * 40) & 0xFF, (k / 32) * 8));
    TPalette palette(entries, 2);
    for (int k = 0; k < 256; ++k)
        palette.GetColor(std::uint16_t(k));
    return palette;
}

platform::Color entryColor(int k)
{
    return platform::rgb((k * 8) & 0xFF, (k * 40) & 0xFF, (k / 32) * 8);
}

// The last entry of each sub-palette: every lookup reads all sixteen entries and then matches.
void BM_FindColorIndex_LastInSubPalette(benchmark::State& state)
{
    const TPalette palette = makePalette();
    std::uint8_t sub = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(palette.FindColorIndex(entryColor(sub * 16 + 15), sub));
        sub = std::uint8_t((sub + 1) & 15);
    }
}
BENCHMARK(BM_FindColorIndex_LastInSubPalette);

// A colour no entry has: the whole sub-palette is searched and 255 comes back.
void BM_FindColorIndex_Miss(benchmark::State& state)
{
    const TPalette palette = makePalette();
    std::uint8_t sub = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(palette.FindColorIndex(0x123456, sub));
        sub = std::uint8_t((sub + 1) & 15);
    }
}
BENCHMARK(BM_FindColorIndex_Miss);

// The first lookups on a fresh palette, which parse the entries they reach.
void BM_FindColorIndex_FirstRead(benchmark::State& state)
{
    QStringList entries;
    for (int k = 0; k < 256; ++k)
        entries.append(QString::asprintf("%d %d %d", (k * 8) & 0xFF, (k * 40) & 0xFF, (k / 32) * 8));
    for (auto _ : state) {
        state.PauseTiming();
        TPalette palette(entries, 2);
        state.ResumeTiming();
        for (int sub = 0; sub < 16; ++sub)
            benchmark::DoNotOptimize(palette.FindColorIndex(0x123456, std::uint8_t(sub)));
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FindColorIndex_FirstRead);

} // namespace

BENCHMARK_MAIN();
