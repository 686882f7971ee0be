// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// One conversion job: every setting a conversion runs with. The window's controls, the alphabet
// file and the batch converter's options are three ways of describing it; the rules both programs
// apply to a job alike live here (the alphabet file's own in settings/AlphabetJob.h, the values
// laid over a job in PartialJob.h).

#include "conversion/GlyphSources.h"
#include "conversion/PassInputs.h"
#include "conversion/TileEncoder.h"
#include "conversion/WidthOverrides.h"
#include "platform/Color.h"
#include "platform/Error.h"
#include "platform/Fonts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace conversion {

struct ConversionJob {
    QString text;                                   // the characters; lines separated by LF
    GlyphSourceDescription glyphs;                  // what the characters are drawn with
    std::uint8_t fontType = 1;                      // the preview's line height: 8 pixels for 0, else 16
    std::uint8_t depthCode = 0;                     // 0, 1, 2 for 1, 2, 4 bits per pixel
    std::uint8_t alignMode = 2;                     // 1 "Top", 2 "None"
    bool shadowOn = false;
    int shadowX = 1;
    int shadowY = 1;
    platform::Color textColor = platform::kBlack;
    platform::Color shadowColor = platform::kBlack;
    QString paletteFile;                            // the palette colours are looked up in, if any
    int colorEntry = -1;                            // the palette entries the colours come from, -1 for none
    int shadowColorEntry = -1;
    std::uint16_t paletteNumber = 0;                // the sub-palette colours are looked up in
    TileByteOrder byteOrder = TileByteOrder::RowInterleaved;
    WidthOverrides widthOverrides;                  // width bytes set by hand, by character

    bool operator==(const ConversionJob&) const = default;
};

// The items of the three settings lists, in list order.
QStringList fontTypeItems(); // "8x8", "8x16", "16x16"
QStringList alignItems();    // "Top", "None"
QStringList depthItems();    // "1Bpp", "2Bpp", "4Bpp"
// The alignment items as the converter's --align names them: "top", "none".
QStringList alignNames();

// The codes the settings lists' items stand for; none for a position that is no item.
// Font type: "8x8" 0, "8x16" 2, "16x16" 1. Alignment: "Top" 1, "None" 2. Depth: "1Bpp" 0,
// "2Bpp" 1, "4Bpp" 2.
std::optional<std::uint8_t> fontTypeOfItem(int item);
std::optional<std::uint8_t> alignModeOfItem(int item);
std::optional<std::uint8_t> depthCodeOfItem(int item);
// The list position of a code, the inverse of the rules above; -1 for a code no item stands for.
int itemOfFontType(std::uint8_t code);
int itemOfAlignMode(std::uint8_t code);
int itemOfDepthCode(std::uint8_t code);
// The position an alphabet file keeps for a list: the selected item, or, while the list's typed
// text names no item, the item of the code the job is converted with, so that the file makes what
// the window makes.
int listPositionToSave(int selected, int itemOfCode);
// The depth code of a number of bits per pixel (1, 2 or 4); none for any other number.
std::optional<std::uint8_t> depthCodeOfBits(int bitsPerPixel);

// The sub-palette a click on swatch entry picks: the entry's number divided by the colours of a
// sub-palette at the depth.
std::uint16_t paletteNumberOfEntry(int entry, std::uint8_t depthCode);

// The palette entries the text colour and the shadow colour come from until others are picked.
inline constexpr int kDefaultColorEntry = 1;
inline constexpr int kDefaultShadowColorEntry = 2;
// The colours a conversion draws in without a palette (every inked pixel is then index 1).
inline constexpr platform::Color kNoPaletteTextColor = platform::kBlack;
inline constexpr platform::Color kNoPaletteShadowColor = 0x808080u;

// A shadow offset brought into platform::kShadowOffsets.
int shadowOffsetInRange(int offset);

// The palette file a job names, loaded at a depth. A missing file raises "Cannot open file "%s".
// No such file or directory" (the window's palette of a missing name would be empty); the other
// failures are TPalette's. A pipe or a device the user names is read, as far as the size limit.
std::unique_ptr<TPalette> openPaletteFile(const QString& path, std::uint8_t depth);
// As openPaletteFile, for the palette a file names (an alphabet file's palette attribute), which
// the user did not choose: one that is not a regular file (a FIFO, a device, a socket) raises
// platform::refuseSpecialFile's error before it is opened, as an open dialog refuses it, since it
// would be waited for for ever or read as no palette is.
std::unique_ptr<TPalette> openNamedPaletteFile(const QString& path, std::uint8_t depth);

// Names the palette entry a colour is taken from in an error, as the words before " past the
// palette, ..." or " but there is no palette ...": "--color 16 is", or "The "color" attribute of
// the alphabet file "a.xfc" names palette entry 16,".
using EntryName = std::function<QString(int entry)>;

// What is wrong with taking palette entry `entry` from palette, none when it has that entry: no
// palette ("NAME but there is no palette to take it from") or an entry outside it ("NAME past the
// palette, which has N entries"), NAME given by name(entry).
std::optional<QString> paletteEntryFault(const TPalette* palette, int entry, const EntryName& name);

// The colour of palette entry `entry`, as its swatch shows it. A fault of paletteEntryFault raises
// a Refusal made from its text (platform::Error, or the caller's own kind of error); an entry that
// does not convert raises its error.
template <class Refusal = platform::Error>
platform::Color paletteEntryColor(const TPalette* palette, int entry, const EntryName& name)
{
    // A missing palette always has its fault; the test of the pointer says so to the compiler too.
    if (std::optional<QString> fault = paletteEntryFault(palette, entry, name); fault || !palette)
        throw Refusal{fault ? std::move(*fault) : QString()};
    return platform::Color(palette->GetColor(std::uint16_t(entry)));
}

// A job's settings answering a pass without a window: the same values at every read. The lines
// and the palette are the pass's own; the palette is not owned and must outlive the pass.
struct FixedPassInputs : PassInputs, ConversionJob {
    QStringList lines;
    const TPalette* palette = nullptr;

    int LineCount() override { return int(lines.size()); }
    QString LineText(int line) override { return lines.value(line); }
    GlyphSourceDescription LineSource() override { return withFont(glyphs); }
    QString FontName() override { return glyphs.fontName; }
    int FontSize() override { return glyphs.fontSize; }
    bool ShadowOn() override { return shadowOn; }
    int ShadowX() override { return shadowX; }
    int ShadowY() override { return shadowY; }
    platform::Color ShadowColor() override { return shadowColor; }
    platform::Color TextColor() override { return textColor; }
    std::uint8_t DepthCode() override { return depthCode; }
    const TPalette* Palette() override { return palette; }
    std::uint16_t PaletteNumber() override { return paletteNumber; }
    std::uint8_t AlignMode() override { return alignMode; }
    std::optional<std::uint8_t> WidthOverride(char32_t c) override { return widthOverrides.find(c); }
};

// The pass inputs of a job: its text split into lines at CR LF, LF or CR, and the palette.
FixedPassInputs passInputsOf(const ConversionJob& job, const TPalette* palette);

} // namespace conversion
