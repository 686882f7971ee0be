// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Inside the window: one preview redraw as typing in the memo causes it (32 lines of 40
// characters, shadow and grid on), and "Convert" of 1540 glyphs, printable ASCII or all different,
// with its event dispatch before every character.

#include "editor/U_Main.h"
#include "platform/Fonts.h"
#include "preview/PreviewRenderer.h"
#include "editor/Controls.h"

#include "support/TestDoubles.h"
#include "support/TestSupport.h"
#include "support/WindowSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

QString g_family;

// The benchmarks' windows show no dialog: every one is cancelled, and an error is printed.
void printError(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
}

QStringList benchLines()
{
    const QString sample = QStringLiteral("The quick brown fox jumps over 13 lazy d");
    QStringList lines;
    for (int i = 0; i < 32; ++i)
        lines.append(sample.mid(i % 7) + sample.left(i % 7));
    return lines;
}

// Selects DejaVu Sans in the window's font list; false, with the benchmark skipped, when it is not
// listed.
bool selectDejaVuSans(benchmark::State& state, TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    const auto items = ui.FontList->findItems(g_family, Qt::MatchExactly);
    if (items.isEmpty()) {
        state.SkipWithError("DejaVu Sans is not listed");
        return false;
    }
    w.SetFontListIndex(ui.FontList->row(items.constFirst()));
    return true;
}

// The window's own redraw, controls read and memo laid out included.
void BM_RefreshPreview(benchmark::State& state)
{
    testsupport::ScriptedFileChooser files;
    testsupport::ScriptedFontSizeAsker sizes;
    TfomrMain w({files, sizes, printError});
    const testsupport::WindowControls ui(w);
    w.show();
    if (!selectDejaVuSans(state, w))
        return;
    ui.Charactersmemo->setPlainText(benchLines().join(u'\n'));
    ui.CBShadow->setEnabled(true);
    ui.CBShadow->setChecked(true);
    ui.ShowGrid1->setChecked(true);
    if (w.MemoLines().size() != 32) {
        state.SkipWithError("the memo wraps the lines");
        return;
    }
    for (auto _ : state)
        w.RefreshPreview();
}
BENCHMARK(BM_RefreshPreview)->Unit(benchmark::kMicrosecond);

// The drawing alone, from values already read.
void BM_DrawPreview(benchmark::State& state)
{
    platform::Canvas canvas(384, 501);
    preview::PreviewSettings s;
    s.glyphs.fontName = g_family;
    s.shadowOn = true;
    s.shadowColor = 0x0000FFu;
    s.grid = true;
    s.lines = benchLines();
    for (auto _ : state)
        preview::drawPreview(canvas, s);
}
BENCHMARK(BM_DrawPreview)->Unit(benchmark::kMicrosecond);

// Plain Qt for comparison: one painter draws the same picture.
void BM_PlainQtBaseline(benchmark::State& state)
{
    QImage image(384, 501, QImage::Format_RGB32);
    const QFont font = platform::makeFont(g_family, 13);
    const QStringList lines = benchLines();
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        p.setFont(font);
        const int ascent = p.fontMetrics().ascent();
        for (int i = 0; i < lines.size(); ++i) {
            p.setPen(Qt::red);
            p.drawText(3, 1 + i * 16 + ascent, lines[i]);
            p.setPen(Qt::black);
            p.drawText(2, i * 16 + ascent, lines[i]);
        }
        p.setPen(QColor(0xC0, 0xC0, 0xC0));
        for (int x = 8; x <= 384; x += 8)
            p.drawLine(x, 0, x, 500);
        for (int y = 8; y <= 501; y += 8)
            p.drawLine(0, y, 383, y);
    }
}
BENCHMARK(BM_PlainQtBaseline)->Unit(benchmark::kMicrosecond);

// 1540 different printable code points from U+0021 on, 70 to a line, as bench_cli converts them.
QStringList distinctLines()
{
    QStringList lines;
    QString line;
    char32_t next = 0x21;
    for (int i = 0; i < 1540; ++i) {
        while (!QChar::isPrint(next) || QChar::isSpace(next))
            ++next;
        line.append(QString::fromUcs4(&next, 1));
        ++next;
        if (line.size() >= 70 || i == 1539) {
            lines.append(line);
            line.clear();
        }
    }
    return lines;
}

// "Convert" of 1540 glyphs at 13 pt, 4 bpp, shadow on, the pending events dispatched before every
// character.
void convertInWindow(benchmark::State& state, const QStringList& lines)
{
    testsupport::ScriptedFileChooser files;
    testsupport::ScriptedFontSizeAsker sizes;
    TfomrMain w({files, sizes, printError});
    const testsupport::WindowControls ui(w);
    w.show();
    if (!selectDejaVuSans(state, w))
        return;
    w.FontListClick(ui.FontList);
    ui.Charactersmemo->setPlainText(lines.join(u'\n'));
    w.FPalette = std::make_unique<TPalette>(testsupport::greyPaletteLines(), 2);
    ui.LblColor->SetColor(platform::kBlack);
    ui.LblShdawColor->SetColor(0x0000F8u);
    ui.CBShadow->setEnabled(true);
    ui.CBShadow->setChecked(true);
    for (auto _ : state)
        w.Convert1Click(ui.Convert1);
    if (w.FFontData->WidthCount() != 1540)
        state.SkipWithError("the pass did not convert 1540 glyphs");
}

// 22 lines of 70 printable ASCII characters.
void BM_ConvertInWindow1540(benchmark::State& state)
{
    QStringList lines;
    const QString ascii = testsupport::printableAscii(1540);
    for (int i = 0; i < 1540; i += 70)
        lines.append(ascii.mid(i, 70));
    convertInWindow(state, lines);
}
BENCHMARK(BM_ConvertInWindow1540)->Unit(benchmark::kMillisecond);

void BM_ConvertInWindow1540Distinct(benchmark::State& state)
{
    convertInWindow(state, distinctLines());
}
BENCHMARK(BM_ConvertInWindow1540Distinct)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_family = testsupport::dejaVuSans();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
