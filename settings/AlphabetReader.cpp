// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "settings/AlphabetReader.h"

#include "conversion/SheetValues.h"

#include "platform/Error.h"
#include "platform/IntParse.h"
#include "platform/TextFile.h"
#include "platform/Vocabulary.h"

#include <QBuffer>
#include <QFile>
#include <QList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <optional>

namespace settings {

using namespace format;

namespace {

// Turns the bytes of an alphabet file into typed settings in two stages. Every constructor ends in
// read, where readDocument walks the XML once and keeps the attributes, the width elements and the
// content of the first "alphabet" as they were written; a malformed document or unusable text
// raises its error there. The accessors convert the kept values each time they are called, so a
// wrong number shows only when its value is asked for. The settings method calls them one after
// another and stops at the first failure.
[[noreturn]] void notWellFormed(const QString& sourceName, const QString& reason, qint64 line, qint64 column)
{
    // The XML reader counts columns from 0, so a failure at the start of a line is given as column
    // 1, both in the text and in the place the error carries.
    throw platform::Error(QStringLiteral("\"%1\" is not a well-formed XML file: %2 (line %3, column %4)")
                              .arg(sourceName, reason)
                              .arg(line)
                              .arg(std::max<qint64>(column, 1)))
        .at(line, std::max<qint64>(column, 1))
        .inFile(sourceName);
}

// The offset of the first byte that is not part of well-formed UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF), or -1.
qsizetype firstNonUtf8Byte(const QByteArray& bytes)
{
    // Read as unsigned bytes, since a plain char may be negative from 0x80 up and the comparisons
    // below would go wrong.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar b = p[i];
        // The leading bits give the length of the sequence: 0xC3 starts two bytes, 0xE2 three. A
        // continuation byte such as 0x82 in this place fits no pattern and gives 0.
        const int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        // A sequence cut off by the end of the data is reported at its first byte; the test also
        // keeps the loop below inside the array.
        if (length == 0 || i + length > n)
            return i;
        // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For E2 82 AC, c starts as 0x2, becomes 0x82 and ends as 0x20AC.
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Indexed by length: the smallest character that needs that many bytes. C0 AF decodes to
        // 0x2F, which is below 0x80, so it is an overlong form and refused.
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
    // UTF-16 text without a byte order mark starts with "<" as 3C 00 or 00 3C, which the zero byte
    // gives away. Checked as UTF-8, such a document would be blamed for bytes that are right in
    // its own encoding.
    const bool wide = bytes.size() >= 2
        && (bytes[0] == 0 || bytes[1] == 0 || (uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
            || (uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF));
    // The encoding is also empty when the reader failed before it reported the start of the
    // document.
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
    if (readAsUtf8(bytes, declaredEncoding)) {
        // Decodes the first size bytes. A byte order mark left in front would count as a character
        // and shift the columns of the first line.
        const auto decoded = [&](qsizetype size) {
            QString text = QString::fromUtf8(bytes.left(size));
            return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
        };
        // Has to come before the search for characters, because decoding puts replacement
        // characters in place of bad bytes and would hide them.
        if (const qsizetype bad = firstNonUtf8Byte(bytes); bad >= 0) {
            // A lone surrogate, which decoded UTF-8 never holds, marks the place of the bad byte.
            const platform::FoundCharacter at =
                *platform::findCharacter(decoded(bad) + QChar(0xD800), 1, [](char32_t c) { return c == 0xD800; });
            // The step through uchar keeps a byte such as 0xE9 from being widened as a negative
            // number and printed with extra F digits.
            const QString byte = QStringLiteral("%1").arg(uint(uchar(bytes[bad])), 2, 16, QLatin1Char('0')).toUpper();
            notWellFormed(sourceName, QStringLiteral("the byte 0x%1 is not UTF-8").arg(byte), at.line, at.column);
        }
        if (const auto found = platform::findCharacter(decoded(bytes.size()), 1, isNoXmlChar)) {
            notWellFormed(sourceName, QStringLiteral("the character %1 is not allowed in XML").arg(platform::codePointText(found->character)),
                          found->line, found->column);
        }
    }
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !bytes.contains('<'))
        notWellFormed(sourceName, QStringLiteral("No document element found"), xml.lineNumber(), xml.columnNumber());
    QString reason = xml.errorString();
    // notWellFormed puts the place in brackets after the reason, so a full stop would end up in
    // the middle of the sentence.
    if (reason.endsWith(u'.'))
        reason.chop(1);
    notWellFormed(sourceName, reason, xml.lineNumber(), xml.columnNumber());
}

QString referencesText()
{
    return QStringLiteral("only &lt; &gt; &amp; &apos; &quot; and character references are");
}

// The content of the "alphabet" element: each node directly inside it.
class AlphabetContent {
public:
    explicit AlphabetContent(qint64 line) : m_line(line) {}
    void addText(QStringView text, bool whitespace)
    {
        // Neighbouring pieces of text join into one node, so text that arrives in parts does not
        // count as more than one node later.
        if (!m_nodes.isEmpty() && m_nodes.last().kind == Text) {
            m_nodes.last().text += text;
            // The joined node stays white space only while each of its pieces is: a blank followed
            // by "a" makes it real text.
            m_nodes.last().whitespace = m_nodes.last().whitespace && whitespace;
        } else {
            m_nodes.append({Text, text.toString(), whitespace});
        }
    }
    // Never marked as white space, so a section holding only blanks is kept when text drops the
    // layout around it. Two sections in a row stay two nodes.
    void addCdata(QStringView text) { m_nodes.append({Cdata, text.toString(), false}); }
    void addOther(const QString& description) { m_nodes.append({Other, description, false}); }

    // The text: empty for no content, the one text or CDATA section otherwise. White space between
    // other nodes does not count, but white space alone is text.
    QString text()
    {
        // A line break, a CDATA section and another line break shrink to the section alone. A
        // single node is left untouched, so that an alphabet of nothing but spaces survives.
        if (m_nodes.size() > 1)
            m_nodes.removeIf([](const Node& node) { return node.kind == Text && node.whitespace; });
        if (m_nodes.isEmpty())
            return QString();
        if (m_nodes.size() == 1 && m_nodes.first().kind != Other)
            return m_nodes.first().text;
        // A lone node that gets here is of kind Other, whose text is its description, such as "a
        // comment".
        throw platform::Error(QStringLiteral("The \"alphabet\" element on line %1 may hold only text, but it holds %2")
                                  .arg(m_line)
                                  .arg(m_nodes.size() > 1 ? QStringLiteral("more than one node") : m_nodes.first().text))
            .at(m_line);
    }

private:
    enum Kind { Text, Cdata, Other };
    struct Node {
        Kind kind;
        QString text; // for Other: what the node is
        bool whitespace;
    };
    qint64 m_line;
    QList<Node> m_nodes;

public:
    qint64 line() const { return m_line; }
};

// What one reading of a whole document found.
struct Document {
    // Empty until the first "alphabet" child of the root is met; read tells a document without one
    // by this.
    std::optional<AlphabetContent> alphabet;
    QXmlStreamAttributes alphabetAttributes;
    bool hasShadow = false;
    QXmlStreamAttributes shadowAttributes;
    bool hasWidths = false;
    QList<AlphabetReader::WidthElement> widths; // each "w" of the first "widths"
    bool hasSheet = false;
    QXmlStreamAttributes sheetAttributes;
    qint64 sheetLine = 0;
    // Kept here instead of raised on the spot; read raises it only after the checks on "alphabet"
    // and its text, so their errors come first.
    QString wrongInWidth; // what the first "w" holding anything holds, and where
};

// Keeps of a "w" element only what the widths are read from.
AlphabetReader::WidthElement widthElement(const QXmlStreamAttributes& attributes, qint64 line)
{
    const auto value = [&](const QString& name) -> std::optional<QString> {
        // Keeps a missing attribute apart from an empty one: widths reports the first as missing,
        // and the second as a wrong value.
        if (!attributes.hasAttribute(name))
            return std::nullopt;
        return attributes.value(name).toString();
    };
    return {value(QStringLiteral("c")), value(QStringLiteral("v")), line};
}

// Refuses an element with more attributes than an alphabet file could use, before the XML reader,
// whose check for repeated attributes takes time growing with their square, reads it. A start tag's
// attributes are counted by their "=" outside quoted values; comments, CDATA sections, processing
// instructions, the DOCTYPE and end tags are passed over.
void refuseCrowdedElements(const QByteArray& bytes)
{
    const auto skipTo = [&](qsizetype from, const char* end) {
        const qsizetype at = bytes.indexOf(end, from);
        // Without an end mark the scan jumps to the end of the data and stops, and the unfinished
        // construct is left for the XML reader to report.
        return at < 0 ? bytes.size() : at + qsizetype(std::strlen(end));
    };
    qsizetype i = 0;
    while ((i = bytes.indexOf('<', i)) >= 0) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(i);
        if (rest.startsWith("<!--")) {
            // The search starts after the opening mark, so the dashes of "<!-->" are not taken for
            // the closing ones.
            i = skipTo(i + 4, "-->");
        } else if (rest.startsWith("<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
        } else if (rest.startsWith("<?")) {
            i = skipTo(i + 2, "?>");
        } else if (rest.startsWith("<!") || rest.startsWith("</")) {
            // In a DOCTYPE that holds declarations the first ">" may close one of those; the scan
            // goes on from there and passes over the next by this same branch.
            i = skipTo(i + 2, ">");
        } else {
            const qsizetype start = i;
            int attributes = 0;
            char quote = 0;
            // A ">" inside a quoted value does not end the tag, and an "=" there is not counted:
            // a="x>y=z" is one attribute.
            for (++i; i < bytes.size() && (quote || bytes[i] != '>'); ++i) {
                const char c = bytes[i];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=' && ++attributes > kMaxAttributes) {
                    // Reached by the 257th "=" of a tag; 256 pass. The line is that of the tag's
                    // "<": the line feeds before it, plus one for the first line.
                    throw platform::Error(QStringLiteral("The element on line %1 has more than %2 attributes, more "
                                                         "than an alphabet file holds")
                                              .arg(bytes.left(start).count('\n') + 1)
                                              .arg(kMaxAttributes))
                        .at(bytes.left(start).count('\n') + 1);
                }
            }
        }
    }
}

// Reads a whole document, refusing what is not well-formed XML, a DOCTYPE that declares entities
// (their references would be expanded unseen) and references to entities nobody declared.
Document readDocument(const QByteArray& bytes, const QString& sourceName)
{
    refuseCrowdedElements(bytes);
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false); // names are taken as they are written, prefixes included
    Document doc;
    QString declaredEncoding;
    // The depth is 0 outside the root, 1 in the root, 2 in one of its children and 3 in a child of
    // those.
    int depth = 0;
    bool rootSeen = false;
    bool doctypeSeen = false;
    bool inAlphabet = false; // inside the first "alphabet" child of the root
    bool inWidths = false;   // inside the first "widths" child of the root
    bool inWidth = false;    // inside a "w" child of that
    qint64 line = 1, column = 0; // where the next node starts: the end of the one before
    // Something inside a "w" of the first "widths", which holds nothing but white space.
    const auto heldByWidth = [&](const QString& what) {
        // Only the first find is kept. The last entry of the widths is the open "w", because
        // inWidth is set right after that entry is appended.
        if (doc.wrongInWidth.isEmpty()) {
            doc.wrongInWidth = QStringLiteral("The \"w\" element on line %1 may hold nothing, but it holds %2 (line %3, "
                                              "column %4)")
                                   .arg(doc.widths.last().line)
                                   .arg(what)
                                   .arg(line)
                                   .arg(column + 1);
        }
    };
    while (!xml.atEnd()) {
        // Taken before readNext, which moves the reader's position to the end of the node it
        // reads.
        line = xml.lineNumber();
        column = xml.columnNumber();
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            // Kept for readerFailed, which looks for bad bytes only in a document read as UTF-8.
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
            if (!entities.isEmpty()) {
                // The DOCTYPE's text begins with the white space before it.
                const QStringView doctype = xml.text();
                const qsizetype start = doctype.indexOf(u'<');
                const qint64 line = xml.lineNumber() - doctype.mid(start).count(u'\n');
                throw platform::Error(QStringLiteral("The DOCTYPE on line %1 declares the entity \"%2\", which is not "
                                                     "supported: %3")
                                          .arg(line)
                                          .arg(entities.first().name().toString(), referencesText()))
                    .at(line);
            }
            break;
        }
        case QXmlStreamReader::StartElement:
            // Runs before the depth goes up, so depth is still that of the parent. An element
            // directly inside "alphabet" is noted here; those nested deeper in it are not noted
            // again.
            if (inAlphabet && depth == 2)
                doc.alphabet->addOther(QStringLiteral("the element \"%1\"").arg(xml.qualifiedName().toString()));
            if (inWidth && depth == 3)
                heldByWidth(QStringLiteral("the element \"%1\"").arg(xml.qualifiedName().toString()));
            ++depth;
            rootSeen = true;
            // Only the first child of each name counts, here and in the branches below; a later
            // "alphabet" or "shadow" is passed over without an error.
            if (depth == 2 && !doc.alphabet && xml.qualifiedName() == kAlphabet) {
                doc.alphabet.emplace(xml.lineNumber());
                doc.alphabetAttributes = xml.attributes();
                inAlphabet = true;
            } else if (depth == 2 && !doc.hasShadow && xml.qualifiedName() == kShadow) {
                doc.hasShadow = true;
                doc.shadowAttributes = xml.attributes();
            } else if (depth == 2 && !doc.hasSheet && xml.qualifiedName() == kSheet) {
                doc.hasSheet = true;
                doc.sheetAttributes = xml.attributes();
                doc.sheetLine = xml.lineNumber();
            } else if (depth == 2 && !doc.hasWidths && xml.qualifiedName() == kWidths) {
                doc.hasWidths = true;
                inWidths = true;
            } else if (depth == 3 && inWidths && xml.qualifiedName() == kWidth) {
                // Values are not checked here but in widths, so a wrong width does not stop a
                // caller from reading the text or the font.
                doc.widths.append(widthElement(xml.attributes(), xml.lineNumber()));
                inWidth = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            // The depth is still that of the closing element. Only one child of the root can be
            // open at a time, so clearing both flags is right whichever child it was.
            if (depth == 2) {
                inAlphabet = false;
                inWidths = false;
            }
            if (depth == 3)
                inWidth = false;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Text inside a nested element lies deeper and is not collected; the element itself
            // has already been noted as other content.
            if (inAlphabet && depth == 2) {
                if (xml.isCDATA())
                    doc.alphabet->addCdata(xml.text());
                else
                    doc.alphabet->addText(xml.text(), xml.isWhitespace());
            }
            // White space between the tags of a "w" is accepted, so is a comment or a processing
            // instruction, for which no branch sets an error.
            if (inWidth && depth == 3 && !xml.isWhitespace())
                heldByWidth(QStringLiteral("text"));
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
                                      .arg(referencesText()))
                .at(xml.lineNumber(), xml.columnNumber());
        default:
            break;
        }
    }
    // The loop also ends when the reader meets an error, so without this check a document cut off
    // in the middle would be handed out as if complete.
    if (xml.hasError())
        readerFailed(xml, bytes, sourceName, declaredEncoding);
    return doc;
}

std::int32_t intAttribute(const QXmlStreamAttributes& attributes, const QString& element, const QString& name)
{
    // The value of a missing attribute reads as empty, so without this test the error would be
    // about converting an empty text and would not name the attribute.
    if (!attributes.hasAttribute(name)) {
        throw platform::Error(QStringLiteral("The \"%1\" element has no \"%2\" attribute to convert to an integer")
                                  .arg(element, name));
    }
    return platform::strToInt(attributes.value(name));
}

} // namespace

void checkAlphabetDocument(const QByteArray& bytes, const QString& sourceName)
{
    // The result is dropped, since only the errors matter. A document without an "alphabet"
    // element passes, because that is checked in read and not here.
    readDocument(bytes, sourceName);
}

AlphabetReader::AlphabetReader(const QString& path)
{
    // Everything is read before the constructor ends, so the file is closed again by then.
    const std::unique_ptr<QFile> file = platform::inputFile(path);
    read(*file, path);
}

AlphabetReader::AlphabetReader(QIODevice& device, const QString& sourceName)
{
    read(device, sourceName);
}

AlphabetReader::AlphabetReader(const QByteArray& bytes, const QString& sourceName)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened; QBuffer ignores setData while it is
    // open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    read(buffer, sourceName);
}

void AlphabetReader::read(QIODevice& device, const QString& sourceName)
{
    // The lambda lets doc be initialised from inside a try block and still be used after it.
    Document doc = [&] {
        try {
            return readDocument(platform::readInputDevice(device, sourceName), sourceName);
        } catch (platform::Error& e) {
            e.inFile(sourceName); // the place a line of it names
            throw;
        }
    }();
    if (!doc.alphabet)
        throw platform::Error(QStringLiteral("The file has no \"alphabet\" element"));
    const QString text = doc.alphabet->text();
    // Checked on the text as the XML gave it, before the line breaks are unified below.
    refuseControlCharacters(text, kTextOfAlphabet + QStringLiteral(" in \"%1\"").arg(sourceName));
    if (!doc.wrongInWidth.isEmpty())
        throw platform::Error(doc.wrongInWidth);
    // XML turns a CR LF in the file into LF by itself, but a CR written as "&#13;" still arrives
    // as CR and is changed here. The members are filled only from this point on, after the last
    // check.
    m_text = platform::lineFeedText(text);
    m_alphabet = doc.alphabetAttributes;
    // Kept for settings, which gives this line to errors about the attributes that carry no place
    // yet.
    m_alphabetLine = doc.alphabet->line();
    m_hasShadow = doc.hasShadow;
    m_shadow = doc.shadowAttributes;
    m_hasWidths = doc.hasWidths;
    m_widths = std::move(doc.widths);
    m_hasSheet = doc.hasSheet;
    m_sheet = doc.sheetAttributes;
    m_sheetLine = doc.sheetLine;
}

std::int32_t AlphabetReader::fontType() const
{
    // A position in a list, not a code. It is not checked against the length of the list, and the
    // same goes for align and depth.
    return intAttribute(m_alphabet, kAlphabet, QStringLiteral("fonttype"));
}

std::int32_t AlphabetReader::align() const
{
    return intAttribute(m_alphabet, kAlphabet, QStringLiteral("align"));
}

std::int32_t AlphabetReader::depth() const
{
    // Despite the look of the attribute, this is a list position too, which partialJobOf turns
    // into a depth code; it is not a number of bits.
    return intAttribute(m_alphabet, kAlphabet, QStringLiteral("bitd"));
}

QString AlphabetReader::fontName() const
{
    const QString name = QStringLiteral("name");
    // Only a missing attribute is an error. An empty name is handed out as it is and stands for no
    // font.
    if (!m_alphabet.hasAttribute(name))
        throw platform::Error(QStringLiteral("The \"alphabet\" element has no \"name\" attribute to convert to text"));
    return m_alphabet.value(name).toString();
}

std::int32_t AlphabetReader::xDiff() const
{
    // Without a "shadow" element there are no attributes, and this call raises an error, so
    // hasShadow has to be asked first. The same holds for yDiff.
    return intAttribute(m_shadow, kShadow, QStringLiteral("XDiff"));
}

std::int32_t AlphabetReader::yDiff() const
{
    return intAttribute(m_shadow, kShadow, QStringLiteral("YDiff"));
}

std::optional<std::int32_t> AlphabetReader::optionalInt(const QString& name, platform::IntRange allowed,
                                                        const QString& range) const
{
    if (!m_alphabet.hasAttribute(name))
        return std::nullopt;
    // Text that is no number fails here with the conversion's own error. A size of 300 converts
    // and is refused by the range test below, whose message shows the value as written.
    const std::int32_t value = platform::strToInt(m_alphabet.value(name));
    if (!allowed.contains(value))
        throw platform::Error(wrongValueText(name, m_alphabet.value(name).toString(), range));
    return value;
}

std::optional<std::int32_t> AlphabetReader::size() const
{
    return optionalInt(kSize, platform::kFontSizes, sizeRange());
}

std::optional<std::int32_t> AlphabetReader::color() const
{
    return optionalInt(kColor, platform::kPaletteEntries, entryRange());
}

std::optional<std::int32_t> AlphabetReader::shadowColor() const
{
    return optionalInt(kShadowColor, platform::kPaletteEntries, entryRange());
}

std::optional<QString> AlphabetReader::palette() const
{
    if (!m_alphabet.hasAttribute(kPalette))
        return std::nullopt;
    const QString path = m_alphabet.value(kPalette).toString();
    // An empty path is refused because palettePathFromFile would turn it into the alphabet file's
    // own folder.
    if (path.isEmpty())
        throw platform::Error(wrongValueText(kPalette, QStringLiteral("empty"), paletteRange()));
    return path;
}

std::optional<conversion::TileByteOrder> AlphabetReader::order() const
{
    if (!m_alphabet.hasAttribute(kOrder))
        return std::nullopt;
    const QStringView value = m_alphabet.value(kOrder);
    if (const auto order = conversion::planeOrderOfName(value))
        return order;
    // The quotes are added here, because wrongValueText puts the value in as it gets it.
    throw platform::Error(wrongValueText(kOrder, u'"' + value.toString() + u'"', orderRange()));
}

std::optional<QVariantMap> AlphabetReader::sheet() const
{
    namespace p = conversion::sheetParameter;
    if (!m_hasSheet)
        return std::nullopt;
    // A missing "file" reads as empty, so both cases end in the same error.
    const QString file = m_sheet.value(kSheetFile).toString();
    if (file.isEmpty())
        throw platform::Error(QStringLiteral("The \"%1\" element names no font sheet file").arg(kSheet)).at(m_sheetLine);
    // Only values the element really has go into the map, so whoever takes it can tell a value
    // that was left out from one that was given.
    QVariantMap values{{p::kFile, file}};
    // A wrong value of the "sheet" element lies on its line.
    const auto wrong = [&](const QString& name, const QString& range) {
        // Returns the error instead of throwing it, so the throw stays visible at each place that
        // uses it.
        return platform::Error(wrongSheetValueText(name, m_sheet.value(name).toString(), range)).at(m_sheetLine);
    };
    if (m_sheet.hasAttribute(kSheetCell)) {
        const auto cell = conversion::cellSizeOfText(m_sheet.value(kSheetCell));
        if (!cell)
            throw wrong(kSheetCell, QStringLiteral("WIDTHxHEIGHT in pixels"));
        // One attribute fills two parameters: "8x12" gives the width 8 and the height 12.
        values.insert(p::kCellWidth, cell->first);
        values.insert(p::kCellHeight, cell->second);
    }
    // The two attributes follow the same rule, so one loop reads both, each stored under its own
    // parameter name.
    for (const auto& [name, parameter] : {std::pair{kSheetMargin, p::kMargin}, std::pair{kSheetSpacing, p::kSpacing}}) {
        if (!m_sheet.hasAttribute(name))
            continue;
        bool ok = false;
        // The whole text has to be a decimal number: "2px" leaves ok false and raises the error.
        const int n = m_sheet.value(name).toInt(&ok);
        if (!ok)
            throw wrong(name, QStringLiteral("a number of pixels"));
        values.insert(parameter, n);
    }
    if (m_sheet.hasAttribute(kSheetFirst)) {
        const auto first = conversion::firstCharOfText(m_sheet.value(kSheetFirst));
        if (!first)
            throw wrong(kSheetFirst, QStringLiteral("one character or U+XXXX"));
        // Stored as a plain unsigned number: "U+0041" becomes 65.
        values.insert(p::kFirstChar, uint(*first));
    }
    if (m_sheet.hasAttribute(kSheetChars))
        values.insert(p::kCharacters, m_sheet.value(kSheetChars).toString());
    if (m_sheet.hasAttribute(kSheetBackground)) {
        const auto colour = conversion::sheetColorOfText(m_sheet.value(kSheetBackground));
        if (!colour)
            throw wrong(kSheetBackground, QStringLiteral("RRGGBB in hexadecimal"));
        values.insert(p::kBackground, uint(*colour));
    }
    return values;
}

conversion::WidthOverrides AlphabetReader::widths() const
{
    conversion::WidthOverrides widths;
    for (const WidthElement& w : m_widths) {
        const auto missing = [&](const char16_t* name) {
            return platform::Error(QStringLiteral("The \"w\" element on line %1 has no \"%2\" attribute")
                                       .arg(w.line)
                                       .arg(QStringView(name)));
        };
        // An element that lacks both attributes is reported for "c", which is checked first.
        if (!w.c)
            throw missing(u"c");
        if (!w.v)
            throw missing(u"v");
        const std::optional<char32_t> c = conversion::widthCharacterOf(*w.c);
        if (!c) {
            throw platform::Error(QStringLiteral("The \"w\" element on line %1 has c=\"%2\", which is not exactly one "
                                                 "character")
                                      .arg(w.line)
                                      .arg(*w.c))
                .at(w.line);
        }
        const std::int32_t v = platform::strToInt(*w.v);
        // Has to be tested while v still has 32 bits: narrowed to a byte first, 300 would become
        // 44 and pass.
        if (!platform::kWidthBytes.contains(v)) {
            throw platform::Error(QStringLiteral("The width %1 of %2 on line %3 is not within %4")
                                      .arg(QString::number(v), platform::characterText(*c), QString::number(w.line),
                                           platform::kWidthBytes.text()))
                .at(w.line);
        }
        widths.set(*c, std::uint8_t(v));
    }
    return widths;
}

AlphabetSettings AlphabetReader::settings() const
{
    // A wrong value of the "alphabet" element lies on its line.
    const auto ofAlphabet = [this](auto read) {
        try {
            return read();
        } catch (platform::Error& e) {
            if (e.line() == 0)
                e.at(m_alphabetLine);
            throw;
        }
    };
    AlphabetSettings s;
    s.text = m_text;
    // The order of these calls decides which error a file with several wrong values gives.
    s.fontType = ofAlphabet([&] { return fontType(); });
    s.align = ofAlphabet([&] { return align(); });
    s.depth = ofAlphabet([&] { return depth(); });
    s.fontName = ofAlphabet([&] { return fontName(); });
    s.shadow = hasShadow();
    // Without the element the calls would raise errors for missing attributes. Its offsets do not
    // go through ofAlphabet, which would give them the line of the wrong element.
    if (s.shadow) {
        s.xDiff = xDiff();
        s.yDiff = yDiff();
    }
    s.size = ofAlphabet([&] { return size(); });
    s.color = ofAlphabet([&] { return color(); });
    s.shadowColor = ofAlphabet([&] { return shadowColor(); });
    s.palette = ofAlphabet([&] { return palette(); });
    s.order = ofAlphabet([&] { return order(); });
    // The widths and the sheet are read outside ofAlphabet too, because their values come from
    // elements of their own.
    s.widths = widths();
    s.sheet = sheet();
    return s;
}

} // namespace settings
