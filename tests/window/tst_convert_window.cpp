// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// "Convert" in the real window: the pass answered from the live controls.

#include "conversion/ConversionPass.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QFile>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <map>

namespace {

// The same settings as the window holds, fixed, for a reference pass.
conversion::FixedPassInputs settingsOf(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    conversion::FixedPassInputs in;
    // The lines as the memo breaks them, so a wrapped line counts as several, as it does in the
    // window's own pass.
    in.lines = w.MemoLines();
    in.glyphs.fontName = w.PreviewCanvas().fontName();
    in.glyphs.fontSize = w.FFontSize;
    in.shadowOn = ui.CBShadow->isChecked();
    in.shadowX = ui.SPEX->Value();
    in.shadowY = ui.SPEY->Value();
    in.shadowColor = ui.LblShdawColor->Color();
    in.textColor = ui.LblColor->Color();
    // An open palette's depth wins over the list. Without a palette the list's row is the code,
    // and -1 for no selection is raised to 0 before the cast, which would otherwise turn it into
    // 255.
    in.depthCode = w.FPalette ? w.FPalette->Depth() : std::uint8_t(std::max(0, ui.CBDepth->ItemIndex()));
    // A borrowed pointer: the inputs are good only as long as the window keeps this palette, so
    // use them before FPalette is replaced.
    in.palette = w.FPalette.get();
    in.paletteNumber = w.FPaletteNumber;
    in.alignMode = w.FAlignMode;
    return in;
}

// Runs the same ConversionPass on a store of its own, with a default host and fixed inputs, so no
// live control can alter it on the way. The inputs come by value; the result is copied out when
// the caller passes a place for it.
TSNESFontObject referenceConversion(conversion::FixedPassInputs in, conversion::PassResult* result = nullptr)
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    conversion::PassHost host;
    const conversion::PassResult r = pass.Convert(in, host, store);
    if (result)
        *result = r;
    return store;
}

// Compared with the whole text of panel 2, so the wording must match the window's exactly.
const QString kStale = QStringLiteral("Changed since the last Convert");

QString dataFile(const char* relative)
{
    return testsupport::dataPath(QString::fromLatin1(relative));
}

// Picks a list's item as the user does, so its handler runs.
void pick(TComboBox* list, int item)
{
    list->setCurrentIndex(item);
    // Qt emits activated when a user picks an item, not when code sets the index, so it is emitted
    // by hand.
    emit list->activated(item);
}

// The window after a "Convert" of "ab" in DejaVu Sans with a palette and both colours picked.
void convertOnce(testsupport::WindowFixture& f)
{
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.FontList->setCurrentRow(f.fontIndex(QStringLiteral("DejaVu Sans")));
    f.chooser.answer(dataFile("palette/fixed16.pal"));
    ui.OpenPaletteFile1->trigger();
    // Needs the palette opened just above, as the two entries are picked from its swatches.
    f.pickColours(1, 2);
    ui.Charactersmemo->setPlainText(QStringLiteral("ab"));
    ui.Convert1->trigger();
    // When QCOMPARE fails it returns from this helper alone; the calling test is marked as failed
    // but runs on.
    QCOMPARE(f.errors.texts(), QStringList());
}

// Installs the palette straight into the window, without the file dialog, and sets both colour
// labels by hand. The depth is a code, not a bit count: 1 is 2 bpp and 2 is 4 bpp. A palette set
// before is freed.
void setUpPalette(TfomrMain& w, std::uint8_t depth)
{
    const testsupport::WindowControls ui(w);
    w.FPalette = std::make_unique<TPalette>(testsupport::greyPaletteLines(), depth);
    ui.LblColor->SetColor(platform::kBlack);
    ui.LblShdawColor->SetColor(0x0000F8u);
}

// Whether the report panel shows its whole text, every line of it, without a hint: each line within
// the panel's width or wrapped there (no word wider than the panel), and the panel as high as its
// lines at that width.
bool reportFits(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    QLabel* panel = nullptr;
    // The panel's label is recognised by its text, so call this while panel 1 shows a report; an
    // empty text could match some other label.
    for (QLabel* label : ui.StatusBar1->findChildren<QLabel*>()) {
        if (label->text() == ui.StatusBar1->PanelText(1))
            panel = label;
    }
    if (!panel)
        return false;
    // Works out the height anew at each call, because the width can still change while the layout
    // settles. The frame is taken off top and bottom, as contentsRect, which it is compared with,
    // leaves the frame out.
    const auto needed = [panel] {
        return (panel->wordWrap() ? panel->heightForWidth(panel->width()) : panel->sizeHint().height())
            - 2 * panel->frameWidth();
    };
    // The bar grows to a text of several lines once the layout has run.
    (void)QTest::qWaitFor([&] { return panel->contentsRect().height() >= needed(); }, 2000);
    // Read after the wait. The wait's own result is ignored, since the last line makes the same
    // comparison again and decides.
    const QRect room = panel->contentsRect();
    for (const QString& line : panel->text().split(u'\n')) {
        // A wrapping label breaks at spaces, so there it is enough that the single words fit;
        // without wrapping the whole line has to.
        for (const QString& part : panel->wordWrap() ? line.split(u' ') : QStringList{line}) {
            if (panel->fontMetrics().horizontalAdvance(part) > room.width())
                return false;
        }
    }
    return room.height() >= needed();
}

} // namespace

// Several tests check the window's store against referenceConversion run on settingsOf, which
// reads the same settings from the controls; others check the reports in status panel 1 and the
// notes in panel 2. Where something has to happen in the middle of a pass, a zero timer is started
// before "Convert" and fires when the pass lets events in.
class ConvertWindowTest : public QObject {
    Q_OBJECT
private slots:
    void convertsFromTheLiveControls();
    void withoutPaletteTheDepthListCounts_data();
    void withoutPaletteTheDepthListCounts();
    void emptyMemoEmptiesTheStore();
    void reportsIncompleteGlyphs();
    void reportsPixelsThatMatchNoColour();
    void paletteErrorStopsThePass();
    void convertDuringAPassIsIgnored();
    void fontChangedDuringAPassReachesTheNextLine_data();
    void fontChangedDuringAPassReachesTheNextLine();
    void changedSettingMarksTheResultStale_data();
    void changedSettingMarksTheResultStale();
    void staleNoteComesOnlyAfterAConvert();
    void tplConversionNamesTheFileWritten();
};

void ConvertWindowTest::convertsFromTheLiveControls()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUpPalette(w, 1);
    ui.CBShadow->setChecked(true);
    ui.SPEX->SetValue(2);
    ui.SPEY->SetValue(3);
    ui.Charactersmemo->setPlainText(QStringLiteral("Wig\n\nÄ 1"));
    ui.Convert1->trigger();

    QVERIFY(f.errors.texts().isEmpty());
    conversion::PassResult expected;
    // The settings are read back after the window's pass and converted again, so the test needs no
    // stored tile bytes and does not depend on how the fonts are drawn on a given machine.
    const TSNESFontObject reference = referenceConversion(settingsOf(w), &expected);
    QCOMPARE(w.FFontData->TileBytes(), reference.TileBytes());
    QCOMPARE(w.FFontData->WidthBytes(), reference.WidthBytes());
    // "Wig" gives three widths and "Ä 1" three more, the space included; the empty line between
    // them gives none.
    QCOMPARE(w.FFontData->WidthCount(), 6);
    QCOMPARE(w.FGlyphWidth, expected.lastWidth);
    QCOMPARE(w.FGlyphHeight, expected.lastHeight);
    // The glyph must be higher than the shadow's offset of 3 alone, so a height that counts just
    // the offset would fail.
    QVERIFY(w.FGlyphHeight > ui.SPEY->Value());
    QCOMPARE(ui.StatusBar1->PanelText(1), QString());
    // overrideCursor is null when none is set, so this shows that the wait cursor was taken off
    // again.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The last row has nothing selected: index -1 has to count as depth code 0.
void ConvertWindowTest::withoutPaletteTheDepthListCounts_data()
{
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("depthCode");
    QTest::newRow("4Bpp") << 2 << 2;
    QTest::newRow("2Bpp") << 1 << 1;
    QTest::newRow("none selected") << -1 << 0;
}

void ConvertWindowTest::withoutPaletteTheDepthListCounts()
{
    QFETCH(int, selection);
    QFETCH(int, depthCode);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Black, because white text would leave no ink on the white conversion surface and the tiles
    // would stay blank.
    ui.LblColor->SetColor(platform::kBlack);
    ui.CBDepth->SetItemIndex(selection);
    ui.Charactersmemo->setPlainText(QStringLiteral("Hg"));
    ui.Convert1->trigger();
    conversion::FixedPassInputs in = settingsOf(w);
    // Replaces the depth that settingsOf worked out with the row's own value, so the test does not
    // lean on the helper following the same rule as the window.
    in.depthCode = std::uint8_t(depthCode);
    QCOMPARE(w.FFontData->TileBytes(), referenceConversion(in).TileBytes());
    QVERIFY(w.FFontData->TileBytes() != QByteArray(32768, 0));
}

void ConvertWindowTest::emptyMemoEmptiesTheStore()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Leaves traces of an earlier result: a tile byte, three widths and a report. A pass that
    // merely returned early on an empty memo would leave them standing.
    w.FFontData->SetTileByte(10, 0x77);
    w.FFontData->SetWidthCount(3);
    ui.StatusBar1->SetPanelText(1, QStringLiteral("old"));
    ui.Convert1->trigger();
    QCOMPARE(int(w.FFontData->TileByte(10)), 0);
    QCOMPARE(w.FFontData->WidthCount(), 0);
    QCOMPARE(w.FGlyphWidth, 0);
    QCOMPARE(ui.StatusBar1->PanelText(1), QString());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void ConvertWindowTest::reportsIncompleteGlyphs()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUpPalette(w, 1);
    // Too many for the tile area: a 2 bpp tile takes 16 bytes, so 32768 bytes hold 2048 tiles,
    // fewer than 2500 glyphs need even at one tile each.
    ui.Charactersmemo->setPlainText(testsupport::printableAscii(2500));
    ui.Convert1->trigger();
    const conversion::PassResult& r = w.FConversion->LastResult();
    QCOMPARE(r.glyphs, 2500);
    QVERIFY(r.incompleteGlyphs > 0);
    QCOMPARE(ui.StatusBar1->PanelText(1),
             QStringLiteral("%1 of 2500 glyphs are incomplete in the tile area").arg(r.incompleteGlyphs));
    QVERIFY(reportFits(w));

    // A pass without losses has to clear the report of the one before.
    ui.Charactersmemo->setPlainText(QStringLiteral("ok"));
    ui.Convert1->trigger();
    QCOMPARE(ui.StatusBar1->PanelText(1), QString());
}

void ConvertWindowTest::reportsPixelsThatMatchNoColour()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Text colour from sub-palette 0, shadow colour from sub-palette 1 (a green only that one has).
    QStringList lines = testsupport::greyPaletteLines(2);
    lines[16 + 4] = QStringLiteral("000 250 000");
    w.FPalette = std::make_unique<TPalette>(lines, 2);
    ui.LblColor->SetColor(platform::kBlack);
    ui.LblShdawColor->SetColor(0x00FA00u);
    ui.CBShadow->setChecked(true);
    ui.Charactersmemo->setPlainText(QStringLiteral("Ab"));
    ui.Convert1->trigger();
    // A reference, not a copy: the counts checked after the second "Convert" are read through it,
    // so LastResult has to keep returning the same object.
    const conversion::PassResult& r = w.FConversion->LastResult();
    QVERIFY(r.unmatchedPixels > 0);
    QCOMPARE(ui.StatusBar1->PanelText(1), QStringLiteral("%1 pixels match no colour of sub-palette 0").arg(r.unmatchedPixels));
    QVERIFY(reportFits(w));

    // With incomplete glyphs as well, both reports show, one under the other.
    ui.Charactersmemo->setPlainText(testsupport::printableAscii(2500));
    ui.Convert1->trigger();
    QVERIFY(r.incompleteGlyphs > 0);
    QCOMPARE(ui.StatusBar1->PanelText(1),
             QStringLiteral("%1 of 2500 glyphs are incomplete in the tile area\n%2 pixels match no colour of sub-palette 0")
                 .arg(r.incompleteGlyphs)
                 .arg(r.unmatchedPixels));
    QVERIFY(reportFits(w));

    // White text leaves no ink on the white conversion surface, and the window says so.
    ui.CBShadow->setChecked(false);
    ui.LblColor->SetColor(platform::kWhite);
    // The memo still holds the 2500 characters, yet the earlier report must go: with no ink there
    // are neither cut-off glyphs nor unmatched pixels to count.
    ui.Convert1->trigger();
    QCOMPARE(ui.StatusBar1->PanelText(1),
             QStringLiteral("The text colour is $FFFFFF, the white of the conversion surface: it leaves no ink"));
    ui.CBShadow->setChecked(true);

    // A shadow from the text's own sub-palette matches again, and the report goes.
    w.FPaletteNumber = 1;
    // Both colours now have to be found in sub-palette 1, whose number was set directly above in
    // place of a click on a swatch.
    ui.LblColor->SetColor(0xF8F8F8u);
    ui.Charactersmemo->setPlainText(QStringLiteral("Ab"));
    ui.Convert1->trigger();
    QCOMPARE(ui.StatusBar1->PanelText(1), QString());
}

void ConvertWindowTest::paletteErrorStopsThePass()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUpPalette(w, 2);
    QStringList lines = testsupport::greyPaletteLines();
    // "24x" is no number. Building the palette from this line raises nothing yet; the error comes
    // during the pass, when the colours are needed.
    lines[0] = QStringLiteral("24x 248 248");
    w.FPalette = std::make_unique<TPalette>(lines, 2);
    ui.Charactersmemo->setPlainText(QStringLiteral("AB"));
    ui.Convert1->trigger();
    QCOMPARE(f.errors.texts(), QStringList{QStringLiteral("'24x' is not a valid integer value")});
    QVERIFY(!QGuiApplication::overrideCursor());
    // The pass stops within its first glyph: the width of "A" is already stored when the colour
    // lookup fails, and "B" is not reached.
    QCOMPARE(w.FFontData->WidthCount(), 1);
    QVERIFY(w.FGlyphWidth > 0);
    // The pass has to stop counting as running after an error too; otherwise the next "Convert"
    // would be ignored like one triggered during a pass.
    QVERIFY(!w.FConversion->Running());
    // The next "Convert" runs again.
    w.FPalette = std::make_unique<TPalette>(testsupport::greyPaletteLines(), 2);
    ui.Convert1->trigger();
    QCOMPARE(w.FFontData->WidthCount(), 2);
    // The count is still the one from the first pass, so the second ran without an error.
    QCOMPARE(f.errors.texts().size(), 1);
}

void ConvertWindowTest::convertDuringAPassIsIgnored()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUpPalette(w, 1);
    ui.Charactersmemo->setPlainText(QStringLiteral("abcdef"));
    // Made before the timer is started, so the reference pass cannot be the one that the timer
    // interrupts.
    const TSNESFontObject reference = referenceConversion(settingsOf(w));

    bool busy = false;
    int dispatched = 0;
    // A zero timer fires as soon as events are processed. The test itself does not process any
    // after this, so the pass has to do it.
    QTimer::singleShot(0, &w, [&] {
        ++dispatched;
        busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // The nested trigger must do nothing: a second pass on the same store would disturb the
        // one in progress.
        ui.Convert1->trigger();
    });
    ui.Convert1->trigger();
    // Exactly one call by the time the trigger returns proves that the timer fired inside the
    // pass; without this check the test could pass with nothing interrupted.
    QCOMPARE(dispatched, 1);
    QVERIFY(busy);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(w.FFontData->TileBytes(), reference.TileBytes());
    QCOMPARE(w.FFontData->WidthBytes(), reference.WidthBytes());
    QVERIFY(f.errors.texts().isEmpty());
}

void ConvertWindowTest::fontChangedDuringAPassReachesTheNextLine_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("size") << QStringLiteral("size");
    QTest::newRow("font") << QStringLiteral("font");
}

void ConvertWindowTest::fontChangedDuringAPassReachesTheNextLine()
{
    // The font is read at the start of each line: one changed once a line has begun (here as the
    // pass lets events in before its first character) leaves that line in the font it began with,
    // and the next line takes the new one.
    QFETCH(QString, change);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUpPalette(w, 1);
    ui.FontList->setCurrentRow(f.fontIndex(QStringLiteral("DejaVu Sans")));
    ui.Charactersmemo->setPlainText(QStringLiteral("Wm\nWm"));
    conversion::FixedPassInputs before = settingsOf(w);
    const int mono = f.fontIndex(QStringLiteral("DejaVu Sans Mono")); // of the same package as DejaVu Sans
    QVERIFY(mono >= 0);
    // The keys are the names from the data rows. The lambdas hold references to local variables,
    // so they must run before this test returns.
    const std::map<QString, std::function<void()>> changes{
        {QStringLiteral("size"), [&] { ui.N2091->trigger(); }},
        {QStringLiteral("font"), [&] { ui.FontList->setCurrentRow(mono); }},
    };
    int dispatched = 0;
    QTimer::singleShot(0, &w, [&] {
        ++dispatched;
        changes.at(change)();
    });
    ui.Convert1->trigger();
    QCOMPARE(dispatched, 1);
    QVERIFY(f.errors.texts().isEmpty());

    conversion::FixedPassInputs after = settingsOf(w);
    // Shows that the timed change really reached the window; otherwise both references would be
    // the same.
    QVERIFY(after.glyphs.fontName != before.glyphs.fontName || after.glyphs.fontSize != before.glyphs.fontSize);
    // Both lines of the memo are "Wm", so a single such line stands for the first in the old font
    // and for the second in the new one.
    before.lines = after.lines = {QStringLiteral("Wm")};
    const QByteArray old = referenceConversion(before).WidthBytes();
    const QByteArray changed = referenceConversion(after).WidthBytes();
    // If the two fonts gave equal widths, the comparison below could not tell which one a line was
    // drawn in.
    QVERIFY(old != changed);
    // Four widths are expected: two in the old font, then two in the new one.
    QCOMPARE(w.FFontData->WidthBytes(), old + changed);
}

void ConvertWindowTest::changedSettingMarksTheResultStale_data()
{
    QTest::addColumn<QString>("change");
    // The names have to match the keys of the map in the test, as std::map::at throws for a name
    // it does not hold.
    for (const char* change : {"characters", "font", "size", "depth", "alignment", "shadow", "shadow offset",
                               "text colour", "shadow colour", "palette", "plane order", "alphabet file",
                               "font file"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// Whatever goes into a conversion, changed after a "Convert", marks its result stale in the status
// bar's panel 2 (the reports in panel 1 stay); the next "Convert" clears the note. The result
// itself stays as the pass left it.
void ConvertWindowTest::changedSettingMarksTheResultStale()
{
    QFETCH(QString, change);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    convertOnce(f);
    QCOMPARE(ui.StatusBar1->PanelText(2), QString());
    // Kept from the first pass to show that a change touches the note alone, neither the reports
    // nor the tiles.
    const QString reports = ui.StatusBar1->PanelText(1);
    const QByteArray tiles = w.FFontData->TileBytes();

    // A change must differ from what convertOnce set up, or no note is due. So the font goes to
    // row 1 if DejaVu Sans is in row 0 and otherwise to row 0, and the text colour goes from entry
    // 1 to 5 while the shadow stays at 2.
    const std::map<QString, std::function<void()>> changes{
        {QStringLiteral("characters"), [&] { ui.Charactersmemo->setPlainText(QStringLiteral("abc")); }},
        {QStringLiteral("font"), [&] { ui.FontList->setCurrentRow(f.fontIndex(QStringLiteral("DejaVu Sans")) == 0 ? 1 : 0); }},
        {QStringLiteral("size"), [&] { ui.N91->trigger(); }},
        {QStringLiteral("depth"), [&] { pick(ui.CBDepth, 2); }},
        {QStringLiteral("alignment"), [&] { pick(ui.CBAlign, 0); }},
        {QStringLiteral("shadow"), [&] { ui.CBShadow->setChecked(true); }},
        {QStringLiteral("shadow offset"), [&] { ui.SPEY->SetValue(3); }},
        {QStringLiteral("text colour"), [&] { f.pickColours(5, 2); }},
        {QStringLiteral("shadow colour"), [&] {
             // The right button picks the shadow colour, the left one the text colour.
             QTest::mouseClick(ui.ImageColorPalette, Qt::RightButton, {}, testsupport::swatchPoint(7));
         }},
        {QStringLiteral("palette"), [&] {
             f.chooser.answer(dataFile("palette/variable16.pal"));
             ui.OpenPaletteFile1->trigger();
         }},
        {QStringLiteral("plane order"), [&] { ui.SNES4BppPlaneOrder1->trigger(); }},
        {QStringLiteral("alphabet file"), [&] {
             f.chooser.answer(dataFile("alphabet/known.xfc"));
             ui.Open1->trigger();
         }},
        {QStringLiteral("font file"), [&] {
             f.chooser.answer(dataFile("fonts/twin-zulu-regular.bdf"));
             ui.OpenFontFile1->trigger();
         }},
    };
    changes.at(change)();
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.StatusBar1->PanelText(2), kStale);
    QCOMPARE(ui.StatusBar1->PanelText(1), reports);
    // The note is a mark only: the store is not converted again or emptied until "Convert" runs.
    QCOMPARE(w.FFontData->TileBytes(), tiles);

    ui.Convert1->trigger();
    QCOMPARE(ui.StatusBar1->PanelText(2), QString());
}

void ConvertWindowTest::staleNoteComesOnlyAfterAConvert()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Before any pass there is no result to be stale.
    ui.Charactersmemo->setPlainText(QStringLiteral("ab"));
    ui.N91->trigger();
    QCOMPARE(ui.StatusBar1->PanelText(2), QString());
    ui.Convert1->trigger();
    QCOMPARE(ui.StatusBar1->PanelText(2), QString());
    // Changed, and changed back: the result is the settings' again.
    ui.Charactersmemo->setPlainText(QStringLiteral("abc"));
    QCOMPARE(ui.StatusBar1->PanelText(2), kStale);
    // Bringing back the old text has to remove the note, so it depends on comparing the settings
    // with those of the last pass; a flag raised by each edit would not do.
    ui.Charactersmemo->setPlainText(QStringLiteral("ab"));
    QCOMPARE(ui.StatusBar1->PanelText(2), QString());
    // What changes nothing of the conversion: the grid, the tile view.
    ui.ShowGrid1->trigger();
    ui.Tiles1->trigger();
    QCOMPARE(ui.StatusBar1->PanelText(2), QString());
    QCOMPARE(f.errors.texts(), QStringList());
}

// "Convert Orvex Palette To TLP format" names the file it wrote beside the palette, in the panel
// of the notes, beside the stale note when there is one.
void ConvertWindowTest::tplConversionNamesTheFileWritten()
{
    QTemporaryDir dir;
    const QString palette = dir.path() + QStringLiteral("/p.pal");
    // Works on a copy, because result.tpl is written into the palette's folder and would otherwise
    // end up among the test data.
    QVERIFY(QFile::copy(dataFile("palette/fixed16.pal"), palette));
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    f.chooser.answer(palette);
    ui.ConvertPaletteToTLPformat1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    const QString wrote = QStringLiteral("Wrote %1/result.tpl").arg(dir.path());
    QVERIFY(QFile::exists(dir.path() + QStringLiteral("/result.tpl")));
    QCOMPARE(ui.StatusBar1->PanelText(2), wrote);
    // The written file is a note and not a report, so panel 1 stays empty.
    QCOMPARE(ui.StatusBar1->PanelText(1), QString());

    // A pass clears the whole notes panel, the name of the written file included. It also gives a
    // result that the edit below can make stale.
    ui.Convert1->trigger();
    QCOMPARE(ui.StatusBar1->PanelText(2), QString());
    ui.Charactersmemo->setPlainText(QStringLiteral("x"));
    f.chooser.answer(palette);
    ui.ConvertPaletteToTLPformat1->trigger();
    // The stale note comes first and the file's name second, with a middle dot between them.
    QCOMPARE(ui.StatusBar1->PanelText(2), kStale + QStringLiteral(" \u00B7 ") + wrote);
}

// The moc include follows the class here too, since its generated code needs the class with
// Q_OBJECT to be defined above it.
QTEST_MAIN(ConvertWindowTest)
#include "tst_convert_window.moc"
