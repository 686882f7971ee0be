#pragma once

// A small XML document: parse a file, build elements in order, read and write element text and
// attributes, save as UTF-8 without an XML declaration. No DTD is processed and no entity is
// expanded beyond the five of XML (&lt; &gt; &amp; &apos; &quot;) and character references.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

namespace pugi {
struct xml_node_struct;
}

namespace platform {

namespace detail {
struct XmlDocumentData;
}

// An attribute's value as read: its text, or null when the element has no such attribute.
class XmlValue {
public:
    bool isNull() const { return !m_present; }
    // The text. A null value, or a reference other than XML's five and character references,
    // raises an error.
    QString toText() const;
    // The text read as an integer by the rules of strToInt. A null value raises an error, a text
    // that is no integer "'%s' is not a valid integer value".
    std::int32_t toInt() const;

private:
    friend class XmlElement;
    bool m_present = false;
    QByteArray m_raw; // as in the file: references not yet resolved
    QString m_element;
    QString m_attribute;
    int m_line = 0;   // 0 when not known
};

// A handle to an element of an XmlDocument; valid while the document lives. A default-made
// handle, or one for an element that does not exist, is null.
class XmlElement {
public:
    XmlElement() = default;
    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return !isNull(); }

    QString name() const;
    // Adds an element after the element's last child.
    XmlElement addElement(const QString& name);
    // The first child element of that name, or a null handle.
    XmlElement firstChild(const QString& name) const;

    // The element's content as text: empty for no content, the text of its one text or CDATA
    // node, an error for anything else (child elements, comments, processing instructions, more
    // than one node).
    QString text() const;
    // Replaces the content by one text node holding exactly text. Text that XML 1.0 cannot hold
    // raises an error naming the character and its line; the element is then left as it was.
    void setText(const QString& text);

    // Adds the attribute after those set before (or changes its value when it exists). The value
    // is checked like setText.
    void setAttribute(const QString& name, const QString& value);
    XmlValue attribute(const QString& name) const;

    // The line the element starts on in the parsed file, 0 when not known.
    int line() const;

private:
    friend class XmlDocument;
    XmlElement(pugi::xml_node_struct* node, const detail::XmlDocumentData* doc) : m_node(node), m_doc(doc) {}
    pugi::xml_node_struct* m_node = nullptr;
    const detail::XmlDocumentData* m_doc = nullptr;
};

class XmlDocument {
public:
    // A new, empty document.
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Parses a whole file. A file that cannot be read raises "Cannot open file "%s". %s"; one that
    // is not well-formed XML raises an error with the parser's reason and its line and column.
    // Comments and processing instructions are kept.
    static XmlDocument parseFile(const QString& path);
    // Parses bytes; sourceName names them in error texts.
    static XmlDocument parse(const QByteArray& bytes, const QString& sourceName);

    // Indentation of elements on saving, one level per nesting depth, each element on a line of
    // its own. Empty (the default): everything on one line.
    void setIndentation(const QString& indent);

    // Removes every top-level node: root element, declaration, comments, processing instructions.
    void removeTopLevelNodes();
    // Adds a top-level element after the last top-level node.
    XmlElement addElement(const QString& name);
    // The root element, or a null handle when there is none.
    XmlElement documentElement() const;

    // The document as UTF-8 without an XML declaration.
    QByteArray toBytes() const;
    // Writes toBytes() to path as a whole (the old file stays as it was when this fails).
    void save(const QString& path) const;

private:
    std::unique_ptr<detail::XmlDocumentData> d;
};

// Checks that XML 1.0 can hold text: tab, line feed, carriage return and the characters from
// U+0020 on, without lone surrogates, U+FFFE and U+FFFF. Otherwise raises an error naming the
// character and its line (lines counted from 1, split at CR LF, LF or CR); what names the text.
void checkXmlText(QStringView text, const QString& what);

} // namespace platform
