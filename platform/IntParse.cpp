// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/IntParse.h"

#include "platform/Error.h"

namespace platform {

namespace {
// Turns text into a 32-bit integer in one pass from left to right: spaces, sign, hexadecimal
// prefix, then digits gathered in a 64-bit value whose signed range is judged last. hexDigit
// serves both bases, and strToInt turns a missing result into an error.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
} // namespace

std::optional<std::int32_t> tryStrToInt(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // No digits follow: an empty text, "-" and "0x" end here.
    if (i == n)
        return std::nullopt;

    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0 || (!hex && d > 9))
            return std::nullopt;
        value = value * (hex ? 16 : 10) + std::uint64_t(d);
        // Tested after each digit, so the value never passes 32 bits before the next
        // multiplication and a long text cannot wrap the 64-bit one.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hex) {
        const std::uint32_t bits = std::uint32_t(value);
        // Unsigned negation wraps, so "-$1" gives the bits 0xFFFFFFFF, which is -1, the same as
        // "$FFFFFFFF".
        return std::int32_t(negative ? 0u - bits : bits);
    }
    if (negative) {
        // The negative side reaches one further than the positive, and 2147483648 is negated in 64
        // bits because it has no positive 32-bit form.
        if (value > 2147483648ull)
            return std::nullopt;
        return std::int32_t(-std::int64_t(value));
    }
    if (value > 2147483647ull)
        return std::nullopt;
    return std::int32_t(value);
}

std::int32_t strToInt(QStringView text)
{
    if (const auto value = tryStrToInt(text))
        return *value;
    throw Error(notAValidIntegerText(text.toString()));
}

} // namespace platform
