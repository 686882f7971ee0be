/*
 * Keeps one process-wide pointer to the asker and sends each font size question through it,
 * turning a missing asker or an out-of-range answer into no answer.
 */
#include "platform/FontSizeQuestion.h"

namespace platform {

namespace {
FontSizeAsker*& currentAsker()
{
    static FontSizeAsker* asker = nullptr;
    return asker;
}
} // namespace

void setFontSizeAsker(FontSizeAsker* asker)
{
    currentAsker() = asker;
}

FontSizeAsker* fontSizeAsker()
{
    return currentAsker();
}

std::optional<int> askFontSize(int current)
{
    FontSizeAsker* asker = fontSizeAsker();
    if (!asker)
        return std::nullopt;
    const std::optional<int> size = asker->askFontSize(current);
    // Both limits are accepted: 1 and 255 pass, 0 and 256 do not.
    if (!size || *size < kMinAskedFontSize || *size > kMaxAskedFontSize)
        return std::nullopt;
    return size;
}

} // namespace platform
