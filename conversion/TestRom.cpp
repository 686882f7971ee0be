// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/TestRom.h"

#include "SNESImage/SNESImage.h"
#include "conversion/GlyphTiles.h"
#include "palette/Cgram.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "preview/TileSheetImage.h"
#include "preview/TileView.h"

#include <QHash>

#include <algorithm>
#include <cstdint>

namespace conversion {

namespace {

// The places of examples/vwf/testrom.inc as offsets in the image: bank b of the LoROM image is
// file bytes 0x8000 b to 0x8000 b + 0x7FFF, its CPU addresses $b:8000 to $b:FFFF.
constexpr int kBankSize = 0x8000;
constexpr int kTiles = 1 * kBankSize;
constexpr int kData = 2 * kBankSize;
constexpr int kBpp = kData + 0x00;
constexpr int kPalette = kData + 0x01;
constexpr int kSpacing = kData + 0x02;
constexpr int kLineCount = kData + 0x03;
constexpr int kBackdrop = kData + 0x04;
constexpr int kCgramBytes = kData + 0x06;
constexpr int kCgram = kData + 0x10;
constexpr int kCgramRoom = 0x200;
constexpr int kWidths = kData + 0x210;
constexpr int kGlyphs = kData + 0x310;
constexpr int kLines = kData + 0x510;
constexpr int kHeap = kData + 0x540;
constexpr int kDataEnd = kData + kBankSize;
constexpr std::uint8_t kLineEnd = 0xFF;
// The header: the checksum's complement and the checksum, at $00:FFDC.
constexpr int kChecksum = 0x7FDC;
constexpr int kMaxSubPalette = 7;

void checkDepth(const TileMap& map)
{
    if (map.bitsPerPixel != 2 && map.bitsPerPixel != 4)
        throw platform::Error(QStringLiteral("The test ROM's routine draws 2 and 4 bpp tiles, not %1 bpp").arg(map.bitsPerPixel));
    if (map.paletteNumber > kMaxSubPalette)
        throw platform::Error(
            QStringLiteral("The test ROM draws with sub-palettes 0 to %1, not %2").arg(kMaxSubPalette).arg(map.paletteNumber));
}

// The glyph the sample line draws for c (the first of its character), refused when there is
// none or its number does not fit in a byte of the ROM's text.
const GlyphRecord& glyphFor(const TileMap& map, char32_t c)
{
    const std::int32_t g = firstGlyphOf(map, c);
    if (g < 0)
        throw platform::Error(QStringLiteral("The test ROM cannot show %1: no glyph stands for it").arg(platform::characterText(c)));
    const GlyphRecord& glyph = map.glyphs[std::size_t(g)];
    if (glyph.number >= kTestRomGlyphLimit)
        throw platform::Error(QStringLiteral("The test ROM's text holds glyphs 0 to %1; %2 is glyph %3")
                                  .arg(kTestRomGlyphLimit - 1)
                                  .arg(platform::characterText(c))
                                  .arg(glyph.number));
    return glyph;
}

void putWord(QByteArray& rom, int at, unsigned value)
{
    rom[at] = char(value & 0xFF);
    rom[at + 1] = char((value >> 8) & 0xFF);
}

// The CPU address of a place in the data bank, as the bank's tables hold it.
unsigned dataAddress(int at)
{
    return unsigned(at - kData) + 0x8000u;
}

} // namespace

QStringList testRomLines(const QString& text, const TSNESFontObject& store, const TileMap& map, int spacing)
{
    checkDepth(map);
    spacing = std::clamp(spacing, preview::kMinSampleSpacing, preview::kMaxSampleSpacing);
    const QStringList given = platform::splitLines(text);
    // Each character takes a byte of the data block: a text longer than the block is refused
    // before it is laid out.
    qsizetype characters = 0;
    for (const QString& line : given)
        characters += line.toUcs4().size();
    if (characters > kDataEnd - kHeap)
        throw platform::Error(QStringLiteral("The text has %1 characters; the test ROM's data holds at most %2")
                                  .arg(characters)
                                  .arg(kDataEnd - kHeap));

    // Each glyph's right edge past the pen, as the sample line lays it out; the line measured as it
    // grows: as wide as its last pen position and every glyph's edge.
    struct Extent {
        const GlyphRecord* glyph;
        qint64 right;
    };
    QHash<char32_t, Extent> extents;
    const auto extentOf = [&](char32_t c) {
        auto found = extents.constFind(c);
        if (found != extents.constEnd())
            return *found;
        const GlyphRecord& glyph = glyphFor(map, c);
        return *extents.insert(c, Extent{&glyph, preview::sampleGlyphRight(map, glyph)});
    };

    const auto tooWide = [](char32_t c) {
        throw platform::Error(QStringLiteral("The glyph of %1 is wider than a line of the test ROM, %2 pixels")
                                  .arg(platform::characterText(c))
                                  .arg(kTestRomLineWidth));
    };
    QStringList lines;
    for (const QString& each : given) {
        const QList<uint> code = each.toUcs4();
        for (const uint c : code)
            extentOf(c);
        QString line;
        qint64 pen = 0;
        qint64 right = 0;
        for (const uint c : code) {
            const Extent e = extentOf(c);
            const qint64 nextPen = pen + store.Width(e.glyph->number) + spacing;
            const qint64 nextRight = std::max(right, pen + e.right);
            const qint64 width = std::max<qint64>({1, nextPen, nextRight});
            if (width <= kTestRomLineWidth) {
                line += platform::characterString(c);
                pen = nextPen;
                right = nextRight;
                continue;
            }
            if (line.isEmpty())
                tooWide(c);
            lines << line;
            line = platform::characterString(c);
            pen = store.Width(e.glyph->number) + spacing;
            right = e.right;
            if (std::max<qint64>({1, pen, right}) > kTestRomLineWidth)
                tooWide(c);
        }
        lines << line;
    }
    if (lines.size() > kTestRomMaxLines)
        throw platform::Error(QStringLiteral("The text takes %1 lines of the test ROM's screen, which holds %2")
                                  .arg(lines.size())
                                  .arg(kTestRomMaxLines));
    return lines;
}

QByteArray testRomBytes(const QString& text, const TSNESFontObject& store, const TileMap& map, const TPalette* palette,
                        int spacing)
{
    spacing = std::clamp(spacing, preview::kMinSampleSpacing, preview::kMaxSampleSpacing);
    const QStringList lines = testRomLines(text, store, map, spacing);
    QByteArray rom = testRomImage();
    rom.detach();

    // The tiles as the video memory takes them: 4 bpp tiles of the row order in the plane pairs.
    for (int tile = 0; tile < TSNESFontObject::kTileAreaSize / (8 * map.bitsPerPixel); ++tile) {
        const int at = tile * 8 * map.bitsPerPixel;
        for (int row = 0; row < 8; ++row) {
            for (int plane = 0; plane < map.bitsPerPixel; ++plane)
                rom[kTiles + at + tileByteOffset(map.bitsPerPixel, TileByteOrder::PlanePairs, row, plane)] =
                    char(store.Tiles()[at + tileByteOffset(map.bitsPerPixel, map.order, row, plane)]);
        }
    }
    rom[kBpp] = char(map.bitsPerPixel);
    rom[kPalette] = char(map.paletteNumber);
    rom[kSpacing] = char(spacing);
    rom[kLineCount] = char(lines.size());

    // The palette as its colour memory bytes; the sub-palette's entries past them in the colours
    // the sample line gives them, and colour 0 behind everything in the sub-palette's colour 0.
    const QByteArray cgramBytes = palette ? cgram::cgramBytes(*palette) : QByteArray();
    std::copy(cgramBytes.begin(), cgramBytes.end(), rom.begin() + kCgram);
    const std::vector<platform::Color> colors = preview::sheetColors(palette, map.bitsPerPixel, map.paletteNumber);
    const int first = int(map.paletteNumber) * int(colors.size());
    for (int i = 0; i < int(colors.size()); ++i) {
        if (2 * (first + i) >= cgramBytes.size())
            putWord(rom, kCgram + 2 * (first + i), cgram::snesColor(colors[std::size_t(i)]));
    }
    putWord(rom, kCgramBytes, unsigned(std::max<qsizetype>(cgramBytes.size(), 2 * (first + qsizetype(colors.size())))));
    putWord(rom, kBackdrop, cgram::snesColor(colors.front()));
    static_assert(2 * 8 * 16 <= kCgramRoom);

    for (int n = 0; n < kTestRomGlyphLimit; ++n)
        rom[kWidths + n] = char(store.Width(n));

    // Each glyph of the text: its tiles in the band, as (tile number, x offset, row).
    int heap = kHeap;
    const auto room = [&](int bytes) {
        if (heap + bytes > kDataEnd)
            throw platform::Error(QStringLiteral("The glyphs of the text have more tiles than the test ROM has room for"));
    };
    QHash<std::uint16_t, bool> listed;
    for (const QString& line : lines) {
        for (const uint c : line.toUcs4()) {
            const GlyphRecord& glyph = glyphFor(map, c);
            if (listed.contains(glyph.number))
                continue;
            listed.insert(glyph.number, true);
            const std::vector<PlacedTile> tiles = lineTiles(map, glyph);
            room(1 + 4 * int(tiles.size()));
            putWord(rom, kGlyphs + 2 * glyph.number, dataAddress(heap));
            rom[heap++] = char(tiles.size());
            for (const PlacedTile& t : tiles) {
                putWord(rom, heap, unsigned(t.tile));
                rom[heap + 2] = char(8 * t.column);
                rom[heap + 3] = char(t.row);
                heap += 4;
            }
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<uint> characters = lines[i].toUcs4();
        room(int(characters.size()) + 1);
        putWord(rom, kLines + 2 * int(i), dataAddress(heap));
        for (const uint c : characters)
            rom[heap++] = char(glyphFor(map, c).number);
        rom[heap++] = char(kLineEnd);
    }

    // The checksum: the sum of every byte with the complement $FFFF and the checksum 0 in place.
    putWord(rom, kChecksum, 0xFFFF);
    putWord(rom, kChecksum + 2, 0);
    unsigned sum = 0;
    for (const char b : std::as_const(rom))
        sum += std::uint8_t(b);
    putWord(rom, kChecksum, ~sum & 0xFFFF);
    putWord(rom, kChecksum + 2, sum & 0xFFFF);
    return rom;
}

} // namespace conversion
