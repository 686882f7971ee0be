// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The test ROM: a LoROM image for any emulator that draws lines of text with the routine of
// examples/vwf from a conversion's tiles, widths and palette, exactly as the sample line lays
// them out. Its code is assembled when the program is built; writing one only places data.

#include "conversion/TileMap.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TPalette;
class TSNESFontObject;

namespace conversion {

// The screen the ROM draws on: lines one under the other, 16 pixels apart, from (8, 8) on.
inline constexpr int kTestRomMaxLines = 13;
inline constexpr int kTestRomLineWidth = 240; // pixels: a line's sample picture is at most this wide
inline constexpr int kTestRomLeft = 8;
inline constexpr int kTestRomTop = 8;
// The glyph numbers the ROM's text holds: one byte each, $FF ending a line.
inline constexpr int kTestRomGlyphLimit = 255;

// The assembled ROM with an empty data block (made at build time from examples/vwf).
QByteArray testRomImage();

// The lines the ROM shows for text: its lines, each broken before the character whose sample
// picture would pass kTestRomLineWidth, each line measured as it grows (the pen moved by width
// byte plus spacing, as the sample line lays it out). Raises the error of the first thing the ROM
// cannot draw: a depth other than 2 or 4 bpp, a sub-palette past 7, more characters than the
// ROM's data block holds, a character no glyph stands for (named), a glyph number past 254, a
// glyph wider than a line on any line, more lines than kTestRomMaxLines.
QStringList testRomLines(const QString& text, const TSNESFontObject& store, const TileMap& map, int spacing);

// The ROM image showing text (testRomLines) on the sub-palette's colour 0, in the colours of the
// sample line: the palette's colour memory bytes (entries past its end, of the sub-palette, the
// sample line's grey; without a palette the grey ramp), the tile area (4 bpp tiles of the row
// order put in the plane-pair order the video memory takes), the width bytes and each
// glyph's tiles, with the header's checksum and its complement.
QByteArray testRomBytes(const QString& text, const TSNESFontObject& store, const TileMap& map, const TPalette* palette,
                        int spacing);

} // namespace conversion
