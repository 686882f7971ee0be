// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Direct access to the pixels of a drawing surface, taken once per scan or tile rather than once
// per pixel. Shared by the trim scans and the tile encoder.

#include "platform/Surface.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace conversion {

// White as the surface's 32-bit image stores it: the background, the only colour that is not ink.
inline constexpr std::uint32_t kWhiteRgb32 = 0xFFFFFFFFu;

// A colour index written on a conversion surface as it is, for the tile encoder to take without a
// palette lookup: the index in the low byte and 0 in the top byte, which the surface's RGB32
// pixels otherwise keep at 0xFF, so that no colour is taken for one.
inline constexpr std::uint32_t indexPixel(std::uint8_t index)
{
    return index;
}
inline constexpr bool isIndexPixel(std::uint32_t raw)
{
    return (raw >> 24) == 0;
}

// The surface's rows of 32-bit pixels. Valid until the surface is resized.
struct SurfacePixels {
    SurfacePixels() = default;
    explicit SurfacePixels(const platform::Surface& surface)
        : bits(surface.constBits()), stride(surface.stride()), width(surface.width()), height(surface.height())
    {
    }
    const std::uint32_t* line(int y) const { return bits + std::ptrdiff_t(y) * stride; }

    const std::uint32_t* bits = nullptr;
    qsizetype stride = 0;
    int width = 0;
    int height = 0;
};

// Each byte with its bits in the opposite order.
inline constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
    std::array<std::uint8_t, 256> table{};
    for (int n = 0; n < 256; ++n) {
        for (int b = 0; b < 8; ++b)
            table[std::size_t(n)] |= std::uint8_t(((n >> b) & 1) << (7 - b));
    }
    return table;
}();

// Which of the eight pixels from p on are inked (not white): pixel c in bit 7 - c.
inline std::uint32_t inkedColumns(const std::uint32_t* p)
{
#if defined(__SSE2__)
    const __m128i white = _mm_set1_epi32(-1);
    const auto whites = [&](const std::uint32_t* four) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
        return std::uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(pixels, white))));
    };
    return kReversedBits[~(whites(p) | whites(p + 4) << 4) & 0xFFu];
#else
    std::uint32_t inked = 0;
    for (int c = 0; c < 8; ++c)
        inked |= std::uint32_t(p[c] != kWhiteRgb32) << (7 - c);
    return inked;
#endif
}

} // namespace conversion
