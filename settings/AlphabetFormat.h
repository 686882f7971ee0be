#pragma once

// The alphabet file ("*.xfc"): the characters to convert and the settings chosen for them, as an
// XML document with the root "vellomarconfig", an "alphabet" element holding the text and the
// attributes fonttype, align, bitd and name, and, while the shadow is on, a "shadow" element with
// XDiff and YDiff. Optional attributes after those four complete the job: size, color,
// shadowcolor, palette and order. Widths set by hand follow in a "widths" element, one
// <w c="a" v="3"/> each.
//
// What the file's reader (AlphabetReader.h) and its writer (AlphabetWriter.h) share: the settings
// it holds and their limits, and, for the two of them alone, the names of its elements and
// attributes, the rules for the characters it may hold and the texts of a wrong value.

#include "conversion/WidthOverrides.h"
#include "platform/TextFile.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace settings {

// The byte order of 4 bpp tiles an alphabet file names: "row" (row-interleaved, planes 0 to 3 of
// each row together) or "snes" (planes 0 and 1 of the eight rows, then planes 2 and 3).
enum class PlaneOrder { Row, Snes };

// The sizes the "size" attribute takes, in points.
inline constexpr std::int32_t kMinFontSize = 1;
inline constexpr std::int32_t kMaxFontSize = 255;
// The palette entry numbers "color" and "shadowcolor" take.
inline constexpr std::int32_t kMaxColorEntry = 65535;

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
    std::optional<std::int32_t> size;          // points, kMinFontSize to kMaxFontSize
    std::optional<std::int32_t> color;         // palette entry of the text colour (a left click on it)
    std::optional<std::int32_t> shadowColor;   // palette entry of the shadow colour (a right click on it)
    std::optional<QString> palette;            // as written: see palettePathForFile (AlphabetJob.h)
    std::optional<PlaneOrder> order;
    // Written only when there are any: after "alphabet" and "shadow", in the order of the text.
    conversion::WidthOverrides widths;

    bool operator==(const AlphabetSettings&) const = default;
};

// The most bytes an alphabet file may have, as any input file; a larger one is refused before it is
// parsed.
inline constexpr qint64 kMaxAlphabetFileBytes = platform::kMaxInputFileBytes;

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
// The values of "order".
inline const QString kRow = QStringLiteral("row");
inline const QString kSnes = QStringLiteral("snes");
// The text of "alphabet", as error texts name it.
inline const QString kTextOfAlphabet = QStringLiteral("the text of \"alphabet\"");

// Whether XML 1.0 can hold the character.
bool isXmlChar(char32_t c);

// A character found in a text, with its place.
struct Found {
    char32_t c;
    int line;
    qsizetype column; // counted in characters from 1
};

// The first character of text that allowed refuses, with its place: lines are counted from
// firstLine, as the lines of a text file are. A surrogate pair is one character, a lone surrogate
// too.
template <class Allowed>
std::optional<Found> findRefused(QStringView text, int firstLine, Allowed allowed)
{
    std::optional<Found> found;
    int line = firstLine;
    platform::forEachLine(text, [&](qsizetype start, qsizetype length) {
        const QStringView chars = text.mid(start, length);
        qsizetype column = 1;
        for (qsizetype i = 0; i < chars.size(); ++i, ++column) {
            const char16_t u = chars[i].unicode();
            char32_t c = u;
            if (QChar::isHighSurrogate(u) && i + 1 < chars.size() && chars[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(u, chars[++i].unicode());
            if (!allowed(c)) {
                found = Found{c, line, column};
                return false;
            }
        }
        ++line;
        return true;
    });
    return found;
}

// Refuses a control character other than tab and the line breaks in the characters to convert, as a
// text file refuses one; where names the text in the message, whose lines are the text's own.
void refuseControlCharacters(QStringView text, const QString& where);

// What the optional attributes take, as the error for a wrong value ends.
QString sizeRange();    // a size takes 1 to 255 points
QString entryRange();   // a palette entry takes 0 to 65535
QString orderRange();   // it takes "row" or "snes"
QString paletteRange(); // it names the palette file
// The error for a wrong value of an optional attribute: The "name" attribute of "alphabet" is
// value: range.
QString wrongValueText(const QString& name, const QString& value, const QString& range);

} // namespace format

} // namespace settings
