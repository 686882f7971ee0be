// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The character table ("*.tbl") translation tools map text to glyph numbers with: one line
// "XX=c" per glyph.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace conversion {

// A character that more than one glyph stands for: the first glyph, which the table keeps, and
// the later ones, which it leaves out.
struct RepeatedCharacter {
    char32_t character;
    int firstGlyph;
    std::vector<int> laterGlyphs;
};

struct CharacterTable {
    QByteArray bytes;
    std::vector<RepeatedCharacter> repeated; // in the order of their first glyphs
};

// The table of the glyphs' characters (the character of glyph n at n): per glyph the number in
// upper-case hexadecimal, two digits below 256 and four from 256 on, "=", the character in UTF-8
// and LF. A character met again keeps its first glyph and is listed in repeated.
CharacterTable characterTable(const std::vector<char32_t>& characters);

// The warning for the repeated characters, empty when there are none:
// "The character table keeps the first glyph of "A" (glyph 0; also 3, 10), ...".
QString repeatedCharactersReport(const std::vector<RepeatedCharacter>& repeated);

} // namespace conversion
