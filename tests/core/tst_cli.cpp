// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// vellomar-convert run as a program: its options, its errors and exit codes, its summary, the
// SNES plane order, the tile sheet and the alphabet file.

#include "settings/AlphabetWriter.h"
#include "support/CliSupport.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using testsupport::runConvert;

namespace {

// The build passes the font's path in as a macro. Given with --font-file, it makes the glyphs
// independent of whichever font a family name would find on the machine.
const QString kDejaVu = QStringLiteral(VELLOMAR_DEJAVU_SANS);

// The tests rely on what this palette holds: exactly 16 entries, so that colour 16 is one too
// many, 248 0 248 at entry 11 and 8 8 8 at entry 8.
QString palette16()
{
    return testsupport::dataPath(QStringLiteral("palette/fixed16.pal"));
}

} // namespace

// Each slot starts the real program and judges it from outside, by exit code, both output streams
// and the files left behind. Code 0 is success, 1 a file or conversion that failed, 2 a wrong
// command line and 3 files written with incomplete glyphs. A tile file of 32768 bytes comes with a
// width file of one byte per glyph, so many checks read the two as a pair. Runs that leave files
// work in a temporary folder, so the slots share no results.
class CliTest : public QObject {
    Q_OBJECT
private slots:
    void leadingFeffIsACharacter();
    void helpDocumentsEveryOption();
    void helpListsTheOptionsInTheirOrder();
    void version();
    void errorsWriteNothing_data();
    void errorsWriteNothing();
    void argumentsNotUtf8Refused_data();
    void argumentsNotUtf8Refused();
    void alphabetPaletteRefused_data();
    void alphabetPaletteRefused();
    void outputsNeverReplaceInputsOrSpecialFiles_data();
    void outputsNeverReplaceInputsOrSpecialFiles();
    void outputsAreWrittenThroughLinks();
    void summaryAndQuiet();
    void selectsTheOffscreenPlatformItself();
    void incompleteGlyphsExitThreeWithFilesWritten();
    void warnsOfPixelsThatMatchNoColour();
    void warnsOfWhiteTextThatLeavesNoInk();
    void snesPlaneOrder_data();
    void snesPlaneOrder();
    void sheetDecodesTheTileArea_data();
    void sheetDecodesTheTileArea();
    void picturesLeaveTheGlyphsAsTheyAre_data();
    void picturesLeaveTheGlyphsAsTheyAre();
    void alphabetFileGivesTheSameBytesAsOptions();
    void optionsOverrideTheAlphabet();
    void familyOfTwoFoundries_data();
    void familyOfTwoFoundries();
    void familyOfThisMachine();
    void helpEndsWithAddresses();
    void answerToAFullOutputFails_data();
    void answerToAFullOutputFails();
    void fullStandardOutputLeavesTheFiles_data();
    void fullStandardOutputLeavesTheFiles();
    void textFileAndLines();
    void widthsSetByHand();
};

void CliTest::helpDocumentsEveryOption()
{
    const auto run = runConvert({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    const QString help = QString::fromUtf8(run.out);
    QVERIFY(help.startsWith(QStringLiteral("Usage: vellomar-convert [OPTIONS] -o TILES.bin")));
    // Absent options are gathered and compared with an empty list at the end, so one failure names
    // all of them.
    QStringList missing;
    for (const char* option :
         {"-a, --alphabet", "-t, --text", "--text-file", "-f, --font", "--font-file", "-s, --size", "-p, --palette",
          "-c, --color", "--shadow <X,Y>", "--shadow-color", "--no-shadow", "-d, --depth", "--align", "--snes-4bpp",
          "-o, --output", "--sheet", "--preview", "--width <C=N>", "--sample <TEXT>", "--sample-png <FILE.png>",
          "--sample-spacing <N>", "--palette-to-tpl", "-q, --quiet", "-h, --help", "--version", "Exit codes"}) {
        if (!help.contains(QString::fromLatin1(option)))
            missing << QString::fromLatin1(option);
    }
    QCOMPARE(missing, QStringList());
    QCOMPARE(runConvert({QStringLiteral("-h")}).out, run.out);
}

// The outputs' options come from the list of export formats; --help keeps each among the options
// that go with it.
void CliTest::helpListsTheOptionsInTheirOrder()
{
    const QString help = QString::fromUtf8(runConvert({QStringLiteral("--help")}).out);
    // Matches two spaces at the start of a line, perhaps a short option with its comma, then the
    // long name, which it captures: "  -a, --alphabet" gives alphabet. Lines of description
    // indented further do not match, as a dash must follow the two spaces. Without the multiline
    // option the anchor would hold only at the very start of the help.
    static const QRegularExpression optionLine(QStringLiteral(R"(^  (?:-\w, )?--([\w-]+))"),
                                               QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = optionLine.globalMatch(help); it.hasNext();)
        names << it.next().captured(1);
    // The whole list is compared, so an option added, dropped or moved in the help needs the same
    // change here. The test above looks only for presence and says nothing of order.
    QCOMPARE(names, (QStringList{QStringLiteral("alphabet"),       QStringLiteral("text"),
                                 QStringLiteral("text-file"),      QStringLiteral("font"),
                                 QStringLiteral("font-file"),      QStringLiteral("size"),
                                 QStringLiteral("palette"),        QStringLiteral("color"),
                                 QStringLiteral("shadow"),         QStringLiteral("shadow-color"),
                                 QStringLiteral("no-shadow"),      QStringLiteral("depth"),
                                 QStringLiteral("align"),          QStringLiteral("snes-4bpp"),
                                 QStringLiteral("order"),          QStringLiteral("font-sheet"),
                                 QStringLiteral("cell"),           QStringLiteral("cell-margin"),
                                 QStringLiteral("cell-spacing"),   QStringLiteral("first-char"),
                                 QStringLiteral("sheet-chars"),    QStringLiteral("sheet-background"),
                                 QStringLiteral("output"),
                                 QStringLiteral("trim-area"),      QStringLiteral("depfile"),
                                 QStringLiteral("sheet"),          QStringLiteral("preview"),
                                 QStringLiteral("width"),          QStringLiteral("sample"),
                                 QStringLiteral("sample-png"),     QStringLiteral("sample-spacing"),
                                 QStringLiteral("widths-asm"),     QStringLiteral("asm-syntax"),
                                 QStringLiteral("widths-c"),       QStringLiteral("glyph-tiles-asm"),
                                 QStringLiteral("tbl"),
                                 QStringLiteral("cgram"),          QStringLiteral("glyph-sheet"),
                                 QStringLiteral("rom"),
                                 QStringLiteral("palette-to-tpl"),
                                 QStringLiteral("quiet"),          QStringLiteral("verbose"),
                                 QStringLiteral("help"),
                                 QStringLiteral("version")}));
}

// --version in the GNU form: the name and version, the copyright, the licence.
void CliTest::version()
{
    const auto run = runConvert({QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    // value() gives an empty array for a line that is not there, so an answer cut short fails the
    // comparison rather than stopping the program. The expected text is joined with the build's
    // version macro at compile time.
    QCOMPARE(lines.value(0), QByteArray("vellomar-convert " VELLOMAR_VERSION));
    QCOMPARE(lines.value(1), QByteArray("Copyright (C) 2027 The Vellomar developers"));
    QVERIFY2(lines.value(2).startsWith("License MIT: <https://"), lines.value(2).constData());
}

// --help ends with where to report problems and the home page.
void CliTest::helpEndsWithAddresses()
{
    // Trimming drops the last line end; with it, the split would leave an empty item at the end
    // and the home page would no longer be the last line.
    const QList<QByteArray> lines = runConvert({QStringLiteral("--help")}).out.trimmed().split('\n');
    // Keeps the index size minus 2 below within the list when the help comes out empty.
    QVERIFY(lines.size() > 2);
    QVERIFY2(lines.at(lines.size() - 2).startsWith("Report problems at <https://"), lines.at(lines.size() - 2).constData());
    QVERIFY2(lines.constLast().startsWith("Home page: <https://"), lines.constLast().constData());
}

// An answer that cannot be written whole is an error, not a success.
void CliTest::answerToAFullOutputFails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("help") << QStringList{QStringLiteral("--help")};
    QTest::newRow("version") << QStringList{QStringLiteral("--version")};
    // A conversion too must fail when its summary cannot be written. Its tile file goes to the
    // system's temporary folder under a fixed name, since a data row has no folder of its own, and
    // the test removes it afterwards.
    QTest::newRow("summary of a conversion")
        << QStringList{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"), QStringLiteral("A"), QStringLiteral("-o"),
                       QDir::temp().filePath(QStringLiteral("vellomar-full-summary.bin"))};
}

void CliTest::answerToAFullOutputFails()
{
    QFETCH(QStringList, arguments);
    QProcess process;
    // On Linux, writing to this device fails as if the disk were full. The program is started
    // through QProcess directly so that its standard output can be sent there.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(VELLOMAR_CONVERT), arguments);
    QVERIFY(process.waitForFinished(60000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("to standard output"));
    // Only the summary row can leave these two files. For the other rows the removal finds nothing
    // and its result is ignored.
    QFile::remove(QDir::temp().filePath(QStringLiteral("vellomar-full-summary.bin")));
    QFile::remove(QDir::temp().filePath(QStringLiteral("vellomar-full-summaryw.bin")));
}

void CliTest::fullStandardOutputLeavesTheFiles_data()
{
    // An output to a standard output that is full: the run fails, and the files it would write
    // beside it are neither made nor changed.
    QTest::addColumn<QStringList>("output");
    // The words by which the error message calls the output, placed into the sentence that the
    // test expects.
    QTest::addColumn<QString>("role");
    QTest::newRow("character table") << QStringList{QStringLiteral("--tbl"), QStringLiteral("-")} << QStringLiteral("character table");
    QTest::newRow("glyph sheet") << QStringList{QStringLiteral("--glyph-sheet"), QStringLiteral("-")} << QStringLiteral("glyph sheet");
    // The dependency file is one more file beside the failing output; it must not appear either.
    QTest::newRow("with a dependency file")
        << QStringList{QStringLiteral("--tbl"), QStringLiteral("-"), QStringLiteral("--depfile"), QStringLiteral("f.d")}
        << QStringLiteral("character table");
}

void CliTest::fullStandardOutputLeavesTheFiles()
{
    QFETCH(QStringList, output);
    QFETCH(QString, role);
    QTemporaryDir dir;
    // The width file exists beforehand and the tile file does not, so one run shows both that an
    // old file keeps its bytes and that a new one is not made.
    testsupport::writeAll(dir.filePath(QStringLiteral("fw.bin")), "old");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(VELLOMAR_CONVERT), QStringList{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"),
                                                                QStringLiteral("AB"), QStringLiteral("-o"), QStringLiteral("f.bin")} +
                                                        output);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("Cannot write the %1 to standard output").arg(role)), qPrintable(err));
    // Neither f.bin nor f.d may be listed. The failed write to standard output therefore has to be
    // noticed before the files take their places.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("fw.bin")});
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("fw.bin"))), QByteArray("old"));
}

void CliTest::errorsWriteNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString pal = palette16();
    const QString t = QStringLiteral("-t");
    const QString o = QStringLiteral("-o");
    const QString out = QStringLiteral("out.bin");
    // Each row is a command line, its exit code and a piece of the message. The test looks for
    // that piece anywhere in the error output, so a row may give only the part that matters.
    const auto row = [&](const char* name, QStringList args, int code, const QString& message) {
        QTest::newRow(name) << args << code << message;
    };
    // What the command line says by itself.
    row("unknown option", {QStringLiteral("--frobnicate"), t, QStringLiteral("A"), o, out}, 2,
        QStringLiteral("Unknown option 'frobnicate'"));
    // The option stands last, so nothing is left to be its value.
    row("value missing", {t, QStringLiteral("A"), o}, 2, QStringLiteral("Missing value after '-o'"));
    row("stray argument", {t, QStringLiteral("A"), o, out, QStringLiteral("extra")}, 2,
        QStringLiteral("Unexpected argument \"extra\""));
    row("no output", {t, QStringLiteral("A")}, 2, QStringLiteral("No tile file given (-o FILE)"));
    row("no characters", {o, out}, 2, QStringLiteral("No characters given"));
    // 0 and 256 lie just outside the two ends of the range 1 to 255.
    row("size 0", {t, QStringLiteral("A"), QStringLiteral("-s"), QStringLiteral("0"), o, out}, 2,
        QStringLiteral("--size takes a number from 1 to 255, not \"0\""));
    row("size 256", {t, QStringLiteral("A"), QStringLiteral("--size"), QStringLiteral("256"), o, out}, 2,
        QStringLiteral("--size takes a number from 1 to 255, not \"256\""));
    // The whole value has to be a number; reading just the leading 13 would let a unit slip
    // through unnoticed.
    row("size not a number", {t, QStringLiteral("A"), QStringLiteral("-s"), QStringLiteral("13pt"), o, out}, 2,
        QStringLiteral("--size takes a number from 1 to 255, not \"13pt\""));
    row("depth 3", {t, QStringLiteral("A"), QStringLiteral("-d"), QStringLiteral("3"), o, out}, 2,
        QStringLiteral("--depth takes 1, 2 or 4, not \"3\""));
    row("align", {t, QStringLiteral("A"), QStringLiteral("--align"), QStringLiteral("bottom"), o, out}, 2,
        QStringLiteral("--align takes top or none, not \"bottom\""));
    // The second offset is good and the first is one below the range: one wrong offset refuses the
    // pair.
    row("shadow offset 0", {t, QStringLiteral("A"), QStringLiteral("--shadow"), QStringLiteral("0,1"), o, out}, 2,
        QStringLiteral("--shadow takes X,Y with offsets from 1 to 5, not \"0,1\""));
    row("shadow one offset", {t, QStringLiteral("A"), QStringLiteral("--shadow"), QStringLiteral("2"), o, out}, 2,
        QStringLiteral("--shadow takes X,Y"));
    row("shadow and no shadow",
        {t, QStringLiteral("A"), QStringLiteral("--shadow"), QStringLiteral("1,1"), QStringLiteral("--no-shadow"), o,
         out},
        2, QStringLiteral("--shadow and --no-shadow cannot be given together"));
    // x.txt does not exist, yet the message is about the two options and the code is 2, not 1. The
    // options are checked against each other before a file is opened.
    row("text twice", {t, QStringLiteral("A"), QStringLiteral("--text-file"), QStringLiteral("x.txt"), o, out}, 2,
        QStringLiteral("--text and --text-file cannot be given together"));
    row("colour without palette", {t, QStringLiteral("A"), QStringLiteral("-c"), QStringLiteral("1"), o, out}, 2,
        QStringLiteral("--color needs a palette (--palette, or the alphabet file's)"));
    // The characters of --text follow the rule of a text file's.
    const auto control = [&](const char* name, const QString& text, const char* found) {
        // Adds the end that the messages for control characters share, so that a row names only
        // the place and the character.
        row(name, {t, text, o, out}, 2, QString::fromUtf8(found) + QStringLiteral(", which no glyph stands for"));
    };
    control("text with a control character", QStringLiteral("A\x01"),
            "Line 1 of \"--text\" holds the control character U+0001");
    control("text with DEL on its second line", QStringLiteral("A\nB\x7f"),
            "Line 2 of \"--text\" holds the control character U+007F");
    control("text with a C1 control", QStringLiteral("A") + QChar(0x9B),
            "Line 1 of \"--text\" holds the control character U+009B");
    const auto width = [&](const char* name, const char* value) {
        // The refused value is quoted whole in the message, so each of these rows also checks that
        // the user sees what was typed.
        row(name, {t, QStringLiteral("A"), QStringLiteral("--width"), QString::fromUtf8(value), o, out}, 2,
            QStringLiteral("--width takes C=N, one character C and a width N from 0 to 255, not \"%1\"")
                .arg(QString::fromUtf8(value)));
    };
    width("width without =", "A");
    width("width of two characters", "AB=3");
    width("width without a character", "=3");
    // A width is stored in one byte, which ends at 255.
    width("width 256", "A=256");
    width("width negative", "A=-1");
    width("width not a number", "A=x");
    // Its form is right, one character and a number; it is the character itself, a control
    // character, that is refused.
    width("width of a control character", "\x1b=1");
    // A character takes one width on the command line, as the README and the help promise.
    row("width given twice for one character",
        {t, QStringLiteral("AB"), QStringLiteral("--width"), QStringLiteral("A=3"), QStringLiteral("--width"),
         QStringLiteral("B=1"), QStringLiteral("--width"), QStringLiteral("A=4"), o, out},
        2, QStringLiteral("--width gives \"A\" (U+0041) a width twice, \"A=3\" and \"A=4\""));
    // Half of the pair is an error, whichever half it is; the next row gives the other one.
    row("sample without its picture", {t, QStringLiteral("A"), QStringLiteral("--sample"), QStringLiteral("A"), o, out},
        2, QStringLiteral("--sample and --sample-png go together"));
    row("sample picture without its text",
        {t, QStringLiteral("A"), QStringLiteral("--sample-png"), QStringLiteral("s.png"), o, out}, 2,
        QStringLiteral("--sample and --sample-png go together"));
    row("sample spacing alone", {t, QStringLiteral("A"), QStringLiteral("--sample-spacing"), QStringLiteral("2"), o, out},
        2, QStringLiteral("--sample-spacing needs --sample and --sample-png"));
    // One past the upper end of the range 0 to 4. The sample and its picture are both given, so
    // nothing but the spacing can be at fault.
    row("sample spacing 5",
        {t, QStringLiteral("A"), QStringLiteral("--sample"), QStringLiteral("A"), QStringLiteral("--sample-png"),
         QStringLiteral("s.png"), QStringLiteral("--sample-spacing"), QStringLiteral("5"), o, out},
        2, QStringLiteral("--sample-spacing takes a number from 0 to 4, not \"5\""));
    row("sample picture named as the tile file",
        {t, QStringLiteral("A"), QStringLiteral("--sample"), QStringLiteral("A"), QStringLiteral("--sample-png"), out,
         o, out},
        2, QStringLiteral("The tile file and the sample line would both be \"out.bin\""));
    // Values that do not fit what they name.
    row("colour past the palette", {t, QStringLiteral("A"), QStringLiteral("-p"), pal, QStringLiteral("-c"),
                                    QStringLiteral("16"), o, out},
        2, QStringLiteral("--color 16 is past the palette, which has 16 entries"));
    // Valid indexes run from 0 to 15 here. The shadow's colour is checked under its own option's
    // name, so the message tells which of the two colours is wrong.
    row("shadow colour past the palette",
        {t, QStringLiteral("A"), QStringLiteral("-p"), pal, QStringLiteral("--shadow"), QStringLiteral("1,1"),
         QStringLiteral("--shadow-color"), QStringLiteral("99"), o, out},
        2, QStringLiteral("--shadow-color 99 is past the palette, which has 16 entries"));
    row("unknown family", {t, QStringLiteral("A"), QStringLiteral("-f"), QStringLiteral("No Such Face"), o, out}, 2,
        QStringLiteral("The font family \"No Such Face\" is not installed"));
    // A generic name is one the font configuration maps to some real font, so it could be drawn.
    // It is still refused, because no installed family bears it.
    row("a generic name", {t, QStringLiteral("A"), QStringLiteral("-f"), QStringLiteral("Monospace"), o, out}, 2,
        QStringLiteral("The font family \"Monospace\" is not installed"));
    // A sample line of 111,112 characters without a glyph, each a 8-pixel box and 1 pixel of
    // spacing: 8 pixels past the widest PNG libpng writes.
    row("sample line wider than a PNG",
        {t, QStringLiteral("A"), QStringLiteral("--sample"), QStringLiteral("B").repeated(111112),
         QStringLiteral("--sample-png"), QStringLiteral("s.png"), o, out},
        2, QStringLiteral("The sample line is 1000008 pixels wide; a PNG picture is at most 1000000 pixels wide"));
    // Files that cannot be read or hold something wrong.
    row("missing palette", {t, QStringLiteral("A"), QStringLiteral("-p"), QStringLiteral("none.pal"), o, out}, 1,
        QStringLiteral("Cannot open file \"none.pal\". No such file or directory"));
    row("bad palette line", {t, QStringLiteral("A"), QStringLiteral("-p"),
                             testsupport::dataPath(QStringLiteral("palette/broken/bad_field.pal")),
                             QStringLiteral("-c"), QStringLiteral("1"), o, out},
        1, QStringLiteral("'12x' is not a valid integer value"));
    // The whole text and its line end reach stderr, a NUL in the quoted field included.
    row("NUL in a palette field", {t, QStringLiteral("A"), QStringLiteral("-p"),
                                   testsupport::dataPath(QStringLiteral("palette/broken/nul_field.pal")), o, out},
        1, QStringLiteral("' is not a valid integer value\n"));
    row("bad alphabet", {QStringLiteral("-a"), testsupport::dataPath(QStringLiteral("alphabet/bad/not-xml.xfc")), o,
                         out},
        1, QStringLiteral("is not a well-formed XML file"));
    // This row has no text to look for, and a search for nothing succeeds in any message. It
    // checks the exit code, the program's name in front and the untouched files.
    row("alphabet without a value", {QStringLiteral("-a"),
                                     testsupport::dataPath(QStringLiteral("alphabet/partial/missing-fonttype.xfc")),
                                     o, out},
        1, QString());
    // The same fault as an unknown family after -f, but with code 1 instead of 2: here the name
    // comes from a file and the command line itself is in order.
    row("alphabet font not installed", {QStringLiteral("-a"),
                                        testsupport::dataPath(QStringLiteral("cli/unknown-font.xfc")), o, out},
        1, QStringLiteral("The font \"No Such Face\" of the alphabet file \"%1\" is not installed")
               .arg(testsupport::dataPath(QStringLiteral("cli/unknown-font.xfc"))));
    row("missing alphabet", {QStringLiteral("-a"), QStringLiteral("none.xfc"), o, out}, 1,
        QStringLiteral("Cannot open file \"none.xfc\""));
    row("missing text file", {QStringLiteral("--text-file"), QStringLiteral("none.txt"), o, out}, 1,
        QStringLiteral("Cannot open file \"none.txt\""));
    // The palette is a file that exists and can be read, so the refusal is about its content and
    // not about opening it.
    row("not a font file", {t, QStringLiteral("A"), QStringLiteral("--font-file"), pal, o, out}, 1,
        QStringLiteral("The file \"%1\" is not a font file").arg(pal));
    const QString crash = testsupport::dataPath(QStringLiteral("fonts/broken/no-bitmap.bdf"));
    // The message tells the glyph and the line inside the font file. The line end is part of the
    // expected text, so nothing may follow on that line.
    row("font file the font engine cannot draw", {t, QStringLiteral("A"), QStringLiteral("--font-file"), crash, o, out},
        1, QStringLiteral("The font file \"%1\" is broken: the glyph \"U+0041\" at line 12 has no BITMAP\n").arg(crash));
    row("missing font file", {t, QStringLiteral("A"), QStringLiteral("--font-file"), QStringLiteral("none.ttf"), o,
                              out},
        1, QStringLiteral("Cannot open file \"none.ttf\""));
    // A device would be read for ever.
    row("font file a device", {t, QStringLiteral("A"), QStringLiteral("--font-file"), QStringLiteral("/dev/zero"), o, out},
        1, QStringLiteral("Cannot open file \"/dev/zero\". It is a device, not a regular file"));
    row("not UTF-8 text", {QStringLiteral("--text-file"), testsupport::dataPath(QStringLiteral("cli/latin1.txt")), o,
                           out},
        1, QStringLiteral("The file \"%1\" is not UTF-8 text").arg(testsupport::dataPath(QStringLiteral("cli/latin1.txt"))));
    // Files that cannot be written: the message names the file, and no file is written when any
    // of them fails.
    row("folder missing", {t, QStringLiteral("A"), o, QStringLiteral("no/such/folder/out.bin")}, 1,
        QStringLiteral("Cannot create file \"no/such/folder/out.bin\". No such file or directory"));
    // The test makes this folder before the run.
    row("output is a folder", {t, QStringLiteral("A"), o, QStringLiteral("folder")}, 1,
        QStringLiteral("Cannot create file \"folder\". Is a directory"));
    // The tile file could be written here and only the sheet fails. That out.bin keeps its old
    // bytes shows that no output is put in place until each one is known to be writable.
    row("sheet is a folder", {t, QStringLiteral("A"), o, out, QStringLiteral("--sheet"), QStringLiteral("folder")}, 1,
        QStringLiteral("Cannot create file \"folder\". Is a directory"));
    row("preview folder missing", {t, QStringLiteral("A"), o, out, QStringLiteral("--preview"),
                                   QStringLiteral("none/p.png")},
        1, QStringLiteral("Cannot create file \"none/p.png\". No such file or directory"));
    // The width file's name is made from the tile file's. For the bare name w the result is w
    // again, so the two outputs meet although the user named only one.
    row("width file named as the tile file", {t, QStringLiteral("A"), o, QStringLiteral("w")}, 2,
        QStringLiteral("The tile file and the width file would both be \"w\""));
    // The width file would be outw.bin and the preview is given as ./outw.bin: the text differs,
    // the file is the same. The comparison has to be of files, while the message repeats the name
    // as it was typed.
    row("preview named as the width file", {t, QStringLiteral("A"), o, out, QStringLiteral("--preview"),
                                            QStringLiteral("./outw.bin")},
        2, QStringLiteral("The width file and the preview would both be \"./outw.bin\""));
    // A dash means standard output for outputs such as the character table; the tile file is not
    // among them.
    row("standard output", {t, QStringLiteral("A"), o, QStringLiteral("-")}, 2,
        QStringLiteral("The tile file cannot be standard output"));
    // What the test ROM cannot show is refused before any file is written.
    const QString rom = QStringLiteral("--rom");
    const QString sfc = QStringLiteral("t.sfc");
    const QString d = QStringLiteral("-d");
    // The text gives glyphs for A and B, the sample also asks for C. The options are well formed,
    // so this is code 1 and not 2.
    row("test ROM: a sample character without a glyph",
        {t, QStringLiteral("AB"), d, QStringLiteral("2"), o, out, rom, sfc, QStringLiteral("--sample"), QStringLiteral("ABC")},
        1, QStringLiteral("The test ROM cannot show \"C\" (U+0043): no glyph stands for it"));
    // No depth is given, and the depth without -d is 1 bpp.
    row("test ROM at 1 bpp", {t, QStringLiteral("AB"), o, out, rom, sfc}, 1,
        QStringLiteral("The test ROM's routine draws 2 and 4 bpp tiles, not 1 bpp"));
    row("test ROM: more lines than the screen", {t, QStringLiteral("A\n").repeated(14), d, QStringLiteral("2"), o, out, rom, sfc},
        1, QStringLiteral("The text takes 14 lines of the test ROM's screen, which holds 13"));
    row("test ROM named as the tile file", {t, QStringLiteral("A"), d, QStringLiteral("2"), o, out, rom, out}, 2,
        QStringLiteral("The tile file and the test ROM would both be \"out.bin\""));
    // With a test ROM the sample text may stand without its picture, as the rows above show. The
    // picture still needs the text.
    row("sample picture without its text, beside a test ROM",
        {t, QStringLiteral("A"), d, QStringLiteral("2"), o, out, rom, sfc, QStringLiteral("--sample-png"),
         QStringLiteral("s.png")},
        2, QStringLiteral("--sample and --sample-png go together"));
}

void CliTest::errorsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // An earlier result that a failed run must leave as it is. It also makes the tile file's name
    // one that already exists, the case in which writing too early would do harm.
    testsupport::writeAll(dir.filePath(QStringLiteral("out.bin")), "old");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const auto run = runConvert(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    const QString err = QString::fromUtf8(run.err);
    // Messages begin with the program's name, so that they can be told apart in the output of a
    // longer build.
    QVERIFY2(err.startsWith(QStringLiteral("vellomar-convert: ")), qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    // The usage line appears for a wrong command line and for nothing else; a missing file would
    // not be helped by it. The comparison of two truth values checks both directions at once.
    QCOMPARE(err.contains(QStringLiteral("Usage: vellomar-convert")), exitCode == 2);
    // Errors go to standard error alone, so a reader of standard output gets nothing it could take
    // for a result.
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("out.bin"))), QByteArray("old"));
    // Hidden entries are listed as well, which also catches a temporary file left behind under a
    // dotted name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("folder"), QStringLiteral("out.bin")}));
    // The listing above does not go into folders, so this one is looked at by itself.
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

void CliTest::argumentsNotUtf8Refused_data()
{
    // printf formats that make the arguments: bytes no UTF-8 text holds, and an encoded U+FFFD,
    // which is text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tileFile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written"); // the tile file made where nothing is refused
    // The octal escape 377 is the byte FF, which occurs nowhere in UTF-8. In the message it
    // appears as the replacement character, so the message itself remains valid text.
    QTest::newRow("a lone byte in the text") << QStringLiteral("A\\377") << QStringLiteral("out.bin")
                                             << QStringLiteral("Argument 2 of the command line, \"A\uFFFD\", is not UTF-8 text")
                                             << QString();
    // Octal 303 is C3, the first byte of a two-byte sequence, with nothing after it.
    QTest::newRow("a cut sequence in the text") << QStringLiteral("\\303") << QStringLiteral("out.bin")
                                                << QStringLiteral("Argument 2 of the command line") << QString();
    // Arguments are counted after the program's name: -t, the text, -o, then the file name, which
    // makes it number 4.
    QTest::newRow("a Latin-1 file name") << QStringLiteral("A") << QStringLiteral("caf\\351.bin")
                                         << QStringLiteral("Argument 4 of the command line, \"caf\uFFFD.bin\"")
                                         << QString();
    // The three bytes EF BF BD are the proper encoding of U+FFFD. A check that decoded the
    // argument and then looked for this character would refuse it by mistake, so the bytes
    // themselves have to be judged.
    QTest::newRow("U+FFFD itself") << QStringLiteral("\\357\\277\\275") << QStringLiteral("out.bin") << QString()
                                   << QStringLiteral("out.bin");
    // A name that holds U+FFFD as its UTF-8 bytes is a name like any other.
    QTest::newRow("U+FFFD in a file name") << QStringLiteral("A") << QStringLiteral("\\357\\277\\275.bin") << QString()
                                           << QStringLiteral("\uFFFD.bin");
}

void CliTest::argumentsNotUtf8Refused()
{
    QFETCH(QString, text);
    QFETCH(QString, tileFile);
    QFETCH(QString, message);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // QProcess encodes its arguments from QString and cannot pass a broken byte, so the shell's
    // printf makes them. The first argument after the script becomes $0, here the converter. exec
    // puts the converter in the shell's place, so the exit code read below is its own. Both
    // placeholders are filled in one call, so nothing inside the first value is taken for the
    // second.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -t \"$(printf '%1')\" -o \"$(printf '%2')\"").arg(text, tileFile),
                   QStringLiteral(VELLOMAR_CONVERT)});
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // A row without a message is one that must succeed: its tile file has to exist under the
    // expected name and hold something.
    if (message.isEmpty()) {
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QFileInfo(dir.filePath(written)).size() > 0);
        return;
    }
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(err.contains(message), qPrintable(err));
    // Refused before any output was begun, the run leaves the folder as empty as it was made.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void CliTest::alphabetPaletteRefused_data()
{
    QTest::addColumn<QByteArray>("content");   // empty: a FIFO
    QTest::addColumn<QString>("message");       // %1: the palette's path
    QTest::newRow("a FIFO") << QByteArray() << QStringLiteral("Cannot open file \"%1\". It is a FIFO, not a regular file\n");
    // The content looks like lines of some other file that a palette path might lead to. None of
    // it may turn up in the message, which consists of the path and a fixed text.
    QTest::newRow("not a palette") << QByteArray("root:x:0:0\nsecret\nhash\nab:cd:ef\n")
                                   << QStringLiteral("\"%1\" is not a JASC-PAL palette\n");
}

// The palette an alphabet file names: a FIFO is refused unopened, a file that is no palette shows
// none of its bytes.
void CliTest::alphabetPaletteRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString palette = dir.filePath(QStringLiteral("p.pal"));
    // With empty content this makes a FIFO. Nothing ever writes to it, so a converter that opened
    // it for reading would wait without end.
    QVERIFY(testsupport::writeAllOrFifo(palette, content));
    const QString alphabet = dir.filePath(QStringLiteral("a.xfc"));
    // The alphabet names its palette as p.pal alone, while the message is expected to give the
    // full path: the name counts from the alphabet file's folder.
    testsupport::writeAll(alphabet, R"(<vellomarconfig><alphabet fonttype="1" align="1" bitd="2" name="DejaVu Sans" )"
                                    R"(palette="p.pal" color="0">AB</alphabet></vellomarconfig>)");
    const auto run = runConvert({QStringLiteral("-a"), alphabet, QStringLiteral("-o"), QStringLiteral("out.bin")}, dir.path());
    QCOMPARE(run.exitCode, 1);
    // The whole error output is compared, not searched for a piece, so any extra byte from the
    // file would show up here.
    QCOMPARE(QString::fromUtf8(run.err), QStringLiteral("vellomar-convert: ") + message.arg(palette));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out.bin"))));
}

void CliTest::outputsNeverReplaceInputsOrSpecialFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The command line is written as one string and split at each space, so no file name in these
    // rows may contain one.
    const auto row = [](const char* name, const char* arguments, int code, const char* message) {
        QTest::newRow(name) << QString::fromLatin1(arguments).split(u' ') << code << QString::fromLatin1(message);
    };
    // The fixture: p.pal and pw.pal palettes, t.txt, a.xfc, f.ttf, result.tpl (a palette),
    // real/font.bin with alias a link to real, link.bin a link to p.pal, a FIFO and a device node.
    row("palette as tile file", "-t A -p p.pal -o p.pal", 2, "The tile file would be written over the palette \"p.pal\"");
    // The user names p.pal as the tile file, and the width file made from that name is pw.pal,
    // which is the palette. The derived name has to be checked as well as the one given.
    row("palette as width file", "-t A -p pw.pal -o p.pal", 2,
        "The width file would be written over the palette \"pw.pal\"");
    // link.bin leads to p.pal. Compared as text the names have nothing in common, so the link must
    // be followed before the comparison, and the message names the palette it leads to.
    row("palette through a link", "-t A -p p.pal -o out.bin --sheet link.bin", 2,
        "The tile sheet would be written over the palette \"p.pal\"");
    row("text file as sheet", "--text-file t.txt -o out.bin --sheet t.txt", 2,
        "The tile sheet would be written over the text file \"t.txt\"");
    row("alphabet file as preview", "-a a.xfc -o out.bin --preview ./a.xfc", 2,
        "The preview would be written over the alphabet file \"a.xfc\"");
    // The path goes into a folder and out again and ends at f.ttf.
    row("font file as tile file", "-t A --font-file f.ttf -o real/../f.ttf", 2,
        "The tile file would be written over the font file \"f.ttf\"");
    // alias is a link to the folder real, so both paths end at one file. Here two outputs collide,
    // where the rows above have an output and an input.
    row("one file through a folder link", "-t A -o real/font.bin --sheet alias/font.bin", 2,
        "The tile file and the tile sheet would both be \"alias/font.bin\"");
    // This option derives the output's name from the palette's. A palette already called
    // result.tpl would get its own name back.
    row("TPL palette over its palette", "--palette-to-tpl result.tpl", 2,
        "The TPL palette would be written over the palette \"result.tpl\"");
    // Code 1, since the command line is in order and only the file system shows what stands under
    // that name. The rows above fail with 2 because two names on the command line are in conflict.
    row("preview a FIFO", "-t A -o out.bin --preview fifo", 1,
        "Cannot create file \"fifo\". It is a FIFO, not a regular file");
    row("tile file a device", "-t A -o null.bin", 1, "Cannot create file \"null.bin\". It is a device, not a regular file");
    row("sheet a device through a link", "-t A -o out.bin --sheet nulllink.png", 1,
        "Cannot create file \"nulllink.png\". It is a device, not a regular file");
}

void CliTest::outputsNeverReplaceInputsOrSpecialFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    // Making a device node needs rights that a test seldom has. The result is kept, so that only
    // the rows that need the node are skipped and the others run anyway.
    const bool device = ::mknod(QFile::encodeName(path("null.bin")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!device && arguments.join(u' ').contains(u"null"))
        QSKIP("cannot make a device node here (it takes root)");
    QVERIFY(QFile::copy(palette16(), path("p.pal")));
    QVERIFY(QFile::copy(palette16(), path("pw.pal")));
    QVERIFY(QFile::copy(palette16(), path("result.tpl")));
    QVERIFY(QFile::copy(testsupport::dataPath(QStringLiteral("alphabet/known.xfc")), path("a.xfc")));
    QVERIFY(QFile::copy(kDejaVu, path("f.ttf")));
    testsupport::writeAll(path("t.txt"), "AB");
    testsupport::writeAll(path("out.bin"), "old");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    testsupport::writeAll(path("real/font.bin"), "old tiles");
    // The target is stored as given and counts from the link's own folder, so the links lead to
    // the right place wherever the temporary folder lies.
    QVERIFY(QFile::link(QStringLiteral("real"), path("alias")));
    QVERIFY(QFile::link(QStringLiteral("p.pal"), path("link.bin")));
    QVERIFY(QFile::link(QStringLiteral("null.bin"), path("nulllink.png")));
    QVERIFY(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0644) == 0);
    // Puts the whole folder tree into a sorted list of texts, so that two states can be compared
    // at once. File contents go in as hexadecimal, which makes a single changed byte visible; the
    // sort is needed because the iterator promises no order.
    const auto snapshot = [&] {
        QStringList files;
        // Without the System flag, FIFOs and devices would be missing from the list, and replacing
        // one of them would go unnoticed.
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            // Links are tested for first, because isDir and isFile follow a link and would report
            // its target. FIFOs and devices are only named, never read: reading the FIFO here
            // would wait for a writer.
            const QString kind = info.isSymLink() ? QStringLiteral("link to ") + info.symLinkTarget()
                                 : info.isDir()   ? QStringLiteral("folder")
                                 : info.isFile()  ? QString::fromLatin1(testsupport::readAll(info.filePath()).toHex())
                                                  : QStringLiteral("special");
            files << info.filePath() + u' ' + kind;
        }
        files.sort();
        return files;
    };
    const QStringList before = snapshot();
    const auto run = runConvert(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // Neither content nor kind may change: a link turned into a plain file counts as a change,
    // even if its bytes are the same.
    QCOMPARE(snapshot(), before);
}

void CliTest::outputsAreWrittenThroughLinks()
{
    // Each output a link: the files they point to get the bytes, and the links stay.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("store")));
    for (const char* name : {"font.bin", "fontw.bin", "sheet.png"}) {
        testsupport::writeAll(dir.filePath(QStringLiteral("store/") + QString::fromLatin1(name)), "old");
        // The old file lies in store and the link beside that folder, so the program is given only
        // the link's name.
        QVERIFY(QFile::link(QStringLiteral("store/") + QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name))));
    }
    const auto run = runConvert({QStringLiteral("-t"), QStringLiteral("AB"), QStringLiteral("-o"), QStringLiteral("font.bin"),
                                 QStringLiteral("--sheet"), QStringLiteral("sheet.png")},
                                dir.path());
    QCOMPARE(run.exitCode, 0);
    for (const char* name : {"font.bin", "fontw.bin", "sheet.png"})
        QVERIFY2(QFileInfo(dir.filePath(QString::fromLatin1(name))).isSymLink(), name);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("store/font.bin"))).size(), 32768);
    // Two characters, two width bytes. The old content was three bytes long, so the size also
    // shows that it was replaced and not just written over at the start.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("store/fontw.bin"))).size(), 2);
    QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("store/sheet.png"))).startsWith("\x89PNG"));
    // Hidden names are included, so a temporary file forgotten beside the targets would be seen.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("store"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("font.bin"), QStringLiteral("fontw.bin"), QStringLiteral("sheet.png")}));
}

void CliTest::summaryAndQuiet()
{
    QTemporaryDir dir;
    // Four characters but three glyphs: the line feed separates lines and gets no glyph. The count
    // in the summary and the size of the width file both depend on this.
    const QStringList args{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"), QStringLiteral("Ab\nc"),
                           QStringLiteral("-d"), QStringLiteral("2"), QStringLiteral("-o"),
                           QStringLiteral("font.bin")};
    const auto run = runConvert(args, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QRegularExpression summary(
        QStringLiteral("^3 glyphs converted, (\\d+) tiles written, (\\d+) of 32768 bytes used\n$"));
    const auto match = summary.match(QString::fromUtf8(run.out));
    QVERIFY2(match.hasMatch(), run.out.constData());
    const QByteArray tiles = testsupport::readAll(dir.filePath(QStringLiteral("font.bin")));
    QCOMPARE(tiles.size(), 32768);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("fontw.bin"))).size(), 3);
    // Bytes used end with the last tile that holds ink.
    const int used = match.captured(2).toInt();
    // A tile at 2 bpp is 8 rows of 2 bytes, 16 bytes in all, and the area is used in whole tiles.
    // With these checks the figure is exact: the last tile counted holds ink, and everything after
    // it is zero.
    QVERIFY(used > 0 && used % 16 == 0);
    QVERIFY(tiles.mid(used - 16, 16) != QByteArray(16, 0));
    QCOMPARE(tiles.mid(used), QByteArray(32768 - used, 0));

    const auto quiet = runConvert(args + QStringList{QStringLiteral("-q")}, dir.path());
    QCOMPARE(quiet.exitCode, 0);
    QCOMPARE(quiet.out, QByteArray());
    // Being quiet may change only what is printed; the tiles must come out the same as before.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("font.bin"))), tiles);
}

void CliTest::selectsTheOffscreenPlatformItself()
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A test run often has this variable set already, and the converter would inherit it. With it
    // and both display variables gone, the program has no display to find and must choose the
    // offscreen platform by itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const auto run = runConvert({QStringLiteral("-t"), QStringLiteral("A"), QStringLiteral("-o"), QStringLiteral("a.bin")},
                                dir.path(), env);
    QCOMPARE(run.exitCode, 0);
    // Qt reports a platform plugin it cannot start on standard error, so silence here is part of
    // the result.
    QCOMPARE(run.err, QByteArray());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("aw.bin"))));
}

void CliTest::incompleteGlyphsExitThreeWithFilesWritten()
{
    QTemporaryDir dir;
    QString text;
    for (int i = 0; i < 400; ++i)
        text.append(QChar(u'A' + i % 26));
    // At 4 bpp a tile takes 32 bytes, so the area holds 32768 / 32 = 1024 tiles. For 400 glyphs
    // that is fewer than 3 tiles each, far too few for letters at size 40.
    const auto run = runConvert({QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-s"), QStringLiteral("40"),
                                 QStringLiteral("-d"), QStringLiteral("4"), QStringLiteral("-t"), text,
                                 QStringLiteral("-o"), QStringLiteral("big.bin")},
                                dir.path());
    // Code 3 stands between success and failure: the files are written in full, but the caller is
    // told that the result has gaps.
    QCOMPARE(run.exitCode, 3);
    QVERIFY(run.out.startsWith("400 glyphs converted, "));
    const QRegularExpression warning(
        QStringLiteral("^vellomar-convert: (\\d+) of 400 glyphs are incomplete in the tile area\n$"));
    const auto match = warning.match(QString::fromUtf8(run.err));
    QVERIFY2(match.hasMatch(), run.err.constData());
    // The exact number depends on how the font is drawn, so only its being above zero is asked
    // for.
    QVERIFY(match.captured(1).toInt() > 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("big.bin"))).size(), 32768);
    // Incomplete glyphs keep their width byte, so a glyph's number still finds its width.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("bigw.bin"))).size(), 400);
}

void CliTest::warnsOfPixelsThatMatchNoColour()
{
    QTemporaryDir dir;
    // A palette of two 4-entry sub-palettes in full 8-bit values, as editors write them.
    const QString pal = dir.filePath(QStringLiteral("two.pal"));
    // At 2 bpp four entries make a sub-palette. Entries 0 to 3 are white, black, red and blue,
    // entries 4 to 7 white, black, green and blue, so the two differ only in their third colour.
    testsupport::writeAll(pal, "JASC-PAL\n0100\n8\n255 255 255\n0 0 0\n255 0 0\n0 0 255\n"
                               "255 255 255\n0 0 0\n0 255 0\n0 0 255\n");
    const QStringList common{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"), QStringLiteral("Ab"),
                             QStringLiteral("-d"), QStringLiteral("2"), QStringLiteral("-p"), pal,
                             QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("--shadow"), QStringLiteral("1,1"),
                             QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("font.bin")};

    // Shadow from the text's sub-palette: every pixel matches, nothing is said.
    const auto same = runConvert(common + QStringList{QStringLiteral("--shadow-color"), QStringLiteral("2")}, dir.path());
    QCOMPARE(same.exitCode, 0);
    QCOMPARE(same.err, QByteArray());

    // Shadow from the other sub-palette: one warning line, the files written, exit code 0.
    const auto other = runConvert(common + QStringList{QStringLiteral("--shadow-color"), QStringLiteral("6")}, dir.path());
    QCOMPARE(other.exitCode, 0);
    // The text has colour 1, and 1 / 4 gives sub-palette 0. The shadow's entry 6 is the green at
    // index 2 of sub-palette 1, a colour that sub-palette 0 lacks, so its pixels match nothing.
    // The warning is printed although -q is given: that option does not silence warnings.
    const QRegularExpression warning(
        QStringLiteral("^vellomar-convert: warning: (\\d+) pixels match no colour of sub-palette 0\n$"));
    const auto match = warning.match(QString::fromUtf8(other.err));
    QVERIFY2(match.hasMatch(), other.err.constData());
    QVERIFY(match.captured(1).toInt() > 0);
    // A warning takes nothing away from the output: the tile area is still written at its full
    // size.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("font.bin"))).size(), 32768);
}

void CliTest::warnsOfWhiteTextThatLeavesNoInk()
{
    // Entry 1 of this palette is 255 255 255: drawn on the white surface, the text leaves no ink.
    QTemporaryDir dir;
    const QString pal = testsupport::dataPath(QStringLiteral("palette/real_tileset_crlf.pal"));
    const QStringList common{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"), QStringLiteral("Ab"),
                             QStringLiteral("-d"), QStringLiteral("4"), QStringLiteral("-p"), pal, QStringLiteral("-q"),
                             QStringLiteral("-o"), QStringLiteral("font.bin")};
    const auto white = runConvert(common + QStringList{QStringLiteral("-c"), QStringLiteral("1")}, dir.path());
    QCOMPARE(white.exitCode, 0);
    // White ink on a white surface cannot be told from no ink, so the run succeeds with a warning.
    // The comparison with zeros below confirms that no pixel was set.
    QCOMPARE(white.err, QByteArray("vellomar-convert: warning: The text colour is $FFFFFF, the white of the conversion "
                                   "surface: it leaves no ink\n"));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("font.bin"))), QByteArray(32768, 0));

    // The same command with another entry of the palette: the warning depends on the colour and
    // not on the palette being there.
    const auto dark = runConvert(common + QStringList{QStringLiteral("-c"), QStringLiteral("0")}, dir.path());
    QCOMPARE(dark.exitCode, 0);
    QCOMPARE(dark.err, QByteArray());
}

// The rows of the glyph "B" of the bitmap font fixture: ink in every row and column, so nothing
// is trimmed and its one tile holds the rows as they stand.
static const QByteArray kRows = QByteArray::fromHex("ff80c0a0908884ff");

// The tile of those rows in colour index 11 (binary 1011) at 4 bpp: planes 0, 1 and 3 carry the
// rows, plane 2 is empty.
static QByteArray rowInterleavedTile()
{
    // Each row gives four bytes, one per plane, before the next row begins: the row FF becomes FF
    // FF 00 FF. Eight rows make the 32 bytes of a tile. The zero is appended as a character, since
    // as a string it would end at once and add nothing.
    QByteArray tile;
    for (const char row : kRows)
        tile.append(row).append(row).append('\0').append(row);
    return tile;
}

// The same pixels in the SNES order: first planes 0 and 1 of all eight rows, then planes 2 and 3
// of all eight. The row 80 puts 80 80 into the first half and 00 80 into the second, so each half
// has 16 bytes.
static QByteArray planePairsTile()
{
    QByteArray low;
    QByteArray high;
    for (const char row : kRows) {
        low.append(row).append(row);
        high.append('\0').append(row);
    }
    return low + high;
}

void CliTest::snesPlaneOrder_data()
{
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("align");
    QTest::addColumn<bool>("snes");
    QTest::addColumn<QByteArray>("tile");
    QTest::newRow("4 bpp, rows interleaved") << QStringLiteral("4") << QStringLiteral("none") << false
                                             << rowInterleavedTile();
    QTest::newRow("4 bpp, SNES plane pairs") << QStringLiteral("4") << QStringLiteral("none") << true
                                             << planePairsTile();
    // The glyph's ink begins in the top row, so aligning to the top cannot move it, and the tile
    // expected is that of the row before.
    QTest::newRow("4 bpp, SNES plane pairs, top") << QStringLiteral("4") << QStringLiteral("top") << true
                                                  << planePairsTile();
    // Entry 11 is colour 3 of sub-palette 2 at 2 bpp: planes 0 and 1, the same in both orders.
    QByteArray twoBpp;
    for (const char row : kRows)
        twoBpp.append(row).append(row);
    // The option for the SNES order is given here as well and must change nothing: a tile of two
    // planes has only one pair.
    QTest::newRow("2 bpp unchanged") << QStringLiteral("2") << QStringLiteral("none") << true << twoBpp;
}

void CliTest::snesPlaneOrder()
{
    QFETCH(QString, depth);
    QFETCH(QString, align);
    QFETCH(bool, snes);
    QFETCH(QByteArray, tile);
    QTemporaryDir dir;
    QStringList args{QStringLiteral("--font-file"), testsupport::dataPath(QStringLiteral("cli/block8.bdf")),
                     QStringLiteral("-t"), QStringLiteral("B"), QStringLiteral("-p"), palette16(),
                     QStringLiteral("-c"), QStringLiteral("11"), QStringLiteral("-d"), depth,
                     QStringLiteral("--align"), align, QStringLiteral("-o"), QStringLiteral("f.bin")};
    if (snes)
        args << QStringLiteral("--snes-4bpp");
    const auto run = runConvert(args, dir.path());
    QCOMPARE(run.exitCode, 0);
    // The rest of the area has to be zero too, so a tile written twice or in the wrong place would
    // fail. At 4 bpp that is 32 bytes of tile and 32736 of zeros.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("f.bin"))),
             tile + QByteArray(32768 - int(tile.size()), 0));
    // One glyph, one byte: the ink reaches from the first column to the last, which is a width of
    // 8.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("fw.bin"))), QByteArray("\x08"));
}

void CliTest::sheetDecodesTheTileArea_data()
{
    QTest::addColumn<QStringList>("extra");
    // The height follows from the tile's size. The sheet is 128 pixels wide, 16 tiles. At 4 bpp
    // the area holds 32768 / 32 = 1024 tiles, that is 64 rows of 8 pixels, or 512. Half the depth
    // doubles the number of tiles, so 2 bpp gives 1024 and 1 bpp 2048.
    QTest::addColumn<int>("height");
    QTest::addColumn<QRgb>("ink");
    QTest::addColumn<QRgb>("empty");
    QTest::newRow("4 bpp, palette entry 11")
        << QStringList{QStringLiteral("-d"), QStringLiteral("4"), QStringLiteral("-p"), palette16(),
                       QStringLiteral("-c"), QStringLiteral("11")}
        << 512 << qRgb(248, 0, 248) << qRgb(0, 0, 0);
    // Only the order of the bytes in the tile file changes. The picture expected is that of the
    // row above, so the sheet has to be decoded in the order in which the tiles were written.
    QTest::newRow("4 bpp SNES order, palette entry 11")
        << QStringList{QStringLiteral("-d"), QStringLiteral("4"), QStringLiteral("-p"), palette16(),
                       QStringLiteral("-c"), QStringLiteral("11"), QStringLiteral("--snes-4bpp")}
        << 512 << qRgb(248, 0, 248) << qRgb(0, 0, 0);
    // Entry 11 lies in sub-palette 2, which holds entries 8 to 11. An empty pixel therefore has
    // the colour of entry 8, which is 8 8 8, and not the black of entry 0.
    QTest::newRow("2 bpp, sub-palette 2") << QStringList{QStringLiteral("-d"), QStringLiteral("2"), QStringLiteral("-p"),
                                                         palette16(), QStringLiteral("-c"), QStringLiteral("11")}
                                          << 1024 << qRgb(248, 0, 248) << qRgb(8, 8, 8);
    QTest::newRow("2 bpp without a palette: grey ramp")
        << QStringList{QStringLiteral("-d"), QStringLiteral("2")} << 1024 << qRgb(170, 170, 170) << qRgb(255, 255, 255);
    QTest::newRow("1 bpp without a palette") << QStringList{} << 2048 << qRgb(0, 0, 0) << qRgb(255, 255, 255);
}

void CliTest::sheetDecodesTheTileArea()
{
    QFETCH(QStringList, extra);
    QFETCH(int, height);
    QFETCH(QRgb, ink);
    QFETCH(QRgb, empty);
    QTemporaryDir dir;
    // The character is the full block, whose ink fills its cell, so the first tile has the same
    // colour throughout.
    const auto run = runConvert(QStringList{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"),
                                            QStringLiteral("\u2588"), QStringLiteral("-o"), QStringLiteral("f.bin"),
                                            QStringLiteral("--sheet"), QStringLiteral("sheet.png")} +
                                    extra,
                                dir.path());
    QCOMPARE(run.exitCode, 0);
    const QImage sheet(dir.filePath(QStringLiteral("sheet.png")));
    QCOMPARE(sheet.size(), QSize(128, height));
    // The block's first tile is all ink; the tile area's last tile is empty: index 0 of the
    // sub-palette.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            QCOMPARE(sheet.pixel(x, y) & 0xFFFFFF, ink & 0xFFFFFF);
    }
    QCOMPARE(sheet.pixel(127, height - 1) & 0xFFFFFF, empty & 0xFFFFFF);
}

void CliTest::picturesLeaveTheGlyphsAsTheyAre_data()
{
    // A run that draws no picture, with a font file that has every character, reads no system font
    // configuration; any other run reads it, to draw what the file lacks from another font. Either
    // way the glyphs are the same as a run that draws a picture too, which always reads it.
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    const QString bdf = testsupport::dataPath(QStringLiteral("cli/block8.bdf"));
    QTest::newRow("the file has every character") << kDejaVu << QStringLiteral("Hamburg\nÄÖÜ €");
    QTest::newRow("a line that only breaks") << kDejaVu << QStringLiteral("A\r\nB\n");
    // The Latin letters come from the given file and the ideograph between them from another font,
    // so one text mixes both sources.
    QTest::newRow("a character from another font") << kDejaVu << QStringLiteral("A\u65E5B");
    QTest::newRow("a bitmap font lacking one") << bdf << QStringLiteral("AB\u00E9");
}

void CliTest::picturesLeaveTheGlyphsAsTheyAre()
{
    QFETCH(QString, font);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QStringList job{QStringLiteral("--font-file"), font, QStringLiteral("-t"), text, QStringLiteral("-d"),
                          QStringLiteral("4"), QStringLiteral("--shadow"), QStringLiteral("1,1"), QStringLiteral("-q")};
    // The two runs differ only in the picture and in their output names, which keeps both pairs of
    // files side by side for the comparison.
    const auto alone = runConvert(job + QStringList{QStringLiteral("-o"), QStringLiteral("a.bin")}, dir.path());
    const auto withPicture = runConvert(job + QStringList{QStringLiteral("-o"), QStringLiteral("b.bin"),
                                                          QStringLiteral("--sheet"), QStringLiteral("b.png")},
                                        dir.path());
    // Code 3 is accepted because incomplete glyphs are still written, and what counts here is that
    // both runs agree. How large a glyph from another font comes out may differ from machine to
    // machine.
    QVERIFY2(alone.exitCode == 0 || alone.exitCode == 3, alone.err.constData());
    QCOMPARE(withPicture.exitCode, alone.exitCode);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("aw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))));
}

void CliTest::alphabetFileGivesTheSameBytesAsOptions()
{
    // known.xfc: font type 8x8, align Top, 4 bpp, DejaVu Sans, shadow 3,4.
    QTemporaryDir dir;
    const auto fromFile = runConvert({QStringLiteral("-a"), testsupport::dataPath(QStringLiteral("alphabet/known.xfc")),
                                      QStringLiteral("-o"), QStringLiteral("a.bin")},
                                     dir.path());
    // The family is written in small letters, unlike in the alphabet file, so the equal bytes also
    // show that case does not matter in a font's name.
    const auto fromOptions = runConvert(
        {QStringLiteral("-t"), QStringLiteral("ABC abc <&> \"quoted\"\nÄÖÜ €\n日本 😀\n"), QStringLiteral("-f"),
         QStringLiteral("dejavu sans"), QStringLiteral("-d"), QStringLiteral("4"), QStringLiteral("--align"),
         QStringLiteral("top"), QStringLiteral("--shadow"), QStringLiteral("3,4"), QStringLiteral("-o"),
         QStringLiteral("b.bin")},
        dir.path());
    // Some of these characters may be drawn from whatever other font the machine has, so either
    // code can be right. The next line demands only that it is the same for both.
    QVERIFY(fromFile.exitCode == 0 || fromFile.exitCode == 3);
    QCOMPARE(fromOptions.exitCode, fromFile.exitCode);
    // The summary and the warnings have to agree as well as the files, so the user cannot tell
    // which way the job was given.
    QCOMPARE(fromFile.out, fromOptions.out);
    QCOMPARE(fromFile.err, fromOptions.err);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("aw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))));
}

void CliTest::optionsOverrideTheAlphabet()
{
    QTemporaryDir dir;
    const QString alphabet = testsupport::dataPath(QStringLiteral("alphabet/known.xfc"));
    // Text, shadow, depth and alignment are replaced, while the font still comes from the file.
    const auto overridden =
        runConvert({QStringLiteral("-a"), alphabet, QStringLiteral("-t"), QStringLiteral("Hi"), QStringLiteral("--no-shadow"),
                    QStringLiteral("-d"), QStringLiteral("1"), QStringLiteral("--align"), QStringLiteral("none"),
                    QStringLiteral("-o"), QStringLiteral("a.bin")},
                   dir.path());
    QCOMPARE(overridden.exitCode, 0);
    // A font option stands in for the alphabet's font, which then need not be installed.
    const auto otherFont = runConvert({QStringLiteral("-a"), testsupport::dataPath(QStringLiteral("cli/unknown-font.xfc")),
                                       QStringLiteral("-f"), QStringLiteral("DejaVu Sans"), QStringLiteral("-d"),
                                       QStringLiteral("1"), QStringLiteral("-o"), QStringLiteral("c.bin")},
                                      dir.path());
    QCOMPARE(otherFont.exitCode, 0);
    // This run states only the text and the font. That its bytes equal those of the overridden
    // file means that 1 bpp, no alignment and no shadow are what holds when nothing is given.
    const auto plain = runConvert({QStringLiteral("-t"), QStringLiteral("Hi"), QStringLiteral("-f"),
                                   QStringLiteral("DejaVu Sans"), QStringLiteral("-o"), QStringLiteral("b.bin")},
                                  dir.path());
    QCOMPARE(plain.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("aw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))));
    // The text and the remaining values of that file have to amount to those of the plain run;
    // only its font is out of reach.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("c.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    // Options before -a override it as well.
    const auto before = runConvert({QStringLiteral("-t"), QStringLiteral("Hi"), QStringLiteral("--no-shadow"),
                                    QStringLiteral("-d"), QStringLiteral("1"), QStringLiteral("--align"),
                                    QStringLiteral("none"), QStringLiteral("-a"), alphabet, QStringLiteral("-o"),
                                    QStringLiteral("d.bin")},
                                   dir.path());
    // The options stand before -a here. If the file were applied as soon as it is met, its values
    // would cover the ones given earlier, so the options have to be laid over it after the whole
    // command line is read.
    QCOMPARE(before.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("d.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("dw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))));
}

void CliTest::familyOfTwoFoundries_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString f = QStringLiteral("-f");
    const QString t = QStringLiteral("-t");
    const QString b = QStringLiteral("B");
    QTest::newRow("the family") << QStringList{f, QStringLiteral("Twin Block"), t, b};
    // Another mix of capitals for the same family; the glyph expected is the same for all rows.
    QTest::newRow("in other case") << QStringList{f, QStringLiteral("TWIN block"), t, b};
    // The foundry in brackets has no upright face at all. Taken strictly, the name would lead to
    // the italic one; it has to lead to the family.
    QTest::newRow("with the foundry of only an italic face") << QStringList{f, QStringLiteral("Twin Block [Alpha]"), t, b};
    // An alphabet file saved with a foundry in its font name, as older files are.
    QTest::newRow("an alphabet file's name with that foundry")
        << QStringList{QStringLiteral("-a"), testsupport::dataPath(QStringLiteral("fonts/twin-block-alpha.xfc"))};
}

void CliTest::familyOfTwoFoundries()
{
    // Twin Block is installed under foundries Alpha (only an italic face) and Zulu (upright and
    // bold): whatever the name, the upright face of normal weight is drawn.
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    // The fetched list is this row's own copy, so appending the output options changes no other
    // row. The environment gives the program the set of fonts in which the family exists.
    const auto run = runConvert(arguments << QStringLiteral("-q") << QStringLiteral("-o") << QStringLiteral("f.bin"),
                                dir.path(), testsupport::twinBlockEnvironment(dir.path()));
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QByteArray tile = testsupport::kTwinBlockUpright;
    // No depth is given, so the tile is 1 bpp: 8 rows of one byte. The italic or the bold face
    // would give other bytes than the upright one.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("f.bin"))), tile + QByteArray(32768 - 8, 0));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("fw.bin"))), QByteArray("\x08"));

    // The generic names of the font configuration, all of which draw Twin Block here, are no family.
    const auto generic = runConvert({QStringLiteral("-f"), QStringLiteral("Serif"), QStringLiteral("-t"),
                                     QStringLiteral("B"), QStringLiteral("-o"), QStringLiteral("g.bin")},
                                    dir.path(), testsupport::twinBlockEnvironment(dir.path()));
    // An unknown name after -f is an error of the command line, hence 2, even though the font
    // system would offer a font for it.
    QCOMPARE(generic.exitCode, 2);
    QVERIFY2(generic.err.contains("The font family \"Serif\" is not installed"), generic.err.constData());
}

void CliTest::familyOfThisMachine()
{
    // The URW fonts of the set-up list Nimbus Sans under three foundries; -f takes its name alone,
    // and the name with its italic foundry, as older alphabet files hold it, draws the same.
    QTemporaryDir dir;
    const auto run = runConvert({QStringLiteral("-f"), QStringLiteral("Nimbus Sans"), QStringLiteral("-t"),
                                 QStringLiteral("Hamburg"), QStringLiteral("-q"), QStringLiteral("-o"),
                                 QStringLiteral("a.bin")},
                                dir.path());
    // Only this one message with code 2 skips the test. Any other failure goes on to the check
    // below and is reported.
    if (run.exitCode == 2 && run.err.contains("is not installed"))
        QSKIP("Nimbus Sans (fonts-urw-base35) is not installed here");
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The space before the closing bracket belongs to the foundry's name and has to be kept.
    const auto withFoundry = runConvert({QStringLiteral("-f"), QStringLiteral("Nimbus Sans [URW ]"),
                                         QStringLiteral("-t"), QStringLiteral("Hamburg"), QStringLiteral("-q"),
                                         QStringLiteral("-o"), QStringLiteral("b.bin")},
                                        dir.path());
    QCOMPARE(withFoundry.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))));
}

void CliTest::textFileAndLines()
{
    // A UTF-8 file with a byte order mark and CR LF line ends gives the glyphs of --text with LF.
    QTemporaryDir dir;
    // The mark is a literal of its own because the next letter is A: in one literal, A would be
    // read as a further hexadecimal digit of the last escape.
    testsupport::writeAll(dir.filePath(QStringLiteral("chars.txt")), QByteArray("\xEF\xBB\xBF") + "A\xC3\x84\r\n\r\nz\r\n");
    const QStringList common{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-d"), QStringLiteral("2")};
    const auto fromFile = runConvert(common + QStringList{QStringLiteral("--text-file"), QStringLiteral("chars.txt"),
                                                          QStringLiteral("-o"), QStringLiteral("a.bin")},
                                     dir.path());
    QCOMPARE(fromFile.exitCode, 0);
    // A, Ä and z. Neither the byte order mark nor the line ends nor the empty line between them
    // counts as a glyph.
    QVERIFY(fromFile.out.startsWith("3 glyphs converted"));
    const auto fromText = runConvert(common + QStringList{QStringLiteral("-t"), QStringLiteral("AÄ\n\nz"),
                                                          QStringLiteral("-o"), QStringLiteral("b.bin")},
                                     dir.path());
    QCOMPARE(fromText.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("aw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))));
}

void CliTest::widthsSetByHand()
{
    QTemporaryDir dir;
    // The letter l stands at positions 0 and 2, the space at 1 and the comma at 3, and the width
    // file follows this order.
    const QString text = QStringLiteral("l l,");
    // All runs write the same f.bin and fw.bin, so what a later check needs from an earlier run
    // has to be read before the next one starts.
    const auto run = [&](QStringList args) {
        return runConvert(QStringList{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-s"), QStringLiteral("9"),
                                      QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("f.bin")}
                              + args,
                          dir.path());
    };
    const auto widths = [&] { return testsupport::readAll(dir.filePath(QStringLiteral("fw.bin"))); };
    QCOMPARE(run({QStringLiteral("-t"), text}).exitCode, 0);
    const QByteArray trimmed = widths();
    // The space has a glyph and a width like any other character, so there are four bytes.
    QCOMPARE(trimmed.size(), 4);
    const QByteArray tiles = testsupport::readAll(dir.filePath(QStringLiteral("f.bin")));

    // --width sets every glyph of its character; the tiles stay as they are.
    auto r = run({QStringLiteral("-t"), text, QStringLiteral("--width"), QStringLiteral("l=200"), QStringLiteral("--width"),
                  QStringLiteral(" =3")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    // 200 is C8 and appears at both places of the letter l, the space gets 3, and the comma keeps
    // the width found by trimming.
    QCOMPARE(widths(), QByteArray("\xC8\x03\xC8", 3) + trimmed.right(1));
    // The new width is far larger than the glyph, yet the tiles are the same: widths set by hand
    // reach only the width file.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("f.bin"))), tiles);

    // An alphabet file's widths apply; --width adds to them or replaces one; a width for a
    // character the text does not hold has no effect and is warned of.
    settings::AlphabetSettings s;
    s.text = text;
    s.fontType = 1;
    s.align = 1;
    s.depth = 0;
    s.fontName = QStringLiteral("DejaVu Sans");
    s.widths.set(U',', 7);
    s.widths.set(U'l', 1);
    // The text holds no q. This entry is there for the warning that the next run has to give.
    s.widths.set(U'q', 9);
    const QString alphabet = dir.filePath(QStringLiteral("a.xfc"));
    settings::writeAlphabetFile(alphabet, s);
    // The fixed options in run give the same font file and size as before, so the trimmed width of
    // the space can be taken from the first run.
    r = run({QStringLiteral("-a"), alphabet});
    QCOMPARE(r.exitCode, 0);
    // Both letters l get 1 from the alphabet file and the comma 7; the space has no entry there
    // and keeps its trimmed width.
    QCOMPARE(widths(), QByteArray("\x01", 1) + trimmed.mid(1, 1) + QByteArray("\x01\x07", 2));
    QCOMPARE(r.err, QByteArray("vellomar-convert: warning: The width set for \"q\" (U+0071) has no effect: the text "
                               "does not hold the character\n"));
    // One width stands before -a and two after it, to show that the order does not matter. In
    // "==2" the first sign is the character and the second one the separator, so the value cannot
    // simply be cut wherever an equals sign is found.
    r = run({QStringLiteral("--width"), QStringLiteral("l=4"), QStringLiteral("-a"), alphabet, QStringLiteral("--width"),
             QStringLiteral("==2"), QStringLiteral("--width"), QStringLiteral("q=0"), QStringLiteral("-t"), QStringLiteral("l=,q")});
    QCOMPARE(r.exitCode, 0);
    // 4 from the command line replaces the file's 1 for the letter l; the file's other entries
    // remain in force.
    QCOMPARE(widths().left(1), QByteArray("\x04"));
    QCOMPARE(widths().mid(1, 1), QByteArray("\x02"));
    // The comma keeps the file's 7 and q gets 0 in place of 9: zero is a width that was set, not a
    // sign that none was. The length is given because a literal with a zero byte would otherwise
    // end there.
    QCOMPARE(widths().mid(2, 2), QByteArray("\x07\x00", 2));
    // With q now in the text, its width has an effect and the earlier warning must be gone.
    QCOMPARE(r.err, QByteArray());
}

// A U+FEFF that -t starts with is a character given, as any other, not a byte order mark.
void CliTest::leadingFeffIsACharacter()
{
    QTemporaryDir dir;
    // In a text file the same character at the start is a byte order mark and is dropped, as
    // textFileAndLines shows. On the command line there is no such mark, so it has to be kept.
    const auto run = runConvert({QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"), QStringLiteral("\uFEFFab"),
                                 QStringLiteral("-o"), QStringLiteral("font.bin"), QStringLiteral("--tbl"),
                                 QStringLiteral("font.tbl"), QStringLiteral("-q")},
                                dir.path());
    QCOMPARE(run.exitCode, 0);
    // Codes are given in the order of the text, starting at 00. EF BB BF is U+FEFF in UTF-8 and
    // stands after the first equals sign as the character of code 00, not at the start of the file
    // as a mark.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("font.tbl"))), QByteArray("00=\xef\xbb\xbf\n01=a\n02=b\n"));
    // The character also has its own width byte, so the table and the width file count alike.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("fontw.bin"))).size(), 3);
}

// The test program itself needs no window system, since it only starts another process and looks
// at files; reading a PNG into a QImage works without one.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
