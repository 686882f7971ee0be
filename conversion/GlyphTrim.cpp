// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/GlyphTrim.h"

#include "conversion/SurfacePixels.h"

#include <algorithm>

namespace conversion {

bool ColumnIsEmpty(const platform::Surface& surface, std::uint8_t x, std::int32_t height)
{
    if (height <= 0)
        return true;
    const SurfacePixels view(surface);
    if (x >= view.width)
        return false; // a pixel beyond the surface is never white
    const std::int32_t inside = std::min<std::int32_t>(height, view.height);
    for (std::int32_t y = 0; y < inside; ++y) {
        if (view.line(y)[x] != kWhiteRgb32)
            return false;
    }
    return inside == height;
}

bool RowIsEmpty(const platform::Surface& surface, std::uint8_t y, std::int32_t width)
{
    if (width <= 0)
        return true;
    const SurfacePixels view(surface);
    if (y < view.height) {
        const std::uint32_t* line = view.line(y);
        const std::int32_t inside = std::min<std::int32_t>(width, view.width);
        for (std::int32_t x = 0; x < inside; ++x) {
            if (line[x] != kWhiteRgb32)
                return false;
        }
        return inside == width; // a pixel beyond the surface is never white
    }
    return false;
}

std::uint8_t rightLimitStart(std::int32_t width)
{
    return width > 7 ? 7 : std::uint8_t(width);
}

std::uint8_t bottomLimitStart(std::int32_t height)
{
    return height > 7 ? 7 : std::uint8_t(height);
}

GlyphTrim trimGlyph(const platform::Surface& surface, std::int32_t width, std::int32_t height)
{
    GlyphTrim t;
    t.widthByte = std::uint8_t(width);
    t.left = 0;
    t.right = rightLimitStart(width);
    t.top = 0;
    t.bottom = bottomLimitStart(height);

    // Where the surface covers everything the scans read, the ink of columns 0 to 7 over the
    // glyph's height and of rows 0 to 7 over its width is gathered in one sweep first.
    const SurfacePixels view(surface);
    const bool covered = view.width >= 8 && view.height >= 8 && width <= view.width && height <= view.height;
    std::uint32_t inkedColumnsMask = 0; // column c in bit 7 - c
    std::uint32_t inkedRowsMask = 0;    // row y in bit y
    if (covered) {
        for (std::int32_t y = 0; y < height; ++y)
            inkedColumnsMask |= inkedColumns(view.line(y));
        for (std::int32_t y = 0; y < 8 && width > 0; ++y) {
            const std::uint32_t* line = view.line(y);
            std::int32_t x = 0;
            for (; x + 8 <= width; x += 8) {
                if (inkedColumns(line + x) != 0)
                    break;
            }
            bool inked = x + 8 <= width;
            for (; !inked && x < width; ++x)
                inked = line[x] != kWhiteRgb32;
            inkedRowsMask |= std::uint32_t(inked) << y;
        }
    }
    // Limits past 7 come only from negative sizes; those are scanned as they are.
    const auto columnEmpty = [&](std::uint8_t x) {
        return covered && x < 8 ? (inkedColumnsMask & (0x80u >> x)) == 0 : ColumnIsEmpty(surface, x, height);
    };
    const auto rowEmpty = [&](std::uint8_t y) {
        return covered && y < 8 ? (inkedRowsMask & (1u << y)) == 0 : RowIsEmpty(surface, y, width);
    };
    while (columnEmpty(t.left) && t.left < t.right) {
        ++t.left;
        --t.widthByte;
    }
    while (columnEmpty(t.right) && t.left < t.right) {
        --t.right;
        --t.widthByte;
    }
    while (rowEmpty(t.top) && t.top < t.bottom)
        ++t.top;
    while (rowEmpty(t.bottom) && t.top < t.bottom)
        --t.bottom;
    return t;
}

std::int32_t tileCount(std::int32_t size)
{
    // Division and remainder truncate toward 0, so a size from -7 to -1 still gives one tile.
    return std::max<std::int32_t>(0, size / 8 + (size % 8 != 0 ? 1 : 0));
}

} // namespace conversion
