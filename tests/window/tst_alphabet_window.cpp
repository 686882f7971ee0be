// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/TextFile.h"
#include "settings/AlphabetFormat.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QString data(const char* name)
{
    // The bytes of name are read as UTF-8, and the relative path goes through dataPath, so a test
    // names a file by its place under "alphabet/" alone, such as "bad/empty.xfc".
    return testsupport::dataPath(QStringLiteral("alphabet/") + QString::fromUtf8(name));
}

void save(testsupport::WindowFixture& f, const QString& path)
{
    // The answer has to be queued before the trigger: the action asks the chooser while it runs,
    // and the tests read the result as soon as trigger() returns.
    f.chooser.answer(path);
    f.ui().SaveAlphabettoFile1->trigger();
}

void load(testsupport::WindowFixture& f, const QString& path)
{
    // Same order as in save(): first the scripted answer, then the action that uses it up.
    f.chooser.answer(path);
    f.ui().Open1->trigger();
}

// An alphabet file of the given "alphabet" attributes and text, with a "shadow" element when
// shadow is not null.
QByteArray alphabetXml(const QByteArray& attributes, const QByteArray& text, const QByteArray& shadow = {})
{
    // Nothing is escaped here, neither the attributes nor the text, so a caller passes XML source.
    // That lets a test write values the window itself would not write, such as fonttype="7".
    QByteArray xml = "<vellomarconfig><alphabet " + attributes + ">" + text + "</alphabet>";
    // The test is for null, not for empty: the default argument is null and leaves the element
    // out, while an empty but non-null array would still write a "shadow" element, one without
    // offsets.
    if (!shadow.isNull())
        xml += "<shadow " + shadow + "/>";
    return xml + "</vellomarconfig>";
}

QString writeTemp(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // The counter lives as long as the process, so two calls never share a name, not even in
    // different folders. A test must use the returned path and not expect a certain number.
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("f%1.xfc").arg(++n));
    testsupport::writeAll(path, bytes);
    return path;
}

using Loaded = testsupport::AlphabetLoadState;
using testsupport::compareAlphabetLoadState;

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data fills a table, and the slot of the same name without that ending runs once for each row.
// Each test builds its own WindowFixture, so a value set in one window does not carry over to the
// next test.
class AlphabetWindowTest : public QObject {
    Q_OBJECT
private slots:
    void dialogs();
    void paletteOfTheFileRefused_data();
    void paletteOfTheFileRefused();
    void saveWritesTheState();
    void saveThenLoadRestores();
    void loadRunsHandlersOnlyOnChange();
    void emptyMemoAndNoFont();
    void fontNameIgnoresCase();
    void fontNameWithItsFoundry_data();
    void fontNameWithItsFoundry();
    void otherRootAndExtraElements();
    void offsetsClamp_data();
    void offsetsClamp();
    void fileWithoutShadowTurnsItOff();
    void listPositionOutsideTheList();
    void depthWithoutAndWithPalette();
    void failingValueStopsAtItsStep_data();
    void failingValueStopsAtItsStep();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void tooLargeFileChangesNothing();
    void saveFailuresWriteNothing();
};

// Cancelling either dialog must leave no trace: no redraw and no error. The requests the chooser
// recorded then show what each dialog was asked for, the save first and the open second.
void AlphabetWindowTest::dialogs()
{
    testsupport::WindowFixture f;
    f.chooser.cancel();
    f.ui().SaveAlphabettoFile1->trigger();
    f.chooser.cancel();
    f.ui().Open1->trigger();
    QCOMPARE(f.chooser.requests().size(), 2);
    QCOMPARE(f.chooser.requests()[0].title, QStringLiteral("Save Alphabet"));
    QCOMPARE(f.chooser.requests()[1].title, QStringLiteral("Open Alphabet File"));
    for (const auto& request : f.chooser.requests()) {
        QCOMPARE(request.filter, QStringLiteral("Alphabet File (*.xfc)|*.xfc"));
        QCOMPARE(request.defaultExt, QStringLiteral("xfc"));
        // This holds for the open dialog too. A name that does not exist comes back to the window,
        // and the load itself reports it, as the row "absent" of badFileChangesNothing checks.
        QVERIFY(!request.fileMustExist);
    }
    // The count is compared with 0 and not with an earlier value, so building and showing the
    // window must not count as a redraw either.
    QCOMPARE(f.w().RefreshCount(), 0);
    QVERIFY(f.errors.texts().isEmpty());
}

void AlphabetWindowTest::saveWritesTheState()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // The text mixes what an XML writer can get wrong: markup characters and quotes, a space
    // before a line end, a line end at the very end, and U+1F600, which takes two UTF-16 units in
    // a QString and four bytes in UTF-8. The file is compared byte for byte, so both escaping and
    // encoding count.
    ui.Charactersmemo->setPlainText(QStringLiteral("ABC abc <&> \"quoted\"\n\u00c4\u00d6\u00dc \u20ac\n\u65e5\u672c ")
                                   + QString::fromUcs4(U"\U0001F600", 1) + u'\n');
    // Only the list positions are set, without calling the change handlers. The expected file
    // holds what the controls show.
    ui.CBFontType->SetItemIndex(0);
    ui.CBAlign->SetItemIndex(0);
    ui.CBDepth->SetItemIndex(2);
    w.SetFontListIndex(f.fontIndex(testsupport::dejaVuSans()));
    ui.CBShadow->setChecked(true);
    ui.SPEX->SetValue(3);
    ui.SPEY->SetValue(4);
    QTemporaryDir dir;
    save(f, dir.filePath(QStringLiteral("state"))); // the extension is added
    QCOMPARE(f.errors.texts(), QStringList());
    // The window's size and plane order follow the four attributes; no palette, no colour picked.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("state.xfc"))),
             testsupport::readAll(data("known.xfc"))
                 .replace(R"(name="DejaVu Sans">)", R"(name="DejaVu Sans" size="13" order="row">)"));
}

// A round trip: set a state, save it, change every part of it, load it and compare with the
// snapshot taken at the save. Changing each value in between matters, because a value left alone
// would pass even if the load skipped it.
void AlphabetWindowTest::saveThenLoadRestores()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // 44 characters repeated 8 times give 352, too long for one row of the memo.
    const QString longLine = QStringLiteral("The quick brown fox jumps over the lazy dog ").repeated(8);
    const QString text = QStringLiteral("\u00e5\u00e4\u00f6 \u0416 \u03a9 ") + QString::fromUcs4(U"\U0001F600", 1)
        + u'\n' + longLine + QStringLiteral("\n\n\tlast");
    ui.Charactersmemo->setPlainText(text);
    const int displayed = int(w.MemoLines().size());
    // The text has three line ends and so four lines of its own; more than four displayed lines
    // prove that the wrap took place. The file must hold the text without the breaks of the wrap,
    // which the comparison with text after the load checks.
    QVERIFY(displayed > 4); // the long line wraps
    QStringList entries;
    for (int i = 0; i < 16; ++i)
        entries << QStringLiteral("%1 %2 %3").arg(8 * i).arg(255 - 8 * i).arg(16 * i);
    w.FPalette = std::make_unique<TPalette>(entries, 0);
    ui.CBFontType->SetItemIndex(2);
    // The handler is called by hand after SetItemIndex so that the field behind the list follows
    // it. The two numbers differ: position 2 of the font types gives FFontType 1, and position 0
    // of the alignments gives FAlignMode 1.
    w.CBFontTypeChange(ui.CBFontType);
    ui.CBAlign->SetItemIndex(0);
    w.CBAlignChange(ui.CBAlign);
    ui.CBDepth->SetItemIndex(1);
    w.CBDepthChange(ui.CBDepth);
    const int font = f.fontIndex(testsupport::dejaVuSans());
    w.SetFontListIndex(font);
    ui.CBShadow->setChecked(true);
    ui.SPEX->SetValue(2);
    ui.SPEY->SetValue(5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.xfc"));
    save(f, path);
    // The snapshot is taken after the save, so it would also show a change that saving made to the
    // window.
    const Loaded saved = Loaded::of(w);

    // Change everything the file holds, and what it does not hold.
    ui.Charactersmemo->setPlainText(QStringLiteral("other"));
    ui.CBFontType->SetItemIndex(0);
    w.CBFontTypeChange(ui.CBFontType);
    ui.CBAlign->SetItemIndex(1);
    w.CBAlignChange(ui.CBAlign);
    ui.CBDepth->SetItemIndex(0);
    w.CBDepthChange(ui.CBDepth);
    w.SetFontListIndex(0);
    ui.SPEX->SetValue(4);
    ui.SPEY->SetValue(1);
    ui.CBShadow->setChecked(false);
    w.PickTextColor(5);
    w.PickShadowColor(6);
    ui.N91->trigger();
    ui.ShowGrid1->trigger();
    // Read after the toggle, because the file does not carry the grid setting: the load has to
    // leave it as it is now, not as it was at the save.
    const bool grid = ui.ShowGrid1->isChecked();

    // The file holds the size, but no colour: none was picked on the swatches.
    load(f, path);
    QCOMPARE(f.errors.texts(), QStringList());
    compareAlphabetLoadState(Loaded::of(w), saved);
    QCOMPARE(ui.Charactersmemo->toPlainText(), text);
    QCOMPARE(int(w.MemoLines().size()), displayed);
    QCOMPARE(w.FontListIndex(), font);
    QCOMPARE(w.FFontType, 1);
    QCOMPARE(w.FAlignMode, 1);
    // The depth must reach the palette as well as the list: the change above had set it to 0, and
    // the file brings back 1.
    QCOMPARE(w.FPalette->Depth(), 1);
    // The colours picked stay, and their sub-palette follows the loaded depth.
    QCOMPARE(ui.LblColor->Color(), platform::Color(w.FPalette->GetColor(5)));
    QCOMPARE(ui.LblShdawColor->Color(), platform::Color(w.FPalette->GetColor(6)));
    QCOMPARE(int(w.FPaletteNumber), 1);
    QCOMPARE(w.FFontSize, 13);
    QVERIFY(ui.N131->isChecked());
    QCOMPARE(ui.ShowGrid1->isChecked(), grid);
}

// Counts redraws to show that a load touches a control only where the file differs from it. The
// font step redraws in any case, and the size step does when the file has a size.
void AlphabetWindowTest::loadRunsHandlersOnlyOnChange()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QTemporaryDir dir;
    ui.Charactersmemo->setPlainText(QStringLiteral("same"));
    ui.CBShadow->setChecked(true);
    ui.SPEX->SetValue(2);
    ui.SPEY->SetValue(3);
    const QString path = dir.filePath(QStringLiteral("same.xfc"));
    save(f, path);

    int memoChanges = 0;
    connect(ui.Charactersmemo, &QPlainTextEdit::textChanged, this, [&] { ++memoChanges; });
    // Taken after the setup and the save, so that only the redraws of the load count.
    const int before = w.RefreshCount();
    load(f, path); // nothing differs: only the font step and the size step redraw
    QCOMPARE(memoChanges, 0);
    QCOMPARE(w.RefreshCount(), before + 2);

    // A new text (a font is selected), a new tick and two new offsets each redraw once more.
    testsupport::writeAll(path, alphabetXml(R"(fonttype="1" align="1" bitd="0" name="dejavu sans")", "new",
                                            R"(XDiff="4" YDiff="1")"));
    // Unticked before the next count is taken, so the redraw of this change stays out of it, and
    // the file's "shadow" element has a tick to set.
    ui.CBShadow->setChecked(false);
    const int second = w.RefreshCount();
    load(f, path);
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(memoChanges, 1);
    // The five are the text, the font step, the tick, X from 2 to 4 and Y from 3 to 1. This file
    // has no "size" attribute, so there is no size step as in the first load.
    QCOMPARE(w.RefreshCount(), second + 5);
    QVERIFY(ui.GroupBox1->isEnabled());
    QCOMPARE(ui.SPEX->Text(), QStringLiteral("4"));
    QCOMPARE(ui.SPEY->Text(), QStringLiteral("1"));
}

void AlphabetWindowTest::paletteOfTheFileRefused_data()
{
    // An empty content makes writeAllOrFifo create a FIFO, so this one column chooses both the
    // kind of file and its bytes.
    QTest::addColumn<QByteArray>("content");   // empty: a FIFO
    QTest::addColumn<QString>("error");         // %1: the palette's path
    QTest::newRow("a FIFO") << QByteArray() << QStringLiteral("Cannot open file \"%1\". It is a FIFO, not a regular file");
    // The lines are recognisable on purpose: if a message quoted the content, the comparison with
    // the exact text would fail.
    QTest::newRow("not a palette") << QByteArray("root:x:0:0\nsecret\nhash\nab:cd:ef\n")
                                   << QStringLiteral("\"%1\" is not a JASC-PAL palette");
}

// The palette an alphabet file names is not the user's choice: one that is not a regular file is
// refused before it is opened (a FIFO would hang the window), one that is no palette shows none of
// its bytes.
void AlphabetWindowTest::paletteOfTheFileRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    testsupport::WindowFixture f;
    QTemporaryDir dir;
    const QString palette = dir.filePath(QStringLiteral("p.pal"));
    QVERIFY(testsupport::writeAllOrFifo(palette, content));
    // The file names the palette by a relative path, and the expected error holds the full path of
    // p.pal in dir. A relative palette is thus looked up beside the alphabet file, which writeTemp
    // puts in the same folder.
    load(f, writeTemp(dir, alphabetXml(R"(fonttype="1" align="1" bitd="2" name="dejavu sans" palette="p.pal" color="0")",
                                       "AB")));
    QCOMPARE(f.errors.texts(), QStringList{error.arg(palette)});
}

void AlphabetWindowTest::emptyMemoAndNoFont()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // With no font selected the preview, and a conversion, draw in the font of the last redraw:
    // the file keeps that one.
    w.SetFontListIndex(f.fontIndex(testsupport::dejaVuSans()));
    // This redraw is what hands DejaVu Sans to the preview. Without it the selection would be
    // cleared before any drawing used the font, and the file could not name it.
    w.RefreshPreview();
    w.SetFontListIndex(-1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xfc"));
    save(f, path);
    const QByteArray bytes = testsupport::readAll(path);
    // An empty memo is written as a start tag followed at once by an end tag, with no line break
    // or indent between them, since those would come back as text on the next load.
    QVERIFY2(bytes.contains(R"(name="DejaVu Sans" size="13" order="row"></alphabet>)"), bytes.constData());

    // A file that names no font leaves no font selected.
    testsupport::writeAll(path, QByteArray(bytes).replace(R"(name="DejaVu Sans")", R"(name="")"));
    // The memo gets text and a font is selected, so that the load has both something to clear and
    // a selection to drop.
    ui.Charactersmemo->setPlainText(QStringLiteral("text\nto clear"));
    w.SetFontListIndex(f.fontIndex(testsupport::dejaVuSans()));
    const int before = w.RefreshCount();
    load(f, path);
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.Charactersmemo->toPlainText(), QString());
    QCOMPARE(w.FontListIndex(), -1);
    // The cleared memo while a font was selected, then the font step and the size step.
    QCOMPARE(w.RefreshCount(), before + 3);
}

// A family is matched without regard to case but otherwise in full. A name that matches nothing
// clears the selection without an error, rather than keeping the former font or taking one with a
// similar name.
void AlphabetWindowTest::fontNameIgnoresCase()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    w.SetFontListIndex(0);
    QTemporaryDir dir;
    load(f, writeTemp(dir, alphabetXml(R"(fonttype="1" align="1" bitd="0" name="DEJAVU sans")", "")));
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(w.FontListIndex(), f.fontIndex(testsupport::dejaVuSans()));

    load(f, writeTemp(dir, alphabetXml(R"(fonttype="1" align="1" bitd="0" name="DejaVu Sans Nonexistent")", "")));
    QCOMPARE(w.FontListIndex(), -1);
    // A name of 10000 characters must end like any other unknown name: no font selected and no
    // error.
    load(f, writeTemp(dir, alphabetXml("fonttype=\"1\" align=\"1\" bitd=\"0\" name=\"" + QByteArray(10000, 'n') + "\"", "")));
    QCOMPARE(w.FontListIndex(), -1);
    QCOMPARE(f.errors.texts(), QStringList());
}

// The bracketed ending is dropped without checking the foundry in it, which is why even "[Nobody]"
// selects the family. It has to be closed: "Twin Block [Alpha" is compared as a whole and matches
// no family.
void AlphabetWindowTest::fontNameWithItsFoundry_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("selects");
    QTest::newRow("the foundry of only an italic face, as older files hold it")
        << QByteArray("Twin Block [Alpha]") << true;
    QTest::newRow("the other foundry, in other case") << QByteArray("twin BLOCK [zulu]") << true;
    QTest::newRow("a foundry that makes none") << QByteArray("Twin Block [Nobody]") << true;
    QTest::newRow("a bracket left open") << QByteArray("Twin Block [Alpha") << false;
    QTest::newRow("a generic name, which the list leaves out") << QByteArray("Sans Serif") << false;
}

void AlphabetWindowTest::fontNameWithItsFoundry()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, selects);
    const QString family = testsupport::twinBlock(); // before the window fills its font list
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Searched by the start of the name, so that separate rows such as "Twin Block [Alpha]" would
    // be found too: two foundries must still give one row.
    QCOMPARE(ui.FontList->findItems(family, Qt::MatchStartsWith).size(), 1);
    QTemporaryDir dir;
    load(f, writeTemp(dir, alphabetXml("fonttype=\"1\" align=\"1\" bitd=\"0\" name=\"" + name + "\"", "B")));
    QCOMPARE(f.errors.texts(), QStringList());
    if (!selects) {
        // Still no error: only the selection shows that the name was not found.
        QCOMPARE(w.FontListIndex(), -1);
        return;
    }
    QCOMPARE(w.FontListIndex(), f.fontIndex(family));
    // The preview draws the family's upright face, whichever foundry the file named.
    QCOMPARE(w.PreviewCanvas().fontName(), family);
    // The upright "B" starts with row 0x80, the leftmost pixel, and ends with 0x01, the rightmost.
    // The italic face of "Alpha" is its mirror image and starts with 0x01, so the rows tell which
    // face was drawn.
    QCOMPARE(testsupport::inkRows(w.PreviewCanvas().image()), testsupport::kTwinBlockUpright);
    // Saved again, the file names the family alone.
    const QString path = dir.filePath(QStringLiteral("again.xfc"));
    save(f, path);
    const QByteArray bytes = testsupport::readAll(path);
    QVERIFY2(bytes.contains(R"(name="Twin Block" size="13" order="row">B</alphabet>)"), bytes.constData());
}

void AlphabetWindowTest::otherRootAndExtraElements()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    load(f, data("other-root.xfc"));
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.Charactersmemo->toPlainText(), QStringLiteral("first"));
    QCOMPARE(ui.CBFontType->ItemIndex(), 2);
    // The file and the list hold positions, the field holds the code used for converting: position
    // 2 stands for code 1.
    QCOMPARE(w.FFontType, 1);
    QCOMPARE(ui.CBDepth->ItemIndex(), 1);
    QVERIFY(ui.CBShadow->isChecked());
    QCOMPARE(ui.SPEX->Value(), 2);
    QCOMPARE(ui.SPEY->Value(), 5);
}

// An offset is brought into the range 1 to 5 instead of being refused, and a leading "$" marks a
// hexadecimal number. The redraw is counted against the clamped value and the starting value 2, so
// the last row adds none.
void AlphabetWindowTest::offsetsClamp_data()
{
    QTest::addColumn<QByteArray>("xDiff");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("redraws"); // by the X offset

    QTest::newRow("9 -> 5") << QByteArray("9") << QStringLiteral("5") << 1;
    QTest::newRow("0 -> 1") << QByteArray("0") << QStringLiteral("1") << 1;
    QTest::newRow("-7 -> 1") << QByteArray("-7") << QStringLiteral("1") << 1;
    QTest::newRow("hex 4") << QByteArray("$4") << QStringLiteral("4") << 1;
    QTest::newRow("2 is the value already") << QByteArray("2") << QStringLiteral("2") << 0;
}

void AlphabetWindowTest::offsetsClamp()
{
    QFETCH(QByteArray, xDiff);
    QFETCH(QString, text);
    QFETCH(int, redraws);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.CBShadow->setChecked(true);
    ui.SPEX->SetValue(2);
    ui.SPEY->SetValue(3);
    // The memo, the tick and Y are set to just what the file holds, so that none of them redraws
    // and X alone can change the count.
    ui.Charactersmemo->setPlainText(QStringLiteral("a"));
    QTemporaryDir dir;
    const QString path = writeTemp(dir, alphabetXml(R"(fonttype="1" align="1" bitd="0" name="")", "a",
                                                    "XDiff=\"" + xDiff + "\" YDiff=\"3\""));
    const int before = w.RefreshCount();
    load(f, path);
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.SPEX->Text(), text);
    QCOMPARE(ui.SPEY->Text(), QStringLiteral("3"));
    // One redraw is the font step, which runs even for an empty name. The rest is X: 9 becomes 5,
    // differs from 2 and gives before + 2, while 2 gives before + 1.
    QCOMPARE(w.RefreshCount(), before + 1 + redraws);
}

// A file without a "shadow" element clears the tick, and with it the group is disabled, but the
// offsets keep their values 3 and 4: the file says nothing about them.
void AlphabetWindowTest::fileWithoutShadowTurnsItOff()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.CBShadow->setChecked(true);
    QVERIFY(ui.GroupBox1->isEnabled());
    ui.SPEX->SetValue(3);
    ui.SPEY->SetValue(4);
    const int before = w.RefreshCount();
    load(f, data("known-plain.xfc"));
    QCOMPARE(f.errors.texts(), QStringList());
    QVERIFY(!ui.CBShadow->isChecked());
    QVERIFY(!ui.GroupBox1->isEnabled());
    QCOMPARE(ui.SPEX->Text(), QStringLiteral("3"));
    QCOMPARE(ui.SPEY->Text(), QStringLiteral("4"));
    QCOMPARE(w.RefreshCount(), before + 2); // the font step and the shadow tick
}

// A position the list does not have selects nothing, and the code the window converts with stays
// as it was. The three values lie beyond the end, below 0 and just past the last depth, as 2 is
// still a valid one.
void AlphabetWindowTest::listPositionOutsideTheList()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Gives FAlignMode the known value 1 before the load, so that the later check shows it was
    // kept.
    ui.CBAlign->SetItemIndex(0);
    w.CBAlignChange(ui.CBAlign);
    QTemporaryDir dir;
    load(f, writeTemp(dir, alphabetXml(R"(fonttype="7" align="-1" bitd="3" name="")", "")));
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.CBFontType->ItemIndex(), -1);
    QCOMPARE(w.FFontType, 1);
    QCOMPARE(ui.CBAlign->ItemIndex(), -1);
    QCOMPARE(w.FAlignMode, 1);
    QCOMPARE(ui.CBDepth->ItemIndex(), -1);

    // Saved again, each list keeps the item of the code the window converts with (font type 1 is
    // "16x16", "Top", 1 bpp without a palette), and the font is the one the preview kept.
    const QString path = dir.filePath(QStringLiteral("again.xfc"));
    save(f, path);
    // The positions are worked out from the codes and not read from the lists, which stand at -1:
    // font type code 1 is written as "2" and align mode 1 as "0". With the shadow off, no "shadow"
    // element is written.
    QCOMPARE(testsupport::readAll(path),
             QByteArray("<vellomarconfig>\n  <alphabet fonttype=\"2\" align=\"0\" bitd=\"0\" name=\"Default\" size=\"13\" "
                        "order=\"row\"></alphabet>\n"
                        "</vellomarconfig>\n"));
}

void AlphabetWindowTest::depthWithoutAndWithPalette()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QTemporaryDir dir;
    const QString path = writeTemp(dir, alphabetXml(R"(fonttype="1" align="1" bitd="2" name="")", ""));
    load(f, path);
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.CBDepth->currentText(), QStringLiteral("4Bpp"));
    // The depth is taken over with no palette loaded, and the load must not create one for it.
    QVERIFY(!w.FPalette);

    // Back to the first depth, so that the second load has a change to make; the new palette
    // starts at depth 0 too.
    ui.CBDepth->SetItemIndex(0);
    w.FPalette = std::make_unique<TPalette>(QStringList(16, QStringLiteral("  0   0   0")), 0);
    load(f, path);
    QCOMPARE(ui.CBDepth->ItemIndex(), 2);
    QCOMPARE(w.FPalette->Depth(), 2);
}

// The values are applied one after another, and those before the failing one are not taken back.
// "applied" counts the steps completed: with a bad "bitd" the memo, the font type and the
// alignment are already the file's, hence 3.
void AlphabetWindowTest::failingValueStopsAtItsStep_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("applied"); // steps applied: 1 memo, 2 font type, 3 align, 4 depth, 5 font, 6 tick, 7 X
    QTest::addColumn<QString>("error");

    QTest::newRow("missing fonttype") << data("partial/missing-fonttype.xfc") << 1
                                      << "The \"alphabet\" element has no \"fonttype\" attribute to convert to an integer";
    QTest::newRow("letters in align") << data("partial/letters-align.xfc") << 2 << "'top' is not a valid integer value";
    // 99999999999 is above 2147483647, the largest 32-bit integer; it must be reported, not
    // wrapped round to some other number.
    QTest::newRow("huge bitd") << data("partial/huge-bitd.xfc") << 3 << "'99999999999' is not a valid integer value";
    QTest::newRow("missing name") << data("partial/missing-name.xfc") << 4
                                  << "The \"alphabet\" element has no \"name\" attribute to convert to text";
    QTest::newRow("missing XDiff") << data("partial/missing-xdiff.xfc") << 6
                                   << "The \"shadow\" element has no \"XDiff\" attribute to convert to an integer";
    // An attribute that is present but empty fails as a number, with another message than an
    // absent one, and only after the tick and X have been applied.
    QTest::newRow("empty YDiff") << data("partial/empty-ydiff.xfc") << 7 << "'' is not a valid integer value";
}

void AlphabetWindowTest::failingValueStopsAtItsStep()
{
    QFETCH(QString, file);
    QFETCH(int, applied);
    QFETCH(QString, error);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    // A palette at depth 0 lets the test see whether the depth step reached it, and not just the
    // list.
    w.FPalette = std::make_unique<TPalette>(QStringList(16, QStringLiteral("  0   0   0")), 0);
    // With a font selected, the new memo text redraws, which is the constant 1 in the count
    // expected below. It also gives the font step a selection to replace.
    w.SetFontListIndex(0);
    const Loaded start = Loaded::of(w);
    const int refreshes = w.RefreshCount();

    load(f, file);
    // The list has exactly one text: the load stops at the first failure and does not go on to
    // report others.
    QCOMPARE(f.errors.texts(), QStringList{error});
    // The file's values: memo "loaded", fonttype 0, align 0, bitd 2, name "dejavu sans", shadow 3 and 4.
    Loaded expected = start;
    if (applied >= 1)
        expected.memo = QStringLiteral("loaded");
    // Position 0 of the font types has code 0, while position 0 of the alignments has mode 1, so
    // each step sets two different expectations.
    if (applied >= 2)
        expected.fontType = 0, expected.fFontType = 0;
    if (applied >= 3)
        expected.align = 0, expected.fAlignMode = 1;
    if (applied >= 4)
        expected.depth = 2;
    if (applied >= 5)
        expected.font = f.fontIndex(testsupport::dejaVuSans());
    if (applied >= 6)
        expected.shadow = true, expected.groupEnabled = true;
    if (applied >= 7)
        expected.x = QStringLiteral("3");
    compareAlphabetLoadState(Loaded::of(w), expected);
    QCOMPARE(w.FPalette->Depth(), applied >= 4 ? 2 : 0);
    // Each comparison adds 1 when it holds. For the missing "XDiff", applied is 6 and the sum is 1
    // + 1 + 1 + 0 = 3. The font type, alignment and depth steps add no redraw.
    const int expectedRefreshes = 1 + (applied >= 5) + (applied >= 6) + (applied >= 7);
    QCOMPARE(w.RefreshCount(), refreshes + expectedRefreshes);
}

void AlphabetWindowTest::badFileChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // What "Save Alphabeth" then does to the file: "kept" (refused with the error of the load),
    // "replaced" (a well-formed document that did not load is replaced) or "created".
    QTest::addColumn<QString>("afterSave");

    const auto bad = [](const char* name) { return data("bad/") + QString::fromUtf8(name) + QStringLiteral(".xfc"); };
    // The name serves both as the label of the row and as the file name, so a failing row points
    // straight to its file under "bad/".
    const auto row = [&](const char* name, const QString& error, const char* afterSave) {
        QTest::newRow(name) << bad(name) << error << QString::fromUtf8(afterSave);
    };
    row("absent", QStringLiteral("Cannot open file"), "created");
    row("empty", QStringLiteral("No document element found"), "kept");
    row("not-xml", QStringLiteral("is not a well-formed XML file"), "kept");
    row("truncated", QStringLiteral("is not a well-formed XML file"), "kept");
    // This document is well-formed and merely lacks what a load needs, so a save may replace it.
    // The same goes for the other rows marked "replaced".
    row("no-alphabet", QStringLiteral("The file has no \"alphabet\" element"), "replaced");
    row("alphabet-child", QStringLiteral("may hold only text"), "replaced");
    row("alphabet-comment", QStringLiteral("may hold only text"), "replaced");
    // Entities that refer to one another can grow to an enormous text. The load refuses the
    // declaration itself, before anything is expanded.
    row("billion-laughs", QStringLiteral("declares the entity \"lol\""), "kept");
    row("declared-entity", QStringLiteral("declares the entity \"abc\""), "kept");
    row("outside-dtd-entity", QStringLiteral("The reference \"&abc;\" on line 4 is not supported"), "kept");
    // 0xC4 is "Ä" in Latin-1, but in UTF-8 it can only begin a two-byte sequence. The file is
    // refused instead of being read in a guessed encoding.
    row("latin1", QStringLiteral("the byte 0xC4 is not UTF-8 (line 3, column 10)"), "kept");
    row("duplicate-attribute", QStringLiteral("Attribute 'bitd' redefined (line 2"), "kept");
    row("text-outside-root", QStringLiteral("Extra content at end of document (line 4"), "kept");
    row("bare-ampersand", QStringLiteral("but got ' ' (line 2, column 70)"), "kept");
    row("undefined-entity", QStringLiteral("Entity 'nbsp' not declared (line 2"), "kept");
    row("comment-dashes", QStringLiteral("(line 2, column 16)"), "kept");
    row("cdata-end-in-text", QStringLiteral("Sequence ']]>' not allowed in content (line 2"), "kept");
    row("doctype-after-root", QStringLiteral("DOCTYPE after the root element (line 4"), "kept");
    // XML 1.0 forbids U+001B, so that file is not well-formed and is kept. It does allow U+007F
    // and U+0085, which only the alphabet text refuses, so the next two files count as well-formed
    // and are replaced.
    row("control-c0", QStringLiteral("the character U+001B is not allowed in XML (line 2"), "kept");
    row("control-del", QStringLiteral("The character U+007F on line 3 of the text of \"alphabet\""), "replaced");
    row("control-c1", QStringLiteral("The character U+0085 on line 2 of the text of \"alphabet\""), "replaced");
}

// Unlike a bad value in failingValueStopsAtItsStep, these errors come before the first step, so no
// control, field or redraw count may change. Saving to the same path then shows which files the
// window is willing to replace.
void AlphabetWindowTest::badFileChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(QString, afterSave);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xfc"));
    const bool existed = QFile::exists(file);
    // The test works on a copy, because the save may replace it. For the row "absent" there is
    // nothing to copy, so copy() returns false, which equals existed, and the check passes there
    // too.
    QCOMPARE(QFile::copy(file, path), existed);
    const QByteArray before = existed ? testsupport::readAll(path) : QByteArray();

    ui.Charactersmemo->setPlainText(QStringLiteral("kept"));
    const Loaded start = Loaded::of(w);
    const int refreshes = w.RefreshCount();
    load(f, path);
    QCOMPARE(f.errors.texts().size(), 1);
    QVERIFY2(f.errors.last().contains(error), qPrintable(f.errors.last()));
    compareAlphabetLoadState(Loaded::of(w), start);
    QCOMPARE(w.RefreshCount(), refreshes);

    // Saving over the file that did not load.
    const QString loadError = f.errors.last();
    f.errors.clear();
    save(f, path);
    if (afterSave == QStringLiteral("kept")) {
        // A save reads the file already at the path and, if it is not well-formed, fails with the
        // very text the load gave, leaving the bytes as they were.
        QCOMPARE(f.errors.texts(), QStringList{loadError});
        QCOMPARE(testsupport::readAll(path), before);
    } else {
        QCOMPARE(f.errors.texts(), QStringList());
        QVERIFY(testsupport::readAll(path).startsWith("<vellomarconfig>\n  <alphabet fonttype="));
        // Ties the label in the table to the facts: "created" is right only where no file was
        // there before.
        QCOMPARE(afterSave, existed ? QStringLiteral("replaced") : QStringLiteral("created"));
    }
    // Hidden files are listed too, so a temporary file left behind by a save, refused or not,
    // would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("broken.xfc")});
    compareAlphabetLoadState(Loaded::of(w), start);
}

void AlphabetWindowTest::tooLargeFileChangesNothing()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xfc"));
    const QByteArray head = "<vellomarconfig><alphabet fonttype=\"0\" align=\"0\" bitd=\"2\" name=\"\">";
    // The head and the filler together are exactly kMaxAlphabetFileBytes long, and the two end
    // tags take the file 28 bytes over the limit. The document is well-formed, so its size is the
    // only reason to refuse it.
    const QByteArray bytes = head + QByteArray(settings::kMaxAlphabetFileBytes - head.size(), 'x') + "</alphabet></vellomarconfig>";
    testsupport::writeAll(path, bytes);
    const Loaded start = Loaded::of(w);
    load(f, path);
    const QString tooLarge = platform::inputTooLargeText(path);
    QCOMPARE(f.errors.texts(), QStringList{tooLarge});
    compareAlphabetLoadState(Loaded::of(w), start);

    f.errors.clear();
    // The save has to read the old file before replacing it and meets the same limit, so it gives
    // the same error and keeps the file.
    save(f, path);
    QCOMPARE(f.errors.texts(), QStringList{tooLarge});
    QCOMPARE(testsupport::readAll(path), bytes);
}

void AlphabetWindowTest::saveFailuresWriteNothing()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QTemporaryDir dir;
    const QString notes = writeTemp(dir, "my notes, not XML\n");
    // The path ends in .xfc but holds plain notes. A save must not destroy a file that is not XML,
    // whatever its extension.
    save(f, notes);
    QCOMPARE(f.errors.texts().size(), 1);
    QVERIFY(f.errors.last().contains(QStringLiteral("is not a well-formed XML file")));
    QCOMPARE(testsupport::readAll(notes), QByteArray("my notes, not XML\n"));

    f.errors.clear();
    // U+0002 cannot appear in XML 1.0, not even as a character reference, so there is no way to
    // escape it. The message gives the line of the memo, here 2.
    ui.Charactersmemo->setPlainText(QStringLiteral("one\ntwo \u0002"));
    const QString fresh = dir.filePath(QStringLiteral("fresh.xfc"));
    save(f, fresh);
    QCOMPARE(f.errors.texts(),
             QStringList{QStringLiteral(
                 "The character U+0002 on line 2 of the text of \"alphabet\" cannot be stored in an XML file")});
    // The refused text leaves no file at all, not even an empty or half-written one.
    QVERIFY(!QFile::exists(fresh));
}

QTEST_MAIN(AlphabetWindowTest)
#include "tst_alphabet_window.moc"
