/*
 * Turns alphabet settings into a small XML file and back. Writing checks the settings against the
 * reader's limits while it builds the text in one string, so a refused value throws before a byte
 * is handed out. Reading goes through the whole document in a single pass that notes the first
 * "alphabet", "shadow" and "widths" under the root, with their attributes still as text.
 * AlphabetReader keeps those and converts them when an accessor is called, so a bad number
 * surfaces there and not in the constructor. Two path functions at the end make a palette path
 * relative to the alphabet file for saving and resolve it again after loading.
 */
#include "settings/AlphabetFile.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/IntParse.h"
#include "platform/TextFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace settings {

namespace {

// Element names are compared with the name as written, prefix and case included, so "Alphabet" or
// "x:alphabet" is passed over.
const QString kAlphabet = QStringLiteral("alphabet");
const QString kShadow = QStringLiteral("shadow");
const QString kWidths = QStringLiteral("widths");
const QString kWidth = QStringLiteral("w");
const QString kTextOfAlphabet = QStringLiteral("the text of \"alphabet\"");

// ---- Characters ----

bool isXmlChar(char32_t c)
{
    // The gaps are the other control characters below U+0020, the surrogates U+D800 to U+DFFF, and
    // U+FFFE and U+FFFF. Since surrogates are left out, a lone one coming from findRefused is
    // refused here.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

struct Found {
    char32_t c;
    int line;
    qsizetype column; // counted in characters from 1
};

// The first character of text that allowed refuses, with its place: lines are counted from
// firstLine, as the lines of a text file are. A surrogate pair is one character, a lone surrogate
// too.
template <class Allowed>
std::optional<Found> findRefused(QStringView text, int firstLine, Allowed allowed)
{
    // Stays empty when every character is allowed, which callers take as "nothing to refuse".
    std::optional<Found> found;
    int line = firstLine;
    platform::forEachLine(text, [&](qsizetype start, qsizetype length) {
        const QStringView chars = text.mid(start, length);
        qsizetype column = 1;
        for (qsizetype i = 0; i < chars.size(); ++i, ++column) {
            const char16_t u = chars[i].unicode();
            char32_t c = u;
            // The inner ++i steps over the low half while column grows by one for the pair. In an
            // "a", a surrogate pair and a "b", the "b" is unit 3 of the string but column 3
            // counted from 1, not 4.
            if (QChar::isHighSurrogate(u) && i + 1 < chars.size() && chars[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(u, chars[++i].unicode());
            if (!allowed(c)) {
                found = Found{c, line, column};
                // False ends the walk, so the place kept is that of the first refused character.
                return false;
            }
        }
        // Reached when the line held nothing to refuse, so line is the number of the line being
        // looked at whenever found is set.
        ++line;
        return true;
    });
    return found;
}

// Refuses a control character other than tab and the line breaks in the characters to convert, as a
// text file refuses one; where names the text in the message, whose lines are the text's own.
void refuseControlCharacters(QStringView text, const QString& where)
{
    if (const auto found = platform::findControlCharacter(text)) {
        throw platform::Error(QStringLiteral("The character %1 on line %2 of %3 is a control character: the "
                                             "characters of an alphabet file may hold tabs and line breaks, but "
                                             "no other control character")
                                  .arg(platform::codePointText(found->character))
                                  .arg(found->line)
                                  .arg(where));
    }
}

// Refuses text that XML 1.0 cannot hold; what names the text in the message.
void checkStorable(QStringView text, const QString& what)
{
    if (const auto found = findRefused(text, 1, isXmlChar)) {
        throw platform::Error(QStringLiteral("The character %1 on line %2 of %3 cannot be stored in an XML file")
                                  .arg(platform::codePointText(found->c))
                                  .arg(found->line)
                                  .arg(what));
    }
}

// ---- Writing ----

// Appends text with each character that escape() gives a reference for replaced by it.
template <class Escape>
void appendEscaped(QString& out, QStringView text, Escape escape)
{
    // Runs are copied whole instead of unit by unit. For "a<b" in element content, the "<" at 1
    // copies "a", adds "&lt;" and sets plain to 2; the "b" is left for the copy after the loop.
    qsizetype plain = 0; // where the run of characters to copy as they are begins
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An empty reference means the character stays as it is. Looking at single UTF-16 units is
        // enough, as the characters replaced by the callers are all ASCII and never match half of
        // a surrogate pair.
        if (const QStringView reference = escape(text[i].unicode()); !reference.isEmpty()) {
            out += text.mid(plain, i - plain);
            out += reference;
            plain = i + 1;
        }
    }
    // The rest after the last reference, or the whole text when nothing was replaced.
    out += text.mid(plain);
}

// Element content: & < > as references, everything else as it is.
void appendText(QString& out, QStringView text)
{
    appendEscaped(out, text, [](char16_t c) -> QStringView {
        // ">" needs its reference because XML does not allow "]]>" in element content, and the
        // text may hold that sequence.
        switch (c) {
        case u'&': return u"&amp;";
        case u'<': return u"&lt;";
        case u'>': return u"&gt;";
        default: return {};
        }
    });
}

// Appends ` name="value"`, the value with & < " and the white space XML would turn into blanks as
// references; > and ' stay as they are.
void appendAttribute(QString& out, QStringView name, QStringView value)
{
    out += u' ';
    out += name;
    out += u"=\"";
    appendEscaped(out, value, [](char16_t c) -> QStringView {
        // An XML parser turns a literal tab or line break in an attribute value into a blank, but
        // keeps one given as a character reference. A width set for the tab character depends on
        // this: written literally, it would read back as the width of the blank.
        switch (c) {
        case u'&': return u"&amp;";
        case u'<': return u"&lt;";
        case u'"': return u"&quot;";
        case u'\t': return u"&#09;";
        case u'\n': return u"&#10;";
        case u'\r': return u"&#13;";
        default: return {};
        }
    });
    out += u'"';
}

// ---- Reading ----

[[noreturn]] void notWellFormed(const QString& sourceName, const QString& reason, qint64 line, qint64 column)
{
    // The column is raised to at least 1, so a place at the very start of a line, which the reader
    // counts as 0, fits the count from 1 used for findRefused's columns.
    throw platform::Error(QStringLiteral("\"%1\" is not a well-formed XML file: %2 (line %3, column %4)")
                              .arg(sourceName, reason)
                              .arg(line)
                              .arg(std::max<qint64>(column, 1)));
}

// The offset of the first byte that is not part of well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF), or -1.
qsizetype firstNonUtf8Byte(const QByteArray& bytes)
{
    // Read as unsigned, since a plain char may be signed and a byte from 0x80 up would then
    // compare as negative.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        // The lead byte's high bits give the length of the sequence: 0xC3 gives 2, 0xE2 gives 3. A
        // continuation byte (0x80 to 0xBF) or 0xF8 and above gives 0 and is refused as a start.
        const int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        // A sequence cut off by the end of the data is refused here, before the loop below could
        // read past it.
        if (length == 0 || i + length > n)
            return i;
        // The shift leaves the payload bits of the lead byte: 0x1F for length 2, 0x0F for 3, 0x07
        // for 4. For C3 A9 that is 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            // The offset returned is that of the lead byte, not of the byte that breaks the
            // sequence.
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes. C0 AF decodes to
        // 0x2F, below 0x80, so it is an overlong form and is refused.
        constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if ((length > 1 && c < smallest[length]) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// Whether the reader decodes bytes as UTF-8: no UTF-16 or UTF-32 byte order mark or zero byte at
// the start, and no other encoding declared.
bool readAsUtf8(const QByteArray& bytes, QStringView declaredEncoding)
{
    // UTF-16 text beginning with "<" has a zero as its first or second byte, whichever the byte
    // order. Data shorter than two bytes counts as not wide.
    const bool wide = bytes.size() >= 2
        && (bytes[0] == 0 || bytes[1] == 0 || (uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
            || (uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF));
    // An empty declaredEncoding stands for no declaration, or for an error raised before the
    // reader got to one; XML's default is UTF-8.
    return !wide
        && (declaredEncoding.isEmpty() || declaredEncoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0
            || declaredEncoding.compare(u"UTF8", Qt::CaseInsensitive) == 0);
}

// Raises the reader's error, without its closing full stop. Bytes that are not UTF-8 are named
// with their own line and column (the reader gives the start of the document for them), so are
// characters XML does not allow (the reader's message leaves them out), and a document without
// any markup says so.
[[noreturn]] void readerFailed(const QXmlStreamReader& xml, const QByteArray& bytes, const QString& sourceName,
                               QStringView declaredEncoding)
{
    // The searches below decode the bytes as UTF-8, so for another encoding their findings and
    // places would mean nothing and the reader's own message is used. Where they do run, what they
    // find anywhere in the document is reported ahead of the reader's error.
    if (readAsUtf8(bytes, declaredEncoding)) {
        // The first size bytes as text, without a leading byte order mark, which would otherwise
        // push every column of the first line up by one.
        const auto decoded = [&](qsizetype size) {
            QString text = QString::fromUtf8(bytes.left(size));
            return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
        };
        if (const qsizetype bad = firstNonUtf8Byte(bytes); bad >= 0) {
            // A lone surrogate, which decoded UTF-8 never holds, marks the place of the bad byte.
            const Found at = *findRefused(decoded(bad) + QChar(0xD800), 1, [](char32_t c) { return c != 0xD800; });
            // Through uchar, so that a byte such as 0xFF prints as two digits and is not
            // sign-extended.
            const QString byte = QStringLiteral("%1").arg(uint(uchar(bytes[bad])), 2, 16, QLatin1Char('0')).toUpper();
            notWellFormed(sourceName, QStringLiteral("the byte 0x%1 is not UTF-8").arg(byte), at.line, at.column);
        }
        if (const auto found = findRefused(decoded(bytes.size()), 1, isXmlChar)) {
            notWellFormed(sourceName, QStringLiteral("the character %1 is not allowed in XML").arg(platform::codePointText(found->c)),
                          found->line, found->column);
        }
    }
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !bytes.contains('<'))
        notWellFormed(sourceName, QStringLiteral("No document element found"), xml.lineNumber(), xml.columnNumber());
    QString reason = xml.errorString();
    // The place in brackets follows the reason in the message, so a closing full stop would end
    // the sentence too early.
    if (reason.endsWith(u'.'))
        reason.chop(1);
    notWellFormed(sourceName, reason, xml.lineNumber(), xml.columnNumber());
}

// The end of a sentence begun by both callers with "not supported:", so its last word has to go on
// fitting that.
QString referencesText()
{
    return QStringLiteral("only &lt; &gt; &amp; &apos; &quot; and character references are");
}

// The content of the "alphabet" element: each node directly inside it.
class AlphabetContent {
public:
    // The line of the start tag, used in the error that text() raises.
    explicit AlphabetContent(qint64 line) : m_line(line) {}
    void addText(QStringView text, bool whitespace)
    {
        // The stream reader may hand over one run of text in several pieces. Joined, they count as
        // one node; kept apart, text() would refuse them as more than one. The joined node is
        // white space if both pieces are.
        if (!m_nodes.isEmpty() && m_nodes.last().kind == Text) {
            m_nodes.last().text += text;
            m_nodes.last().whitespace = m_nodes.last().whitespace && whitespace;
        } else {
            m_nodes.append({Text, text.toString(), whitespace});
        }
    }
    // Never marked as white space, so a section holding just blanks survives text() as the
    // alphabet's content. Two sections side by side stay two nodes and are refused.
    void addCdata(QStringView text) { m_nodes.append({Cdata, text.toString(), false}); }
    void addOther(const QString& description) { m_nodes.append({Other, description, false}); }

    // The text: empty for no content, the one text or CDATA section otherwise. White space between
    // other nodes does not count, but white space alone is text.
    QString text()
    {
        // Drops the line breaks and indentation around a CDATA section: a line feed, the section
        // and another line feed are three nodes, of which the section remains. A single node is
        // left alone, so an alphabet of nothing but blanks keeps them. This changes m_nodes, so
        // the nodes cannot be added to sensibly afterwards.
        if (m_nodes.size() > 1)
            m_nodes.removeIf([](const Node& node) { return node.kind == Text && node.whitespace; });
        if (m_nodes.isEmpty())
            return QString();
        if (m_nodes.size() == 1 && m_nodes.first().kind != Other)
            return m_nodes.first().text;
        // A lone element, comment or processing instruction is named; text beside a comment, as in
        // AB<!--x-->, makes two nodes and gets the general wording.
        throw platform::Error(QStringLiteral("The \"alphabet\" element on line %1 may hold only text, but it holds %2")
                                  .arg(m_line)
                                  .arg(m_nodes.size() > 1 ? QStringLiteral("more than one node") : m_nodes.first().text));
    }

private:
    // Other stands for whatever text() refuses even when it is the sole node.
    enum Kind { Text, Cdata, Other };
    struct Node {
        Kind kind;
        QString text; // for Other: what the node is
        bool whitespace;
    };
    qint64 m_line;
    QList<Node> m_nodes;
};

// What one reading of a whole document found.
struct Document {
    // Empty when the root has no "alphabet" child, which is not an error here but is one in
    // AlphabetReader::read().
    std::optional<AlphabetContent> alphabet;
    QXmlStreamAttributes alphabetAttributes;
    bool hasShadow = false;
    QXmlStreamAttributes shadowAttributes;
    bool hasWidths = false;
    // The line is kept next to the attributes because the values are checked long after the XML
    // reader is gone, and the messages still name the place.
    QList<std::pair<QXmlStreamAttributes, qint64>> widths; // each "w" of the first "widths", with its line
};

// Reads a whole document, refusing what is not well-formed XML, a DOCTYPE that declares entities
// (their references would be expanded unseen) and references to entities nobody declared.
Document readDocument(const QByteArray& bytes, const QString& sourceName)
{
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false); // names are taken as they are written, prefixes included
    Document doc;
    QString declaredEncoding;
    // The number of elements open: 1 inside the root, 2 inside one of its children, 3 inside a "w"
    // of "widths". The root's own name is not looked at.
    int depth = 0;
    bool rootSeen = false;
    bool doctypeSeen = false;
    bool inAlphabet = false; // inside the first "alphabet" child of the root
    bool inWidths = false;   // inside the first "widths" child of the root
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            // Kept for readerFailed, which needs it to tell whether the bytes may be searched as
            // UTF-8.
            declaredEncoding = xml.documentEncoding().toString();
            break;
        case QXmlStreamReader::DTD: {
            // The reader takes a DOCTYPE anywhere; XML allows one, before the root.
            if (rootSeen || doctypeSeen) {
                notWellFormed(sourceName, rootSeen ? QStringLiteral("DOCTYPE after the root element")
                                                   : QStringLiteral("More than one DOCTYPE"),
                              xml.lineNumber(), xml.columnNumber());
            }
            doctypeSeen = true;
            const QXmlStreamEntityDeclarations entities = xml.entityDeclarations();
            // A DOCTYPE that declares no entities is accepted and has no effect on what is read.
            if (!entities.isEmpty()) {
                // The DOCTYPE's text begins with the white space before it.
                const QStringView doctype = xml.text();
                const qsizetype start = doctype.indexOf(u'<');
                const qint64 line = xml.lineNumber() - doctype.mid(start).count(u'\n');
                throw platform::Error(QStringLiteral("The DOCTYPE on line %1 declares the entity \"%2\", which is not "
                                                     "supported: %3")
                                          .arg(line)
                                          .arg(entities.first().name().toString(), referencesText()));
            }
            break;
        }
        case QXmlStreamReader::StartElement:
            // Tested before depth grows, so that 2 means directly inside "alphabet". An element
            // nested deeper arrives with depth 3 or more and is not added a second time.
            if (inAlphabet && depth == 2)
                doc.alphabet->addOther(QStringLiteral("the element \"%1\"").arg(xml.qualifiedName().toString()));
            ++depth;
            rootSeen = true;
            // The first element of each name counts; a later "alphabet", "shadow" or "widths" is
            // passed over, as are unknown names.
            if (depth == 2 && !doc.alphabet && xml.qualifiedName() == kAlphabet) {
                doc.alphabet.emplace(xml.lineNumber());
                doc.alphabetAttributes = xml.attributes();
                inAlphabet = true;
            } else if (depth == 2 && !doc.hasShadow && xml.qualifiedName() == kShadow) {
                doc.hasShadow = true;
                doc.shadowAttributes = xml.attributes();
            } else if (depth == 2 && !doc.hasWidths && xml.qualifiedName() == kWidths) {
                doc.hasWidths = true;
                inWidths = true;
            } else if (depth == 3 && inWidths && xml.qualifiedName() == kWidth) {
                doc.widths.append({xml.attributes(), xml.lineNumber()});
            }
            break;
        case QXmlStreamReader::EndElement:
            // Depth still counts the element that is closing, so 2 is the end of a child of the
            // root. An empty element such as <widths/> also reports its end, which clears the flag
            // again.
            if (depth == 2) {
                inAlphabet = false;
                inWidths = false;
            }
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text inside an element nested in "alphabet" has a greater depth and is left out; the
            // nested element itself has been noted and makes text() fail.
            if (inAlphabet && depth == 2) {
                if (xml.isCDATA())
                    doc.alphabet->addCdata(xml.text());
                else
                    doc.alphabet->addText(xml.text(), xml.isWhitespace());
            }
            break;
        case QXmlStreamReader::Comment:
            if (inAlphabet && depth == 2)
                doc.alphabet->addOther(QStringLiteral("a comment"));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (inAlphabet && depth == 2)
                doc.alphabet->addOther(QStringLiteral("a processing instruction"));
            break;
        case QXmlStreamReader::EntityReference:
            // Left unresolved where the DOCTYPE names an outside DTD, which is not read.
            throw platform::Error(QStringLiteral("The reference \"&%1;\" on line %2 is not supported: %3")
                                      .arg(xml.name().toString())
                                      .arg(xml.lineNumber())
                                      .arg(referencesText()));
        default:
            break;
        }
    }
    // atEnd() also turns true after an error, so a broken or cut-off document leaves the loop just
    // as a complete one does. Without this check its first part would pass for the whole.
    if (xml.hasError())
        readerFailed(xml, bytes, sourceName, declaredEncoding);
    return doc;
}

// Pairs go first: were single carriage returns replaced before them, each "\r\n" would become two
// line feeds. XML parsing already turns literal line breaks into line feeds, but a carriage return
// written as &#13; arrives here unchanged.
QString toLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Asks for the attribute first because value() gives an empty view for a missing one, which would
// hide the real cause behind a failed conversion.
std::int32_t intAttribute(const QXmlStreamAttributes& attributes, const QString& element, const QString& name)
{
    if (!attributes.hasAttribute(name)) {
        throw platform::Error(QStringLiteral("The \"%1\" element has no \"%2\" attribute to convert to an integer")
                                  .arg(element, name));
    }
    return platform::strToInt(attributes.value(name));
}

// ---- The optional attributes ----

const QString kSize = QStringLiteral("size");
const QString kColor = QStringLiteral("color");
const QString kShadowColor = QStringLiteral("shadowcolor");
const QString kPalette = QStringLiteral("palette");
const QString kOrder = QStringLiteral("order");
// The two values the "order" attribute takes, compared exactly by the reader: "SNES" is refused.
const QString kRow = QStringLiteral("row");
const QString kSnes = QStringLiteral("snes");

// The three range texts are shared by saving and loading, so both directions name the same limits.
QString sizeRange()
{
    return QStringLiteral("a size takes %1 to %2 points").arg(kMinFontSize).arg(kMaxFontSize);
}

QString entryRange()
{
    return QStringLiteral("a palette entry takes 0 to %1").arg(kMaxColorEntry);
}

QString orderRange()
{
    return QStringLiteral("it takes \"%1\" or \"%2\"").arg(kRow, kSnes);
}

QString wrongValueText(const QString& name, const QString& value, const QString& range)
{
    // All three are filled in by one call, so a "%2" inside a value taken from a file stays text
    // and is not replaced in turn.
    return QStringLiteral("The \"%1\" attribute of \"alphabet\" is %2: %3").arg(name, value, range);
}

// Refuses an optional value the reader would refuse, so that what is saved reads back.
void checkSaved(const std::optional<std::int32_t>& value, const QString& name, std::int32_t low, std::int32_t high,
                const QString& range)
{
    // An absent value passes, as its attribute is not written. Both bounds are allowed values.
    if (value && (*value < low || *value > high))
        throw platform::Error(wrongValueText(name, QString::number(*value), range) + QStringLiteral(", so it cannot be saved"));
}

// The path with "/" between its parts, "." and ".." resolved, made absolute from the working folder.
QString absoluteClean(const QString& path)
{
    // Works on the path as text, so the file need not exist and links stay unresolved, unlike
    // canonicalPath().
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The part of path below folder, or none when path does not lie below it.
std::optional<QString> below(const QString& path, const QString& folder)
{
    // The closing "/" keeps a folder from matching a longer name: "/a/b" must not contain
    // "/a/bc/x.pal". The root folder already ends in one.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    // The size test leaves out the folder itself, so a part returned is never empty. For
    // "/a/b/pal/x.pal" below "/a/b" it is "pal/x.pal".
    if (path.size() > prefix.size() && path.startsWith(prefix))
        return path.mid(prefix.size());
    return std::nullopt;
}

} // namespace

// Builds the whole file in memory and throws on the first setting that cannot be stored, so a
// caller gets complete bytes or none.
QByteArray alphabetFileBytes(const AlphabetSettings& s)
{
    // The first check catches what is not a control character but still has no place in XML, such
    // as a lone surrogate or U+FFFE. The second applies the rule that read() applies to loaded
    // text, so a saved alphabet is not turned away later.
    checkStorable(s.text, kTextOfAlphabet);
    refuseControlCharacters(s.text, kTextOfAlphabet);
    checkStorable(s.fontName, QStringLiteral("the attribute \"name\""));

    QString xml = QStringLiteral("<vellomarconfig>\n  <alphabet");
    appendAttribute(xml, u"fonttype", QString::number(s.fontType));
    appendAttribute(xml, u"align", QString::number(s.align));
    appendAttribute(xml, u"bitd", QString::number(s.depth));
    appendAttribute(xml, u"name", s.fontName);
    checkSaved(s.size, kSize, kMinFontSize, kMaxFontSize, sizeRange());
    checkSaved(s.color, kColor, 0, kMaxColorEntry, entryRange());
    checkSaved(s.shadowColor, kShadowColor, 0, kMaxColorEntry, entryRange());
    // An unset value writes no attribute, and the reader gives a missing one back as no value, so
    // "not set" survives the round trip.
    if (s.size)
        appendAttribute(xml, kSize, QString::number(*s.size));
    if (s.color)
        appendAttribute(xml, kColor, QString::number(*s.color));
    if (s.shadowColor)
        appendAttribute(xml, kShadowColor, QString::number(*s.shadowColor));
    if (s.palette) {
        // palette() refuses an empty attribute, so an empty path must not be written; "no palette"
        // is expressed by leaving it out.
        if (s.palette->isEmpty())
            throw platform::Error(wrongValueText(kPalette, QStringLiteral("empty"), QStringLiteral("it names the palette file"))
                                  + QStringLiteral(", so it cannot be saved"));
        checkStorable(*s.palette, QStringLiteral("the attribute \"palette\""));
        appendAttribute(xml, kPalette, *s.palette);
    }
    if (s.order)
        appendAttribute(xml, kOrder, *s.order == PlaneOrder::Snes ? kSnes : kRow);
    // The text follows the tag directly and the end tag follows the text. Indentation here would
    // become part of the characters.
    xml += u'>';
    appendText(xml, s.text);
    xml += u"</alphabet>\n";
    // The offsets exist in the file only with a shadow; the presence of the element is what turns
    // the shadow on when reading.
    if (s.shadow) {
        xml += u"  <shadow";
        appendAttribute(xml, u"XDiff", QString::number(s.xDiff));
        appendAttribute(xml, u"YDiff", QString::number(s.yDiff));
        xml += u" />\n";
    }
    if (!s.widths.isEmpty()) {
        xml += u"  <widths>\n";
        for (const conversion::WidthOverrides::Entry& e : conversion::inTextOrder(s.widths, s.text)) {
            const QString character = QString::fromUcs4(&e.character, 1);
            // The characters of the widths are a set of their own, not covered by the check of the
            // text above.
            checkStorable(character, QStringLiteral("the widths"));
            xml += u"    <w";
            appendAttribute(xml, u"c", character);
            appendAttribute(xml, u"v", QString::number(e.width));
            xml += u" />\n";
        }
        xml += u"  </widths>\n";
    }
    xml += u"</vellomarconfig>\n";
    // The limit is on the encoded bytes, so references and multi-byte characters count in full: an
    // "&" in the text takes five bytes. A file of exactly the limit is accepted.
    QByteArray bytes = xml.toUtf8();
    if (bytes.size() > kMaxAlphabetFileBytes) // the reader would refuse it
        throw platform::Error(QStringLiteral("The alphabet file would be larger than 16 MiB, the most it may have"));
    return bytes;
}

QByteArray alphabetFileBytesReplacing(const QString& path, const AlphabetSettings& settings)
{
    // The result is dropped: the point is that readDocument throws when the existing file is not
    // well-formed XML, so a wrongly chosen file of another kind is not replaced. Well-formed XML
    // of whatever content passes, and nothing of it is carried over. A path without a file skips
    // the check.
    if (QFileInfo::exists(path))
        readDocument(platform::readInputFile(path), path);
    return alphabetFileBytes(settings);
}

void writeAlphabetFile(const QString& path, const AlphabetSettings& settings)
{
    // The argument is complete before the write begins, so a refused setting or a failed check
    // leaves the old file untouched.
    platform::writeFileAtomically(path, alphabetFileBytesReplacing(path, settings));
}

// Writes to a device the caller has opened for writing, and leaves it open. There is no check of
// earlier content, unlike with a path.
void writeAlphabetFile(QIODevice& device, const AlphabetSettings& settings)
{
    const QByteArray bytes = alphabetFileBytes(settings);
    // write() gives -1 on failure and may take fewer bytes than offered; both count as an error.
    if (device.write(bytes) != bytes.size())
        throw platform::Error(device.errorString());
}

AlphabetReader::AlphabetReader(const QString& path)
{
    QFile file(path);
    read(file, path);
}

AlphabetReader::AlphabetReader(QIODevice& device, const QString& sourceName)
{
    read(device, sourceName);
}

// Runs bytes in memory through the same read() as a file; sourceName appears just in messages.
AlphabetReader::AlphabetReader(const QByteArray& bytes, const QString& sourceName)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    read(buffer, sourceName);
}

// Called from the constructors, so a throw here means no reader object comes into being and
// callers never see a half-read one.
void AlphabetReader::read(QIODevice& device, const QString& sourceName)
{
    Document doc = readDocument(platform::readInputDevice(device, sourceName), sourceName);
    if (!doc.alphabet)
        throw platform::Error(QStringLiteral("The file has no \"alphabet\" element"));
    const QString text = doc.alphabet->text();
    // The line in this message is counted from the start of the alphabet's text, not of the file.
    refuseControlCharacters(text, kTextOfAlphabet + QStringLiteral(" in \"%1\"").arg(sourceName));
    m_text = toLineFeeds(text);
    // Kept unconverted: a file with a faulty "align" still opens, and align() is what throws.
    m_alphabet = doc.alphabetAttributes;
    m_hasShadow = doc.hasShadow;
    m_shadow = doc.shadowAttributes;
    m_hasWidths = doc.hasWidths;
    for (const auto& [attributes, line] : doc.widths)
        m_widths.append({attributes, line});
}

// This one, align() and depth() need their attribute and throw without it. They check no range, so
// a caller has to cope with whatever integer the file holds.
std::int32_t AlphabetReader::fontType() const
{
    return intAttribute(m_alphabet, kAlphabet, QStringLiteral("fonttype"));
}

std::int32_t AlphabetReader::align() const
{
    return intAttribute(m_alphabet, kAlphabet, QStringLiteral("align"));
}

std::int32_t AlphabetReader::depth() const
{
    return intAttribute(m_alphabet, kAlphabet, QStringLiteral("bitd"));
}

// The attribute must be there but may be empty; value() alone could not tell the two apart.
QString AlphabetReader::fontName() const
{
    const QString name = QStringLiteral("name");
    if (!m_alphabet.hasAttribute(name))
        throw platform::Error(QStringLiteral("The \"alphabet\" element has no \"name\" attribute to convert to text"));
    return m_alphabet.value(name).toString();
}

// To be called when hasShadow() is true, as yDiff() is. Without a shadow element the attribute
// list is empty and both throw.
std::int32_t AlphabetReader::xDiff() const
{
    return intAttribute(m_shadow, kShadow, QStringLiteral("XDiff"));
}

std::int32_t AlphabetReader::yDiff() const
{
    return intAttribute(m_shadow, kShadow, QStringLiteral("YDiff"));
}

std::optional<std::int32_t> AlphabetReader::optionalInt(const QString& name, std::int32_t low, std::int32_t high,
                                                        const QString& range) const
{
    // A missing attribute is no error but "not set"; a present one must convert and lie within low
    // to high, both included.
    if (!m_alphabet.hasAttribute(name))
        return std::nullopt;
    const std::int32_t value = platform::strToInt(m_alphabet.value(name));
    if (value < low || value > high)
        throw platform::Error(wrongValueText(name, m_alphabet.value(name).toString(), range));
    return value;
}

std::optional<std::int32_t> AlphabetReader::size() const
{
    return optionalInt(kSize, kMinFontSize, kMaxFontSize, sizeRange());
}

std::optional<std::int32_t> AlphabetReader::color() const
{
    return optionalInt(kColor, 0, kMaxColorEntry, entryRange());
}

std::optional<std::int32_t> AlphabetReader::shadowColor() const
{
    return optionalInt(kShadowColor, 0, kMaxColorEntry, entryRange());
}

// Gives the path as written, which may be relative to the alphabet file; palettePathFromFile()
// turns it into one that can be opened.
std::optional<QString> AlphabetReader::palette() const
{
    if (!m_alphabet.hasAttribute(kPalette))
        return std::nullopt;
    const QString path = m_alphabet.value(kPalette).toString();
    if (path.isEmpty())
        throw platform::Error(wrongValueText(kPalette, QStringLiteral("empty"), QStringLiteral("it names the palette file")));
    return path;
}

std::optional<PlaneOrder> AlphabetReader::order() const
{
    if (!m_alphabet.hasAttribute(kOrder))
        return std::nullopt;
    const QStringView value = m_alphabet.value(kOrder);
    if (value == kRow)
        return PlaneOrder::Row;
    if (value == kSnes)
        return PlaneOrder::Snes;
    throw platform::Error(wrongValueText(kOrder, u'"' + value.toString() + u'"', orderRange()));
}

// Built afresh from the kept elements at each call. A file without "widths" and one with an empty
// "widths" both give an empty set; hasWidths tells them apart.
conversion::WidthOverrides AlphabetReader::widths() const
{
    conversion::WidthOverrides widths;
    for (const WidthElement& w : m_widths) {
        const auto missing = [&](const char16_t* name) {
            return platform::Error(QStringLiteral("The \"w\" element on line %1 has no \"%2\" attribute")
                                       .arg(w.line)
                                       .arg(QStringView(name)));
        };
        if (!w.attributes.hasAttribute(QStringLiteral("c")))
            throw missing(u"c");
        if (!w.attributes.hasAttribute(QStringLiteral("v")))
            throw missing(u"v");
        // toUcs4() joins surrogate pairs, so a character past U+FFFF counts as one, while c=""
        // gives none and c="AB" two, both refused.
        const QList<uint> c = w.attributes.value(QStringLiteral("c")).toUcs4();
        if (c.size() != 1 || c.first() == u'\n' || c.first() == u'\r' || platform::isRefusedControlCharacter(c.first())) {
            throw platform::Error(QStringLiteral("The \"w\" element on line %1 has c=\"%2\", which is not exactly one "
                                                 "character")
                                      .arg(w.line)
                                      .arg(w.attributes.value(QStringLiteral("c")).toString()));
        }
        const std::int32_t v = platform::strToInt(w.attributes.value(QStringLiteral("v")));
        // Checked before the cast below, which would otherwise wrap: 256 would become 0.
        if (v < 0 || v > 255) {
            throw platform::Error(QStringLiteral("The width %1 of %2 on line %3 is not within 0 to 255")
                                      .arg(v)
                                      .arg(platform::characterText(c.first()))
                                      .arg(w.line));
        }
        widths.set(c.first(), std::uint8_t(v));
    }
    return widths;
}

// Converts everything at once, so the first faulty attribute makes the whole call fail, where
// single accessors fail one by one.
AlphabetSettings AlphabetReader::settings() const
{
    AlphabetSettings s;
    s.text = m_text;
    s.fontType = fontType();
    s.align = align();
    s.depth = depth();
    s.fontName = fontName();
    s.shadow = hasShadow();
    // Asking for the offsets without a shadow would throw, so they keep the values
    // AlphabetSettings starts with.
    if (s.shadow) {
        s.xDiff = xDiff();
        s.yDiff = yDiff();
    }
    s.size = size();
    s.color = color();
    s.shadowColor = shadowColor();
    s.palette = palette();
    s.order = order();
    s.widths = widths();
    return s;
}

QString palettePathForFile(const QString& palettePath, const QString& alphabetFile)
{
    const QString palette = absoluteClean(palettePath);
    const QFileInfo alphabet(absoluteClean(alphabetFile));
    // The usual case, decided on the text of the paths: for "/home/u/a.xml" the palette
    // "/home/u/pal/x.pal" is stored as "pal/x.pal", so the two can be moved together.
    if (const auto part = below(palette, alphabet.absolutePath()))
        return *part;
    // The same folders reached through other names (a linked folder): compared as the system
    // resolves them, the palette's own name kept.
    const QString folder = alphabet.dir().canonicalPath();
    const QFileInfo paletteInfo(palette);
    const QString paletteFolder = paletteInfo.dir().canonicalPath();
    // canonicalPath() is empty for a folder that does not exist. Two such folders would compare
    // equal, and an unrelated palette would be stored by its bare name.
    if (!folder.isEmpty() && !paletteFolder.isEmpty()) {
        // The same folder needs its own case, as below() gives none for a path equal to the
        // folder.
        if (paletteFolder == folder)
            return paletteInfo.fileName();
        if (const auto part = below(paletteFolder, folder))
            return *part + u'/' + paletteInfo.fileName();
    }
    // Outside the alphabet file's folder the absolute path is stored, which palettePathFromFile()
    // returns as it is.
    return palette;
}

QString palettePathFromFile(const QString& written, const QString& alphabetFile)
{
    if (QDir::isAbsolutePath(written))
        return written;
    // Resolved from the alphabet file's folder, not from the working folder: "pal/x.pal" in
    // "/home/u/a.xml" gives "/home/u/pal/x.pal". This undoes what palettePathForFile() did.
    return QDir::cleanPath(QFileInfo(alphabetFile).absoluteDir().filePath(written));
}

} // namespace settings
