// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/GlyphSource.h"

namespace platform {

void GlyphSource::drawText(Surface& surface, int x, int y, const QString& text, Color color)
{
    for (const char32_t c : text.toUcs4()) {
        draw(surface, x, y, c, color);
        x += advance(c);
    }
}

} // namespace platform
