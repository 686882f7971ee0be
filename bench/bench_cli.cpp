// vellomar-convert run as a process, wall time from start to exit: start-up alone, and 1540 glyphs
// at 13 pt, 4 bpp, shadow on, tile and width files written.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kGlyphs = 1540;

QTemporaryDir* workDir = nullptr;

// Printable ASCII over and over (95 different glyphs), or 1540 different printable code points.
QString glyphText(bool distinct)
{
    QString text;
    char32_t next = 0x21;
    for (int i = 0; i < kGlyphs; ++i) {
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

void runProgram(benchmark::State& state, const QStringList& arguments)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QProcess process;
        process.setWorkingDirectory(workDir->path());
        process.start(QStringLiteral(VELLOMAR_CONVERT), arguments);
        process.waitForFinished(60000);
        const auto end = std::chrono::steady_clock::now();
        if (process.exitStatus() != QProcess::NormalExit || (process.exitCode() != 0 && process.exitCode() != 3)) {
            state.SkipWithError("vellomar-convert failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_StartUpOnly(benchmark::State& state)
{
    runProgram(state, {QStringLiteral("--version")});
}

void convert(benchmark::State& state, bool distinct)
{
    const QString textFile = workDir->filePath(distinct ? QStringLiteral("distinct.txt") : QStringLiteral("ascii.txt"));
    QFile file(textFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(glyphText(distinct).toUtf8()) < 0) {
        state.SkipWithError("cannot write the text file");
        return;
    }
    file.close();
    runProgram(state, {QStringLiteral("--font-file"), QStringLiteral(VELLOMAR_DEJAVU_SANS), QStringLiteral("--text-file"),
                       textFile, QStringLiteral("-s"), QStringLiteral("13"), QStringLiteral("-d"), QStringLiteral("4"),
                       QStringLiteral("--shadow"), QStringLiteral("1,1"), QStringLiteral("-q"), QStringLiteral("-o"),
                       QStringLiteral("font.bin")});
}

void BM_Convert1540Ascii4bppShadow(benchmark::State& state)
{
    convert(state, false);
}

void BM_Convert1540Distinct4bppShadow(benchmark::State& state)
{
    convert(state, true);
}

} // namespace

BENCHMARK(BM_StartUpOnly)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert1540Ascii4bppShadow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert1540Distinct4bppShadow)->UseManualTime()->Unit(benchmark::kMillisecond);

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
