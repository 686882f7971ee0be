#include "conversion/WidthOverrides.h"

#include "SNESImage/SNESImage.h"
#include "conversion/TileMap.h"
#include "platform/TextFile.h"

#include <QSet>

#include <algorithm>

namespace conversion {

std::optional<char32_t> widthCharacterOf(QStringView text)
{
    const QList<uint> characters = text.toUcs4();
    if (characters.size() != 1 || platform::isRefusedControlCharacter(characters.first()))
        return std::nullopt;
    return char32_t(characters.first());
}

std::optional<std::uint8_t> WidthOverrides::find(char32_t character) const
{
    for (const Entry& e : m_entries) {
        if (e.character == character)
            return e.width;
    }
    return std::nullopt;
}

void WidthOverrides::set(char32_t character, std::uint8_t width)
{
    for (Entry& e : m_entries) {
        if (e.character == character) {
            e.width = width;
            return;
        }
    }
    m_entries.push_back({character, width});
}

bool WidthOverrides::remove(char32_t character)
{
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.character == character; });
    if (at == m_entries.end())
        return false;
    m_entries.erase(at);
    return true;
}

bool WidthOverrides::operator==(const WidthOverrides& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return false;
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
    QStringList names;
    for (const char32_t c : missing)
        names << platform::characterText(c);
    if (missing.size() == 1)
        return QStringLiteral("The width set for %1 has no effect: the text does not hold the character").arg(names.first());
    return QStringLiteral("The widths set for %1 have no effect: the text does not hold these characters")
        .arg(names.join(QStringLiteral(", ")));
}

void applyWidthOverrides(TSNESFontObject& store, const TileMap& map, const WidthOverrides& overrides)
{
    for (const GlyphRecord& glyph : map.glyphs)
        store.SetWidth(glyph.number, overrides.find(glyph.character).value_or(glyph.measuredWidth));
}

} // namespace conversion
