// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/CharacterTable.h"

#include "platform/TextFile.h"

#include <QHash>
#include <QStringList>

namespace conversion {

namespace {

// The width is a minimum with zero padding: glyph 10 gives "0A", 255 gives "FF" and 256 gives
// "0100".
QString glyphNumber(int glyph)
{
    return QStringLiteral("%1").arg(uint(glyph), glyph < 256 ? 2 : 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

CharacterTable characterTable(const std::vector<char32_t>& characters)
{
    CharacterTable table;
    QHash<char32_t, std::size_t> seen; // a character's place in table.repeated, or its first glyph
    // firstGlyph gains an entry at a character's first glyph, seen only at its second, so a
    // character met once never reaches table.repeated.
    QHash<char32_t, int> firstGlyph;
    QString text;
    for (std::size_t glyph = 0; glyph < characters.size(); ++glyph) {
        const char32_t c = characters[glyph];
        if (const auto first = firstGlyph.constFind(c); first != firstGlyph.constEnd()) {
            auto at = seen.constFind(c);
            if (at == seen.constEnd()) {
                // The size is taken before push_back, so it is the index the new entry is about to
                // get.
                at = seen.insert(c, table.repeated.size());
                table.repeated.push_back({c, *first, {}});
            }
            table.repeated[*at].laterGlyphs.push_back(int(glyph));
            continue;
        }
        firstGlyph.insert(c, int(glyph));
        // A repeated glyph writes no line but still uses up its number: A, B, A, C gives 00=A,
        // 01=B and 03=C, with glyph 2 listed under A.
        text += glyphNumber(int(glyph)) + u'=' + platform::characterString(c) + u'\n';
    }
    table.bytes = text.toUtf8();
    return table;
}

QString repeatedCharactersReport(const std::vector<RepeatedCharacter>& repeated)
{
    if (repeated.empty())
        return QString();
    QStringList parts;
    for (const RepeatedCharacter& r : repeated) {
        QStringList later;
        // These numbers are decimal, unlike the table's: glyph 10 reads 10 here and 0A there.
        for (const int glyph : r.laterGlyphs)
            later << QString::number(glyph);
        parts << QStringLiteral("\"%1\" (glyph %2; also %3)")
                     .arg(platform::characterString(r.character))
                     .arg(r.firstGlyph)
                     .arg(later.join(QStringLiteral(", ")));
    }
    return QStringLiteral("The character table keeps the first glyph of ") + parts.join(QStringLiteral(", "));
}

} // namespace conversion
