// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The integer and line rules: the string-to-integer conversion against a plain model of it, line
// splitting of bytes and of text, the control-character rule, a palette line's fixed columns and
// the glyph count.

#include "FuzzSupport.h"

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionPass.h"
#include "platform/Error.h"
#include "platform/IntParse.h"
#include "platform/TextFile.h"

#include <optional>

namespace {

// The integer rule written out the slow way: blanks, a sign, "$"/"x"/"X"/"0x"/"0X" for
// hexadecimal, then digits only; decimal within 32 signed bits, hexadecimal within 32 bits.
std::optional<std::int32_t> model(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    QString rest = text.mid(i);
    bool negative = false;
    if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.startsWith(u'-');
        rest.remove(0, 1);
    }
    int base = 10;
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.startsWith(QLatin1String(prefix))) {
            // "0x" wins over a decimal 0 followed by "x"; "$", "x" and "X" stand alone.
            base = 16;
            rest.remove(0, qsizetype(qstrlen(prefix)));
            break;
        }
    }
    if (rest.isEmpty())
        return std::nullopt;
    for (const QChar c : rest) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hex))
            return std::nullopt;
    }
    QString digits = rest;
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.size() > (base == 16 ? 8 : 10))
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = digits.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const std::uint32_t bits = std::uint32_t(magnitude);
        return std::int32_t(negative ? 0u - bits : bits);
    }
    if (negative ? magnitude > 2147483648ull : magnitude > 2147483647ull)
        return std::nullopt;
    return std::int32_t(negative ? -std::int64_t(magnitude) : std::int64_t(magnitude));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString latin1 = QString::fromLatin1(bytes);
    const QString utf8 = QString::fromUtf8(bytes);

    // Integers: the fast reader, its throwing twin and the model agree on every text.
    for (const QString& text : {latin1, utf8, latin1.left(3), latin1.left(12)}) {
        const std::optional<std::int32_t> value = platform::tryStrToInt(text);
        fuzz::check(value == model(text), "integer rule", text);
        QString error;
        try {
            fuzz::check(platform::strToInt(text) == value, "strToInt value", text);
        } catch (const platform::Error& e) {
            error = e.text();
        }
        fuzz::check(value ? error.isEmpty() : error == platform::notAValidIntegerText(text), "strToInt error", text);
        if (value)
            fuzz::check(platform::tryStrToInt(QString::number(*value)) == value, "a number reads back", text);
    }

    // Lines: bytes and text split alike; no line holds a break; the lines joined again, each with
    // a break after it, split back to themselves.
    const QStringList byteLines = platform::splitLatin1Lines(bytes);
    const QStringList lines = platform::splitLines(latin1);
    fuzz::check(byteLines == lines, "same lines");
    QString joined;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        fuzz::check(!lines[i].contains(u'\r') && !lines[i].contains(u'\n'), "no break in a line");
        joined += lines[i] + u'\n';
    }
    fuzz::check(platform::splitLines(joined) == lines, "joined lines split back");

    // The control-character rule names the first line, as the lines count, that holds one.
    const QStringList textLines = platform::splitLines(utf8);
    const std::optional<platform::FoundCharacter> found = platform::findControlCharacter(utf8);
    int expectedLine = 0;
    char32_t expected = 0;
    for (qsizetype i = 0; i < textLines.size() && !expectedLine; ++i) {
        for (const char32_t c : textLines[i].toUcs4()) {
            if (platform::isRefusedControlCharacter(c)) {
                expectedLine = int(i + 1);
                expected = c;
                break;
            }
        }
    }
    fuzz::check(bool(found) == (expectedLine > 0), "a control character is found");
    if (found)
        fuzz::check(found->line == expectedLine && found->character == expected, "its line and character",
                    QString::number(found->line));

    // A palette line: where its fixed fields are integers, they are its colour.
    for (const QString& line : lines.mid(0, 8)) {
        const auto field = [&](qsizetype first) { return platform::tryStrToInt(line.mid(first, 3)); };
        const auto r = field(0), g = field(4), b = field(8);
        try {
            const platform::Color c = parsePaletteLine(line);
            fuzz::check(c <= 0xFFFFFF, "a colour has 24 bits");
            if (r && g && b)
                fuzz::check(c == platform::rgb(*r & 0xFF, *g & 0xFF, *b & 0xFF), "fixed columns", line);
        } catch (const platform::Error& e) {
            fuzz::check(!(r && g && b), "fixed fields that convert", line);
            fuzz::check(e.text().endsWith(QStringLiteral(" is not a valid integer value")), "palette error", e.text());
        }
    }

    // One glyph for each code point, whatever the text.
    qsizetype codePoints = 0;
    for (const QString& line : textLines)
        codePoints += line.toUcs4().size();
    fuzz::check(conversion::glyphCount(textLines) == codePoints, "glyph count");
    return 0;
}
