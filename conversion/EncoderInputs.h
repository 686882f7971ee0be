// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// What the tile encoder reads from the program that drives it, each value at the moment it is
// needed, so a change made between two characters takes effect at the next read.

#include <cstdint>

class TPalette;

namespace conversion {

class EncoderInputs {
public:
    virtual ~EncoderInputs() = default;

    // The palette that colours are looked up in (null for none) and the sub-palette number (its low
    // 8 bits count); asked for every inked pixel.
    virtual const TPalette* Palette() = 0;
    virtual std::uint16_t PaletteNumber() = 0;
    // The vertical alignment code (1 = "Top", 2 = "None"); asked for every tile row.
    virtual std::uint8_t AlignMode() = 0;
};

} // namespace conversion
