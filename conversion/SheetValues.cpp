// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/SheetValues.h"

#include <cctype>

namespace conversion {

// Builds and reads a font sheet's description, and converts its cell size, first character and
// colour to and from text. The readers return nullopt for text they refuse, leaving the error to
// the caller. The path is inserted after the given values are copied, so it replaces a "file"
// entry among them.
GlyphSourceDescription fontSheetDescription(const QString& path, const QVariantMap& given)
{
    GlyphSourceDescription described;
    described.kind = kFontSheet;
    described.parameters = given;
    described.parameters.insert(sheetParameter::kFile, path);
    return described;
}

bool isFontSheet(const GlyphSourceDescription& described)
{
    return described.kind == kFontSheet;
}

QString fontSheetFile(const GlyphSourceDescription& described)
{
    // Without a file entry the lookup yields an invalid variant, hence an empty string.
    return described.parameters.value(sheetParameter::kFile).toString();
}

QString cellSizeText(int width, int height)
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

std::optional<std::pair<int, int>> cellSizeOfText(QStringView text)
{
    // Splits at the first lower-case x: "8x12" gives 8 and 12, while "8x12x3" fails because "12x3"
    // is no number. No range is tested here.
    const qsizetype x = text.indexOf(u'x');
    if (x < 0)
        return std::nullopt;
    bool wide = false;
    bool high = false;
    const int w = text.left(x).toInt(&wide);
    const int h = text.mid(x + 1).toInt(&high);
    if (!wide || !high)
        return std::nullopt;
    return std::pair{w, h};
}

QString firstCharText(char32_t c)
{
    // Four digits are a minimum, so 0x1F600 gives "U+1F600".
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<char32_t> firstCharOfText(QStringView text)
{
    // Counting code points rather than UTF-16 units lets a surrogate pair pass as one character. A
    // lone "7" is therefore the character 7, not a code.
    const QList<uint> code = text.toUcs4();
    if (code.size() == 1)
        return char32_t(code[0]);
    if (!text.startsWith(u"U+", Qt::CaseInsensitive) || text.size() < 3 || text.size() > 8)
        return std::nullopt;
    bool ok = false;
    const uint c = text.mid(2).toUInt(&ok, 16);
    // The number parser accepts a leading plus, so without the sign tests "U++41" would read as
    // U+0041.
    if (!ok || c > 0x10FFFF || text.mid(2).startsWith(u'+') || text.mid(2).startsWith(u'-'))
        return std::nullopt;
    return char32_t(c);
}

QString sheetColorText(platform::Color color)
{
    // 0x00BBGGRR as RRGGBB.
    const uint rgb = ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
    return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<platform::Color> sheetColorOfText(QStringView text)
{
    if (text.size() != 6)
        return std::nullopt;
    // Characters beyond ASCII are swapped for 'g', which is no hexadecimal digit, so they are
    // refused. With length and digits checked, the parse below needs no success flag.
    for (const QChar c : text)
        if (!std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'g'))
            return std::nullopt;
    const uint rgb = text.toUInt(nullptr, 16);
    return platform::rgb(int(rgb >> 16), int(rgb >> 8), int(rgb));
}

} // namespace conversion
