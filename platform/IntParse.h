// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// Reads a whole text as a 32-bit integer: leading spaces, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing else. Decimal values must fit in
// 32 signed bits; hexadecimal ones in 32 bits (taken as two's complement). No value otherwise.
std::optional<std::int32_t> tryStrToInt(QStringView text);

// As tryStrToInt, but a text that is not an integer raises "'%s' is not a valid integer value".
std::int32_t strToInt(QStringView text);

} // namespace platform
