// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The golden conversion: a bitmap font, a palette and an alphabet file in tests/data/golden, with the
// tile and width files their conversion must give, worked out from the rules by make_golden.py in
// that folder (not taken from the program). vellomar-convert and the window must write exactly
// those bytes.

#include "support/CliSupport.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>

using testsupport::runConvert;

namespace {

QString golden(const char* name)
{
    return testsupport::dataPath(QStringLiteral("golden/") + QLatin1String(name));
}

// The conversions of the fixture, each with the swatches it clicks (make_golden.py's
// DEPTH_SWATCHES): the text colour's with the left button, which also picks the sub-palette (27 div
// 16 = 1 at 4 bpp, 27 div 4 = 6 at 2 bpp, 27 div 2 = 13 at 1 bpp), and the shadow colour's with the
// right button.
void goldenCases()
{
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<bool>("snes");
    QTest::addColumn<QString>("tiles");
    QTest::addColumn<int>("depthItem");
    QTest::addColumn<int>("textEntry");
    QTest::addColumn<int>("shadowEntry");
    QTest::addColumn<int>("paletteNumber");
    QTest::newRow("4 bpp, None") << golden("golden.xfc") << false << golden("golden.bin") << 2 << 27 << 5 << 1;
    QTest::newRow("4 bpp, None, SNES plane order")
        << golden("golden.xfc") << true << golden("golden-snes.bin") << 2 << 27 << 5 << 1;
    QTest::newRow("4 bpp, Top") << golden("golden-top.xfc") << false << golden("golden-top.bin") << 2 << 27 << 5 << 1;
    QTest::newRow("2 bpp, None") << golden("golden-2bpp.xfc") << false << golden("golden-2bpp.bin") << 1 << 27 << 25 << 6;
    QTest::newRow("1 bpp, None") << golden("golden-1bpp.xfc") << false << golden("golden-1bpp.bin") << 0 << 27 << 26
                                 << 13;
}

// Empty when the file holds the expected bytes; else the first byte that differs (layout.txt beside
// the expected files says which glyph's tile starts where).
QString difference(const QString& path, const QString& expectedPath)
{
    const QByteArray actual = testsupport::readAll(path);
    const QByteArray expected = testsupport::readAll(expectedPath);
    const qsizetype common = std::min(actual.size(), expected.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (actual[i] != expected[i])
            return QStringLiteral("byte %1 is %2, expected %3")
                .arg(i)
                .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'))
                .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
    }
    if (actual.size() != expected.size())
        return QStringLiteral("%1 bytes, expected %2").arg(actual.size()).arg(expected.size());
    return QString();
}

} // namespace

class GoldenWindowTest : public QObject {
    Q_OBJECT
private slots:
    void program_data();
    void program();
    void window_data();
    void window();
};

void GoldenWindowTest::program_data()
{
    goldenCases();
}

void GoldenWindowTest::program()
{
    QFETCH(QString, alphabet);
    QFETCH(bool, snes);
    QFETCH(QString, tiles);
    QFETCH(int, textEntry);
    QFETCH(int, shadowEntry);
    QCOMPARE(testsupport::readAll(tiles).size(), 32768);
    QTemporaryDir dir;
    QStringList args{QStringLiteral("-a"), alphabet,
                     QStringLiteral("--font-file"), golden("golden.bdf"),
                     QStringLiteral("-p"), golden("golden.pal"),
                     QStringLiteral("-c"), QString::number(textEntry),
                     QStringLiteral("--shadow-color"), QString::number(shadowEntry),
                     QStringLiteral("-o"), QStringLiteral("out.bin"), QStringLiteral("-q")};
    if (snes)
        args << QStringLiteral("--snes-4bpp");
    const auto run = runConvert(args, dir.path());
    QCOMPARE(QString::fromUtf8(run.err), QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(difference(dir.filePath(QStringLiteral("out.bin")), tiles), QString());
    QCOMPARE(difference(dir.filePath(QStringLiteral("outw.bin")), golden("goldenw.bin")), QString());
}

void GoldenWindowTest::window_data()
{
    goldenCases();
}

void GoldenWindowTest::window()
{
    QFETCH(QString, alphabet);
    QFETCH(bool, snes);
    QFETCH(QString, tiles);
    QFETCH(int, depthItem);
    QFETCH(int, textEntry);
    QFETCH(int, shadowEntry);
    QFETCH(int, paletteNumber);
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();

    f.chooser.answer(golden("golden.bdf"));
    ui.OpenFontFile1->trigger();
    f.chooser.answer(golden("golden.pal"));
    ui.OpenPaletteFile1->trigger();
    // After the palette, so that the file's depth reaches it.
    f.chooser.answer(alphabet);
    ui.Open1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.FontList->currentItem()->text(), QStringLiteral("Golden Bits"));
    QCOMPARE(ui.CBDepth->ItemIndex(), depthItem);
    QVERIFY(ui.CBShadow->isChecked());
    QCOMPARE(ui.SPEX->Value(), 1);
    QCOMPARE(ui.SPEY->Value(), 2);
    QCOMPARE(w.MemoLines(), (QStringList{QStringLiteral("AiM g\u00a6"), QString(), QStringLiteral("#\u00e9o Mi#A")}));

    f.pickColours(textEntry, shadowEntry);
    QCOMPARE(w.FPaletteNumber, paletteNumber);
    if (snes)
        ui.SNES4BppPlaneOrder1->trigger();
    QCOMPARE(ui.SNES4BppPlaneOrder1->isChecked(), snes);
    f.convertAndSave(dir.filePath(QStringLiteral("win.bin")));
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.StatusBar1->PanelText(1), QString());

    QCOMPARE(difference(dir.filePath(QStringLiteral("win.bin")), tiles), QString());
    QCOMPARE(difference(dir.filePath(QStringLiteral("winw.bin")), golden("goldenw.bin")), QString());
}

QTEST_MAIN(GoldenWindowTest)
#include "tst_golden_window.moc"
