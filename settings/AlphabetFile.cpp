#include "settings/AlphabetFile.h"

#include "platform/Error.h"

#include <QFileInfo>
#include <QIODevice>

namespace settings {

namespace {

const QString kRoot = QStringLiteral("vellomarconfig");
const QString kAlphabet = QStringLiteral("alphabet");
const QString kShadow = QStringLiteral("shadow");

// Builds the document from scratch into doc, whatever it held.
void fill(platform::XmlDocument& doc, const AlphabetSettings& s)
{
    doc.setIndentation(QStringLiteral("  "));
    doc.removeTopLevelNodes();
    platform::XmlElement root = doc.addElement(kRoot);
    platform::XmlElement alphabet = root.addElement(kAlphabet);
    alphabet.setText(s.text);
    alphabet.setAttribute(QStringLiteral("fonttype"), QString::number(s.fontType));
    alphabet.setAttribute(QStringLiteral("align"), QString::number(s.align));
    alphabet.setAttribute(QStringLiteral("bitd"), QString::number(s.depth));
    alphabet.setAttribute(QStringLiteral("name"), s.fontName);
    if (s.shadow) {
        platform::XmlElement shadow = root.addElement(kShadow);
        shadow.setAttribute(QStringLiteral("XDiff"), QString::number(s.xDiff));
        shadow.setAttribute(QStringLiteral("YDiff"), QString::number(s.yDiff));
    }
}

QString toLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

QByteArray alphabetFileBytes(const AlphabetSettings& settings)
{
    platform::XmlDocument doc;
    fill(doc, settings);
    return doc.toBytes();
}

void writeAlphabetFile(const QString& path, const AlphabetSettings& settings)
{
    platform::XmlDocument doc = QFileInfo::exists(path) ? platform::XmlDocument::parseFile(path)
                                                        : platform::XmlDocument();
    fill(doc, settings);
    doc.save(path);
}

void writeAlphabetFile(QIODevice& device, const AlphabetSettings& settings)
{
    const QByteArray bytes = alphabetFileBytes(settings);
    if (device.write(bytes) != bytes.size())
        throw platform::Error(device.errorString());
}

AlphabetReader::AlphabetReader(const QString& path) : m_doc(platform::XmlDocument::parseFile(path))
{
    init();
}

AlphabetReader::AlphabetReader(const QByteArray& bytes, const QString& sourceName)
    : m_doc(platform::XmlDocument::parse(bytes, sourceName))
{
    init();
}

AlphabetReader AlphabetReader::fromDevice(QIODevice& device, const QString& sourceName)
{
    return AlphabetReader(device.readAll(), sourceName);
}

void AlphabetReader::init()
{
    const platform::XmlElement root = m_doc.documentElement();
    m_alphabet = root.firstChild(kAlphabet);
    if (m_alphabet.isNull())
        throw platform::Error(QStringLiteral("The file has no \"alphabet\" element"));
    m_text = toLineFeeds(m_alphabet.text());
    m_shadow = root.firstChild(kShadow);
}

std::int32_t AlphabetReader::fontType() const
{
    return m_alphabet.attribute(QStringLiteral("fonttype")).toInt();
}

std::int32_t AlphabetReader::align() const
{
    return m_alphabet.attribute(QStringLiteral("align")).toInt();
}

std::int32_t AlphabetReader::depth() const
{
    return m_alphabet.attribute(QStringLiteral("bitd")).toInt();
}

QString AlphabetReader::fontName() const
{
    return m_alphabet.attribute(QStringLiteral("name")).toText();
}

std::int32_t AlphabetReader::xDiff() const
{
    return m_shadow.attribute(QStringLiteral("XDiff")).toInt();
}

std::int32_t AlphabetReader::yDiff() const
{
    return m_shadow.attribute(QStringLiteral("YDiff")).toInt();
}

AlphabetSettings AlphabetReader::settings() const
{
    AlphabetSettings s;
    s.text = m_text;
    s.fontType = fontType();
    s.align = align();
    s.depth = depth();
    s.fontName = fontName();
    s.shadow = hasShadow();
    if (s.shadow) {
        s.xDiff = xDiff();
        s.yDiff = yDiff();
    }
    return s;
}

} // namespace settings
