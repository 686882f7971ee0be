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

QString fontSizeRefusal(int size)
{
    if (size < kMinAskedFontSize)
        return QStringLiteral("%1 pt is too small: the smallest size is %2 pt").arg(size).arg(kMinAskedFontSize);
    if (size > kMaxAskedFontSize)
        return QStringLiteral("%1 pt is too large: the largest size is %2 pt").arg(size).arg(kMaxAskedFontSize);
    return QString();
}

std::optional<int> askFontSize(int current)
{
    FontSizeAsker* asker = fontSizeAsker();
    if (!asker)
        return std::nullopt;
    const std::optional<int> size = asker->askFontSize(current);
    if (!size || *size < kMinAskedFontSize || *size > kMaxAskedFontSize)
        return std::nullopt;
    return size;
}

} // namespace platform
