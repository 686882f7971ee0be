// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "SNESImage/SNESImage.h"
#include "conversion/ConversionJob.h"
#include "conversion/TileMap.h"
#include "palette/TplPalette.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <functional>

using platform::Color;

namespace {

// Names are taken relative to the palette folder of the test data. Files that are faulty on
// purpose are asked for with their subfolder, as in broken/empty.pal.
QString pal(const QString& name)
{
    return testsupport::dataPath(QStringLiteral("palette/") + name);
}

using testsupport::errorOf;

// The expected text comes from the function in platform, so these tests check which field is named
// and not how the message is worded.
QString invalid(const QString& field)
{
    return platform::notAValidIntegerText(field);
}

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out.append(QString::fromLatin1(t));
    return out;
}

// A palette whose entry k has a colour of its own, every channel a multiple of 8.
TPalette distinctPalette(int count, std::uint8_t depth)
{
    // Entry 35 is " 24   8   0": red is 8 * (35 % 32) and green is 8 * (35 / 32). Padding to three
    // characters keeps to the fixed columns. Steps of 8 keep the colours apart when a search drops
    // the low three bits, and count may go up to 1024 before green passes 248.
    QStringList entries;
    for (int k = 0; k < count; ++k)
        entries.append(QString::asprintf("%3d %3d %3d", 8 * (k % 32), 8 * (k / 32), 0));
    return TPalette(entries, depth);
}

// Must follow the same formula as distinctPalette, since the range test looks up entry k by this
// colour. For k = 35 it gives 0x000818.
Color distinctColor(int k)
{
    return platform::rgb(8 * (k % 32), 8 * (k / 32), 0);
}

QByteArray tplOf(std::initializer_list<Color> colors)
{
    // The length is passed because the fourth byte of the header is a NUL, which would otherwise
    // be left out. An empty list of colours gives these four bytes alone.
    QByteArray out("TPL\0", 4);
    for (Color c : colors) {
        // The low byte goes first, so the order in the file is red, green, blue: rgb(255, 0, 16)
        // becomes FF 00 10.
        out.append(char(c & 0xFF));
        out.append(char((c >> 8) & 0xFF));
        out.append(char((c >> 16) & 0xFF));
    }
    return out;
}

} // namespace

// Follows a palette from a line of text to its colour, then to the search for a colour in a
// sub-palette, the loading of whole files and the conversion to TPL bytes. The palette class and
// the TPL functions read the same formats, so several tests run one file through both and compare
// the results. Two outcomes are kept apart throughout: an error text, caught by errorOf, and an
// empty optional for input without the right signature. Tests that write do so in temporary
// folders, so the test data stays as it is.
class PaletteTest : public QObject {
    Q_OBJECT
private slots:
    void depthTable();
    void lineFormat_data();
    void lineFormat();
    void getColorRange();
    void faultyEntryFailsOnEveryRead();
    void depthCodes_data();
    void depthCodes();
    void subPaletteRanges_data();
    void subPaletteRanges();
    void findColorIndex_data();
    void findColorIndex();
    void loadFile_data();
    void loadFile();
    void loadErrors_data();
    void loadErrors();
    void notPaletteQuotesNoBytes_data();
    void notPaletteQuotesNoBytes();
    void variableWidthTwins_data();
    void variableWidthTwins();
    void hugeInput();

    void tplFromFiles_data();
    void tplFromFiles();
    void tplFromBytes_data();
    void tplFromBytes();
    void tplFromDevice();
    void tplTwinsGiveSameBytes();
    void resultFileName_data();
    void resultFileName();
    void convertWritesResultNextToPalette();
    void convertLeavesOldResultOnError_data();
    void convertLeavesOldResultOnError();
    void convertCannotCreate();
};

// ---- Palette line format ----

void PaletteTest::lineFormat_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<uint>("color");    // expected colour when error is empty
    QTest::addColumn<QString>("error");

    // The expected colour is written with blue in the high byte and red in the low one, or built
    // by platform::rgb.
    const auto ok = [](const char* name, const char* line, Color c) {
        QTest::newRow(name) << QString::fromLatin1(line) << uint(c) << QString();
    };
    const auto bad = [](const char* name, const QString& line, const QString& field) {
        QTest::newRow(name) << line << 0u << invalid(field);
    };
    // A size of -1 reads up to the terminating NUL. The row with a NUL inside its text has to give
    // the length itself.
    const auto L = [](const char* text, qsizetype size = -1) { return QString::fromLatin1(text, size); };
    ok("light grey", "248 248 248", 0xF8F8F8);
    ok("space padded blue", "  0   0 255", 0xFF0000);
    ok("zero filled", "000 016 248", 0xF81000);
    ok("space padded", "  0  16 248", 0xF81000);
    // Numbers are cut to their low 8 bits and not refused: 256 is 0x100 and leaves 0.
    ok("256 wraps to 0", "256 000 000", 0x000000);
    ok("-1 gives 255", " -1 000 000", 0x0000FF);
    // 999 is 0x3E7, so red becomes 0xE7, which is 231.
    ok("999 keeps low bits", "999 000 000", 999 & 0xFF);
    ok("hex forms", "$FF 0x1 X10", platform::rgb(255, 1, 16));
    ok("signs and hex", "+12 -01 $0a", platform::rgb(12, 255, 10));
    // The fourth and eighth characters lie between the fields, so whatever stands there is
    // skipped.
    ok("separators never examined", "255,128,064", platform::rgb(255, 128, 64));
    ok("rest of line never examined", "248 248 248 junk here", 0xF8F8F8);
    ok("short blue field", "248 248 24", platform::rgb(248, 248, 24));
    // The blue field is "24 " with its blank, which does not convert. The line is then split at
    // blanks and gives the same three numbers.
    ok("trailing space in blue, read as fields", "248 248 24 ", platform::rgb(248, 248, 24));
    // Red is "100", the 2 is skipped, green is "003", the next 0 is skipped and blue is "04".
    // Since the columns convert, the line is not tried as a single long number.
    ok("fixed columns read first", "1002003004", platform::rgb(100, 3, 4));
    // Variable width: a fixed field that does not convert sends the line to its blank-separated fields.
    ok("variable width", "16 32 48", platform::rgb(16, 32, 48));
    // Red converts as "255", but the green columns hold "0 0". One failed field is enough to read
    // the whole line again by its blanks.
    ok("variable width, green field", "255 0 0", 0x0000FF);
    ok("variable width, tabs", "16\t32\t48", platform::rgb(16, 32, 48));
    ok("variable width, extra fields", "1 2 3 4", platform::rgb(1, 2, 3));
    ok("variable width, leading blanks", "   7 8 9", platform::rgb(7, 8, 9));
    // The second way keeps the same number forms and the same cut to 8 bits: 300 is 0x12C, which
    // leaves 0x2C, or 44.
    ok("variable width, negative and hex", "-1 $10 300", platform::rgb(255, 16, 44));
    // Neither way: the first fixed field that failed is named.
    bad("blank line", QString(), L(""));
    bad("spaces only", L("     "), L("   "));
    bad("letter in red", L("12x 000 000"), L("12x"));
    // Both fields present are good, so the one named is the blue field, which is empty as the line
    // ends before it.
    bad("missing blue", L("248 248"), L(""));
    bad("two variable fields", L("16 32"), L("16 "));
    // Split at blanks, it is the x that fails, yet the message names "1 2", the red columns that
    // failed in the first reading.
    bad("variable field not a number", L("1 2 x"), L("1 2"));
    bad("letter in blue", L("248 248 2x4"), L("2x4"));
    bad("words", L("abc def ghi"), L("abc"));
    bad("lone sign", L("  - 000 000"), L("  -"));
    // The literal is split after the NUL because the 4 would otherwise be read as part of the
    // octal escape. The error keeps the NUL inside the field it quotes.
    bad("nul byte", L("2\0" "48 000 000", 12), L("2\0" "4", 3));
}

void PaletteTest::lineFormat()
{
    QFETCH(QString, line);
    QFETCH(uint, color);
    QFETCH(QString, error);
    if (error.isEmpty()) {
        QCOMPARE(parsePaletteLine(line), Color(color));
        // Each line is read directly and again as entry 0 of a palette, so that the two ways
        // cannot drift apart.
        QCOMPARE(TPalette(QStringList{line}).GetColor(0), std::int32_t(color));
    } else {
        QCOMPARE(errorOf([&] { parsePaletteLine(line); }), error);
        QCOMPARE(errorOf([&] { TPalette(QStringList{line}).GetColor(0); }), error);
    }
}

// ---- Colour of an entry ----

void PaletteTest::getColorRange()
{
    const TPalette p(lines({"001 002 003", "248 248 248"}));
    QCOMPARE(p.Count(), 2);
    QCOMPARE(p.GetColor(0), 0x030201);
    QCOMPARE(p.GetColor(1), 0xF8F8F8);   // the last entry
    // Reading past the end is not an error. The result is -1, which no colour can be, as colours
    // use the low 24 bits.
    QCOMPARE(p.GetColor(2), -1);         // at the count
    QCOMPARE(p.GetColor(0xFFFF), -1);
    QCOMPARE(TPalette(QStringList()).GetColor(0), -1);
}

void PaletteTest::faultyEntryFailsOnEveryRead()
{
    // Entry 1 is faulty; nothing reads it until an operation reaches it, and every read fails.
    TPalette p(lines({"248 248 248", "12x 000 000", "000 000 000", "008 008 008"}));
    QCOMPARE(p.GetColor(0), 0xF8F8F8);
    QCOMPARE(p.GetColor(2), 0);
    const QString error = invalid(QStringLiteral("12x"));
    QCOMPARE(errorOf([&] { p.GetColor(1); }), error);
    // The read is repeated to show that the first failure leaves nothing behind that would turn
    // the second into a result.
    QCOMPARE(errorOf([&] { p.GetColor(1); }), error);

    p.SetDepth(0);   // sub-palette 0 is entries 0 and 1
    QCOMPARE(p.FindColorIndex(0xFFFFFF, 0), 0);   // a match at entry 0 stops before entry 1
    // Black does not match entry 0, so the search goes on to entry 1 and fails there. Entry 2 is
    // black but belongs to the next sub-palette.
    QCOMPARE(errorOf([&] { p.FindColorIndex(0x000000, 0); }), error);
    QCOMPARE(errorOf([&] { p.FindColorIndex(0x000000, 0); }), error);
    // Sub-palette 1 is entries 2 and 3. The answer is 1 because the index counts from the start of
    // the sub-palette.
    QCOMPARE(p.FindColorIndex(0x080808, 1), 1);   // sub-palette 1 never reads entry 1
}

// ---- Colour search ----

void PaletteTest::subPaletteRanges_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("subPalette");
    QTest::addColumn<int>("first");   // first entry of the sub-palette
    QTest::addColumn<int>("size");

    // The first entry is the sub-palette's number times its size: 3 * 2 gives 6. The rows below
    // work out as 2 * 4 and 1 * 16.
    QTest::newRow("1 bpp, sub-palette 3") << 0 << 3 << 6 << 2;
    QTest::newRow("2 bpp, sub-palette 2") << 1 << 2 << 8 << 4;
    QTest::newRow("4 bpp, sub-palette 1") << 2 << 1 << 16 << 16;
    QTest::newRow("4 bpp, sub-palette 0") << 2 << 0 << 0 << 16;
}

void PaletteTest::depthCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("bitsPerPixel");
    QTest::addColumn<int>("colors");

    QTest::newRow("0: 1 bpp") << 0 << 1 << 2;
    QTest::newRow("1: 2 bpp") << 1 << 2 << 4;
    QTest::newRow("2: 4 bpp") << 2 << 4 << 16;
    // Codes beyond the table are not refused but take the deepest depth, so callers get a usable
    // size for any number.
    QTest::newRow("3 counts as 4 bpp") << 3 << 4 << 16;
    QTest::newRow("255 counts as 4 bpp") << 255 << 4 << 16;
    QTest::newRow("-1 counts as 4 bpp") << -1 << 4 << 16;
}

void PaletteTest::depthCodes()
{
    QFETCH(int, code);
    QFETCH(int, bitsPerPixel);
    QFETCH(int, colors);
    QCOMPARE(int(bitsPerPixelForDepth(code)), bitsPerPixel);
    QCOMPARE(colorsPerSubPalette(code), colors);
    // The constructor takes a std::uint8_t, in which -1 would turn into 255 and test another code
    // than the row names.
    if (code >= 0 && code <= 255)
        QCOMPARE(TPalette(QStringList(), std::uint8_t(code)).ColorsPerSubPalette(), colors);
}

void PaletteTest::subPaletteRanges()
{
    QFETCH(int, depth);
    QFETCH(int, subPalette);
    QFETCH(int, first);
    QFETCH(int, size);
    // 48 entries reach past the end of each range tested, so the miss just after a sub-palette
    // comes from its bounds and not from a missing entry.
    const TPalette p = distinctPalette(48, std::uint8_t(depth));
    QCOMPARE(p.ColorsPerSubPalette(), size);
    const auto find = [&](int entry) { return int(p.FindColorIndex(distinctColor(entry), std::uint8_t(subPalette))); };
    // The colours are all different, so each can be found at one place only, and its index must
    // run from 0 up to size - 1.
    for (int i = 0; i < size; ++i)
        QCOMPARE(find(first + i), i);
    // The entries on either side exist in the palette but must not be found. 255 is the answer for
    // no match.
    if (first > 0)
        QCOMPARE(find(first - 1), 255);
    QCOMPARE(find(first + size), 255);
}

void PaletteTest::findColorIndex_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("subPalette");
    QTest::addColumn<uint>("color");
    QTest::addColumn<int>("index");

    // Both sides are compared at the console's five bits per channel.
    const QStringList grid = lines({"000 000 000", "248 248 248"});
    // 255 and 248 both give 31 when their low three bits are dropped, so white matches the
    // brightest grey of a palette.
    QTest::newRow("$FFFFFF matches 248 248 248") << grid << 0 << 0 << 0xFFFFFFu << 1;
    QTest::newRow("$FFFFFF matches 255 255 255")
        << lines({"255 255 255", "000 000 000"}) << 0 << 0 << 0xFFFFFFu << 0;
    QTest::newRow("250 250 250 before 248 248 248: the first wins")
        << lines({"250 250 250", "248 248 248"}) << 0 << 0 << 0xFFFFFFu << 0;
    // The bits above the three colour bytes play no part in the comparison, so this value is found
    // like white.
    QTest::newRow("no colour reduces to $F8F8F8") << grid << 0 << 0 << 0xFFFFFFFFu << 1;
    QTest::newRow("first match wins")
        << lines({"000 000 000", "016 032 048", "016 032 048", "016 032 048"}) << 1 << 0 << 0x302010u << 1;
    // Red 0x17, green 0x27 and blue 0x37 are 23, 39 and 55. Divided by 8 they give 2, 4 and 6, the
    // same as 16, 32 and 48.
    QTest::newRow("low bits of the pixel dropped")
        << lines({"000 000 000", "016 032 048"}) << 0 << 0 << 0x372717u << 1;
    QTest::newRow("low bits of the entry dropped")
        << lines({"001 002 003", "023 039 055"}) << 0 << 0 << 0x302010u << 1;
    // Red 24 divided by 8 is 3, where the colour sought has 2. One channel that differs is enough
    // for a miss.
    QTest::newRow("entry in another 8-step misses")
        << lines({"024 032 048", "000 000 000"}) << 0 << 0 << 0x302010u << 255;
    // At this depth a sub-palette has four places but the palette has three entries. The missing
    // one is passed over without an error and matches nothing.
    QTest::newRow("sub-palette partly past the end")
        << lines({"000 000 000", "008 008 008", "016 016 016"}) << 1 << 0 << 0x181818u << 255;
    QTest::newRow("sub-palette partly past the end, present entry")
        << lines({"000 000 000", "008 008 008", "016 016 016"}) << 1 << 0 << 0x101010u << 2;
    // Sub-palette 255 at sixteen colours starts at entry 4080, far beyond the two entries, and the
    // search still answers with no match.
    QTest::newRow("sub-palette wholly past the end") << grid << 2 << 255 << 0xF8F8F8u << 255;
    QTest::newRow("empty palette") << QStringList() << 0 << 0 << 0xFFFFFFu << 255;
}

void PaletteTest::findColorIndex()
{
    QFETCH(QStringList, entries);
    QFETCH(int, depth);
    QFETCH(int, subPalette);
    QFETCH(uint, color);
    QFETCH(int, index);
    const TPalette p(entries, std::uint8_t(depth));
    QCOMPARE(int(p.FindColorIndex(color, std::uint8_t(subPalette))), index);
    QCOMPARE(int(p.FindColorIndex(color, std::uint8_t(subPalette))), index);   // again, from the cache
}

// ---- Loading ----

void PaletteTest::loadFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("color");

    // With no entries, entry 0 is already at the count, so its colour is -1.
    QTest::newRow("header only") << pal(QStringLiteral("header_only.pal")) << 0 << 0 << -1;
    QTest::newRow("fixed 16, LF") << pal(QStringLiteral("fixed16.pal")) << 16 << 2 << 0xF81000;
    QTest::newRow("fixed 256, CR LF, last") << pal(QStringLiteral("fixed256_crlf.pal")) << 256 << 255 << 0xF800FF;
    QTest::newRow("real font palette, CR LF") << pal(QStringLiteral("real_font_crlf.pal")) << 16 << 3 << 0xF8F8F8;
    QTest::newRow("real tileset palette, CR LF") << pal(QStringLiteral("real_tileset_crlf.pal")) << 16 << 0 << 0x522918;
    QTest::newRow("real mixed endings, no final break")
        << pal(QStringLiteral("real_primer_mixed.pal")) << 8 << 7 << 0x808080;
    // A blank line keeps its place among the entries. Were it dropped, the count would be 2 and
    // later colours would move up by one.
    QTest::newRow("blank entry counts") << pal(QStringLiteral("broken/blank_entry.pal")) << 3 << 2 << 0;
    // The entry read is at the count, so none of the faulty lines is converted and loading alone
    // succeeds.
    QTest::newRow("garbage loads, lines only") << pal(QStringLiteral("broken/garbage.pal")) << 3 << 3 << -1;
}

void PaletteTest::loadFile()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(int, entry);
    QFETCH(int, color);
    const TPalette p(file, 2);
    QCOMPARE(p.Count(), count);
    QCOMPARE(p.Depth(), 2);
    QCOMPARE(p.GetColor(std::uint16_t(entry)), color);
    // A search in a palette without entries must end with no match and not fail.
    if (count == 0)
        QCOMPARE(p.FindColorIndex(0xFFFFFF, 0), 255);
}

void PaletteTest::loadErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");   // a prefix of the error text

    // The error comes from the missing header lines: a file needs all three, while one that has
    // them and nothing else loads with a count of 0.
    QTest::newRow("empty") << pal(QStringLiteral("broken/empty.pal")) << QStringLiteral("List index out of bounds (0)");
    QTest::newRow("two lines") << pal(QStringLiteral("broken/two_lines.pal"))
                               << QStringLiteral("List index out of bounds (0)");
    const QString folder = pal(QStringLiteral("broken"));
    // The reason given by the system follows this text, so the test compares the start alone.
    QTest::newRow("a folder") << folder << QStringLiteral("Cannot open file \"%1\". ").arg(folder);
}

void PaletteTest::loadErrors()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    const QString text = errorOf([&] { TPalette p(file, 0); });
    QVERIFY2(text.startsWith(error), qPrintable(text));
    // A message that stops after the full stop and blank has lost the system's reason, which the
    // check of the start would not notice.
    QVERIFY2(!text.endsWith(QStringLiteral(". ")), "the reason is missing");
}

void PaletteTest::notPaletteQuotesNoBytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");   // the whole error text of reading entry 0
    // The first three lines stand where the header would be, so entry 0 is the fourth line. The
    // error names the file and must not show "sec", the field that failed to convert.
    QTest::newRow("a password file") << QByteArray("root:x:0:0\ndaemon:x:1\nbin:x:2\nsecret:hash:1\n")
                                     << QStringLiteral("\"%1\" is not a JASC-PAL palette");
    QTest::newRow("a lower-case signature") << QByteArray("jasc-pal\n0100\n1\nsec ret\n")
                                            << QStringLiteral("\"%1\" is not a JASC-PAL palette");
    // A palette's own broken field is still quoted, for its author to find.
    QTest::newRow("a palette") << QByteArray("JASC-PAL\n0100\n1\n12x 0 0\n") << invalid(QStringLiteral("12x"));
}

void PaletteTest::notPaletteQuotesNoBytes()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.pal"));
    testsupport::writeAll(path, content);
    // Loading does not check the signature, so the palette is built here even for the password
    // file. The signature matters once an entry fails to convert.
    const TPalette p(path, 0);
    // The path is filled in here because the folder is not known when the rows are made. The text
    // of the palette row has no place for it and stays as it is.
    QCOMPARE(errorOf([&] { p.GetColor(0); }), error.arg(path));
}

void PaletteTest::variableWidthTwins_data()
{
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("variable");
    QTest::newRow("16 colours, LF") << pal(QStringLiteral("fixed16.pal")) << pal(QStringLiteral("variable16.pal"));
    QTest::newRow("256 colours, CR LF") << pal(QStringLiteral("fixed256_crlf.pal"))
                                        << pal(QStringLiteral("variable256_crlf.pal"));
}

void PaletteTest::variableWidthTwins()
{
    QFETCH(QString, fixed);
    QFETCH(QString, variable);
    const TPalette a(fixed, 0);
    const TPalette b(variable, 0);
    // The counts are compared first, so that the loop over the entries of a also covers all of b.
    QCOMPARE(b.Count(), a.Count());
    for (int i = 0; i < a.Count(); ++i)
        QCOMPARE(b.GetColor(std::uint16_t(i)), a.GetColor(std::uint16_t(i)));
}

void PaletteTest::hugeInput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray header("JASC-PAL\r\n0100\r\n256\r\n");

    // Lines of 5 MB: only the first eleven characters count, or the first three fields.
    const QString longLines = dir.filePath(QStringLiteral("long.pal"));
    // Three lines of 5 MiB each come to a little over 15 MiB, so the file stays within the 16 MiB
    // limit and is refused for no other reason than its content.
    QByteArray bytes = header + "248 248 248" + QByteArray(5 << 20, 'x') + "\r\n";
    bytes += QByteArray(5 << 20, '7') + "\r\n";
    bytes += QByteArray(5 << 20, ' ') + "\r\n";
    testsupport::writeAll(longLines, bytes);
    const TPalette p(longLines, 0);
    QCOMPARE(p.Count(), 3);
    QCOMPARE(p.GetColor(0), 0xF8F8F8);
    // The columns read 777 for each channel, which is 0x309 and leaves 0x09.
    QCOMPARE(p.GetColor(1), 0x090909);   // 777 three times, low 8 bits
    // The line has neither a number in its columns nor any field between blanks, so the three
    // blanks of the red field are quoted, not the whole 5 MiB.
    QCOMPARE(errorOf([&] { p.GetColor(2); }), invalid(QStringLiteral("   ")));
    QCOMPARE(errorOf([&] { tpl::tplFromFile(longLines); }), invalid(QStringLiteral("   ")));

    // A file of nearly 16 MiB, the most a palette may have: every line an entry.
    const QString bigFile = dir.filePath(QStringLiteral("big.pal"));
    const QByteArray entry("016 032 048\n");
    // The header takes 21 bytes and an entry 12, so (16777216 - 21) / 12 gives 1398099 whole
    // entries.
    const qsizetype entries = ((16 << 20) - header.size()) / entry.size();
    testsupport::writeAll(bigFile, header + entry.repeated(entries));
    const TPalette big(bigFile, 2);
    // The header says 256, but it is the lines that are counted.
    QCOMPARE(big.Count(), entries);
    // 0xFFFF is the highest entry that a 16-bit index can reach, although the palette goes on
    // after it.
    QCOMPARE(big.GetColor(0xFFFF), 0x302010);
    // The highest sub-palette starts at entry 4080 and is complete here, so its first entry
    // matches and the index is 0.
    QCOMPARE(big.FindColorIndex(0x302010, 255), 0);
    const auto out = tpl::tplFromFile(bigFile);
    QVERIFY(out);
    QCOMPARE(out->size(), 4 + 3 * entries);
    QCOMPARE(out->right(3), QByteArray("\x10\x20\x30"));
}

// ---- TPL ----

void PaletteTest::tplFromFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");   // -1: no output

    // Sizes are 4 + 3 for each colour: 52 for 16 colours, 772 for 256 and 28 for 8.
    QTest::newRow("header only") << pal(QStringLiteral("header_only.pal")) << 4;
    // The same file makes the palette class throw, as loadErrors shows. The conversion needs the
    // signature line alone and gives an empty TPL.
    QTest::newRow("signature and version only") << pal(QStringLiteral("broken/two_lines.pal")) << 4;
    QTest::newRow("16 colours") << pal(QStringLiteral("fixed16.pal")) << 52;
    QTest::newRow("16 colours, variable width") << pal(QStringLiteral("variable16.pal")) << 52;
    QTest::newRow("256 colours, CR LF") << pal(QStringLiteral("fixed256_crlf.pal")) << 772;
    QTest::newRow("real, mixed endings") << pal(QStringLiteral("real_primer_mixed.pal")) << 28;
    // The signature must match to the letter. When it does not, the result is an empty optional
    // and no error is thrown.
    QTest::newRow("lower-case signature") << pal(QStringLiteral("broken/signature_lower.pal")) << -1;
    QTest::newRow("signature with trailing space") << pal(QStringLiteral("broken/signature_space.pal")) << -1;
    QTest::newRow("garbage") << pal(QStringLiteral("broken/garbage.pal")) << -1;
}

void PaletteTest::tplFromFiles()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    const std::optional<QByteArray> out = tpl::tplFromFile(file);
    if (size < 0) {
        QVERIFY(!out);
        return;
    }
    QVERIFY(out);
    QCOMPARE(out->size(), size);
    QVERIFY(out->startsWith(QByteArray("TPL\0", 4)));
    // Files without colours stop here. One of them has no third header line, so building a palette
    // from it below would throw.
    if (size == 4)
        return;
    // The bytes after the header are the palette's own colours, in order.
    const TPalette p(file, 0);
    // The palette class converts the same lines on its own path, so a change to one of the two
    // readers shows up as a difference here.
    for (int k = 0; k < p.Count(); ++k) {
        const Color c = Color(p.GetColor(std::uint16_t(k)));
        QCOMPARE(uchar(out->at(4 + 3 * k)), uchar(c & 0xFF));
        QCOMPARE(uchar(out->at(5 + 3 * k)), uchar((c >> 8) & 0xFF));
        QCOMPARE(uchar(out->at(6 + 3 * k)), uchar((c >> 16) & 0xFF));
    }
}

void PaletteTest::tplFromBytes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("bytes");   // expected when error is empty; empty: no output
    QTest::addColumn<QString>("error");

    QTest::newRow("signature only") << QByteArray("JASC-PAL") << tplOf({}) << QString();
    // The second and third lines may hold anything. The entry gives 255 for -01, 0 for 256 and 16
    // for $10.
    QTest::newRow("header never read")
        << QByteArray("JASC-PAL\njunk\njunk\n-01 256 $10\n") << tplOf({platform::rgb(255, 0, 16)}) << QString();
    // The header announces one colour, yet both lines are converted. The second has no line break
    // at its end and is read by its blanks.
    QTest::newRow("more colours than the header says")
        << QByteArray("JASC-PAL\n0100\n1\n001 002 003\n4 5 6")
        << tplOf({platform::rgb(1, 2, 3), platform::rgb(4, 5, 6)}) << QString();
    // CR alone and CR LF each end one line, even when mixed in the same input. Taking CR LF as two
    // breaks would add a blank entry, which is an error.
    QTest::newRow("CR alone, then CR LF")
        << QByteArray("JASC-PAL\r0100\r2\r001 002 003\r\n4 5 6")
        << tplOf({platform::rgb(1, 2, 3), platform::rgb(4, 5, 6)}) << QString();
    QTest::newRow("leading space in signature") << QByteArray(" JASC-PAL\n0100\n0\n") << QByteArray() << QString();
    // Without even a first line there is no signature to compare, so this is an error and not the
    // quiet refusal of a wrong signature.
    QTest::newRow("no lines") << QByteArray() << QByteArray() << QStringLiteral("List index out of bounds (0)");
    // The last line break ends the blank line and does not start another. One faulty entry ends
    // the conversion, and the good colour before it is not returned.
    QTest::newRow("blank entry") << QByteArray("JASC-PAL\n0100\n2\n248 248 248\n\n") << QByteArray()
                                 << invalid(QString());
    QTest::newRow("bad field") << QByteArray("JASC-PAL\n0100\n2\n12x 000 000\n") << QByteArray()
                               << invalid(QStringLiteral("12x"));
}

void PaletteTest::tplFromBytes()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QBuffer buffer(&input);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    std::optional<QByteArray> out;
    // out is set inside the call, so it stays empty when the conversion throws. A row without an
    // error expects the empty text.
    QCOMPARE(errorOf([&] { out = tpl::tplFromDevice(buffer); }), error);
    if (!error.isEmpty())
        return;
    // An empty array can stand for no output, because a real result has at least its four header
    // bytes.
    QCOMPARE(bool(out), !bytes.isEmpty());
    if (out)
        QCOMPARE(*out, bytes);
}

void PaletteTest::tplFromDevice()
{
    // A device not open yet is opened, as a file is.
    QFile unopened(pal(QStringLiteral("fixed16.pal")));
    const auto fromFile = tpl::tplFromDevice(unopened);
    QVERIFY(fromFile);
    QCOMPARE(fromFile->size(), 52);
    // The error for a device that cannot be opened names the file, which the conversion can take
    // from the QFile itself.
    QFile missing(pal(QStringLiteral("no such file.pal")));
    const QString error = errorOf([&] { tpl::tplFromDevice(missing); });
    QVERIFY2(error.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(missing.fileName())), qPrintable(error));

    // The palette reads a device as it reads a file.
    QByteArray text("JASC-PAL\r0100\r2\r001 002 003\r\n4 5 6");
    QBuffer buffer(&text);
    // The buffer is not open yet, and the name is passed apart from it, as a QBuffer has no file
    // name to put into an error.
    const TPalette p(buffer, QStringLiteral("buffer"), 1);
    QCOMPARE(p.Count(), 2);
    QCOMPARE(p.Depth(), 1);
    QCOMPARE(p.GetColor(1), std::int32_t(platform::rgb(4, 5, 6)));
    QByteArray twoLines("JASC-PAL\n0100\n");
    QBuffer shortBuffer(&twoLines);
    QCOMPARE(errorOf([&] { TPalette palette(shortBuffer, QStringLiteral("short"), 0); }),
             QStringLiteral("List index out of bounds (0)"));
}

void PaletteTest::tplTwinsGiveSameBytes()
{
    const auto fixed = tpl::tplFromFile(pal(QStringLiteral("fixed16.pal")));
    const auto variable = tpl::tplFromFile(pal(QStringLiteral("variable16.pal")));
    QVERIFY(fixed && variable);
    QCOMPARE(*variable, *fixed);
    // These are the first three colours after the header: black, 248 248 248 and 0 16 248. The
    // length is given because the bytes start with NULs.
    QCOMPARE(fixed->mid(4, 9), QByteArray("\x00\x00\x00\xF8\xF8\xF8\x00\x10\xF8", 9));
}

void PaletteTest::resultFileName_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("result");
    // The name is worked out from the text of the path, which need not exist. What follows the
    // last slash is replaced, so palettes in one folder share one result.
    QTest::newRow("folder") << QStringLiteral("/home/u/pals/a.pal") << QStringLiteral("/home/u/pals/result.tpl");
    QTest::newRow("root") << QStringLiteral("/a.pal") << QStringLiteral("/result.tpl");
    QTest::newRow("no folder") << QStringLiteral("a.pal") << QStringLiteral("result.tpl");
    // The dot belongs to the folder, so it must not be taken for the start of a suffix.
    QTest::newRow("dots in folder") << QStringLiteral("/x.y/a") << QStringLiteral("/x.y/result.tpl");
}

void PaletteTest::resultFileName()
{
    QFETCH(QString, palette);
    QFETCH(QString, result);
    QCOMPARE(tpl::resultFileName(palette), result);
}

void PaletteTest::convertWritesResultNextToPalette()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.pal"));
    const QString b = dir.filePath(QStringLiteral("b.pal"));
    QVERIFY(QFile::copy(pal(QStringLiteral("fixed256_crlf.pal")), a));
    QVERIFY(QFile::copy(pal(QStringLiteral("fixed16.pal")), b));
    const QString result = dir.filePath(QStringLiteral("result.tpl"));

    // An empty optional becomes an empty text here, so a conversion that wrote nothing fails the
    // comparison instead of being read without a value.
    QCOMPARE(tpl::convertPaletteFile(a).value_or(QString()), result);
    QCOMPARE(QFileInfo(result).size(), 772);
    // The second conversion replaces the first.
    QCOMPARE(tpl::convertPaletteFile(b).value_or(QString()), result);
    // The new result is 52 bytes where the old one had 772, so an overwrite that kept the old tail
    // would show up.
    QCOMPARE(testsupport::readAll(result), *tpl::tplFromFile(b));
    // The three are the two palettes and the result, with hidden files counted as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);   // no temporary left
}

void PaletteTest::convertLeavesOldResultOnError_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // The empty error text means that nothing is thrown for a wrong signature. The function
    // returns no name, and the old result must stay all the same.
    QTest::newRow("lower-case signature") << QStringLiteral("broken/signature_lower.pal") << QString();
    QTest::newRow("blank entry") << QStringLiteral("broken/blank_entry.pal") << invalid(QString());
    QTest::newRow("bad field") << QStringLiteral("broken/bad_field.pal") << invalid(QStringLiteral("12x"));
    QTest::newRow("nul byte in a field") << QStringLiteral("broken/nul_field.pal")
                                         << invalid(QString::fromLatin1("2\0" "4", 3));
    QTest::newRow("empty") << QStringLiteral("broken/empty.pal") << QStringLiteral("List index out of bounds (0)");
}

void PaletteTest::convertLeavesOldResultOnError()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("in.pal"));
    // The faulty palette is copied because the result goes into the palette's own folder, which
    // would otherwise be the test data.
    QVERIFY(QFile::copy(pal(file), copy));
    const QString result = dir.filePath(QStringLiteral("result.tpl"));
    testsupport::writeAll(result, "old");

    std::optional<QString> written;
    QCOMPARE(errorOf([&] { written = tpl::convertPaletteFile(copy); }), error);
    // No name may be returned, whether the conversion threw or found no signature.
    QVERIFY(!written);
    QCOMPARE(testsupport::readAll(result), QByteArray("old"));
}

void PaletteTest::convertCannotCreate()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("in.pal"));
    QVERIFY(QFile::copy(pal(QStringLiteral("fixed16.pal")), copy));
    // A folder where the result would go cannot be replaced by a file, even by a privileged user.
    const QString result = dir.filePath(QStringLiteral("result.tpl"));
    QVERIFY(QDir().mkdir(result));
    // EISDIR is the system's error for a folder used as a file, so the message has to pass on the
    // real reason.
    const QString expected = platform::cannotCreateFileText(result, platform::systemErrorText(EISDIR));
    QCOMPARE(errorOf([&] { tpl::convertPaletteFile(copy); }), expected);
    // The writer called by itself must give the same text, so the error is not specific to the
    // conversion around it.
    QCOMPARE(errorOf([&] { tpl::writeTplFile(result, "x"); }), expected);
}

// Every rule of a depth reads the one table: the depth list's items, their codes, the converter's
// bits, the sub-palettes, the tiles of the area.
void PaletteTest::depthTable()
{
    QCOMPARE(conversion::depthItems(), (QStringList{QStringLiteral("1Bpp"), QStringLiteral("2Bpp"),
                                                    QStringLiteral("4Bpp")}));
    // The first separator goes between the items and the second before the last one. With the same
    // text for both, as below, the list is even.
    QCOMPARE(depthBitsText(QStringLiteral(", "), QStringLiteral(" or ")), QStringLiteral("1, 2 or 4"));
    QCOMPARE(depthBitsText(QStringLiteral("|"), QStringLiteral("|")), QStringLiteral("1|2|4"));
    for (std::size_t item = 0; item < kDepths.size(); ++item) {
        const DepthKind& depth = kDepths[item];
        // The functions below turn a place in the list into a code and back, so reordering the
        // table would change the codes of palettes.
        QCOMPARE(int(depth.code), int(item)); // a palette's depth code is its place in the list
        QCOMPARE(conversion::depthCodeOfItem(int(item)), std::optional<std::uint8_t>(depth.code));
        QCOMPARE(conversion::itemOfDepthCode(depth.code), int(item));
        QCOMPARE(conversion::depthCodeOfBits(depth.bitsPerPixel), std::optional<std::uint8_t>(depth.code));
        QCOMPARE(int(bitsPerPixelForDepth(depth.code)), int(depth.bitsPerPixel));
        QCOMPARE(colorsPerSubPalette(depth.code), 1 << depth.bitsPerPixel);
        // Fewer bits for each pixel make smaller tiles and more of them, so the product must fill
        // the same area at each depth without a remainder.
        QCOMPARE(conversion::tilesInArea(depth.bitsPerPixel) * tileBytesForDepth(depth.code),
                 int(TSNESFontObject::kTileAreaSize));
    }
    // The place just past the last item has no code and gives an empty optional.
    QCOMPARE(conversion::depthCodeOfItem(int(kDepths.size())), std::optional<std::uint8_t>());
    // Looking up a number of bits is strict: 3 and 8 belong to no depth and are not rounded to a
    // neighbour, while an unknown code falls back to 4 bits.
    QCOMPARE(conversion::depthCodeOfBits(3), std::optional<std::uint8_t>());
    QCOMPARE(conversion::depthCodeOfBits(8), std::optional<std::uint8_t>());
    // A code no depth has draws at the deepest.
    QCOMPARE(int(bitsPerPixelForDepth(7)), 4);
}

// This main creates no GUI application, so the tests run without a display. A test that draws with
// fonts could not be added under it.
QTEST_GUILESS_MAIN(PaletteTest)
#include "tst_palette.moc"
