// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// vellomar-convert with a font sheet: its options give the bytes the core's pass gives for the same
// job, a glyph sheet it writes converts back alone, and every bad sheet or option is refused with
// its message before anything is written.

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionPass.h"
#include "conversion/FontSheet.h"
#include "support/CliSupport.h"
#include "support/TestSupport.h"

#include <QtTest>

using testsupport::runConvert;

namespace {

// The name is Latin-1 and relative to the sheet folder of the test data. The path that comes back
// goes both to the program and to the core's own sheet reader, so the two sides open the same
// file.
QString sheetFile(const char* name)
{
    return testsupport::dataPath(QStringLiteral("sheet/") + QLatin1String(name));
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for each
// row added there. Each run makes its own temporary directory, so rows can't see one another's
// output.
class CliSheetTest : public QObject {
    Q_OBJECT
private slots:
    void optionsGiveThePassesBytes_data();
    void optionsGiveThePassesBytes();
    void glyphSheetConvertsBackAlone();
    void badSheetWritesNothing_data();
    void badSheetWritesNothing();
};

void CliSheetTest::optionsGiveThePassesBytes_data()
{
    namespace p = conversion::sheetParameter;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVariantMap>("given");
    // What the options of the first two rows must amount to: cells of 8x12, counted from the code
    // point of "A". "A" and "U+0041" share this one map, which is how the two spellings are held
    // to the same result.
    const QVariantMap grid{{p::kCellWidth, 8}, {p::kCellHeight, 12}, {p::kFirstChar, uint('A')}};
    QTest::newRow("first char")
        << QStringList{QStringLiteral("--cell"), QStringLiteral("8x12"), QStringLiteral("--first-char"), QStringLiteral("A")}
        << QStringLiteral("abc.png") << grid;
    QTest::newRow("first char as a code point")
        << QStringList{QStringLiteral("--cell"), QStringLiteral("8x12"), QStringLiteral("--first-char"),
                       QStringLiteral("U+0041")}
        << QStringLiteral("abc.png") << grid;
    // Starts as a copy of the plain grid, so the first two rows keep a map without margin, spacing
    // or background.
    QVariantMap rgb = grid;
    rgb.insert(p::kMargin, 2);
    rgb.insert(p::kSpacing, 1);
    // The option's 204020 is read as pairs of hexadecimal digits in the order red, green, blue,
    // which gives 0x20, 0x40, 0x20 here.
    rgb.insert(p::kBackground, uint(platform::rgb(0x20, 0x40, 0x20)));
    QTest::newRow("rgb, margin, spacing, background")
        << QStringList{QStringLiteral("--cell"), QStringLiteral("8x12"), QStringLiteral("--first-char"), QStringLiteral("A"),
                       QStringLiteral("--cell-margin"), QStringLiteral("2"), QStringLiteral("--cell-spacing"),
                       QStringLiteral("1"), QStringLiteral("--sheet-background"), QStringLiteral("204020")}
        << QStringLiteral("abc-rgb.png") << rgb;
}

// Does the same job twice, once through the program and once through ConversionPass in this
// process, and compares the tile and width bytes. The options shared by the rows are added here; a
// row brings just its sheet options.
void CliSheetTest::optionsGiveThePassesBytes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QVariantMap, given);
    QTemporaryDir dir;
    const QString pal = sheetFile("abc.pal");
    // The program runs with the temporary directory as its working directory, so the relative name
    // out.bin lands there. The sheet and the palette come from the test data.
    const auto run = runConvert(QStringList{QStringLiteral("--font-sheet"), sheetFile(file.toLatin1().constData())} +
                                    arguments +
                                    QStringList{QStringLiteral("-t"), QStringLiteral("CAB\nBA"), QStringLiteral("-d"),
                                                QStringLiteral("4"), QStringLiteral("-p"), pal, QStringLiteral("--shadow"),
                                                QStringLiteral("1,1"), QStringLiteral("-o"), QStringLiteral("out.bin")},
                                dir.path());
    QCOMPARE(run.exitCode, 0);

    conversion::ConversionJob job;
    job.glyphs = conversion::fontSheetDescription(sheetFile(file.toLatin1().constData()), given);
    job.text = QStringLiteral("CAB\nBA");
    // Depth code 2 is the 4 bits per pixel that the command line asks for with "-d 4". The palette
    // below has to be opened with the same code.
    job.depthCode = 2;
    job.shadowOn = true;
    job.shadowX = 1;
    job.shadowY = 1;
    std::unique_ptr<TPalette> palette = conversion::openPaletteFile(pal, job.depthCode);
    // The command line names no text or shadow colour, so the bytes agree only if the program's
    // defaults are palette entries 1 and 2, as set here.
    job.textColor = platform::Color(palette->GetColor(1));
    job.shadowColor = platform::Color(palette->GetColor(2));
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    // A pass that did not finish would leave the store without the full result, so this is checked
    // before the bytes are compared.
    QVERIFY(pass.ConvertFixed(conversion::passInputsOf(job, palette.get()), store).finished);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("out.bin"))), store.TileBytes());
    // The widths go to a second file, whose name is the output name with "w" put before the
    // extension: out.bin gives outw.bin.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("outw.bin"))), store.WidthBytes());
}

void CliSheetTest::glyphSheetConvertsBackAlone()
{
    // A font with its shadow written as a glyph sheet, which alone, shadow off, gives its bytes.
    QTemporaryDir dir;
    const QString font = testsupport::dataPath(QStringLiteral("golden/golden.bdf"));
    const QString pal = sheetFile("abc.pal");
    // Text, depth and palette are shared by both runs, so the source of the glyphs and the shadow
    // are what differs. The text has a space, a line break and a letter outside ASCII, all of
    // which must survive the way through the sheet.
    const QStringList job{QStringLiteral("-t"), QStringLiteral("ABC abc\n\u00e9!"), QStringLiteral("-d"), QStringLiteral("2"),
                          QStringLiteral("-p"), pal};
    auto run = runConvert(job + QStringList{QStringLiteral("--font-file"), font, QStringLiteral("--shadow"), QStringLiteral("1,1"),
                                            QStringLiteral("-o"), QStringLiteral("font.bin"), QStringLiteral("--glyph-sheet"),
                                            QStringLiteral("glyphs.png")},
                          dir.path());
    QCOMPARE(run.exitCode, 0);
    // No cell size, first character or characters file is given: the sheet written by the first
    // run has to carry all of that itself. A plain picture without it is refused, as the row "no
    // cell size" below expects.
    run = runConvert(job + QStringList{QStringLiteral("--font-sheet"), QStringLiteral("glyphs.png"), QStringLiteral("-o"),
                                       QStringLiteral("sheet.bin")},
                     dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("sheet.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("font.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("sheetw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("fontw.bin"))));
    // The tile area is 32768 bytes, so a count of zeros below that shows that some ink was
    // written. Two blank files would also compare equal above.
    QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("font.bin"))).count('\0') < 32768);
}

void CliSheetTest::badSheetWritesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString sheet = sheetFile("abc.png");
    const QString fs = QStringLiteral("--font-sheet");
    const QString cell = QStringLiteral("--cell");
    // Adds the output option to each row's arguments, so every run names a file it could have
    // overwritten. Exit code 2 goes with options that are malformed or do not go together, 1 with
    // a well-formed command line that the sheet, its grid or its characters cannot satisfy.
    const auto row = [&](const char* name, const QStringList& args, int code, const QString& message) {
        QTest::newRow(name) << args + QStringList{QStringLiteral("-o"), QStringLiteral("out.bin")} << code << message;
    };
    const QStringList a{QStringLiteral("-t"), QStringLiteral("A")};
    row("cell without a sheet", a + QStringList{cell, QStringLiteral("8x12")}, 2, QStringLiteral("--cell needs --font-sheet"));
    row("sheet and font", a + QStringList{fs, sheet, QStringLiteral("-f"), QStringLiteral("Default")}, 2,
        QStringLiteral("--font-sheet"));
    row("cell not WxH", a + QStringList{fs, sheet, cell, QStringLiteral("8")}, 2,
        QStringLiteral("--cell takes WIDTHxHEIGHT in pixels, not \"8\""));
    row("margin not a number", a + QStringList{fs, sheet, cell, QStringLiteral("8x12"), QStringLiteral("--cell-margin"), QStringLiteral("x")},
        2, QStringLiteral("--cell-margin takes a number of pixels, not \"x\""));
    row("first char of two", a + QStringList{fs, sheet, cell, QStringLiteral("8x12"), QStringLiteral("--first-char"), QStringLiteral("AB")},
        2, QStringLiteral("--first-char takes one character or U+XXXX, not \"AB\""));
    row("background not RRGGBB",
        a + QStringList{fs, sheet, cell, QStringLiteral("8x12"), QStringLiteral("--sheet-background"), QStringLiteral("fff")}, 2,
        QStringLiteral("--sheet-background takes RRGGBB in hexadecimal, not \"fff\""));
    row("no such sheet", a + QStringList{fs, QStringLiteral("none.png"), cell, QStringLiteral("8x12")}, 1,
        QStringLiteral("Cannot open file \"none.png\". No such file or directory"));
    row("sheet a FIFO", a + QStringList{fs, QStringLiteral("fifo.png"), cell, QStringLiteral("8x12")}, 1,
        QStringLiteral("Cannot open file \"fifo.png\". It is a FIFO, not a regular file"));
    // The message quotes the path as it was given, so the expected text is filled in with the full
    // path of the sheet.
    row("no cell size", a + QStringList{fs, sheet}, 1,
        QStringLiteral("The font sheet \"%1\" holds no cell size; give the size of its cells (--cell WxH)").arg(sheet));
    // 65 is one past the largest cell side. The expected text starts in mid-sentence because the
    // test looks for it anywhere in the error output.
    row("cell too large", a + QStringList{fs, sheet, cell, QStringLiteral("65x12")}, 1,
        QStringLiteral("are 65x12 pixels; a cell is 1 to 64 pixels wide and high"));
    // The sheet is 24x12 pixels: cells of 8x12 make three in one row, while a cell 13 high is one
    // pixel taller than the sheet.
    row("grid does not fit", a + QStringList{fs, sheet, cell, QStringLiteral("8x13")}, 1,
        QStringLiteral("A grid of 8x13 cells with a margin of 0 does not fit the font sheet \"%1\" of 24x12 pixels").arg(sheet));
    // One bit per pixel leaves colours 0 and 1. Pixel (2, 2) lies in the first cell, which spans
    // columns 0 to 7 and rows 0 to 11, and "--first-char A" makes that cell "A".
    row("index past the depth",
        a + QStringList{fs, sheet, cell, QStringLiteral("8x12"), QStringLiteral("--first-char"), QStringLiteral("A"), QStringLiteral("-d"), QStringLiteral("1")},
        1, QStringLiteral("Pixel (2, 2) of the font sheet \"%1\", in the cell of \"A\", is colour 2; the tiles take colours 0 to 1").arg(sheet));
    // The characters file: more than the cells, or one twice.
    row("more characters than cells",
        a + QStringList{fs, sheet, cell, QStringLiteral("8x12"), QStringLiteral("--sheet-chars"), QStringLiteral("four.txt")}, 1,
        QStringLiteral("has 3 cells, fewer than the 4 characters listed"));
    // The file lists A, B and A: three characters for three cells, so the count fits and the
    // repeated "A" is the sole reason to refuse.
    row("character twice",
        a + QStringList{fs, sheet, cell, QStringLiteral("8x12"), QStringLiteral("--sheet-chars"), QStringLiteral("twice.txt")}, 1,
        QStringLiteral("The character \"A\" is listed twice for the font sheet"));
    // four.txt alone would fail with code 1 for its length. Code 2 here means the pair of options
    // is refused before the characters are counted against the cells.
    row("first char and characters",
        a + QStringList{fs, sheet, cell, QStringLiteral("8x12"), QStringLiteral("--first-char"), QStringLiteral("A"),
                        QStringLiteral("--sheet-chars"), QStringLiteral("four.txt")},
        2, QStringLiteral("--first-char"));
}

void CliSheetTest::badSheetWritesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // An earlier output with known content: a refused run must leave it as it was, neither emptied
    // nor replaced.
    testsupport::writeAll(dir.filePath(QStringLiteral("out.bin")), "old");
    // Four characters over two lines. The expected message counts 4, so line breaks are not taken
    // as characters.
    testsupport::writeAll(dir.filePath(QStringLiteral("four.txt")), "AB\nCD\n");
    testsupport::writeAll(dir.filePath(QStringLiteral("twice.txt")), "A\nBA");
    QVERIFY(testsupport::writeAllOrFifo(dir.filePath(QStringLiteral("fifo.png")), {}));
    // Taken after the helper files are in place and before the run, so that a difference later can
    // come only from the run itself.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    const auto run = runConvert(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QStringLiteral("vellomar-convert: ")), qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("out.bin"))), QByteArray("old"));
    // Catches a new file such as outw.bin, which the check of out.bin's content would miss.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
}

QTEST_MAIN(CliSheetTest)
#include "tst_cli_sheet.moc"
