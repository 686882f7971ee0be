#pragma once

// Direct access to the pixels of a drawing surface, taken once per scan or tile rather than once
// per pixel. Shared by the trim scans and the tile encoder.

#include "platform/Canvas.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

namespace conversion {

// White as the surface's 32-bit image stores it: the background, the only colour that is not ink.
inline constexpr std::uint32_t kWhiteRgb32 = 0xFFFFFFFFu;

// The surface's image as rows of 32-bit pixels. Valid until the surface is resized.
struct SurfacePixels {
    SurfacePixels() = default;
    explicit SurfacePixels(const platform::Canvas& surface)
        : bits(reinterpret_cast<const std::uint32_t*>(surface.image().constBits())),
          stride(surface.image().bytesPerLine() / 4), width(surface.image().width()),
          height(surface.image().height())
    {
    }
    const std::uint32_t* line(int y) const { return bits + std::ptrdiff_t(y) * stride; }

    const std::uint32_t* bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
};

} // namespace conversion
