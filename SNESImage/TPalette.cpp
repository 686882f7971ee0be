// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "SNESImage/SNESImage.h"

#include "platform/Error.h"
#include "platform/IntParse.h"
#include "platform/TextFile.h"
#include "platform/Vocabulary.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// Both the split of a file into header and entries and the line number in an entry's error rest on
// this count.
constexpr int kHeaderLines = 3;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The characters at positions first to first + 2 (counted from 0), as far as the line reaches.
QStringView fixedField(QStringView line, qsizetype first)
{
    // A field that starts past the end of a short line comes back empty, and one that straddles
    // the end is cut short, so no read leaves the line.
    return first < line.size() ? line.mid(first, 3) : QStringView();
}

// The line's first three blank-separated fields as a colour, or nothing when there are fewer than
// three or one of them is not an integer.
std::optional<platform::Color> parseSeparated(QStringView line)
{
    int channels[3];
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (int& channel : channels) {
        while (i < n && isBlank(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && !isBlank(line[i]))
            ++i;
        // No progress after skipping blanks means the line has run out, so fewer than three fields
        // were found. Anything after the third field is never looked at.
        if (i == start)
            return std::nullopt;
        const auto value = platform::tryStrToInt(line.mid(start, i - start));
        if (!value)
            return std::nullopt;
        channel = *value & 0xFF;
    }
    return platform::rgb(channels[0], channels[1], channels[2]);
}

} // namespace

// Tries the fixed columns first and falls back to separated fields at the first one that fails,
// dropping channels already read. In "16 32 48" the second fixed field is "2 4", which is no
// integer, so the line is reread as 16, 32, 48.
platform::Color parsePaletteLine(QStringView line)
{
    const qsizetype starts[3] = {0, 4, 8};
    int channels[3];
    for (int k = 0; k < 3; ++k) {
        const QStringView text = fixedField(line, starts[k]);
        const auto value = platform::tryStrToInt(text);
        if (!value) {
            if (const auto separated = parseSeparated(line))
                return *separated;
            // The message quotes the fixed field, even though the separated reading failed as
            // well.
            throw platform::Error(platform::notAValidIntegerText(text.toString()));
        }
        // Out-of-range values wrap instead of failing: 300 becomes 44.
        channels[k] = *value & 0xFF;
    }
    return platform::rgb(channels[0], channels[1], channels[2]);
}

QString notPaletteText(const QString& name)
{
    return QStringLiteral("\"%1\" is not a JASC-PAL palette").arg(name);
}

PaletteFileLines readPaletteFile(QIODevice& device, const QString& name)
{
    PaletteFileLines file;
    file.entries = platform::readTextLines(device, name);
    // A file with fewer lines than a full header yields them all as header and no entries; Load
    // turns that into an error.
    const qsizetype header = std::min<qsizetype>(kHeaderLines, file.entries.size());
    file.header = file.entries.first(header);
    file.entries.remove(0, header);
    return file;
}

TPalette::TPalette(const QString& fileName, std::uint8_t depth)
{
    // Standard input is exempt from the existence test because its name need not match a file on
    // disk.
    if (!platform::isStandardInput(fileName) && !QFileInfo::exists(fileName))
        return;
    const std::unique_ptr<QFile> file = platform::inputFile(fileName);
    Load(*file, fileName, depth);
}

TPalette::TPalette(QIODevice& device, const QString& name, std::uint8_t depth)
{
    Load(device, name, depth);
}

void TPalette::Load(QIODevice& device, const QString& name, std::uint8_t depth)
{
    PaletteFileLines file = readPaletteFile(device, name);
    // Deleting the header line by line: the first missing line is reported at index 0.
    if (file.header.size() < kHeaderLines)
        throw platform::Error(platform::listIndexOutOfBoundsText(0));
    // A wrong signature does not stop the load. The name is only remembered, and EntryColor uses
    // it if an entry fails to parse.
    if (file.header.constFirst() != kPaletteSignature)
        FNotPaletteName = name;
    FLines = std::move(file.entries);
    m_fileName = name;
    FColors.assign(std::size_t(FLines.size()), kNotParsed);
    FDepth = depth;
}

// FColors is sized from FLines, not from the parameter, which has already been moved from; this
// relies on FLines being declared before FColors.
TPalette::TPalette(QStringList lines, std::uint8_t depth)
    : FLines(std::move(lines)), FDepth(depth), FColors(std::size_t(FLines.size()), kNotParsed)
{
}

// Does no range check, so callers must pass an index below FLines.size(). When parsing throws, the
// cache slot keeps kNotParsed and the next read parses again.
std::uint32_t TPalette::EntryColor(int index) const
{
    std::uint32_t& cached = FColors[std::size_t(index)];
    if (cached == kNotParsed) {
        try {
            cached = parsePaletteLine(FLines[index]);
        } catch (platform::Error& e) {
            if (FNotPaletteName.isNull()) {
                e.at(index + kHeaderLines + 1).inFile(m_fileName); // the entry's line in the file
                throw;
            }
            throw platform::Error(notPaletteText(FNotPaletteName));
        }
    }
    return cached;
}

std::int32_t TPalette::GetColor(std::uint16_t index) const
{
    if (index >= FLines.size())
        return -1;
    return std::int32_t(EntryColor(index));
}

std::uint8_t bitsPerPixelForDepth(int depthCode)
{
    for (const DepthKind& depth : kDepths) {
        if (depth.code == depthCode)
            return depth.bitsPerPixel;
    }
    return kDepths.back().bitsPerPixel;
}

QString depthBitsText(const QString& separator, const QString& last)
{
    QStringList bits;
    for (const DepthKind& depth : kDepths)
        bits << QString::number(depth.bitsPerPixel);
    return platform::choiceText(bits, separator, last);
}

int colorsPerSubPalette(int depthCode)
{
    return 1 << bitsPerPixelForDepth(depthCode);
}

int TPalette::ColorsPerSubPalette() const
{
    return ::colorsPerSubPalette(FDepth);
}

std::uint8_t TPalette::FindColorIndex(std::uint32_t color, std::uint8_t paletteNumber) const
{
    // With 4 colours per sub-palette, number 2 covers entries 8 to 11; in a palette of 10 lines
    // the search stops after entry 9, and a match there returns 1.
    const int n = ColorsPerSubPalette();
    const std::uint32_t target = ReduceColor(color);
    const int first = paletteNumber * n;
    // Entries past the end of the palette have no colour and never match.
    const int end = std::min(first + n, int(FLines.size()));
    for (int entry = first; entry < end; ++entry) {
        // An unparsable entry ahead of the match raises its error here and ends the search.
        if (ReduceColor(EntryColor(entry)) == target)
            return std::uint8_t(entry - first);
    }
    return 255;
}
