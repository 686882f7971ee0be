// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The XML rules of the alphabet file: which documents the reader takes and how it reads their text
// and attributes, and what the writer puts in its bytes.

#include "platform/Error.h"
#include "settings/AlphabetReader.h"
#include "settings/AlphabetWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using settings::AlphabetReader;
using settings::AlphabetSettings;

namespace {

using testsupport::errorOf;

// Runs small documents through AlphabetReader and settings through the writer, and compares the
// values, error texts and bytes that come out. kAttributes, withContent and withText fill in plain
// values for whatever a case does not look at. errorOf gives the text of the error a call ends in,
// empty if there is none, so refusals are compared as strings. The reader checks the document and
// the content of its alphabet on construction, but turns an attribute into a number when that
// number is asked for. The round trips join both sides by reading back what the writer made.
const QByteArray kAttributes = R"(fonttype="0" align="1" bitd="2" name="n")";

// An alphabet file whose "alphabet" element holds content.
QByteArray withContent(const QByteArray& content)
{
    return "<v><alphabet " + kAttributes + ">" + content + "</alphabet></v>";
}

// The reader is built and dropped, so this gives the errors of construction and not those of a
// getter. "in.xfc" is a name for the messages; the bytes come from memory.
QString readError(const QByteArray& bytes)
{
    return errorOf([&] { AlphabetReader reader(bytes, QStringLiteral("in.xfc")); });
}

// The numbers are those of kAttributes. No shadow is set, and the file expected in
// saveReplacesAWholeDocument() accordingly has no shadow element.
AlphabetSettings withText(const QString& text, const QString& name = QStringLiteral("n"))
{
    AlphabetSettings s;
    s.text = text;
    s.fontType = 0;
    s.align = 1;
    s.depth = 2;
    s.fontName = name;
    return s;
}

} // namespace

// The class has no members to share between slots: each test builds its own input, and those that
// write do so in a QTemporaryDir of their own, which is removed when the test ends.
class XmlTest : public QObject {
    Q_OBJECT
private slots:
    void notWellFormed_data();
    void notWellFormed();
    void missingFile();
    void entities_data();
    void entities();
    void billionLaughsFailsCleanly();
    void elementText_data();
    void elementText();
    void badElementContent_data();
    void badElementContent();
    void deepNesting();
    void firstAlphabetAndShadowOfTheRoot();
    void attributeToInt_data();
    void attributeToInt();
    void attributesInOrderAndEscaped();
    void textRoundTrip_data();
    void textRoundTrip();
    void writerRefusesWhatXmlCannotHold_data();
    void writerRefusesWhatXmlCannotHold();
    void saveReplacesAWholeDocument();
    void saveFailureKeepsFile();
};

// The column counts characters from 1 and often marks the end of the faulty construct, where the
// parser notices it: the cut line "  <a x="1" is nine characters long and gives column 9. For a
// byte or raw character that is not allowed, it is the place of that byte or character itself.
void XmlTest::notWellFormed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // with the line and column

    QTest::newRow("empty") << QByteArray() << "No document element found (line 1, column 1)";
    // The reason stops before the numbers, so this row does not fix the place reported for bare
    // line breaks.
    QTest::newRow("blank lines") << QByteArray("\n\n") << "No document element found (line";
    QTest::newRow("only a comment") << QByteArray("<!-- c -->\n") << "Premature end of document (line 2, column 1)";
    QTest::newRow("not XML") << QByteArray("just words\n") << "Start tag expected (line 1, column 1)";
    QTest::newRow("truncated") << QByteArray("<r>\n  <a x=\"1") << "Premature end of document (line 2, column 9)";
    QTest::newRow("mismatched tags") << QByteArray("<r>\n<a>\n</b></r>") << "Opening and ending tag mismatch (line 3, column 4)";
    QTest::newRow("unclosed root") << QByteArray("<r><a/>") << "Premature end of document (line 1, column 7)";
    QTest::newRow("two roots") << QByteArray("<r/>\n <s/>") << "Extra content at end of document (line 2, column 5)";
    QTest::newRow("text before the root") << QByteArray("notes\n<r/>") << "Start tag expected (line 1, column 1)";
    QTest::newRow("text after the root") << QByteArray("<r/>\nnotes") << "Extra content at end of document (line 2, column 1)";
    QTest::newRow("cdata after the root") << QByteArray("<r/><![CDATA[x]]>") << "but got '[CDATA[' (line 1, column 13)";
    QTest::newRow("late declaration") << QByteArray("<!-- c -->\n<?xml version=\"1.0\"?><r/>")
                                      << "XML declaration not at start of document (line 2, column 21)";
    QTest::newRow("duplicate attribute") << QByteArray("<r a=\"1\"\n   a=\"2\"/>") << "Attribute 'a' redefined (line 2, column 10)";
    QTest::newRow("bare ampersand") << QByteArray("<r>fish & chips</r>") << "but got ' ' (line 1, column 10)";
    // No DOCTYPE stands here, so an undeclared entity makes the document not well-formed. Where a
    // DOCTYPE names an outside DTD, entities_data() expects a different message for such a
    // reference.
    QTest::newRow("undefined entity") << QByteArray("<r>\nx &nbsp; y</r>") << "Entity 'nbsp' not declared (line 2, column 8)";
    QTest::newRow("-- in a comment") << QByteArray("<r><!-- a -- b --></r>") << "Expected '>', but got ' ' (line 1, column 13)";
    QTest::newRow("]]> in text") << QByteArray("<r>x ]]> y</r>") << "Sequence ']]>' not allowed in content (line 1, column 8)";
    QTest::newRow("DOCTYPE after the root") << QByteArray("<r/>\n<!DOCTYPE r>") << "DOCTYPE after the root element (line 2, column 12)";
    QTest::newRow("two DOCTYPEs") << QByteArray("<!DOCTYPE r>\n<!DOCTYPE r><r/>") << "More than one DOCTYPE (line 2, column 12)";

    // Bytes that are not UTF-8, where the file declares no other encoding: the place of the first.
    QTest::newRow("Latin-1") << QByteArray("<r>\ncaf\xe9</r>") << "the byte 0xE9 is not UTF-8 (line 2, column 4)";
    // Columns count characters, not bytes: the BOM counts for nothing, "<r>" takes columns 1 to 3,
    // the two bytes of the first letter are column 4, and the bad byte is column 5.
    QTest::newRow("Latin-1 after a BOM and UTF-8") << QByteArray("\xef\xbb\xbf<r>\xc3\xa4\xe9</r>")
                                                   << "the byte 0xE9 is not UTF-8 (line 1, column 5)";
    QTest::newRow("Latin-1 declared UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<r>\r\n\xe9</r>")
                                            << "the byte 0xE9 is not UTF-8 (line 3, column 1)";
    QTest::newRow("encoded surrogate") << QByteArray("<r>\xed\xa0\x80</r>") << "the byte 0xED is not UTF-8 (line 1, column 4)";
    // C0 AF would be "/" spread over two bytes where one is enough; the sequence is refused at its
    // first byte and not read as that character.
    QTest::newRow("overlong form") << QByteArray("<r>\xc0\xaf</r>") << "the byte 0xC0 is not UTF-8 (line 1, column 4)";
    // F4 90 80 80 works out to 0x110000, one past the last code point.
    QTest::newRow("past U+10FFFF") << QByteArray("<r>\xf4\x90\x80\x80</r>") << "the byte 0xF4 is not UTF-8 (line 1, column 4)";
    // The root is not closed either, but the byte that starts the cut sequence is what gets
    // reported, ahead of the premature end.
    QTest::newRow("cut sequence") << QByteArray("<r>\n\xe2\x82") << "the byte 0xE2 is not UTF-8 (line 2, column 1)";

    // Characters XML does not allow, as they stand or as references.
    QTest::newRow("raw control") << QByteArray("<r>a\nb\x01</r>") << "the character U+0001 is not allowed in XML (line 2, column 2)";
    // The length is given because the constructor would otherwise stop at the NUL and keep just
    // "<r>". The eight bytes are three for the opening tag, the NUL and four for the closing tag.
    QTest::newRow("raw NUL") << QByteArray("<r>\0</r>", 8) << "the character U+0000 is not allowed in XML (line 1, column 4)";
    QTest::newRow("raw U+FFFE") << QByteArray("<r>\xef\xbf\xbe</r>") << "the character U+FFFE is not allowed in XML (line 1, column 4)";
    QTest::newRow("control in an attribute") << QByteArray("<r a=\"\x1b\"/>") << "the character U+001B is not allowed in XML";
    // A reference is judged by the character it stands for, and its reason differs from that of
    // the raw characters above. The column is that of the semicolon: "<r>&#1;" has seven
    // characters.
    QTest::newRow("reference to control") << QByteArray("<r>&#1;</r>") << "Invalid character reference (line 1, column 7)";
    QTest::newRow("reference to NUL") << QByteArray("<r>&#0;</r>") << "Invalid character reference";
    QTest::newRow("reference too large") << QByteArray("<r>&#x110000;</r>") << "Invalid character reference";
    QTest::newRow("reference to a surrogate") << QByteArray("<r>&#xD800;</r>") << "Invalid character reference";
    QTest::newRow("reference to U+FFFF") << QByteArray("<r a=\"&#xFFFF;\"/>") << "Invalid character reference";
}

void XmlTest::notWellFormed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString text = readError(bytes);
    // The message opens with the name passed to the reader and a fixed phrase. Checking both this
    // and the reason keeps a refusal of another kind from passing.
    QVERIFY2(text.startsWith(QStringLiteral("\"in.xfc\" is not a well-formed XML file: ")), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
}

void XmlTest::missingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.xfc"));
    // With one argument the reader takes a path and opens the file; with two it takes bytes and a
    // name for them. The second sentence of the message is the system's wording for the failed
    // open, so a folder and an absent file differ there.
    QCOMPARE(errorOf([&] { AlphabetReader reader(path); }),
             QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path));
    QCOMPARE(errorOf([&] { AlphabetReader reader(dir.path()); }),
             QStringLiteral("Cannot open file \"%1\". Is a directory").arg(dir.path()));
}

void XmlTest::entities_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // empty: the file reads

    // The line break in front keeps the DOCTYPE on a line of its own in the rows that append this
    // root.
    const QByteArray root = "\n<v><alphabet " + kAttributes + ">x</alphabet></v>";
    QTest::newRow("entity used in the text")
        << "<!DOCTYPE v [<!ENTITY e \"E\">]>\n<v><alphabet " + kAttributes + ">&e;</alphabet></v>"
        << "The DOCTYPE on line 1 declares the entity \"e\", which is not supported: only &lt; &gt; &amp; &apos; &quot; "
           "and character references are";
    QTest::newRow("entity used in the name")
        << QByteArray("<?xml version=\"1.0\"?>\n\n<!DOCTYPE v [\n<!ENTITY e \"E\">]>\n<v><alphabet name=\"&e;\"/></v>")
        << "The DOCTYPE on line 3 declares the entity \"e\"";
    // The declaration is refused by itself, whether or not the text refers to the entity.
    QTest::newRow("entity never used") << "<!DOCTYPE v [<!ENTITY unused \"U\">]>" + root
                                       << "declares the entity \"unused\"";
    // p is what the DOCTYPE itself declares, while e would come into being by expanding %p;. The
    // message therefore names p.
    QTest::newRow("entity of a parameter entity")
        << "<!DOCTYPE v [<!ENTITY % p \"<!ENTITY e 'E'>\"> %p;]>" + root << "declares the entity \"p\"";
    QTest::newRow("entity of an outside file")
        << "<!DOCTYPE v [<!ENTITY e SYSTEM \"e.txt\">]>" + root << "declares the entity \"e\"";
    // This DOCTYPE declares nothing itself, so the refusal falls on the reference and gives the
    // reference's line, the third, not that of the DOCTYPE.
    QTest::newRow("reference to an outside DTD")
        << "<!DOCTYPE v SYSTEM \"v.dtd\">\n<v><alphabet " + kAttributes + ">\nx &e; y</alphabet></v>"
        << "The reference \"&e;\" on line 3 is not supported: only &lt; &gt; &amp; &apos; &quot; and character "
           "references are";

    // A DOCTYPE alone is no reason to refuse a file, even when it names an outside DTD, as long as
    // it declares no entity and the text refers to none beyond XML's own.
    QTest::newRow("DOCTYPE without declarations") << "<!DOCTYPE v>" + root << QString();
    QTest::newRow("outside DTD, no reference") << "<!DOCTYPE v SYSTEM \"v.dtd\">" + root << QString();
    QTest::newRow("XML's own five") << withContent("&lt;&gt;&amp;&apos;&quot;") << QString();
}

void XmlTest::entities()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString text = readError(bytes);
    if (error.isEmpty())
        QCOMPARE(text, QString());
    else
        QVERIFY2(text.contains(error), qPrintable(text));
}

void XmlTest::billionLaughsFailsCleanly()
{
    const QString path = testsupport::dataPath(QStringLiteral("alphabet/bad/billion-laughs.xfc"));
    QVERIFY(errorOf([&] { AlphabetReader reader(path); }).startsWith(QStringLiteral("The DOCTYPE on line 2 declares the entity \"lol\"")));
}

void XmlTest::elementText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("no content") << QByteArray("<v><alphabet " + kAttributes + "/></v>") << QString();
    QTest::newRow("empty pair") << withContent("") << QString();
    QTest::newRow("plain") << withContent("abc") << QStringLiteral("abc");
    // Blanks count as content: a reader that dropped blank text nodes would return an empty text
    // here.
    QTest::newRow("only blanks") << withContent("  \t ") << QStringLiteral("  \t ");
    QTest::newRow("five entities") << withContent("&lt;&gt;&amp;&apos;&quot;") << QStringLiteral("<>&'\"");
    // References are decoded once: "&amp;lt;" becomes "&lt;" and must not go on to become "<".
    QTest::newRow("entity text stays text") << withContent("&amp;lt;") << QStringLiteral("&lt;");
    // 65 is "A", 0x42 is "B" and 0x7E is "~". U+1F600 lies past U+FFFF and takes two UTF-16 units
    // in a QString, which fromUcs4 makes from the one code point.
    QTest::newRow("character references") << withContent("&#65;&#x42;&#x1F600;&#x7E;")
                                          << QStringLiteral("AB") + QString::fromUcs4(U"\U0001F600", 1) + u'~';
    QTest::newRow("cdata") << withContent("<![CDATA[<b>&amp;</b>]]>") << QStringLiteral("<b>&amp;</b>");
    // Blanks outside the section are layout and go; those inside it are text and stay. Anything
    // but blanks beside a section is refused, as the "text and cdata" row of
    // badElementContent_data() shows.
    QTest::newRow("blanks around cdata") << withContent("\n  <![CDATA[ x ]]>\n") << QStringLiteral(" x ");
    // XML turns raw CR LF and CR into LF but leaves a CR written as &#13; alone. The reader has to
    // convert those as well: "d&#13;&#10;e&#13;" comes out as "d", LF, "e", LF.
    QTest::newRow("line breaks") << withContent("a\r\nb\rc\nd&#13;&#10;e&#13;") << QStringLiteral("a\nb\nc\nd\ne\n");
    QTest::newRow("utf-8") << withContent("\xc3\xa4\xe2\x82\xac") << QStringLiteral("\u00e4\u20ac");
    QTest::newRow("utf-8 with BOM") << "\xef\xbb\xbf" + withContent("\xc3\xa4") << QStringLiteral("\u00e4");
    // The byte E9 is refused in notWellFormed_data() where no encoding is declared; the
    // declaration is what makes it a letter here.
    QTest::newRow("Latin-1 declared") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + withContent("caf\xe9")
                                      << QStringLiteral("caf\u00e9");
    // utf16() gives the units in the machine's byte order, and the BOM passed below, FF FE, marks
    // little-endian, so the two agree on a little-endian machine. The size is doubled because it
    // counts units of two bytes; QByteArray copies them before doc goes away.
    const auto utf16 = [](const QByteArray& bom) {
        const QString doc = QString::fromUtf8(withContent("\xc3\xa4"));
        return bom + QByteArray(reinterpret_cast<const char*>(doc.utf16()), doc.size() * 2);
    };
    QTest::newRow("utf-16 with BOM") << utf16("\xff\xfe") << QStringLiteral("\u00e4");
    // With neither a BOM nor a declaration, the reader has just the bytes themselves to tell
    // UTF-16 from UTF-8.
    QTest::newRow("utf-16 without BOM") << utf16("") << QStringLiteral("\u00e4");
}

void XmlTest::elementText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(AlphabetReader(bytes, QStringLiteral("t")).text(), text);
}

// The content may be one run of text or one CDATA section. A single node of another kind is named
// in the message, while several nodes together are reported as "more than one node" whatever they
// are.
void XmlTest::badElementContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("held");

    QTest::newRow("text and element") << withContent("a<b/>") << 1 << "more than one node";
    QTest::newRow("only an element") << withContent("<b>x</b>") << 1 << "the element \"b\"";
    // The blanks on both sides are not counted as nodes of their own, so the element is named as
    // if it stood alone.
    QTest::newRow("element among blanks") << withContent("\n  <b/>\n") << 1 << "the element \"b\"";
    QTest::newRow("comment") << withContent("<!-- c -->") << 1 << "a comment";
    QTest::newRow("processing instruction") << withContent("<?pi x?>") << 1 << "a processing instruction";
    QTest::newRow("text and cdata") << withContent("a<![CDATA[b]]>") << 1 << "more than one node";
    // Neighbouring sections are not merged into one text, even though both hold nothing but
    // characters.
    QTest::newRow("two cdata sections") << withContent("<![CDATA[a]]><![CDATA[b]]>") << 1 << "more than one node";
    // The line is that of the "alphabet" tag. An empty comment is enough to split the text, and
    // the content is refused although the element has no attributes at all.
    QTest::newRow("on line 3") << QByteArray("<v>\n\n<alphabet>x<!---->y</alphabet></v>") << 3 << "more than one node";
}

void XmlTest::badElementContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, held);
    QCOMPARE(readError(bytes),
             QStringLiteral("The \"alphabet\" element on line %1 may hold only text, but it holds %2").arg(line).arg(held));
}

void XmlTest::deepNesting()
{
    // Deep enough to show a parser's nesting limit or a walk that uses stack for each level.
    constexpr int depth = 10000;
    const QByteArray open = QByteArray("<e>").repeated(depth);
    const QByteArray close = QByteArray("</e>").repeated(depth);
    // Beside the alphabet, nesting is read and passed over; inside it, it is an element.
    QCOMPARE(AlphabetReader("<v>" + open + "deep" + close + "<alphabet " + kAttributes + ">x</alphabet></v>",
                            QStringLiteral("t"))
                 .text(),
             QStringLiteral("x"));
    // The whole chain hangs from one child, so the message names the outer "e" instead of "more
    // than one node".
    QCOMPARE(readError(withContent(open + close)),
             QStringLiteral("The \"alphabet\" element on line 1 may hold only text, but it holds the element \"e\""));
}

void XmlTest::firstAlphabetAndShadowOfTheRoot()
{
    // The decoys carry other numbers so that a wrong pick shows: 9 sits one level too deep, 8
    // differs in case and 7 has a prefix. The second "alphabet" holds an element that would be
    // refused if it were read, so content after the first match is not checked. The prefix p is
    // not declared and the root is called "r", and neither is an error.
    const AlphabetReader reader(
        "<r>text<!--a--><a><alphabet fonttype=\"9\"/><shadow XDiff=\"9\" YDiff=\"9\"/></a><Alphabet fonttype=\"8\"/>"
        "<p:alphabet fonttype=\"7\"/><alphabet fonttype=\"2\" align=\"0\" bitd=\"1\" name=\"\">first</alphabet>"
        "<alphabet><b/></alphabet><p:shadow/><shadow XDiff=\"2\" YDiff=\"3\"/><shadow XDiff=\"4\" YDiff=\"4\"/></r>",
        QStringLiteral("t"));
    QCOMPARE(reader.text(), QStringLiteral("first"));
    QCOMPARE(reader.fontType(), 2);
    QVERIFY(reader.hasShadow());
    // 2 and 3 come from the first plain "shadow" directly under the root; 9 would mean the nested
    // one was taken and 4 the later one.
    QCOMPARE(reader.xDiff(), 2);
    QCOMPARE(reader.yDiff(), 3);
}

// The error rows give 0 as the expected number just to fill the column; attributeToInt() does not
// look at it there.
void XmlTest::attributeToInt_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("error");

    QTest::newRow("decimal") << QByteArray("12") << 12 << QString();
    QTest::newRow("negative") << QByteArray("-1") << -1 << QString();
    QTest::newRow("leading blanks and sign") << QByteArray("  +3") << 3 << QString();
    // XML turns a raw tab in an attribute into a blank, and leading blanks are allowed. A tab
    // written as &#9; escapes that step, reaches the conversion as a tab and is refused in a row
    // below.
    QTest::newRow("tab, read as a blank") << QByteArray("\t3") << 3 << QString();
    // A dollar sign marks hexadecimal: 1F is 1 * 16 + 15 = 31.
    QTest::newRow("hex") << QByteArray("$1F") << 31 << QString();
    QTest::newRow("character reference") << QByteArray("&#50;") << 2 << QString();
    QTest::newRow("empty") << QByteArray("") << 0 << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("letters") << QByteArray("top") << 0 << QStringLiteral("'top' is not a valid integer value");
    // Blanks are allowed in front of a number but not after it.
    QTest::newRow("trailing blank") << QByteArray("1 ") << 0 << QStringLiteral("'1 ' is not a valid integer value");
    QTest::newRow("tab reference") << QByteArray("&#9;3") << 0 << QStringLiteral("'\t3' is not a valid integer value");
    QTest::newRow("fraction") << QByteArray("1.5") << 0 << QStringLiteral("'1.5' is not a valid integer value");
    // The value is past the largest 32-bit int, 2147483647; it is refused and not wrapped or
    // clipped.
    QTest::newRow("huge") << QByteArray("99999999999") << 0 << QStringLiteral("'99999999999' is not a valid integer value");
}

void XmlTest::attributeToInt()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    QFETCH(QString, error);
    // The reader is built outside errorOf, so a bad number must not fail construction: the error
    // belongs to fontType(). The other attributes are left out here, and building the reader does
    // not ask for them.
    const AlphabetReader reader("<v><alphabet fonttype=\"" + value + "\"/></v>", QStringLiteral("t"));
    if (error.isEmpty())
        QCOMPARE(reader.fontType(), expected);
    else
        QCOMPARE(errorOf([&] { reader.fontType(); }), error);
}

void XmlTest::attributesInOrderAndEscaped()
{
    AlphabetSettings s = withText(QString(), QStringLiteral("<&\">'"));
    s.fontType = 7;
    s.align = -1;
    s.depth = 0;
    const QByteArray bytes = settings::alphabetFileBytes(s);
    // One search for the whole tag pins the order of the attributes, the escapes and the closing
    // tag together. In double quotes ">" and "'" may stand as they are, while "<", "&" and the
    // double quote may not. An empty text still gets a pair of tags.
    QVERIFY2(bytes.contains("<alphabet fonttype=\"7\" align=\"-1\" bitd=\"0\" name=\"&lt;&amp;&quot;>'\"></alphabet>"),
             bytes.constData());
    QCOMPARE(AlphabetReader(bytes, QStringLiteral("t")).fontName(), QStringLiteral("<&\">'"));
}

void XmlTest::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // The reader refuses a raw "]]>" in content, so the writer has to escape it for this row to
    // come back.
    QTest::newRow("markup characters") << QStringLiteral("<a href=\"x\">&amp;</a> ]]> '");
    // The text goes into the name as well, where a raw line break or tab would be read back as a
    // blank. The writer has to store them as references there.
    QTest::newRow("lines and tabs") << QStringLiteral("one\n\ttwo\n\n");
    QTest::newRow("blanks only") << QStringLiteral("   ");
    // The 2 counts code points, not UTF-16 units: both lie past U+FFFF and make four units. The
    // combining accent follows a blank, and no normalization may move or merge it.
    QTest::newRow("unicode") << QStringLiteral("\u00c4\u00df \u65e5\u672c \u0301e ") + QString::fromUcs4(U"\U0001F600\U00010348", 2);
    // These characters border on what XML forbids: U+D7FF and U+E000 lie on either side of the
    // surrogates, and U+FFFD comes just before U+FFFE.
    QTest::newRow("highest allowed") << QStringLiteral("\ufffd\ud7ff\ue000");
    QTest::newRow("next to the control codes") << QStringLiteral("\u007e\u00a0 ~ nbsp");
}

void XmlTest::textRoundTrip()
{
    QFETCH(QString, text);
    // One string serves as both text and name, so each row tests the escaping of content and of
    // attributes, which follow different rules.
    const AlphabetReader reader(settings::alphabetFileBytes(withText(text, text)), QStringLiteral("t"));
    QCOMPARE(reader.text(), text);
    QCOMPARE(reader.fontName(), text);
}

void XmlTest::writerRefusesWhatXmlCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("control character") << QStringLiteral("ab\u0001") << "The character U+0001 on line 1";
    QTest::newRow("NUL on line 3") << QStringLiteral("a\r\nb\rc") + QChar(0) << "The character U+0000 on line 3";
    QTest::newRow("escape") << QStringLiteral("\n\u001b[0m") << "U+001B on line 2";
    // A high surrogate needs a low one after it; here "x" follows, so the single unit is what the
    // message names.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u'x' << "U+D800 on line 1";
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << "U+DC00";
    QTest::newRow("U+FFFE") << QStringLiteral("\ufffe") << "U+FFFE";
    QTest::newRow("U+FFFF") << QStringLiteral("\uffff") << "U+FFFF";
}

void XmlTest::writerRefusesWhatXmlCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    // The bad string is tried as the text with a plain name, then as the name with an empty text,
    // so each error can come from one place. The start of the message is the same for both, and
    // its end tells which of them was refused.
    const QString inText = errorOf([&] { settings::alphabetFileBytes(withText(text)); });
    QVERIFY2(inText.contains(error) && inText.endsWith(QStringLiteral(" of the text of \"alphabet\" cannot be stored in an XML file")),
             qPrintable(inText));
    const QString inName = errorOf([&] { settings::alphabetFileBytes(withText(QString(), text)); });
    QVERIFY2(inName.contains(error) && inName.endsWith(QStringLiteral(" of the attribute \"name\" cannot be stored in an XML file")),
             qPrintable(inName));
}

void XmlTest::saveReplacesAWholeDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    // The old file has a declaration, a DOCTYPE, comments, a processing instruction and a
    // different root, so that anything carried over from it would show in the comparison.
    testsupport::writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE old>\n<!-- c -->\n<?pi?>\n"
                                "<old><x/></old>\n<!-- after -->\n");
    const AlphabetSettings s = withText(QStringLiteral("\u00e9"));
    settings::writeAlphabetFile(path, s);
    // The comparison is exact down to the indentation and the last line break. There is no XML
    // declaration, and without one XML takes the bytes as UTF-8, which is how the letter is
    // stored: C3 A9.
    QCOMPARE(testsupport::readAll(path),
             QByteArray("<vellomarconfig>\n  <alphabet fonttype=\"0\" align=\"1\" bitd=\"2\" name=\"n\">\xc3\xa9</alphabet>\n"
                        "</vellomarconfig>\n"));
}

void XmlTest::saveFailureKeepsFile()
{
    QTemporaryDir dir;
    // Neither folder exists. The writer reports that instead of making them, and nothing may be
    // left at the path afterwards.
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/doc.xml"));
    QCOMPARE(errorOf([&] { settings::writeAlphabetFile(missingFolder, withText(QStringLiteral("x"))); }),
             QStringLiteral("Path not found"));
    QVERIFY(!QFile::exists(missingFolder));
}

// The tests use no windows or fonts, so a QCoreApplication is enough and they run without a
// display.
QTEST_GUILESS_MAIN(XmlTest)
#include "tst_xml.moc"
