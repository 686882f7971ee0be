// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The alphabet file ("*.xfc"): the characters to convert and the settings chosen for them, as an
// XML document with the root "vellomarconfig", an "alphabet" element holding the text and the
// attributes fonttype, align, bitd and name, and, while the shadow is on, a "shadow" element with
// XDiff and YDiff. Optional attributes after those four complete the job: size, color,
// shadowcolor, palette and order. Widths set by hand follow in a "widths" element, one
// <w c="a" v="3"/> each. A font sheet the characters are drawn from in place of the font is a
// "sheet" element after "shadow": its file, and the grid values the user gave.
//
// What the file's reader (AlphabetReader.h) and its writer (AlphabetWriter.h) share: the settings
// it holds and their limits, and, for the two of them alone, the names of its elements and
// attributes, the rules for the characters it may hold and the texts of a wrong value.

#include "conversion/PlaneOrder.h"
#include "conversion/WidthOverrides.h"
#include "platform/TextFile.h"
#include "platform/Vocabulary.h"

#include <QString>
#include <QStringView>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace settings {

// What an alphabet file holds.
struct AlphabetSettings {
    QString text;                 // the characters; lines separated by LF
    std::int32_t fontType = -1;   // list positions, -1 for none
    std::int32_t align = -1;
    std::int32_t depth = -1;
    QString fontName;             // empty for none
    bool shadow = false;
    std::int32_t xDiff = 1;       // written only while the shadow is on
    std::int32_t yDiff = 1;
    // The optional attributes, each written only when set. A file without them means what it
    // meant before they existed: the reader leaves the size, colours, palette and order alone.
    std::optional<std::int32_t> size;          // points, within platform::kFontSizes
    std::optional<std::int32_t> color;         // palette entry of the text colour (a left click on it)
    std::optional<std::int32_t> shadowColor;   // palette entry of the shadow colour (a right click on it)
    std::optional<QString> palette;            // as written: see palettePathForFile (AlphabetJob.h)
    std::optional<conversion::TileByteOrder> order; // by its name in conversion::kPlaneOrders
    // Written only when there are any: after "alphabet" and "shadow", in the order of the text.
    conversion::WidthOverrides widths;
    // The font sheet the characters are drawn from in place of the font, written only when there
    // is one: its values by conversion::sheetParameter's names, its file as written (the rule of
    // the palette's path, palettePathForFile).
    std::optional<QVariantMap> sheet;

    bool operator==(const AlphabetSettings&) const = default;
};

// The most bytes an alphabet file may have, as any input file; a larger one is refused before it is
// parsed.
inline constexpr qint64 kMaxAlphabetFileBytes = platform::kMaxInputFileBytes;
// The most attributes one element of an alphabet file may have: "alphabet" uses nine, and room is
// left for attributes a later version writes. An element with more is refused before it is parsed.
inline constexpr int kMaxAttributes = 256;

// For the reader and the writer alone.
namespace format {

// The names of the elements and attributes.
inline const QString kAlphabet = QStringLiteral("alphabet");
inline const QString kShadow = QStringLiteral("shadow");
inline const QString kWidths = QStringLiteral("widths");
inline const QString kWidth = QStringLiteral("w");
inline const QString kSize = QStringLiteral("size");
inline const QString kColor = QStringLiteral("color");
inline const QString kShadowColor = QStringLiteral("shadowcolor");
inline const QString kPalette = QStringLiteral("palette");
inline const QString kOrder = QStringLiteral("order");
// The "sheet" element and its attributes.
inline const QString kSheet = QStringLiteral("sheet");
inline const QString kSheetFile = QStringLiteral("file");
inline const QString kSheetCell = QStringLiteral("cell");             // "8x12"
inline const QString kSheetMargin = QStringLiteral("margin");
inline const QString kSheetSpacing = QStringLiteral("spacing");
inline const QString kSheetFirst = QStringLiteral("first");           // "U+0041"
inline const QString kSheetChars = QStringLiteral("chars");
inline const QString kSheetBackground = QStringLiteral("background"); // "204020"
// The error for a wrong value of an attribute of "sheet": The "name" attribute of "sheet" is
// "value": it takes range.
QString wrongSheetValueText(const QString& name, const QString& value, const QString& range);
// The text of "alphabet", as error texts name it.
inline const QString kTextOfAlphabet = QStringLiteral("the text of \"alphabet\"");

// Whether XML 1.0 cannot hold the character.
bool isNoXmlChar(char32_t c);

// Refuses a control character other than tab and the line breaks in the characters to convert, as a
// text file refuses one; where names the text in the message, whose lines are the text's own.
void refuseControlCharacters(QStringView text, const QString& where);

// What the optional attributes take, as the error for a wrong value ends.
QString sizeRange();    // a size takes 1 to 255 points
QString entryRange();   // a palette entry takes 0 to 65535
QString orderRange();   // it takes "row" or "snes", from conversion::kPlaneOrders
QString paletteRange(); // it names the palette file
// The error for a wrong value of an optional attribute: The "name" attribute of "alphabet" is
// value: range.
QString wrongValueText(const QString& name, const QString& value, const QString& range);

} // namespace format

} // namespace settings
