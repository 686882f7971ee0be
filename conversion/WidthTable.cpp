// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/WidthTable.h"

#include "platform/TextFile.h"

#include <QChar>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace conversion {

namespace {

// Writes a font's width bytes as source text, either an assembler table or a C header. Both
// writers cut the widths into lines of 16 and build each from valuesText for the numbers and
// rangeComment for the glyphs, so the two formats differ only in their framing and separators. The
// list in asmSyntaxes() feeds the directives, the name lookup, the option text and the file
// dialog's filter, and its order shows in the last two. tableIdentifier supplies a name fit for
// labels and macros from a file name.
constexpr qsizetype kValuesPerLine = 16;
constexpr int kValueWidth = 3; // "255"

bool isAsciiLetter(char32_t c)
{
    // Plain ASCII ranges, because tableIdentifier must turn letters such as "é" into "_".
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

QString hexCode(char32_t c)
{
    return u'<' + platform::codePointText(c) + u'>';
}

// One table line: the values right-aligned in columns, separated by ", ", padded to the width
// of a whole line so the comments stand in one column.
QString valuesText(const QByteArray& widths, qsizetype first, qsizetype count, bool trailingComma)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        // The cast keeps large widths positive: where char is signed, a byte of 200 would
        // otherwise print as -56.
        text += QString::number(uchar(widths[first + i])).rightJustified(kValueWidth);
    }
    if (trailingComma)
        text += u',';
    // Sixteen values of three digits with ", " between them take 16 x 5 - 2 = 78 columns, or 79
    // with the closing comma. Shorter last lines are padded to that.
    const qsizetype full = kValuesPerLine * (kValueWidth + 2) - 2 + (trailingComma ? 1 : 0);
    return text.leftJustified(full);
}

// "glyphs 16-31: QRS..." for the glyphs of one line.
QString rangeComment(const std::vector<char32_t>& characters, qsizetype first, qsizetype count)
{
    QString text = count == 1 ? QStringLiteral("glyph %1: ").arg(first)
                              : QStringLiteral("glyphs %1-%2: ").arg(first).arg(first + count - 1);
    for (qsizetype i = first; i < first + count; ++i) {
        // There may be fewer characters than widths; such glyphs keep their number in the range
        // but add no text.
        if (std::size_t(i) >= characters.size())
            continue;
        const char32_t c = characters[std::size_t(i)];
        // A blank at the end of the line would be lost to the eye.
        text += (c == U' ' && i == first + count - 1) ? hexCode(c) : commentCharacter(c);
    }
    if (text.endsWith(u' ')) // no characters known
        text.chop(1);
    return text;
}

QString countText(qsizetype glyphs)
{
    return glyphs == 1 ? QStringLiteral("1 glyph") : QStringLiteral("%1 glyphs").arg(glyphs);
}

} // namespace

const std::vector<AsmSyntaxDescription>& asmSyntaxes()
{
    // Built once, on the first call, and kept for the life of the program, so references handed
    // out by asmSyntaxDescription stay valid.
    static const std::vector<AsmSyntaxDescription> syntaxes{
        {AsmSyntax::Ca65, QStringLiteral("ca65"), QStringLiteral(".byte"), QStringLiteral("ca65 Assembler (*.s *.inc)"),
         QStringLiteral("*.s;*.inc")},
        {AsmSyntax::Asar, QStringLiteral("asar"), QStringLiteral("db"), QStringLiteral("asar Assembler (*.asm)"),
         QStringLiteral("*.asm")},
        {AsmSyntax::Wla, QStringLiteral("wla"), QStringLiteral(".db"), QStringLiteral("WLA-DX Assembler (*.s *.i)"),
         QStringLiteral("*.s;*.i")},
    };
    return syntaxes;
}

const AsmSyntaxDescription& asmSyntaxDescription(AsmSyntax syntax)
{
    const auto& syntaxes = asmSyntaxes();
    // Each AsmSyntax value needs its entry in asmSyntaxes(), as the result of the search is
    // dereferenced directly.
    return *std::find_if(syntaxes.begin(), syntaxes.end(),
                         [syntax](const AsmSyntaxDescription& d) { return d.syntax == syntax; });
}

std::optional<AsmSyntax> asmSyntaxOfName(QStringView name)
{
    for (const AsmSyntaxDescription& d : asmSyntaxes()) {
        // The comparison is exact and case-sensitive: "CA65" names no syntax.
        if (name == d.name)
            return d.syntax;
    }
    return std::nullopt;
}

QString asmSyntaxNamesText(const QString& separator, const QString& last, bool withDirectives)
{
    const auto& syntaxes = asmSyntaxes();
    QString text;
    for (std::size_t i = 0; i < syntaxes.size(); ++i) {
        // Among three names, the second is preceded by separator and the third by last, giving
        // "ca65, asar or wla" for ", " and " or ".
        if (i > 0)
            text += i + 1 == syntaxes.size() ? last : separator;
        text += syntaxes[i].name;
        if (withDirectives)
            text += QStringLiteral(" (%1)").arg(syntaxes[i].directive);
    }
    return text;
}

QString widthTableCFileType()
{
    return QStringLiteral("C Header (*.h)");
}

QString widthTableCPatterns()
{
    return QStringLiteral("*.h");
}

QString widthTableFilter()
{
    QStringList parts;
    for (const AsmSyntaxDescription& d : asmSyntaxes())
        parts << d.fileType << d.patterns;
    parts << widthTableCFileType() << widthTableCPatterns();
    // Since "|" parts both descriptions and patterns, neither may contain one; several patterns of
    // one type are joined by ";" instead.
    return parts.join(u'|');
}

QString tableIdentifier(const QString& fileName)
{
    // Without a "/" the search gives -1, so the cut starts at 0 and keeps the whole name.
    QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    name = name.left(name.indexOf(u'.')); // the whole name when it has no "."
    // The writers add "_widths" themselves, so "small_widths.inc" has to yield "small" or the
    // label would carry the ending twice.
    if (name.endsWith(QStringLiteral("_widths")))
        name.chop(7);
    QString identifier;
    // Going by code points turns a character outside the basic plane into one "_" instead of two.
    // Only ASCII reaches the narrowing cast.
    for (const char32_t c : name.toUcs4())
        identifier += (isAsciiLetter(c) || isAsciiDigit(c) || c == U'_') ? QChar(char16_t(c)) : QChar(u'_');
    // A leading "_" or digit gets the prefix as well: "_a" becomes "font_a". Testing after the
    // ending is dropped also covers "_widths.inc", which is empty by now.
    if (identifier.isEmpty() || !isAsciiLetter(identifier.front().unicode()))
        identifier.prepend(QStringLiteral("font"));
    return identifier;
}

QString commentCharacter(char32_t c)
{
    if (c == U' ')
        return QStringLiteral(" ");
    // An asterisk followed by a slash would close the C header's comment early, so both are
    // written as codes even when they stand alone.
    if (c == U'\\' || c == U';' || c == U'*' || c == U'/')
        return hexCode(c);
    // Surrogate halves and values above 10FFFF are sorted out before the category lookup and never
    // reach characterString.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return hexCode(c);
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return platform::characterString(c);
    // Line feeds land here, which would end an assembler comment halfway, and so do combining
    // marks, which would attach to the character before them.
    default:
        return hexCode(c);
    }
}

QByteArray widthTableAsm(const QByteArray& widths, const std::vector<char32_t>& characters,
                         const QString& identifier, AsmSyntax syntax)
{
    const qsizetype glyphs = widths.size();
    QString text = QStringLiteral("; Glyph widths made by Vellomar: one byte per glyph, %1\n").arg(countText(glyphs));
    text += identifier + QStringLiteral("_widths:\n");
    // Directives are padded to six columns, so values start in the same column for "db" as for
    // ".byte".
    const QString indent = QStringLiteral("    ") + asmSyntaxDescription(syntax).directive.leftJustified(6);
    // Twenty glyphs make one line of 16 and one of 4; with none, only the heading comment and the
    // label are written.
    for (qsizetype first = 0; first < glyphs; first += kValuesPerLine) {
        const qsizetype count = std::min(kValuesPerLine, glyphs - first);
        text += indent + valuesText(widths, first, count, false) + QStringLiteral(" ; ")
            + rangeComment(characters, first, count) + u'\n';
    }
    return text.toUtf8();
}

QByteArray widthTableC(const QByteArray& widths, const std::vector<char32_t>& characters, const QString& identifier)
{
    const qsizetype glyphs = widths.size();
    const QString upper = identifier.toUpper();
    const QString guard = upper + QStringLiteral("_WIDTHS_H");
    const QString count = upper + QStringLiteral("_GLYPH_COUNT");
    QString text = QStringLiteral("/* Glyph widths made by Vellomar: one byte per glyph, %1 */\n").arg(countText(glyphs));
    // The first arg call fills %1 and %2 together, which leaves %3 as the lowest marker for the
    // number.
    text += QStringLiteral("#ifndef %1\n#define %1\n\n#define %2 %3\n").arg(guard, count).arg(glyphs);
    if (glyphs > 0) {
        // The array is sized by the macro, so the count a game reads and the array's length come
        // from one number.
        text += QStringLiteral("\nconst unsigned char %1_widths[%2] = {\n").arg(identifier, count);
        for (qsizetype first = 0; first < glyphs; first += kValuesPerLine) {
            const qsizetype n = std::min(kValuesPerLine, glyphs - first);
            // The last line keeps its comma too, which C allows in an initializer list, so all
            // lines are built alike.
            text += QStringLiteral("    ") + valuesText(widths, first, n, true) + QStringLiteral(" /* ")
                + rangeComment(characters, first, n) + QStringLiteral(" */\n");
        }
        text += QStringLiteral("};\n");
    }
    text += QStringLiteral("\n#endif /* %1 */\n").arg(guard);
    return text.toUtf8();
}

} // namespace conversion
