// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// vellomar-convert in a game's build: the tile file cut to the tiles used, "-" for standard input
// and output, the dependency file, what -v tells.

#include "platform/FilesRead.h"
#include "support/CliSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::runConvert;
using testsupport::runConvertWithInput;

namespace {

// VELLOMAR_DEJAVU_SANS is a string literal the build has to define. The path also serves as
// expected text: the dependency file and the -v output are compared with it, so a lookup of the
// family "DejaVu Sans" has to end at this very file.
const QString kDejaVu = QStringLiteral(VELLOMAR_DEJAVU_SANS);

} // namespace

class CliBuildTest : public QObject {
    Q_OBJECT
private slots:
    void trimArea_data();
    void trimArea();
    void standardInput_data();
    void standardInput();
    void standardOutput_data();
    void standardOutput();
    void standardStreamsRefused_data();
    void standardStreamsRefused();
    void dependencyFileText_data();
    void dependencyFileText();
    void dependencyFileRefusesUnreadableNames_data();
    void dependencyFileRefusesUnreadableNames();
    void depfileNamesFilesRead_data();
    void depfileNamesFilesRead();
    void verbose();
    void errorsNameTheirPlace_data();
    void errorsNameTheirPlace();
};

// --trim-area writes the tile file up to the end of the last tile a glyph wrote, an empty tile
// of a space too; the bytes it writes are the whole area's first ones, and the width file is the
// same.
void CliBuildTest::trimArea_data()
{
    // The column names and types must match the QFETCH lines of the test, which look the values up
    // by variable name at run time.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("depth");
    QTest::addColumn<QString>("fewerTiles"); // a text whose tiles end before the text's
    QTest::newRow("1 bpp") << QStringLiteral("AB") << QStringLiteral("1") << QStringLiteral("A");
    // The space draws nothing, so its tile is all zero bytes. Trimming that merely dropped
    // trailing zeros would give "A " the same size as "A" and fail the last check of the test.
    QTest::newRow("2 bpp, a space last") << QStringLiteral("A ") << QStringLiteral("2") << QStringLiteral("A");
    QTest::newRow("4 bpp, shadowless W") << QStringLiteral("W") << QStringLiteral("4") << QString();
    // With no glyph written the trimmed file is expected to exist in content as zero bytes, while
    // the untrimmed one keeps its full size.
    QTest::newRow("no characters") << QString() << QStringLiteral("1") << QString();
}

void CliBuildTest::trimArea()
{
    QFETCH(QString, text);
    QFETCH(QString, depth);
    QFETCH(QString, fewerTiles);
    QTemporaryDir dir;
    // Returns the exit code instead of checking it inside: QCOMPARE leaves the function it stands
    // in, so only a check in the slot itself can end the test.
    const auto convert = [&](const QString& characters, const QStringList& more) {
        const QStringList args{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-q"), QStringLiteral("-d"), depth,
                               QStringLiteral("-t"), characters};
        const auto run = runConvert(args + more, dir.path());
        // A failed QCOMPARE on the exit code shows two numbers; the warning puts the program's own
        // message into the log.
        if (run.exitCode != 0)
            qWarning() << run.err;
        return run.exitCode;
    };
    QCOMPARE(convert(text, {QStringLiteral("-o"), QStringLiteral("whole.bin")}), 0);
    QCOMPARE(convert(text, {QStringLiteral("--trim-area"), QStringLiteral("-o"), QStringLiteral("cut.bin")}), 0);
    const QByteArray whole = testsupport::readAll(dir.filePath(QStringLiteral("whole.bin")));
    const QByteArray cut = testsupport::readAll(dir.filePath(QStringLiteral("cut.bin")));
    // The untrimmed area has the same size at each depth tested, and with no characters at all.
    QCOMPARE(whole.size(), 32768);
    // The cut must fall between tiles: an 8 by 8 tile takes 8 bytes per bit of depth, so 8 bytes
    // at 1 bpp, 16 at 2 bpp and 32 at 4 bpp.
    QCOMPARE(cut.size() % (8 * depth.toInt()), 0);
    QCOMPARE(cut.isEmpty(), text.isEmpty());
    QCOMPARE(cut, whole.left(cut.size()));
    // Guards against cutting too early. The prefix check above would pass for a file that is too
    // short; here a tile with pixels left beyond the cut shows up as non-zero bytes.
    QCOMPARE(whole.mid(cut.size()), QByteArray(whole.size() - cut.size(), '\0'));
    // The width file takes the tile file's name with a "w" before the extension, so cut.bin goes
    // with cutw.bin.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("cutw.bin"))),
             testsupport::readAll(dir.filePath(QStringLiteral("wholew.bin"))));
    // Guards against cutting too late: a text with fewer tiles has to give a strictly smaller
    // file. Rows with an empty fewerTiles skip this.
    if (!fewerTiles.isEmpty()) {
        QCOMPARE(convert(fewerTiles, {QStringLiteral("--trim-area"), QStringLiteral("-o"), QStringLiteral("fewer.bin")}), 0);
        QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("fewer.bin"))).size() < cut.size());
    }
}

// "-a -", "-p -" and "--text-file -" read standard input: the same bytes as the file named.
void CliBuildTest::standardInput_data()
{
    QTest::addColumn<QString>("option");
    // The file is used twice: named on the command line in the first run, and as the source of the
    // bytes piped into the second.
    QTest::addColumn<QString>("file");
    QTest::newRow("palette") << QStringLiteral("-p") << QStringLiteral("p.pal");
    QTest::newRow("text file") << QStringLiteral("--text-file") << QStringLiteral("chars.txt");
    QTest::newRow("alphabet file") << QStringLiteral("-a") << QStringLiteral("font.xfc");
}

void CliBuildTest::standardInput()
{
    QFETCH(QString, option);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(testsupport::dataPath(QStringLiteral("palette/fixed16.pal")), dir.filePath(QStringLiteral("p.pal"))));
    testsupport::writeAll(dir.filePath(QStringLiteral("chars.txt")), "Ab\nc");
    // The palette is named without a folder. An alphabet read from standard input has no folder of
    // its own, so both runs can find p.pal only because it lies in the directory they run in.
    testsupport::writeAll(dir.filePath(QStringLiteral("font.xfc")),
                          R"(<vellomarconfig><alphabet fonttype="1" align="1" bitd="1" name="DejaVu Sans" color="3" )"
                          R"(palette="p.pal">xyz</alphabet></vellomarconfig>)");
    // Everything but the option under test: the alphabet file names its own palette and font.
    QStringList rest{QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("2")};
    // The option under test must not be given a second time, so the palette row gets its
    // characters from -t, and the text file row gets p.pal by name. That also leaves one reader of
    // standard input per run.
    if (option != u"-a")
        rest << QStringLiteral("--font-file") << kDejaVu
             << (option == u"-p" ? QStringList{QStringLiteral("-t"), QStringLiteral("Ab")} : QStringList{QStringLiteral("-p"), QStringLiteral("p.pal")});
    const auto named = runConvert(rest + QStringList{option, file, QStringLiteral("-o"), QStringLiteral("named.bin")}, dir.path());
    // Checked before the exit code so that a failure shows the message. With -q a good run leaves
    // stderr empty.
    QCOMPARE(named.err, QByteArray());
    QCOMPARE(named.exitCode, 0);
    const auto piped = runConvertWithInput(rest + QStringList{option, QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("piped.bin")},
                                           testsupport::readAll(dir.filePath(file)), dir.path());
    QCOMPARE(piped.err, QByteArray());
    QCOMPARE(piped.exitCode, 0);
    // Covers both files of a run, for example named.bin against piped.bin and namedw.bin against
    // pipedw.bin.
    for (const char* suffix : {".bin", "w.bin"}) {
        const QString n = QStringLiteral("named") + QLatin1StringView(suffix);
        const QString p = QStringLiteral("piped") + QLatin1StringView(suffix);
        QCOMPARE(testsupport::readAll(dir.filePath(p)), testsupport::readAll(dir.filePath(n)));
    }
}

// An output other than the tile file named "-" goes to standard output, byte for byte the file it
// would be; the summary then goes to stderr, and no file named "-" is made.
void CliBuildTest::standardOutput_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("character table") << QStringLiteral("--tbl");
    QTest::newRow("ca65 widths") << QStringLiteral("--widths-asm");
    QTest::newRow("C widths") << QStringLiteral("--widths-c");
    QTest::newRow("tile sheet") << QStringLiteral("--sheet");
}

void CliBuildTest::standardOutput()
{
    QFETCH(QString, option);
    QTemporaryDir dir;
    // The tile file keeps a real name in both runs, since "-o -" is refused.
    const QStringList args{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"), QStringLiteral("Ab"),
                           QStringLiteral("-o"), QStringLiteral("f.bin")};
    // The reference run writes the same output to a file called "named". It is quiet because its
    // summary is of no interest.
    QCOMPARE(runConvert(args + QStringList{QStringLiteral("-q"), option, QStringLiteral("named")}, dir.path()).exitCode, 0);
    // Run without -q on purpose: the summary has to appear for the test to see which stream it
    // takes.
    const auto run = runConvert(args + QStringList{option, QStringLiteral("-")}, dir.path());
    QCOMPARE(run.exitCode, 0);
    // An exact comparison, so a summary line that strayed into standard output would fail here.
    QCOMPARE(run.out, testsupport::readAll(dir.filePath(QStringLiteral("named"))));
    QVERIFY(run.err.contains("glyphs converted"));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("-"))));
}

// "-" twice for the outputs, or twice for the inputs, and "-o -" are bad usage; nothing is written.
void CliBuildTest::standardStreamsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString t = QStringLiteral("-t");
    const QString o = QStringLiteral("-o");
    // The message names the two outputs in the opposite order to these arguments, so its wording
    // does not follow the command line.
    QTest::newRow("two outputs") << QStringList{t, QStringLiteral("A"), o, QStringLiteral("f.bin"), QStringLiteral("--tbl"),
                                                QStringLiteral("-"), QStringLiteral("--widths-c"), QStringLiteral("-")}
                                 << QStringLiteral("Only one output can be standard output (-), not both the C width "
                                                   "table and the character table");
    QTest::newRow("two inputs") << QStringList{QStringLiteral("--text-file"), QStringLiteral("-"), QStringLiteral("-p"),
                                               QStringLiteral("-"), o, QStringLiteral("f.bin")}
                                << QStringLiteral("Standard input (-) can be read once, not by both --palette and --text-file");
    QTest::newRow("tile file") << QStringList{t, QStringLiteral("A"), o, QStringLiteral("-")}
                               << QStringLiteral("The tile file cannot be standard output (-o -): the program writes two files");
}

void CliBuildTest::standardStreamsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const auto run = runConvert(arguments, dir.path());
    // Bad usage exits with 2, whereas the tests of unreadable names and of faulty input files
    // expect 1.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // Hidden entries and folders are listed too, so a temporary file left behind under a dotted
    // name would also fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
}

// make and ninja read a blank, '#' and '$' in a name only escaped.
void CliBuildTest::dependencyFileText_data()
{
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QStringList>("prerequisites");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QStringList{QStringLiteral("f.bin"), QStringLiteral("fw.bin")}
                           << QStringList{QStringLiteral("a/f.xfc"), QStringLiteral("/usr/f.ttf")}
                           << QByteArray("f.bin fw.bin: a/f.xfc /usr/f.ttf\n");
    // Without prerequisites the line ends right at the colon, with no blank after it.
    QTest::newRow("nothing read") << QStringList{QStringLiteral("f.bin")} << QStringList() << QByteArray("f.bin:\n");
    // Blank and '#' take a backslash, but '$' is doubled: "$x.txt" becomes "$$x.txt".
    QTest::newRow("blank, hash, dollar") << QStringList{QStringLiteral("my f.bin")}
                                         << QStringList{QStringLiteral("#1.pal"), QStringLiteral("$x.txt")}
                                         << QByteArray("my\\ f.bin: \\#1.pal $$x.txt\n");
    // The name is a, backslash, blank, b. Its backslash is doubled so that it stays a character of
    // the name, and the blank then gets its own: three backslashes in the file.
    QTest::newRow("backslash before a blank") << QStringList{QStringLiteral("a\\ b")} << QStringList()
                                              << QByteArray("a\\\\\\ b:\n");
    // The colon is escaped in targets and prerequisites alike. The backslash before "d" stays
    // single, as it stands before neither a blank nor another character that needs escaping.
    QTest::newRow("colon") << QStringList{QStringLiteral("a:b.bin")} << QStringList{QStringLiteral("c:\\d.pal")}
                           << QByteArray("a\\:b.bin: c\\:\\d.pal\n");
    // Names are written as UTF-8, so U+00E4 becomes the two bytes C3 A4, with no escape.
    QTest::newRow("UTF-8") << QStringList{QStringLiteral("f.bin")} << QStringList{QStringLiteral("schrift\u00e4.pal")}
                           << QByteArray("f.bin: schrift\xc3\xa4.pal\n");
}

void CliBuildTest::dependencyFileText()
{
    QFETCH(QStringList, targets);
    QFETCH(QStringList, prerequisites);
    QFETCH(QByteArray, text);
    QCOMPARE(platform::dependencyFileText(targets, prerequisites), text);
}

// A name make and ninja cannot read back from a dependency file is refused, named.
void CliBuildTest::dependencyFileRefusesUnreadableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("tab") << QStringLiteral("a\tb.bin");
    QTest::newRow("line feed") << QStringLiteral("a\nb.bin");
    QTest::newRow("carriage return") << QStringLiteral("a\rb.bin");
    QTest::newRow("percent") << QStringLiteral("a%b.bin");
    // A backslash before a blank can be escaped, and so can a colon alone, but this pair is
    // refused.
    QTest::newRow("backslash before a colon") << QStringLiteral("a\\:b.bin");
}

void CliBuildTest::dependencyFileRefusesUnreadableNames()
{
    QFETCH(QString, name);
    const QString error = QStringLiteral("The dependency file cannot name \"%1\": make and ninja read no tab, line "
                                         "break, '%' or '\\' before ':' in a file name")
                              .arg(name);
    // The same name is tried first as a target, then as a prerequisite, since both sides of the
    // colon must refuse it with the same words.
    QCOMPARE(testsupport::errorOf([&] { platform::dependencyFileText({name}, {}); }), error);
    QCOMPARE(testsupport::errorOf([&] { platform::dependencyFileText({QStringLiteral("f.bin")}, {name}); }), error);
    // The converter writes nothing then.
    QTemporaryDir dir;
    const auto run = runConvert({QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"), QStringLiteral("A"),
                                 QStringLiteral("-o"), name, QStringLiteral("--depfile"), QStringLiteral("f.d")},
                                dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(error), run.err.constData());
    // Neither the tile file, the width file nor f.d may be left after the refusal, so a build
    // finds no output without its dependency file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// The dependency file names every file written and every file the run read: the alphabet file,
// the palette it names, the text file, the font file loaded or the one the family was found in.
void CliBuildTest::depfileNamesFilesRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("text");
    // Pasted into the expected text unescaped, so the rows hold only for a font path free of
    // characters the dependency file escapes.
    const QByteArray dejaVu = kDejaVu.toUtf8();
    // The text is compared whole, so order counts: here the font file comes before the palette, in
    // the alphabet file row after it. The dependency file itself is not among the targets.
    QTest::newRow("font file, palette") << QStringList{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("-t"),
                                                       QStringLiteral("A"), QStringLiteral("-p"), QStringLiteral("p.pal")}
                                        << QByteArray("f.bin fw.bin: " + dejaVu + " p.pal\n");
    QTest::newRow("family, text file")
        << QStringList{QStringLiteral("-f"), QStringLiteral("DejaVu Sans"), QStringLiteral("--text-file"), QStringLiteral("chars.txt")}
        << QByteArray("f.bin fw.bin: chars.txt " + dejaVu + "\n");
    // @DIR@ stands for the temporary directory, whose path is not known until the test runs. The
    // alphabet file appears as it was typed, its palette with the full path.
    QTest::newRow("alphabet file and its palette, a table")
        << QStringList{QStringLiteral("-a"), QStringLiteral("sub/font.xfc"), QStringLiteral("--tbl"), QStringLiteral("f.tbl")}
        << QByteArray("f.bin fw.bin f.tbl: sub/font.xfc @DIR@/sub/p.pal " + dejaVu + "\n"); // the palette as resolved
    QTest::newRow("standard input is no file")
        << QStringList{QStringLiteral("--font-file"), kDejaVu, QStringLiteral("--text-file"), QStringLiteral("-")}
        << QByteArray("f.bin fw.bin: " + dejaVu + "\n");
}

void CliBuildTest::depfileNamesFilesRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The palette lies in both folders, so a run that looked for the alphabet file's palette in
    // the working directory would still succeed, but name the wrong path in f.d.
    for (const char* copy : {"p.pal", "sub/p.pal"})
        QVERIFY(QFile::copy(testsupport::dataPath(QStringLiteral("palette/fixed16.pal")), dir.filePath(QLatin1StringView(copy))));
    testsupport::writeAll(dir.filePath(QStringLiteral("chars.txt")), "AB");
    testsupport::writeAll(dir.filePath(QStringLiteral("sub/font.xfc")),
                          R"(<vellomarconfig><alphabet fonttype="1" align="1" bitd="1" name="DejaVu Sans" )"
                          R"(palette="p.pal">xyz</alphabet></vellomarconfig>)");
    // Each row is given "AB" on standard input; only the row with "--text-file -" asks for it.
    const auto run = runConvertWithInput(
        arguments + QStringList{QStringLiteral("-q"), QStringLiteral("-o"), QStringLiteral("f.bin"), QStringLiteral("--depfile"),
                                QStringLiteral("f.d")},
        "AB", dir.path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("f.d"))), text.replace("@DIR@", dir.path().toUtf8()));
}

// -v tells the font file of the family, the palette and its sub-palette, and what was written.
void CliBuildTest::verbose()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(testsupport::dataPath(QStringLiteral("palette/fixed16.pal")), dir.filePath(QStringLiteral("p.pal"))));
    // Colour 5 at 2 bpp gives sub-palette 1 in the expected text: a sub-palette has 4 colours
    // there, and 5 / 4 is 1, counted from 0.
    const auto run = runConvert({QStringLiteral("-v"), QStringLiteral("-f"), QStringLiteral("DejaVu Sans"), QStringLiteral("-t"),
                                 QStringLiteral("AB"), QStringLiteral("-d"), QStringLiteral("2"), QStringLiteral("-p"),
                                 QStringLiteral("p.pal"), QStringLiteral("-c"), QStringLiteral("5"), QStringLiteral("-o"),
                                 QStringLiteral("f.bin")},
                                dir.path());
    QCOMPARE(run.exitCode, 0);
    const QString told = QString::fromUtf8(run.err);
    // Looks for fragments, not the whole output, so further lines may be added. The width file has
    // 2 bytes for the 2 characters of "AB"; the tile file has its full size, as no trimming was
    // asked for.
    for (const QString& line :
         {QStringLiteral("vellomar-convert: font \"DejaVu Sans\" at 13 pt, from \"%1\"").arg(kDejaVu),
          QStringLiteral("vellomar-convert: palette \"p.pal\", 16 entries, sub-palette 1"),
          QStringLiteral("vellomar-convert: 2 glyphs converted,"), QStringLiteral("vellomar-convert: wrote \"f.bin\": 32768 bytes"),
          QStringLiteral("vellomar-convert: wrote \"fw.bin\": 2 bytes")})
        QVERIFY2(told.contains(line), qPrintable(told));
    // The -v lines go to stderr, and the summary keeps its usual place on standard output.
    QVERIFY(run.out.contains("glyphs converted")); // the summary stays
}

// An error in a file read names the file and its line (and column) as editors jump to them.
void CliBuildTest::errorsNameTheirPlace_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString t = QStringLiteral("-t");
    const QString a = QStringLiteral("-a");
    QTest::newRow("palette entry") << QStringList{t, QStringLiteral("A"), QStringLiteral("-p"), QStringLiteral("bad.pal")}
                                   << QStringLiteral("vellomar-convert: bad.pal:5: 'xx ' is not a valid integer value\n");
    // Named by its full path, as the palette is resolved from the alphabet file's folder; the row
    // above keeps the name as typed.
    QTest::newRow("palette of an alphabet file")
        << QStringList{a, QStringLiteral("palette.xfc")}
        << QStringLiteral("vellomar-convert: @DIR@/bad.pal:5: 'xx ' is not a valid integer value\n");
    QTest::newRow("width element") << QStringList{a, QStringLiteral("width.xfc")}
                                   << QStringLiteral("vellomar-convert: width.xfc:4: The width 300 of \"A\" (U+0041) on line 4 "
                                                     "is not within 0 to 255\n");
    QTest::newRow("value of the alphabet element")
        << QStringList{a, QStringLiteral("size.xfc")}
        << QStringLiteral("vellomar-convert: size.xfc:3: The \"size\" attribute of \"alphabet\" is 300: a size takes 1 "
                          "to 255 points\n");
    // Lines and columns count from 1: "C" is column 1 of the second line, the control character
    // column 2.
    QTest::newRow("text file") << QStringList{QStringLiteral("--text-file"), QStringLiteral("chars.txt")}
                               << QStringLiteral("vellomar-convert: chars.txt:2:2: Line 2 of \"chars.txt\" holds the control "
                                                 "character U+0001, which no glyph stands for\n");
    QTest::newRow("not well-formed") << QStringList{a, QStringLiteral("broken.xfc")}
                                     << QStringLiteral("vellomar-convert: broken.xfc:3:1: \"broken.xfc\" is not a well-formed "
                                                       "XML file: Expected '>', but got '<' (line 3, column 1)\n");
}

void CliBuildTest::errorsNameTheirPlace()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    testsupport::writeAll(dir.filePath(QStringLiteral("bad.pal")), "JASC-PAL\n0100\n4\n0 0 0\nxx 1 2\n3 3 3\n4 4 4\n");
    const QByteArray head = R"(<vellomarconfig>
  <alphabet fonttype="1" align="1" bitd="0" name="DejaVu Sans")";
    testsupport::writeAll(dir.filePath(QStringLiteral("palette.xfc")), head + R"( color="1" palette="bad.pal">AB</alphabet>
</vellomarconfig>
)");
    testsupport::writeAll(dir.filePath(QStringLiteral("width.xfc")), head + R"(>AB</alphabet>
  <widths>
    <w c="A" v="300" />
  </widths>
</vellomarconfig>
)");
    // The literal is split because "D" is a hexadecimal digit: written together, \x01D would be
    // read as one escape.
    testsupport::writeAll(dir.filePath(QStringLiteral("chars.txt")), "AB\nC\x01" "D\n");
    testsupport::writeAll(dir.filePath(QStringLiteral("size.xfc")), "<?xml version=\"1.0\"?>\n" + head + R"( size="300">AB</alphabet>
</vellomarconfig>
)");
    testsupport::writeAll(dir.filePath(QStringLiteral("broken.xfc")), head + R"(>AB</alphabet
</vellomarconfig>
)");
    const auto run = runConvert(arguments + QStringList{QStringLiteral("-o"), QStringLiteral("f.bin")}, dir.path());
    QCOMPARE(run.exitCode, 1);
    // Compared whole, line feed included, so nothing else may appear on stderr. The fetched
    // message is a local copy, which replace may change.
    QCOMPARE(QString::fromUtf8(run.err), message.replace(QStringLiteral("@DIR@"), dir.path()));
}

// Starts a QCoreApplication with no GUI, so the test program itself needs no display.
QTEST_GUILESS_MAIN(CliBuildTest)
#include "tst_cli_build.moc"
