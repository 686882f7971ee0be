// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Start-up to a painted window, as whole processes under the offscreen platform, with a few hundred
// font families installed: the editor against a bare Qt window that lists the same families. The
// families are bitmap font files made here and shown to both programs through a font configuration
// of this benchmark's own (FONTCONFIG_FILE), beside DejaVu; nothing is installed on the machine.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFamilies = 300;
constexpr int kRepetitions = 21;

QTemporaryDir* workDir = nullptr;
QProcessEnvironment environment;

// A 8x16 bitmap font of family name with the printable ASCII characters, each a different pattern.
QByteArray bdfFont(const QByteArray& name)
{
    QByteArray bdf = "STARTFONT 2.1\nFONT -Bench-" + name + "-Medium-R-Normal--16-160-75-75-C-80-ISO10646-1\n"
                     "SIZE 16 75 75\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 6\nFOUNDRY \"Bench\"\n"
                     "FAMILY_NAME \"" + name + "\"\nWEIGHT_NAME \"Medium\"\nSLANT \"R\"\nFONT_ASCENT 12\n"
                     "FONT_DESCENT 4\nENDPROPERTIES\nCHARS 95\n";
    for (int c = 32; c < 127; ++c) {
        bdf += "STARTCHAR u" + QByteArray::number(c) + "\nENCODING " + QByteArray::number(c) +
               "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
        for (int row = 0; row < 16; ++row)
            bdf += QByteArray::number((c * 37 + row * 11) & 0xFF, 16).rightJustified(2, '0') + '\n';
        bdf += "ENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

bool makeFonts(const QString& dir)
{
    const QString fonts = dir + QStringLiteral("/fonts");
    if (!QDir().mkpath(fonts))
        return false;
    for (int i = 0; i < kFamilies; ++i) {
        const QByteArray name = "Bench Family " + QByteArray::number(i).rightJustified(3, '0');
        QFile file(fonts + QStringLiteral("/family%1.bdf").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bdfFont(name)) < 0)
            return false;
    }
    QFile config(dir + QStringLiteral("/fonts.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + fonts.toUtf8() +
                 "</dir>\n  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>" + dir.toUtf8() +
                 "/cache</cachedir>\n</fontconfig>\n");
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return true;
}

// The wall time of one run of program, from its start to its exit; negative when it failed.
double runOnce(const QString& program, const QStringList& arguments = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workDir->path());
    const auto start = std::chrono::steady_clock::now();
    process.start(program, arguments);
    process.waitForFinished(60000);
    const auto end = std::chrono::steady_clock::now();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

void runStart(benchmark::State& state, const QString& program)
{
    for (auto _ : state) {
        const double seconds = runOnce(program);
        if (seconds < 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_BareWindowStart(benchmark::State& state)
{
    runStart(state, QStringLiteral(BARE_WINDOW_START));
}

void BM_EditorWindowStart(benchmark::State& state)
{
    runStart(state, QStringLiteral(EDITOR_WINDOW_START));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The editor and a bare window (started with bareArguments) in turn, so both see the same load: the
// editor's median over the bare window's.
void editorOverBareWindow(benchmark::State& state, const QStringList& bareArguments)
{
    std::vector<double> bare, editor;
    for (auto _ : state) {
        for (int i = 0; i < kRepetitions; ++i) {
            bare.push_back(runOnce(QStringLiteral(BARE_WINDOW_START), bareArguments));
            editor.push_back(runOnce(QStringLiteral(EDITOR_WINDOW_START)));
        }
    }
    if (std::min(*std::min_element(bare.begin(), bare.end()), *std::min_element(editor.begin(), editor.end())) < 0) {
        state.SkipWithError("a program failed");
        return;
    }
    state.counters["bare_ms"] = 1000 * median(bare);
    state.counters["editor_ms"] = 1000 * median(editor);
    state.counters["editor_over_bare"] = median(editor) / median(bare);
}

void BM_EditorOverBareWindow(benchmark::State& state)
{
    editorOverBareWindow(state, {});
}

// Against a bare window of the editor's size (799 x 700 with its menu bar), whose list paints as
// many rows as the editor's font list: what is left is the editor's own widgets.
void BM_EditorOverSameSizeBareWindow(benchmark::State& state)
{
    editorOverBareWindow(state, {QStringLiteral("799"), QStringLiteral("700")});
}

} // namespace

BENCHMARK(BM_BareWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_EditorWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(BM_EditorOverBareWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorOverSameSizeBareWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --fonts-only=DIR writes the font files and their configuration into DIR and ends, for running
    // either program by hand (under a profiler) with FONTCONFIG_FILE=DIR/fonts.conf.
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg.startsWith("--fonts-only=")) {
            const QString target = QDir(QString::fromLocal8Bit(arg.mid(13))).absolutePath();
            if (!makeFonts(target))
                qFatal("cannot make the font files");
            std::printf("FONTCONFIG_FILE=%s/fonts.conf\n", qPrintable(target));
            return 0;
        }
    }
    QTemporaryDir dir;
    workDir = &dir;
    if (!makeFonts(dir.path()))
        qFatal("cannot make the font files");
    // The first runs build the font configuration's cache.
    if (runOnce(QStringLiteral(BARE_WINDOW_START)) < 0 || runOnce(QStringLiteral(EDITOR_WINDOW_START)) < 0)
        qFatal("the start-up programs do not run");
    QProcess list;
    list.setProcessEnvironment(environment);
    list.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    if (list.waitForFinished(60000))
        std::fprintf(stderr, "font families visible: %d\n", int(list.readAllStandardOutput().split('\n').size() - 1));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
