// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/WidthOverrides.h"

#include "SNESImage/SNESImage.h"
#include "conversion/TileMap.h"
#include "platform/TextFile.h"

#include <QSet>

#include <algorithm>

namespace conversion {

// Keeps widths set by hand in a vector, in the order first set, with a hash from each character to
// its index there; set and remove must change both together. The free functions order the entries
// by a text, report those the text does not use, and write the final widths of a pass to the
// store. Texts are compared by whole code points, not UTF-16 units, so a character made of a
// surrogate pair also counts as the single character this check asks for.
std::optional<char32_t> widthCharacterOf(QStringView text)
{
    const QList<uint> characters = text.toUcs4();
    if (characters.size() != 1 || platform::isRefusedControlCharacter(characters.first()))
        return std::nullopt;
    return char32_t(characters.first());
}

std::optional<std::uint8_t> WidthOverrides::find(char32_t character) const
{
    const auto at = m_places.constFind(character);
    if (at == m_places.cend())
        return std::nullopt;
    return m_entries[*at].width;
}

void WidthOverrides::set(char32_t character, std::uint8_t width)
{
    if (const auto at = m_places.constFind(character); at != m_places.cend()) {
        m_entries[*at].width = width;
        return;
    }
    // The size before the push is the index the new entry gets, so the hash has to be filled
    // first.
    m_places.insert(character, m_entries.size());
    m_entries.push_back({character, width});
}

bool WidthOverrides::remove(char32_t character)
{
    const auto at = m_places.constFind(character);
    if (at == m_places.cend())
        return false;
    // Copied out because erasing from the hash ends the use of the iterator.
    const std::size_t place = *at;
    m_places.erase(at);
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(place));
    // Entries behind the gap have moved down by one: with four entries and place 1 removed, those
    // at 2 and 3 are now at 1 and 2, and their hash values must follow.
    for (std::size_t i = place; i < m_entries.size(); ++i)
        m_places[m_entries[i].character] = i;
    return true;
}

bool WidthOverrides::operator==(const WidthOverrides& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
    // Characters are unique within a set, so equal sizes and a match for each entry here leave no
    // room for an extra one in the other. A character the other lacks gives an empty optional,
    // which equals no width, not even 0.
    return std::all_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return other.find(e.character) == e.width; });
}

std::vector<WidthOverrides::Entry> inTextOrder(const WidthOverrides& overrides, QStringView text)
{
    std::vector<WidthOverrides::Entry> ordered;
    QSet<char32_t> placed;
    for (const char32_t c : text.toUcs4()) {
        if (placed.contains(c))
            continue;
        // Tests whether a width is set, not its value, so a width of 0 is listed too.
        if (const auto width = overrides.find(c)) {
            ordered.push_back({c, *width});
            placed.insert(c);
        }
    }
    for (const WidthOverrides::Entry& e : overrides.entries()) {
        if (!placed.contains(e.character))
            ordered.push_back(e);
    }
    return ordered;
}

std::vector<char32_t> charactersNotIn(const WidthOverrides& overrides, QStringView text)
{
    const QList<uint> characters = text.toUcs4();
    const QSet<uint> held(characters.begin(), characters.end());
    std::vector<char32_t> missing;
    for (const WidthOverrides::Entry& e : overrides.entries()) {
        if (!held.contains(uint(e.character)))
            missing.push_back(e.character);
    }
    return missing;
}

QString unusedWidthsReport(const WidthOverrides& overrides, QStringView text)
{
    const std::vector<char32_t> missing = charactersNotIn(overrides, text);
    if (missing.empty())
        return QString();
    if (missing.size() == 1) {
        return QStringLiteral("The width set for %1 has no effect: the text does not hold the character")
            .arg(platform::characterText(missing.front()));
    }
    QStringList names;
    // With eleven unused characters, eight are named and the list ends in "and 3 more".
    const std::size_t named = std::min(missing.size(), kUnusedWidthsNamed);
    for (std::size_t i = 0; i < named; ++i)
        names << platform::characterText(missing[i]);
    QString list = names.join(QStringLiteral(", "));
    if (missing.size() > named)
        list += QStringLiteral(" and %1 more").arg(missing.size() - named);
    return QStringLiteral("The widths set for %1 have no effect: the text does not hold these characters").arg(list);
}

void applyWidthOverrides(TSNESFontObject& store, const TileMap& map, const WidthOverrides& overrides)
{
    // A width set to 0 still replaces the measured one, as the fallback applies only where none is
    // set.
    for (const GlyphRecord& glyph : map.glyphs)
        store.SetWidth(glyph.number, overrides.find(glyph.character).value_or(glyph.measuredWidth));
}

} // namespace conversion
