// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

namespace platform {

// A colour value: 0x00BBGGRR, red in bits 0-7, green 8-15, blue 16-23.
using Color = std::uint32_t;

// All 32 bits set: no colour (a palette entry that does not exist, a pixel outside a surface).
inline constexpr Color kNoColor = 0xFFFFFFFFu;
inline constexpr Color kWhite = 0x00FFFFFFu;
inline constexpr Color kBlack = 0x00000000u;

inline constexpr Color rgb(int r, int g, int b)
{
    return Color(r & 0xFF) | (Color(g & 0xFF) << 8) | (Color(b & 0xFF) << 16);
}

inline QColor toQColor(Color c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline Color fromQColor(const QColor& c)
{
    return rgb(c.red(), c.green(), c.blue());
}

// A QRgb (0xAARRGGBB) pixel as a colour value.
inline constexpr Color fromQRgb(std::uint32_t argb)
{
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// "$" and the value in upper-case hexadecimal, at least six digits: pure red is "$0000FF".
inline QString colorText(Color c)
{
    return QStringLiteral("$") + QStringLiteral("%1").arg(c, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace platform
