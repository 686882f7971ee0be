/*
 * Reads, changes and writes XML through pugixml, with stricter checks on top. Parsing leaves
 * references in the tree unresolved; they are resolved when a value is read as text, so an
 * unsupported one surfaces at that read and not in parse. Element handles carry a raw node pointer
 * and a pointer to the document's data, whose copy of the source turns node offsets into line
 * numbers for errors. New text and attribute values are checked before the tree is touched.
 */
#include "platform/XmlDocument.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/IntParse.h"
#include "platform/TextFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>

namespace platform {

namespace detail {
// Lives on the heap behind XmlDocument's unique_ptr, so its address, which element handles keep,
// survives a move of the document.
struct XmlDocumentData {
    pugi::xml_document doc;
    QByteArray source;       // the parsed bytes, for line numbers; empty for a new document
    QByteArray indent;       // UTF-8; empty: no indentation
};
} // namespace detail

namespace {

// Comments, processing instructions, declaration and document type stay nodes, so that an element
// holding them can be told from one holding text. Whitespace between elements is dropped, but an
// element whose whole content is whitespace keeps it. References are resolved by decodeText below
// instead of by the parser, so that unknown entities are errors rather than left as they stand.
constexpr unsigned kParseOptions = (pugi::parse_default | pugi::parse_comments | pugi::parse_pi
                                    | pugi::parse_declaration | pugi::parse_doctype
                                    | pugi::parse_ws_pcdata_single)
    & ~unsigned(pugi::parse_escapes);

// Pads to at least four digits: 0x1 gives U+0001, 0x1F600 gives U+1F600.
QString hexCode(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Line number of a byte offset in bytes, lines split at CR LF, LF or CR, counted from 1.
int lineAt(const QByteArray& bytes, qsizetype offset)
{
    int line = 1;
    const qsizetype end = std::min(offset, bytes.size());
    for (qsizetype i = 0; i < end; ++i) {
        const char c = bytes[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// Gives 0, meaning unknown, for a document that was not parsed and for a node without a place in
// the parsed buffer, such as an element added later. Otherwise it counts from the start of the
// source on each call.
int nodeLine(const detail::XmlDocumentData* doc, const pugi::xml_node& node)
{
    if (!doc || doc->source.isEmpty())
        return 0;
    const std::ptrdiff_t offset = node.offset_debug();
    return offset < 0 ? 0 : lineAt(doc->source, qsizetype(offset));
}

// Begins with a space so that it fits straight after a word in a message.
QString onLine(int line)
{
    return line > 0 ? QStringLiteral(" on line %1").arg(line) : QString();
}

// Throws at the first character XML cannot hold. firstLine is the line the text starts on; 0 means
// unknown and leaves the line out of the message.
void checkChars(QStringView text, const QString& what, int firstLine)
{
    const bool known = firstLine > 0;
    int line = firstLine;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        char32_t c = u;
        // A valid pair is judged as one character: D83D DE00 becomes U+1F600 and passes, whereas a
        // lone half keeps its surrogate value and is refused.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
        }
        if (!isXmlChar(c) || QChar::isSurrogate(c)) {
            throw Error(QStringLiteral("The character %1%2 of %3 cannot be stored in an XML file")
                            .arg(hexCode(c), onLine(known ? line : 0), what));
        }
        if (u == u'\n' || (u == u'\r' && (i + 1 >= n || text[i + 1] != u'\n')))
            ++line;
    }
}

// Resolves XML's five entities and character references in raw parsed text; any other
// reference, and a "&" that begins none, is an error. The result is checked for characters XML
// cannot hold.
QString decodeText(const char* s, std::size_t n, const QString& what, int line)
{
    QByteArray out;
    out.reserve(qsizetype(n));
    std::size_t i = 0;
    while (i < n) {
        // Searching single bytes works in UTF-8, because the bytes of longer characters are all
        // 0x80 or above and cannot be mistaken for an ampersand or semicolon.
        const void* amp = std::memchr(s + i, '&', n - i);
        const std::size_t next = amp ? std::size_t(static_cast<const char*>(amp) - s) : n;
        out.append(s + i, qsizetype(next - i));
        i = next;
        if (i == n)
            break;
        // Line breaks in parsed text are line feeds by now.
        const auto lineHere = [&] { return line > 0 ? line + int(std::count(s, s + i, '\n')) : 0; };
        // A semicolon is sought within the next 64 bytes at most; without one the ampersand counts
        // as beginning no reference. The minimum keeps the search inside the text.
        const void* semi = std::memchr(s + i + 1, ';', std::min<std::size_t>(n - i - 1, 64));
        const std::size_t end = semi ? std::size_t(static_cast<const char*>(semi) - s) : n;
        const QByteArray name(s + i + 1, qsizetype(semi ? end - i - 1 : 0));
        char32_t code = 0;
        bool ok = semi != nullptr;
        if (!ok) {
        } else if (name == "lt") {
            code = '<';
        } else if (name == "gt") {
            code = '>';
        } else if (name == "amp") {
            code = '&';
        } else if (name == "apos") {
            code = '\'';
        } else if (name == "quot") {
            code = '"';
        } else if (name.startsWith('#') && name.size() > 1) {
            // Only a small x marks hexadecimal. In &#X41; the X is read as a decimal digit, fails
            // below, and the reference is refused.
            const bool hex = name[1] == 'x';
            const QByteArray digits = name.mid(hex ? 2 : 1);
            ok = !digits.isEmpty();
            for (const char d : digits) {
                const int v = (d >= '0' && d <= '9') ? d - '0'
                    : (hex && d >= 'a' && d <= 'f') ? d - 'a' + 10
                    : (hex && d >= 'A' && d <= 'F') ? d - 'A' + 10
                    : -1;
                // Tested before the next digit is added, so code cannot overflow: from at most
                // 0x10FFFF it grows to at most 0x10FFFFF.
                if (v < 0 || code > 0x10FFFF) {
                    ok = false;
                    break;
                }
                code = code * (hex ? 16 : 10) + char32_t(v);
            }
            // &#x110000; leaves the loop with code 0x110000 and is reported here. With one more
            // zero the loop itself stops, and the reference gets the general error below.
            if (ok && (!isXmlChar(code) || code > 0x10FFFF)) {
                throw Error(QStringLiteral("The character reference \"&%1;\"%2 of %3 stands for a character "
                                           "XML does not allow")
                                .arg(QString::fromLatin1(name), onLine(lineHere()), what));
            }
        } else {
            ok = false;
        }
        if (!ok) {
            if (!semi) {
                throw Error(QStringLiteral("The \"&\"%1 of %2 begins no reference").arg(onLine(lineHere()), what));
            }
            throw Error(QStringLiteral("The reference \"&%1;\"%2 of %3 is not supported: only &lt; &gt; &amp; "
                                       "&apos; &quot; and character references are")
                            .arg(QString::fromUtf8(name), onLine(lineHere()), what));
        }
        if (code < 0x80)
            out.append(char(code));
        else
            out.append(QStringView(QChar::fromUcs4(code)).toUtf8());
        // Continues behind the semicolon, so a resolved character is not examined again: &amp;lt;
        // gives the text &lt; and no bracket.
        i = end + 1;
    }
    const QString text = QString::fromUtf8(out);
    // Catches characters that stood directly in the raw text; those from references were tested
    // above.
    checkChars(text, what, line);
    return text;
}

QString elementWhat(const QString& name)
{
    return QStringLiteral("the \"%1\" element").arg(name);
}

// A null pointer gives a null node, on which pugixml's calls do nothing and return empty results.
// That is why firstChild and text need no null check.
pugi::xml_node toNode(pugi::xml_node_struct* node)
{
    return pugi::xml_node(node);
}

// pugixml hands over its output in pieces; appended in order they form the whole document.
struct ByteWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void* data, std::size_t size) override
    {
        bytes.append(static_cast<const char*>(data), qsizetype(size));
    }
};

} // namespace

void checkXmlText(QStringView text, const QString& what)
{
    checkChars(text, what, 1);
}

// ---- XmlValue ----

QString XmlValue::toText() const
{
    if (!m_present) {
        throw Error(QStringLiteral("The \"%1\" element has no \"%2\" attribute to convert to text")
                        .arg(m_element, m_attribute));
    }
    return decodeText(m_raw.constData(), std::size_t(m_raw.size()),
                      QStringLiteral("the attribute \"%1\"").arg(m_attribute), m_line);
}

// Goes through toText, so references are resolved first: 1&#50; reads as 12.
std::int32_t XmlValue::toInt() const
{
    if (!m_present) {
        throw Error(QStringLiteral("The \"%1\" element has no \"%2\" attribute to convert to an integer")
                        .arg(m_element, m_attribute));
    }
    return strToInt(toText());
}

// ---- XmlElement ----

QString XmlElement::name() const
{
    return m_node ? QString::fromUtf8(toNode(m_node).name()) : QString();
}

XmlElement XmlElement::addElement(const QString& name)
{
    pugi::xml_node child = toNode(m_node).append_child(name.toUtf8().constData());
    return XmlElement(child.internal_object(), m_doc);
}

// Looks at direct children in document order; the comparison is case-sensitive and includes any
// prefix.
XmlElement XmlElement::firstChild(const QString& name) const
{
    const QByteArray wanted = name.toUtf8();
    for (pugi::xml_node child = toNode(m_node).first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && wanted == child.name())
            return XmlElement(child.internal_object(), m_doc);
    }
    return XmlElement(nullptr, m_doc);
}

// Text is decoded, while CDATA is taken as it stands, because XML recognises no references there,
// and only has its characters checked.
QString XmlElement::text() const
{
    const pugi::xml_node node = toNode(m_node);
    const pugi::xml_node first = node.first_child();
    if (!first)
        return QString();
    const QString what = elementWhat(name());
    // Throws on every call, so the breaks after it and the final return are not reached.
    const auto fail = [&](const QString& held) {
        throw Error(QStringLiteral("The \"%1\" element%2 may hold only text, but it holds %3")
                        .arg(name(), onLine(nodeLine(m_doc, node)), held));
    };
    // Tested before the type, so text followed by a comment and more text is an error instead of
    // yielding its first part.
    if (first.next_sibling())
        fail(QStringLiteral("more than one node"));
    switch (first.type()) {
    case pugi::node_pcdata:
        return decodeText(first.value(), std::strlen(first.value()), what, nodeLine(m_doc, first));
    case pugi::node_cdata: {
        const QString text = QString::fromUtf8(first.value());
        checkChars(text, what, nodeLine(m_doc, first));
        return text;
    }
    case pugi::node_element:
        fail(QStringLiteral("the element \"%1\"").arg(QString::fromUtf8(first.name())));
        break;
    case pugi::node_comment:
        fail(QStringLiteral("a comment"));
        break;
    case pugi::node_pi:
        fail(QStringLiteral("a processing instruction"));
        break;
    default:
        fail(QStringLiteral("a node that is not text"));
        break;
    }
    return QString();
}

void XmlElement::setText(const QString& text)
{
    // Stands before remove_children, since a throw after that would leave the element empty.
    checkXmlText(text, QStringLiteral("the text of \"%1\"").arg(name()));
    pugi::xml_node node = toNode(m_node);
    // Destroys child elements too, so handles to them must not be used afterwards.
    node.remove_children();
    node.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

void XmlElement::setAttribute(const QString& name, const QString& value)
{
    checkXmlText(value, QStringLiteral("the attribute \"%1\"").arg(name));
    pugi::xml_node node = toNode(m_node);
    const QByteArray key = name.toUtf8();
    // An existing attribute is reused, because pugixml would append a second one of the same name
    // and XML forbids duplicates.
    pugi::xml_attribute attr = node.attribute(key.constData());
    if (!attr)
        attr = node.append_attribute(key.constData());
    attr.set_value(value.toUtf8().constData());
}

// Copies the raw value and both names, so the result stays usable without the document and its
// errors can say where it came from. An attribute that is present but empty is not null.
XmlValue XmlElement::attribute(const QString& name) const
{
    XmlValue value;
    value.m_element = this->name();
    value.m_attribute = name;
    value.m_line = nodeLine(m_doc, toNode(m_node));
    const pugi::xml_attribute attr = toNode(m_node).attribute(name.toUtf8().constData());
    if (attr) {
        value.m_present = true;
        value.m_raw = QByteArray(attr.value());
    }
    return value;
}

int XmlElement::line() const
{
    return nodeLine(m_doc, toNode(m_node));
}

// ---- XmlDocument ----

XmlDocument::XmlDocument() : d(std::make_unique<detail::XmlDocumentData>()) {}
// Defined here because XmlDocumentData is incomplete in the header, where unique_ptr could not
// delete it.
XmlDocument::~XmlDocument() = default;
// Handles stay valid and now depend on the new document. The moved-from object has a null d and
// may only be destroyed or assigned to.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
// Frees the data held before, so handles into it become invalid.
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument XmlDocument::parseFile(const QString& path)
{
    return parse(readFileBytes(path), path);
}

XmlDocument XmlDocument::parse(const QByteArray& bytes, const QString& sourceName)
{
    XmlDocument document;
    // load_buffer works on a copy, so bytes stays unchanged for the line counts below.
    const pugi::xml_parse_result result = document.d->doc.load_buffer(
        bytes.constData(), std::size_t(bytes.size()), kParseOptions, pugi::encoding_auto);
    QString reason = result ? QString() : QString::fromUtf8(result.description());
    std::ptrdiff_t errorOffset = result.offset;
    if (result) {
        // The parser takes a document of several elements, or with a declaration further down, as
        // it stands; XML does not.
        int elements = 0;
        // Success already means there is at least one root element. The loop stops at the first
        // node refused, which leaves errorOffset pointing at it.
        for (pugi::xml_node node = document.d->doc.first_child(); node && reason.isEmpty(); node = node.next_sibling()) {
            if (node.type() == pugi::node_element && ++elements > 1)
                reason = QStringLiteral("More than one root element");
            else if (node.type() == pugi::node_cdata)
                reason = QStringLiteral("CDATA section outside the root element");
            else if (node.type() == pugi::node_declaration && node != document.d->doc.first_child())
                reason = QStringLiteral("XML declaration not at the start of the document");
            // The parser gives where the node's name or value starts; the error points at its "<".
            const int markup = node.type() == pugi::node_element ? 1 : node.type() == pugi::node_declaration ? 2 : 9;
            // In <a/><b/> the name b is at offset 5; less 1 for the bracket this gives 4, reported
            // as column 5. The 9 is the length of the CDATA opening; for other nodes the offset
            // goes unused.
            errorOffset = node.offset_debug() - markup;
        }
    }
    if (!reason.isEmpty()) {
        // Keeps the offset inside the bytes, since the loops below index by it.
        const qsizetype offset = std::clamp<qsizetype>(qsizetype(errorOffset), 0, bytes.size());
        qsizetype lineStart = 0;
        for (qsizetype i = offset - 1; i >= 0; --i) {
            if (bytes[i] == '\n' || bytes[i] == '\r') {
                lineStart = i + 1;
                break;
            }
        }
        // Columns count bytes from 1, so a two-byte character earlier on the line adds two.
        throw Error(QStringLiteral("\"%1\" is not a well-formed XML file: %2 (line %3, column %4)")
                        .arg(sourceName, reason)
                        .arg(lineAt(bytes, offset))
                        .arg(offset - lineStart + 1));
    }
    document.d->source = bytes;
    return document;
}

void XmlDocument::setIndentation(const QString& indent)
{
    d->indent = indent.toUtf8();
}

// Handles to the removed nodes must not be used afterwards.
void XmlDocument::removeTopLevelNodes()
{
    d->doc.remove_children();
}

// Does not look for an existing root. To replace one, call removeTopLevelNodes first, since parse
// refuses a document with two.
XmlElement XmlDocument::addElement(const QString& name)
{
    pugi::xml_node node = d->doc.append_child(name.toUtf8().constData());
    return XmlElement(node.internal_object(), d.get());
}

XmlElement XmlDocument::documentElement() const
{
    return XmlElement(d->doc.document_element().internal_object(), d.get());
}

QByteArray XmlDocument::toBytes() const
{
    ByteWriter writer;
    // format_no_declaration keeps pugixml from adding a declaration of its own. An empty indent
    // selects raw output without added line breaks.
    const unsigned flags = pugi::format_no_declaration | (d->indent.isEmpty() ? pugi::format_raw : pugi::format_indent);
    d->doc.save(writer, d->indent.constData(), flags, pugi::encoding_utf8);
    return writer.bytes;
}

// toBytes finishes before the writer is called, so an exception while building the output leaves
// the file untouched.
void XmlDocument::save(const QString& path) const
{
    writeFileAtomically(path, toBytes());
}

} // namespace platform
