#pragma once

// The alphabet file ("*.xfc"): the characters to convert and the settings chosen for them, as an
// XML document with the root "vellomarconfig", an "alphabet" element holding the text and the
// attributes fonttype, align, bitd and name, and, while the shadow is on, a "shadow" element with
// XDiff and YDiff. Optional attributes after those four complete the job: size, color,
// shadowcolor, palette and order. Widths set by hand follow in a "widths" element, one
// <w c="a" v="3"/> each.

#include "conversion/WidthOverrides.h"
#include "platform/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

#include <cstdint>
#include <optional>

class QIODevice;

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
    std::optional<QString> palette;            // as written: see palettePathForFile
    std::optional<PlaneOrder> order;
    // Written only when there are any: after "alphabet" and "shadow", in the order of the text.
    conversion::WidthOverrides widths;

    bool operator==(const AlphabetSettings&) const = default;
};

// The most bytes an alphabet file may have, as any input file; a larger one is refused before it is
// parsed.
inline constexpr qint64 kMaxAlphabetFileBytes = platform::kMaxInputFileBytes;

// The file's bytes for settings: UTF-8, indented, no XML declaration. Text that XML cannot hold,
// and a control character other than tab and the line breaks in the text, raise an error naming
// the character and its line; so do more bytes than kMaxAlphabetFileBytes, and an optional value
// the reader would refuse (a size outside 1 to 255, a negative entry, an empty palette path).
QByteArray alphabetFileBytes(const AlphabetSettings& settings);

// The bytes that replace the file at path with settings. An existing file is read first as the
// reader reads one, and one that is not well-formed XML (or that the reader refuses as a
// document) raises that error, so that it stays as it was.
QByteArray alphabetFileBytesReplacing(const QString& path, const AlphabetSettings& settings);
// Writes settings to path: alphabetFileBytesReplacing, then the file replaced whole.
void writeAlphabetFile(const QString& path, const AlphabetSettings& settings);
// Writes alphabetFileBytes(settings) to an open device.
void writeAlphabetFile(QIODevice& device, const AlphabetSettings& settings);

// Reads an alphabet file one value at a time, so that a caller applying them in order stops at the
// first one that is missing or does not convert, with the values before it already applied.
// Making the reader reads the whole document, finds the first "alphabet" child of the root (any
// root name) and reads its text; each failure there raises an error before anything is handed out:
// more than kMaxAlphabetFileBytes, XML that is not well-formed (with the reader's reason, line and
// column), entities declared in a DOCTYPE or references to undeclared ones, no "alphabet" element,
// an "alphabet" holding anything but one text or CDATA section, control characters in its text.
class AlphabetReader {
public:
    // Reads the file at path as the device reader below reads an open file. A file that cannot be
    // opened raises "Cannot open file "%s". %s".
    explicit AlphabetReader(const QString& path);
    // Reads a device (opened for reading here when it is not open yet) from its position to its end;
    // sourceName names it in error texts.
    AlphabetReader(QIODevice& device, const QString& sourceName);
    // Reads bytes as the device reader reads a device holding them.
    AlphabetReader(const QByteArray& bytes, const QString& sourceName);

    // The text with every CR LF, LF or CR turned into LF.
    const QString& text() const { return m_text; }
    // The attributes of "alphabet"; a missing one or one that does not convert raises an error.
    std::int32_t fontType() const;
    std::int32_t align() const;
    std::int32_t depth() const;
    QString fontName() const;
    // Whether the root has a "shadow" child, and its attributes (errors as above).
    bool hasShadow() const { return m_hasShadow; }
    std::int32_t xDiff() const;
    std::int32_t yDiff() const;
    // The optional attributes of "alphabet", none where one is missing. A value that does not
    // convert raises its conversion error; a size outside 1 to 255, an entry outside 0 to 65535, an
    // empty palette path and an order other than "row" or "snes" raise an error naming the value.
    std::optional<std::int32_t> size() const;
    std::optional<std::int32_t> color() const;
    std::optional<std::int32_t> shadowColor() const;
    std::optional<QString> palette() const;
    std::optional<PlaneOrder> order() const;
    // Whether the root has a "widths" child, and the widths of its "w" children, a later one for a
    // character replacing an earlier one. A "w" without "c" or "v", a "c" that is not exactly one
    // character (or a control character), and a "v" that is not an integer from 0 to 255 raise an
    // error naming its line; nothing is handed out then. Other children are ignored.
    bool hasWidths() const { return m_hasWidths; }
    conversion::WidthOverrides widths() const;

    // Every value at once, in file order; the first failure raises its error. Without a shadow,
    // xDiff and yDiff keep their defaults.
    AlphabetSettings settings() const;

private:
    void read(QIODevice& device, const QString& sourceName);
    std::optional<std::int32_t> optionalInt(const QString& name, std::int32_t low, std::int32_t high,
                                            const QString& range) const;
    QString m_text;
    QXmlStreamAttributes m_alphabet;
    QXmlStreamAttributes m_shadow;
    bool m_hasShadow = false;
    struct WidthElement {
        QXmlStreamAttributes attributes;
        qint64 line = 0;
    };
    QList<WidthElement> m_widths;
    bool m_hasWidths = false;
};

// The palette path an alphabet file at alphabetFile writes for the palette at palettePath: relative
// to the alphabet file's folder, with "/" between its parts, when the palette lies in that folder or
// below it; otherwise the palette's absolute path.
QString palettePathForFile(const QString& palettePath, const QString& alphabetFile);

// The palette file a path written in the alphabet file at alphabetFile names: a relative path
// counts from the alphabet file's folder, an absolute one stands as it is.
QString palettePathFromFile(const QString& written, const QString& alphabetFile);

} // namespace settings
