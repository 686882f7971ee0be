// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// A font sheet's values as a job describes them, and their text forms: what the converter's
// options, the alphabet file and the window's sheet dialog read and write, named once. Qt Core
// alone: the converter's front end checks its options with them before the GUI library is loaded.

#include "conversion/GlyphSources.h"
#include "platform/Color.h"

#include <QString>
#include <QStringView>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace conversion {

// The kind of a font sheet (conversion/FontSheet.h).
inline constexpr QLatin1String kFontSheet{"sheet"};

// A font sheet's values in a job's description (GlyphSourceDescription::parameters), each there
// only when the user gives it; the others come from the picture's text chunks, then the defaults.
namespace sheetParameter {
inline constexpr QLatin1String kFile{"file"};             // the picture's path
inline constexpr QLatin1String kCellWidth{"cellWidth"};   // pixels, 1 to kMaxSheetCell
inline constexpr QLatin1String kCellHeight{"cellHeight"};
inline constexpr QLatin1String kMargin{"margin"};         // pixels left of and above the grid
inline constexpr QLatin1String kSpacing{"spacing"};       // pixels between two cells
inline constexpr QLatin1String kFirstChar{"firstChar"};   // the first cell's code point
inline constexpr QLatin1String kCharacters{"characters"}; // the characters in cell order
inline constexpr QLatin1String kBackground{"background"}; // an RGB sheet's colour 0, 0x00BBGGRR
} // namespace sheetParameter

inline constexpr int kMaxSheetCell = 64;
inline constexpr int kMaxSheetGap = 1024; // the largest margin or spacing
inline constexpr char32_t kDefaultFirstChar = U' ';

// The description of the font sheet at path with the values given (by the names above).
GlyphSourceDescription fontSheetDescription(const QString& path, const QVariantMap& given = {});
// Whether a description names a font sheet, and its picture's path.
bool isFontSheet(const GlyphSourceDescription& described);
QString fontSheetFile(const GlyphSourceDescription& described);

// A cell size as "WxH" ("8x12"); the two numbers of such a text, none for any other.
QString cellSizeText(int width, int height);
std::optional<std::pair<int, int>> cellSizeOfText(QStringView text);
// A first character as "U+0041"; one character, or U+ and up to six hexadecimal digits of a code
// point, as a character; none for any other text.
QString firstCharText(char32_t c);
std::optional<char32_t> firstCharOfText(QStringView text);
// A colour as "RRGGBB" in hexadecimal ("204020"); six hexadecimal digits as a colour.
QString sheetColorText(platform::Color color);
std::optional<platform::Color> sheetColorOfText(QStringView text);

} // namespace conversion
