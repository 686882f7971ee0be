// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "settings/AlphabetWriter.h"

#include "conversion/SheetValues.h"

#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "settings/AlphabetReader.h"

#include <QFileInfo>
#include <QIODevice>

#include <optional>

namespace settings {

using namespace format;

namespace {

// Refuses text that XML 1.0 cannot hold; what names the text in the message.
void checkStorable(QStringView text, const QString& what)
{
    // A character caught here has no fallback: XML 1.0 forbids it even as a numeric reference, so
    // U+0001 cannot go in as &#1; and escaping later would not help.
    if (const auto found = platform::findCharacter(text, 1, isNoXmlChar)) {
        throw platform::Error(QStringLiteral("The character %1 on line %2 of %3 cannot be stored in an XML file")
                                  .arg(platform::codePointText(found->character))
                                  .arg(found->line)
                                  .arg(what));
    }
}

// Appends text with each character that escape() gives a reference for replaced by it.
template <class Escape>
void appendEscaped(QString& out, QStringView text, Escape escape)
{
    // For "a<b" the match at index 1 copies "a", adds "&lt;" and moves this to 2, and the final
    // append after the loop adds "b".
    qsizetype plain = 0; // where the run of characters to copy as they are begins
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The test is per UTF-16 unit. Both callers match only ASCII characters, which never equal
        // half of a surrogate pair, so pairs are copied whole.
        if (const QStringView reference = escape(text[i].unicode()); !reference.isEmpty()) {
            out += text.mid(plain, i - plain);
            out += reference;
            plain = i + 1;
        }
    }
    out += text.mid(plain);
}

// Element content: & < > as references, everything else as it is.
void appendText(QString& out, QStringView text)
{
    appendEscaped(out, text, [](char16_t c) -> QStringView {
        switch (c) {
        case u'&': return u"&amp;";
        case u'<': return u"&lt;";
        // XML does not allow "]]>" in element content, and escaping each > rules that sequence
        // out.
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
    // The name goes out unescaped, so it must already be a valid XML attribute name; only the
    // value may be arbitrary text.
    out += name;
    out += u"=\"";
    appendEscaped(out, value, [](char16_t c) -> QStringView {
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

// Refuses an optional value the reader would refuse, so that what is saved reads back.
void checkSaved(const std::optional<std::int32_t>& value, const QString& name, platform::IntRange allowed,
                const QString& range)
{
    // An absent value passes, since no attribute will be written for it.
    if (value && !allowed.contains(*value))
        throw platform::Error(wrongValueText(name, QString::number(*value), range) + QStringLiteral(", so it cannot be saved"));
}

} // namespace

// Builds the whole document in memory and throws on the first value it refuses, so a caller gets
// either complete bytes or an error, never a partial document.
QByteArray alphabetFileBytes(const AlphabetSettings& s)
{
    checkStorable(s.text, kTextOfAlphabet);
    refuseControlCharacters(s.text, kTextOfAlphabet);
    checkStorable(s.fontName, QStringLiteral("the attribute \"name\""));

    QString xml = QStringLiteral("<vellomarconfig>\n  <alphabet");
    appendAttribute(xml, u"fonttype", QString::number(s.fontType));
    appendAttribute(xml, u"align", QString::number(s.align));
    appendAttribute(xml, u"bitd", QString::number(s.depth));
    appendAttribute(xml, u"name", s.fontName);
    // The three checks run before any of the optional attributes is appended. An absent value
    // leaves its attribute out, which the reader returns as none.
    checkSaved(s.size, kSize, platform::kFontSizes, sizeRange());
    checkSaved(s.color, kColor, platform::kPaletteEntries, entryRange());
    checkSaved(s.shadowColor, kShadowColor, platform::kPaletteEntries, entryRange());
    if (s.size)
        appendAttribute(xml, kSize, QString::number(*s.size));
    if (s.color)
        appendAttribute(xml, kColor, QString::number(*s.color));
    if (s.shadowColor)
        appendAttribute(xml, kShadowColor, QString::number(*s.shadowColor));
    if (s.palette) {
        // The reader tells a missing palette from an empty one and refuses the latter, so an empty
        // path must not be written.
        if (s.palette->isEmpty())
            throw platform::Error(wrongValueText(kPalette, QStringLiteral("empty"), paletteRange())
                                  + QStringLiteral(", so it cannot be saved"));
        checkStorable(*s.palette, QStringLiteral("the attribute \"palette\""));
        appendAttribute(xml, kPalette, *s.palette);
    }
    if (s.order)
        appendAttribute(xml, kOrder, conversion::planeOrderName(*s.order));
    xml += u'>';
    // No indentation or line break may be added between the tags here, because it would become
    // part of the alphabet's text.
    appendText(xml, s.text);
    xml += u"</alphabet>\n";
    // The offsets are stored only with a shadow. Without one they are dropped, and reading the
    // file back gives their defaults.
    if (s.shadow) {
        xml += u"  <shadow";
        appendAttribute(xml, u"XDiff", QString::number(s.xDiff));
        appendAttribute(xml, u"YDiff", QString::number(s.yDiff));
        xml += u" />\n";
    }
    if (s.sheet) {
        namespace p = conversion::sheetParameter;
        const QVariantMap& v = *s.sheet;
        // A missing key yields an empty string, so the check below covers both a missing and an
        // empty file.
        const QString file = v.value(p::kFile).toString();
        if (file.isEmpty())
            throw platform::Error(QStringLiteral("The font sheet has no file, so it cannot be saved"));
        checkStorable(file, QStringLiteral("the attribute \"file\""));
        xml += u"  <sheet";
        appendAttribute(xml, kSheetFile, file);
        // One dimension is enough to write the attribute, and the absent one goes in as 0: a width
        // of 8 alone is passed on as 8 and 0.
        if (v.contains(p::kCellWidth) || v.contains(p::kCellHeight))
            appendAttribute(xml, kSheetCell, conversion::cellSizeText(v.value(p::kCellWidth).toInt(), v.value(p::kCellHeight).toInt()));
        if (v.contains(p::kMargin))
            appendAttribute(xml, kSheetMargin, QString::number(v.value(p::kMargin).toInt()));
        if (v.contains(p::kSpacing))
            appendAttribute(xml, kSheetSpacing, QString::number(v.value(p::kSpacing).toInt()));
        if (v.contains(p::kFirstChar))
            appendAttribute(xml, kSheetFirst, conversion::firstCharText(char32_t(v.value(p::kFirstChar).toUInt())));
        if (v.contains(p::kCharacters)) {
            const QString characters = v.value(p::kCharacters).toString();
            checkStorable(characters, QStringLiteral("the attribute \"chars\""));
            appendAttribute(xml, kSheetChars, characters);
        }
        if (v.contains(p::kBackground))
            appendAttribute(xml, kSheetBackground, conversion::sheetColorText(platform::Color(v.value(p::kBackground).toUInt())));
        xml += u" />\n";
    }
    // Without entries the element is left out, so the reader's hasWidths() is false for such a
    // file.
    if (!s.widths.isEmpty()) {
        xml += u"  <widths>\n";
        for (const conversion::WidthOverrides::Entry& e : conversion::inTextOrder(s.widths, s.text)) {
            const QString character = platform::characterString(e.character);
            checkStorable(character, QStringLiteral("the widths"));
            xml += u"    <w";
            appendAttribute(xml, u"c", character);
            appendAttribute(xml, u"v", QString::number(e.width));
            xml += u" />\n";
        }
        xml += u"  </widths>\n";
    }
    xml += u"</vellomarconfig>\n";
    // The document has no XML declaration, and UTF-8 is what XML assumes without one.
    QByteArray bytes = xml.toUtf8();
    // The limit counts encoded bytes, so it can only be tested here: an & in the text takes five
    // bytes as "&amp;". Exactly the limit still passes.
    if (bytes.size() > kMaxAlphabetFileBytes) // the reader would refuse it
        throw platform::Error(QStringLiteral("The alphabet file would be larger than 16 MiB, the most it may have"));
    return bytes;
}

// An existing file at path must parse as XML before it may be replaced, though it need not hold an
// "alphabet". It is only checked: nothing from it is carried over into the new bytes.
QByteArray alphabetFileBytesReplacing(const QString& path, const AlphabetSettings& settings)
{
    if (QFileInfo::exists(path))
        checkAlphabetDocument(platform::readInputFile(path), path);
    return alphabetFileBytes(settings);
}

void writeAlphabetFile(const QString& path, const AlphabetSettings& settings)
{
    // The bytes are complete before the write starts, so a refused value or an unreadable existing
    // file leaves path as it was.
    platform::writeFileAtomically(path, alphabetFileBytesReplacing(path, settings));
}

// The device must already be open for writing. Unlike the path version, this does not check what
// the device held before.
void writeAlphabetFile(QIODevice& device, const AlphabetSettings& settings)
{
    const QByteArray bytes = alphabetFileBytes(settings);
    // A short write counts as a failure just like -1, and bytes already accepted by the device are
    // not taken back.
    if (device.write(bytes) != bytes.size())
        throw platform::Error(device.errorString());
}

} // namespace settings
