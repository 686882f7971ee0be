// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Measuring a drawn glyph: the empty-column and empty-row scans, the trim limits and width byte
// they give, and the size of the glyph's tile grid.

#include "platform/Surface.h"

#include <cstdint>

namespace conversion {

// True when every pixel (x, y) of the surface, y from 0 to height - 1, is white; true for a height
// of 0 or less. Stops at the first inked pixel.
bool ColumnIsEmpty(const platform::Surface& surface, std::uint8_t x, std::int32_t height);
// True when every pixel (x, y), x from 0 to width - 1, is white; true for a width of 0 or less.
bool RowIsEmpty(const platform::Surface& surface, std::uint8_t y, std::int32_t width);

// A glyph's trim limits (surface columns and rows within 0 to 7) and its width byte.
struct GlyphTrim {
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    std::uint8_t top = 0;
    std::uint8_t bottom = 0;
    std::uint8_t widthByte = 0;
};

// The start values of the right and bottom limits for a measured size: 7 when the size is above 7,
// else the size's low 8 bits. The trim scans never read beyond them.
std::uint8_t rightLimitStart(std::int32_t width);
std::uint8_t bottomLimitStart(std::int32_t height);

// Trims empty columns and rows at the glyph's edges within its first 8 columns and rows, each
// tested over the glyph's full height or width; the width byte is the measured width less the
// empty columns found, all in 8-bit arithmetic.
GlyphTrim trimGlyph(const platform::Surface& surface, std::int32_t width, std::int32_t height);

// Tile columns and rows of a glyph's grid: size div 8, plus 1 when size mod 8 is not 0, both
// truncated toward 0; none when that is below 1 (a size of 0, or -8 and below; -7 to -1 give one).
std::int32_t tileCount(std::int32_t size);

} // namespace conversion
