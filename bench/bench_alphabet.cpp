// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Reading and writing alphabet files of growing text size, up to nearly the 16 MiB a file may have.

#include "conversion/WidthOverrides.h"
#include "settings/AlphabetReader.h"
#include "settings/AlphabetWriter.h"

#include <benchmark/benchmark.h>

namespace {

settings::AlphabetSettings withText(qsizetype bytes)
{
    settings::AlphabetSettings s;
    const QString line = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 <&>\n");
    // The line has 69 characters and the division rounds down, so the added repeat makes the text
    // longer than asked: 1024 gives 15 lines, 1035 characters.
    s.text = line.repeated(bytes / line.size() + 1);
    s.fontType = 1;
    s.align = 1;
    s.depth = 0;
    s.fontName = QStringLiteral("DejaVu Sans");
    s.shadow = true;
    s.xDiff = 2;
    s.yDiff = 3;
    return s;
}

void BM_WriteAlphabet(benchmark::State& state)
{
    const settings::AlphabetSettings s = withText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(settings::alphabetFileBytes(s));
    // Counts the size asked for, not the size of the bytes produced.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteAlphabet)->Arg(1 << 10)->Arg(1 << 20)->Arg(12 << 20)->Unit(benchmark::kMillisecond);

void BM_ReadAlphabet(benchmark::State& state)
{
    // The file is built once, outside the timed loop, so only reading is measured.
    const QByteArray bytes = settings::alphabetFileBytes(withText(state.range(0)));
    for (auto _ : state) {
        // A new reader for each iteration makes every one parse the bytes from the start.
        const settings::AlphabetReader reader(bytes, QStringLiteral("bench"));
        benchmark::DoNotOptimize(reader.settings());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadAlphabet)->Arg(1 << 10)->Arg(1 << 20)->Arg(12 << 20)->Unit(benchmark::kMillisecond);

// A file setting widths by hand for a number of characters (from U+10000 on, none of them in the
// text), read whole; the warning for them is made as a conversion makes it.
void BM_ReadAlphabetWidths(benchmark::State& state)
{
    settings::AlphabetSettings s = withText(1 << 10);
    for (char32_t c = 0x10000; c < char32_t(0x10000 + state.range(0)); ++c)
        s.widths.set(c, std::uint8_t(c % 256));
    const QByteArray bytes = settings::alphabetFileBytes(s);
    for (auto _ : state) {
        const settings::AlphabetReader reader(bytes, QStringLiteral("bench"));
        const settings::AlphabetSettings read = reader.settings();
        benchmark::DoNotOptimize(conversion::unusedWidthsReport(read.widths, read.text));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAlphabetWidths)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
