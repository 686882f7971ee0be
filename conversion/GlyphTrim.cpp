#include "conversion/GlyphTrim.h"

#include "conversion/SurfacePixels.h"

#include <algorithm>

namespace conversion {

bool ColumnIsEmpty(const platform::Canvas& surface, std::uint8_t x, std::int32_t height)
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

bool RowIsEmpty(const platform::Canvas& surface, std::uint8_t y, std::int32_t width)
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

GlyphTrim trimGlyph(const platform::Canvas& surface, std::int32_t width, std::int32_t height)
{
    GlyphTrim t;
    t.widthByte = std::uint8_t(width);
    t.left = 0;
    t.right = rightLimitStart(width);
    t.top = 0;
    t.bottom = bottomLimitStart(height);
    while (ColumnIsEmpty(surface, t.left, height) && t.left < t.right) {
        ++t.left;
        --t.widthByte;
    }
    while (ColumnIsEmpty(surface, t.right, height) && t.left < t.right) {
        --t.right;
        --t.widthByte;
    }
    while (RowIsEmpty(surface, t.top, width) && t.top < t.bottom)
        ++t.top;
    while (RowIsEmpty(surface, t.bottom, width) && t.top < t.bottom)
        --t.bottom;
    return t;
}

std::int32_t tileCount(std::int32_t size)
{
    // Division and remainder truncate toward 0, so a size from -7 to -1 still gives one tile.
    return std::max<std::int32_t>(0, size / 8 + (size % 8 != 0 ? 1 : 0));
}

} // namespace conversion
