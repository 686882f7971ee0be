// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The window and vellomar-convert side by side: the same settings give the same tile, width,
// preview and TPL files; and the window's "Open Font File" and "SNES 4Bpp Plane Order" items.

#include "support/CliSupport.h"
#include "support/WindowSupport.h"

#include "platform/Fonts.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using testsupport::runConvert;

namespace {

// QStringLiteral joins a prefix onto its argument, so VELLOMAR_DEJAVU_SANS must expand to a plain
// string literal. The same path answers the window's file dialog and follows --font-file, which
// keeps both sides on one font file.
const QString kDejaVu = QStringLiteral(VELLOMAR_DEJAVU_SANS);

QString palette16()
{
    return testsupport::dataPath(QStringLiteral("palette/fixed16.pal"));
}

// Reads the texts from the live list widget in row order, so comparing two results checks order
// and duplicates as well as membership.
QStringList listed(const TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    QStringList names;
    for (int i = 0; i < ui.FontList->count(); ++i)
        names << ui.FontList->item(i)->text();
    return names;
}

} // namespace

// The comparing tests set up the window through its controls, save what it makes, run
// vellomar-convert with arguments that say the same, and compare the files byte for byte; the rest
// drive the window alone. Qt Test feeds a slot from the slot of the same name with "_data" added,
// so such a pair must be renamed together. A dialog's answer is queued in the chooser before the
// action that asks for it is triggered.
class CliWindowTest : public QObject {
    Q_OBJECT
private slots:
    void windowAndProgramAgree_data();
    void windowAndProgramAgree();
    void testRomAsTheProgramWritesIt_data();
    void testRomAsTheProgramWritesIt();
    void testRomRefusalWritesNothing();
    void alphabetFileAsTheWindowOpensIt_data();
    void alphabetFileAsTheWindowOpensIt();
    void paletteToTplAsTheWindowDoes();
    void openFontFile();
    void openBitmapFontFile();
    void openFontFileErrorsChangeNothing_data();
    void openFontFileErrorsChangeNothing();
    void planeOrderItem();
};

// depthItem and alignItem are rows of the window's lists: depth rows 0, 1 and 2 stand for 1, 2 and
// 4 bpp, and align row 0 is "top", 1 "none". The two entries are positions in the whole 16-colour
// palette, not within a sub-palette.
void CliWindowTest::windowAndProgramAgree_data()
{
    QTest::addColumn<int>("depthItem");
    QTest::addColumn<int>("alignItem");
    QTest::addColumn<int>("textEntry");
    QTest::addColumn<int>("shadowEntry");
    QTest::addColumn<bool>("snes");
    QTest::addColumn<QString>("text");
    // Six characters, an empty line and five more, some of them outside ASCII: 11 glyphs, so 11
    // bytes in the width file, as the line breaks make none.
    const QString text = QStringLiteral("Wig Ä1\n\nÿ€ jq");
    // 2 bpp: entry 11 is colour 3 of sub-palette 2, entry 8 its colour 0.
    QTest::newRow("2 bpp, top") << 1 << 0 << 11 << 8 << false << text;
    QTest::newRow("2 bpp, none") << 1 << 1 << 11 << 8 << false << text;
    QTest::newRow("4 bpp, top") << 2 << 0 << 12 << 3 << false << text;
    QTest::newRow("4 bpp, none") << 2 << 1 << 12 << 3 << false << text;
    // The SNES order is tried at 4 bpp, the depth at which it changes the tile bytes;
    // planeOrderItem checks that 2 bpp tiles stay the same.
    QTest::newRow("4 bpp, none, SNES order") << 2 << 1 << 12 << 3 << true << text;
    QTest::newRow("4 bpp, top, SNES order") << 2 << 0 << 11 << 2 << true << text;
    // A line the memo breaks into several: the same glyphs, though the previews differ.
    QTest::newRow("a line wider than the memo")
        << 2 << 1 << 12 << 3 << false << QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(6);
}

// The window goes first: its warning panel decides which exit code and error text the program has
// to give for the same settings.
void CliWindowTest::windowAndProgramAgree()
{
    QFETCH(int, depthItem);
    QFETCH(int, alignItem);
    QFETCH(int, textEntry);
    QFETCH(int, shadowEntry);
    QFETCH(bool, snes);
    QFETCH(QString, text);
    // Declared ahead of the fixture, so it is destroyed after it and the folder is still there as
    // long as the window is.
    QTemporaryDir dir;

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // The answer has to wait in the chooser before the trigger, because the action asks for its
    // path while it runs.
    f.chooser.answer(kDejaVu);
    ui.OpenFontFile1->trigger();
    QCOMPARE(ui.FontList->currentItem()->text(), QStringLiteral("DejaVu Sans"));
    // Set before the palette is opened: an open palette carries its own depth, which the
    // conversion then uses, so the palette has to take the chosen depth as it opens.
    ui.CBDepth->SetItemIndex(depthItem);
    f.chooser.answer(palette16());
    ui.OpenPaletteFile1->trigger();
    ui.CBAlign->SetItemIndex(alignItem);
    // The item was set from code, so the change handler is called by hand. The conversion takes
    // the alignment from the window's stored mode, not from the list.
    w.CBAlignChange(ui.CBAlign);
    ui.CBShadow->setChecked(true);
    ui.SPEX->SetValue(2);
    ui.SPEY->SetValue(3);
    // Comes after the palette is opened, since the entries are picked from its swatches.
    f.pickColours(textEntry, shadowEntry);
    ui.Charactersmemo->setPlainText(text);
    // Triggering flips the tick, and a new window starts without it, so one trigger turns it on
    // and none leaves it off.
    if (snes)
        ui.SNES4BppPlaneOrder1->trigger();
    QCOMPARE(ui.SNES4BppPlaneOrder1->isChecked(), snes);
    // Writes two files: the tiles to win.bin and the widths to winw.bin, with "w" put before the
    // extension. The program names its pair cli.bin and cliw.bin by the same rule.
    f.convertAndSave(dir.filePath(QStringLiteral("win.bin")));
    QCOMPARE(f.errors.texts(), QStringList());

    // The list row picks the program's bit count, so depthItem 2 becomes "-d 4". The colours go
    // over as whole-palette entries, such as 11 and 8, the same numbers that pickColours took.
    QStringList args{QStringLiteral("--font-file"), kDejaVu,
                     QStringLiteral("-d"), QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}[depthItem],
                     QStringLiteral("-p"), palette16(),
                     QStringLiteral("--align"), alignItem == 0 ? QStringLiteral("top") : QStringLiteral("none"),
                     QStringLiteral("--shadow"), QStringLiteral("2,3"),
                     QStringLiteral("-c"), QString::number(textEntry),
                     QStringLiteral("--shadow-color"), QString::number(shadowEntry),
                     QStringLiteral("-t"), text,
                     QStringLiteral("-o"), QStringLiteral("cli.bin"),
                     QStringLiteral("--preview"), QStringLiteral("preview.png"), QStringLiteral("-q")};
    if (snes)
        args << QStringLiteral("--snes-4bpp");
    // The folder is the program's working directory, so the relative names cli.bin and preview.png
    // land beside win.bin.
    const auto run = runConvert(args, dir.path());
    // The window's warning about glyphs the tile area does not hold whole is the program's too.
    const QString warning = ui.StatusBar1->PanelText(1);
    // Exit code 3 means that the files were written but with a warning; the files are compared
    // below in either case.
    QCOMPARE(run.exitCode, warning.isEmpty() ? 0 : 3);
    // The program puts its name before the window's text and a line end after it. The warning is
    // expected even though -q is among the arguments.
    QCOMPARE(QString::fromUtf8(run.err),
             warning.isEmpty() ? QString() : QStringLiteral("vellomar-convert: ") + warning + u'\n');

    const QByteArray tiles = testsupport::readAll(dir.filePath(QStringLiteral("win.bin")));
    // Guards the comparison below: two blank 32768-byte tile areas would agree without showing
    // anything.
    QVERIFY(tiles != QByteArray(32768, 0));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cli.bin"))), tiles);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cliw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("winw.bin"))));
    // Counts code points rather than UTF-16 units, so a character stored as a surrogate pair would
    // count once. The line break is left out because it makes no glyph and so no width byte.
    int glyphs = 0;
    for (const char32_t c : text.toUcs4())
        glyphs += c != U'\n';
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cliw.bin"))).size(), glyphs);

    // QImage treats images of different formats as unequal, and a loaded PNG may come in another
    // format than the canvas, so both are brought to RGB32 first.
    const QImage windowPreview = w.PreviewCanvas().image().convertToFormat(QImage::Format_RGB32);
    const QImage programPreview =
        QImage(dir.filePath(QStringLiteral("preview.png"))).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(programPreview.size(), QSize(384, 501));
    // MemoLines gives the lines as the memo breaks them, splitLines those of the text itself; more
    // of the former means that the memo wrapped a line.
    const bool broken = w.MemoLines().size() > platform::splitLines(text).size();
    // The long row has 6 times 45 = 270 characters and must wrap; the short text has 13 with its
    // line breaks and must not. This keeps the pixel comparison below from being skipped
    // unnoticed.
    QCOMPARE(broken, text.size() > 200);
    if (!broken)
        QVERIFY(programPreview == windowPreview);
}

// "Make Test ROM…" shows the sample line's text at its spacing, or without one the memo's text,
// in the same bytes as vellomar-convert --rom.
void CliWindowTest::testRomAsTheProgramWritesIt_data()
{
    QTest::addColumn<int>("depthItem");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("spacing");
    QTest::newRow("2 bpp, the sample line") << 1 << QStringLiteral("Wig gi") << 0;
    QTest::newRow("4 bpp, the sample line") << 2 << QStringLiteral("jig") << 3;
    QTest::newRow("no sample text: the memo's") << 1 << QString() << 1;
}

// The window needs two steps, "Convert" and then "Make Test ROM…", while the program does both in
// one run with --rom.
void CliWindowTest::testRomAsTheProgramWritesIt()
{
    QFETCH(int, depthItem);
    QFETCH(QString, sample);
    QFETCH(int, spacing);
    // Holds the characters of both sample lines, "Wig gi" and "jig", because a sample character
    // without a glyph is refused, as testRomRefusalWritesNothing shows.
    const QString text = QStringLiteral("Wig j\nW");
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    f.chooser.answer(kDejaVu);
    ui.OpenFontFile1->trigger();
    ui.CBDepth->SetItemIndex(depthItem);
    f.chooser.answer(palette16());
    ui.OpenPaletteFile1->trigger();
    ui.Charactersmemo->setPlainText(text);
    t.EditSample->setText(sample);
    t.SESampleSpacing->setValue(spacing);
    ui.Convert1->trigger();
    f.chooser.answer(dir.filePath(QStringLiteral("win.sfc")));
    // Found by its object name: if the action is renamed, findChild returns null and this line
    // dereferences it.
    w.findChild<QAction*>(QStringLiteral("MakeTestROM1"))->trigger();
    // Joined into one string so that a failure prints the reported messages themselves.
    QCOMPARE(f.errors.texts().join(u'|'), QString());

    // Neither alignment nor colours are passed or picked here, so the two sides' defaults have to
    // agree as well.
    QStringList args{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-d"),
                     depthItem == 1 ? QStringLiteral("2") : QStringLiteral("4"), QStringLiteral("-p"), palette16(),
                     QStringLiteral("-t"), text, QStringLiteral("-o"), QStringLiteral("cli.bin"), QStringLiteral("--rom"),
                     QStringLiteral("cli.sfc"), QStringLiteral("--sample-spacing"), QString::number(spacing),
                     QStringLiteral("-q")};
    // Without --sample the program has to fall back to the -t text, as the window falls back to
    // the memo.
    if (!sample.isEmpty())
        args << QStringLiteral("--sample") << sample;
    QCOMPARE(runConvert(args, dir.path()).exitCode, 0);
    const QByteArray rom = testsupport::readAll(dir.filePath(QStringLiteral("win.sfc")));
    // The size, 131072 bytes, is checked before the contents, so two empty or cut-off files cannot
    // pass as equal.
    QCOMPARE(rom.size(), 128 * 1024);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cli.sfc"))), rom);
}

// What the test ROM cannot show is reported through the window's guard, and no file is written.
void CliWindowTest::testRomRefusalWritesNothing()
{
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    ui.CBDepth->SetItemIndex(1);
    w.CBDepthChange(ui.CBDepth);
    ui.Charactersmemo->setPlainText(QStringLiteral("ab"));
    t.EditSample->setText(QStringLiteral("abc"));
    ui.Convert1->trigger();
    f.chooser.answer(dir.filePath(QStringLiteral("t.sfc")));
    w.findChild<QAction*>(QStringLiteral("MakeTestROM1"))->trigger();
    QCOMPARE(f.errors.texts(), QStringList{QStringLiteral("The test ROM cannot show \"c\" (U+0063): no glyph stands for it")});
    // Hidden entries are listed too, so a temporary or half-written file left behind would also
    // fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The twinBlock column tells the test to set up the two-foundry family, which the last row's
// alphabet file names.
void CliWindowTest::alphabetFileAsTheWindowOpensIt_data()
{
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<bool>("twinBlock");
    // 8x8 font type (8-pixel lines in the preview), Top, 4 bpp, shadow 3,4.
    QTest::newRow("known") << testsupport::dataPath(QStringLiteral("alphabet/known.xfc")) << false;
    // 8x8, Top, 2 bpp, a family name in other case, shadow offsets 9 and 0 brought to 5 and 1.
    QTest::newRow("clamped offsets") << testsupport::dataPath(QStringLiteral("cli/clamped.xfc")) << false;
    // 1 bpp, "B" in "Twin Block [Alpha]": the family of two foundries, named with the one that
    // makes only an italic face. Both programs draw the upright face.
    QTest::newRow("a font name with its foundry") << testsupport::dataPath(QStringLiteral("fonts/twin-block-alpha.xfc"))
                                                  << true;
}

void CliWindowTest::alphabetFileAsTheWindowOpensIt()
{
    QFETCH(QString, alphabet);
    QFETCH(bool, twinBlock);
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (twinBlock) {
        testsupport::twinBlock(); // before the window fills its font list
        // The program is a process of its own and does not see fonts set up inside this one, so it
        // gets them through its environment.
        environment = testsupport::twinBlockEnvironment(dir.path());
    }
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    f.chooser.answer(palette16());
    ui.OpenPaletteFile1->trigger();
    f.chooser.answer(alphabet);
    ui.Open1->trigger();
    // The program's default colours: entry 1 for the text, entry 2 for the shadow.
    f.pickColours(1, 2);
    f.convertAndSave(dir.filePath(QStringLiteral("win.bin")));
    QCOMPARE(f.errors.texts(), QStringList());

    // Font, depth, alignment, shadow and characters are not passed: the program has to take them
    // from the alphabet file, as the window does on "Open".
    const auto run = runConvert({QStringLiteral("-a"), alphabet, QStringLiteral("-p"), palette16(), QStringLiteral("-o"),
                                 QStringLiteral("cli.bin"), QStringLiteral("--preview"), QStringLiteral("preview.png"),
                                 QStringLiteral("-q")},
                                dir.path(), environment);
    QCOMPARE(run.exitCode, ui.StatusBar1->PanelText(1).isEmpty() ? 0 : 3);
    const QByteArray tiles = testsupport::readAll(dir.filePath(QStringLiteral("win.bin")));
    QVERIFY(tiles != QByteArray(32768, 0));
    // At 1 bpp a tile is 8 bytes, so these are the first tile. Comparing it with the upright face
    // rules out that both sides agree on the wrong one.
    if (twinBlock)
        QCOMPARE(tiles.left(8), testsupport::kTwinBlockUpright);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cli.bin"))), tiles);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cliw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("winw.bin"))));
    const QImage windowPreview = w.PreviewCanvas().image().convertToFormat(QImage::Format_RGB32);
    const QImage programPreview =
        QImage(dir.filePath(QStringLiteral("preview.png"))).convertToFormat(QImage::Format_RGB32);
    QVERIFY(programPreview == windowPreview);
}

// Both sides write a file with the fixed name result.tpl beside the palette, so each works on its
// own copy in its own folder; in a shared one the second would overwrite the first.
void CliWindowTest::paletteToTplAsTheWindowDoes()
{
    QTemporaryDir windowDir;
    QTemporaryDir programDir;
    for (const QTemporaryDir* dir : {&windowDir, &programDir})
        QVERIFY(QFile::copy(palette16(), dir->filePath(QStringLiteral("p.pal"))));

    testsupport::WindowFixture f;
    f.chooser.answer(windowDir.filePath(QStringLiteral("p.pal")));
    f.ui().ConvertPaletteToTLPformat1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());

    const auto run = runConvert({QStringLiteral("--palette-to-tpl"), programDir.filePath(QStringLiteral("p.pal"))});
    QCOMPARE(run.exitCode, 0);
    const QByteArray tpl = testsupport::readAll(windowDir.filePath(QStringLiteral("result.tpl")));
    // 52 bytes: 4 at the head and 3 for each of the 16 colours.
    QCOMPARE(tpl.size(), 4 + 3 * 16);
    QCOMPARE(testsupport::readAll(programDir.filePath(QStringLiteral("result.tpl"))), tpl);

    // A file that is not a JASC-PAL palette: the window writes nothing; the program says so.
    testsupport::writeAll(programDir.filePath(QStringLiteral("q.pal")), "RIFF\n0100\n1\n0 0 0\n");
    // The file is laid out like a palette but begins with "RIFF", so it is the first line that
    // must get it refused.
    const auto wrong = runConvert({QStringLiteral("--palette-to-tpl"), programDir.filePath(QStringLiteral("q.pal"))});
    QCOMPARE(wrong.exitCode, 1);
    QVERIFY(wrong.err.contains("is not a JASC-PAL palette; nothing was written"));
    // q.pal lies in the same folder as p.pal, so the result.tpl of the earlier run must survive
    // the refused one byte for byte.
    QCOMPARE(testsupport::readAll(programDir.filePath(QStringLiteral("result.tpl"))), tpl);
}

void CliWindowTest::openFontFile()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const QString family = testsupport::dejaVuSans();
    const QStringList before = listed(w);
    // indexOf gives -1 for a missing family. Row 0 is ruled out too, because the test selects that
    // row before opening the file and must then see the selection move.
    const int place = int(before.indexOf(family));
    QVERIFY(place > 0);
    // Taken out of the list, the family comes back to its sorted place, once.
    delete ui.FontList->takeItem(place);
    w.SetFontListIndex(0);
    // Read after the selection is set, so the one refresh counted below belongs to opening the
    // file.
    const int refreshes = w.RefreshCount();

    f.chooser.answer(kDejaVu);
    ui.OpenFontFile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    const platform::FileDialogRequest& request = f.chooser.requests().constLast();
    QCOMPARE(request.title, QStringLiteral("Open Font File"));
    QVERIFY(request.filter.contains(QStringLiteral("*.ttf;*.otf;*.pcf;*.bdf")));
    QCOMPARE(listed(w), before);
    QCOMPARE(w.FontListIndex(), place);
    // Putting the family in the list and selecting it must together redraw the preview once, not
    // once for each step.
    QCOMPARE(w.RefreshCount(), refreshes + 1);
    QCOMPARE(w.PreviewCanvas().fontName(), family);

    // Opened again, nothing is listed twice.
    f.chooser.answer(kDejaVu);
    ui.OpenFontFile1->trigger();
    QCOMPARE(listed(w), before);
    QCOMPARE(w.FontListIndex(), place);
}

void CliWindowTest::openBitmapFontFile()
{
    // A family no system folder holds: it is added, in the order the font list is made in.
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // If the family were listed beforehand, the checks below could not show that opening the file
    // added it.
    QVERIFY(!listed(w).contains(QStringLiteral("Block Eight")));
    f.chooser.answer(testsupport::dataPath(QStringLiteral("cli/block8.bdf")));
    ui.OpenFontFile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(listed(w), platform::installedFontFamilies());
    QCOMPARE(ui.FontList->currentItem()->text(), QStringLiteral("Block Eight"));
    QCOMPARE(w.PreviewCanvas().fontName(), QStringLiteral("Block Eight"));
    // The preview draws with it: the glyph's top row is a full line of 8 pixels at (2, 0).
    ui.Charactersmemo->setPlainText(QStringLiteral("B"));
    // The 8 pixels cover x = 2 to 9; the check at x = 10 after the loop shows that the row ends
    // there.
    for (int x = 2; x < 10; ++x)
        QCOMPARE(w.PreviewCanvas().pixel(x, 0), w.PreviewCanvas().fontColor());
    QVERIFY(w.PreviewCanvas().pixel(10, 0) != w.PreviewCanvas().fontColor());
}

// The messages are compared whole, so the path is filled in where it differs between machines.
void CliWindowTest::openFontFileErrorsChangeNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    const QString pal = palette16();
    QTest::newRow("not a font") << pal << QStringLiteral("The file \"%1\" is not a font file").arg(pal);
    const QString crash = testsupport::dataPath(QStringLiteral("fonts/broken/no-bitmap.bdf"));
    QTest::newRow("a BDF font the font engine cannot draw")
        << crash << QStringLiteral("The font file \"%1\" is broken: the glyph \"U+0041\" at line 12 has no BITMAP").arg(crash);
    QTest::newRow("missing") << QStringLiteral("/nonexistent/face.ttf")
                             << QStringLiteral("Cannot open file \"/nonexistent/face.ttf\". No such file or directory");
}

void CliWindowTest::openFontFileErrorsChangeNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // A row other than the first, so that a selection reset to 0 would show. The list needs at
    // least four families for it.
    w.SetFontListIndex(3);
    const QStringList before = listed(w);
    const int refreshes = w.RefreshCount();
    f.chooser.answer(path);
    ui.OpenFontFile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList{error});
    QCOMPARE(listed(w), before);
    QCOMPARE(w.FontListIndex(), 3);
    QCOMPARE(w.RefreshCount(), refreshes);

    // A cancelled dialog is no error: the count stays at the one from the failed opening above.
    f.chooser.cancel();
    ui.OpenFontFile1->trigger();
    QCOMPARE(f.errors.texts().size(), 1);
    QCOMPARE(listed(w), before);
}

void CliWindowTest::planeOrderItem()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QVERIFY(ui.SNES4BppPlaneOrder1->isCheckable());
    QVERIFY(!ui.SNES4BppPlaneOrder1->isChecked());

    // The bitmap font's "B" (rows FF 80 C0 A0 90 88 84 FF, nothing trimmed) in colour 11, binary
    // 1011, at 4 bpp: planes 0, 1 and 3 carry the rows.
    const QByteArray rows = QByteArray::fromHex("ff80c0a0908884ff");
    QByteArray interleaved, low, high;
    // Colour 11 sets bits 0, 1 and 3, so the top row FF becomes FF FF 00 FF when a row's four
    // planes lie together. In the SNES order the tile holds planes 0 and 1 of the eight rows first
    // (FF FF, 80 80, ...), then planes 2 and 3 (00 FF, 00 80, ...).
    for (const char row : rows) {
        interleaved.append(row).append(row).append('\0').append(row);
        low.append(row).append(row);
        high.append('\0').append(row);
    }
    f.chooser.answer(testsupport::dataPath(QStringLiteral("cli/block8.bdf")));
    ui.OpenFontFile1->trigger();
    ui.CBDepth->SetItemIndex(2);
    f.chooser.answer(palette16());
    ui.OpenPaletteFile1->trigger();
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, testsupport::swatchPoint(11));
    ui.Charactersmemo->setPlainText(QStringLiteral("B"));
    ui.Convert1->trigger();
    // A 4 bpp tile takes 32 bytes, so the 64 bytes compared are the glyph's one tile and the empty
    // one after it.
    QCOMPARE(w.FFontData->TileBytes().left(64), interleaved + QByteArray(32, 0));
    ui.SNES4BppPlaneOrder1->trigger();
    QVERIFY(ui.SNES4BppPlaneOrder1->isChecked());
    ui.Convert1->trigger();
    QCOMPARE(w.FFontData->TileBytes().left(64), low + high + QByteArray(32, 0));
    // 1 and 2 bpp tiles do not change with it.
    ui.CBDepth->SetItemIndex(1);
    w.CBDepthChange(ui.CBDepth);
    // At 2 bpp swatch 11 is colour 3 of sub-palette 2, as 11 = 2 * 4 + 3. Both bits are set, so
    // both planes carry the rows and the 16-byte tile equals the low half from above. The SNES
    // tick is still on here.
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, testsupport::swatchPoint(11));
    ui.Convert1->trigger();
    QCOMPARE(w.FFontData->TileBytes().left(16), low);
    QCOMPARE(w.FFontData->WidthBytes(), QByteArray("\x08"));
    QCOMPARE(f.errors.texts(), QStringList());

    // The alphabet file keeps the tick as its "order", and opening the file sets it again.
    QTemporaryDir dir;
    f.chooser.answer(dir.filePath(QStringLiteral("on.xfc")));
    ui.SaveAlphabettoFile1->trigger();
    // Takes the tick off between the two saves, so the files should differ in the order attribute
    // alone.
    ui.SNES4BppPlaneOrder1->trigger();
    f.chooser.answer(dir.filePath(QStringLiteral("off.xfc")));
    ui.SaveAlphabettoFile1->trigger();
    const QByteArray on = testsupport::readAll(dir.filePath(QStringLiteral("on.xfc")));
    const QByteArray off = testsupport::readAll(dir.filePath(QStringLiteral("off.xfc")));
    QVERIFY2(on.contains(R"( order="snes">B</alphabet>)"), on.constData());
    // Changing that one attribute turns the first file into the second, which shows that nothing
    // else in the file depends on the tick.
    QCOMPARE(QByteArray(on).replace(R"( order="snes">)", R"( order="row">)"), off);
    // The tick is off at this point, so opening on.xfc has to set it and opening off.xfc has to
    // clear it again; neither check can pass by the state just staying as it was.
    f.chooser.answer(dir.filePath(QStringLiteral("on.xfc")));
    ui.Open1->trigger();
    QVERIFY(ui.SNES4BppPlaneOrder1->isChecked());
    f.chooser.answer(dir.filePath(QStringLiteral("off.xfc")));
    ui.Open1->trigger();
    QVERIFY(!ui.SNES4BppPlaneOrder1->isChecked());
    QCOMPARE(f.errors.texts(), QStringList());
}

// The moc include has to stay below the class: Q_OBJECT is used in a source file here, and the
// generated code needs the full class definition.
QTEST_MAIN(CliWindowTest)
#include "tst_cli_window.moc"
