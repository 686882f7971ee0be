// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// "Open Font Sheet…" in the window: the picture chosen, its grid asked, the sheet drawn with as the
// font list's selected entry, its bytes those of vellomar-convert for the same job and for the
// alphabet file the window saves; a bad grid or a cancel changes nothing. The dialog shows the grid
// and refuses what the sheet refuses.

#include "conversion/FontSheet.h"
#include "editor/FontSheetDialog.h"
#include "support/CliSupport.h"
#include "support/WindowSupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace p = conversion::sheetParameter;

namespace {

QString sheetPath()
{
    return testsupport::dataPath(QStringLiteral("sheet/abc.png"));
}

QVariantMap grid()
{
    return {{p::kCellWidth, 8}, {p::kCellHeight, 12}, {p::kFirstChar, uint('A')}};
}

// Opens the fixture sheet with the grid given.
void openSheet(testsupport::WindowFixture& f, const QVariantMap& values)
{
    f.chooser.answer(sheetPath());
    f.sheets.answer(values);
    f.ui().OpenFontSheet1->trigger();
}

// The window at 2 bpp with the memo's text, no palette.
void setUp(testsupport::WindowFixture& f, const QString& text)
{
    f.ui().CBDepth->SetItemIndex(1);
    f.ui().Charactersmemo->setPlainText(text);
}

} // namespace

class SheetWindowTest : public QObject {
    Q_OBJECT
private slots:
    void sheetBecomesTheSelectedEntry();
    void windowAndProgramAgree();
    void alphabetFileKeepsTheSheet();
    void badGridOrCancelChangesNothing_data();
    void badGridOrCancelChangesNothing();
    void dialogShowsTheGridAndRefusesWhatTheSheetRefuses();
    void dialogKeepsAGlyphSheetsAdvances();
};

void SheetWindowTest::sheetBecomesTheSelectedEntry()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUp(f, QStringLiteral("AB"));
    const int fonts = ui.FontList->count();
    openSheet(f, grid());
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(f.chooser.requests().constLast().title, QStringLiteral("Open Font Sheet"));
    QCOMPARE(f.sheets.asked().size(), 1);
    QCOMPARE(f.sheets.asked().constFirst().path, sheetPath());
    QCOMPARE(f.sheets.asked().constFirst().start, QVariantMap());
    QCOMPARE(ui.FontList->count(), fonts + 1);
    QCOMPARE(ui.FontList->currentRow(), fonts);
    QCOMPARE(ui.FontList->currentItem()->text(), QStringLiteral("abc.png (font sheet)"));
    QCOMPARE(w.CurrentJob().glyphs.kind, QString(conversion::kFontSheet));
    QCOMPARE(w.FontListNames().size(), fonts); // the entry is no family

    // The preview draws A in the sheet's colours: its red at (2, 2) of the cell, its blue at (2, 5).
    const QImage preview = w.PreviewCanvas().image();
    QCOMPARE(QColor(preview.pixel(2 + 2, 2)), QColor(248, 0, 0));
    QCOMPARE(QColor(preview.pixel(2 + 2, 5)), QColor(0, 0, 248));
    QCOMPARE(QColor(preview.pixel(2 + 1, 1)), QColor(Qt::white));

    // Asked again for the same picture, the dialog starts from the sheet's values.
    f.chooser.answer(sheetPath());
    f.sheets.cancel();
    ui.OpenFontSheet1->trigger();
    QCOMPARE(f.sheets.asked().constLast().start, grid());

    // A font chosen draws with the font; the sheet's entry stays, and chosen again draws with it.
    ui.FontList->setCurrentRow(0);
    QCOMPARE(w.CurrentJob().glyphs.kind, QString(conversion::kFontGlyphs));
    QCOMPARE(ui.FontList->count(), fonts + 1);
    ui.FontList->setCurrentRow(fonts);
    QCOMPARE(w.CurrentJob().glyphs.kind, QString(conversion::kFontSheet));
    QCOMPARE(w.CurrentJob().glyphs.parameters, conversion::fontSheetDescription(sheetPath(), grid()).parameters);

    // A font file opened rebuilds the list: the sheet's entry is kept at its end.
    f.chooser.answer(QStringLiteral(VELLOMAR_DEJAVU_SANS));
    ui.OpenFontFile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QVERIFY(TfomrMain::IsFontSheetEntry(ui.FontList->item(ui.FontList->count() - 1)));
    QCOMPARE(ui.FontList->findItems(QStringLiteral("abc.png (font sheet)"), Qt::MatchExactly).size(), 1);
}

void SheetWindowTest::windowAndProgramAgree()
{
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    setUp(f, QStringLiteral("CAB\nBA"));
    openSheet(f, grid());
    f.convertAndSave(dir.filePath(QStringLiteral("win.bin")));
    QCOMPARE(f.errors.texts(), QStringList());
    const auto run = testsupport::runConvert({QStringLiteral("--font-sheet"), sheetPath(), QStringLiteral("--cell"), QStringLiteral("8x12"),
                                              QStringLiteral("--first-char"), QStringLiteral("A"), QStringLiteral("-d"), QStringLiteral("2"),
                                              QStringLiteral("-t"), QStringLiteral("CAB\nBA"), QStringLiteral("-o"), QStringLiteral("cli.bin")},
                                             dir.path());
    QCOMPARE(run.exitCode, 0);
    const QByteArray tiles = testsupport::readAll(dir.filePath(QStringLiteral("win.bin")));
    QVERIFY(tiles != QByteArray(32768, 0));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cli.bin"))), tiles);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cliw.bin"))), testsupport::readAll(dir.filePath(QStringLiteral("winw.bin"))));
}

void SheetWindowTest::alphabetFileKeepsTheSheet()
{
    // The window's alphabet file names the sheet; vellomar-convert -a makes the window's bytes, and
    // a window that opens it draws with the sheet again.
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("abc.png"));
    QVERIFY(QFile::copy(sheetPath(), sheet));
    QByteArray tiles;
    {
        testsupport::WindowFixture f;
        setUp(f, QStringLiteral("CAB"));
        f.chooser.answer(sheet);
        f.sheets.answer(grid());
        f.ui().OpenFontSheet1->trigger();
        f.convertAndSave(dir.filePath(QStringLiteral("win.bin")));
        f.chooser.answer(dir.filePath(QStringLiteral("a.xfc")));
        f.ui().SaveAlphabettoFile1->trigger();
        QCOMPARE(f.errors.texts(), QStringList());
        tiles = testsupport::readAll(dir.filePath(QStringLiteral("win.bin")));
    }
    QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("a.xfc"))).contains("<sheet file=\"abc.png\" cell=\"8x12\""));
    const auto run = testsupport::runConvert({QStringLiteral("-a"), QStringLiteral("a.xfc"), QStringLiteral("-o"), QStringLiteral("cli.bin")},
                                             dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cli.bin"))), tiles);

    testsupport::WindowFixture g;
    g.chooser.answer(dir.filePath(QStringLiteral("a.xfc")));
    g.ui().Open1->trigger();
    QCOMPARE(g.errors.texts(), QStringList());
    QCOMPARE(g.ui().FontList->currentItem()->text(), QStringLiteral("abc.png (font sheet)"));
    g.convertAndSave(dir.filePath(QStringLiteral("again.bin")));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("again.bin"))), tiles);
}

void SheetWindowTest::badGridOrCancelChangesNothing_data()
{
    QTest::addColumn<bool>("choose");
    QTest::addColumn<std::optional<QVariantMap>>("answer");
    QTest::addColumn<QString>("error");
    QVariantMap wide = grid();
    wide.insert(p::kCellWidth, 30);
    QTest::newRow("grid does not fit") << true << std::optional<QVariantMap>(wide)
                                       << QStringLiteral("A grid of 30x12 cells with a margin of 0 does not fit the font sheet "
                                                         "\"%1\" of 24x12 pixels")
                                              .arg(sheetPath());
    QVariantMap twice = grid();
    twice.remove(p::kFirstChar);
    twice.insert(p::kCharacters, QStringLiteral("AA"));
    QTest::newRow("character twice") << true << std::optional<QVariantMap>(twice)
                                     << QStringLiteral("The character \"A\" is listed twice for the font sheet \"%1\"").arg(sheetPath());
    QTest::newRow("grid cancelled") << true << std::optional<QVariantMap>() << QString();
    QTest::newRow("picture cancelled") << false << std::optional<QVariantMap>() << QString();
}

void SheetWindowTest::badGridOrCancelChangesNothing()
{
    QFETCH(bool, choose);
    QFETCH(std::optional<QVariantMap>, answer);
    QFETCH(QString, error);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    setUp(f, QStringLiteral("AB"));
    const conversion::ConversionJob before = w.CurrentJob();
    const QStringList entries = w.FontListNames();
    const int row = f.ui().FontList->currentRow();
    if (choose)
        f.chooser.answer(sheetPath());
    else
        f.chooser.cancel();
    if (answer)
        f.sheets.answer(*answer);
    f.ui().OpenFontSheet1->trigger();
    QCOMPARE(f.errors.texts(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(f.sheets.asked().size(), choose ? 1 : 0);
    QCOMPARE(w.CurrentJob(), before);
    QCOMPARE(f.ui().FontList->count(), int(entries.size()));
    QCOMPARE(f.ui().FontList->currentRow(), row);
    QVERIFY(!w.FFontSheet);
}

void SheetWindowTest::dialogShowsTheGridAndRefusesWhatTheSheetRefuses()
{
    TFontSheetDialog dialog(sheetPath(), {});
    auto* width = dialog.findChild<QSpinBox*>(QStringLiteral("CellWidth"));
    auto* height = dialog.findChild<QSpinBox*>(QStringLiteral("CellHeight"));
    auto* first = dialog.findChild<QLineEdit*>(QStringLiteral("FirstChar"));
    auto* byList = dialog.findChild<QRadioButton*>(QStringLiteral("ByCharacterList"));
    auto* characters = dialog.findChild<QPlainTextEdit*>(QStringLiteral("SheetCharacters"));
    auto* gridView = dialog.findChild<QLabel*>(QStringLiteral("SheetGrid"));
    auto* message = dialog.findChild<QLabel*>(QStringLiteral("SheetMessage"));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(width && height && first && byList && characters && gridView && message && ok);
    // The fixture says nothing of its grid: 8x8 cells from U+0020.
    QCOMPARE(width->value(), 8);
    QCOMPARE(height->value(), 8);
    QCOMPARE(first->text(), QStringLiteral("U+0020"));
    QVERIFY(dialog.acceptable());
    QCOMPARE(message->text(), QStringLiteral("3 columns, 1 rows: 3 cells, 3 of them with a character"));

    height->setValue(13);
    QVERIFY(!dialog.acceptable());
    QVERIFY(!ok->isEnabled());
    QCOMPARE(message->text(), QStringLiteral("A grid of 8x13 cells with a margin of 0 does not fit the font sheet \"%1\" of 24x12 pixels")
                                  .arg(sheetPath()));
    height->setValue(12);
    first->setText(QStringLiteral("AB"));
    QVERIFY(!ok->isEnabled());
    first->setText(QStringLiteral("A"));
    QVERIFY(ok->isEnabled());
    QVariantMap expected = grid();
    expected.insert(p::kMargin, 0);
    expected.insert(p::kSpacing, 0);
    QCOMPARE(dialog.values(), expected);

    // The grid over the sheet, enlarged: each cell outlined on its edge.
    const QImage shown = gridView->pixmap().toImage();
    const int zoom = shown.width() / 24;
    QVERIFY(zoom >= 2);
    QCOMPARE(shown.size(), QSize(24, 12) * zoom);
    QCOMPARE(shown.pixel(8 * zoom, 0), conversion::kGridColor);
    QCOMPARE(shown.pixel(8 * zoom - 1, 6 * zoom), conversion::kGridColor);
    QCOMPARE(QColor(shown.pixel(2 * zoom + 1, 2 * zoom + 1)), QColor(248, 0, 0));

    // Characters in cell order: fewer than the cells leave the last cells unused.
    byList->setChecked(true);
    characters->setPlainText(QStringLiteral("AB"));
    QVERIFY(dialog.acceptable());
    QCOMPARE(message->text(), QStringLiteral("3 columns, 1 rows: 3 cells, 2 of them with a character"));
    QCOMPARE(gridView->pixmap().toImage().pixel(16 * zoom, 0), conversion::kUnusedCellColor);
    characters->setPlainText(QStringLiteral("ABCD"));
    QVERIFY(!ok->isEnabled());
}

void SheetWindowTest::dialogKeepsAGlyphSheetsAdvances()
{
    // "Save Glyph Sheet…" after a font's conversion, then the sheet opened with the values its dialog
    // starts from: the grid the sheet says, so its glyphs keep their own advances and the bytes
    // are the font's.
    QTemporaryDir dir;
    testsupport::WindowFixture f;
    const testsupport::WindowControls& ui = f.ui();
    f.chooser.answer(QStringLiteral(VELLOMAR_DEJAVU_SANS));
    ui.OpenFontFile1->trigger();
    setUp(f, QStringLiteral("Wide and thin: Wil1."));
    f.convertAndSave(dir.filePath(QStringLiteral("font.bin")));
    f.chooser.answer(dir.filePath(QStringLiteral("glyphs.png")));
    f.w().findChild<QAction*>(QStringLiteral("SaveGlyphSheet1"))->trigger();
    QCOMPARE(f.errors.texts(), QStringList());

    TFontSheetDialog dialog(dir.filePath(QStringLiteral("glyphs.png")), {});
    QVERIFY(dialog.acceptable());
    QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("ByCharacterList"))->isChecked(), true);
    f.chooser.answer(dir.filePath(QStringLiteral("glyphs.png")));
    f.sheets.answer(dialog.values());
    ui.OpenFontSheet1->trigger();
    f.convertAndSave(dir.filePath(QStringLiteral("sheet.bin")));
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("sheetw.bin"))), testsupport::readAll(dir.filePath(QStringLiteral("fontw.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("sheet.bin"))), testsupport::readAll(dir.filePath(QStringLiteral("font.bin"))));
}

QTEST_MAIN(SheetWindowTest)
#include "tst_sheet_window.moc"
