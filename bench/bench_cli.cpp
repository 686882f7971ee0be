// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// vellomar-convert run as a process, wall time from start to exit, each repetition one process, so
// the medians are medians of whole runs: the answers that need no font (--help, --version, a usage
// error, --palette-to-tpl), one glyph from a font file, and 256 and 1540 glyphs at 13 pt, 4 bpp,
// shadow on, tile and width files written, and those conversions each paired with the plain drawing
// program, which draws the same glyphs with QPainter::drawText. An empty process (/bin/true) shows
// what starting any program costs on the machine at the time; one that only loads Qt Core what any answer of the
// converter's program, and any conversion of the plain module, costs at least, and one that loads Qt
// Core and Qt Gui what a conversion of the module with the GUI library costs at least. VELLOMAR_CONVERT in the environment names another converter to time
// (a build of an earlier version, beside the same plain program).

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kRepetitions = 31;

QTemporaryDir* workDir = nullptr;

// Printable ASCII over and over (95 different glyphs), or count different printable code points
// from U+0021 on, 70 to a line.
QString glyphText(int count, bool distinct)
{
    QString text;
    char32_t next = 0x21;
    for (int i = 0; i < count; ++i) {
        if (!distinct) {
            text.append(QChar(u' ' + i % 95));
        } else {
            while (!QChar::isPrint(next) || QChar::isSpace(next))
                ++next;
            text.append(QString::fromUcs4(&next, 1));
            ++next;
        }
        if (i % 70 == 69)
            text.append(u'\n');
    }
    return text;
}

// One whole run of a program, in seconds; negative when it failed or ended with another exit code
// than expected (a conversion may also end with 3, glyphs incomplete).
double timedRun(const QString& program, const QStringList& arguments, int expectedExit = 0)
{
    QProcess process;
    process.setWorkingDirectory(workDir->path());
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    process.waitForFinished(60000);
    const auto end = std::chrono::steady_clock::now();
    if (process.exitStatus() != QProcess::NormalExit ||
        (process.exitCode() != expectedExit && !(expectedExit == 0 && process.exitCode() == 3)))
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

void runProgram(benchmark::State& state, const QString& program, const QStringList& arguments, int expectedExit = 0)
{
    for (auto _ : state) {
        const double seconds = timedRun(program, arguments, expectedExit);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

QString converterProgram()
{
    return qEnvironmentVariable("VELLOMAR_CONVERT", QStringLiteral(VELLOMAR_CONVERT));
}

void runConverter(benchmark::State& state, const QStringList& arguments, int expectedExit = 0)
{
    runProgram(state, converterProgram(), arguments, expectedExit);
}

void BM_EmptyProcess(benchmark::State& state)
{
    runProgram(state, QStringLiteral("/bin/true"), {});
}

// The floors: a program that loads Qt Core alone, as the converter's program does for its answers,
// and one that loads Qt Core and Qt Gui, as a conversion does with the module of the GUI library.
void BM_QtCoreLinkedOnly(benchmark::State& state)
{
    runProgram(state, QStringLiteral(QT_CORE_FLOOR), {});
}

void BM_QtGuiLinkedOnly(benchmark::State& state)
{
    runProgram(state, QStringLiteral(QT_GUI_FLOOR), {});
}

void BM_Help(benchmark::State& state)
{
    runConverter(state, {QStringLiteral("--help")});
}

void BM_Version(benchmark::State& state)
{
    runConverter(state, {QStringLiteral("--version")});
}

void BM_UsageError(benchmark::State& state)
{
    runConverter(state, {QStringLiteral("--no-such-option")}, 2);
}

void BM_UsageErrorInValue(benchmark::State& state)
{
    runConverter(state, {QStringLiteral("-t"), QStringLiteral("A"), QStringLiteral("-d"), QStringLiteral("3"),
                         QStringLiteral("-o"), QStringLiteral("tiles.bin")}, 2);
}

void BM_PaletteToTpl(benchmark::State& state)
{
    const QString palette = workDir->filePath(QStringLiteral("palette.pal"));
    QFile::remove(palette);
    if (!QFile::copy(QStringLiteral(VELLOMAR_TEST_DATA "/palette/fixed16.pal"), palette)) {
        state.SkipWithError("cannot copy the palette");
        return;
    }
    runConverter(state, {QStringLiteral("--palette-to-tpl"), palette});
}

// The text file of a case, written once.
QString textFileOf(benchmark::State& state, int glyphs, bool distinct)
{
    const QString textFile = workDir->filePath(QStringLiteral("text-%1-%2.txt").arg(glyphs).arg(distinct));
    QFile file(textFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(glyphText(glyphs, distinct).toUtf8()) < 0) {
        state.SkipWithError("cannot write the text file");
        return {};
    }
    return textFile;
}

QStringList converterArguments(const QString& textFile)
{
    return {QStringLiteral("--font-file"), QStringLiteral(VELLOMAR_DEJAVU_SANS), QStringLiteral("--text-file"),
            textFile, QStringLiteral("-s"), QStringLiteral("13"), QStringLiteral("-d"), QStringLiteral("4"),
            QStringLiteral("--shadow"), QStringLiteral("1,1"), QStringLiteral("-q"), QStringLiteral("-o"),
            QStringLiteral("font.bin")};
}

void convert(benchmark::State& state, int glyphs, bool distinct)
{
    const QString textFile = textFileOf(state, glyphs, distinct);
    if (!textFile.isEmpty())
        runConverter(state, converterArguments(textFile));
}

// The converter beside the plain drawing program (bench/startup/plain_draw.cpp: the same glyphs,
// shadow and character, drawn one by one with QPainter::drawText into a QImage), run in turn in
// each repetition so both meet the machine in the same state. The time is the converter's;
// vs_plain is the converter's time over the plain program's.
void convertBesidePlain(benchmark::State& state, int glyphs, bool distinct)
{
    const QString textFile = textFileOf(state, glyphs, distinct);
    if (textFile.isEmpty())
        return;
    const QStringList plainArguments{QStringLiteral(VELLOMAR_DEJAVU_SANS), textFile, QStringLiteral("13")};
    double converter = 0, plain = 0;
    for (auto _ : state) {
        const double c = timedRun(converterProgram(), converterArguments(textFile));
        const double p = timedRun(QStringLiteral(PLAIN_DRAW), plainArguments);
        if (c < 0 || p < 0) {
            state.SkipWithError("a program failed");
            break;
        }
        converter += c;
        plain += p;
        state.SetIterationTime(c);
    }
    if (plain > 0)
        state.counters["vs_plain"] = converter / plain;
}

void BM_ConvertOneGlyphFontFile(benchmark::State& state)
{
    convert(state, 1, true);
}

void BM_Convert256Distinct4bppShadow(benchmark::State& state)
{
    convert(state, 256, true);
}

void BM_Convert1540Ascii4bppShadow(benchmark::State& state)
{
    convert(state, 1540, false);
}

void BM_Convert1540Distinct4bppShadow(benchmark::State& state)
{
    convert(state, 1540, true);
}

} // namespace

#define PROCESS_BENCHMARK(name)                                                                                        \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)

PROCESS_BENCHMARK(BM_EmptyProcess);
PROCESS_BENCHMARK(BM_QtCoreLinkedOnly);
PROCESS_BENCHMARK(BM_QtGuiLinkedOnly);
PROCESS_BENCHMARK(BM_Help);
PROCESS_BENCHMARK(BM_Version);
PROCESS_BENCHMARK(BM_UsageError);
PROCESS_BENCHMARK(BM_UsageErrorInValue);
PROCESS_BENCHMARK(BM_PaletteToTpl);
PROCESS_BENCHMARK(BM_ConvertOneGlyphFontFile);
PROCESS_BENCHMARK(BM_Convert256Distinct4bppShadow);
PROCESS_BENCHMARK(BM_Convert1540Ascii4bppShadow);
PROCESS_BENCHMARK(BM_Convert1540Distinct4bppShadow);
#define PAIRED_BENCHMARK(name, glyphs, distinct)                                                                      \
    BENCHMARK_CAPTURE(convertBesidePlain, name, glyphs, distinct)                                                      \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->Repetitions(kRepetitions)

PAIRED_BENCHMARK(OneGlyph, 1, true);
PAIRED_BENCHMARK(256Distinct, 256, true);
PAIRED_BENCHMARK(1540Ascii, 1540, false);
PAIRED_BENCHMARK(1540Distinct, 1540, true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    workDir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
