// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The pixels a character is drawn into and read from, without the toolkit's GUI library: rows of
// 32-bit pixels 0xFFRRGGBB (white is the background), which the pass draws, trims and encodes.

#include "platform/Color.h"

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace platform {

// A colour value as a surface stores it: 0xFFRRGGBB, as the toolkit's RGB32 images do.
inline constexpr std::uint32_t toRgb32(Color c)
{
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

class Surface {
public:
    virtual ~Surface() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // The first row, for writing; the rows lie stride() pixels apart. Valid until the surface is
    // resized or its picture replaced.
    virtual std::uint32_t* bits() = 0;
    virtual const std::uint32_t* constBits() const = 0;
    virtual qsizetype stride() const = 0;
    // Replaces the pixels by white ones of the new size.
    virtual void resize(int width, int height) = 0;
    // Every pixel white.
    void fillWhite();
    // The pixels of a rectangle in colour c, clipped to the surface.
    void fill(int x, int y, int width, int height, Color c);

    // The colour of a pixel; kNoColor outside the surface.
    Color pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return kNoColor;
        return fromQRgb(constBits()[std::ptrdiff_t(y) * stride() + x]);
    }
};

// A surface of its own pixels, for a pass that draws without the toolkit's painter.
class PixelSurface final : public Surface {
public:
    // A new surface of the given size, filled with white.
    PixelSurface(int width, int height) { resize(width, height); }

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    std::uint32_t* bits() override { return m_pixels.data(); }
    const std::uint32_t* constBits() const override { return m_pixels.data(); }
    qsizetype stride() const override { return m_width; }
    void resize(int width, int height) override;
    // The bytes its pixels take.
    std::size_t sizeInBytes() const { return m_pixels.size() * sizeof(std::uint32_t); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace platform
