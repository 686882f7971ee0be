// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The "Tiles" view in the real window: opening and closing it, the sheet it shows after each pass,
// the tile under the pointer, the glyph clicked with its character in the memo, widths set by hand
// through the width table, the width file, the sample line and the alphabet file, and "Save Tiles
// as PNG…" against vellomar-convert --sheet.

#include "conversion/ConversionPass.h"
#include "preview/TileSheetImage.h"
#include "settings/AlphabetWriter.h"
#include "preview/TileView.h"
#include "support/CliSupport.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>

using testsupport::runConvert;

namespace {

const QString kDejaVu = QStringLiteral(VELLOMAR_DEJAVU_SANS);

QString palette16()
{
    return testsupport::dataPath(QStringLiteral("palette/fixed16.pal"));
}

// DejaVu Sans at 9 points (12 pixels: every glyph two tile rows high), the depth list's item, the
// palette, and the text colour from swatch textEntry; the memo holds text.
void setUp(testsupport::WindowFixture& f, int depthItem, int textEntry, const QString& text)
{
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.FontList->setCurrentRow(f.fontIndex(QStringLiteral("DejaVu Sans")));
    ui.N91->trigger();
    ui.CBDepth->SetItemIndex(depthItem);
    f.chooser.answer(palette16());
    ui.OpenPaletteFile1->trigger();
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, testsupport::swatchPoint(textEntry));
    ui.Charactersmemo->setPlainText(text);
}

// The geometry of every named widget of the window but the tile view's, in window coordinates.
QMap<QString, QRect> placesOf(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    QMap<QString, QRect> places;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // The menu bar spans the window, whatever its width.
        if (c->objectName().isEmpty() || c == ui.TilesDock || ui.TilesDock->isAncestorOf(c) || !c->isVisible()
            || c == w.menuBar())
            continue;
        places.insert(c->objectName(), QRect(c->mapTo(&w, QPoint(0, 0)), c->size()));
    }
    return places;
}

QImage shown(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The view's whole picture as the core draws it for the window's state now.
QImage corePicture(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    const testsupport::TileViewControls t(w);
    const QImage sheet = preview::tileSheetImage(*w.FFontData, w.LastTileMap(), w.FPalette.get());
    preview::TileViewOptions options;
    options.zoom = t.SETileZoom->value();
    options.grid = t.CBTileGrid->isChecked();
    options.selectedGlyph = ui.TilesDock->SelectedGlyph();
    options.background = preview::sheetBackground(w.FPalette.get(), w.LastTileMap());
    return preview::tileViewImage(sheet, w.LastTileMap(), w.FWidthOverrides, options,
                                  QRect(QPoint(0, 0), preview::tileViewSize(sheet, options.zoom)));
}

QPoint centreOfTile(TfomrMain& w, int tile)
{
    const testsupport::TileViewControls t(w);
    const int side = 8 * t.SETileZoom->value();
    return QPoint((tile % 16) * side + side / 2, (tile / 16) * side + side / 2);
}

// The first tile of the first glyph of a character.
int tileOf(TfomrMain& w, char32_t c)
{
    const conversion::TileMap& map = w.LastTileMap();
    const std::int32_t g = conversion::firstGlyphOf(map, c);
    return g < 0 ? -1 : map.tiles[std::size_t(map.glyphs[std::size_t(g)].firstTile)].tile;
}

void clickTile(TfomrMain& w, int tile)
{
    const testsupport::TileViewControls t(w);
    QTest::mouseClick(t.TileView, Qt::LeftButton, {}, centreOfTile(w, tile));
}

QImage pixmapImage(const QLabel* label)
{
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TilesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void closedViewLeavesTheLayoutAsItWas();
    void viewShowsTheSheetAfterEveryPass();
    void pointerOverATileShowsItInTheStatusBar();
    void clickSelectsAGlyphAndItsCharacterInTheMemo();
    void selectionFollowsItsCharacterThroughAPass_data();
    void selectionFollowsItsCharacterThroughAPass();
    void widthSetByHandReachesEveryOutput();
    void alphabetFileWithWidths();
    void sampleLine();
    void controlsKeepTheirPlacesAtEveryZoom_data();
    void controlsKeepTheirPlacesAtEveryZoom();
    void biggerWindowGoesToTheMemoAndTheSheet();
    void saveTilesWritesWhatTheConverterWrites_data();
    void saveTilesWritesWhatTheConverterWrites();
};

void TilesWindowTest::closedViewLeavesTheLayoutAsItWas()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    QVERIFY(ui.TilesDock->isHidden());
    QVERIFY(!ui.Tiles1->isChecked());
    const QMap<QString, QRect> before = placesOf(w);
    const QSize window = w.size();
    QCOMPARE(w.centralWidget()->size(), QSize(799, 680));
    QCOMPARE(ui.StatusBar1->PanelCount(), 3);

    // Open, the window grows by the dock; everything else keeps its place and size.
    ui.Tiles1->trigger();

    QVERIFY(ui.Tiles1->isChecked());
    QTRY_VERIFY(ui.TilesDock->isVisible());
    QTRY_COMPARE(w.centralWidget()->size(), QSize(799, 680));
    QVERIFY(w.width() >= window.width() + t.TileScroll->minimumWidth());
    QCOMPARE(w.height(), window.height());
    QMap<QString, QRect> open = placesOf(w);
    QVERIFY(open.contains(QStringLiteral("StatusBar1")));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(open.value(it.key()), it.value());
    // The sheet fits the view at the default zoom without a horizontal scroll bar.
    QCOMPARE(t.SETileZoom->value(), 3);
    QVERIFY(t.TileScroll->viewport()->width() >= 384);

    // Closed with the menu item, and with the dock's own close button: as before it was opened.
    ui.Tiles1->trigger();
    QVERIFY(!ui.Tiles1->isChecked());
    QVERIFY(ui.TilesDock->isHidden());
    QTRY_COMPARE(w.size(), window);
    QTRY_COMPARE(placesOf(w), before);
    ui.Tiles1->trigger();
    QTRY_VERIFY(ui.TilesDock->isVisible());
    QTRY_COMPARE(w.centralWidget()->size(), QSize(799, 680));
    QVERIFY(ui.TilesDock->close() == false || ui.TilesDock->isHidden());
    QVERIFY(!ui.Tiles1->isChecked());
    QVERIFY(ui.TilesDock->isHidden());
    QTRY_COMPARE(w.size(), window);
    QTRY_COMPARE(placesOf(w), before);

    // A width the user gave the window while the view was open goes to the view, and stays with
    // the window when the view closes.
    ui.Tiles1->trigger();
    QTRY_COMPARE(w.centralWidget()->size(), QSize(799, 680));
    const int sheetWidth = t.TileScroll->width();
    w.resize(w.width() + 50, w.height());
    QTRY_COMPARE(t.TileScroll->width(), sheetWidth + 50);
    QCOMPARE(w.centralWidget()->width(), 799);
    ui.Tiles1->trigger();
    QTRY_COMPARE(w.width(), 849);
    QTRY_COMPARE(w.centralWidget()->width(), 849);
    QCOMPARE(f.errors.texts(), QStringList());
}

void TilesWindowTest::viewShowsTheSheetAfterEveryPass()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    setUp(f, 1, 11, QStringLiteral("Wig"));
    ui.Tiles1->trigger();
    // Before any pass: the tile area as it is, every tile unused.
    QCOMPARE(shown(t.TileView), corePicture(w));
    QCOMPARE(t.TileView->size(), QSize(384, 6144));

    ui.Convert1->trigger();
    const QImage first = shown(t.TileView);
    QCOMPARE(first.size(), QSize(384, 3072)); // 2 bpp: 2048 tiles
    QCOMPARE(first, corePicture(w));
    // Tile 0 is the "W"'s: drawn, not dimmed; the last tile is unused and dimmed.
    QVERIFY(first.pixel(383, 3071) == preview::dimmed(preview::tileSheetImage(*w.FFontData, w.LastTileMap(), w.FPalette.get()).pixel(127, 1023)));

    // Another pass, another picture; the zoom and the grid redraw it.
    ui.Charactersmemo->setPlainText(QStringLiteral("jq"));
    ui.Convert1->trigger();
    const QImage second = shown(t.TileView);
    QVERIFY(second != first);
    QCOMPARE(second, corePicture(w));
    t.SETileZoom->setValue(5);
    QCOMPARE(t.TileView->size(), QSize(640, 5120));
    QTest::mouseClick(t.CBTileGrid, Qt::LeftButton);
    QVERIFY(t.CBTileGrid->isChecked());
    QCOMPARE(shown(t.TileView), corePicture(w));
    QCOMPARE(shown(t.TileView).pixel(40, 3), preview::kGridColor);

    // "Open Alphabeth File" followed by a pass: the file's characters, at its depth.
    QTemporaryDir dir;
    settings::AlphabetSettings s;
    s.text = QStringLiteral("AB");
    s.fontType = 1;
    s.align = 1;
    s.depth = 2;
    s.fontName = QStringLiteral("DejaVu Sans");
    const QString file = dir.filePath(QStringLiteral("a.xfc"));
    settings::writeAlphabetFile(file, s);
    f.chooser.answer(file);
    ui.Open1->trigger();
    ui.Convert1->trigger();
    QCOMPARE(int(w.LastTileMap().bitsPerPixel), 4);
    QCOMPARE(w.LastTileMap().glyphs.size(), std::size_t(2));
    QCOMPARE(t.TileView->size(), QSize(640, 2560));
    QCOMPARE(shown(t.TileView), corePicture(w));
    QCOMPARE(f.errors.texts(), QStringList());
}

void TilesWindowTest::pointerOverATileShowsItInTheStatusBar()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    setUp(f, 1, 11, QStringLiteral("ab"));
    ui.Convert1->trigger();
    ui.Tiles1->trigger();
    const QString reports = ui.StatusBar1->PanelText(1);
    QTest::mouseMove(t.TileView, centreOfTile(w, 1));
    QTRY_COMPARE(ui.StatusBar1->PanelText(3), preview::tileHoverText(*w.FFontData, w.LastTileMap(), w.FWidthOverrides, 1));
    QVERIFY(ui.StatusBar1->PanelText(3).contains(QStringLiteral("glyph 1 \"b\" (U+0062)")));
    QTest::mouseMove(t.TileView, centreOfTile(w, 40));
    QTRY_COMPARE(ui.StatusBar1->PanelText(3), QStringLiteral("Tile 40 · $0280 · unused"));
    // The other panels keep theirs.
    QCOMPARE(ui.StatusBar1->PanelText(1), reports);
    QCOMPARE(ui.StatusBar1->PanelText(2), QString());
    QCOMPARE(ui.StatusBar1->PanelCount(), 4);
    QCOMPARE(ui.StatusBar1->PanelWidth(0), 100);
    const int narrowed = ui.StatusBar1->PanelWidth(1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(t.TileView, &leave);
    QCOMPARE(ui.StatusBar1->PanelText(3), QString());
    // Off the tiles, the hover panel goes and the reports panel has the bar's width again.
    QTRY_VERIFY(ui.StatusBar1->PanelWidth(1) > narrowed + 100);
}

void TilesWindowTest::clickSelectsAGlyphAndItsCharacterInTheMemo()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    // A line the memo wraps, then a line with a second "Z": glyphs on the memo's later display
    // lines are found at their own places in its text.
    const QString text = QString(150, u'x') + u'Z' + QString(49, u'x') + QStringLiteral("\nQ a😀Z");
    setUp(f, 0, 1, text);
    QVERIFY(w.MemoLines().size() > 2);
    ui.Convert1->trigger();
    ui.Tiles1->trigger();
    const conversion::TileMap& map = w.LastTileMap();

    const auto markedAt = [&]() -> std::pair<int, int> {
        const QList<QTextEdit::ExtraSelection> marks = ui.Charactersmemo->extraSelections();
        if (marks.size() != 1)
            return {-1, int(marks.size())};
        return {marks.first().cursor.selectionStart(), marks.first().cursor.selectionEnd()};
    };
    const auto select = [&](std::int32_t glyph) {
        clickTile(w, map.tiles[std::size_t(map.glyphs[std::size_t(glyph)].firstTile)].tile);
    };
    select(150); // the first "Z"
    QCOMPARE(ui.TilesDock->SelectedGlyph(), 150);
    QCOMPARE(markedAt(), std::make_pair(150, 151));
    QCOMPARE(t.LblGlyph->text(), QStringLiteral("Glyph 150 \"Z\" (U+005A)"));
    QCOMPARE(t.SEGlyphWidth->value(), int(w.FFontData->Width(150)));
    QVERIFY(t.SEGlyphWidth->isEnabled());
    QVERIFY(!ui.ResetWidth1->isEnabled());
    // Its tiles are outlined in the view.
    QCOMPARE(shown(t.TileView), corePicture(w));
    QCOMPARE(shown(t.TileView).pixel(centreOfTile(w, tileOf(w, U'Z')).x(), 8 * 3 * (tileOf(w, U'Z') / 16)),
             preview::kSelectionColor);

    const std::int32_t secondZ = 204; // "Q", " ", "a", "😀", "Z" after the 200 of line 0
    QCOMPARE(map.glyphs[std::size_t(secondZ)].character, U'Z');
    select(secondZ);
    QCOMPARE(markedAt(), std::make_pair(int(text.size()) - 1, int(text.size())));
    select(203); // a character of two UTF-16 units
    QCOMPARE(markedAt(), std::make_pair(int(text.size()) - 3, int(text.size()) - 1));
    QCOMPARE(ui.Charactersmemo->textCursor().position(), int(text.size()) - 3);

    // The memo changed since the pass: the character where it stands now.
    ui.Charactersmemo->setPlainText(QStringLiteral("Q😀"));
    select(203);
    QCOMPARE(markedAt(), std::make_pair(1, 3));
    // An unused tile selects nothing.
    clickTile(w, 2000);
    QCOMPARE(ui.TilesDock->SelectedGlyph(), -1);
    QCOMPARE(markedAt(), std::make_pair(-1, 0));
    QVERIFY(!t.SEGlyphWidth->isEnabled());
    QCOMPARE(t.LblGlyph->text(), QStringLiteral("No glyph selected"));
    QCOMPARE(f.errors.texts(), QStringList());
}

void TilesWindowTest::selectionFollowsItsCharacterThroughAPass_data()
{
    QTest::addColumn<bool>("openDuringPass");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("glyph"); // selected after the pass, -1 for none
    QTest::newRow("open, the character moved") << true << QStringLiteral("xxbb") << 2;
    QTest::newRow("closed, the character moved") << false << QStringLiteral("xxbb") << 2;
    QTest::newRow("open, the character gone") << true << QStringLiteral("xyz") << -1;
    QTest::newRow("closed, the character gone") << false << QStringLiteral("xyz") << -1;
}

// A new pass numbers its glyphs afresh: the selection goes to the first glyph of the character
// selected before, also when the view was closed during the pass, with its width and its mark in
// the memo; without such a glyph nothing is selected.
void TilesWindowTest::selectionFollowsItsCharacterThroughAPass()
{
    QFETCH(bool, openDuringPass);
    QFETCH(QString, text);
    QFETCH(int, glyph);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    setUp(f, 1, 11, QStringLiteral("abc"));
    ui.Convert1->trigger();
    ui.Tiles1->trigger();
    clickTile(w, tileOf(w, U'b'));
    QCOMPARE(ui.TilesDock->SelectedGlyph(), 1);

    if (!openDuringPass)
        ui.Tiles1->trigger();
    ui.Charactersmemo->setPlainText(text);
    ui.Convert1->trigger();
    // Already while the view is closed: "Reset Width" and the width field act on the selection.
    QCOMPARE(ui.TilesDock->SelectedGlyph(), glyph);
    if (!openDuringPass)
        ui.Tiles1->trigger();

    QCOMPARE(ui.TilesDock->SelectedGlyph(), glyph);
    const QList<QTextEdit::ExtraSelection> marks = ui.Charactersmemo->extraSelections();
    if (glyph < 0) {
        QCOMPARE(t.LblGlyph->text(), QStringLiteral("No glyph selected"));
        QVERIFY(!t.SEGlyphWidth->isEnabled());
        QCOMPARE(marks.size(), 0);
    } else {
        QCOMPARE(t.LblGlyph->text(), QStringLiteral("Glyph %1 \"b\" (U+0062)").arg(glyph));
        QVERIFY(t.SEGlyphWidth->isEnabled());
        QCOMPARE(t.SEGlyphWidth->value(), int(w.FFontData->Width(glyph)));
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first().cursor.selectionStart(), glyph);
    }
    QCOMPARE(shown(t.TileView), corePicture(w));
    QCOMPARE(f.errors.texts(), QStringList());
}

void TilesWindowTest::widthSetByHandReachesEveryOutput()
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("l l,!");
    QByteArray trimmed;
    {
        testsupport::WindowFixture f;
        TfomrMain& w = f.w();
        const testsupport::WindowControls& ui = f.ui();
        const testsupport::TileViewControls t(w);
        setUp(f, 1, 11, text);
        f.convertAndSave(dir.filePath(QStringLiteral("plain.bin")));
        trimmed = testsupport::readAll(dir.filePath(QStringLiteral("plainw.bin")));
        QCOMPARE(trimmed.size(), 5);
        ui.Tiles1->trigger();
        t.EditSample->setText(text);
        const std::vector<int> before = preview::sampleLine(text, *w.FFontData, w.LastTileMap(), w.FPalette.get(), 1).pens;

        // The space's tile, then its width: an override for every space.
        clickTile(w, tileOf(w, U' '));
        QCOMPARE(t.LblGlyph->text(), QStringLiteral("Glyph 1 \" \" (U+0020)"));
        t.SEGlyphWidth->setValue(4);
        QCOMPARE(w.FWidthOverrides.find(U' '), std::optional<std::uint8_t>(4));
        QCOMPARE(int(w.FFontData->Width(1)), 4);
        QVERIFY(ui.ResetWidth1->isEnabled());
        clickTile(w, tileOf(w, U'l'));
        t.SEGlyphWidth->setValue(9);
        QCOMPARE(int(w.FFontData->Width(0)), 9);
        QCOMPARE(int(w.FFontData->Width(2)), 9);
        // The widths are in the last pass's table at once: its result is not stale.
        QCOMPARE(ui.StatusBar1->PanelText(2), QString());

        // The view marks both, the sample line moves on by the new widths.
        QCOMPARE(shown(t.TileView), corePicture(w));
        const int side = 24;
        const int l = tileOf(w, U'l');
        QCOMPARE(shown(t.TileView).pixel((l % 16) * side + side - 1, (l / 16) * side), preview::kWidthSetColor);
        const preview::SampleLine line = preview::sampleLine(text, *w.FFontData, w.LastTileMap(), w.FPalette.get(), 1);
        QCOMPARE(line.pens, (std::vector<int>{0, 10, 15, 25, 25 + trimmed.at(3) + 1}));
        QVERIFY(line.pens != before);
        QCOMPARE(pixmapImage(t.ImageSample), line.image);

        // The width file, a later pass, the alphabet file.
        f.chooser.answer(dir.filePath(QStringLiteral("set.bin")));
        ui.SaveConversiontoFile1->trigger();
        const QByteArray set = QByteArray("\x09\x04\x09", 3) + trimmed.right(2);
        QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("setw.bin"))), set);
        f.convertAndSave(dir.filePath(QStringLiteral("again.bin")));
        QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("againw.bin"))), set);
        f.chooser.answer(dir.filePath(QStringLiteral("font.xfc")));
        ui.SaveAlphabettoFile1->trigger();
        const QByteArray file = testsupport::readAll(dir.filePath(QStringLiteral("font.xfc")));
        QVERIFY2(file.contains("  <widths>\n    <w c=\"l\" v=\"9\" />\n    <w c=\" \" v=\"4\" />\n  </widths>\n"),
                 file.constData());

        // "Reset Width" gives the space back the width its trim gave.
        clickTile(w, tileOf(w, U' '));
        ui.ResetWidth1->trigger();
        QCOMPARE(w.FWidthOverrides.find(U' '), std::nullopt);
        QCOMPARE(w.FFontData->Width(1), std::uint8_t(trimmed.at(1)));
        QCOMPARE(t.SEGlyphWidth->value(), int(trimmed.at(1)));
        QVERIFY(!ui.ResetWidth1->isEnabled());
        QCOMPARE(f.errors.texts(), QStringList());
    }
    // Read back into a new window, and applied by vellomar-convert -a.
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUp(f, 1, 11, QString());
    f.chooser.answer(dir.filePath(QStringLiteral("font.xfc")));
    ui.Open1->trigger();
    QCOMPARE(w.MemoText(), text);
    QCOMPARE(w.FWidthOverrides.find(U'l'), std::optional<std::uint8_t>(9));
    QCOMPARE(w.FWidthOverrides.find(U' '), std::optional<std::uint8_t>(4));
    f.convertAndSave(dir.filePath(QStringLiteral("loaded.bin")));
    const QByteArray loaded = QByteArray("\x09\x04\x09", 3) + trimmed.right(2);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("loadedw.bin"))), loaded);
    const auto run = runConvert({QStringLiteral("-a"), dir.filePath(QStringLiteral("font.xfc")), QStringLiteral("-s"),
                                 QStringLiteral("9"), QStringLiteral("-p"), palette16(), QStringLiteral("-c"),
                                 QStringLiteral("11"), QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("cli.bin")},
                                dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cliw.bin"))), loaded);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cli.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("loaded.bin"))));
    QCOMPARE(f.errors.texts(), QStringList());
}

void TilesWindowTest::alphabetFileWithWidths()
{
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUp(f, 1, 11, QStringLiteral("ab"));
    ui.Convert1->trigger();
    const QByteArray trimmed = w.FFontData->WidthBytes();

    // A width for a character the memo does not hold is kept, saved, and warned of.
    const QString file = dir.filePath(QStringLiteral("w.xfc"));
    testsupport::writeAll(file, "<vellomarconfig>\n  <alphabet fonttype=\"1\" align=\"1\" bitd=\"1\" name=\"DejaVu Sans\">"
                                "ab</alphabet>\n  <widths>\n    <w c=\"b\" v=\"6\" />\n    <w c=\"q\" v=\"2\" />\n"
                                "  </widths>\n</vellomarconfig>\n");
    f.chooser.answer(file);
    ui.Open1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    // The widths apply to the last pass's glyphs at once.
    QCOMPARE(w.FFontData->WidthBytes(), trimmed.left(1) + QByteArray("\x06"));
    QCOMPARE(ui.StatusBar1->PanelText(1),
             QStringLiteral("The width set for \"q\" (U+0071) has no effect: the text does not hold the character"));
    f.chooser.answer(dir.filePath(QStringLiteral("saved.xfc")));
    ui.SaveAlphabettoFile1->trigger();
    QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("saved.xfc"))).contains("<w c=\"q\" v=\"2\" />"));

    // Bad widths: their error, and the widths as they were; the rest of the file is loaded.
    testsupport::writeAll(file, "<vellomarconfig>\n  <alphabet fonttype=\"1\" align=\"0\" bitd=\"1\" name=\"DejaVu Sans\">"
                                "abc</alphabet>\n  <widths>\n    <w c=\"a\" v=\"300\" />\n  </widths>\n</vellomarconfig>\n");
    f.chooser.answer(file);
    ui.Open1->trigger();
    QCOMPARE(f.errors.texts(), QStringList{QStringLiteral("The width 300 of \"a\" (U+0061) on line 4 is not within 0 to 255")});
    QCOMPARE(w.MemoText(), QStringLiteral("abc"));
    QCOMPARE(ui.CBAlign->ItemIndex(), 0);
    QCOMPARE(w.FWidthOverrides.find(U'b'), std::optional<std::uint8_t>(6));
    QCOMPARE(w.FWidthOverrides.find(U'q'), std::optional<std::uint8_t>(2));

    // A file without widths loads as it always did: no widths are set afterwards.
    f.errors.clear();
    testsupport::writeAll(file, "<vellomarconfig>\n  <alphabet fonttype=\"1\" align=\"1\" bitd=\"1\" name=\"DejaVu Sans\">"
                                "ab</alphabet>\n</vellomarconfig>\n");
    f.chooser.answer(file);
    ui.Open1->trigger();
    QVERIFY(w.FWidthOverrides.isEmpty());
    QCOMPARE(w.FFontData->WidthBytes(), trimmed);
    QCOMPARE(ui.StatusBar1->PanelText(1), QString());
    QCOMPARE(f.errors.texts(), QStringList());
}

void TilesWindowTest::sampleLine()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    setUp(f, 1, 11, QStringLiteral("Hello, World!"));
    ui.Tiles1->trigger();
    QCOMPARE(t.EditSample->text(), QString());
    QCOMPARE(t.SESampleSpacing->value(), 1);
    QTest::keyClicks(t.EditSample, QStringLiteral("Hi"));
    QCOMPARE(t.ImageSample->text(), QStringLiteral("Convert first"));

    ui.Convert1->trigger();
    QCOMPARE(t.ImageSample->text(), QString());
    const auto check = [&](const QString& text, int spacing) {
        const QImage line = preview::sampleLine(text, *w.FFontData, w.LastTileMap(), w.FPalette.get(), spacing).image;
        QCOMPARE(pixmapImage(t.ImageSample), line);
        QCOMPARE(pixmapImage(t.ImageSampleZoomed), preview::zoomedImage(line, t.SETileZoom->value()));
    };
    check(QStringLiteral("Hi"), 1);
    QTest::keyClicks(t.EditSample, QStringLiteral(", World!"));
    check(QStringLiteral("Hi, World!"), 1);
    t.SESampleSpacing->setValue(4);
    check(QStringLiteral("Hi, World!"), 4);
    t.SETileZoom->setValue(2);
    check(QStringLiteral("Hi, World!"), 4);
    QCOMPARE(t.ImageSampleZoomed->size(), pixmapImage(t.ImageSample).size() * 2);
    QCOMPARE(f.errors.texts(), QStringList());
}

void TilesWindowTest::controlsKeepTheirPlacesAtEveryZoom_data()
{
    QTest::addColumn<int>("zoom");
    for (int zoom = preview::kMinTileZoom; zoom <= preview::kMaxTileZoom; ++zoom)
        QTest::addRow("%dx", zoom) << zoom;
}

// The zoom changes the pictures, the sheet and the zoomed sample line; every control of the dock
// stays where it was, so that the pointer finds the width field and its button where it left them.
void TilesWindowTest::controlsKeepTheirPlacesAtEveryZoom()
{
    QFETCH(int, zoom);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::TileViewControls t(w);
    setUp(f, 1, 11, QStringLiteral("Hello, World!"));
    ui.Tiles1->trigger();
    ui.Convert1->trigger();
    t.EditSample->setText(QStringLiteral("Hello"));
    ui.TilesDock->SelectGlyph(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QWidget*> controls{t.LblTileZoom, t.SETileZoom,    t.CBTileGrid,     t.BtnSaveTiles,
                                   t.LblGlyph,    t.LblGlyphWidth, t.SEGlyphWidth,   t.BtnResetWidth,
                                   t.EditSample,  t.LblSampleSpacing, t.SESampleSpacing, t.ImageSample};
    const auto places = [&] {
        QStringList list;
        for (QWidget* c : controls) {
            const QRect r(c->mapTo(ui.TilesDock, QPoint(0, 0)), c->size());
            list << QStringLiteral("%1 %2,%3 %4x%5").arg(c->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        return list;
    };
    const QStringList atThree = places();
    t.SETileZoom->setValue(zoom);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCOMPARE(t.ImageSampleZoomed->height(), preview::kSampleLineHeight * zoom);
    QCOMPARE(places(), atThree);
    // The zoomed line shows whole, under a scroll bar for its width.
    QVERIFY(t.SampleScroll->viewport()->height() >= t.ImageSampleZoomed->height());
    QCOMPARE(f.errors.texts(), QStringList());
}

// With the view open, a bigger window gives its width to the dock and its height to the memo and
// the sheet; the preview, the settings and the font list keep their places.
void TilesWindowTest::biggerWindowGoesToTheMemoAndTheSheet()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::LayoutControls l(w);
    const testsupport::TileViewControls t(w);
    ui.Tiles1->trigger();
    QTRY_VERIFY(ui.TilesDock->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QMap<QString, QRect> before = placesOf(w);
    const QSize sheet = t.TileScroll->size();
    const int memo = ui.Charactersmemo->height();
    w.resize(w.width() + 300, w.height() + 200);
    QTRY_COMPARE(t.TileScroll->size(), sheet + QSize(300, 200));
    QCOMPARE(w.centralWidget()->width(), 799);
    QCOMPARE(ui.Charactersmemo->height(), memo + 200);
    for (QWidget* c : std::initializer_list<QWidget*>{ui.ImageFont, l.Panel2, ui.CBShadow, ui.GroupBox1}) {
        const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
        QVERIFY2(r == before.value(c->objectName()), qPrintable(c->objectName()));
    }
}

void TilesWindowTest::saveTilesWritesWhatTheConverterWrites_data()
{
    QTest::addColumn<int>("depthItem");
    QTest::addColumn<int>("textEntry"); // -1: no palette
    QTest::addColumn<bool>("snes");
    QTest::newRow("1 bpp without a palette") << 0 << -1 << false;
    QTest::newRow("2 bpp, sub-palette 2") << 1 << 11 << false;
    QTest::newRow("4 bpp") << 2 << 12 << false;
    QTest::newRow("4 bpp, SNES plane order") << 2 << 12 << true;
}

void TilesWindowTest::saveTilesWritesWhatTheConverterWrites()
{
    QFETCH(int, depthItem);
    QFETCH(int, textEntry);
    QFETCH(bool, snes);
    const QString text = QStringLiteral("Wig Ä1\njq");
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    if (textEntry >= 0) {
        setUp(f, depthItem, textEntry, text);
    } else {
        ui.FontList->setCurrentRow(f.fontIndex(QStringLiteral("DejaVu Sans")));
        ui.N91->trigger();
        ui.CBDepth->SetItemIndex(depthItem);
        ui.LblColor->SetColor(platform::kBlack);
        ui.Charactersmemo->setPlainText(text);
    }
    if (snes)
        ui.SNES4BppPlaneOrder1->trigger();
    ui.Convert1->trigger();
    f.chooser.answer(dir.filePath(QStringLiteral("window")));
    ui.SaveTilesasPNG1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(f.chooser.requests().last().title, QStringLiteral("Save Tiles as PNG"));

    QStringList args{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-s"), QStringLiteral("9"),
                     QStringLiteral("-d"), QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}[depthItem],
                     QStringLiteral("-t"), text, QStringLiteral("-o"), QStringLiteral("cli.bin"),
                     QStringLiteral("--sheet"), QStringLiteral("cli.png"), QStringLiteral("-q")};
    if (textEntry >= 0)
        args << QStringLiteral("-p") << palette16() << QStringLiteral("-c") << QString::number(textEntry);
    if (snes)
        args << QStringLiteral("--snes-4bpp");
    const auto run = runConvert(args, dir.path());
    QCOMPARE(run.exitCode, 0);
    // The default extension is added; the bytes are the converter's.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("window.png"))),
             testsupport::readAll(dir.filePath(QStringLiteral("cli.png"))));
    QCOMPARE(QImage(dir.filePath(QStringLiteral("window.png"))).size(),
             QSize(128, TSNESFontObject::kTileAreaSize / (8 << depthItem) / 16 * 8));
}

QTEST_MAIN(TilesWindowTest)
#include "tst_tiles_window.moc"
