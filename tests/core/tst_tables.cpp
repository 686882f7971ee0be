// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The tables for a game's build: the width table as assembler and C source, checked by their real
// consumers (ca65 with ld65, the C compiler) and against hand-written files; the character table;
// the palette as CGRAM.

#include "SNESImage/SNESImage.h"
#include "conversion/CharacterTable.h"
#include "conversion/ExportFiles.h"
#include "conversion/WidthTable.h"
#include "palette/Cgram.h"
#include "support/TestSupport.h"
#include "support/ToolSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using conversion::AsmSyntax;

namespace {

// Only the path is made here; handWrittenTables() reads the file. The expected files lie under
// tables/ in the test data.
QString data(const char* name)
{
    return testsupport::dataPath(QStringLiteral("tables/") + QString::fromUtf8(name));
}

// The glyphs of the hand-written tables: every character the comments must escape or keep.
std::vector<char32_t> fixtureCharacters()
{
    // 18 characters, one for each width of fixtureWidths(), matched by position: a character added
    // here needs a width there, and the hand-written files must change with both. The blank stands
    // twice on purpose of no rule but position: repeats are allowed in a width table.
    return {U'A', U';', U'*', U'/', U'\\', U' ', U'\u00e9', U'\u65e5', U'\U0001F600', U'\t', U'\u0301', U'\u200b',
            U'"', U'\'', U'<', U'0', U'x', U' '};
}

QByteArray fixtureWidths()
{
    // The widths 0 to 15, then 254 and 255: values of one, two and three digits, and the top of
    // the byte's range.
    QByteArray widths;
    for (int i = 0; i < 16; ++i)
        widths.append(char(i));
    // char may be signed, but the bytes stored are still FE and FF; the tables must show them as
    // 254 and 255, not as negative numbers.
    widths.append(char(254)).append(char(255));
    return widths;
}

// Every width value, for glyphs whose characters are the awkward ones over and over, 300 glyphs.
void manyGlyphs(QByteArray& widths, std::vector<char32_t>& characters)
{
    // 20 characters, a cycle that does not divide into lines of 16 glyphs, so each line begins at
    // another one. Glyph 63, the last of the fourth line, is 63 % 20 = 3, the backslash: at a
    // line's end it would join the next line if it were not escaped.
    const char32_t awkward[] = {U';', U'*', U'/', U'\\', U'"', U'\'', U'\t', U'\u2028', U'\u202e', U'\U0010FFFF',
                                U'{', U'}', U'!', U'#', U'$', U'%', U'@', U'?', U'\u00a0', U'\uE000'};
    for (int i = 0; i < 300; ++i) {
        // Wraps after 255: glyph 255 has width 255, glyph 256 width 0, glyph 299 width 43. Both
        // containers are appended to, so callers pass them empty.
        widths.append(char(i % 256));
        characters.push_back(awkward[i % std::size(awkward)]);
    }
}

} // namespace

// Qt Test runs each private slot as a test, in the order declared. A slot whose name ends in _data
// is no test itself: it fills the table of the test named before the suffix, which then runs once
// per row and takes its values with QFETCH.
class TablesTest : public QObject {
    Q_OBJECT
private slots:
    void identifiers_data();
    void identifiers();
    void commentCharacters_data();
    void commentCharacters();
    void syntaxNames();
    void handWrittenTables_data();
    void handWrittenTables();
    void ca65AssemblesTheTable_data();
    void ca65AssemblesTheTable();
    void cCompilerReadsTheHeaderBack_data();
    void cCompilerReadsTheHeaderBack();
    void linesAndComments();
    void characterTable_data();
    void characterTable();
    void cgram_data();
    void cgram();
    void cgramRefusesWhatTheConsoleCannotHold();
    void exportSetReplacesTheTileFileLast();
};

// The rules the rows fix: take the file's own name up to its first dot, drop a final "_widths",
// turn each character other than an ASCII letter, digit or underscore into one underscore, and put
// "font" in front where the result is empty or begins with a digit or an underscore.
void TablesTest::identifiers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("plain") << QStringLiteral("build/font.bin") << QStringLiteral("font");
    QTest::newRow("up to the first dot") << QStringLiteral("font.en.bin") << QStringLiteral("font");
    QTest::newRow("no extension") << QStringLiteral("/tmp/x/Menu") << QStringLiteral("Menu");
    QTest::newRow("only the file's own name") << QStringLiteral("/tmp/a;b/x.bin") << QStringLiteral("x");
    // Without this the label for such a file would be font_widths_widths.
    QTest::newRow("the table's own name") << QStringLiteral("font_widths.s") << QStringLiteral("font");
    QTest::newRow("blanks and signs") << QStringLiteral("my font;*\\-1.bin") << QStringLiteral("my_font____1");
    QTest::newRow("a digit first") << QStringLiteral("8x8.bin") << QStringLiteral("font8x8");
    QTest::newRow("an underscore first") << QStringLiteral("_x.bin") << QStringLiteral("font_x");
    // Both rules in turn: the name becomes "_ber_", and its leading underscore then calls for
    // "font" in front.
    QTest::newRow("letters C does not take") << QStringLiteral("\u00fcber\u65e5.bin") << QStringLiteral("font_ber_");
    // In UTF-16 this character is two code units; replacing unit by unit would give "a__b".
    QTest::newRow("a character beyond the BMP is one") << QStringLiteral("a\U0001F600b.bin") << QStringLiteral("a_b");
    QTest::newRow("nothing before the dot") << QStringLiteral(".bin") << QStringLiteral("font");
    QTest::newRow("empty") << QString() << QStringLiteral("font");
}

void TablesTest::identifiers()
{
    QFETCH(QString, file);
    QFETCH(QString, identifier);
    QCOMPARE(conversion::tableIdentifier(file), identifier);
}

// A character that could end a comment, join lines or not be seen as itself is shown as its code
// point, in at least four hexadecimal digits; the others stand as they are. One set of rules
// serves the assembler and the C tables.
void TablesTest::commentCharacters_data()
{
    QTest::addColumn<uint>("c");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << uint('A') << QStringLiteral("A");
    QTest::newRow("blank") << uint(' ') << QStringLiteral(" ");
    QTest::newRow("semicolon ends a statement in asar") << uint(';') << QStringLiteral("<U+003B>");
    QTest::newRow("star, half of */") << uint('*') << QStringLiteral("<U+002A>");
    QTest::newRow("slash, the other half") << uint('/') << QStringLiteral("<U+002F>");
    QTest::newRow("backslash joins lines") << uint('\\') << QStringLiteral("<U+005C>");
    QTest::newRow("quote") << uint('"') << QStringLiteral("\"");
    QTest::newRow("tab") << uint('\t') << QStringLiteral("<U+0009>");
    QTest::newRow("no-break space") << 0xA0u << QStringLiteral("<U+00A0>");
    QTest::newRow("line separator") << 0x2028u << QStringLiteral("<U+2028>");
    // Left as it is, it would change the order in which an editor shows the rest of the line.
    QTest::newRow("right-to-left override") << 0x202Eu << QStringLiteral("<U+202E>");
    QTest::newRow("zero width space") << 0x200Bu << QStringLiteral("<U+200B>");
    QTest::newRow("combining accent") << 0x301u << QStringLiteral("<U+0301>");
    QTest::newRow("private use") << 0xE000u << QStringLiteral("<U+E000>");
    // Half of a UTF-16 pair has no valid UTF-8 form, so it could not be written to the file as
    // itself.
    QTest::newRow("lone surrogate") << 0xD800u << QStringLiteral("<U+D800>");
    QTest::newRow("not a character") << 0x10FFFFu << QStringLiteral("<U+10FFFF>");
    QTest::newRow("accented letter") << 0xE9u << QStringLiteral("\u00e9");
    QTest::newRow("euro sign") << 0x20ACu << QStringLiteral("\u20ac");
    QTest::newRow("beyond the BMP") << 0x1F600u << QString::fromUcs4(U"\U0001F600", 1);
}

void TablesTest::commentCharacters()
{
    QFETCH(uint, c);
    QFETCH(QString, shown);
    QCOMPARE(conversion::commentCharacter(char32_t(c)), shown);
}

// Names match exactly, case included, and an unknown or empty name gives no value rather than a
// default syntax.
void TablesTest::syntaxNames()
{
    QCOMPARE(conversion::asmSyntaxOfName(u"ca65"), AsmSyntax::Ca65);
    QCOMPARE(conversion::asmSyntaxOfName(u"asar"), AsmSyntax::Asar);
    QCOMPARE(conversion::asmSyntaxOfName(u"wla"), AsmSyntax::Wla);
    QVERIFY(!conversion::asmSyntaxOfName(u"CA65"));
    QVERIFY(!conversion::asmSyntaxOfName(u"wla-dx"));
    QVERIFY(!conversion::asmSyntaxOfName(u""));
    // The texts the help and the window show, made from the same table.
    QCOMPARE(conversion::asmSyntaxNamesText(QStringLiteral(", "), QStringLiteral(" or "), true),
             QStringLiteral("ca65 (.byte), asar (db) or wla (.db)"));
    // *.s stands under both ca65 and WLA-DX, so the extension alone does not settle the syntax.
    QCOMPARE(conversion::widthTableFilter(),
             QStringLiteral("ca65 Assembler (*.s *.inc)|*.s;*.inc|asar Assembler (*.asm)|*.asm|"
                            "WLA-DX Assembler (*.s *.i)|*.s;*.i|C Header (*.h)|*.h"));
}

void TablesTest::handWrittenTables_data()
{
    QTest::addColumn<int>("form"); // an AsmSyntax, or -1 for the C header
    QTest::addColumn<QString>("expected");
    QTest::newRow("ca65") << int(AsmSyntax::Ca65) << data("widths_ca65.s");
    QTest::newRow("asar") << int(AsmSyntax::Asar) << data("widths_asar.asm");
    QTest::newRow("WLA-DX") << int(AsmSyntax::Wla) << data("widths_wla.s");
    QTest::newRow("C") << -1 << data("widths.h");
}

void TablesTest::handWrittenTables()
{
    QFETCH(int, form);
    QFETCH(QString, expected);
    // The blank and the three signs before the dot each become an underscore. The hand-written
    // files carry this identifier, so it is checked first: a change there would otherwise show
    // only as a difference in the tables.
    const QString identifier = conversion::tableIdentifier(QStringLiteral("my font;*\\.bin"));
    QCOMPARE(identifier, QStringLiteral("my_font___"));
    // The sign is tested before the cast, as -1 is no AsmSyntax.
    const QByteArray text = form < 0
        ? conversion::widthTableC(fixtureWidths(), fixtureCharacters(), identifier)
        : conversion::widthTableAsm(fixtureWidths(), fixtureCharacters(), identifier, AsmSyntax(form));
    QCOMPARE(text, testsupport::readAll(expected));
}

// The edges of the layout: no data at all, a single value, one full line of 16, and 300 glyphs,
// enough for all 256 values and a last line that is not full. cCompilerReadsTheHeaderBack() uses
// the same rows.
void TablesTest::ca65AssemblesTheTable_data()
{
    QTest::addColumn<int>("glyphs");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("sixteen") << 16;
    QTest::newRow("300 of every value") << 300;
}

void TablesTest::ca65AssemblesTheTable()
{
    QFETCH(int, glyphs);
    QByteArray widths;
    std::vector<char32_t> characters;
    manyGlyphs(widths, characters);
    // Both are cut to the same length, so that width n still belongs to character n. Even the row
    // with one glyph has an awkward character, the semicolon.
    widths.truncate(glyphs);
    characters.resize(std::size_t(glyphs));
    QTemporaryDir dir;
    const QByteArray source =
        conversion::widthTableAsm(widths, characters, conversion::tableIdentifier(QStringLiteral("a;b*c\\.bin")),
                                  AsmSyntax::Ca65);
    // The identifier is "a_b_c_", its last underscore from the backslash; "_widths" after it makes
    // the two in a row.
    QVERIFY(source.contains("a_b_c__widths:\n"));
    const testsupport::Ran ran = testsupport::assembledByCa65(source, dir);
    QVERIFY2(ran.ok, qPrintable(ran.failure));
    // The assembled bytes must be the widths and nothing more: a character that broke out of its
    // comment would fail to assemble or change them. With no glyphs the output is empty.
    QCOMPARE(ran.out, widths);
}

void TablesTest::cCompilerReadsTheHeaderBack_data()
{
    // Called from here, the rows go into the table of the test now being prepared, not into that
    // of the ca65 test.
    ca65AssemblesTheTable_data();
}

void TablesTest::cCompilerReadsTheHeaderBack()
{
    QFETCH(int, glyphs);
    QByteArray widths;
    std::vector<char32_t> characters;
    manyGlyphs(widths, characters);
    widths.truncate(glyphs);
    characters.resize(std::size_t(glyphs));
    QTemporaryDir dir;
    const QString identifier = conversion::tableIdentifier(QStringLiteral("a;b*c\\.bin"));
    const QByteArray header = conversion::widthTableC(widths, characters, identifier);
    // The macro has the identifier in capitals. It is defined for 0 glyphs too, so code that
    // includes the header can always test the count.
    QVERIFY(header.contains(QByteArray("#define A_B_C__GLYPH_COUNT ") + QByteArray::number(glyphs) + '\n'));
    // Checked both ways: the array is there with glyphs and absent without them, since standard C
    // has no arrays of length 0.
    QCOMPARE(header.contains("const unsigned char a_b_c__widths[A_B_C__GLYPH_COUNT] = {\n"), glyphs > 0);
    const testsupport::Ran ran = testsupport::readBackByC(header, identifier, dir);
    QVERIFY2(ran.ok, qPrintable(ran.failure));
    QCOMPARE(ran.out, widths);
}

void TablesTest::linesAndComments()
{
    QByteArray widths;
    std::vector<char32_t> characters;
    manyGlyphs(widths, characters);
    // The text ends in a line break, so split() gives one empty element after the last line of
    // data.
    const QList<QByteArray> lines = conversion::widthTableAsm(widths, characters, QStringLiteral("f"), AsmSyntax::Asar)
                                        .split('\n');
    // A comment line, the label, 19 lines of data (16 x 18 + 12), and the final line break.
    QCOMPARE(lines.size(), 2 + 19 + 1);
    QCOMPARE(lines[1], QByteArray("f_widths:"));
    QVERIFY(lines.last().isEmpty());
    for (int i = 0; i < 19; ++i) {
        const QByteArray& line = lines[2 + i];
        QVERIFY2(line.startsWith("    db    "), line.constData());
        const int first = 16 * i;
        // 16 on each line but the last, which begins at glyph 288 and holds 300 - 288 = 12.
        const int count = std::min(16, 300 - first);
        // The first 10 columns are the indent and "db"; what stands between them and the semicolon
        // is split at its commas to count the values.
        QCOMPARE(line.mid(10).left(line.indexOf(';') - 10).split(',').size(), count);
        // One comment, in one column, naming the range; nothing in it ends the line or the comment.
        QCOMPARE(line.indexOf(';'), 10 + 16 * 5 - 2 + 1);
        QCOMPARE(line.count(';'), 1);
        QVERIFY(line.contains(QStringLiteral("glyphs %1-%2: ").arg(first).arg(first + count - 1).toUtf8()));
        QVERIFY(!line.contains('\\') && !line.contains('*') && !line.contains('/') && !line.contains('\r'));
        // Decoded first, because in UTF-8 the line separator is three bytes and a search for one
        // byte would not find it.
        QVERIFY(!QString::fromUtf8(line).contains(QChar(0x2028)));
    }
}

// Each line is the glyph number in two hexadecimal digits, "=", and the character in UTF-8. The
// "=" is not escaped: as glyph 3 it gives "03==". A repeated character loses its later lines, but
// the numbers do not close up: in "ABAxBA" x stays glyph 3.
void TablesTest::characterTable_data()
{
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("warning");
    QTest::newRow("none") << QString() << QByteArray() << QString();
    QTest::newRow("plain") << QStringLiteral("Ab =") << QByteArray("00=A\n01=b\n02= \n03==\n") << QString();
    QTest::newRow("UTF-8") << (QStringLiteral("\u00e9\u20ac") + QString::fromUcs4(U"\U0001F600", 1))
                           << QByteArray("00=\xc3\xa9\n01=\xe2\x82\xac\n02=\xf0\x9f\x98\x80\n") << QString();
    // U+FEFF is a character like any other here, not a byte order mark to drop.
    QTest::newRow("zero width no-break space") << QStringLiteral("a\uFEFFb")
                                                << QByteArray("00=a\n01=\xef\xbb\xbf\n02=b\n") << QString();
    QTest::newRow("a character met again keeps its first glyph")
        << QStringLiteral("ABAxBA") << QByteArray("00=A\n01=B\n03=x\n")
        << QStringLiteral("The character table keeps the first glyph of \"A\" (glyph 0; also 2, 5), \"B\" (glyph 1; "
                          "also 4)");
}

void TablesTest::characterTable()
{
    QFETCH(QString, characters);
    QFETCH(QByteArray, expected);
    QFETCH(QString, warning);
    std::vector<char32_t> glyphs;
    // toUcs4() gives one element per character, so one beyond the BMP takes a single glyph number
    // and not two.
    for (const char32_t c : characters.toUcs4())
        glyphs.push_back(c);
    const conversion::CharacterTable table = conversion::characterTable(glyphs);
    QCOMPARE(table.bytes, expected);
    // With no repeated characters the report is an empty text, which stands for no warning.
    QCOMPARE(conversion::repeatedCharactersReport(table.repeated), warning);
}

// Each colour is a 16-bit word, low byte first: red in bits 0 to 4, green in 5 to 9, blue in 10 to
// 14, each channel divided by 8. "8 16 24" gives 1, 2 and 3: 1 + 2 * 32 + 3 * 1024 = $0C41, stored
// as 41 0C.
void TablesTest::cgram_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QStringList() << QByteArray();
    // White, pure red, green and blue, and the low three bits of each channel dropped.
    QTest::newRow("channels")
        << QStringList{QStringLiteral("255 255 255"), QStringLiteral("248 000 000"), QStringLiteral("000 248 000"),
                       QStringLiteral("000 000 248"), QStringLiteral("007 015 023"), QStringLiteral("  8  16  24")}
        << QByteArray::fromHex("ff7f" "1f00" "e003" "007c" "2008" "410c");
}

void TablesTest::cgram()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, expected);
    QCOMPARE(cgram::cgramBytes(TPalette(lines)), expected);
}

void TablesTest::cgramRefusesWhatTheConsoleCannotHold()
{
    // 256 is the largest palette that fits, and gives 512 bytes.
    for (const int entries : {16, 64, 256}) {
        const QByteArray bytes = cgram::cgramBytes(TPalette(QStringList(entries, QStringLiteral("016 032 048"))));
        QCOMPARE(bytes.size(), 2 * entries);
        // 16, 32 and 48 become 2, 4 and 6: 2 + 4 * 32 + 6 * 1024 = $1882. The last entry is looked
        // at, so a palette cut short or filled up with zeros would show.
        QCOMPARE(bytes.right(2), QByteArray::fromHex("8218"));
    }
    QCOMPARE(testsupport::errorOf([] { cgram::cgramBytes(TPalette(QStringList(257, QStringLiteral("0 0 0")))); }),
             QStringLiteral("The palette has 257 entries, more than the 256 colours the console's colour memory "
                            "(CGRAM) holds"));
    // An entry that is not a number is an error here, whereas the tile sheet's colours fall back
    // to grey for it: a colour written to a game's data must not be made up.
    QCOMPARE(testsupport::errorOf([] { cgram::cgramBytes(TPalette(QStringList{QStringLiteral("0 0 0"), QStringLiteral("x")})); }),
             QStringLiteral("'x' is not a valid integer value"));
}

// The files of several exports as one set: each in the order asked, the width file after them all,
// so that the transaction replaces it first and the tile file last; each request in its own form.
void TablesTest::exportSetReplacesTheTileFileLast()
{
    TSNESFontObject store(QStringLiteral("t"), 16, 1);
    store.SetWidthCount(2);
    store.SetWidth(0, 7);
    store.SetWidth(1, 3);
    // One byte set, so that the tile file is compared with an area that holds something.
    store.SetTileByte(5, 0x5A);
    const conversion::TileMap map;
    const std::vector<char32_t> characters{U'A', U';'};
    // The table name differs from the file name "w.s", so the comparison of files[1] below shows
    // that the label comes from the name: menu_widths, not w_widths.
    conversion::FinishedConversion finished{.store = store, .map = map, .characters = characters, .tableName = "menu"};
    const conversion::FileBytes files =
        conversion::exportSet({{conversion::ExportKind::Tiles, QStringLiteral("out/font.bin")},
                               {conversion::ExportKind::WidthsAsm, QStringLiteral("w.s"), nullptr, AsmSyntax::Wla},
                               {conversion::ExportKind::CharacterTable, QStringLiteral("t.tbl")}},
                              finished);
    QStringList paths;
    for (const auto& [path, bytes] : files)
        paths << path;
    // Three requests give four files: the tile file brings its width file with it, in the same
    // folder and with "w" added to the base name.
    QCOMPARE(paths, (QStringList{QStringLiteral("out/font.bin"), QStringLiteral("w.s"), QStringLiteral("t.tbl"),
                                 QStringLiteral("out/fontw.bin")}));
    QCOMPARE(files[0].second, store.TileBytes());
    QCOMPARE(files[1].second, conversion::widthTableAsm(store.WidthBytes(), characters, QStringLiteral("menu"), AsmSyntax::Wla));
    QCOMPARE(files[2].second, conversion::characterTable(characters).bytes);
    // The length is given so that the bytes are taken by count and not up to a zero byte.
    QCOMPARE(files[3].second, QByteArray("\x07\x03", 2));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TablesTest)
#include "tst_tables.moc"
