// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// vellomar-convert with an alphabet file that holds the whole job, and the tables it writes for a
// game's build: the width table for ca65 (assembled by ca65), asar, WLA-DX and C (compiled and read
// back), the character table and the CGRAM palette, all in the run's one set of files.

#include "SNESImage/SNESImage.h"
#include "conversion/CharacterTable.h"
#include "conversion/WidthTable.h"
#include "palette/Cgram.h"
#include "support/CliSupport.h"
#include "support/TestSupport.h"
#include "support/ToolSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::runConvert;

namespace {

// The 16-entry palette shared by the tests, with entries numbered from 0 to 15. tablesOfARun turns
// it into 32 bytes of CGRAM, two per entry.
QString palette16()
{
    return testsupport::dataPath(QStringLiteral("palette/fixed16.pal"));
}

// Only builds the path and does not look whether the file is there. The row for a missing palette
// relies on this: it uses job("no-such.pal") to spell the path the error must name.
QString job(const char* name)
{
    return testsupport::dataPath(QStringLiteral("alphabet/job/") + QString::fromLatin1(name));
}

// The text of job/full.xfc.
const QString kFullText = QStringLiteral("Wig \u00c41;*/\\\n\u00ff\u20ac jq\"AW");

// Gives the characters in glyph order, so that index g here is byte g of the width file. Repeated
// characters stay, as each has a glyph of its own; line feeds are dropped because they have none.
// toUcs4 keeps a character outside the BMP as one element, where QString would count two.
std::vector<char32_t> glyphsOf(const QString& text)
{
    std::vector<char32_t> glyphs;
    for (const char32_t c : text.toUcs4()) {
        if (c != U'\n')
            glyphs.push_back(c);
    }
    return glyphs;
}

// Lists hidden entries too, so that a temporary file left behind by a run shows up. QDir sorts by
// name unless told otherwise, which lets two lists be compared directly. Subfolders are named but
// not entered.
QStringList files(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Each test makes its own QTemporaryDir and passes it to runConvert as the working folder, so
// relative names in the arguments land there and the tests share no state. Most checks compare
// bytes between two runs, or between a run and the core's table functions called directly. Qt Test
// calls a slot ending in _data first and then runs the slot of the same name once per row.
class CliJobTest : public QObject {
    Q_OBJECT
private slots:
    void errorsWriteNothing_data();
    void errorsWriteNothing();
    void alphabetJobGivesTheBytesOfItsOptions();
    void optionsOverrideTheJob();
    void widthsSetByHandInTheJobAndTheTables();
    void colourEntriesNeedAPalette();
    void tablesOfARun();
    void asmSyntaxes_data();
    void asmSyntaxes();
    void tablesJoinTheRunsFiles();
};

// Names given without job() are relative to the temporary folder that errorsWriteNothing fills:
// out.bin, folder, p.pal, big.pal and j.xfc. A new row that needs another input must have it
// created there.
void CliJobTest::errorsWriteNothing_data()
{
    // The names and types of these columns must agree with the QFETCH lines of errorsWriteNothing,
    // and their order with the values that row streams in.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString o = QStringLiteral("-o");
    const QString out = QStringLiteral("out.bin");
    const QString a = QStringLiteral("-a");
    const QString t = QStringLiteral("-t");
    // The message may be just a part of the error, since the test looks for it with contains. Some
    // rows stop in the middle of a sentence for that reason.
    const auto row = [](const char* name, const QStringList& arguments, int code, const QString& message) {
        QTest::newRow(name) << arguments << code << message;
    };
    // The alphabet file's job, wrong: exit 1, as for any file that holds something wrong.
    row("the alphabet's palette does not exist", {a, job("missing-palette.xfc"), o, out}, 1,
        QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(job("no-such.pal")));
    // Entries count from 0, so 16 is the first number past a palette of 16.
    row("the alphabet's colour past the palette", {a, job("color-past-end.xfc"), o, out}, 1,
        QStringLiteral("The \"color\" attribute of the alphabet file \"%1\" names palette entry 16, past the palette, "
                       "which has 16 entries")
            .arg(job("color-past-end.xfc")));
    row("the alphabet's shadow colour past the palette", {a, job("shadowcolor-past-end.xfc"), o, out}, 1,
        QStringLiteral("The \"shadowcolor\" attribute of the alphabet file \"%1\" names palette entry 40")
            .arg(job("shadowcolor-past-end.xfc")));
    // The same alphabet file succeeds in colourEntriesNeedAPalette, where -p supplies the palette.
    row("the alphabet's colour without a palette", {a, job("color-without-palette.xfc"), o, out}, 1,
        QStringLiteral("names palette entry 1, but there is no palette to take it from"));
    // An option's entry over the alphabet's is the option's to refuse: a usage error naming it.
    row("an option's colour past the palette over the alphabet's",
        {a, job("color-past-end.xfc"), QStringLiteral("-c"), QStringLiteral("20"), o, out}, 2,
        QStringLiteral("--color 20 is past the palette, which has 16 entries"));
    // Entry 20 takes the place of the file's 40, and both are past the end. If the file's entry
    // were looked up first, the exit code would be 1 and the message would name the attribute
    // instead of the option.
    row("an option's shadow colour past the palette over the alphabet's",
        {a, job("shadowcolor-past-end.xfc"), QStringLiteral("--shadow"), QStringLiteral("1,1"),
         QStringLiteral("--shadow-color"), QStringLiteral("20"), o, out},
        2, QStringLiteral("--shadow-color 20 is past the palette, which has 16 entries"));
    row("an unknown order", {a, job("unknown-order.xfc"), o, out}, 1,
        QStringLiteral("The \"order\" attribute of \"alphabet\" is \"planar\": it takes \"row\" or \"snes\""));
    // 0 is the value just below the accepted range.
    row("size 0", {a, job("size-0.xfc"), o, out}, 1,
        QStringLiteral("The \"size\" attribute of \"alphabet\" is 0: a size takes 1 to 255 points"));
    // A palette of more entries than the console holds stops the run before anything is drawn.
    row("a palette too large for CGRAM",
        {t, QStringLiteral("A"), QStringLiteral("-p"), QStringLiteral("big.pal"), o, out, QStringLiteral("--cgram"),
         QStringLiteral("c.cgr")},
        1, QStringLiteral("The palette has 257 entries, more than the 256 colours"));
    // The command line, wrong: exit 2.
    row("--asm-syntax alone", {t, QStringLiteral("A"), QStringLiteral("--asm-syntax"), QStringLiteral("asar"), o, out},
        2, QStringLiteral("--asm-syntax needs --widths-asm"));
    // --widths-asm is given as well, so that the run gets past the check of the row above and is
    // refused for the assembler's name.
    row("an unknown assembler",
        {t, QStringLiteral("A"), QStringLiteral("--widths-asm"), QStringLiteral("w.s"), QStringLiteral("--asm-syntax"),
         QStringLiteral("nasm"), o, out},
        2, QStringLiteral("--asm-syntax takes ca65, asar or wla, not \"nasm\""));
    // The same wrong word as in unknown-order.xfc, but on the command line it is a usage error:
    // exit 2 instead of 1.
    row("an unknown order option", {t, QStringLiteral("A"), QStringLiteral("--order"), QStringLiteral("planar"), o, out},
        2, QStringLiteral("--order takes row or snes, not \"planar\""));
    // Both options settle the order of the tile data, so one run cannot take the two.
    row("--order with --snes-4bpp",
        {t, QStringLiteral("A"), QStringLiteral("--order"), QStringLiteral("row"), QStringLiteral("--snes-4bpp"), o, out},
        2, QStringLiteral("--order and --snes-4bpp cannot be given together"));
    // The text comes from -t, so there is no alphabet file either that could bring a palette.
    row("--cgram without a palette", {t, QStringLiteral("A"), QStringLiteral("--cgram"), QStringLiteral("c.cgr"), o, out},
        2, QStringLiteral("--cgram needs a palette (--palette, or the alphabet file's)"));
    row("an empty table name", {t, QStringLiteral("A"), QStringLiteral("--widths-c"), QString(), o, out}, 2,
        QStringLiteral("The C width table name is empty"));
    row("the character table named as the tile file",
        {t, QStringLiteral("A"), QStringLiteral("--tbl"), out, o, out}, 2,
        QStringLiteral("The tile file and the character table would both be \"out.bin\""));
    // "w" and "./w" are different strings for one file, so comparing the names as typed would miss
    // the clash.
    row("both width tables one file",
        {t, QStringLiteral("A"), QStringLiteral("--widths-asm"), QStringLiteral("w"), QStringLiteral("--widths-c"),
         QStringLiteral("./w"), o, out},
        2, QStringLiteral("The assembler width table and the C width table would both be \"./w\""));
    // The arguments never name the width file as such: its name comes from the tile file's, with a
    // w before the extension, so out.bin brings outw.bin.
    row("a table over the width file",
        {t, QStringLiteral("A"), QStringLiteral("--widths-asm"), QStringLiteral("outw.bin"), o, out}, 2,
        QStringLiteral("The width file and the assembler width table would both be \"outw.bin\""));
    // Here the clash is between an output and an input: p.pal exists and is read by the same run.
    row("the CGRAM file over the palette",
        {t, QStringLiteral("A"), QStringLiteral("-p"), QStringLiteral("p.pal"), QStringLiteral("--cgram"),
         QStringLiteral("p.pal"), o, out},
        2, QStringLiteral("The CGRAM file would be written over the palette \"p.pal\""));
    // The palette's name stands in j.xfc and not among the arguments, so the clash can be found
    // only after the alphabet file is read. It still counts as a usage error. The message stops at
    // the opening quote, which leaves open how the path is written.
    row("a table over the alphabet's palette",
        {a, QStringLiteral("j.xfc"), QStringLiteral("--tbl"), QStringLiteral("p.pal"), o, out}, 2,
        QStringLiteral("The character table would be written over the alphabet file's palette \""));
    // The name is a directory made by the test, so the arguments are in order and the failure
    // comes from the file system. As out.bin must still hold "old" afterwards, one table that
    // cannot be written holds back the tile file too.
    row("a table that cannot be written",
        {t, QStringLiteral("A"), QStringLiteral("--widths-c"), QStringLiteral("folder"), o, out}, 1,
        QStringLiteral("Cannot create file \"folder\". Is a directory"));
}

// Runs each row in a folder prepared with the inputs the rows name, then checks the exit code, the
// message and that the folder is as it was. The preparation is the same for every row, whether the
// row uses it or not.
void CliJobTest::errorsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // An earlier output, so that a failed run that truncates or replaces the tile file is noticed,
    // and not just one that creates it.
    testsupport::writeAll(dir.filePath(QStringLiteral("out.bin")), "old");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QFile::copy(palette16(), dir.filePath(QStringLiteral("p.pal"))));
    // 257 is one more than the 256 colours CGRAM holds. The count in the header and the number of
    // colour lines have to agree, or the file could be refused for its form instead of its size.
    testsupport::writeAll(dir.filePath(QStringLiteral("big.pal")),
                          "JASC-PAL\n0100\n257\n" + QByteArray("0 0 0\n").repeated(257));
    // Its palette attribute names the p.pal copied above, which the row with --tbl p.pal needs for
    // its clash.
    testsupport::writeAll(dir.filePath(QStringLiteral("j.xfc")),
                          R"(<v><alphabet fonttype="1" align="1" bitd="0" name="" palette="p.pal">A</alphabet></v>)");
    // Taken after the inputs are written and before the run; earlier, the inputs themselves would
    // count as changes.
    const QStringList before = files(dir);
    const auto run = runConvert(arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith(QStringLiteral("vellomar-convert: ")), qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("out.bin"))), QByteArray("old"));
    // This compares names only, which is why the content of out.bin is checked separately above.
    QCOMPARE(files(dir), before);
    // files() does not look into subfolders, so something left in here would otherwise go unseen.
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

// Draws the same text twice, once from the alphabet file and once with its values spelled out as
// options, and expects the same exit code, output, tiles and widths. It then changes one value at
// a time to show that the comparison would notice a value that was ignored. If full.xfc changes,
// kFullText and the options here must change with it.
void CliJobTest::alphabetJobGivesTheBytesOfItsOptions()
{
    // full.xfc: 4 bpp, Top, DejaVu Sans, 11 pt, colour 12, shadow colour 3 at 2,3, its palette two
    // folders up, the console's plane order.
    QTemporaryDir dir;
    const auto fromFile = runConvert({QStringLiteral("-a"), job("full.xfc"), QStringLiteral("-o"), QStringLiteral("a.bin")},
                                     dir.path());
    const auto fromOptions = runConvert(
        {QStringLiteral("-t"), kFullText, QStringLiteral("-f"), QStringLiteral("DejaVu Sans"), QStringLiteral("-d"),
         QStringLiteral("4"), QStringLiteral("--align"), QStringLiteral("top"), QStringLiteral("--shadow"),
         QStringLiteral("2,3"), QStringLiteral("-s"), QStringLiteral("11"), QStringLiteral("-p"), palette16(),
         QStringLiteral("-c"), QStringLiteral("12"), QStringLiteral("--shadow-color"), QStringLiteral("3"),
         QStringLiteral("--snes-4bpp"), QStringLiteral("-o"), QStringLiteral("b.bin")},
        dir.path());
    QVERIFY2(fromFile.exitCode == 0 || fromFile.exitCode == 3, fromFile.err.constData());
    // The line above admits 0 or 3 for the first run; this one ties the second run to the same
    // code.
    QCOMPARE(fromOptions.exitCode, fromFile.exitCode);
    QCOMPARE(fromFile.out, fromOptions.out);
    QCOMPARE(fromFile.err, fromOptions.err);
    const QByteArray tiles = testsupport::readAll(dir.filePath(QStringLiteral("a.bin")));
    QCOMPARE(tiles, testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("aw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("aw.bin"))).size(), qsizetype(glyphsOf(kFullText).size()));

    // Each value of the job counts: without the size, the colours or the order, other bytes.
    for (const QStringList& without : {QStringList{QStringLiteral("-s"), QStringLiteral("13")},
                                       QStringList{QStringLiteral("-c"), QStringLiteral("1")},
                                       QStringList{QStringLiteral("--shadow-color"), QStringLiteral("2")},
                                       QStringList{QStringLiteral("--order"), QStringLiteral("row")}}) {
        const auto other = runConvert(QStringList{QStringLiteral("-a"), job("full.xfc"), QStringLiteral("-o"),
                                                  QStringLiteral("c.bin")}
                                          + without,
                                      dir.path());
        // Each round writes the same c.bin. Without this check, a failed run could leave the bytes
        // of the round before, which differ from tiles as well, and the comparison below would
        // pass.
        QVERIFY(other.exitCode == 0 || other.exitCode == 3);
        QVERIFY2(testsupport::readAll(dir.filePath(QStringLiteral("c.bin"))) != tiles, qPrintable(without.join(u' ')));
    }
}

// Gives the alphabet file and a full set of overriding options to one run, and the same options
// without the file to another. What the options do not cover (font, depth, alignment, shadow
// offset) is spelled out for the second run, so equal bytes mean that the overridden values of the
// file left no trace.
void CliJobTest::optionsOverrideTheJob()
{
    QTemporaryDir dir;
    // Another palette: the colours come from it, and so does the CGRAM file.
    const QString other = dir.filePath(QStringLiteral("other.pal"));
    // Two colours repeated 8 times make the 16 entries: even entries are light, odd ones black.
    // With -c 1 and --shadow-color 2 the text is black and its shadow light.
    testsupport::writeAll(other, "JASC-PAL\n0100\n16\n" + QByteArray("248 248 248\n000 000 000\n").repeated(8));
    const QStringList overrides{QStringLiteral("-s"), QStringLiteral("9"), QStringLiteral("-p"), other,
                                QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("--shadow-color"),
                                QStringLiteral("2"), QStringLiteral("--order"), QStringLiteral("row")};
    const auto overridden = runConvert(QStringList{QStringLiteral("-a"), job("full.xfc"), QStringLiteral("-o"),
                                                   QStringLiteral("a.bin"), QStringLiteral("--cgram"),
                                                   QStringLiteral("a.cgr")}
                                           + overrides,
                                       dir.path());
    const auto plain = runConvert(QStringList{QStringLiteral("-t"), kFullText, QStringLiteral("-f"),
                                              QStringLiteral("DejaVu Sans"), QStringLiteral("-d"), QStringLiteral("4"),
                                              QStringLiteral("--align"), QStringLiteral("top"), QStringLiteral("--shadow"),
                                              QStringLiteral("2,3"), QStringLiteral("-o"), QStringLiteral("b.bin")}
                                      + overrides,
                                  dir.path());
    QVERIFY2(overridden.exitCode == 0 || overridden.exitCode == 3, overridden.err.constData());
    QCOMPARE(plain.exitCode, overridden.exitCode);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("aw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))));
    // A CGRAM colour has 5 bits per channel, low byte first. 248 / 8 = 31 in all three channels
    // gives 7FFF, stored as ff 7f, and black gives 00 00. Eight such pairs make 32 bytes.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.cgr"))),
             QByteArray::fromHex("ff7f0000").repeated(8));
    // -c alone takes the alphabet file's palette.
    const auto colourOnly = runConvert({QStringLiteral("-a"), job("full.xfc"), QStringLiteral("-c"), QStringLiteral("5"),
                                        QStringLiteral("-o"), QStringLiteral("c.bin")},
                                       dir.path());
    // Success is the point here: a colour entry needs a palette, and the arguments give none.
    QVERIFY2(colourOnly.exitCode == 0 || colourOnly.exitCode == 3, colourOnly.err.constData());
    // An option's entry takes the place of an alphabet file's entry the palette does not have, which
    // is then not looked up.
    for (const auto& [file, option] : {std::pair{"color-past-end.xfc", QStringLiteral("-c")},
                                       std::pair{"shadowcolor-past-end.xfc", QStringLiteral("--shadow-color")}}) {
        // Entry 3 is within the palette, while the files name 16 and 40. Had those been looked up,
        // the run would end with exit 1, as the rows of errorsWriteNothing show.
        const auto replaced = runConvert({QStringLiteral("-a"), job(file), option, QStringLiteral("3"),
                                          QStringLiteral("-o"), QStringLiteral("d.bin")},
                                         dir.path());
        QVERIFY2(replaced.exitCode == 0, replaced.err.constData());
    }
}

// full-widths.xfc: full.xfc with widths set by hand for the space and the quotation mark, after
// the shadow. They reach the width file and the tables as --width gives them, and leave the tiles.
void CliJobTest::widthsSetByHandInTheJobAndTheTables()
{
    // Compares three ways to the same glyphs: widths from the file, widths from --width, and no
    // widths set. The first two must agree in everything; the third must agree in the tiles and
    // differ in the widths.
    QTemporaryDir dir;
    const QStringList tables{QStringLiteral("--widths-c"), QStringLiteral("w.h"), QStringLiteral("--tbl"),
                             QStringLiteral("t.tbl"), QStringLiteral("-q")};
    const auto fromFile = runConvert(QStringList{QStringLiteral("-a"), job("full-widths.xfc"), QStringLiteral("-o"),
                                                 QStringLiteral("a.bin"), QStringLiteral("--widths-asm"),
                                                 QStringLiteral("a.s")}
                                         + tables,
                                     dir.path());
    QVERIFY2(fromFile.exitCode == 0 || fromFile.exitCode == 3, fromFile.err.constData());
    const QByteArray widths = testsupport::readAll(dir.filePath(QStringLiteral("aw.bin")));
    const std::vector<char32_t> glyphs = glyphsOf(kFullText);
    QCOMPARE(widths.size(), qsizetype(glyphs.size()));
    // The space occurs twice in the text, as glyphs 3 and 12, and both must get the width 7: a
    // width belongs to the character, not to one place in the text. The quotation mark is glyph
    // 15.
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        if (glyphs[g] == U' ')
            QCOMPARE(int(widths.at(qsizetype(g))), 7);
        if (glyphs[g] == U'"')
            QCOMPARE(int(widths.at(qsizetype(g))), 2);
    }
    // The expected tables are built from the widths the run wrote, so this shows that the set
    // widths reach the tables, not just the width file. The name "a" comes from the tile file
    // a.bin.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.s"))),
             conversion::widthTableAsm(widths, glyphs, QStringLiteral("a"), conversion::AsmSyntax::Ca65));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("w.h"))),
             conversion::widthTableC(widths, glyphs, QStringLiteral("a")));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("t.tbl"))), conversion::characterTable(glyphs).bytes);

    // The same from the file without them and --width; the tiles are those of the file without.
    const auto fromOptions = runConvert(QStringList{QStringLiteral("-a"), job("full.xfc"), QStringLiteral("--width"),
                                                    QStringLiteral(" =7"), QStringLiteral("--width"),
                                                    QStringLiteral("\"=2"), QStringLiteral("-o"), QStringLiteral("b.bin")},
                                        dir.path());
    QCOMPARE(fromOptions.exitCode, fromFile.exitCode);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))), widths);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))));
    const auto plain = runConvert({QStringLiteral("-a"), job("full.xfc"), QStringLiteral("-o"), QStringLiteral("c.bin")},
                                  dir.path());
    QCOMPARE(plain.exitCode, fromFile.exitCode);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("c.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))));
    // Without this, the equal widths above would prove nothing if 7 and 2 happened to be the
    // widths the font gives anyway.
    QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("cw.bin"))) != widths);

    // --width replaces one of the file's.
    const auto replaced = runConvert({QStringLiteral("-a"), job("full-widths.xfc"), QStringLiteral("--width"),
                                      QStringLiteral(" =1"), QStringLiteral("-o"), QStringLiteral("d.bin")},
                                     dir.path());
    QCOMPARE(replaced.exitCode, fromFile.exitCode);
    // Glyph 3 is the first space, after W, i and g. The file sets 7 for it and the option 1.
    QCOMPARE(int(testsupport::readAll(dir.filePath(QStringLiteral("dw.bin"))).at(3)), 1);
}

// The alphabet file used here fails without a palette in errorsWriteNothing; with -p its colour
// entry is looked up in the palette given.
void CliJobTest::colourEntriesNeedAPalette()
{
    QTemporaryDir dir;
    // A file's colour entry, given a palette by -p.
    const auto given = runConvert({QStringLiteral("-a"), job("color-without-palette.xfc"), QStringLiteral("-p"),
                                   palette16(), QStringLiteral("-o"), QStringLiteral("a.bin")},
                                  dir.path());
    QCOMPARE(given.exitCode, 0);
    // These options repeat what the alphabet file holds, so the two have to be changed together.
    const auto options = runConvert({QStringLiteral("-t"), QStringLiteral("AB"), QStringLiteral("-f"),
                                     QStringLiteral("DejaVu Sans"), QStringLiteral("-d"), QStringLiteral("2"),
                                     QStringLiteral("-p"), palette16(), QStringLiteral("-c"), QStringLiteral("1"),
                                     QStringLiteral("-o"), QStringLiteral("b.bin")},
                                    dir.path());
    QCOMPARE(options.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
}

// Makes every table in one run, checks each against the core's functions or literal bytes, then
// has ca65 and a C compiler read the width tables back. That last step finds what comparing with
// the core cannot: a table that is the same on both sides but does not assemble or compile.
void CliJobTest::tablesOfARun()
{
    // A text with the characters the tables must escape, and one met twice.
    const QString text = QStringLiteral("Hi;*/\\ \u00e9\nA\"x*/A");
    QTemporaryDir dir;
    const auto run = runConvert({QStringLiteral("-t"), text, QStringLiteral("-f"), QStringLiteral("DejaVu Sans"),
                                 QStringLiteral("-s"), QStringLiteral("9"), QStringLiteral("-p"), palette16(), QStringLiteral("-o"), QStringLiteral("my font.bin"),
                                 QStringLiteral("--widths-asm"), QStringLiteral("w.s"), QStringLiteral("--widths-c"),
                                 QStringLiteral("w.h"), QStringLiteral("--tbl"), QStringLiteral("t.tbl"),
                                 QStringLiteral("--cgram"), QStringLiteral("c.cgr"), QStringLiteral("-q")},
                                dir.path());
    // The run has -q, and the warning must still appear: the comparison below is with the whole
    // error output.
    QCOMPARE(run.exitCode, 0);
    // The repeated characters are a warning, not a failure.
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("vellomar-convert: warning: The character table keeps the first glyph of \"*\" (glyph 3; "
                            "also 11), \"/\" (glyph 4; also 12), \"A\" (glyph 8; also 13)\n"));
    const QByteArray widths = testsupport::readAll(dir.filePath(QStringLiteral("my fontw.bin")));
    // Without the line feed the text has 14 glyphs, 0 to 13. The * of glyph 3 returns at 11, the /
    // of 4 at 12 and the A of 8 at 13, which are the pairs the warning lists.
    const std::vector<char32_t> glyphs = glyphsOf(text);
    QCOMPARE(widths.size(), qsizetype(glyphs.size()));

    // The files are the core's tables of the pass, named after the tile file.
    const QByteArray asm65 = testsupport::readAll(dir.filePath(QStringLiteral("w.s")));
    // The tile file is "my font.bin", but a space cannot stand in a label, so the tables say
    // my_font. The width file keeps the space in its name.
    QCOMPARE(asm65, conversion::widthTableAsm(widths, glyphs, QStringLiteral("my_font"), conversion::AsmSyntax::Ca65));
    // Pins the layout literally, since the comparison above would follow along if the core's
    // format changed.
    QVERIFY(asm65.contains("\nmy_font_widths:\n    .byte "));
    const QByteArray header = testsupport::readAll(dir.filePath(QStringLiteral("w.h")));
    QCOMPARE(header, conversion::widthTableC(widths, glyphs, QStringLiteral("my_font")));
    // The codes are glyph numbers in hex, so x, glyph 10, is 0A. Glyphs 11 to 13 repeat earlier
    // characters and get no line. The é is written as its two UTF-8 bytes.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("t.tbl"))),
             QByteArray("00=H\n01=i\n02=;\n03=*\n04=/\n05=\\\n06= \n07=\xc3\xa9\n08=A\n09=\"\n0A=x\n"));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("c.cgr"))), cgram::cgramBytes(TPalette(palette16(), 0)));
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("c.cgr"))).size(), 32);

    // Their consumers read back the width file's bytes.
    QTemporaryDir tools;
    const testsupport::Ran assembled = testsupport::assembledByCa65(asm65, tools);
    QVERIFY2(assembled.ok, qPrintable(assembled.failure));
    QCOMPARE(assembled.out, widths);
    const testsupport::Ran compiled = testsupport::readBackByC(header, QStringLiteral("my_font"), tools);
    QVERIFY2(compiled.ok, qPrintable(compiled.failure));
    QCOMPARE(compiled.out, widths);
}

void CliJobTest::asmSyntaxes_data()
{
    QTest::addColumn<QString>("syntax");
    // The leading line feed makes the directive start a line. Each directive is padded to six
    // characters, so the values begin in the same column in all three syntaxes.
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("ca65") << QStringLiteral("ca65") << QByteArray("\n    .byte ");
    QTest::newRow("asar") << QStringLiteral("asar") << QByteArray("\n    db    ");
    // The capitals show that the name is matched without regard to case.
    QTest::newRow("WLA-DX, in capitals") << QStringLiteral("WLA") << QByteArray("\n    .db   ");
}

// Three glyphs fit on one line, so the opening, the directive and the closing comment can each be
// checked by its text. The last glyph is 2, as they count from 0.
void CliJobTest::asmSyntaxes()
{
    QFETCH(QString, syntax);
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const auto run = runConvert({QStringLiteral("-t"), QStringLiteral("ABC"), QStringLiteral("-o"), QStringLiteral("f.bin"),
                                 QStringLiteral("--widths-asm"), QStringLiteral("f_widths.s"),
                                 QStringLiteral("--asm-syntax"), syntax, QStringLiteral("-q")},
                                dir.path());
    QCOMPARE(run.exitCode, 0);
    const QByteArray table = testsupport::readAll(dir.filePath(QStringLiteral("f_widths.s")));
    QVERIFY2(table.startsWith("; Glyph widths made by Vellomar: one byte per glyph, 3 glyphs\nf_widths:"),
             table.constData());
    QVERIFY2(table.contains(line), table.constData());
    QVERIFY(table.endsWith(" ; glyphs 0-2: ABC\n"));
}

// Replaces an existing table that is reached through a symbolic link, and checks that the link,
// its target and the folder's list of files are as expected.
void CliJobTest::tablesJoinTheRunsFiles()
{
    // The tables are replaced with the tile and width files, through links too.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("store")));
    testsupport::writeAll(dir.filePath(QStringLiteral("store/t.tbl")), "old");
    // The target is relative to the folder the link lies in, so it leads to store/t.tbl whatever
    // the working folder is.
    QVERIFY(QFile::link(QStringLiteral("store/t.tbl"), dir.filePath(QStringLiteral("t.tbl"))));
    const auto run = runConvert({QStringLiteral("-t"), QStringLiteral("AB"), QStringLiteral("-o"), QStringLiteral("f.bin"),
                                 QStringLiteral("--tbl"), QStringLiteral("t.tbl"), QStringLiteral("--widths-c"),
                                 QStringLiteral("f.h")},
                                dir.path());
    QCOMPARE(run.exitCode, 0);
    // Renaming a new file over the link would turn t.tbl into a plain file and leave the old
    // content in store.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("t.tbl"))).isSymLink());
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("store/t.tbl"))), QByteArray("00=A\n01=B\n"));
    // The exact list also shows that no temporary file remains. fw.bin is the width file that
    // comes with f.bin. The parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(files(dir), (QStringList{QStringLiteral("f.bin"), QStringLiteral("f.h"), QStringLiteral("fw.bin"),
                                      QStringLiteral("store"), QStringLiteral("t.tbl")}));
}

// Makes a QCoreApplication and not a QGuiApplication, so code that needs the GUI, such as drawing
// with fonts, cannot be called directly in the slots. The moc file is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(CliJobTest)
#include "tst_cli_job.moc"
