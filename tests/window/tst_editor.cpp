// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "support/WindowSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

using testsupport::WindowFixture;

namespace {

// The font list leaves these names out, so startUpState() drops them, in whatever case, from the
// set it expects.
const QStringList kGenericNames{QStringLiteral("Monospace"), QStringLiteral("Sans Serif"), QStringLiteral("Serif")};

// Replaces a list's whole text by typing, as a user does.
void typeInto(TComboBox* combo, const QString& text)
{
    // With the old text selected, the first key typed replaces it. The keys go to the line edit
    // one by one, so the list completes after each character as it does for a user.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
}

// Types into an offset field through its inner line edit instead of calling SetValue(), so the
// field can hold text that is out of range or no number, such as "9" or "-".
void typeInto(TSpinEdit* spin, const QString& text)
{
    spin->findChild<QLineEdit*>()->selectAll();
    // An empty text has no keys to send, so Delete removes the selection instead.
    if (text.isEmpty())
        QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_Delete);
    else
        QTest::keyClicks(spin->findChild<QLineEdit*>(), text);
}

// Switches the controls on directly, without opening a palette, for tests that need their input
// and no colours. This sets each control's own flag: SPEX and SPEY still count as disabled until
// the shadow tick enables the group box around them, as shadowTick() checks.
void enablePaletteControls(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    for (QWidget* c : std::initializer_list<QWidget*>{ui.CBAlign, ui.CBFontType, ui.CBDepth, ui.CBShadow, ui.SPEX, ui.SPEY})
        c->setEnabled(true);
}

} // namespace

// Every test builds its own WindowFixture, so RefreshCount() starts at 0 and no selection or error
// carries over from another test. A slot ending in _data fills the rows with which the test of the
// same name is run, once per row and each time with a new window.
class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void alignmentList();
    void listBackspaceRemovesTheCompletion();
    void fontTypeList_data();
    void fontTypeList();
    void memoRedrawsOnlyWithAFont();
    void offsets();
    void offsetKeepsTypedValueWhileFocusStays_data();
    void offsetKeepsTypedValueWhileFocusStays();
    void shadowTick();
    void gridTwice();
    void memoLinesAreTheDisplayedLines();
    void memoEnterKeysStartALine_data();
    void memoEnterKeysStartALine();
    void fontListKeepsItsSelection_data();
    void fontListKeepsItsSelection();
    void saveConversionRightAfterStart();
    void saveConversionCancelledWritesNothing();
    void saveConversionFailureKeepsFiles();
    void saveConversionOnAFullDiskKeepsTheOldFile();
    void saveCommandsRefuseWhatTheyMustNotReplace_data();
    void saveCommandsRefuseWhatTheyMustNotReplace();
    void saveCommandsReportAFileTheyCannotCreate_data();
    void saveCommandsReportAFileTheyCannotCreate();
    void exitClosesTheWindow();
    void eachWindowTalksToItsOwnUser();
};

// Checks the window before any input. twinBlock() comes before the fixture so that its family is
// known when the window fills its font list; the search for kTwinBlock further down expects to
// find it there exactly once.
void EditorTest::startUpState()
{
    // A family the font database names once per foundry, to be listed once.
    testsupport::twinBlock();
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QCOMPARE(w.FFontSize, 13);
    QVERIFY(ui.N131->isChecked());
    QCOMPARE(ui.FontSizeGroup->checkedAction(), ui.N131);
    QCOMPARE(w.FFontType, 1);
    QCOMPARE(ui.CBFontType->ItemIndex(), 1);
    // The alignment mode is the list position plus one: "None" is item 1 and mode 2, "Top" is item
    // 0 and mode 1.
    QCOMPARE(w.FAlignMode, 2);
    QCOMPARE(ui.CBAlign->ItemIndex(), 1);
    QCOMPARE(ui.CBAlign->currentText(), QStringLiteral("None"));
    QCOMPARE(ui.CBDepth->ItemIndex(), 0);
    QCOMPARE(ui.CBDepth->currentText(), QStringLiteral("1Bpp"));
    // The second entry, or the first later one that draws Latin letters (tst_start_font, tst_fontfile).
    QCOMPARE(w.FontListIndex(), int(platform::startFontIndex(platform::installedFontFamilies())));
    // The list offers "Default" and each family of the font database once, by its own name, whatever
    // its foundries, without the generic names.
    QSet<QString> families{QStringLiteral("default")};
    // The font database writes a family offered by several foundries as "Name [Foundry]". Cutting
    // at the bracket and trimming makes such entries equal, and the set keeps one of them. Without
    // a bracket indexOf() gives -1, for which left() returns the whole name.
    for (const QString& entry : QFontDatabase::families()) {
        const QString family = entry.left(entry.indexOf(u'[')).trimmed();
        if (!kGenericNames.contains(family, Qt::CaseInsensitive))
            families.insert(family.toCaseFolded());
    }
    // Both sets are case-folded, so a difference in case alone is no mismatch.
    QSet<QString> listed;
    for (int i = 0; i < ui.FontList->count(); ++i)
        listed.insert(ui.FontList->item(i)->text().toCaseFolded());
    // The count is compared as well as the sets because a set hides repeats: a family listed twice
    // would leave `listed` unchanged but make the count one too high.
    QCOMPARE(ui.FontList->count(), families.size());
    QCOMPARE(listed, families);
    QCOMPARE(ui.FontList->findItems(testsupport::kTwinBlock, Qt::MatchExactly).size(), 1);
    QVERIFY(!w.FPalette);
    QCOMPARE(w.FSelectedColorIndex, 0);
    QCOMPARE(w.FPaletteNumber, 0);
    QVERIFY(w.MemoLines().isEmpty());
    QVERIFY(!ui.CBShadow->isChecked());
    QCOMPARE(ui.SPEX->Value(), 1);
    QCOMPARE(ui.SPEY->Value(), 1);
    QVERIFY(!ui.ShowGrid1->isChecked());
    QCOMPARE(ui.LblPalNr->text(), QStringLiteral("Palette Nr"));
    // With no palette open both colour labels show the button colour of the application's palette.
    // It is read at run time, since it depends on the style and theme in use.
    const platform::Color buttonFace = platform::fromQColor(QApplication::palette().color(QPalette::Button));
    QCOMPARE(ui.LblColor->Color(), buttonFace);
    QCOMPARE(ui.LblShdawColor->Color(), buttonFace);
    QVERIFY(ui.LblColor->toolTip().isEmpty());
    QVERIFY(ui.LblShdawColor->toolTip().isEmpty());

    // Nothing drawn yet: a white preview of its designed size.
    QCOMPARE(w.RefreshCount(), 0);
    QCOMPARE(w.PreviewCanvas().width(), 384);
    QCOMPARE(w.PreviewCanvas().height(), 501);
    // Comparing two QImages takes size and pixel format into account as well as the pixels, so the
    // expected image is built with the canvas's format.
    QImage white(384, 501, QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(w.PreviewCanvas().image(), white);
    QCOMPARE(w.PreviewCanvas().fontColor(),
             platform::fromQColor(QApplication::palette().color(QPalette::WindowText)));
    QVERIFY(!w.PreviewCanvas().brushSolid());

    QCOMPARE(w.FFontData->Name(), QStringLiteral("test"));
    QCOMPARE(w.FFontData->MaxHeight(), 16);
    QCOMPARE(w.FFontData->Tag(), 1);
    // With no widths stored, a conversion saved right after the start has an empty width file;
    // saveConversionRightAfterStart() relies on this.
    QCOMPARE(w.FFontData->WidthCount(), 0);
}

// Follows the alignment from typed text, from a key press and from code into FAlignMode. None of
// the three redraws the preview, which the last check proves against the count taken at the start.
void EditorTest::alignmentList()
{
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    enablePaletteControls(w);
    const int redraws = w.RefreshCount();

    // One letter is enough: "t" is completed to "Top" whatever its case, and item 0 gives mode 1.
    typeInto(ui.CBAlign, QStringLiteral("t"));
    QCOMPARE(ui.CBAlign->ItemIndex(), 0);
    QCOMPARE(ui.CBAlign->currentText(), QStringLiteral("Top"));
    QCOMPARE(w.FAlignMode, 1);

    // Text that begins no item stays as typed and selects nothing, while FAlignMode keeps the last
    // mode picked. The window therefore has a valid mode even when the list shows index -1.
    typeInto(ui.CBAlign, QStringLiteral("x"));
    QCOMPARE(ui.CBAlign->ItemIndex(), -1);
    QCOMPARE(ui.CBAlign->currentText(), QStringLiteral("x"));
    QCOMPARE(w.FAlignMode, 1);

    typeInto(ui.CBAlign, QStringLiteral("NO"));
    QCOMPARE(ui.CBAlign->ItemIndex(), 1);
    QCOMPARE(w.FAlignMode, 2);

    // Picking an item with the keyboard's list navigation is a user action too.
    ui.CBAlign->setFocus();
    // From item 1, "None", Up goes to item 0, "Top", so the mode falls from 2 to 1.
    QTest::keyClick(ui.CBAlign, Qt::Key_Up);
    QCOMPARE(ui.CBAlign->ItemIndex(), 0);
    QCOMPARE(w.FAlignMode, 1);

    // Code setting the selection runs no handler.
    ui.CBAlign->SetItemIndex(1);
    // Item 1 would mean mode 2 had the handler run; the mode still being 1 shows that it did not.
    // Code that selects an item must set the mode itself if the two are to agree.
    QCOMPARE(w.FAlignMode, 1);
    QCOMPARE(w.RefreshCount(), redraws);
}

// Backspace takes away the completed part instead of completing it again; what is left selects the
// first item it begins, and an empty text selects none.
void EditorTest::listBackspaceRemovesTheCompletion()
{
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    enablePaletteControls(w);
    QLineEdit* edit = ui.CBAlign->lineEdit();
    typeInto(ui.CBAlign, QStringLiteral("t"));
    QCOMPARE(edit->text(), QStringLiteral("Top"));
    // The part added by completion is left selected, so the next key typed replaces it.
    QCOMPARE(edit->selectedText(), QStringLiteral("op"));

    // Backspace deletes the selected "op" and leaves "T", in the item's case and not as the "t"
    // that was typed. Completing again at this point would bring "Top" back, and the user could
    // never clear the field.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("T"));
    QCOMPARE(edit->cursorPosition(), 1);
    QCOMPARE(ui.CBAlign->ItemIndex(), 0);
    QCOMPARE(w.FAlignMode, 1);

    // An empty text begins every item, yet it has to select none. As with unknown text, the mode
    // stays at the last one picked.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(ui.CBAlign->ItemIndex(), -1);
    QCOMPARE(w.FAlignMode, 1);

    // Typing again completes again.
    QTest::keyClicks(edit, QStringLiteral("n"));
    QCOMPARE(edit->text(), QStringLiteral("None"));
    QCOMPARE(ui.CBAlign->ItemIndex(), 1);
    QCOMPARE(w.FAlignMode, 2);
}

// The code stored in FFontType is not the list position: items 0, 1 and 2 store 0, 2 and 1. Each
// text typed is just long enough to tell its item apart; "8x1" rules out "8x8". "9" begins no
// item, so the index becomes -1 and the code stays at its start value, 1.
void EditorTest::fontTypeList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::newRow("8x8") << QStringLiteral("8x8") << 0 << 0;
    QTest::newRow("8x16") << QStringLiteral("8x1") << 1 << 2;
    QTest::newRow("16x16") << QStringLiteral("1") << 2 << 1;
    QTest::newRow("nothing") << QStringLiteral("9") << -1 << 1;
}

void EditorTest::fontTypeList()
{
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(int, code);
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    enablePaletteControls(w);
    ui.CBFontType->show();
    const int redraws = w.RefreshCount();
    typeInto(ui.CBFontType, typed);
    QCOMPARE(ui.CBFontType->ItemIndex(), index);
    QCOMPARE(w.FFontType, code);
    // Choosing a font type stores its code without redrawing the preview.
    QCOMPARE(w.RefreshCount(), redraws);
}

// Follows the redraw counter through the test: two keys make 2, a key with no font selected leaves
// it at 2, text set by code makes 3 and a click on a font makes 4.
void EditorTest::memoRedrawsOnlyWithAFont()
{
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QTest::keyClicks(ui.Charactersmemo, QStringLiteral("ab"));
    QCOMPARE(w.RefreshCount(), 2);

    w.SetFontListIndex(-1);
    QCOMPARE(w.FontListIndex(), -1);
    QCOMPARE(w.RefreshCount(), 2); // selecting in code runs nothing
    // The memo takes the character although no font is selected; just the redraw is left out.
    QTest::keyClicks(ui.Charactersmemo, QStringLiteral("c"));
    QCOMPARE(w.MemoLines(), QStringList{QStringLiteral("abc")});
    QCOMPARE(w.RefreshCount(), 2);

    // Text set by code runs the memo's handler too.
    w.SetFontListIndex(0);
    // Row 0 was selected in code, which redraws nothing, so the step from 2 to 3 comes from the
    // new text alone. Replacing the whole text counts as one change.
    ui.Charactersmemo->setPlainText(QStringLiteral("xyz"));
    QCOMPARE(w.RefreshCount(), 3);

    // The user picking a font redraws.
    const int row = f.fontIndex(testsupport::dejaVuSans());
    QVERIFY(row >= 0);
    QListWidgetItem* item = ui.FontList->item(row);
    // visualItemRect() gives a place relative to the visible part of the list, so the row must be
    // scrolled into view first or the click would miss it.
    ui.FontList->scrollToItem(item);
    QTest::mouseClick(ui.FontList->viewport(), Qt::LeftButton, {}, ui.FontList->visualItemRect(item).center());
    QCOMPARE(w.FontListIndex(), row);
    QCOMPARE(w.RefreshCount(), 4);
}

// The offsets' range of 1 to 5 is applied when focus leaves the field, not while the user types.
// Value() follows the text in between, and each change of the value redraws the preview once.
void EditorTest::offsets()
{
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    enablePaletteControls(w);
    // The tick enables the group box around the offsets, without which they take no input. It also
    // redraws, so the counter is read after it.
    ui.CBShadow->setChecked(true);
    const int redraws = w.RefreshCount();

    ui.SPEX->setFocus();
    typeInto(ui.SPEX, QStringLiteral("9"));
    // 9 is above the maximum but is kept, and drawn with, while the field has focus.
    QCOMPARE(ui.SPEX->Value(), 9);
    QCOMPARE(w.RefreshCount(), redraws + 1);

    ui.SPEY->setFocus(); // leaving the field brings it into range
    QCOMPARE(ui.SPEX->Value(), 5);
    QCOMPARE(ui.SPEX->Text(), QStringLiteral("5"));
    QCOMPARE(w.RefreshCount(), redraws + 2);

    ui.SPEX->setFocus();
    // Clearing the field leaves it empty instead of filling in a number, and Value() reads the
    // empty text as 1. That is a change from 5, hence one more redraw.
    typeInto(ui.SPEX, QString());
    QCOMPARE(ui.SPEX->Text(), QString());
    QCOMPARE(ui.SPEX->Value(), 1);
    QCOMPARE(w.RefreshCount(), redraws + 3);

    typeInto(ui.SPEX, QStringLiteral("-"));
    QCOMPARE(ui.SPEX->Value(), 1); // a lone sign reads as the minimum
    QTest::keyClicks(ui.SPEX->findChild<QLineEdit*>(), QStringLiteral("x")); // not accepted
    QCOMPARE(ui.SPEX->Text(), QStringLiteral("-"));

    // The buttons step within 1 to 5.
    ui.SPEY->SetValue(4);
    // Read after SetValue(4), so that what follows counts the button steps alone.
    const int before = w.RefreshCount();
    ui.SPEY->stepBy(1);
    QCOMPARE(ui.SPEY->Value(), 5);
    // At the maximum a further step changes nothing. Of the two steps up, the one from 4 to 5
    // redraws and this one does not, which makes the total one.
    ui.SPEY->stepBy(1);
    QCOMPARE(ui.SPEY->Value(), 5);
    QCOMPARE(w.RefreshCount(), before + 1);
    // Ten steps down from 5 would be -5; the result is held at the minimum, 1.
    ui.SPEY->stepBy(-10);
    QCOMPARE(ui.SPEY->Value(), 1);
}

// The typed value is 9 in every row. A textAfter of "9" means that the field kept it, "5" that it
// lost the focus and was brought into range.
void EditorTest::offsetKeepsTypedValueWhileFocusStays_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("textAfter");
    // A menu opening or the window going to the background leaves the input focus where it is.
    QTest::newRow("popup menu opens") << QStringLiteral("popup") << QStringLiteral("9");
    QTest::newRow("window deactivated") << QStringLiteral("deactivate") << QStringLiteral("9");
    QTest::newRow("Tab to the next field") << QStringLiteral("tab") << QStringLiteral("5");
    QTest::newRow("focus set elsewhere") << QStringLiteral("other") << QStringLiteral("5");
}

// Types an offset that is out of range, performs the row's action and checks whether the field was
// corrected. The expected value and number of redraws both follow from textAfter.
void EditorTest::offsetKeepsTypedValueWhileFocusStays()
{
    QFETCH(QString, how);
    QFETCH(QString, textAfter);
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    enablePaletteControls(w);
    ui.CBShadow->setChecked(true);
    w.activateWindow();
    ui.SPEX->setFocus();
    // Activating a window can take effect later, through the event loop. Without this wait the
    // field might not have the focus yet, and the actions below would take nothing from it.
    QTRY_VERIFY(ui.SPEX->hasFocus());
    typeInto(ui.SPEX, QStringLiteral("9"));
    // Read after typing, which redraws by itself, so that the last check sees what the action
    // caused.
    const int redraws = w.RefreshCount();

    if (how == QLatin1String("popup")) {
        ui.PMGraphPreview->popup(ui.ImageFont->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(ui.PMGraphPreview->isVisible());
        // Checked here while the menu is open, and once more after the branches when it has
        // closed: neither opening nor closing it may correct the text.
        QCOMPARE(ui.SPEX->Text(), textAfter);
        ui.PMGraphPreview->close();
        QTRY_VERIFY(!ui.PMGraphPreview->isVisible());
    } else if (how == QLatin1String("deactivate")) {
        // Sends the field the event Qt delivers when its window goes to the background. The reason
        // it carries is what tells this apart from a move to another field, and no second window
        // is needed.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(ui.SPEX, &out);
    } else if (how == QLatin1String("tab")) {
        QTest::keyClick(ui.SPEX, Qt::Key_Tab);
    } else {
        ui.Charactersmemo->setFocus();
    }
    QCOMPARE(ui.SPEX->Text(), textAfter);
    QCOMPARE(ui.SPEX->Value(), textAfter.toInt());
    // Keeping 9 causes no redraw; the correction from 9 to 5 causes one.
    QCOMPARE(w.RefreshCount(), redraws + (textAfter == QLatin1String("9") ? 0 : 1));
}

// The tick enables the group box, and the group box lets its fields take input. isEnabled()
// answers for a widget together with its parents, so the offsets report false here although
// enablePaletteControls() has set their own flags. Each real change of the tick redraws once.
void EditorTest::shadowTick()
{
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    enablePaletteControls(w);
    // The offsets' own flags are on, but the group box keeps them from input until the shadow is ticked.
    QVERIFY(!ui.GroupBox1->isEnabled());
    QVERIFY(!ui.SPEX->isEnabled());
    QVERIFY(!ui.SPEY->isEnabled());
    QTest::mouseClick(ui.CBShadow, Qt::LeftButton);
    QVERIFY(ui.CBShadow->isChecked());
    QVERIFY(ui.GroupBox1->isEnabled());
    QVERIFY(ui.SPEX->isEnabled());
    QVERIFY(ui.SPEY->isEnabled());
    QVERIFY(!ui.LblShdawColor->isEnabled()); // the shadow colour stays disabled throughout
    QCOMPARE(w.RefreshCount(), 1);
    QTest::mouseClick(ui.CBShadow, Qt::LeftButton);
    QVERIFY(!ui.GroupBox1->isEnabled());
    QVERIFY(!ui.SPEX->isEnabled()); // the group box disables the fields inside it
    QVERIFY(!ui.SPEY->isEnabled());
    QCOMPARE(w.RefreshCount(), 2);
    // By code as well; setting the same value runs nothing.
    ui.CBShadow->setChecked(true);
    QVERIFY(ui.GroupBox1->isEnabled());
    QCOMPARE(w.RefreshCount(), 3);
    ui.CBShadow->setChecked(true);
    QCOMPARE(w.RefreshCount(), 3);
}

// Triggering the item flips its tick, and both directions redraw. This holds with an empty memo
// too, as here, where there is no text to draw.
void EditorTest::gridTwice()
{
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.ShowGrid1->trigger();
    QVERIFY(ui.ShowGrid1->isChecked());
    QCOMPARE(w.RefreshCount(), 1);
    ui.ShowGrid1->trigger();
    QVERIFY(!ui.ShowGrid1->isChecked());
    QCOMPARE(w.RefreshCount(), 2);
}

// MemoLines() gives the lines as the memo displays them, wrapped ones included, and leaves out one
// empty line at the end. So "abc\n" is one line, "a\n\n" is "a" and an empty line, and an empty
// memo has no lines. Empty lines in the middle are kept.
void EditorTest::memoLinesAreTheDisplayedLines()
{
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.Charactersmemo->setPlainText(QStringLiteral("abc\n"));
    QCOMPARE(w.MemoLines(), QStringList{QStringLiteral("abc")});
    ui.Charactersmemo->setPlainText(QStringLiteral("a\n\nb"));
    QCOMPARE(w.MemoLines(), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    ui.Charactersmemo->setPlainText(QStringLiteral("a\n\n"));
    QCOMPARE(w.MemoLines(), (QStringList{QStringLiteral("a"), QString()}));
    ui.Charactersmemo->setPlainText(QString());
    QVERIFY(w.MemoLines().isEmpty());

    // A line wider than the memo is two or more lines, together holding every character once.
    const QString words = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(6).trimmed();
    ui.Charactersmemo->setPlainText(words + QStringLiteral("\nend"));
    const QStringList lines = w.MemoLines();
    // At least two pieces of the wrapped sentence and the line "end".
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(u'|')));
    QCOMPARE(lines.last(), QStringLiteral("end"));
    // The pieces are joined with nothing between them. They equal the original text only if the
    // space at which a line was wrapped still belongs to one of the pieces.
    QCOMPARE(lines.mid(0, lines.size() - 1).join(QString()), words);

    // A single word longer than the memo is broken as well.
    ui.Charactersmemo->setPlainText(QString(400, u'W'));
    // There is no space to wrap at, so the break has to fall inside the word, and no character may
    // be lost there either.
    QVERIFY(w.MemoLines().size() >= 2);
    QCOMPARE(w.MemoLines().join(QString()), QString(400, u'W'));
}

void EditorTest::memoEnterKeysStartALine_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    // The keypad's Enter is a key of its own in Qt, and its events carry the keypad modifier
    // beside Shift.
    QTest::newRow("Shift+keypad Enter") << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier);
}

// Every Enter key starts a new line of the memo; the break is no character of either line.
void EditorTest::memoEnterKeysStartALine()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.Charactersmemo->setFocus();
    QTest::keyClicks(ui.Charactersmemo, QStringLiteral("ab"));
    QTest::keyClick(ui.Charactersmemo, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(ui.Charactersmemo, QStringLiteral("cd"));
    QCOMPARE(w.MemoLines(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    // Shift+Enter in a Qt text edit by default puts a line separator inside the same block. Two
    // blocks show that the memo starts a real new line instead; the displayed lines alone would
    // look the same in both cases.
    QCOMPARE(ui.Charactersmemo->document()->blockCount(), 2);

    // A line separator that comes in as text breaks the displayed line the same way.
    ui.Charactersmemo->setPlainText(QStringLiteral("ab") + QChar(QChar::LineSeparator) + QStringLiteral("cd"));
    QCOMPARE(w.MemoLines(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
}

// The test starts with row 1 selected. index is the row that must be selected after the action,
// and redraws is how often the preview is drawn for it: 0 where the selection stays, 1 where it
// moves to row 2.
void EditorTest::fontListKeepsItsSelection_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("redraws");
    QTest::newRow("Ctrl+click") << QStringLiteral("ctrl-click") << 1 << 0;
    QTest::newRow("Ctrl+Space") << QStringLiteral("ctrl-space") << 1 << 0;
    QTest::newRow("click below the last font") << QStringLiteral("click-below") << 1 << 0;
    // Moving with Ctrl held picks the font moved to, as a plain arrow key does.
    QTest::newRow("Ctrl+Down") << QStringLiteral("ctrl-down") << 2 << 1;
}

// In the single-selection font list the user picks another font but cannot leave none selected,
// so what the list shows is always the font the preview and the settings file use.
void EditorTest::fontListKeepsItsSelection()
{
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(int, redraws);
    WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    w.SetFontListIndex(1); // the start may pick a later entry (platform::startFontIndex)
    QListWidgetItem* item = ui.FontList->item(1);
    QVERIFY(item->isSelected());
    // Ctrl+Down needs a row 2 to move to, and the click below the last font measures from that
    // row.
    QVERIFY(ui.FontList->count() >= 3);
    if (action == QLatin1String("ctrl-space")) {
        ui.FontList->setFocus();
        // In a plain Qt list Ctrl+Space, like Ctrl+click, can take the selection off the selected
        // row. Here row 1 must stay selected.
        QTest::keyClick(ui.FontList, Qt::Key_Space, Qt::ControlModifier);
    } else if (action == QLatin1String("ctrl-down")) {
        ui.FontList->setFocus();
        QTest::keyClick(ui.FontList, Qt::Key_Down, Qt::ControlModifier);
    } else if (action == QLatin1String("ctrl-click")) {
        QTest::mouseClick(ui.FontList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          ui.FontList->visualItemRect(item).center());
    } else {
        // Few enough fonts that the list has room below its last one.
        while (ui.FontList->count() > 3)
            delete ui.FontList->takeItem(ui.FontList->count() - 1);
        const QRect last = ui.FontList->visualItemRect(ui.FontList->item(2));
        // The click lands 10 pixels below the last row, so there must be empty space there. If the
        // rows filled the view, it would miss the case being tested.
        QVERIFY(last.bottom() + 20 < ui.FontList->viewport()->height());
        QTest::mouseClick(ui.FontList->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 10));
    }
    QCOMPARE(w.RefreshCount(), redraws);
    QCOMPARE(w.FontListIndex(), index);
    // The index alone is not enough: a Qt list keeps its current row and its selected rows apart,
    // so one could be right while the other is empty.
    QCOMPARE(ui.FontList->selectedItems(), QList<QListWidgetItem*>{ui.FontList->item(index)});

    // Selecting none in code still works.
    w.SetFontListIndex(-1);
    QCOMPARE(w.FontListIndex(), -1);
    QVERIFY(ui.FontList->selectedItems().isEmpty());
}

// Saves before anything has been converted. The name chosen has no extension, so the default one
// is added, and the width file's name is the tile file's with a "w" before the extension: "font"
// gives font.bin and fontw.bin.
void EditorTest::saveConversionRightAfterStart()
{
    WindowFixture f;
    QTemporaryDir dir;
    f.chooser.answer(dir.filePath(QStringLiteral("font")));
    f.ui().SaveConversiontoFile1->trigger();
    QVERIFY2(f.errors.texts().isEmpty(), qPrintable(f.errors.last()));
    QCOMPARE(f.chooser.requests().size(), 1);
    const platform::FileDialogRequest& asked = f.chooser.requests().constFirst();
    QCOMPARE(asked.title, QStringLiteral("Save Font Data to File"));
    QCOMPARE(asked.filter, QStringLiteral("Binaries|*.bin"));
    QCOMPARE(asked.defaultExt, QStringLiteral("bin"));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("font.bin"))), QByteArray(32768, '\0'));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("fontw.bin"))), QByteArray());

    // Saving again over the same files replaces them without a question.
    f.w().FFontData->SetWidthCount(2);
    f.w().FFontData->SetWidth(1, 9);
    f.chooser.answer(dir.filePath(QStringLiteral("font.bin")));
    f.ui().SaveConversiontoFile1->trigger();
    // The length is passed because the data begin with a zero byte, at which a plain C string
    // would end.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("fontw.bin"))), QByteArray("\0\x09", 2));
    // The second dialog is offered the file saved first, with the extension that was added to it.
    QCOMPARE(f.chooser.requests().at(1).initialFile, dir.filePath(QStringLiteral("font.bin")));
}

void EditorTest::saveConversionCancelledWritesNothing()
{
    WindowFixture f;
    QTemporaryDir dir;
    // A save that went ahead with an empty or relative name would write to the current folder.
    // Making that the temporary folder brings such a file into the listing below.
    QDir::setCurrent(dir.path());
    f.chooser.cancel();
    f.ui().SaveConversiontoFile1->trigger();
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QVERIFY(f.errors.texts().isEmpty());
}

// Covers a failure of the tile file and then of the width file. In the second case the tile file
// could be written by itself, so its old contents show whether both files are prepared before
// either is replaced.
void EditorTest::saveConversionFailureKeepsFiles()
{
    WindowFixture f;
    QTemporaryDir dir;
    // The tile file cannot be written: nothing is written, the error is shown, the window goes on.
    f.chooser.answer(dir.filePath(QStringLiteral("missing/font.bin")));
    f.ui().SaveConversiontoFile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList{QStringLiteral("Cannot create file \"%1\". No such file or directory")
                                               .arg(dir.filePath(QStringLiteral("missing/font.bin")))});

    // The width file's name is a folder: the two files are replaced together, so neither is.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("fontw.bin")));
    testsupport::writeAll(dir.filePath(QStringLiteral("font.bin")), "old");
    f.chooser.answer(dir.filePath(QStringLiteral("font.bin")));
    f.ui().SaveConversiontoFile1->trigger();
    QCOMPARE(f.errors.texts().size(), 2);
    QCOMPARE(f.errors.last(),
             QStringLiteral("Cannot create file \"%1\". Is a directory").arg(dir.filePath(QStringLiteral("fontw.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("font.bin"))), QByteArray("old"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("fontw.bin"))).isDir());
    // Hidden entries are listed as well, so a temporary file left behind by the failed save would
    // show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("font.bin"), QStringLiteral("fontw.bin")}));
    QVERIFY(f.w().isVisible());
}

// A save that runs out of space must leave the old tile file whole, which it could not if that
// file were emptied before the new data were written.
void EditorTest::saveConversionOnAFullDiskKeepsTheOldFile()
{
    testsupport::SmallTmpfs disk(48);
    // Mounting needs rights that not every machine gives its tests; the test is then skipped and
    // not failed.
    if (!disk.mounted())
        QSKIP("cannot mount a small tmpfs here");
    WindowFixture f;
    const QString tiles = disk.path() + QStringLiteral("/font.bin");
    const QByteArray old(5000, 'o');
    // Written before the disk is filled, since there would be no room for it afterwards.
    testsupport::writeAll(tiles, old);
    disk.fill();
    f.chooser.answer(tiles);
    f.ui().SaveConversiontoFile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList{QStringLiteral("Cannot create file \"%1\". No space left on device").arg(tiles)});
    QCOMPARE(testsupport::readAll(tiles), old);
    QVERIFY(!QFileInfo::exists(disk.path() + QStringLiteral("/fontw.bin")));
}

// Each row names a save command, the file chosen and the one error expected. The files, links and
// FIFO that the rows refer to are made by the test itself.
void EditorTest::saveCommandsRefuseWhatTheyMustNotReplace_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("chosen"); // in the fixture's folder
    QTest::addColumn<QString>("error");  // %1 is the fixture's folder
    const auto row = [](const char* name, const char* command, const char* chosen, const char* error) {
        QTest::newRow(name) << QString::fromLatin1(command) << QString::fromLatin1(chosen) << QString::fromLatin1(error);
    };
    // The palette in use, opened from p.pal, and the font file opened, f.ttf.
    row("conversion over the palette", "conversion", "p.pal", "The tile file would be written over the palette \"%1/p.pal\"");
    // The name chosen, q.bin, is harmless by itself. The width file's name made from it is qw.bin,
    // a link to p.pal, so the links must be followed to notice the clash.
    row("width file a link to the palette", "conversion", "q.bin",
        "The width file would be written over the palette \"%1/p.pal\"");
    row("preview over the font file", "preview", "f.ttf", "The picture would be written over the font file \"%1/f.ttf\"");
    row("alphabet over the palette", "alphabet", "p.pal", "The alphabet file would be written over the palette \"%1/p.pal\"");
    // fontw.bin is a link to font.bin, qw.bin one to p.pal.
    row("width file a link to the tile file", "conversion", "font.bin",
        "The tile file and the width file would both be \"%1/fontw.bin\"");
    row("conversion into a FIFO", "conversion", "fifo.bin",
        "Cannot create file \"%1/fifo.bin\". It is a FIFO, not a regular file");
    row("preview into a FIFO", "preview", "fifo.bin", "Cannot create file \"%1/fifo.bin\". It is a FIFO, not a regular file");
    // Refused before the old file is read, which would wait for a writer for ever.
    row("alphabet into a FIFO", "alphabet", "fifo.bin", "Cannot create file \"%1/fifo.bin\". It is a FIFO, not a regular file");
    // result.tpl holds a copy of the palette, so the file that is converted is also the one the
    // result would replace.
    row("TPL palette over the palette converted", "tpl", "result.tpl",
        "The TPL palette would be written over the palette \"%1/result.tpl\"");
}

// Fills a folder with the files a save could damage, opens a palette and a font from it, runs one
// save command and compares the whole folder with its state before.
void EditorTest::saveCommandsRefuseWhatTheyMustNotReplace()
{
    QFETCH(QString, command);
    QFETCH(QString, chosen);
    QFETCH(QString, error);
    WindowFixture f;
    QTemporaryDir dir;
    const QString palette = testsupport::dataPath(QStringLiteral("palette/fixed16.pal"));
    QVERIFY(QFile::copy(palette, dir.filePath(QStringLiteral("p.pal"))));
    QVERIFY(QFile::copy(palette, dir.filePath(QStringLiteral("result.tpl"))));
    QVERIFY(QFile::copy(QStringLiteral(VELLOMAR_DEJAVU_SANS), dir.filePath(QStringLiteral("f.ttf"))));
    testsupport::writeAll(dir.filePath(QStringLiteral("font.bin")), "old tiles");
    // The first argument is what the link points to and the second is the link. A relative target
    // is looked up from the link's own folder, so this reaches the font.bin beside it.
    QVERIFY(QFile::link(QStringLiteral("font.bin"), dir.filePath(QStringLiteral("fontw.bin"))));
    QVERIFY(QFile::link(QStringLiteral("p.pal"), dir.filePath(QStringLiteral("qw.bin"))));
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.bin"))).constData(), 0644) == 0);
    // Maps each name in the folder to its contents. QDir::System is needed for the FIFO to be
    // listed at all, and it is recorded by a fixed word because reading it would wait for a
    // writer.
    const auto snapshot = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files[name] = QFileInfo(dir.filePath(name)).isFile() ? testsupport::readAll(dir.filePath(name)) : "special";
        return files;
    };
    // Taken before the palette and the font are opened, so opening them must leave the folder
    // unchanged too.
    const auto before = snapshot();

    // The palette from p.pal and the font from f.ttf are in use.
    f.chooser.answer(dir.filePath(QStringLiteral("p.pal")));
    f.ui().OpenPaletteFile1->trigger();
    f.chooser.answer(dir.filePath(QStringLiteral("f.ttf")));
    f.ui().OpenFontFile1->trigger();
    // The final check expects exactly one error, so none may come from the preparation.
    QVERIFY2(f.errors.texts().isEmpty(), qPrintable(f.errors.last()));

    f.chooser.answer(dir.filePath(chosen));
    if (command == u"conversion")
        f.ui().SaveConversiontoFile1->trigger();
    else if (command == u"preview")
        f.ui().SaveToBitMap->trigger();
    else if (command == u"alphabet")
        f.ui().SaveAlphabettoFile1->trigger();
    else
        f.ui().ConvertPaletteToTLPformat1->trigger();
    QCOMPARE(f.errors.texts(), QStringList{error.arg(dir.path())});
    QCOMPARE(snapshot(), before);
    // The snapshot reads links through to their targets, so a link replaced by a plain file with
    // the same contents would pass it. This check tells the two apart.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("fontw.bin"))).isSymLink());
}

void EditorTest::saveCommandsReportAFileTheyCannotCreate_data()
{
    QTest::addColumn<QString>("action"); // the object name of the menu item
    QTest::addColumn<QString>("chosen");
    // The object name of the menu item also serves as the name of the row.
    const auto row = [](const char* action, const char* chosen) {
        QTest::newRow(action) << QString::fromLatin1(action) << QString::fromLatin1(chosen);
    };
    row("SaveConversiontoFile1", "font.bin");
    row("SaveAlphabettoFile1", "a.xfc");
    row("ExportWidths1", "w.s");
    row("ExportCharacterTable1", "t.tbl");
    row("ConvertPaletteToSNESCGRAM1", "p.cgr");
    row("SaveToBitMap", "p.bmp");
    row("SaveTilesasPNG1", "s.png");
}

// Every save command words a file it cannot create one way, with the file and the system's reason,
// and writes nothing.
void EditorTest::saveCommandsReportAFileTheyCannotCreate()
{
    QFETCH(QString, action);
    QFETCH(QString, chosen);
    WindowFixture f;
    QTemporaryDir dir;
    f.chooser.answer(testsupport::dataPath(QStringLiteral("palette/fixed16.pal")));
    f.ui().OpenPaletteFile1->trigger();
    // A palette is open and a conversion has run, both without an error, so the message checked
    // below can come from the save command alone.
    f.ui().Convert1->trigger();
    QVERIFY2(f.errors.texts().isEmpty(), qPrintable(f.errors.last()));

    // The folder "missing" is never made, so creating a file in it fails for every command with
    // the same reason from the system.
    const QString path = dir.filePath(QStringLiteral("missing/") + chosen);
    f.chooser.answer(path);
    QAction* item = f.w().findChild<QAction*>(action);
    // A name that matches no menu item ends the test here; triggering it would use a null pointer.
    QVERIFY(item);
    item->trigger();
    QCOMPARE(f.errors.texts(),
             QStringList{QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(path)});
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

void EditorTest::exitClosesTheWindow()
{
    WindowFixture f;
    QVERIFY(f.w().isVisible());
    f.ui().Exit1->trigger();
    QVERIFY(!f.w().isVisible());
}

// Two windows side by side: each file dialog, "Other Size…" and error, also one raised at start
// outside any handler, goes to the user its window was given and to no other.
void EditorTest::eachWindowTalksToItsOwnUser()
{
    // Each fixture brings its own file chooser, size question and error list, so the tests below
    // can tell which user was addressed.
    WindowFixture a;
    WindowFixture b;
    const QString missing = QDir::temp().filePath(QStringLiteral("vellomar-no-such-file.xfc"));
    // Remembered from b itself, so the check at the end holds whatever size a window starts with.
    const std::uint8_t sizeOfB = b.w().FFontSize;

    b.chooser.answer(missing);
    b.ui().Open1->trigger();
    QCOMPARE(b.chooser.requests().size(), 1);
    QCOMPARE(b.errors.texts().size(), 1);
    QVERIFY2(b.errors.last().contains(missing), qPrintable(b.errors.last()));

    // Answering a's question changes the size in a; b's size is compared at the end.
    a.sizes.answer(11);
    a.ui().OtherSize1->trigger();
    QCOMPARE(a.sizes.asked().size(), 1);
    QCOMPARE(a.w().FFontSize, 11);

    a.w().OpenAlphabetFileAtStart(missing);
    // The error may arrive after the call has returned, so the test lets events run until it is
    // there.
    QTRY_COMPARE(a.errors.texts().size(), 1);

    // The file opened at start was named by the caller, so a never needed a file dialog, and b was
    // never asked for a size.
    QVERIFY(a.chooser.requests().isEmpty());
    QVERIFY(b.sizes.asked().isEmpty());
    QCOMPARE(b.w().FFontSize, sizeOfB);
    // Still the one error from b's own Open command: the one a raised at start did not reach b.
    QCOMPARE(b.errors.texts().size(), 1);
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
