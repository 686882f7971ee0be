// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The preview in the window: redraws from the live controls, the swatches and the mouse on both.

#include "preview/PreviewRenderer.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>

using platform::Color;

namespace {

// Drives a window through its controls, QTest mouse events and direct handler calls, then checks
// the preview surface and the fields behind it. Expected images come from preview::drawPreview
// with settings written out here, so a control that the window fails to read shows up as a
// different image. The swatch cells are 10 pixels a side, 16 to a row, so a click at (x, y) means
// cell y / 10 * 16 + x / 10. A palette, its drawn swatches and the enabled state must be in place
// before a click can pick a colour. Tests that count redraws read RefreshCount after the set-up,
// because set-up steps can redraw too.
constexpr Color kRed = 0x0000FFu;

// Each number is right-aligned in three columns with one space between: 255, 0, 0 gives "255   0
// 0".
QString paletteLine(int r, int g, int b)
{
    return QStringLiteral("%1 %2 %3").arg(r, 3).arg(g, 3).arg(b, 3);
}

// Entry i: red i, green 255 - i, blue 7 * i (low 8 bits).
Color entryColor(int i)
{
    // The mask keeps blue within a byte: entry 50 is (50, 205, 94), as 350 - 256 = 94, and entry
    // 255 is (255, 0, 249).
    return platform::rgb(i, 255 - i, (7 * i) & 0xFF);
}

// Must use the same formula as entryColor, or the colours the tests expect no longer match the
// palette. A count above 256 would make green negative.
QStringList paletteLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(paletteLine(i, 255 - i, (7 * i) & 0xFF));
    return lines;
}

// Gives the window a palette of count entries at the depth, draws its swatches and enables them.
void loadPalette(TfomrMain& w, int count, int depth)
{
    const testsupport::WindowControls ui(w);
    // Depth is an index, not a number of bits: 0, 1 and 2 stand for 1, 2 and 4 bpp. The assignment
    // frees the palette the window held before.
    w.FPalette = std::make_unique<TPalette>(paletteLines(count), std::uint8_t(depth));
    w.DrawPaletteGrid();
    // A disabled swatch image takes no click, so without this line the simulated clicks would do
    // nothing.
    ui.ImageColorPalette->setEnabled(true);
}

void selectDejaVu(testsupport::WindowFixture& f)
{
    const int index = f.fontIndex(testsupport::dejaVuSans());
    // Stops here when the font is not in the list, since index -1 would mean that no font is
    // selected.
    QVERIFY(index >= 0);
    f.w().SetFontListIndex(index);
}

// The preview the window should show, drawn by the core from the given values.
QImage expectedPreview(TfomrMain& w, const preview::PreviewSettings& settings)
{
    // The canvas takes the size of the window's surface, because images of different sizes never
    // compare equal.
    platform::Canvas canvas(w.PreviewCanvas().width(), w.PreviewCanvas().height());
    preview::drawPreview(canvas, settings);
    return canvas.image();
}

} // namespace

// Qt Test runs each private slot as a test. Each one builds its own WindowFixture, so selections,
// palettes and counts do not carry over from one test to the next.
class PreviewWindowTest : public QObject {
    Q_OBJECT
private slots:
    void redrawReadsTheControls();
    void redrawWithoutFontKeepsTheLastName();
    void wrappedMemoLinesAreDrawnAsDisplayed();
    void greyBackgroundForTheLightestColour();

    void swatchesAppearOnTheImage();
    void faultyEntryKeepsTheEarlierSwatches();
    // Qt Test calls the slot with the _data suffix first, then runs leftClick once for each row it
    // added.
    void leftClick_data();
    void leftClick();
    void clickWithoutAnEntryPicksNothing_data();
    void clickWithoutAnEntryPicksNothing();
    void rightClickSetsOnlyTheShadowColour();
    void middleClickOnlyRedraws();
    void disabledSwatchesTakeNoClick();

    void pointerShowsThePixelColour();
    void surfaceKeepsItsSizeWhenTheWindowGrows();
};

void PreviewWindowTest::redrawReadsTheControls()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    selectDejaVu(f);
    loadPalette(w, 16, 0);
    // Text colour from entry 3, shadow colour from entry 9.
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, QPoint(35, 5));
    // x = 95 in the top row is cell 9. The left click before it, at x = 35, was cell 3.
    QTest::mouseClick(ui.ImageColorPalette, Qt::RightButton, {}, QPoint(95, 5));
    ui.CBShadow->setEnabled(true);
    ui.CBShadow->setChecked(true);
    ui.SPEX->SetText(QStringLiteral("3"));
    ui.SPEY->SetText(QStringLiteral("2"));
    w.FFontType = 0;
    ui.N101->trigger();
    ui.ShowGrid1->trigger();
    const int before = w.RefreshCount();
    ui.Charactersmemo->setPlainText(QStringLiteral("ABC\nxyz\n"));
    // The whole text arrives as one change, so two lines still cost a single redraw.
    QCOMPARE(w.RefreshCount(), before + 1);

    preview::PreviewSettings s;
    s.glyphs.fontName = testsupport::dejaVuSans();
    s.textColor = entryColor(3);
    s.fontColor = entryColor(3);
    s.shadowOn = true;
    s.shadowX = 3;
    s.shadowY = 2;
    s.shadowColor = entryColor(9);
    s.glyphs.fontSize = 10;
    s.fontType = 0;
    // The memo text ends in a line break, but no empty third line is expected.
    s.lines = {QStringLiteral("ABC"), QStringLiteral("xyz")};
    s.grid = true;
    QCOMPARE(w.PreviewCanvas().image(), expectedPreview(w, s));
    QCOMPARE(w.PreviewCanvas().fontName(), testsupport::dejaVuSans());
    QCOMPARE(w.PreviewCanvas().fontColor(), entryColor(3));
}

void PreviewWindowTest::redrawWithoutFontKeepsTheLastName()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    selectDejaVu(f);
    ui.Charactersmemo->setPlainText(QStringLiteral("Kept"));
    const QImage withFont = w.PreviewCanvas().image();

    // Index -1 clears the selection. The canvas still holds the font name of the earlier redraw,
    // so the next redraw must give the same pixels as before.
    w.SetFontListIndex(-1);
    QCOMPARE(w.FontListIndex(), -1);
    ui.N131->trigger();
    QCOMPARE(w.PreviewCanvas().fontName(), testsupport::dejaVuSans());
    QCOMPARE(w.PreviewCanvas().image(), withFont);
}

void PreviewWindowTest::wrappedMemoLinesAreDrawnAsDisplayed()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    selectDejaVu(f);
    // 400 letters without a space cannot fit on one memo row, so the memo has to break them
    // itself.
    ui.Charactersmemo->setPlainText(QStringLiteral("W").repeated(400) + QStringLiteral("\nend"));
    const QStringList lines = w.MemoLines();
    // Makes sure that wrapping took place: the text has one line break, so unwrapped it would give
    // just two lines.
    QVERIFY(lines.size() >= 3);

    preview::PreviewSettings s;
    s.glyphs.fontName = testsupport::dejaVuSans();
    s.textColor = ui.LblColor->Color();
    // Both colours are read back from the window, as this test is about the lines and picks no
    // colour.
    s.fontColor = w.PreviewCanvas().fontColor();
    s.lines = lines;
    QCOMPARE(w.PreviewCanvas().image(), expectedPreview(w, s));
}

void PreviewWindowTest::greyBackgroundForTheLightestColour()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Two near-white entries side by side: cell 0 covers x from 0 to 9, cell 1 starts at x = 10.
    w.FPalette = std::make_unique<TPalette>(QStringList{paletteLine(248, 248, 248), paletteLine(255, 255, 255)}, 0);
    w.DrawPaletteGrid();
    ui.ImageColorPalette->setEnabled(true);

    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(ui.LblColor->Color(), Color(0xF8F8F8));
    // (383, 500) is the last pixel of the 384 x 501 surface, so it shows the background. Text in
    // F8F8F8 gets grey behind it, while pure white below keeps a white background.
    QCOMPARE(w.PreviewCanvas().pixel(383, 500), Color(0x808080));

    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, QPoint(15, 5));
    QCOMPARE(ui.LblColor->Color(), Color(0xFFFFFF));
    QCOMPARE(w.PreviewCanvas().pixel(383, 500), Color(0xFFFFFF));
}

void PreviewWindowTest::swatchesAppearOnTheImage()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // No palette, or one without lines: nothing to draw, and no surface is made.
    w.DrawPaletteGrid();
    w.FPalette = std::make_unique<TPalette>(QStringList{}, 0);
    w.DrawPaletteGrid();
    // The surface is made by the first drawing that has an entry to show, so the pointer is still
    // null here.
    QVERIFY(!ui.ImageColorPalette->Canvas());

    loadPalette(w, 20, 0);
    const platform::Canvas* canvas = ui.ImageColorPalette->Canvas();
    QVERIFY(canvas);
    // The surface has room for all 16 x 16 cells, even with 20 entries.
    QCOMPARE(canvas->width(), 160);
    QCOMPARE(canvas->height(), 160);
    // 20 entries fill row 0 and four cells of row 1. (15, 15) is the middle of column 1 in row 1,
    // entry 16 + 1 = 17.
    QCOMPARE(canvas->pixel(15, 15), entryColor(17));
    // The top left corner of that same cell belongs to its black outline.
    QCOMPARE(canvas->pixel(10, 10), platform::kBlack);
    // Column 4 of row 1 would be entry 20, one past the last, so the cell stays white.
    QCOMPARE(canvas->pixel(45, 15), platform::kWhite);

    // The image shows its surface.
    const QImage shown = ui.ImageColorPalette->grab().toImage();
    QCOMPARE(platform::fromQColor(shown.pixelColor(15, 15)), entryColor(17));
}

void PreviewWindowTest::faultyEntryKeepsTheEarlierSwatches()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // Built outside the guard on purpose of the order tested: the bad number in entry 1 must
    // surface when the swatches are drawn, not when the palette is made.
    w.FPalette = std::make_unique<TPalette>(
        QStringList{paletteLine(255, 0, 0), QStringLiteral("  0 1x6   0"), paletteLine(0, 255, 0)}, 0);
    QVERIFY(!platform::runGuarded(f.errors.reporter(), [&] { w.DrawPaletteGrid(); }));
    QCOMPARE(f.errors.last(), platform::notAValidIntegerText(QStringLiteral("1x6")));
    const platform::Canvas* canvas = ui.ImageColorPalette->Canvas();
    QVERIFY(canvas);
    // Entry 0 was painted before the error. The match with kRed also shows that a Color keeps red
    // in its low byte.
    QCOMPARE(canvas->pixel(5, 5), kRed);
    QCOMPARE(canvas->pixel(15, 5), platform::kWhite);
    // Entry 2 is valid, yet stays white: drawing stops at the faulty entry and does not skip it.
    QCOMPARE(canvas->pixel(25, 5), platform::kWhite);
}

void PreviewWindowTest::leftClick_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("paletteNumber");
    QTest::addColumn<Color>("color");
    // Row 3, column 2 is cell 3 * 16 + 2 = 50. At 1 bpp a palette has 2 colours, so the palette
    // number is 50 / 2 = 25.
    QTest::newRow("(25,37) at 1 bpp") << 0 << QPoint(25, 37) << 50 << 25 << entryColor(50);
    // The same cell with 4 colours to a palette: 50 / 4 = 12, rounded down. At 4 bpp it is 50 / 16
    // = 3.
    QTest::newRow("(25,37) at 2 bpp") << 1 << QPoint(25, 37) << 50 << 12 << entryColor(50);
    QTest::newRow("(25,37) at 4 bpp") << 2 << QPoint(25, 37) << 50 << 3 << entryColor(50);
    // The last pixel lies on the last cell's outline: the cell's entry is picked all the same.
    QTest::newRow("(159,159) outline") << 2 << QPoint(159, 159) << 255 << 15 << entryColor(255);
    // x = 30 is the left edge of cell 3, so an outline pixel counts for the cell it starts.
    QTest::newRow("(30,5) outline") << 2 << QPoint(30, 5) << 3 << 0 << entryColor(3);
    QTest::newRow("first cell") << 0 << QPoint(4, 4) << 0 << 0 << entryColor(0);
}

void PreviewWindowTest::leftClick()
{
    QFETCH(int, depth);
    QFETCH(QPoint, at);
    QFETCH(int, cell);
    QFETCH(int, paletteNumber);
    QFETCH(Color, color);

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    selectDejaVu(f);
    loadPalette(w, 256, depth);
    {
        // Blocks the memo's change signal, so the new text causes no redraw of its own and first
        // reaches the preview through the click.
        const QSignalBlocker blocker(ui.Charactersmemo);
        ui.Charactersmemo->setPlainText(QStringLiteral("Ag"));
    }
    const int before = w.RefreshCount();

    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, at);

    QCOMPARE(int(w.FSelectedColorIndex), cell);
    QCOMPARE(int(w.FPaletteNumber), paletteNumber);
    QCOMPARE(ui.LblPalNr->text(), QStringLiteral("Palette Number : %1").arg(paletteNumber));
    QCOMPARE(ui.LblColor->Color(), color);
    QCOMPARE(ui.LblColor->toolTip(), platform::colorText(color));
    QCOMPARE(w.PreviewCanvas().fontColor(), color);
    QCOMPARE(w.RefreshCount(), before + 1);

    // The redraw shows the text in the picked colour.
    preview::PreviewSettings s;
    s.glyphs.fontName = testsupport::dejaVuSans();
    s.textColor = color;
    s.fontColor = color;
    s.lines = {QStringLiteral("Ag")};
    QCOMPARE(w.PreviewCanvas().image(), expectedPreview(w, s));
}

void PreviewWindowTest::clickWithoutAnEntryPicksNothing_data()
{
    QTest::addColumn<int>("entries"); // the palette's, -1 for a palette that went away
    QTest::addColumn<QPoint>("at");
    // (25, 37) is cell 50, while the palette has entries 0 to 15.
    QTest::newRow("beyond the entries") << 16 << QPoint(25, 37);
    // (0, 10) starts row 1, which is cell 16: the first index that is out of range.
    QTest::newRow("on the cell past the last entry") << 16 << QPoint(0, 10);
    // The swatches were drawn, then the palette went away.
    QTest::newRow("no palette") << -1 << QPoint(25, 37);
}

void PreviewWindowTest::clickWithoutAnEntryPicksNothing()
{
    QFETCH(int, entries);
    QFETCH(QPoint, at);

    // Only an entry has a colour to pick, one that an alphabet file naming the entry gives back.
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    // The image is drawn and enabled with 256 entries first. The palette is then replaced without
    // a new drawing, so the cells clicked are still visible but have no entry.
    loadPalette(w, 256, 2);
    if (entries < 0)
        w.FPalette.reset();
    else
        w.FPalette = std::make_unique<TPalette>(QStringList(entries, QStringLiteral("  0   0 255")), 2);
    const Color text = ui.LblColor->Color();
    const Color shadow = ui.LblShdawColor->Color();
    const QString palNr = ui.LblPalNr->text();
    const int before = w.RefreshCount();

    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, at);
    QTest::mouseClick(ui.ImageColorPalette, Qt::RightButton, {}, at);
    QVERIFY2(f.errors.texts().isEmpty(), qPrintable(f.errors.texts().join(u'\n')));
    // Both clicks redraw even though neither picks a colour.
    QCOMPARE(w.RefreshCount(), before + 2);
    QCOMPARE(int(w.FSelectedColorIndex), 0);
    QCOMPARE(int(w.FPaletteNumber), 0);
    QCOMPARE(ui.LblPalNr->text(), palNr);
    QCOMPARE(ui.LblColor->Color(), text);
    QCOMPARE(ui.LblShdawColor->Color(), shadow);
    // Index 0 is also what a click on the first cell gives, so the empty optionals are what tells
    // "nothing picked" from "entry 0 picked".
    QCOMPARE(w.FTextColorEntry, std::optional<std::uint16_t>());
    QCOMPARE(w.FShadowColorEntry, std::optional<std::uint16_t>());
}

void PreviewWindowTest::rightClickSetsOnlyTheShadowColour()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    loadPalette(w, 256, 1);
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, QPoint(25, 37));
    const QString palNr = ui.LblPalNr->text();
    const int before = w.RefreshCount();

    // (65, 75) is row 7, column 6, cell 118. Its palette number at 2 bpp would be 29, so the 12
    // checked below shows that a right click leaves the left click's choice alone.
    QTest::mouseClick(ui.ImageColorPalette, Qt::RightButton, {}, QPoint(65, 75));
    QCOMPARE(ui.LblShdawColor->Color(), entryColor(7 * 16 + 6));
    QCOMPARE(ui.LblShdawColor->toolTip(), platform::colorText(entryColor(7 * 16 + 6)));
    QCOMPARE(int(w.FSelectedColorIndex), 50);
    QCOMPARE(int(w.FPaletteNumber), 12);
    QCOMPARE(ui.LblPalNr->text(), palNr);
    QCOMPARE(ui.LblColor->Color(), entryColor(50));
    QCOMPARE(w.PreviewCanvas().fontColor(), entryColor(50));
    QCOMPARE(w.RefreshCount(), before + 1);
}

void PreviewWindowTest::middleClickOnlyRedraws()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    loadPalette(w, 256, 0);
    const Color text = ui.LblColor->Color();
    const Color shadow = ui.LblShdawColor->Color();
    const Color font = w.PreviewCanvas().fontColor();
    const QString palNr = ui.LblPalNr->text();
    const int before = w.RefreshCount();

    QTest::mouseClick(ui.ImageColorPalette, Qt::MiddleButton, {}, QPoint(25, 37));
    QCOMPARE(w.RefreshCount(), before + 1);
    QCOMPARE(ui.LblColor->Color(), text);
    QCOMPARE(ui.LblShdawColor->Color(), shadow);
    QCOMPARE(w.PreviewCanvas().fontColor(), font);
    QCOMPARE(ui.LblPalNr->text(), palNr);
    QCOMPARE(int(w.FSelectedColorIndex), 0);
    QCOMPARE(int(w.FPaletteNumber), 0);
    // A pick writes the colour's text into the tooltip, so an empty one confirms that no colour
    // was set.
    QVERIFY(ui.LblColor->toolTip().isEmpty());
    QVERIFY(ui.LblShdawColor->toolTip().isEmpty());
}

void PreviewWindowTest::disabledSwatchesTakeNoClick()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    loadPalette(w, 256, 0);
    // loadPalette has just enabled the image, so it must be disabled after that call.
    ui.ImageColorPalette->setEnabled(false);
    const int before = w.RefreshCount();
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, QPoint(25, 37));
    QCOMPARE(w.RefreshCount(), before);
    QCOMPARE(int(w.FSelectedColorIndex), 0);
}

void PreviewWindowTest::pointerShowsThePixelColour()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    w.PreviewCanvas().setPixel(10, 20, kRed);
    QTest::mouseMove(ui.ImageFont, QPoint(10, 20));
    // The simulated move reaches the window through the event system, so the check retries until
    // the panel has changed. The direct handler calls below need no wait.
    QTRY_COMPARE(ui.StatusBar1->PanelText(0), QStringLiteral("$0000FF"));

    w.ImageFontMouseMove(ui.ImageFont, {}, 11, 20);
    QCOMPARE(ui.StatusBar1->PanelText(0), QStringLiteral("$FFFFFF"));
    w.PreviewCanvas().setPixel(0, 0, 0x00000Au);
    w.ImageFontMouseMove(ui.ImageFont, {}, 0, 0);
    // Small values are padded to six hex digits.
    QCOMPARE(ui.StatusBar1->PanelText(0), QStringLiteral("$00000A"));
    w.ImageFontMouseMove(ui.ImageFont, {}, 384, 20);
    // x = 384 is one past the last column. The eight-digit text cannot be mistaken for white,
    // which has six.
    QCOMPARE(ui.StatusBar1->PanelText(0), QStringLiteral("$FFFFFFFF"));

    // Leaving the preview empties the panel: no colour is under the pointer there.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(ui.ImageFont, &leave);
    QCOMPARE(ui.StatusBar1->PanelText(0), QString());
}

// A bigger window gives its height to the memo: the image stays as high as its surface, which keeps
// its size.
void PreviewWindowTest::surfaceKeepsItsSizeWhenTheWindowGrows()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    w.resize(w.width() + 200, w.height() + 300);
    // The layout may settle only after later events, so this waits until the memo has grown.
    QTRY_VERIFY(ui.Charactersmemo->height() > 155 + 200);
    QCOMPARE(ui.ImageFont->size(), QSize(384, 501));
    ui.ShowGrid1->trigger();
    QCOMPARE(w.PreviewCanvas().width(), 384);
    QCOMPARE(w.PreviewCanvas().height(), 501);
    // A grid pixel in the last row, y = 500: the redraw after the resize still covers the full
    // surface.
    QCOMPARE(w.PreviewCanvas().pixel(8, 500), Color(0xC0C0C0));

    // Below the surface the pointer finds no colour.
    w.ImageFontMouseMove(ui.ImageFont, {}, 10, 560);
    QCOMPARE(ui.StatusBar1->PanelText(0), QStringLiteral("$FFFFFFFF"));

    // The image paints its surface.
    const QImage shown = ui.ImageFont->grab().toImage();
    QCOMPARE(platform::fromQColor(shown.pixelColor(8, 10)), Color(0xC0C0C0));
}

// Supplies main with an application object and runs the slots. The moc file is included because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(PreviewWindowTest)
#include "tst_preview_window.moc"
