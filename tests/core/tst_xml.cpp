#include "platform/Error.h"
#include "platform/XmlDocument.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::XmlDocument;
using platform::XmlElement;

namespace {

using testsupport::errorOf;

QByteArray utf8(const char* s)
{
    return QByteArray(s);
}

} // namespace

class XmlTest : public QObject {
    Q_OBJECT
private slots:
    void parseErrors_data();
    void parseErrors();
    void missingFile();
    void elementText_data();
    void elementText();
    void badElementContent_data();
    void badElementContent();
    void billionLaughsFailsCleanly();
    void deepNesting();
    void largeFile();
    void attributesInOrderSet();
    void missingAttributeIsNull();
    void attributeToInt_data();
    void attributeToInt();
    void firstChildByName();
    void textRoundTrip_data();
    void textRoundTrip();
    void setTextRejectsWhatXmlCannotHold_data();
    void setTextRejectsWhatXmlCannotHold();
    void removeTopLevelNodesAndSave();
    void saveFailureKeepsFile();
};

void XmlTest::parseErrors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("where");

    QTest::newRow("empty") << QByteArray() << "No document element found" << "line 1, column 1";
    QTest::newRow("not XML") << utf8("just words\n") << "No document element found" << "line 2, column 1";
    QTest::newRow("truncated") << utf8("<r>\n  <a x=\"1") << "Error parsing element attribute" << "line 2, column 9";
    QTest::newRow("mismatched tags") << utf8("<r>\n<a>\n</b></r>") << "Start-end tags mismatch" << "line 3";
    QTest::newRow("unclosed root") << utf8("<r><a/>") << "Start-end tags mismatch" << "line 1";
    QTest::newRow("two roots") << utf8("<r/>\n <s/>") << "More than one root element" << "line 2, column 2";
    QTest::newRow("cdata after root") << utf8("<r/><![CDATA[x]]>") << "CDATA section outside the root element" << "line 1";
    QTest::newRow("late declaration") << utf8("<!-- c -->\n<?xml version=\"1.0\"?><r/>") << "XML declaration not at the start"
                                      << "line 2, column 1";
}

void XmlTest::parseErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(QString, where);
    const QString text = errorOf([&] { XmlDocument::parse(bytes, QStringLiteral("in.xfc")); });
    QVERIFY2(text.startsWith(QStringLiteral("\"in.xfc\" is not a well-formed XML file: ")), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(where), qPrintable(text));
}

void XmlTest::missingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.xfc"));
    const QString text = errorOf([&] { XmlDocument::parseFile(path); });
    QVERIFY2(text.startsWith(QStringLiteral("Cannot open file \"%1\".").arg(path)), qPrintable(text));
}

void XmlTest::elementText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("no content") << utf8("<r/>") << QString();
    QTest::newRow("empty pair") << utf8("<r></r>") << QString();
    QTest::newRow("plain") << utf8("<r>abc</r>") << QStringLiteral("abc");
    QTest::newRow("only blanks") << utf8("<r>  \t </r>") << QStringLiteral("  \t ");
    QTest::newRow("five entities") << utf8("<r>&lt;&gt;&amp;&apos;&quot;</r>") << QStringLiteral("<>&'\"");
    QTest::newRow("entity text stays text") << utf8("<r>&amp;lt;</r>") << QStringLiteral("&lt;");
    QTest::newRow("character references") << utf8("<r>&#65;&#x42;&#x1F600;</r>")
                                          << QStringLiteral("AB") + QString::fromUcs4(U"\U0001F600", 1);
    QTest::newRow("cdata") << utf8("<r><![CDATA[<b>&amp;</b>]]></r>") << QStringLiteral("<b>&amp;</b>");
    QTest::newRow("line breaks") << utf8("<r>a\r\nb\rc\nd</r>") << QStringLiteral("a\nb\nc\nd");
    QTest::newRow("utf-8") << utf8("<r>\xc3\xa4\xe2\x82\xac</r>") << QStringLiteral("\u00e4\u20ac");
    QTest::newRow("utf-16 with BOM") << QByteArray("\xff\xfe<\0r\0>\0\xe4\0<\0/\0r\0>\0", 18)
                                     << QStringLiteral("\u00e4");
}

void XmlTest::elementText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const XmlDocument doc = XmlDocument::parse(bytes, QStringLiteral("t"));
    QCOMPARE(doc.documentElement().text(), text);
}

void XmlTest::badElementContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("child element") << utf8("<r>a<b/></r>") << "may hold only text, but it holds more than one node";
    QTest::newRow("only a child") << utf8("<r><b>x</b></r>") << "may hold only text, but it holds the element \"b\"";
    QTest::newRow("comment") << utf8("<r>\n<!-- c --></r>") << "holds a comment";
    QTest::newRow("processing instruction") << utf8("<r><?pi x?></r>") << "holds a processing instruction";
    QTest::newRow("text and cdata") << utf8("<r>a<![CDATA[b]]></r>") << "holds more than one node";
    QTest::newRow("unknown entity") << utf8("<r>\nx &nbsp; y</r>") << "The reference \"&nbsp;\" on line 2";
    QTest::newRow("bare ampersand") << utf8("<r>fish & chips</r>") << "begins no reference";
    QTest::newRow("reference to control") << utf8("<r>&#1;</r>") << "\"&#1;\" on line 1";
    QTest::newRow("reference to NUL") << utf8("<r>&#0;</r>") << "stands for a character XML does not allow";
    QTest::newRow("reference too large") << utf8("<r>&#x110000;</r>") << "stands for a character XML does not allow";
    QTest::newRow("raw control") << utf8("<r>a\nb\x01</r>") << "The character U+0001 on line 2";
}

void XmlTest::badElementContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const XmlDocument doc = XmlDocument::parse(bytes, QStringLiteral("t"));
    const QString text = errorOf([&] { doc.documentElement().text(); });
    QVERIFY2(text.contains(error), qPrintable(text));
}

void XmlTest::billionLaughsFailsCleanly()
{
    const XmlDocument doc = XmlDocument::parseFile(testsupport::dataPath(QStringLiteral("alphabet/bad/billion-laughs.xfc")));
    const XmlElement alphabet = doc.documentElement().firstChild(QStringLiteral("alphabet"));
    QVERIFY(!alphabet.isNull());
    QVERIFY(errorOf([&] { alphabet.text(); }).contains(QStringLiteral("\"&lol9;\" on line 15")));
    QVERIFY(errorOf([&] { alphabet.attribute(QStringLiteral("name")).toText(); }).contains(QStringLiteral("&lol9;")));
    QCOMPARE(alphabet.attribute(QStringLiteral("bitd")).toInt(), 0);
}

void XmlTest::deepNesting()
{
    constexpr int depth = 10000;
    QByteArray bytes;
    for (int i = 0; i < depth; ++i)
        bytes += "<e>";
    bytes += "deep";
    for (int i = 0; i < depth; ++i)
        bytes += "</e>";
    XmlDocument doc = XmlDocument::parse(bytes, QStringLiteral("t"));
    XmlElement e = doc.documentElement();
    for (int i = 1; i < depth; ++i)
        e = e.firstChild(QStringLiteral("e"));
    QCOMPARE(e.text(), QStringLiteral("deep"));
    QCOMPARE(doc.toBytes(), bytes);
    doc.removeTopLevelNodes();
    QVERIFY(doc.documentElement().isNull());
}

void XmlTest::largeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xml"));
    const QByteArray filler(50 * 1024 * 1024, 'x');
    testsupport::writeAll(path, "<r><big>" + filler + "</big><small a=\"7\"/></r>");
    const XmlDocument doc = XmlDocument::parseFile(path);
    QCOMPARE(doc.documentElement().firstChild(QStringLiteral("small")).attribute(QStringLiteral("a")).toInt(), 7);
    QCOMPARE(doc.documentElement().firstChild(QStringLiteral("big")).text().size(), filler.size());

    testsupport::writeAll(path, "<r><big>" + filler);
    QVERIFY(errorOf([&] { XmlDocument::parseFile(path); }).contains(QStringLiteral("is not a well-formed XML file")));
}

void XmlTest::attributesInOrderSet()
{
    XmlDocument doc;
    XmlElement root = doc.addElement(QStringLiteral("r"));
    root.setAttribute(QStringLiteral("zeta"), QStringLiteral("1"));
    root.setAttribute(QStringLiteral("alpha"), QStringLiteral("<&\">"));
    root.setAttribute(QStringLiteral("mid"), QString());
    root.setAttribute(QStringLiteral("zeta"), QStringLiteral("2"));
    QCOMPARE(doc.toBytes(), QByteArray(R"(<r zeta="2" alpha="&lt;&amp;&quot;>" mid=""/>)"));
    const XmlDocument back = XmlDocument::parse(doc.toBytes(), QStringLiteral("t"));
    QCOMPARE(back.documentElement().attribute(QStringLiteral("alpha")).toText(), QStringLiteral("<&\">"));
    QCOMPARE(back.documentElement().attribute(QStringLiteral("mid")).toText(), QString());
    QVERIFY(!back.documentElement().attribute(QStringLiteral("mid")).isNull());
}

void XmlTest::missingAttributeIsNull()
{
    const XmlDocument doc = XmlDocument::parse("<r a=\"1\"/>", QStringLiteral("t"));
    const platform::XmlValue value = doc.documentElement().attribute(QStringLiteral("b"));
    QVERIFY(value.isNull());
    QCOMPARE(errorOf([&] { value.toInt(); }),
             QStringLiteral("The \"r\" element has no \"b\" attribute to convert to an integer"));
    QCOMPARE(errorOf([&] { value.toText(); }),
             QStringLiteral("The \"r\" element has no \"b\" attribute to convert to text"));
    // A null element gives null attributes too.
    QVERIFY(doc.documentElement().firstChild(QStringLiteral("none")).attribute(QStringLiteral("a")).isNull());
}

void XmlTest::attributeToInt_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("error");

    QTest::newRow("decimal") << utf8("12") << 12 << QString();
    QTest::newRow("negative") << utf8("-1") << -1 << QString();
    QTest::newRow("leading blanks and sign") << utf8("  +3") << 3 << QString();
    QTest::newRow("hex") << utf8("$1F") << 31 << QString();
    QTest::newRow("character reference") << utf8("&#50;") << 2 << QString();
    QTest::newRow("empty") << utf8("") << 0 << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("letters") << utf8("top") << 0 << QStringLiteral("'top' is not a valid integer value");
    QTest::newRow("trailing blank") << utf8("1 ") << 0 << QStringLiteral("'1 ' is not a valid integer value");
    QTest::newRow("fraction") << utf8("1.5") << 0 << QStringLiteral("'1.5' is not a valid integer value");
    QTest::newRow("huge") << utf8("99999999999") << 0 << QStringLiteral("'99999999999' is not a valid integer value");
}

void XmlTest::attributeToInt()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    QFETCH(QString, error);
    const XmlDocument doc = XmlDocument::parse("<r a=\"" + value + "\"/>", QStringLiteral("t"));
    const platform::XmlValue v = doc.documentElement().attribute(QStringLiteral("a"));
    if (error.isEmpty())
        QCOMPARE(v.toInt(), expected);
    else
        QCOMPARE(errorOf([&] { v.toInt(); }), error);
}

void XmlTest::firstChildByName()
{
    const XmlDocument doc = XmlDocument::parse("<r>text<!--a--><a n=\"0\"><b n=\"1\"/></a><b n=\"2\"/><b n=\"3\"/></r>",
                                               QStringLiteral("t"));
    const XmlElement root = doc.documentElement();
    QCOMPARE(root.firstChild(QStringLiteral("b")).attribute(QStringLiteral("n")).toInt(), 2);
    QCOMPARE(root.firstChild(QStringLiteral("a")).name(), QStringLiteral("a"));
    QVERIFY(root.firstChild(QStringLiteral("c")).isNull());
    QVERIFY(root.firstChild(QStringLiteral("B")).isNull());
}

void XmlTest::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("markup characters") << QStringLiteral("<a href=\"x\">&amp;</a> ]]> '");
    QTest::newRow("lines and tabs") << QStringLiteral("one\n\ttwo\n\n");
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("unicode") << QStringLiteral("\u00c4\u00df \u65e5\u672c \u0301e ") + QString::fromUcs4(U"\U0001F600\U00010348", 2);
    QTest::newRow("highest allowed") << QStringLiteral("\ufffd\ud7ff\ue000");
}

void XmlTest::textRoundTrip()
{
    QFETCH(QString, text);
    for (const QString& indent : {QString(), QStringLiteral("  ")}) {
        XmlDocument doc;
        doc.setIndentation(indent);
        XmlElement root = doc.addElement(QStringLiteral("r"));
        root.addElement(QStringLiteral("t")).setText(text);
        root.addElement(QStringLiteral("u")).setAttribute(QStringLiteral("v"), text);
        const XmlDocument back = XmlDocument::parse(doc.toBytes(), QStringLiteral("t"));
        QCOMPARE(back.documentElement().firstChild(QStringLiteral("t")).text(), text);
        const QString attr = back.documentElement().firstChild(QStringLiteral("u")).attribute(QStringLiteral("v")).toText();
        QCOMPARE(attr, text);
    }
}

void XmlTest::setTextRejectsWhatXmlCannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("control character") << QStringLiteral("ab\u0001") << "The character U+0001 on line 1";
    QTest::newRow("NUL on line 3") << QStringLiteral("a\r\nb\rc") + QChar(0) << "The character U+0000 on line 3";
    QTest::newRow("escape") << QStringLiteral("\n\u001b[0m") << "U+001B on line 2";
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u'x' << "U+D800 on line 1";
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << "U+DC00";
    QTest::newRow("U+FFFE") << QStringLiteral("\ufffe") << "U+FFFE";
    QTest::newRow("U+FFFF") << QStringLiteral("\uffff") << "U+FFFF";
}

void XmlTest::setTextRejectsWhatXmlCannotHold()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    XmlDocument doc;
    XmlElement root = doc.addElement(QStringLiteral("r"));
    root.setText(QStringLiteral("before"));
    const QString got = errorOf([&] { root.setText(text); });
    QVERIFY2(got.contains(error), qPrintable(got));
    QVERIFY2(got.endsWith(QStringLiteral("cannot be stored in an XML file")), qPrintable(got));
    QCOMPARE(root.text(), QStringLiteral("before"));
    QVERIFY(errorOf([&] { root.setAttribute(QStringLiteral("a"), text); }).contains(error));
    QVERIFY(root.attribute(QStringLiteral("a")).isNull());
}

void XmlTest::removeTopLevelNodesAndSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    testsupport::writeAll(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE old>\n<!-- c -->\n<?pi?>\n"
                                "<old><x/></old>\n<!-- after -->\n");
    XmlDocument doc = XmlDocument::parseFile(path);
    doc.setIndentation(QStringLiteral("\t"));
    doc.removeTopLevelNodes();
    XmlElement root = doc.addElement(QStringLiteral("new"));
    root.addElement(QStringLiteral("a")).setText(QStringLiteral("\u00e9"));
    root.addElement(QStringLiteral("b"));
    doc.save(path);
    QCOMPARE(testsupport::readAll(path), QByteArray("<new>\n\t<a>\xc3\xa9</a>\n\t<b />\n</new>\n"));
}

void XmlTest::saveFailureKeepsFile()
{
    XmlDocument doc;
    doc.addElement(QStringLiteral("r"));
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/doc.xml"));
    QCOMPARE(errorOf([&] { doc.save(missingFolder); }), QStringLiteral("Path not found"));
    QVERIFY(!QFile::exists(missingFolder));
}

QTEST_GUILESS_MAIN(XmlTest)
#include "tst_xml.moc"
