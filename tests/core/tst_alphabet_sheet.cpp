// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// A font sheet in the alphabet file: the "sheet" element written only for a sheet, with only the
// values given, read back to the same values; its file by the palette's path rule; its wrong values
// refused with their texts; and a file with a sheet converts as the converter's options do.

#include "conversion/ConversionJob.h"
#include "conversion/SheetValues.h"
#include "settings/AlphabetJob.h"
#include "settings/AlphabetReader.h"
#include "settings/AlphabetWriter.h"
#include "support/CliSupport.h"
#include "support/TestSupport.h"

#include <QtTest>

using settings::AlphabetReader;
using settings::AlphabetSettings;
namespace p = conversion::sheetParameter;

namespace {

// Gives every test the same plain alphabet, so two results can differ only by the sheet. An empty
// optional means an alphabet without a sheet; an optional that holds a map, even a small one,
// means the element is there.
AlphabetSettings withSheet(const std::optional<QVariantMap>& sheet)
{
    AlphabetSettings s;
    s.text = QStringLiteral("AB");
    s.fontType = 0;
    s.align = 1;
    s.depth = 1;
    s.fontName = QStringLiteral("n");
    s.sheet = sheet;
    return s;
}

} // namespace

// Follows one sheet through the whole chain: as bytes written and read back, as a path that
// depends on the alphabet file's folder, as wrong values the reader must refuse, and last as input
// of the converter run as a program. QtTest calls each slot once per row of the slot with the same
// name and "_data". The first three stages work in memory; only the last one makes files.
class AlphabetSheetTest : public QObject {
    Q_OBJECT
private slots:
    void sheetIsWrittenAndReadBack_data();
    void sheetIsWrittenAndReadBack();
    void sheetFileFollowsThePalettesRule();
    void wrongSheetValuesAreRefused_data();
    void wrongSheetValuesAreRefused();
    void converterReadsTheFilesSheet();
};

void AlphabetSheetTest::sheetIsWrittenAndReadBack_data()
{
    // The column holds the optional itself, so a row can say that there is no sheet. QFETCH must
    // name exactly this type, as QtTest compares the two.
    QTest::addColumn<std::optional<QVariantMap>>("sheet");
    QTest::addColumn<QByteArray>("element"); // the line written after "alphabet"
    QTest::newRow("no sheet") << std::optional<QVariantMap>() << QByteArray();
    // A value missing from the map leaves no attribute, not one with a default: the element holds
    // the file and nothing more.
    QTest::newRow("file alone") << std::optional<QVariantMap>(QVariantMap{{p::kFile, QStringLiteral("glyphs.png")}})
                                << QByteArray("  <sheet file=\"glyphs.png\" />\n");
    // Width and height share one attribute, so 8 and 12 become 8x12. The first character 0x41 is
    // written with four hexadecimal digits as U+0041, and the colour's three channels become
    // 204020 without a sign before them.
    QTest::newRow("every value")
        << std::optional<QVariantMap>(QVariantMap{{p::kFile, QStringLiteral("s/abc.png")},
                                                  {p::kCellWidth, 8},
                                                  {p::kCellHeight, 12},
                                                  {p::kMargin, 2},
                                                  {p::kSpacing, 1},
                                                  {p::kFirstChar, uint(0x41)},
                                                  {p::kBackground, uint(platform::rgb(0x20, 0x40, 0x20))}})
        << QByteArray("  <sheet file=\"s/abc.png\" cell=\"8x12\" margin=\"2\" spacing=\"1\" first=\"U+0041\" "
                      "background=\"204020\" />\n");
    // These are the characters an XML attribute cannot hold as they are. The line feed goes out as
    // &#10; because a parser turns a bare one in an attribute into a space, and the list would
    // come back changed. The accented letter and the euro sign stay as UTF-8 bytes.
    QTest::newRow("characters listed")
        << std::optional<QVariantMap>(QVariantMap{{p::kFile, QStringLiteral("a&b.png")},
                                                  {p::kCellWidth, 8},
                                                  {p::kCellHeight, 8},
                                                  {p::kCharacters, QStringLiteral("\"<\u00e9\n\u20ac")}})
        << QByteArray("  <sheet file=\"a&amp;b.png\" cell=\"8x8\" chars=\"&quot;&lt;\xc3\xa9&#10;\xe2\x82\xac\" />\n");
}

void AlphabetSheetTest::sheetIsWrittenAndReadBack()
{
    QFETCH(std::optional<QVariantMap>, sheet);
    QFETCH(QByteArray, element);
    const AlphabetSettings s = withSheet(sheet);
    const QByteArray bytes = settings::alphabetFileBytes(s);
    const QByteArray before = "</alphabet>\n";
    // The offset just past the alphabet's end tag and its line end. The next two comparisons cover
    // everything from there to the end, so neither a stray element nor a missing one passes;
    // without a sheet the root's end tag must follow at once.
    const qsizetype at = bytes.indexOf(before) + before.size();
    QCOMPARE(bytes.mid(at, element.size()), element);
    QCOMPARE(bytes.mid(at + element.size()), QByteArray("</vellomarconfig>\n"));
    const AlphabetSettings read = AlphabetReader(bytes, QStringLiteral("in.xfc")).settings();
    // The sheet is compared by itself first, so that a failure shows which part went wrong; the
    // comparison of the whole settings follows.
    QCOMPARE(read.sheet, sheet);
    QVERIFY(read == s);
}

void AlphabetSheetTest::sheetFileFollowsThePalettesRule()
{
    // Below the alphabet file's folder: relative, with "/"; elsewhere absolute. Read back, a
    // relative path counts from the file's folder.
    const QString folder = QStringLiteral("/data/game");
    const QString file = folder + QStringLiteral("/font.xfc");
    // One sheet below the alphabet file's folder and one outside it, to take both branches of the
    // path rule. The test makes neither folder.
    for (const QString& sheet : {QStringLiteral("/data/game/art/glyphs.png"), QStringLiteral("/elsewhere/glyphs.png")}) {
        const conversion::GlyphSourceDescription described =
            conversion::fontSheetDescription(sheet, {{p::kCellWidth, 8}, {p::kCellHeight, 12}});
        // There and back need the same alphabet file name, since a relative path means something
        // only together with that file's folder.
        const QVariantMap written = settings::sheetSettingsOf(described, file);
        QCOMPARE(written.value(p::kFile).toString(), settings::palettePathForFile(sheet, file));
        QCOMPARE(settings::sheetDescriptionOf(written, file), described);
    }
    // A literal result for the relative case. The loop compares one function with another, and
    // both could be wrong in the same way.
    QCOMPARE(settings::sheetSettingsOf(conversion::fontSheetDescription(QStringLiteral("/data/game/art/glyphs.png")), file)
                 .value(p::kFile)
                 .toString(),
             QStringLiteral("art/glyphs.png"));

    // Laid over a job, the sheet is its glyph source; without one the job keeps its font.
    conversion::ConversionJob job;
    // The path art/g.png counts from /data/game, the folder of the alphabet file, and becomes
    // /data/game/art/g.png in the job; the margin of 3 is carried along.
    settings::applyAlphabetSettings(job, withSheet(QVariantMap{{p::kFile, QStringLiteral("art/g.png")}, {p::kMargin, 3}}), file);
    QCOMPARE(job.glyphs, conversion::fontSheetDescription(QStringLiteral("/data/game/art/g.png"), {{p::kMargin, 3}}));
    conversion::ConversionJob font;
    // Without a sheet the job's glyph source must equal that of a new description, although the
    // settings name a font.
    settings::applyAlphabetSettings(font, withSheet(std::nullopt), file);
    QCOMPARE(font.glyphs, conversion::GlyphSourceDescription());
}

void AlphabetSheetTest::wrongSheetValuesAreRefused_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no file") << QByteArray("<sheet cell=\"8x8\"/>") << QStringLiteral("The \"sheet\" element names no font sheet file");
    QTest::newRow("empty file") << QByteArray("<sheet file=\"\"/>") << QStringLiteral("The \"sheet\" element names no font sheet file");
    // A lone 8 is not taken as a square cell: both sizes have to be given.
    QTest::newRow("cell") << QByteArray("<sheet file=\"a.png\" cell=\"8\"/>")
                          << QStringLiteral("The \"cell\" attribute of \"sheet\" is \"8\": it takes WIDTHxHEIGHT in pixels");
    QTest::newRow("margin") << QByteArray("<sheet file=\"a.png\" margin=\"two\"/>")
                            << QStringLiteral("The \"margin\" attribute of \"sheet\" is \"two\": it takes a number of pixels");
    QTest::newRow("spacing") << QByteArray("<sheet file=\"a.png\" spacing=\"1.5\"/>")
                             << QStringLiteral("The \"spacing\" attribute of \"sheet\" is \"1.5\": it takes a number of pixels");
    QTest::newRow("first") << QByteArray("<sheet file=\"a.png\" first=\"AB\"/>")
                           << QStringLiteral("The \"first\" attribute of \"sheet\" is \"AB\": it takes one character or U+XXXX");
    // U+110000 is well-formed hexadecimal but one past U+10FFFF, the last code point, so the form
    // alone is not enough to accept it.
    QTest::newRow("first past Unicode") << QByteArray("<sheet file=\"a.png\" first=\"U+110000\"/>")
                                        << QStringLiteral("The \"first\" attribute of \"sheet\" is \"U+110000\": it takes one "
                                                          "character or U+XXXX");
    // The three-digit short form known from web colours is refused; all six digits are needed.
    QTest::newRow("background") << QByteArray("<sheet file=\"a.png\" background=\"fff\"/>")
                                << QStringLiteral("The \"background\" attribute of \"sheet\" is \"fff\": it takes RRGGBB in "
                                                  "hexadecimal");
}

void AlphabetSheetTest::wrongSheetValuesAreRefused()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, expected);
    // The element on line 3: its errors lie there.
    const QByteArray bytes = "<v>\n<alphabet fonttype=\"0\" align=\"1\" bitd=\"1\" name=\"n\">A</alphabet>\n" + element + "</v>";
    // The reader is made outside the try block, so only an error thrown by settings() counts as
    // the refusal expected here.
    const AlphabetReader reader(bytes, QStringLiteral("in.xfc"));
    try {
        reader.settings();
        // Reached only if the wrong value was accepted. The failure is not a platform::Error, so
        // the handler below cannot swallow it.
        QFAIL("no error");
    } catch (const platform::Error& e) {
        QCOMPARE(e.text(), expected);
        QCOMPARE(e.line(), 3);
    }
}

void AlphabetSheetTest::converterReadsTheFilesSheet()
{
    // An alphabet file naming the fixture sheet beside it gives the bytes of the same options.
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("abc.png"));
    QVERIFY(QFile::copy(testsupport::dataPath(QStringLiteral("sheet/abc.png")), sheet));
    // The alphabet file's path given here must be the one it is written to below: the sheet's name
    // is made relative to that folder, which leaves just abc.png.
    AlphabetSettings s = withSheet(settings::sheetSettingsOf(
        conversion::fontSheetDescription(sheet, {{p::kCellWidth, 8}, {p::kCellHeight, 12}, {p::kFirstChar, uint('A')}}),
        dir.filePath(QStringLiteral("a.xfc"))));
    s.text = QStringLiteral("CAB");
    // The settings hold choices by index, not by value: depth 2 here matches -d 4 in the options
    // below, and align 1 from withSheet matches --align none.
    s.depth = 2;
    settings::writeAlphabetFile(dir.filePath(QStringLiteral("a.xfc")), s);
    QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("a.xfc"))).contains("<sheet file=\"abc.png\""));
    auto run = testsupport::runConvert({QStringLiteral("-a"), QStringLiteral("a.xfc"), QStringLiteral("-o"), QStringLiteral("a.bin")},
                                       dir.path());
    QCOMPARE(run.exitCode, 0);
    run = testsupport::runConvert({QStringLiteral("--font-sheet"), sheet, QStringLiteral("--cell"), QStringLiteral("8x12"),
                                   QStringLiteral("--first-char"), QStringLiteral("A"), QStringLiteral("-t"), QStringLiteral("CAB"),
                                   QStringLiteral("-d"), QStringLiteral("4"), QStringLiteral("--align"), QStringLiteral("none"),
                                   QStringLiteral("-o"), QStringLiteral("b.bin")},
                                  dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))), testsupport::readAll(dir.filePath(QStringLiteral("b.bin"))));
    // The width file takes the tile file's name with a w before the extension, so a.bin comes with
    // aw.bin.
    QCOMPARE(testsupport::readAll(dir.filePath(QStringLiteral("aw.bin"))), testsupport::readAll(dir.filePath(QStringLiteral("bw.bin"))));
    // An output may not take the sheet's place.
    run = testsupport::runConvert({QStringLiteral("-a"), QStringLiteral("a.xfc"), QStringLiteral("-o"), QStringLiteral("a.bin"),
                                   QStringLiteral("--preview"), QStringLiteral("abc.png")},
                                  dir.path());
    // The sheet is named only inside the alphabet file, so the converter must count it among its
    // inputs after reading that file. The clash ends with 2, the code for a wrong command line.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("alphabet file's font sheet"), run.err.constData());
    // -f in place of the file's sheet draws with the font.
    run = testsupport::runConvert({QStringLiteral("-a"), QStringLiteral("a.xfc"), QStringLiteral("-f"), QStringLiteral("Default"),
                                   QStringLiteral("-o"), QStringLiteral("f.bin")},
                                  dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(testsupport::readAll(dir.filePath(QStringLiteral("f.bin"))) != testsupport::readAll(dir.filePath(QStringLiteral("a.bin"))));
}

// The class is declared in a source file with Q_OBJECT, so its moc output has to be included after
// it; otherwise the program does not link.
QTEST_MAIN(AlphabetSheetTest)
#include "tst_alphabet_sheet.moc"
