#include "conversion/ConversionJob.h"

#include "SNESImage/SNESImage.h"
#include "platform/TextFile.h"
#include "settings/AlphabetFile.h"

#include <algorithm>

namespace conversion {

std::optional<std::uint8_t> fontTypeOfItem(int item)
{
    switch (item) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint8_t> alignModeOfItem(int item)
{
    if (item == 0 || item == 1)
        return std::uint8_t(item + 1);
    return std::nullopt;
}

std::optional<std::uint8_t> depthCodeOfItem(int item)
{
    if (item >= 0 && item <= 2)
        return std::uint8_t(item);
    return std::nullopt;
}

std::optional<std::uint8_t> depthCodeOfBits(int bitsPerPixel)
{
    for (std::uint8_t code = 0; code <= 2; ++code) {
        if (BitsPerPixelForDepth(code) == bitsPerPixel)
            return code;
    }
    return std::nullopt;
}

std::uint16_t paletteNumberOfEntry(int entry, std::uint8_t depthCode)
{
    return std::uint16_t(entry / ColorsPerSubPalette(depthCode));
}

int shadowOffsetInRange(int offset)
{
    return std::clamp(offset, kMinShadowOffset, kMaxShadowOffset);
}

void applyAlphabetSettings(ConversionJob& job, const settings::AlphabetSettings& alphabet)
{
    job.text = alphabet.text;
    if (const auto code = fontTypeOfItem(alphabet.fontType))
        job.fontType = *code;
    if (const auto code = alignModeOfItem(alphabet.align))
        job.alignMode = *code;
    if (const auto code = depthCodeOfItem(alphabet.depth))
        job.depthCode = *code;
    job.shadowOn = alphabet.shadow;
    if (alphabet.shadow) {
        job.shadowX = shadowOffsetInRange(alphabet.xDiff);
        job.shadowY = shadowOffsetInRange(alphabet.yDiff);
    }
}

FixedPassInputs passInputsOf(const ConversionJob& job, const TPalette* palette)
{
    FixedPassInputs inputs;
    static_cast<ConversionJob&>(inputs) = job;
    inputs.lines = platform::splitLines(job.text);
    inputs.palette = palette;
    return inputs;
}

} // namespace conversion
