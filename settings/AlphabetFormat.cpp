// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "settings/AlphabetFormat.h"

#include "platform/Error.h"

namespace settings::format {

// Holds the rules and wording that the code for alphabet files shares: a test for characters XML
// cannot hold, a check that raises an error on a control character, and the texts a wrong
// attribute value is reported with. The limits in those texts are built from the ranges and name
// lists kept elsewhere in the program, so a message changes along with its list. None of the
// functions keeps state, so they can be called in any order.
bool isNoXmlChar(char32_t c)
{
    // A lone surrogate such as 0xD800 falls in the gap between 0xD7FF and 0xE000 and is refused,
    // as are U+FFFE and U+FFFF.
    return !(c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
             || (c >= 0x10000 && c <= 0x10FFFF));
}

void refuseControlCharacters(QStringView text, const QString& where)
{
    if (const auto found = platform::findControlCharacter(text)) {
        // The caller's description goes in last, so a "%1" in a file name it holds is not taken
        // for a place to fill.
        throw platform::Error(QStringLiteral("The character %1 on line %2 of %3 is a control character: the "
                                             "characters of an alphabet file may hold tabs and line breaks, but "
                                             "no other control character")
                                  .arg(platform::codePointText(found->character))
                                  .arg(found->line)
                                  .arg(where));
    }
}

QString sizeRange()
{
    return QStringLiteral("a size takes %1 points").arg(platform::kFontSizes.text());
}

QString entryRange()
{
    return QStringLiteral("a palette entry takes %1").arg(platform::kPaletteEntries.text());
}

QString orderRange()
{
    return QStringLiteral("it takes ") + platform::choiceText(conversion::planeOrderNames(QStringLiteral("\"")),
                                                              QStringLiteral(", "), QStringLiteral(" or "));
}

QString paletteRange()
{
    return QStringLiteral("it names the palette file");
}

QString wrongValueText(const QString& name, const QString& value, const QString& range)
{
    // The value goes in without quotes, so a caller can pass a bare word such as empty; one that
    // wants quotes adds them itself.
    return QStringLiteral("The \"%1\" attribute of \"alphabet\" is %2: %3").arg(name, value, range);
}

QString wrongSheetValueText(const QString& name, const QString& value, const QString& range)
{
    return QStringLiteral("The \"%1\" attribute of \"%2\" is \"%3\": it takes %4").arg(name, kSheet, value, range);
}

} // namespace settings::format
