// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "palette/Cgram.h"

#include "SNESImage/SNESImage.h"
#include "platform/Error.h"

namespace cgram {

// Converts the entries in index order and lets the error of a failing one pass through, so a
// caller gets all the bytes or none; RequirePalette calls this for its errors alone and drops the
// bytes.
QByteArray cgramBytes(const TPalette& palette)
{
    if (palette.Count() > kMaxEntries) {
        throw platform::Error(QStringLiteral("The palette has %1 entries, more than the %2 colours the console's "
                                             "colour memory (CGRAM) holds")
                                  .arg(palette.Count())
                                  .arg(kMaxEntries));
    }
    QByteArray bytes;
    bytes.reserve(2 * palette.Count());
    for (int i = 0; i < palette.Count(); ++i) {
        const unsigned color = snesColor(unsigned(palette.GetColor(std::uint16_t(i))));
        // Blue 0xF80000 becomes 0x7C00 and is stored as 00 7C.
        bytes.append(char(color & 0xFFu));
        bytes.append(char(color >> 8));
    }
    return bytes;
}

} // namespace cgram
