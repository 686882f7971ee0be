// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "support/WindowSupport.h"

#include <tuple>

#include "platform/Error.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// The name is relative to the palette test data and may hold a folder: "broken/empty.pal", or just
// "broken" for the folder itself.
QString pal(const QString& name)
{
    return testsupport::dataPath(QStringLiteral("palette/") + name);
}

// The controls a loaded palette enables.
QList<QWidget*> paletteControls(TfomrMain& w)
{
    // LblShdawColor is left out on purpose of this list: openEnablesControls() expects it to stay
    // disabled after a palette is loaded.
    const testsupport::WindowControls ui(w);
    const testsupport::LayoutControls l(w);
    return {l.Label1, l.Label3, l.Label4, l.Label5, l.Label6, l.Label8, l.Label9, ui.CBShadow, ui.LblPalNr,
            ui.SPEX,   ui.SPEY,   ui.ImageColorPalette, ui.CBFontType, ui.CBAlign, ui.CBDepth};
}

// A control's own enabled flag, whatever its parents say (the offset fields sit in a group box that
// stays disabled until the shadow is ticked).
bool ownEnabled(const QWidget* control)
{
    // Qt sets WA_ForceDisabled when the widget itself is disabled and not when only a parent is.
    // isEnabled() would be false in both cases.
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

// The answer is queued before the command runs, because the command asks for it during trigger().
// When this returns the palette is loaded or the error is reported, so callers check at once.
void openPalette(testsupport::WindowFixture& f, const QString& path)
{
    f.chooser.answer(path);
    f.ui().OpenPaletteFile1->trigger();
}

// Types text over the whole text of a drop-down list, as a user does.
void typeInto(TComboBox* combo, const QString& text)
{
    // This does not move the focus, so a text that names no item stays in the list for a test to
    // see. An empty text would send no key and change nothing.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
}

} // namespace

// Each test builds its own window, so none depends on the order they run in. They drive the window
// through its menu commands, clicks and keys, and then read its members, such as FPalette and
// FPaletteNumber, directly.
class PaletteWindowTest : public QObject {
    Q_OBJECT
private slots:
    void openEnablesControls();
    void cancelChangesNothing();
    void failedOpenKeepsPalette_data();
    void failedOpenKeepsPalette();
    void failedFirstOpenLeavesNone();
    void faultyEntryKeepsNewPalette();
    void newPaletteTakesDepthSelection_data();
    void newPaletteTakesDepthSelection();
    void depthList();
    void typedTextThatNamesNoItemGivesWay();
    void coloursFollowThePickedEntries();
    void depthListWithoutPalette();
    void tplWritesResult();
    void tplWritesNothing_data();
    void tplWritesNothing();
    void tplCannotCreate();
};

void PaletteWindowTest::openEnablesControls()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::LayoutControls l(w);
    // The state before any palette is checked first; otherwise controls that were enabled all
    // along would pass the check after loading.
    for (QWidget* control : paletteControls(w))
        QVERIFY2(!ownEnabled(control), qPrintable(control->objectName()));

    openPalette(f, pal(QStringLiteral("fixed16.pal")));
    QCOMPARE(f.errors.texts(), QStringList());
    QVERIFY(w.FPalette);
    QCOMPARE(w.FPalette->Count(), 16);
    QCOMPARE(w.FPalette->GetColor(1), 0xF8F8F8);

    // The last request shows what the window asked of the file dialog: its title, its filter and
    // that the file has to exist.
    const auto& request = f.chooser.requests().constLast();
    QCOMPARE(request.title, QStringLiteral("Open Palette file"));
    QCOMPARE(request.filter, QStringLiteral("Orvex Palettes|*.pal|Any File|*.*"));
    QVERIFY(request.fileMustExist);

    for (QWidget* control : paletteControls(w))
        QVERIFY2(ownEnabled(control), qPrintable(control->objectName()));
    QVERIFY(ui.ImageColorPalette->isEnabled());
    QVERIFY(ui.CBDepth->isEnabled());
    // The offset fields are now enabled in themselves but still unusable, because their group box
    // waits for the shadow to be ticked.
    QVERIFY(!ui.GroupBox1->isEnabled());
    QVERIFY(!ownEnabled(ui.LblShdawColor));
    // Loading enables these two controls as well, yet they are not shown.
    QVERIFY(!l.Label1->isVisible());
    QVERIFY(!ui.CBFontType->isVisible());
    // The list starts on its first item, 1Bpp, so a first palette is used at that depth.
    QCOMPARE(ui.CBDepth->ItemIndex(), 0);
}

// Cancels once with no palette and once with one loaded, since the command could go wrong in
// either state.
void PaletteWindowTest::cancelChangesNothing()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    f.chooser.cancel();
    ui.OpenPaletteFile1->trigger();
    QVERIFY(!w.FPalette);
    QVERIFY(!ownEnabled(ui.CBDepth));

    openPalette(f, pal(QStringLiteral("fixed16.pal")));
    // Comparing the address as well as the count shows that the palette object itself was kept,
    // not loaded again from the same file.
    const TPalette* before = w.FPalette.get();
    f.chooser.cancel();
    ui.OpenPaletteFile1->trigger();
    QCOMPARE(w.FPalette.get(), before);
    QCOMPARE(w.FPalette->Count(), 16);
    QVERIFY(ownEnabled(ui.CBDepth));
    QCOMPARE(f.errors.texts(), QStringList());
    // No answer is left over, so the dialog was really asked each time and the cancels were not
    // simply ignored.
    QCOMPARE(f.chooser.pending(), 0);
}

void PaletteWindowTest::failedOpenKeepsPalette_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");   // the error text starts with this
    QTest::newRow("empty file") << pal(QStringLiteral("broken/empty.pal"))
                                << QStringLiteral("List index out of bounds (0)");
    QTest::newRow("two lines") << pal(QStringLiteral("broken/two_lines.pal"))
                               << QStringLiteral("List index out of bounds (0)");
    // A folder exists but cannot be read as a file. The system's own reason follows the fixed part
    // of the message, which is why the test compares only the beginning.
    const QString folder = pal(QStringLiteral("broken"));
    QTest::newRow("unreadable") << folder << QStringLiteral("Cannot open file \"%1\". ").arg(folder);
}

// A palette with a depth other than the first is in place before the failing open, so that a reset
// of either the palette or its depth would show.
void PaletteWindowTest::failedOpenKeepsPalette()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    openPalette(f, pal(QStringLiteral("fixed256_crlf.pal")));
    typeInto(ui.CBDepth, QStringLiteral("4"));
    // Depth() is the index of the list's item, not the number of bits: 4Bpp is 2.
    QCOMPARE(w.FPalette->Depth(), 2);
    const TPalette* before = w.FPalette.get();

    openPalette(f, file);
    QCOMPARE(f.errors.texts().size(), 1);
    QVERIFY2(f.errors.last().startsWith(error), qPrintable(f.errors.last()));
    QCOMPARE(w.FPalette.get(), before);
    QCOMPARE(w.FPalette->Count(), 256);
    QCOMPARE(w.FPalette->Depth(), 2);

    // The old palette goes on working: the depth list, a swatch click, the conversion.
    typeInto(ui.CBDepth, QStringLiteral("2"));
    QCOMPARE(w.FPalette->Depth(), 1);
    // Entry 255 can only be read if all 256 entries of the old palette are still there.
    QCOMPARE(w.FPalette->GetColor(255), 0xF800FF);
    const int refreshes = w.RefreshCount();
    // (15,5) lies in the swatch of entry 1. The click has to refresh the preview exactly once.
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, QPoint(15, 5));
    QCOMPARE(w.RefreshCount(), refreshes + 1);
    // Still the one error of the failed open: using the old palette afterwards adds none.
    QCOMPARE(f.errors.texts().size(), 1);
}

// With no earlier palette to fall back on, the window has to end as it began, with no palette and
// the controls disabled.
void PaletteWindowTest::failedFirstOpenLeavesNone()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    openPalette(f, pal(QStringLiteral("broken/empty.pal")));
    QCOMPARE(f.errors.texts(), QStringList{QStringLiteral("List index out of bounds (0)")});
    QVERIFY(!w.FPalette);
    for (QWidget* control : paletteControls(w))
        QVERIFY2(!ownEnabled(control), qPrintable(control->objectName()));
}

void PaletteWindowTest::faultyEntryKeepsNewPalette()
{
    // Loading reads no entry; drawing the swatches reaches the faulty one and may report it, but the
    // new palette is in place and the controls are enabled by then.
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    openPalette(f, pal(QStringLiteral("fixed16.pal")));
    openPalette(f, pal(QStringLiteral("broken/bad_field.pal")));
    QVERIFY(w.FPalette);
    // The first palette had 16 entries, so a count of 3 shows that the second one took its place.
    QCOMPARE(w.FPalette->Count(), 3);
    QCOMPARE(w.FPalette->GetColor(0), 0xF8F8F8);
    // The loop accepts no error at all, but any that was reported has to be about the field "12x".
    for (const QString& text : f.errors.texts())
        QCOMPARE(text, platform::notAValidIntegerText(QStringLiteral("12x")));
    for (QWidget* control : paletteControls(w))
        QVERIFY2(ownEnabled(control), qPrintable(control->objectName()));
}

void PaletteWindowTest::newPaletteTakesDepthSelection_data()
{
    QTest::addColumn<int>("before"); // the depth item chosen for the palette opened first
    // The item the list shows when the second palette is opened; -1 means that it names none.
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("depth");
    // In these three rows the item differs from the one before, so the expected depth cannot be
    // left over from the first palette.
    QTest::newRow("1Bpp") << 2 << 0 << 0;
    QTest::newRow("2Bpp") << 0 << 1 << 1;
    QTest::newRow("4Bpp") << 0 << 2 << 2;
    // A list that names no item: the depth the window converted at goes on.
    QTest::newRow("no item after 1Bpp") << 0 << -1 << 0;
    QTest::newRow("no item after 4Bpp") << 2 << -1 << 2;
}

void PaletteWindowTest::newPaletteTakesDepthSelection()
{
    QFETCH(int, before);
    QFETCH(int, item);
    QFETCH(int, depth);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    openPalette(f, pal(QStringLiteral("fixed16.pal")));
    // Setting the item from code does not count as a user's change, so the handler is called by
    // hand. This makes the window convert at the depth of the item.
    ui.CBDepth->SetItemIndex(before);
    w.CBDepthChange(ui.CBDepth);
    // No handler call this time: the list and the depth in use now disagree, which is the state to
    // test.
    ui.CBDepth->SetItemIndex(item);   // as a loaded alphabet file may leave it
    openPalette(f, pal(QStringLiteral("variable16.pal")));
    QCOMPARE(int(w.FPalette->Depth()), depth);
    // Opening a palette reads the list but does not change it, even when it names no item.
    QCOMPARE(ui.CBDepth->ItemIndex(), item);
}

void PaletteWindowTest::depthList()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    openPalette(f, pal(QStringLiteral("fixed16.pal")));
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, testsupport::swatchPoint(7));
    // At 1Bpp a sub-palette has 2 entries, so entry 7 is in number 7 / 2 = 3.
    QCOMPARE(w.FPaletteNumber, 3);
    // Taken after the click, which may refresh the preview itself, so that the check at the end
    // covers the depth changes alone.
    const int refreshes = w.RefreshCount();

    // The sub-palette follows the entry picked, 7, to each depth: 7 / 16, 7 / 4, 7 / 2.
    typeInto(ui.CBDepth, QStringLiteral("4"));
    QCOMPARE(ui.CBDepth->ItemIndex(), 2);
    QCOMPARE(w.FPalette->Depth(), 2);
    QCOMPARE(w.FPaletteNumber, 0);
    typeInto(ui.CBDepth, QStringLiteral("x"));   // begins no item: no change
    // The list names no item while the focus is still in it, but the depth and the sub-palette
    // stay as "4" left them.
    QCOMPARE(ui.CBDepth->ItemIndex(), -1);
    QCOMPARE(w.FPalette->Depth(), 2);
    QCOMPARE(w.FPaletteNumber, 0);
    typeInto(ui.CBDepth, QStringLiteral("2"));
    QCOMPARE(w.FPalette->Depth(), 1);
    QCOMPARE(w.FPaletteNumber, 1);
    QCOMPARE(ui.LblPalNr->text(), QStringLiteral("Palette Number : 1"));
    typeInto(ui.CBDepth, QStringLiteral("1b"));
    QCOMPARE(w.FPalette->Depth(), 0);
    QCOMPARE(w.FPaletteNumber, 3);
    // The picked entry is what the window keeps; the sub-palette number is worked out from it anew
    // at each depth. That is why it comes back to 3 after having been 0.
    QCOMPARE(int(w.FSelectedColorIndex), 7);

    // Typing a depth changed the sub-palette several times without one refresh of the preview.
    QCOMPARE(w.RefreshCount(), refreshes);
    QCOMPARE(f.errors.texts(), QStringList());
}

void PaletteWindowTest::typedTextThatNamesNoItemGivesWay()
{
    // Once the typing ends, a list whose text names no item shows the item the window converts
    // with, as "Save Alphabeth" keeps it.
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    openPalette(f, pal(QStringLiteral("fixed16.pal")));
    typeInto(ui.CBDepth, QStringLiteral("4"));
    typeInto(ui.CBAlign, QStringLiteral("t"));
    // Each row holds the list, a text that names no item, and the item and text expected once the
    // focus has left.
    for (const auto& [list, typed, item, text] :
         {std::tuple{ui.CBDepth, QStringLiteral("8Bpp"), 2, QStringLiteral("4Bpp")},
          std::tuple{ui.CBAlign, QStringLiteral("x"), 0, QStringLiteral("Top")}}) {
        // The list has to have the focus first, or moving it to the font list below would not be a
        // loss of focus for this list.
        list->lineEdit()->setFocus();
        typeInto(list, typed);
        // Until the focus leaves, the typed text is neither replaced nor corrected, so a user can
        // go on typing.
        QCOMPARE(list->ItemIndex(), -1);
        QCOMPARE(list->currentText(), typed);
        ui.FontList->setFocus(); // the focus leaves the list
        QCOMPARE(list->ItemIndex(), item);
        QCOMPARE(list->currentText(), text);
    }
    QCOMPARE(w.FPalette->Depth(), 2);
    // FAlignMode is not the index of the list's item: Top is item 0 and mode 1.
    QCOMPARE(w.FAlignMode, 1);
    QCOMPARE(f.errors.texts(), QStringList());
}

void PaletteWindowTest::coloursFollowThePickedEntries()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Checks that the labels, the tool tip, the preview's font and the window's members agree on
    // the two entries. The expected colours are read from the palette loaded at that moment, so
    // the same call serves after another palette is opened. A failing QCOMPARE returns from the
    // lambda only; the test is marked as failed but runs on.
    const auto expectColours = [&](int text, int shadow, int paletteNumber) {
        const auto textColour = platform::Color(w.FPalette->GetColor(std::uint16_t(text)));
        const auto shadowColour = platform::Color(w.FPalette->GetColor(std::uint16_t(shadow)));
        QCOMPARE(ui.LblColor->Color(), textColour);
        QCOMPARE(ui.LblColor->toolTip(), platform::colorText(textColour));
        QCOMPARE(w.PreviewCanvas().fontColor(), textColour);
        QCOMPARE(ui.LblShdawColor->Color(), shadowColour);
        QCOMPARE(int(w.FSelectedColorIndex), text);
        QCOMPARE(int(w.FPaletteNumber), paletteNumber);
        QCOMPARE(ui.LblPalNr->text(), QStringLiteral("Palette Number : %1").arg(paletteNumber));
    };

    // Nothing picked: entries 1 and 2, as vellomar-convert takes them.
    openPalette(f, pal(QStringLiteral("fixed16.pal")));
    expectColours(1, 2, 0);

    // The left button picks the text colour, entry 5, and the right button the shadow colour,
    // entry 9. At 2Bpp a sub-palette has 4 entries, so the text entry gives number 5 / 4 = 1.
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, testsupport::swatchPoint(5));
    QTest::mouseClick(ui.ImageColorPalette, Qt::RightButton, {}, testsupport::swatchPoint(9));
    typeInto(ui.CBDepth, QStringLiteral("2"));
    expectColours(5, 9, 1);

    // Another palette: the same entries, in its colours.
    openPalette(f, pal(QStringLiteral("real_tileset_crlf.pal")));
    expectColours(5, 9, 1);
    // Makes sure that entry 5 differs between the two palettes. If it were the same, the check
    // above would pass even with the old colour still shown.
    QVERIFY(ui.LblColor->Color() != platform::Color(TPalette(pal(QStringLiteral("fixed16.pal")), 0).GetColor(5)));

    // A palette of 8 entries has no entry 9: the shadow colour goes back to entry 2, and the
    // swatches of the palette before, past its eighth, are gone. The preview shows the new colours.
    const int refreshes = w.RefreshCount();
    openPalette(f, pal(QStringLiteral("real_primer_mixed.pal")));
    QCOMPARE(w.FPalette->Count(), 8);
    expectColours(5, 2, 1);
    // One refresh for the whole change of palette, though one colour follows its entry and the
    // other falls back.
    QCOMPARE(w.RefreshCount(), refreshes + 1);
    const QPoint ninth = testsupport::swatchPoint(9);
    // White is the empty canvas: nothing of the earlier palette's ninth swatch is left.
    QCOMPARE(ui.ImageColorPalette->Canvas()->pixel(ninth.x(), ninth.y()), platform::kWhite);
    // The entry picked for the text is still held. The one for the shadow was dropped and not
    // replaced by 2: an empty value stands for "nothing picked", and the default is used in its
    // place.
    QCOMPARE(w.FTextColorEntry, std::optional<std::uint16_t>(5));
    QCOMPARE(w.FShadowColorEntry, std::optional<std::uint16_t>());
    QCOMPARE(f.errors.texts(), QStringList());
}

// The list is disabled without a palette, so the handler is called directly. It has to cope with a
// null FPalette and neither report an error nor create a palette.
void PaletteWindowTest::depthListWithoutPalette()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.CBDepth->SetItemIndex(2);
    w.CBDepthChange(ui.CBDepth);
    QVERIFY(!w.FPalette);
    QCOMPARE(f.errors.texts(), QStringList());
}

void PaletteWindowTest::tplWritesResult()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("font.pal"));
    // The command writes result.tpl into the folder of its input, so the input is copied to a
    // temporary folder to keep the test data unchanged.
    QVERIFY(QFile::copy(pal(QStringLiteral("real_font_crlf.pal")), input));

    f.chooser.answer(input);
    ui.ConvertPaletteToTLPformat1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    const QByteArray out = testsupport::readAll(dir.filePath(QStringLiteral("result.tpl")));
    QCOMPARE(out.size(), 52);
    // The length is given because the bytes contain zeros; without it the array would end after
    // "TPL".
    QCOMPARE(out.left(10), QByteArray("TPL\0\0\0\0\x30\x58\x80", 10));
    QCOMPARE(f.chooser.requests().constLast().title, QStringLiteral("Open Palette file"));
    QVERIFY(!w.FPalette);   // the command neither needs nor loads a palette
    QVERIFY(!ownEnabled(ui.CBDepth));
}

void PaletteWindowTest::tplWritesNothing_data()
{
    QTest::addColumn<QString>("file");    // empty: the dialog is cancelled
    // Empty means that nothing may be reported. The two signature rows expect just that: no result
    // and no message.
    QTest::addColumn<QString>("error");
    QTest::newRow("cancelled") << QString() << QString();
    QTest::newRow("lower-case signature") << QStringLiteral("broken/signature_lower.pal") << QString();
    QTest::newRow("signature with trailing space") << QStringLiteral("broken/signature_space.pal") << QString();
    QTest::newRow("blank entry") << QStringLiteral("broken/blank_entry.pal")
                                 << platform::notAValidIntegerText(QString());
    QTest::newRow("empty file") << QStringLiteral("broken/empty.pal") << QStringLiteral("List index out of bounds (0)");
}

void PaletteWindowTest::tplWritesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // A palette is loaded beforehand to show that the command leaves the window's own palette
    // alone when it fails.
    openPalette(f, pal(QStringLiteral("fixed16.pal")));
    const TPalette* palette = w.FPalette.get();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("in.pal"));
    // The cancelled case gets an input file too, so that the folder's expected content is the same
    // for all rows.
    QVERIFY(QFile::copy(pal(file.isEmpty() ? QStringLiteral("fixed16.pal") : file), input));
    if (file.isEmpty())
        f.chooser.cancel();
    else
        f.chooser.answer(input);

    ui.ConvertPaletteToTLPformat1->trigger();
    QCOMPARE(f.errors.texts(), error.isEmpty() ? QStringList() : QStringList{error});
    // The whole folder is listed, hidden files included, so an empty or half-written result under
    // any name would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("in.pal")});
    QCOMPARE(w.FPalette.get(), palette);
    QCOMPARE(w.FPalette->Count(), 16);
}

void PaletteWindowTest::tplCannotCreate()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("in.pal"));
    QVERIFY(QFile::copy(pal(QStringLiteral("fixed16.pal")), input));
    const QString result = dir.filePath(QStringLiteral("result.tpl"));
    // A folder already has the result's name, so the file cannot be created. Unlike missing write
    // permission, this fails for an administrator as well.
    QVERIFY(QDir().mkdir(result));

    f.chooser.answer(input);
    ui.ConvertPaletteToTLPformat1->trigger();
    // Compared in full: the message names the path of the result, not of the input, and ends with
    // the system's text for EISDIR, the error for opening a folder to write.
    QCOMPARE(f.errors.texts(),
             QStringList{platform::cannotCreateFileText(result, platform::systemErrorText(EISDIR))});
}

QTEST_MAIN(PaletteWindowTest)
#include "tst_palette_window.moc"
