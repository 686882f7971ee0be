// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Width bytes set by hand: one per character, standing in for the width byte the trim gives every
// glyph of that character, in the width table, the width file, the sample line and every pass.

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

class TSNESFontObject;

namespace conversion {

struct TileMap;

// The character a width can be set for, as --width and an alphabet file's "c" name it: a text of
// exactly one character that is no control character a text file refuses; none for any other.
std::optional<char32_t> widthCharacterOf(QStringView text);

class WidthOverrides {
public:
    struct Entry {
        char32_t character = 0;
        std::uint8_t width = 0;
        bool operator==(const Entry&) const = default;
    };

    // The width set for a character, none when there is none.
    std::optional<std::uint8_t> find(char32_t character) const;
    // Sets a character's width; one set before is replaced in its place, a new one goes last.
    void set(char32_t character, std::uint8_t width);
    // Removes a character's width; false when it had none. The others keep their order.
    bool remove(char32_t character);

    bool isEmpty() const { return m_entries.empty(); }
    // In the order the characters were first set.
    const std::vector<Entry>& entries() const { return m_entries; }

    // The same widths for the same characters, in whatever order.
    bool operator==(const WidthOverrides& other) const;

private:
    std::vector<Entry> m_entries;
    QHash<char32_t, std::size_t> m_places; // each character's place in m_entries
};

// The widths in the order of a text: those of the characters it holds in the order of their first
// place in it, then the others in their own order.
std::vector<WidthOverrides::Entry> inTextOrder(const WidthOverrides& overrides, QStringView text);

// The characters with a width set that the text does not hold, in the overrides' order.
std::vector<char32_t> charactersNotIn(const WidthOverrides& overrides, QStringView text);

// The warning for widths set for characters the text does not hold, empty when there are none:
// "The width set for "x" (U+0078) has no effect: the text does not hold the character". It names
// the first kUnusedWidthsNamed of them and counts the rest ("and 12 more").
inline constexpr std::size_t kUnusedWidthsNamed = 8;
QString unusedWidthsReport(const WidthOverrides& overrides, QStringView text);

// Sets the width entry of every glyph of a pass: the width set for its character, or the one its
// trim gave. A glyph number given out again keeps the last glyph's width, as in the pass.
void applyWidthOverrides(TSNESFontObject& store, const TileMap& map, const WidthOverrides& overrides);

} // namespace conversion
