// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// A palette as the console's colour memory (CGRAM) holds it: 15-bit colours, two bytes each.

#include <QByteArray>

class TPalette;

namespace cgram {

// The most entries the console's colour memory holds.
inline constexpr int kMaxEntries = 256;

// The colour of one entry (0x00BBGGRR) as the console's 15-bit colour 0bbbbbgggggrrrrr: the top
// five bits of each channel.
inline unsigned snesColor(unsigned color)
{
    const unsigned r = (color & 0xFFu) >> 3;
    const unsigned g = ((color >> 8) & 0xFFu) >> 3;
    const unsigned b = ((color >> 16) & 0xFFu) >> 3;
    return (b << 10) | (g << 5) | r;
}

// Every entry of the palette as its 15-bit colour, low byte first: 32, 128 or 512 bytes for 16, 64
// or 256 entries. An entry that does not convert raises its error; a palette of more than 256
// entries raises an error, as the console holds no more.
QByteArray cgramBytes(const TPalette& palette);

} // namespace cgram
