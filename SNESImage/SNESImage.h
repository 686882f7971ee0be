// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Color.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <utility>
#include <vector>

class QIODevice;

// The font data store: the tile area a conversion writes into and the width table with one width
// byte per glyph.
class TSNESFontObject {
public:
    static constexpr int kTileAreaSize = 32768;   // bytes saved to the tile data file
    static constexpr int kInitialWidthEntries = 1540;

    // An empty store: every tile byte and width entry 0, no widths counted.
    TSNESFontObject(const QString& name, std::uint8_t maxHeight, std::uint8_t tag);

    // The number of counted width entries, from entry 0: 0 for a new store; only the conversion
    // changes it, one glyph at a time, and never resets it.
    std::int32_t WidthCount() const { return FWidthCount; }
    void SetWidthCount(std::int32_t count) { FWidthCount = count; }
    // The largest glyph height met so far, from the value given at construction; never saved.
    std::uint8_t MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(std::uint8_t height) { FMaxHeight = height; }

    // Stores value as the width of glyph index when index < WidthCount(); otherwise does nothing.
    // The table grows as needed, so every counted glyph has its entry.
    void SetWidth(std::uint16_t index, std::uint8_t value);
    // Stores value at index when index <= 32768 (index 32768 is kept but never saved); larger
    // indexes are ignored.
    // Inline: a conversion clears the area with one call per 16-bit index.
    void SetTileByte(std::uint16_t index, std::uint8_t value)
    {
        if (index <= kTileAreaSize)
            FTiles[index] = value;
    }
    // Stores count bytes from index on as SetTileByte stores each, with one copy.
    void SetTileBytes(std::uint16_t index, const std::uint8_t* bytes, std::size_t count)
    {
        if (index <= kTileAreaSize)
            std::memcpy(FTiles.data() + index, bytes, std::min<std::size_t>(count, kTileAreaSize + 1u - index));
    }

    // The bytes the two files hold.
    QByteArray TileBytes() const;
    QByteArray WidthBytes() const;

    std::uint8_t TileByte(int index) const { return FTiles[std::size_t(index)]; }
    std::uint8_t Width(int index) const;
    const std::uint8_t* Tiles() const { return FTiles.data(); }

    const QString& Name() const { return FName; }
    std::uint8_t Tag() const { return FTag; }

private:
    std::uint8_t FTag;
    QString FName;
    std::vector<std::uint8_t> FWidths;
    std::int32_t FWidthCount = 0;
    std::uint8_t FMaxHeight;
    std::array<std::uint8_t, kTileAreaSize + 1> FTiles{};
};

// The width file's name for a tile file name: its folder, the file name up to its first ".", "w",
// and the extension from its last "." (font.bin -> fontw.bin, a.b.bin -> aw.bin, font -> w).
QString widthFileName(const QString& tileFileName);

// A JASC-PAL palette file as read: its header, the first three lines (signature, version, colour
// count) or as many as it has, and the entry lines after them. Each byte is one character; lines
// end at CR LF, LF or CR.
struct PaletteFileLines {
    QStringList header;
    QStringList entries;
};

// The first line of a JASC-PAL file.
inline constexpr QLatin1StringView kPaletteSignature("JASC-PAL");
// The text of the error for a file that is not a JASC-PAL palette: ""%s" is not a JASC-PAL palette".
QString notPaletteText(const QString& name);

// Reads a palette file from the rest of a device (opened for reading here when it is not open
// yet); name stands for it in the messages. One that cannot be read raises "Cannot open file ...";
// one larger than 16 MiB is refused unread.
PaletteFileLines readPaletteFile(QIODevice& device, const QString& name);

// A loaded palette: the lines of a JASC-PAL file after its three header lines, and a depth code
// (0, 1, 2 for 1, 2, 4 bits per pixel). Each entry's colour is parsed the first time it is read and
// kept; an entry that does not convert is never kept, so every read of it raises its error.
class TPalette {
public:
    // Loads the file when it exists, as the device constructor below reads it. No file of that
    // name: an empty palette at depth 0.
    TPalette(const QString& fileName, std::uint8_t depth);
    // Reads a palette file from a device with ReadPaletteFile: its entry lines, and the given
    // depth. One of fewer than three lines raises "List index out of bounds (0)".
    TPalette(QIODevice& device, const QString& name, std::uint8_t depth);
    // A palette of the given entry lines (no header), for callers that hold the lines already.
    explicit TPalette(QStringList lines, std::uint8_t depth = 0);

    int Count() const { return int(FLines.size()); }
    const QStringList& Lines() const { return FLines; }

    // The colour of entry index, or -1 when there is no such entry. A field that is not an integer
    // raises "'%s' is not a valid integer value" -- or, when the file's first line is not the
    // signature, notPaletteText: the message quotes no bytes of a file that is not a palette.
    std::int32_t GetColor(std::uint16_t index) const;
    // The colour with the low three bits of each channel and the top byte cleared.
    static std::uint32_t ReduceColor(std::uint32_t color) { return color & 0xF8F8F8u; }
    // The position within sub-palette paletteNumber of the first entry that equals the colour as
    // the console sees it: both reduced to five bits per channel. 255 when none does. Only the
    // entries up to the first match are read.
    std::uint8_t FindColorIndex(std::uint32_t color, std::uint8_t paletteNumber) const;

    std::uint8_t Depth() const { return FDepth; }
    void SetDepth(std::uint8_t depth) { FDepth = depth; }
    // Colours per sub-palette for the current depth: 2, 4 or 16.
    int ColorsPerSubPalette() const;

private:
    void Load(QIODevice& device, const QString& name, std::uint8_t depth);
    // Marks an entry not parsed yet; parsed colours never have bits above 23 set.
    static constexpr std::uint32_t kNotParsed = 0xFFFFFFFFu;
    std::uint32_t EntryColor(int index) const;

    QStringList FLines;
    QString FNotPaletteName;   // the file's name when its first line is not the signature
    QString m_fileName;        // the name of the file read, for the place of an entry's error
    std::uint8_t FDepth = 0;
    mutable std::vector<std::uint32_t> FColors;   // one per line, kNotParsed until first read
};

// The colour depths, in the order of the depth list: a depth's code (its place in this table, as
// the palette holds it), the depth list's item and the bits per pixel. The rest follows from the
// bits: a tile row takes that many bytes, a tile 8 times as many, and a sub-palette holds 2 to that
// power colours.
struct DepthKind {
    std::uint8_t code;
    const char* item;
    std::uint8_t bitsPerPixel;
};
inline constexpr std::array<DepthKind, 3> kDepths{{{0, "1Bpp", 1}, {1, "2Bpp", 2}, {2, "4Bpp", 4}}};

// The bits per pixel of every depth, as the converter's --depth takes them: "1, 2 or 4" with
// separator ", " and last " or ", "1|2|4" with "|" and "|".
QString depthBitsText(const QString& separator, const QString& last);

// Bits per pixel for a palette depth code: 1, 2 or 4 for 0, 1 or 2 (the deepest for any other code).
std::uint8_t bitsPerPixelForDepth(int depthCode);
// Bytes of one tile at a depth code: 8 rows of bits-per-pixel bytes.
inline int tileBytesForDepth(int depthCode)
{
    return 8 * bitsPerPixelForDepth(depthCode);
}
// Colours per sub-palette for a depth code: 2 to the power of its bits per pixel, so 2, 4 or 16.
int colorsPerSubPalette(int depthCode);

// The colour value of one palette line, each channel the low 8 bits of its field. The fields are
// read at fixed columns (red 1-3, green 5-7, blue 9-11); when one of them does not convert, the
// line's first three blank-separated fields are read instead ("16 32 48"). A line that converts
// neither way raises "'%s' is not a valid integer value" with the first failing fixed field.
platform::Color parsePaletteLine(QStringView line);
inline platform::Color parsePaletteLine(const QString& line) { return parsePaletteLine(QStringView(line)); }
