// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/Surface.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Fills surfaces through bits() and stride(), so the same code serves each kind of surface, and
// sizes the one that owns its pixels. A stride may exceed the width, and the fills leave the
// pixels between rows alone.
void Surface::fillWhite()
{
    // White is every bit set.
    std::uint32_t* row = bits();
    const int w = width(), h = height();
    const qsizetype rowPixels = stride();
    // Rows without a gap form one block, set in a single call.
    if (rowPixels == w) {
        std::memset(row, 0xFF, std::size_t(w) * std::size_t(h) * sizeof(std::uint32_t));
        return;
    }
    for (int y = 0; y < h; ++y, row += rowPixels)
        std::memset(row, 0xFF, std::size_t(w) * sizeof(std::uint32_t));
}

void Surface::fill(int x, int y, int w, int h, Color c)
{
    // A negative size counts as zero. On a surface 100 wide, x = -3 and w = 10 leave columns 0 to
    // 6.
    const int x0 = std::max(0, x), x1 = std::min(width(), x + std::max(0, w));
    const int y0 = std::max(0, y), y1 = std::min(height(), y + std::max(0, h));
    if (x0 >= x1 || y0 >= y1)
        return;
    std::uint32_t* const pixels = bits();
    for (int row = y0; row < y1; ++row)
        std::fill(pixels + std::ptrdiff_t(row) * stride() + x0, pixels + std::ptrdiff_t(row) * stride() + x1, toRgb32(c));
}

void PixelSurface::resize(int width, int height)
{
    // Clamped before the cast below, where a negative size would become a huge one.
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_pixels.assign(std::size_t(m_width) * std::size_t(m_height), 0xFFFFFFFFu);
}

} // namespace platform
