// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "SNESImage/SNESImage.h"
#include "conversion/ConversionJob.h"
#include "conversion/PartialJob.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "settings/AlphabetJob.h"
#include "settings/AlphabetReader.h"
#include "settings/AlphabetWriter.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using settings::AlphabetReader;
using settings::AlphabetSettings;

// QTest's data tables carry values as QVariant, so a type used with addColumn or QFETCH must be
// declared as a metatype. These declarations stand before the test class because the template code
// that needs them is instantiated there.
Q_DECLARE_METATYPE(AlphabetSettings)
Q_DECLARE_METATYPE(conversion::ConversionJob)
Q_DECLARE_METATYPE(conversion::PartialJob)

namespace {

using testsupport::errorOf;

// Test files are named relative to the alphabet folder of the test data, so data("bad/empty.xfc")
// and data("known.xfc") share that root.
QString data(const char* name)
{
    return testsupport::dataPath(QStringLiteral("alphabet/") + QString::fromUtf8(name));
}

// Takes the bare name, which also serves as the row's name: "latin1" becomes bad/latin1.xfc below
// the alphabet folder.
QString badFile(const char* name)
{
    return data("bad/") + QString::fromUtf8(name) + QStringLiteral(".xfc");
}

// The baseline state that known.xfc holds byte for byte. Other states and several tests build on
// it, so a change here needs that file changed too, and the files for the job states.
AlphabetSettings knownState()
{
    AlphabetSettings s;
    // The text mixes markup characters, quotes, two- and three-byte UTF-8 and one character beyond
    // U+FFFF, which QString stores as a surrogate pair. The line feed at the end must survive as
    // well, so trimming the text would show up.
    s.text = QStringLiteral("ABC abc <&> \"quoted\"\n\u00c4\u00d6\u00dc \u20ac\n\u65e5\u672c ")
        + QString::fromUcs4(U"\U0001F600", 1) + u'\n';
    s.fontType = 0;
    s.align = 0;
    s.depth = 2;
    s.fontName = QStringLiteral("DejaVu Sans");
    s.shadow = true;
    s.xDiff = 3;
    s.yDiff = 4;
    return s;
}

// Every character the writer escapes, in the text and in the name.
AlphabetSettings escapesState()
{
    AlphabetSettings s;
    // "]]>" may not stand literally in XML text, and a literal carriage return would be turned
    // into a line feed by an XML parser. The written file therefore has to differ from the plain
    // characters here, which makes this a state to compare by bytes.
    s.text = QStringLiteral("tab\there \"double\" 'single' <tag attr=\"v\"> &amp; ]]> end\r\ncrlf above, then\n"
                            "  indented\n\nafter an empty line \u00e9\u20ac");
    // An XML parser turns literal tabs and line breaks inside an attribute value into spaces. The
    // name comes back unchanged only if the writer stores them as character references.
    s.fontName = QStringLiteral("Name\twith tab\nline feed\rcarriage return <less> greater> & \"double\" 'single'");
    s.fontType = 2;
    // A list position of -1 is stored as it stands. The file keeps what it is given, and what such
    // a position means is decided when the values are laid over a job.
    s.align = -1;
    s.depth = 1;
    s.shadow = true;
    s.xDiff = -5;
    s.yDiff = 12;
    return s;
}

// Widths set by hand for characters XML escapes and for one the text does not hold, set in another
// order than the text's.
AlphabetSettings widthsState()
{
    AlphabetSettings s;
    s.text = QStringLiteral("Hi, \"you\"!\n<&>\tok ") + QString::fromUcs4(U"\U0001F600", 1);
    s.fontType = 1;
    s.align = 1;
    s.depth = 1;
    s.fontName = QStringLiteral("DejaVu Sans");
    // The values run from 0 to 255, both ends of what a width may be. The pairs hold int and are
    // cast one by one, because a width is stored as std::uint8_t. The 'x' is the character that
    // the text lacks.
    for (const auto& [c, v] : std::initializer_list<std::pair<char32_t, int>>{
             {U'x', 5}, {U'!', 2}, {U'\t', 0}, {U'"', 7}, {U',', 2}, {U' ', 3}, {U'&', 255}, {U'<', 1}, {U'😀', 9}})
        s.widths.set(c, std::uint8_t(v));
    return s;
}

// The known state with every optional attribute of the job.
AlphabetSettings jobState()
{
    AlphabetSettings s = knownState();
    s.size = 6;
    s.color = 11;
    s.shadowColor = 8;
    // The path holds an ampersand and quotes, so the attribute has to be escaped like the font
    // name.
    s.palette = QStringLiteral("pal/font & \"more\".pal");
    s.order = conversion::TileByteOrder::PlanePairs;
    return s;
}

// The whole job and widths set by hand: the optional attributes stay in the "alphabet" element,
// the widths follow the shadow as the root's third child.
AlphabetSettings jobWithWidthsState()
{
    AlphabetSettings s = jobState();
    // 'z' does not occur in the text while the other four characters do, so the file must also
    // keep a width that no character of the text uses.
    for (const auto& [c, v] : std::initializer_list<std::pair<char32_t, int>>{
             {U'z', 1}, {U'\u20ac', 12}, {U' ', 3}, {U'"', 2}, {U'\U0001F600', 9}})
        s.widths.set(c, std::uint8_t(v));
    return s;
}

// A job where every setting differs from its default and from what the files below give.
conversion::ConversionJob laidOverJob()
{
    conversion::ConversionJob job;
    job.text = QStringLiteral("old");
    job.glyphs.fontSize = 20;
    job.fontType = 2;
    job.depthCode = 1;
    job.alignMode = 1;
    job.shadowOn = true;
    job.shadowX = 2;
    job.shadowY = 3;
    job.paletteFile = QStringLiteral("/old/old.pal");
    job.colorEntry = 4;
    job.shadowColorEntry = 5;
    job.byteOrder = conversion::TileByteOrder::PlanePairs;
    // Two widths are needed to tell replacing from adding: a file's widths drop both, while an
    // option's width for 'b' leaves the one for 'a' in place.
    job.widthOverrides.set(U'a', 1);
    job.widthOverrides.set(U'b', 2);
    return job;
}

// The smallest state: no text, no font name, no shadow and no optional attribute. Its fonttype of
// -1 and depth of 0 check that such numbers are written like others.
AlphabetSettings plainState()
{
    AlphabetSettings s;
    s.fontType = -1;
    s.align = 1;
    s.depth = 0;
    s.xDiff = 5; // not written without the shadow
    return s;
}

} // namespace

// Checks the alphabet file from both sides: what the writer produces or refuses, what the reader
// accepts, and how the values read are laid over a conversion job. The helpers above build
// settings that are written and compared with stored files byte for byte, or read back and
// compared as values. Error tests catch the message with errorOf and compare its text, so the
// wording is part of what is tested. The reader raises some errors when it is constructed and
// others when a value is asked for, and separate tests hold it to that difference. Tests that save
// also check that a refused save leaves the old file alone.
class AlphabetTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order of their declaration. A slot ending in _data is
    // not a test itself: it fills the table for the slot of the same name, which then runs once
    // for each row.
    void writesExpectedBytes_data();
    void writesExpectedBytes();
    void roundTrip_data();
    void roundTrip();
    void readerAcceptsOtherRootsAndForms();
    void lineBreaksReadAsLineFeeds();
    void failsBeforeAnyValue_data();
    void failsBeforeAnyValue();
    void manyAttributesAreRead();
    void stopsAtTheFailingValue_data();
    void stopsAtTheFailingValue();
    void deepNestingHasNoAlphabet();
    void sizeLimit();
    void saveReplacesExistingFile();
    void saveOverNonXmlKeepsFile();
    void saveOverBrokenFile_data();
    void saveOverBrokenFile();
    void unstorableTextWritesNothing();
    void devices();
    void widthsReadAfterTheCharacters();
    void badWidthsGiveTheirErrors_data();
    void badWidthsGiveTheirErrors();
    void optionalAttributes_data();
    void optionalAttributes();
    void writerRefusesWhatTheReaderWould_data();
    void writerRefusesWhatTheReaderWould();
    void palettePaths_data();
    void palettePaths();
    void valuesLaidOverAJob_data();
    void valuesLaidOverAJob();
    void entryColourErrorsNameTheEntry_data();
    void entryColourErrorsNameTheEntry();
};

void AlphabetTest::writesExpectedBytes_data()
{
    // The columns are declared before the rows, and the values streamed into a row must match them
    // in order and exact type. QFETCH later finds a column by its name, which must equal the
    // variable's.
    QTest::addColumn<AlphabetSettings>("state");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shadow and unicode") << knownState() << data("known.xfc");
    QTest::newRow("empty memo, no font, no shadow") << plainState() << data("known-plain.xfc");
    QTest::newRow("escaped characters") << escapesState() << data("escapes.xfc");
    QTest::newRow("widths set by hand, in the text's order") << widthsState() << data("widths.xfc");
    // The same widths with the shadow turned on. The offsets keep their defaults, so the expected
    // file differs by the shadow element, which has to come before the widths.
    AlphabetSettings shadowed = widthsState();
    shadowed.shadow = true;
    QTest::newRow("widths after the shadow") << shadowed << data("widths-shadow.xfc");
    QTest::newRow("the whole job, after the four attributes") << jobState() << data("known-job.xfc");
    QTest::newRow("the whole job, the shadow, then the widths") << jobWithWidthsState()
                                                                << data("known-job-widths.xfc");
}

void AlphabetTest::writesExpectedBytes()
{
    QFETCH(AlphabetSettings, state);
    QFETCH(QString, expected);
    // Each row gets a fresh folder, so no earlier file is there to be read before saving. The
    // folder is removed when the object goes out of scope, also when a failed QCOMPARE returns
    // early.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xfc"));
    settings::writeAlphabetFile(path, state);
    // The bytes are compared rather than the parsed values, so a change in indentation, attribute
    // order or escaping fails here even if the reader would accept it.
    QCOMPARE(testsupport::readAll(path), testsupport::readAll(expected));
}

void AlphabetTest::roundTrip_data()
{
    QTest::addColumn<AlphabetSettings>("state");
    QTest::newRow("known") << knownState();
    QTest::newRow("plain") << plainState();

    AlphabetSettings s = knownState();
    // One line of 3000 characters, then an empty line and a line with blanks at both ends.
    // Wrapping, trimming or indenting the text while writing would change it on the way back.
    s.text = QString(3000, u'W') + QStringLiteral("\n\n  \ttabs and blanks  \nlast line without break");
    QTest::newRow("long line, empty line, blanks") << s;

    s = knownState();
    // Text of blanks alone could be mistaken for the indentation between elements and dropped. It
    // must come back as three spaces.
    s.text = QStringLiteral("   ");
    s.fontName = QString(10000, u'n');
    QTest::newRow("blank text, name of 10000 characters") << s;

    s = knownState();
    s.text = QStringLiteral("]]> &amp; \u00a0nbsp \u2028sep \u0301combining");
    s.fontName = QStringLiteral("Font \"with\" <markup> & 'quotes'");
    // Neither 7 as a list position nor the offsets below are brought into range by reader or
    // writer. That happens later, in valuesLaidOverAJob.
    s.fontType = 7;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so a
    // plain minus sign in front of it would give a wider type. With the next line both ends of the
    // 32-bit range are covered.
    s.xDiff = -2147483647 - 1;
    s.yDiff = 2147483647;
    QTest::newRow("markup, odd values") << s;

    s = escapesState();
    // The state's own text holds "\r\n", which reads back as "\n" and could not compare equal. The
    // name keeps its carriage return, since attributes do not go through that change.
    s.text = QStringLiteral("no carriage returns in the text, which reads them as line feeds");
    QTest::newRow("tabs and line breaks in the name") << s;

    QTest::newRow("widths set by hand") << widthsState();
    s = widthsState();
    // With an empty text no width belongs to a character in use, and yet none of them may be lost.
    s.text.clear();
    QTest::newRow("widths for an empty text") << s;

    QTest::newRow("the whole job") << jobState();
    QTest::newRow("the whole job and widths set by hand") << jobWithWidthsState();
    s = plainState();
    s.size = 255;
    // Entry 0 is a value of its own and must not be taken for "not set". It is also kept although
    // this state has no shadow: the optional attributes do not depend on the shadow element.
    s.shadowColor = 0;
    s.palette = QStringLiteral("/abs/\ttab\nline <\u00e9>.pal");
    s.order = conversion::TileByteOrder::RowInterleaved;
    QTest::newRow("some of the job, at the ends of their ranges") << s;
    s = plainState();
    s.size = 1;
    s.color = 65535;
    QTest::newRow("size 1, the last entry number") << s;
}

void AlphabetTest::roundTrip()
{
    QFETCH(AlphabetSettings, state);
    // The reader takes the bytes directly, with no file in between. The second argument is the
    // name that error messages use for the source.
    const AlphabetReader reader(settings::alphabetFileBytes(state), QStringLiteral("t"));
    AlphabetSettings expected = state;
    // Without a shadow the file has no place for the offsets, so the reader gives its default of 1
    // for both. plainState sets xDiff to 5, and that 5 must come back as 1.
    if (!expected.shadow) {
        expected.xDiff = 1; // offsets are written only with the shadow
        expected.yDiff = 1;
    }
    // Compares the whole settings value, so the optional attributes and the widths are covered
    // too, not just the text and name checked singly below.
    QVERIFY(reader.settings() == expected);
    QCOMPARE(reader.text(), expected.text);
    QCOMPARE(reader.fontName(), expected.fontName);
}

void AlphabetTest::readerAcceptsOtherRootsAndForms()
{
    // The root element's name is not fixed: this file is read although its root differs from the
    // one the writer uses.
    const AlphabetReader other(data("other-root.xfc"));
    QCOMPARE(other.text(), QStringLiteral("first"));
    QCOMPARE(other.fontType(), 2);
    QCOMPARE(other.depth(), 1);
    QVERIFY(other.hasShadow());
    QCOMPARE(other.xDiff(), 2);
    QCOMPARE(other.yDiff(), 5);

    const AlphabetReader cdata(data("cdata.xfc"));
    // The expected text still has the five characters "&amp;" and the tags as plain characters.
    // Decoding the content a second time would turn them into "&" and markup.
    QCOMPARE(cdata.text(), QStringLiteral("<b>&amp;</b>"));
    QCOMPARE(cdata.fontType(), 1);
    QCOMPARE(cdata.align(), 0);
    QCOMPARE(cdata.depth(), 2);
    QVERIFY(!cdata.hasShadow());
}

void AlphabetTest::lineBreaksReadAsLineFeeds()
{
    // Line breaks come both as literal characters and as character references. Plain XML rules
    // would keep a referenced carriage return, but here "d&#13;&#10;e" reads as "d\ne" and
    // "e&#13;f" as "e\nf". The reader therefore unifies line breaks after the references are
    // resolved.
    const QByteArray bytes = "<v><alphabet fonttype=\"0\" align=\"0\" bitd=\"0\" name=\"\">"
                             "a\r\nb\rc\nd&#13;&#10;e&#13;f&#10;</alphabet></v>";
    QCOMPARE(AlphabetReader(bytes, QStringLiteral("t")).text(), QStringLiteral("a\nb\nc\nd\ne\nf\n"));
}

// Each row names a file and a piece of the message its reading must raise. The whole message is
// given where the position or the path matters, and a telling part elsewhere.
void AlphabetTest::failsBeforeAnyValue_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");

    // The message holds the full path, which depends on where the test data lies, so it is put
    // together at run time.
    QTest::newRow("missing") << data("bad/absent.xfc") << QStringLiteral("Cannot open file \"%1\".").arg(data("bad/absent.xfc"));
    QTest::newRow("empty") << data("bad/empty.xfc") << QStringLiteral("No document element found");
    QTest::newRow("not XML") << data("bad/not-xml.xfc") << QStringLiteral("is not a well-formed XML file");
    QTest::newRow("truncated") << data("bad/truncated.xfc") << QStringLiteral("(line 2, column");
    QTest::newRow("no alphabet") << data("bad/no-alphabet.xfc") << QStringLiteral("The file has no \"alphabet\" element");
    // Here and in the next two rows the XML is well-formed but "alphabet" holds something other
    // than one piece of text. Such content is refused rather than skipped, because skipping it
    // would quietly change the characters to convert.
    QTest::newRow("child element") << data("bad/alphabet-child.xfc") << QStringLiteral("may hold only text");
    QTest::newRow("comment") << data("bad/alphabet-comment.xfc") << QStringLiteral("more than one node");
    QTest::newRow("processing instruction") << data("bad/alphabet-pi.xfc")
                                            << QStringLiteral("holds a processing instruction");
    // An entity is refused where it is declared, before anything could expand it. The size limit
    // counts the file's bytes and would not bound what nested entities grow to.
    QTest::newRow("billion laughs") << data("bad/billion-laughs.xfc")
                                    << QStringLiteral("The DOCTYPE on line 2 declares the entity \"lol\", which is not "
                                                      "supported: only &lt; &gt; &amp; &apos; &quot; and character "
                                                      "references are");
    QTest::newRow("declared entity") << data("bad/declared-entity.xfc")
                                     << QStringLiteral("The DOCTYPE on line 1 declares the entity \"abc\"");
    // Refused before the XML reader spends time on them growing with their square.
    QTest::newRow("257 attributes") << data("bad/crowded-element.xfc")
                                    << QStringLiteral("The element on line 2 has more than 256 attributes, more than "
                                                      "an alphabet file holds");
    // The entity is not declared in the file itself but is left to an outside DTD. The reader
    // refuses the reference by its name and line and does not treat it as empty text.
    QTest::newRow("entity of an outside DTD") << data("bad/outside-dtd-entity.xfc")
                                              << QStringLiteral("The reference \"&abc;\" on line 4 is not supported");
    // A "w" holds nothing: a width inside it or a value as its text would be passed over unseen.
    QTest::newRow("w inside a w") << data("bad/nested-width.xfc")
                                  << QStringLiteral("The \"w\" element on line 4 may hold nothing, but it holds the "
                                                    "element \"w\" (line 4, column 20)");
    QTest::newRow("text in a w") << data("bad/width-text.xfc")
                                 << QStringLiteral("The \"w\" element on line 4 may hold nothing, but it holds text "
                                                   "(line 4, column 20)");

    // XML that is not well-formed: the reader's reason with its line and column.
    const auto notWellFormed = [](const char* file, const char* reason) {
        // The expected text is the whole message. The two-argument form of arg fills both places
        // at once, so a percent sign in the path cannot be taken for a place marker.
        QTest::newRow(file) << data(file)
                            << QStringLiteral("\"%1\" is not a well-formed XML file: %2").arg(data(file), QString::fromUtf8(reason));
    };
    // The byte 0xC4 starts a two-byte sequence in UTF-8, and what follows it here does not
    // complete one. The message gives the byte itself, since there is no character to name.
    notWellFormed("bad/latin1.xfc", "the byte 0xC4 is not UTF-8 (line 3, column 10)");
    notWellFormed("bad/duplicate-attribute.xfc", "Attribute 'bitd' redefined (line 2, column 72)");
    notWellFormed("bad/text-outside-root.xfc", "Extra content at end of document (line 4, column 1)");
    notWellFormed("bad/bare-ampersand.xfc", "Expected '#' or '[a-zA-Z]', but got ' ' (line 2, column 70)");
    notWellFormed("bad/undefined-entity.xfc", "Entity 'nbsp' not declared (line 2, column 70)");
    notWellFormed("bad/comment-dashes.xfc", "Expected '>', but got ' ' (line 2, column 16)");
    notWellFormed("bad/cdata-end-in-text.xfc", "Sequence ']]>' not allowed in content (line 2, column 69)");
    notWellFormed("bad/doctype-after-root.xfc", "DOCTYPE after the root element (line 4, column 25)");
    // U+001B is not a legal XML character, so the file counts as not well-formed. U+007F and
    // U+0085 below are legal in XML and refused by the alphabet's own rule. The difference decides
    // in saveOverBrokenFile whether the file may be replaced.
    notWellFormed("bad/control-c0.xfc", "the character U+001B is not allowed in XML (line 2, column 69)");

    // Control characters XML holds, but the characters to convert do not.
    const auto control = [](const char* file, const char* character, int line) {
        // The path is filled in last, so a percent sign in it is not looked at by a later arg.
        QTest::newRow(file) << data(file)
                            << QStringLiteral("The character %1 on line %2 of the text of \"alphabet\" in \"%3\" is a "
                                              "control character: the characters of an alphabet file may hold tabs and "
                                              "line breaks, but no other control character")
                                   .arg(QString::fromUtf8(character))
                                   .arg(line)
                                   .arg(data(file));
    };
    control("bad/control-del.xfc", "U+007F", 3);
    control("bad/control-c1.xfc", "U+0085", 2);
}

void AlphabetTest::failsBeforeAnyValue()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    // The reader needs a variable name here: "AlphabetReader(file);" alone would declare a
    // variable called file instead of reading the file. No getter is called, so the error must
    // come from the constructor.
    const QString text = errorOf([&] { AlphabetReader reader(file); });
    QVERIFY2(text.contains(error), qPrintable(text));
}

// 256 attributes are read, and a "=" in a comment, a CDATA section or a value counts for none.
void AlphabetTest::manyAttributesAreRead()
{
    const AlphabetReader reader(data("many-attributes.xfc"));
    // The name itself holds "=" and ">", which a count of attributes made from the raw characters
    // must not take for another attribute or the end of the tag.
    QCOMPARE(reader.fontName(), QStringLiteral("a=b>c"));
    QCOMPARE(reader.text(), QStringLiteral("x=y ").repeated(300));
}

void AlphabetTest::stopsAtTheFailingValue_data()
{
    QTest::addColumn<QString>("file");
    // The step number is an index into the array of getters in the test below, so the two must
    // keep the same order.
    QTest::addColumn<int>("failingStep"); // 0 fonttype, 1 align, 2 bitd, 3 name, 4 XDiff, 5 YDiff
    QTest::addColumn<QString>("error");

    QTest::newRow("missing fonttype") << data("partial/missing-fonttype.xfc") << 0
                                      << "The \"alphabet\" element has no \"fonttype\" attribute to convert to an integer";
    QTest::newRow("letters in align") << data("partial/letters-align.xfc") << 1 << "'top' is not a valid integer value";
    // 99999999999 consists of digits alone but does not fit 32 bits. It gives the same error as
    // letters do, rather than a value cut off to fit.
    QTest::newRow("huge bitd") << data("partial/huge-bitd.xfc") << 2 << "'99999999999' is not a valid integer value";
    QTest::newRow("missing name") << data("partial/missing-name.xfc") << 3
                                  << "The \"alphabet\" element has no \"name\" attribute to convert to text";
    QTest::newRow("missing XDiff") << data("partial/missing-xdiff.xfc") << 4
                                   << "The \"shadow\" element has no \"XDiff\" attribute to convert to an integer";
    QTest::newRow("empty YDiff") << data("partial/empty-ydiff.xfc") << 5 << "'' is not a valid integer value";
}

void AlphabetTest::stopsAtTheFailingValue()
{
    QFETCH(QString, file);
    QFETCH(int, failingStep);
    QFETCH(QString, error);
    // The constructor must succeed although one value is bad. The text and the presence of the
    // shadow are available, and a number is converted when its getter is called.
    const AlphabetReader reader(file);
    QCOMPARE(reader.text(), QStringLiteral("loaded"));
    QVERIFY(reader.hasShadow());
    const std::function<void()> steps[] = {
        [&] { QCOMPARE(reader.fontType(), 0); }, [&] { QCOMPARE(reader.align(), 0); },
        [&] { QCOMPARE(reader.depth(), 2); },    [&] { QCOMPARE(reader.fontName(), QStringLiteral("dejavu sans")); },
        [&] { QCOMPARE(reader.xDiff(), 3); },    [&] { QCOMPARE(reader.yDiff(), 4); },
    };
    // The getters before the failing one must work and give their values. For failingStep 2,
    // fontType and align are checked, and then depth must raise the error.
    for (int i = 0; i < failingStep; ++i) {
        QCOMPARE(errorOf(steps[i]), QString());
        // A failed QCOMPARE inside a lambda returns from that lambda alone, and errorOf sees no
        // error then. Without this check the test would go on after a wrong value.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(errorOf(steps[failingStep]), error);
    // settings() reads the same values in one go, so it raises the bad one's error instead of
    // returning a partly filled result.
    QCOMPARE(errorOf([&] { reader.settings(); }), error);
}

// The one "alphabet" element lies 10000 levels deep. It must not be found, since the reader looks
// among the root's children, and "alphabetx" must not match by its beginning. Walking that depth
// must not exhaust the stack either.
void AlphabetTest::deepNestingHasNoAlphabet()
{
    QByteArray bytes = "<v>";
    for (int i = 0; i < 10000; ++i)
        bytes += "<alphabetx>";
    bytes += "<alphabet fonttype=\"0\" align=\"0\" bitd=\"0\" name=\"\"/>";
    for (int i = 0; i < 10000; ++i)
        bytes += "</alphabetx>";
    bytes += "</v>";
    QCOMPARE(errorOf([&] { AlphabetReader(bytes, QStringLiteral("t")); }),
             QStringLiteral("The file has no \"alphabet\" element"));
}

void AlphabetTest::sizeLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xfc"));
    const QByteArray head = "<v><alphabet fonttype=\"0\" align=\"0\" bitd=\"0\" name=\"\">";
    const QByteArray tail = "</alphabet></v>";
    // The filler brings the whole file, markup included, to exactly the limit. That size is still
    // accepted, and one more "x" is refused.
    const QByteArray filler(settings::kMaxAlphabetFileBytes - head.size() - tail.size(), 'x');
    testsupport::writeAll(path, head + filler + tail);
    QCOMPARE(AlphabetReader(path).text().size(), filler.size());

    const QByteArray oneMore = head + filler + 'x' + tail;
    testsupport::writeAll(path, oneMore);
    // The limit of every input file, with its words.
    const auto tooLarge = platform::inputTooLargeText;
    QCOMPARE(errorOf([&] { AlphabetReader reader(path); }), tooLarge(path));
    QCOMPARE(errorOf([&] { AlphabetReader reader(oneMore, QStringLiteral("bytes")); }), tooLarge(QStringLiteral("bytes")));
    // A device without an end stops at the limit too.
    QCOMPARE(errorOf([&] { AlphabetReader reader(QStringLiteral("/dev/zero")); }), tooLarge(QStringLiteral("/dev/zero")));

    // What the reader refuses is not written either.
    AlphabetSettings large = knownState();
    // The text alone uses up the limit, so any markup around it exceeds it. This shows that the
    // writer measures the finished file and not the text.
    large.text = QString(settings::kMaxAlphabetFileBytes, u'x');
    const QString fresh = dir.filePath(QStringLiteral("fresh.xfc"));
    QCOMPARE(errorOf([&] { settings::writeAlphabetFile(fresh, large); }),
             QStringLiteral("The alphabet file would be larger than 16 MiB, the most it may have"));
    QVERIFY(!QFile::exists(fresh));

    // The file is read before saving over it, by the same rule.
    QCOMPARE(errorOf([&] { settings::writeAlphabetFile(path, knownState()); }), tooLarge(path));
    QCOMPARE(QFileInfo(path).size(), oneMore.size());
}

void AlphabetTest::saveReplacesExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xfc"));
    QFile::copy(data("other-root.xfc"), path);
    // Nothing of the old file is carried over: its root name, text and shadow are gone, and the
    // result equals a file written afresh.
    settings::writeAlphabetFile(path, knownState());
    QCOMPARE(testsupport::readAll(path), testsupport::readAll(data("known.xfc")));
}

void AlphabetTest::saveOverNonXmlKeepsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.xfc"));
    const QByteArray notes = "These are my notes, <not> XML.\n";
    testsupport::writeAll(path, notes);
    const QString text = errorOf([&] { settings::writeAlphabetFile(path, knownState()); });
    // Only the beginning is compared, because the parser's reason with its line and column
    // follows.
    QVERIFY2(text.startsWith(QStringLiteral("\"%1\" is not a well-formed XML file").arg(path)), qPrintable(text));
    QCOMPARE(testsupport::readAll(path), notes);
    // The folder must hold the one file and nothing else. Hidden files are listed too, since a
    // leftover temporary file may begin with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("notes.xfc")});
}

// The line runs between files that may be something else entirely, which are kept, and files that
// are XML but hold a bad alphabet, which may be replaced. Documents with entity declarations or
// references count among the kept ones.
void AlphabetTest::saveOverBrokenFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("replaced"); // a well-formed document is replaced even when it does not load

    for (const char* file : {"empty", "not-xml", "truncated", "billion-laughs", "declared-entity", "outside-dtd-entity",
                             "latin1", "duplicate-attribute", "text-outside-root", "bare-ampersand", "undefined-entity",
                             "comment-dashes", "cdata-end-in-text", "doctype-after-root", "control-c0"})
        QTest::newRow(file) << badFile(file) << false;
    for (const char* file : {"no-alphabet", "alphabet-child", "alphabet-comment", "alphabet-pi", "control-del", "control-c1",
                             "nested-width", "width-text"})
        QTest::newRow(file) << badFile(file) << true;
}

void AlphabetTest::saveOverBrokenFile()
{
    QFETCH(QString, file);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.xfc"));
    QVERIFY(QFile::copy(file, path));
    const QByteArray before = testsupport::readAll(path);
    // The error is taken from the copy, not from the original file, because messages contain the
    // path. Only then can it equal the error that saving raises below.
    const QString readError = errorOf([&] { AlphabetReader reader(path); });
    QVERIFY(!readError.isEmpty());

    const QString saveError = errorOf([&] { settings::writeAlphabetFile(path, knownState()); });
    if (replaced) {
        QCOMPARE(saveError, QString());
        QCOMPARE(testsupport::readAll(path), settings::alphabetFileBytes(knownState()));
    } else {
        // Saving must raise the reader's own error word for word, which holds as long as both go
        // through the same reading of the document.
        QCOMPARE(saveError, readError);
        QCOMPARE(testsupport::readAll(path), before);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("broken.xfc")});
}

void AlphabetTest::unstorableTextWritesNothing()
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.xfc"));
    const QString existing = dir.filePath(QStringLiteral("existing.xfc"));
    QFile::copy(data("known-plain.xfc"), existing);

    AlphabetSettings s = knownState();
    s.text = QStringLiteral("fine\nalso fine\nbell \u0007 here");
    AlphabetSettings del = knownState();
    // The tab in the second line is allowed and must not be the character reported.
    del.text = QStringLiteral("fine\n\ttab is fine\nrub out \u007f here");
    // Both paths are tried because saving differs between them: an existing file is read first, a
    // new one is not. The refusal must be the same, and neither may be touched.
    for (const QString& path : {fresh, existing}) {
        QCOMPARE(errorOf([&] { settings::writeAlphabetFile(path, s); }),
                 QStringLiteral("The character U+0007 on line 3 of the text of \"alphabet\" cannot be stored in an XML file"));
        // XML holds it, but the reader would refuse the file.
        QCOMPARE(errorOf([&] { settings::writeAlphabetFile(path, del); }),
                 QStringLiteral("The character U+007F on line 3 of the text of \"alphabet\" is a control character: the "
                                "characters of an alphabet file may hold tabs and line breaks, but no other control character"));
    }
    QVERIFY(!QFile::exists(fresh));
    QCOMPARE(testsupport::readAll(existing), testsupport::readAll(data("known-plain.xfc")));
}

void AlphabetTest::devices()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    settings::writeAlphabetFile(buffer, knownState());
    QCOMPARE(buffer.data(), testsupport::readAll(data("known.xfc")));
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    // The buffer was closed and opened again, so reading starts at its beginning. The shadow is on
    // in this state, so the settings compare equal without adjusting the offsets.
    QCOMPARE(AlphabetReader(buffer, QStringLiteral("buffer")).settings(), knownState());

    // A device is read from where it stands.
    QBuffer after;
    after.setData("ignored header" + settings::alphabetFileBytes(plainState()));
    after.open(QIODevice::ReadOnly);
    // "ignored header" has 14 characters, so the XML starts at byte 14. Reading from position 0
    // would meet text before the root and fail. The align value of 1 identifies plainState.
    after.seek(14);
    QCOMPARE(AlphabetReader(after, QStringLiteral("after")).align(), 1);
}



void AlphabetTest::widthsReadAfterTheCharacters()
{
    // A file without "widths" has none; readers take the first "widths" only, and in it only "w"
    // (a "w" that holds anything is refused, in failsBeforeAnyValue).
    const AlphabetReader none(data("known.xfc"));
    // hasWidths() tells whether the element is there, and widths() what it holds. The two differ
    // for an empty "widths", as the end of this test shows.
    QVERIFY(!none.hasWidths());
    QVERIFY(none.widths().isEmpty());
    QVERIFY(none.settings().widths.isEmpty());

    // Much of this must be passed over: the "w" outside "widths", the bare text, the element
    // "other", the extra attribute, the comment and the second "widths". What remains is a=3, b=4
    // and a=5, where " +4" shows that a leading blank and a plus sign are accepted.
    const QByteArray bytes = "<v><alphabet fonttype=\"0\" align=\"0\" bitd=\"0\" name=\"\">ab</alphabet>"
                             "<w c=\"z\" v=\"1\"/>"
                             "<widths>text<other c=\"y\" v=\"2\"/><w c=\"a\" v=\"3\" extra=\"x\"/>"
                             "<!-- a comment --><w c=\"b\" v=\" +4\"/><w c=\"a\" v=\"5\"/></widths>"
                             "<widths><w c=\"c\" v=\"6\"/></widths></v>";
    const AlphabetReader reader(bytes, QStringLiteral("t"));
    QVERIFY(reader.hasWidths());
    conversion::WidthOverrides expected;
    expected.set(U'a', 5); // a later one for a character replaces an earlier one
    expected.set(U'b', 4);
    QVERIFY(reader.widths() == expected);
    QVERIFY(reader.settings().widths == expected);
    // The later width for 'a' takes the place of the earlier one, so 'a' still comes first.
    // Removing and appending it would put 'b' at the front.
    QCOMPARE(reader.widths().entries().front().character, U'a');

    // An empty "widths" sets none, but is there.
    const AlphabetReader empty("<v><alphabet fonttype=\"0\" align=\"0\" bitd=\"0\" name=\"\"/><widths/></v>",
                               QStringLiteral("t"));
    QVERIFY(empty.hasWidths());
    QVERIFY(empty.widths().isEmpty());
}

void AlphabetTest::badWidthsGiveTheirErrors_data()
{
    QTest::addColumn<QByteArray>("w");
    QTest::addColumn<QString>("error");
    QTest::newRow("v above 255") << QByteArray("<w c=\"a\" v=\"256\"/>")
                                 << QStringLiteral("The width 256 of \"a\" (U+0061) on line 3 is not within 0 to 255");
    QTest::newRow("v below 0") << QByteArray("<w c=\"a\" v=\"-1\"/>")
                               << QStringLiteral("The width -1 of \"a\" (U+0061) on line 3 is not within 0 to 255");
    QTest::newRow("v not an integer") << QByteArray("<w c=\"a\" v=\"wide\"/>")
                                      << QStringLiteral("'wide' is not a valid integer value");
    QTest::newRow("v empty") << QByteArray("<w c=\"a\" v=\"\"/>") << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("c of two characters") << QByteArray("<w c=\"ab\" v=\"1\"/>")
                                         << QStringLiteral("The \"w\" element on line 3 has c=\"ab\", which is not "
                                                           "exactly one character");
    QTest::newRow("c empty") << QByteArray("<w c=\"\" v=\"1\"/>")
                             << QStringLiteral("The \"w\" element on line 3 has c=\"\", which is not exactly one "
                                               "character");
    QTest::newRow("c a line feed") << QByteArray("<w c=\"&#10;\" v=\"1\"/>")
                                   << QStringLiteral("The \"w\" element on line 3 has c=\"\n\", which is not exactly "
                                                     "one character");
    // U+0085 is one character by count but is refused like the line feed above: a control
    // character cannot be given a width.
    QTest::newRow("c a control character") << QByteArray("<w c=\"&#x85;\" v=\"1\"/>")
                                           << QStringLiteral("The \"w\" element on line 3 has c=\"\u0085\", which is "
                                                             "not exactly one character");
    QTest::newRow("no c") << QByteArray("<w v=\"1\"/>") << QStringLiteral("The \"w\" element on line 3 has no \"c\" attribute");
    QTest::newRow("no v") << QByteArray("<w c=\"a\"/>") << QStringLiteral("The \"w\" element on line 3 has no \"v\" attribute");
}

// The rest of the file reads as before; the widths hand nothing out, a good "w" before the bad
// one included.
void AlphabetTest::badWidthsGiveTheirErrors()
{
    QFETCH(QByteArray, w);
    QFETCH(QString, error);
    const QByteArray bytes = "<v>\n<alphabet fonttype=\"0\" align=\"1\" bitd=\"2\" name=\"n\">loaded</alphabet>\n"
                             "<widths><w c=\"b\" v=\"2\"/>" + w + "</widths></v>";
    const AlphabetReader reader(bytes, QStringLiteral("t"));
    QCOMPARE(reader.text(), QStringLiteral("loaded"));
    QCOMPARE(reader.depth(), 2);
    // The element is there even though its content is bad, so hasWidths() answers without reading
    // the values and raises nothing.
    QVERIFY(reader.hasWidths());
    QCOMPARE(errorOf([&] { reader.widths(); }), error);
    QCOMPARE(errorOf([&] { reader.settings(); }), error);
}

void AlphabetTest::optionalAttributes_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<AlphabetSettings>("expected"); // the optional values read
    QTest::addColumn<QString>("error");             // the error settings() raises, if any

    // The expected settings matter only in rows with an empty error. The rows that fail pass
    // "none", because the test stops before comparing values.
    const auto row = [](const char* name, const QByteArray& attributes, AlphabetSettings expected, const char* error) {
        QTest::newRow(name) << attributes << expected << QString::fromUtf8(error);
    };
    AlphabetSettings none;
    row("none: a file as before", "", none, "");
    AlphabetSettings all;
    all.size = 13;
    all.color = 1;
    all.shadowColor = 2;
    all.palette = QStringLiteral("font.pal");
    all.order = conversion::TileByteOrder::RowInterleaved;
    row("all", R"(size="13" color="1" shadowcolor="2" palette="font.pal" order="row")", all, "");
    AlphabetSettings some;
    // "$10" is hexadecimal for 16. The order of the attributes in the file is free, and "snes"
    // stands for PlanePairs, as "row" does for RowInterleaved.
    some.shadowColor = 16;
    some.order = conversion::TileByteOrder::PlanePairs;
    row("any order in the file, hexadecimal as the other numbers", R"(order="snes" shadowcolor="$10")", some, "");
    AlphabetSettings ends;
    ends.size = 255;
    // The leading blank in " 0" is accepted, and the result is entry 0, which must stay distinct
    // from an attribute that is missing.
    ends.color = 0;
    row("size 255, entry 0", R"(size="255" color=" 0")", ends, "");

    row("size 0", R"(size="0")", none, R"(The "size" attribute of "alphabet" is 0: a size takes 1 to 255 points)");
    row("size 256", R"(size="256")", none, R"(The "size" attribute of "alphabet" is 256: a size takes 1 to 255 points)");
    row("size in letters", R"(size="big")", none, "'big' is not a valid integer value");
    row("negative entry", R"(color="-1")", none,
        R"(The "color" attribute of "alphabet" is -1: a palette entry takes 0 to 65535)");
    row("entry past 16 bits", R"(shadowcolor="65536")", none,
        R"(The "shadowcolor" attribute of "alphabet" is 65536: a palette entry takes 0 to 65535)");
    row("empty palette path", R"(palette="")", none,
        R"(The "palette" attribute of "alphabet" is empty: it names the palette file)");
    row("unknown order", R"(order="planar")", none,
        R"(The "order" attribute of "alphabet" is "planar": it takes "row" or "snes")");
    row("order in capitals", R"(order="SNES")", none,
        R"(The "order" attribute of "alphabet" is "SNES": it takes "row" or "snes")");
}

void AlphabetTest::optionalAttributes()
{
    QFETCH(QByteArray, attributes);
    QFETCH(AlphabetSettings, expected);
    QFETCH(QString, error);
    const QByteArray bytes = "<vellomarconfig><alphabet fonttype=\"0\" align=\"1\" bitd=\"2\" name=\"n\" " + attributes
        + ">AB</alphabet></vellomarconfig>";
    // The reader takes the file; each optional value is read, or refused, on its own.
    const AlphabetReader reader(bytes, QStringLiteral("t.xfc"));
    QCOMPARE(reader.fontName(), QStringLiteral("n"));
    // For good rows error is empty, and errorOf gives an empty string when nothing is raised, so
    // one comparison serves both kinds of row.
    QCOMPARE(errorOf([&] { reader.settings(); }), error);
    if (!error.isEmpty())
        return;
    const AlphabetSettings s = reader.settings();
    // The fields are compared one by one because expected holds just the optional values. The
    // text, name and codes come from the fixed part of the file and would make a comparison of the
    // whole fail.
    QCOMPARE(s.size, expected.size);
    QCOMPARE(s.color, expected.color);
    QCOMPARE(s.shadowColor, expected.shadowColor);
    QCOMPARE(s.palette, expected.palette);
    QCOMPARE(s.order, expected.order);
}

void AlphabetTest::writerRefusesWhatTheReaderWould_data()
{
    QTest::addColumn<AlphabetSettings>("state");
    QTest::addColumn<QString>("error");
    // The rows start from plainState, which can be saved, so the single value set afterwards is
    // what causes the refusal.
    AlphabetSettings s = plainState();
    s.size = 0;
    QTest::newRow("size 0") << s << QStringLiteral("a size takes 1 to 255 points, so it cannot be saved");
    s = plainState();
    s.color = -3;
    QTest::newRow("negative entry") << s << QStringLiteral("The \"color\" attribute of \"alphabet\" is -3");
    s = plainState();
    s.shadowColor = 70000;
    QTest::newRow("entry past 16 bits") << s << QStringLiteral("The \"shadowcolor\" attribute of \"alphabet\" is 70000");
    s = plainState();
    // An empty string is not the same as no palette: plainState leaves the path unset and is
    // written without the attribute, while a path that is set but empty is refused.
    s.palette = QString();
    QTest::newRow("empty palette path") << s << QStringLiteral("it names the palette file, so it cannot be saved");
    s = plainState();
    s.palette = QStringLiteral("a\u0001.pal");
    QTest::newRow("palette path XML cannot hold") << s
                                                  << QStringLiteral("The character U+0001 on line 1 of the attribute "
                                                                    "\"palette\" cannot be stored in an XML file");
}

void AlphabetTest::writerRefusesWhatTheReaderWould()
{
    QFETCH(AlphabetSettings, state);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.xfc"));
    // The file already there is a good one, so reading it before saving raises nothing and the
    // error must come from the new settings. It must still have its old bytes at the end.
    testsupport::writeAll(path, testsupport::readAll(data("known.xfc")));
    const QString text = errorOf([&] { settings::writeAlphabetFile(path, state); });
    QVERIFY2(text.contains(error), qPrintable(text));
    QCOMPARE(testsupport::readAll(path), testsupport::readAll(data("known.xfc")));
}

void AlphabetTest::palettePaths_data()
{
    QTest::addColumn<QString>("palette");  // relative to the test's folder
    QTest::addColumn<QString>("alphabet"); // relative to the test's folder
    QTest::addColumn<QString>("written");  // with "@" for the test's folder
    QTest::newRow("beside the file") << QStringLiteral("a/font.pal") << QStringLiteral("a/font.xfc")
                                     << QStringLiteral("font.pal");
    QTest::newRow("below the file's folder") << QStringLiteral("a/pal/x/font.pal") << QStringLiteral("a/font.xfc")
                                             << QStringLiteral("pal/x/font.pal");
    // "a/x/../pal/./font.pal" comes down to "a/pal/font.pal", and below the folder "a" that leaves
    // "pal/font.pal".
    QTest::newRow("dots in the path") << QStringLiteral("a/x/../pal/./font.pal") << QStringLiteral("a/./font.xfc")
                                      << QStringLiteral("pal/font.pal");
    QTest::newRow("beside the folder: absolute") << QStringLiteral("b/font.pal") << QStringLiteral("a/font.xfc")
                                                 << QStringLiteral("@/b/font.pal");
    // "ab" begins with the letters of "a" but is another folder. Comparing the paths as mere text,
    // without the slash, would take the palette for one below the file's folder.
    QTest::newRow("a folder named alike: absolute") << QStringLiteral("ab/font.pal") << QStringLiteral("a/font.xfc")
                                                    << QStringLiteral("@/ab/font.pal");
    QTest::newRow("above the folder: absolute") << QStringLiteral("font.pal") << QStringLiteral("a/font.xfc")
                                                << QStringLiteral("@/font.pal");
    // The palette is reached through "link", which points to the folder "a", so its written path
    // is relative although the two paths begin differently. This needs links to be resolved before
    // comparing.
    QTest::newRow("the folder reached through a link") << QStringLiteral("link/pal/font.pal")
                                                       << QStringLiteral("a/font.xfc") << QStringLiteral("pal/font.pal");
}

void AlphabetTest::palettePaths()
{
    QFETCH(QString, palette);
    QFETCH(QString, alphabet);
    QFETCH(QString, written);
    QTemporaryDir dir;
    // The temporary folder may itself be reached through a link. Starting from its canonical path
    // keeps that from changing the absolute paths expected.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    QDir(root).mkpath(QStringLiteral("a/pal/x"));
    // The folder "a/x" has to exist for "a/x/.." to resolve in the file system. The palette files
    // themselves are not created, so both functions must work on paths of files that are not
    // there.
    QDir(root).mkpath(QStringLiteral("a/x"));
    QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/link"));
    const QString palettePath = root + u'/' + palette;
    const QString alphabetPath = root + u'/' + alphabet;
    const QString expected = QString(written).replace(u'@', root);
    QCOMPARE(settings::palettePathForFile(palettePath, alphabetPath), expected);
    // Read back from the file, the path names the same file.
    const QString back = settings::palettePathFromFile(expected, alphabetPath);
    // absoluteFilePath does not follow links, so "/link/" is replaced by "/a/" by hand. Both sides
    // then name the palette by the same folder and can be compared as text.
    QCOMPARE(QFileInfo(back).absoluteFilePath(),
             QFileInfo(QDir::cleanPath(palettePath).replace(QStringLiteral("/link/"), QStringLiteral("/a/")))
                 .absoluteFilePath());
}

void AlphabetTest::valuesLaidOverAJob_data()
{
    QTest::addColumn<conversion::PartialJob>("values");
    QTest::addColumn<conversion::ConversionJob>("expected"); // values laid over laidOverJob()
    const QString file = QStringLiteral("/work/fonts/a.xfc");

    // A file without the optional attributes: its text, list codes, shadow and widths (none here)
    // replace the job's; the size, palette, entries and order stay.
    AlphabetSettings plain;
    plain.text = QStringLiteral("AB");
    plain.fontType = 1; // "8x16": code 2
    plain.align = 1;    // "None": code 2
    plain.depth = 2;    // "4Bpp": code 2
    // Each expected job starts again from laidOverJob(), and the lines after it list what the
    // values may change. What is not listed must stay.
    conversion::ConversionJob job = laidOverJob();
    job.text = QStringLiteral("AB");
    job.fontType = 2;
    job.alignMode = 2;
    job.depthCode = 2;
    job.shadowOn = false; // the offsets stay
    job.widthOverrides = conversion::WidthOverrides();
    QTest::newRow("a file without optional attributes") << settings::partialJobOf(plain, file) << job;

    // List positions that are no item keep the job's codes; a shadow's offsets come into range.
    AlphabetSettings outside = plain;
    outside.fontType = 7;
    outside.align = -1;
    outside.depth = 3;
    outside.shadow = true;
    outside.xDiff = 9;
    outside.yDiff = 0;
    outside.widths.set(U'b', 9);
    job = laidOverJob();
    job.text = QStringLiteral("AB");
    job.shadowX = 5;
    job.shadowY = 1;
    // The job's widths for 'a' and 'b' are dropped and the file's single one is set. A file
    // describes its widths completely, unlike the options further down.
    job.widthOverrides = conversion::WidthOverrides();
    job.widthOverrides.set(U'b', 9);
    QTest::newRow("positions that are no item, offsets out of range") << settings::partialJobOf(outside, file) << job;

    // Every optional attribute replaces the job's; a relative palette counts from the file's folder.
    AlphabetSettings all = plain;
    all.size = 7;
    all.color = 0;
    all.shadowColor = 65535;
    // From the folder /work/fonts, "../pal/./x.pal" leads to /work/pal/x.pal. The dots are
    // removed, so the job gets a clean absolute path.
    all.palette = QStringLiteral("../pal/./x.pal");
    all.order = conversion::TileByteOrder::RowInterleaved;
    job = laidOverJob();
    job.text = QStringLiteral("AB");
    job.fontType = 2;
    job.alignMode = 2;
    job.depthCode = 2;
    job.shadowOn = false;
    job.widthOverrides = conversion::WidthOverrides();
    job.glyphs.fontSize = 7;
    job.colorEntry = 0;
    job.shadowColorEntry = 65535;
    job.paletteFile = QStringLiteral("/work/pal/x.pal");
    job.byteOrder = conversion::TileByteOrder::RowInterleaved;
    QTest::newRow("every optional attribute") << settings::partialJobOf(all, file) << job;
    // The row above has already stored copies of its values, so changing both variables here does
    // not affect it.
    all.palette = QStringLiteral("/abs/x.pal");
    job.paletteFile = QStringLiteral("/abs/x.pal");
    QTest::newRow("an absolute palette path") << settings::partialJobOf(all, file) << job;

    // Values as the converter's options give them: only those given change, the widths are added
    // to the job's, one for a character it has taking that one's place.
    conversion::PartialJob options;
    options.fontSize = 9;
    options.shadowOn = false;
    // The job has 'a' = 1 and 'b' = 2. Adding 'b' = 7 and 'c' = 3 gives 'a' = 1, 'b' = 7, 'c' = 3,
    // with 'b' keeping its place in the order.
    options.widths.set(U'b', 7);
    options.widths.set(U'c', 3);
    job = laidOverJob();
    job.glyphs.fontSize = 9;
    job.shadowOn = false;
    job.widthOverrides.set(U'b', 7);
    job.widthOverrides.set(U'c', 3);
    QTest::newRow("some values and widths added") << options << job;
    // Values with nothing set must leave the job exactly as it was, its widths included.
    QTest::newRow("no values") << conversion::PartialJob() << laidOverJob();
}

void AlphabetTest::valuesLaidOverAJob()
{
    QFETCH(conversion::PartialJob, values);
    QFETCH(conversion::ConversionJob, expected);
    conversion::ConversionJob job = laidOverJob();
    conversion::applyPartialJob(job, values);
    // The fields are compared singly first, so a failure names the field. The comparison of the
    // whole job at the end would merely say that something differs.
    QCOMPARE(job.text, expected.text);
    QCOMPARE(job.glyphs.fontSize, expected.glyphs.fontSize);
    QCOMPARE(job.fontType, expected.fontType);
    QCOMPARE(job.depthCode, expected.depthCode);
    QCOMPARE(job.alignMode, expected.alignMode);
    QCOMPARE(job.shadowOn, expected.shadowOn);
    QCOMPARE(job.shadowX, expected.shadowX);
    QCOMPARE(job.shadowY, expected.shadowY);
    QCOMPARE(job.paletteFile, expected.paletteFile);
    QCOMPARE(job.colorEntry, expected.colorEntry);
    QCOMPARE(job.shadowColorEntry, expected.shadowColorEntry);
    QCOMPARE(job.byteOrder, expected.byteOrder);
    // In their order too: the warning for unused widths names them in it.
    QCOMPARE(job.widthOverrides.entries(), expected.widthOverrides.entries());
    QVERIFY(job == expected); // and nothing else changed
}

void AlphabetTest::entryColourErrorsNameTheEntry_data()
{
    QTest::addColumn<bool>("palette"); // the 16 entries of palette/fixed16.pal, or none
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("error"); // empty: the entry's colour
    // The start common to both errors. Each arg fills the lowest place marker left, so the
    // attribute's name comes first and the entry number second.
    const QString named = QStringLiteral("The \"%1\" attribute of the alphabet file \"a.xfc\" names palette entry %2, ");
    QTest::newRow("no palette") << false << 1 << QStringLiteral("color")
                                << named.arg(QStringLiteral("color")).arg(1) + QStringLiteral("but there is no palette to take it from");
    QTest::newRow("past the palette") << true << 16 << QStringLiteral("shadowcolor")
                                      << named.arg(QStringLiteral("shadowcolor")).arg(16)
            + QStringLiteral("past the palette, which has 16 entries");
    // A negative entry gets the same message as one past the end. It has to be caught while it is
    // still an int, because as a std::uint16_t, -1 would become 65535.
    QTest::newRow("a negative entry") << true << -1 << QStringLiteral("color")
                                      << named.arg(QStringLiteral("color")).arg(-1)
            + QStringLiteral("past the palette, which has 16 entries");
    QTest::newRow("the first entry") << true << 0 << QStringLiteral("color") << QString();
    QTest::newRow("the last entry") << true << 15 << QStringLiteral("color") << QString();
}

void AlphabetTest::entryColourErrorsNameTheEntry()
{
    QFETCH(bool, palette);
    QFETCH(int, entry);
    QFETCH(QString, attribute);
    QFETCH(QString, error);
    const TPalette fixed(testsupport::dataPath(QStringLiteral("palette/fixed16.pal")), 2);
    // A null pointer stands for "no palette". The palette object is loaded in each case, but just
    // the pointer decides what the function sees.
    const TPalette* from = palette ? &fixed : nullptr;
    const conversion::EntryName name = settings::alphabetEntryName(attribute, QStringLiteral("a.xfc"));
    QCOMPARE(errorOf([&] { conversion::paletteEntryColor(from, entry, name); }), error);
    // The colour is compared only for entries 0 and 15, which are within the palette, so the cast
    // to std::uint16_t does not change the number.
    if (error.isEmpty())
        QCOMPARE(conversion::paletteEntryColor(from, entry, name), platform::Color(fixed.GetColor(std::uint16_t(entry))));

    // The caller's own kind of error carries the same text, made from the caller's own name.
    struct OwnError {
        QString text;
    };
    QString own;
    try {
        conversion::paletteEntryColor<OwnError>(from, entry, [](int n) { return QStringLiteral("entry %1 is").arg(n); });
    } catch (const OwnError& e) {
        own = e.text;
    }
    // The part after the first comma is the reason, and it must be the same under both names. For
    // entry 16, "entry 16 is " is followed by "past the palette, which has 16 entries": the later
    // comma belongs to the reason, so the first one has to be searched for.
    QCOMPARE(own, error.isEmpty() ? QString() : QStringLiteral("entry %1 is ").arg(entry) + error.mid(error.indexOf(u',') + 2));
}

// Runs the class with a QCoreApplication, so the tests need no display. Because the class with
// Q_OBJECT is defined in this source file, its moc output has to be included here as well.
QTEST_GUILESS_MAIN(AlphabetTest)
#include "tst_alphabet.moc"
