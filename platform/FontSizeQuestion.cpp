// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/FontSizeQuestion.h"

#include "platform/Vocabulary.h"

namespace platform {

// Checks font sizes against kFontSizes, whose two ends are both accepted: one function words the
// refusal, the other filters an asker's answer.
QString fontSizeRefusal(int size)
{
    if (size < kFontSizes.low)
        return QStringLiteral("%1 pt is too small: the smallest size is %2 pt").arg(size).arg(kFontSizes.low);
    if (size > kFontSizes.high)
        return QStringLiteral("%1 pt is too large: the largest size is %2 pt").arg(size).arg(kFontSizes.high);
    return QString();
}

std::optional<int> askFontSize(FontSizeAsker& asker, int current)
{
    const std::optional<int> size = asker.askFontSize(current);
    // The test for a cancel comes first, because an empty optional must not be dereferenced.
    if (!size || !kFontSizes.contains(*size))
        return std::nullopt;
    return size;
}

} // namespace platform
