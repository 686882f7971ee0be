// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The reading of a font's layout tables (platform::glyphsShapedAlone), which decides which glyphs
// FreeType draws alone: whatever the GDEF, GSUB and GPOS tables hold, it ends soon, reads nothing
// outside them and gives one answer per glyph. The input is the glyph count (two bytes), then one
// table that serves as all three.

#include "FuzzSupport.h"

#include "platform/FreeTypeGlyphs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int glyphs = data[0] << 8 | data[1];
    // Its own copy, so that a read past the table's end is one past an allocation the sanitizer knows.
    const QByteArray table(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const std::vector<bool> shaped = platform::glyphsShapedAlone(table, table, table, glyphs);
    fuzz::check(shaped.size() == std::size_t(glyphs), "one answer per glyph");
    return 0;
}
