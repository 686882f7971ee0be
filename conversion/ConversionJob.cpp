// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/ConversionJob.h"

#include "SNESImage/SNESImage.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "platform/Vocabulary.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace conversion {

QStringList fontTypeItems()
{
    return {QStringLiteral("8x8"), QStringLiteral("8x16"), QStringLiteral("16x16")};
}

QStringList alignItems()
{
    return {QStringLiteral("Top"), QStringLiteral("None")};
}

QStringList alignNames()
{
    // Built from alignItems, so a name and its item share one position.
    QStringList names;
    for (const QString& item : alignItems())
        names << item.toLower();
    return names;
}

QStringList depthItems()
{
    QStringList items;
    for (const DepthKind& depth : kDepths)
        items << QString::fromLatin1(depth.item);
    return items;
}

// The positions are those of fontTypeItems, but the codes do not follow them: 8x16 at position 1
// has code 2, and 16x16 at position 2 has code 1. A change to the list's order must be made here
// too.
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
    // The sign is tested before the cast, which would turn a negative item into a huge index.
    // depthItems walks the same kDepths, so positions agree.
    if (item >= 0 && std::size_t(item) < kDepths.size())
        return kDepths[std::size_t(item)].code;
    return std::nullopt;
}

namespace {

// The first position whose code is code, -1 for none.
template <class Rule>
int itemOf(std::uint8_t code, int items, Rule rule)
{
    for (int item = 0; item < items; ++item) {
        // A position without a code yields nullopt, which equals no code.
        if (rule(item) == code)
            return item;
    }
    return -1;
}

} // namespace

int itemOfFontType(std::uint8_t code)
{
    return itemOf(code, int(fontTypeItems().size()), fontTypeOfItem);
}

int itemOfAlignMode(std::uint8_t code)
{
    return itemOf(code, int(alignItems().size()), alignModeOfItem);
}

int itemOfDepthCode(std::uint8_t code)
{
    return itemOf(code, int(depthItems().size()), depthCodeOfItem);
}

int listPositionToSave(int selected, int itemOfCode)
{
    // Position 0 counts as a selection. With none selected the result may still be -1, when
    // itemOfCode found no match.
    return selected >= 0 ? selected : itemOfCode;
}

std::optional<std::uint8_t> depthCodeOfBits(int bitsPerPixel)
{
    for (const DepthKind& depth : kDepths) {
        if (depth.bitsPerPixel == bitsPerPixel)
            return depth.code;
    }
    return std::nullopt;
}

std::uint16_t paletteNumberOfEntry(int entry, std::uint8_t depthCode)
{
    // The division drops the remainder: with 16 colours to a sub-palette, entries 16 to 31 all
    // give 1.
    return std::uint16_t(entry / colorsPerSubPalette(depthCode));
}

int shadowOffsetInRange(int offset)
{
    return std::clamp(offset, platform::kShadowOffsets.low, platform::kShadowOffsets.high);
}

std::unique_ptr<TPalette> openPaletteFile(const QString& path, std::uint8_t depth)
{
    // Standard input has no file to look for. The existence test is no failed open, so ENOENT is
    // named outright.
    if (!platform::isStandardInput(path) && !QFileInfo::exists(path))
        throw platform::Error(platform::cannotOpenFileText(path, platform::systemErrorText(ENOENT)));
    return std::make_unique<TPalette>(path, depth);
}

std::unique_ptr<TPalette> openNamedPaletteFile(const QString& path, std::uint8_t depth)
{
    // This must precede the open, since reading a FIFO could wait for ever.
    platform::refuseSpecialFile(path);
    return openPaletteFile(path, depth);
}

std::optional<QString> paletteEntryFault(const TPalette* palette, int entry, const EntryName& name)
{
    // Tested first because the checks below read the palette's count.
    if (!palette)
        return name(entry) + QStringLiteral(" but there is no palette to take it from");
    // Entries count from 0: with 256 of them, 255 passes and 256 is refused. A negative entry gets
    // the same message.
    if (entry < 0 || entry >= palette->Count())
        return name(entry) + QStringLiteral(" past the palette, which has %1 entries").arg(palette->Count());
    return std::nullopt;
}

} // namespace conversion
