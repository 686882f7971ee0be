// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/FontSheet.h"

#include "SNESImage/SNESImage.h"
#include "conversion/GlyphTrim.h"
#include "conversion/PlaneOrder.h"
#include "conversion/SurfacePixels.h"
#include "platform/Canvas.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "preview/TileSheetImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>

#include <algorithm>

namespace conversion {

namespace {

// The text chunks of a glyph sheet, read for the values the user does not give.
const QString kChunkCell = QStringLiteral("Vellomar cell size");     // "8x16"
const QString kChunkMargin = QStringLiteral("Vellomar margin");      // "0"
const QString kChunkSpacing = QStringLiteral("Vellomar spacing");    // "0"
const QString kChunkCharacters = QStringLiteral("Vellomar characters");
const QString kChunkAdvances = QStringLiteral("Vellomar advances");  // "6,7,5"
const QString kChunkLineHeight = QStringLiteral("Vellomar line height");

constexpr int kSheetColumns = 16; // cells to a row of a glyph sheet

constexpr int kMaxChunkAdvance = 255;    // a width byte
constexpr int kMaxChunkLineHeight = 255;

// The whole number a text chunk holds, none when the picture has no such chunk; a value that is
// no number from low to high raises an error naming the chunk, the file and the range.
std::optional<int> chunkInt(const QString& path, const QString& key, const QString& text, int low, int high,
                            const QString& what)
{
    // Only a null string means a missing chunk. One that is there but empty goes on to toInt,
    // fails and raises the error.
    if (text.isNull())
        return std::nullopt;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        throw platform::Error(QStringLiteral("The text chunk \"%1\" of the font sheet \"%2\" holds \"%3\"; %4 is %5 to %6 "
                                             "pixels")
                                  .arg(key, path, text, what)
                                  .arg(low)
                                  .arg(high));
    return value;
}

// The geometry the user gives, over the picture's chunks, over the defaults. A chunk whose value
// is taken raises an error when it is no number of its range.
SheetGeometry geometryOf(const QString& path, const QImage& picture, const QVariantMap& given)
{
    namespace p = sheetParameter;
    SheetGeometry g;
    // Without a readable cell size both sides stay 0, which the constructor refuses unless the
    // user's values replace them.
    if (const auto cell = cellSizeOfText(picture.text(kChunkCell))) {
        g.cellWidth = cell->first;
        g.cellHeight = cell->second;
    }
    // Gives a null string for a key the picture lacks, which chunkInt returns as none.
    const auto textOf = [&](const QString& key) {
        const QStringList keys = picture.textKeys();
        return keys.contains(key) ? picture.text(key) : QString();
    };
    // A given margin keeps its chunk from being read at all, so a bad chunk value raises no error
    // when it would not be used. The spacing works the same way.
    if (!given.contains(p::kMargin))
        g.margin = chunkInt(path, kChunkMargin, textOf(kChunkMargin), 0, kMaxSheetGap, QStringLiteral("a margin")).value_or(0);
    if (!given.contains(p::kSpacing))
        g.spacing =
            chunkInt(path, kChunkSpacing, textOf(kChunkSpacing), 0, kMaxSheetGap, QStringLiteral("a spacing")).value_or(0);
    // A given first character also sets the chunk's list aside. cellCharacter prefers a list that
    // is not empty, so the first character would otherwise have no effect.
    if (!given.contains(p::kCharacters) && !given.contains(p::kFirstChar))
        g.characters = picture.text(kChunkCharacters);

    const auto take = [&](QLatin1String name, int& value) {
        if (given.contains(name))
            value = given.value(name).toInt();
    };
    // The size the chunks state, kept before the user's values go over it. Advances written for
    // 8x16 cells say nothing about a 16x16 grid, so a different size leaves both advances and line
    // height at their defaults, the cell's width and height.
    const int writtenWidth = g.cellWidth;
    const int writtenHeight = g.cellHeight;
    take(p::kCellWidth, g.cellWidth);
    take(p::kCellHeight, g.cellHeight);
    take(p::kMargin, g.margin);
    take(p::kSpacing, g.spacing);
    // The chunks' advances and line height, for the grid they were written with only.
    if (g.cellWidth == writtenWidth && g.cellHeight == writtenHeight) {
        // 0, as a glyph sheet without glyphs holds: the cell height.
        g.lineHeight = chunkInt(path, kChunkLineHeight, textOf(kChunkLineHeight), 0, kMaxChunkLineHeight,
                                QStringLiteral("a line height"))
                           .value_or(0);
        const QString advances = textOf(kChunkAdvances);
        // A sheet without glyphs writes an empty list. Splitting it would still give one empty
        // field, which chunkInt would refuse.
        if (!advances.isEmpty()) {
            for (const QString& advance : advances.split(QLatin1Char(','))) {
                // chunkInt returns none for a null string, and the dereference below must not meet
                // that. As an empty string that is not null, the field raises the range error
                // instead.
                const QString value = advance.isNull() ? QStringLiteral("") : advance; // "6,,7": an empty one
                g.advances.push_back(*chunkInt(path, kChunkAdvances, value, 0, kMaxChunkAdvance, QStringLiteral("an advance")));
            }
        }
    }
    if (given.contains(p::kFirstChar))
        g.firstChar = char32_t(given.value(p::kFirstChar).toUInt());
    if (given.contains(p::kCharacters))
        g.characters = given.value(p::kCharacters).toString();
    // Line breaks take no cell: "AB", a break and "CD" name cells 0 to 3.
    g.characters.remove(QLatin1Char('\n'));
    g.characters.remove(QLatin1Char('\r'));
    if (given.contains(p::kBackground))
        g.background = platform::Color(given.value(p::kBackground).toUInt());
    return g;
}

// A PNG's bytes read as big-endian words.
std::uint32_t bigEndian(const QByteArray& bytes, qsizetype at)
{
    // Each byte becomes unsigned before it is widened, since a signed char of 0x89 would otherwise
    // spread ones over the higher bytes. The bytes 00 00 01 2C give 300. The caller makes sure
    // that four bytes follow the position.
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// The CRC-32 a PNG chunk ends with, over its type and data.
std::uint32_t pngCrc(QByteArrayView bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char b : bytes) {
        crc ^= std::uint8_t(b);
        // One step for each bit, lowest first. Subtracting the low bit from 0 gives a mask of all
        // ones or all zeros, so the polynomial is applied only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An indexed PNG whose palette holds fewer colours than its bit depth can index: the palette's
// colour count and the same file with the palette filled up to the depth's range, so that a
// pixel past the palette reads as its own index (libpng reads it as index 0 and Qt says
// nothing). None for any other file.
struct ShortPalette {
    // The entries the file's own palette holds, one more than the highest index a pixel may have.
    int colors;
    QByteArray filled;
};
// Walks the chunks from the signature to the palette. A chunk is a 4-byte length, a 4-byte type,
// the data and a 4-byte CRC, hence the 12 in the steps. The palette has to come before the pixel
// data, so reaching IDAT ends the search, as does a chunk that runs past the end of the file.
std::optional<ShortPalette> shortPalette(const QByteArray& png)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The signature takes 8 bytes and the IHDR chunk 25, so 33 bytes make the reads at 24 and 25
    // below valid. The signature's length is passed as 8 to leave out the literal's closing zero.
    if (png.size() < 33 || !png.startsWith(QByteArrayView(kSignature, 8)) || png.mid(12, 4) != "IHDR")
        return std::nullopt;
    const int bitDepth = std::uint8_t(png[24]);
    // Byte 25 is the colour type, where 3 means indexed. The limits on the depth also bound the
    // shift that gives the range.
    if (std::uint8_t(png[25]) != 3 || bitDepth < 1 || bitDepth > 8)
        return std::nullopt;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = bigEndian(png, at);
        // The loop condition keeps the right side from going negative. Comparing with what is
        // left, instead of adding the length to the position, keeps a huge length from
        // overflowing, and the slices and the step below stay inside the file.
        if (length > std::uint32_t(png.size() - at - 12))
            return std::nullopt;
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT")
            return std::nullopt;
        if (type == "PLTE") {
            const int colors = int(length / 3);
            const int range = 1 << bitDepth;
            // A palette that covers the whole range leaves no index past it.
            if (colors >= range)
                return std::nullopt;
            // The type stands at the front because the CRC covers it along with the data. With 10
            // colours at depth 4 the range is 16, so 30 bytes of palette are followed by 18 zero
            // bytes for the 6 missing entries.
            QByteArray chunk = "PLTE" + png.mid(at + 8, qsizetype(length)) + QByteArray(3 * (range - colors), '\0');
            const auto word = [](std::uint32_t w) {
                const char be[4] = {char(w >> 24), char(w >> 16), char(w >> 8), char(w)};
                return QByteArray(be, 4);
            };
            // The length field counts the data alone, so the 4 bytes of the type come off: 52
            // bytes of chunk give 48 in the example above. The CRC has to be computed anew, since
            // the old one no longer matches the longer data.
            QByteArray filled = png.left(at) + word(std::uint32_t(chunk.size() - 4)) + chunk + word(pngCrc(chunk));
            // Goes on after the old chunk's CRC, so the rest of the file is copied unchanged.
            filled += png.mid(at + 12 + qsizetype(length));
            return ShortPalette{colors, filled};
        }
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

// Refuses an indexed PNG with a pixel whose index is past its palette, naming the first such pixel
// row by row.
void refusePixelsPastPalette(const QString& path, const QByteArray& png)
{
    const std::optional<ShortPalette> shortOne = shortPalette(png);
    if (!shortOne)
        return;
    // A copy that can be changed, as QBuffer takes a pointer to its array. It must outlive the
    // reader.
    QByteArray filled = shortOne->filled;
    QBuffer buffer(&filled);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // One byte a pixel whatever the file's depth, so that a scan line can be read below as an
    // array of indexes.
    const QImage picture = reader.read().convertToFormat(QImage::Format_Indexed8);
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            // With 10 colours, index 9 passes and index 10 is refused.
            if (row[x] >= shortOne->colors)
                throw platform::Error(QStringLiteral("Pixel (%2, %3) of the font sheet \"%1\" is colour %4; its palette "
                                                     "holds colours 0 to %5")
                                          .arg(path)
                                          .arg(x)
                                          .arg(y)
                                          .arg(row[x])
                                          .arg(shortOne->colors - 1));
        }
    }
}

// A code point above U+FFFF becomes two UTF-16 units here, which a single QChar could not hold.
QString characterText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

// The steps build on each other: the picture is decoded, its geometry settled and checked, the
// grid counted, the characters assigned to cells, and last the ink of each cell collected.
// cellRect and cellCharacter are used on the way, so the columns and the character list must be
// set before them. After this, drawing works from the collected ink and leaves the picture alone.
FontSheet::FontSheet(const QString& path, const QVariantMap& given) : m_path(path)
{
    // Read as every input is, within its size limit; a file that does not open raises its error,
    // and a FIFO, a device or a socket is refused before it is opened, as a named palette is.
    platform::refuseSpecialFile(path);
    // Kept beyond the decoding, because refusePixelsPastPalette works on the file's chunks and not
    // on the decoded picture.
    QByteArray bytes = platform::readInputFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Qt's reader refuses a picture past its allocation limit, counted at 4 bytes a pixel whatever
    // the picture's depth, with no word of its size: the size is said here.
    const QSize size = reader.size();
    // A limit of 0 means no limit, and a size the reader cannot tell is left to the read below.
    // The product is taken in 64 bits because large sides overflow an int. With a limit of 256, a
    // picture of 8192x8192 pixels comes to exactly 256 MiB and passes.
    if (const int limit = QImageReader::allocationLimit();
        limit > 0 && size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(limit) * 1024 * 1024)
        throw platform::Error(QStringLiteral("The font sheet \"%1\" is a picture of %2x%3 pixels; a picture is read up to "
                                             "%4 MiB at 4 bytes a pixel")
                                  .arg(path)
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(limit));
    m_picture = reader.read();
    if (m_picture.isNull())
        throw platform::Error(QStringLiteral("Cannot read the font sheet \"%1\": %2").arg(path, reader.errorString()));
    refusePixelsPastPalette(path, bytes);
    m_geometry = geometryOf(path, m_picture, given);
    SheetGeometry& g = m_geometry;
    // This is for a size missing altogether. If only one side is given and no chunk has the other,
    // that other is 0 and the range test below refuses it.
    if (!given.contains(sheetParameter::kCellWidth) && !given.contains(sheetParameter::kCellHeight) &&
        !cellSizeOfText(m_picture.text(kChunkCell)))
        throw platform::Error(QStringLiteral("The font sheet \"%1\" holds no cell size; give the size of its cells "
                                             "(--cell WxH)")
                                  .arg(path));
    // The user's values arrive unchecked from geometryOf. Together with the test of the spacing
    // after it, this keeps the divisors of the grid count at 1 or more.
    if (g.cellWidth < 1 || g.cellWidth > kMaxSheetCell || g.cellHeight < 1 || g.cellHeight > kMaxSheetCell)
        throw platform::Error(QStringLiteral("The cells of the font sheet \"%1\" are %2x%3 pixels; a cell is 1 to %4 "
                                             "pixels wide and high")
                                  .arg(path)
                                  .arg(g.cellWidth)
                                  .arg(g.cellHeight)
                                  .arg(kMaxSheetCell));
    // Values taken from chunks are within this range already, so it is the given ones that can
    // fail here.
    if (g.margin < 0 || g.margin > kMaxSheetGap || g.spacing < 0 || g.spacing > kMaxSheetGap)
        throw platform::Error(QStringLiteral("The margin %2 and spacing %3 of the font sheet \"%1\" are not both 0 to %4 "
                                             "pixels")
                                  .arg(path)
                                  .arg(g.margin)
                                  .arg(g.spacing)
                                  .arg(kMaxSheetGap));
    // No spacing is needed after the last cell, so one is added back before dividing. A width of
    // 34 with margin 1, spacing 1 and cells of 16 gives 34 / 17 = 2 columns; a width of 33 gives
    // 1, as a cell cut off by the edge does not count.
    m_columns = std::max(0, (m_picture.width() - g.margin + g.spacing) / (g.cellWidth + g.spacing));
    m_rows = std::max(0, (m_picture.height() - g.margin + g.spacing) / (g.cellHeight + g.spacing));
    if (m_columns < 1 || m_rows < 1)
        throw platform::Error(QStringLiteral("A grid of %2x%3 cells with a margin of %4 does not fit the font sheet \"%1\" "
                                             "of %5x%6 pixels")
                                  .arg(path)
                                  .arg(g.cellWidth)
                                  .arg(g.cellHeight)
                                  .arg(g.margin)
                                  .arg(m_picture.width())
                                  .arg(m_picture.height()));
    // Counted in code points, so a character that takes two UTF-16 units still fills one cell. The
    // list must be stored before the loop below, which reads it through cellCharacter.
    const QList<uint> listed = g.characters.toUcs4();
    m_listed.assign(listed.cbegin(), listed.cend());
    if (listed.size() > cellCount())
        throw platform::Error(QStringLiteral("The font sheet \"%1\" has %2 cells, fewer than the %3 characters listed")
                                  .arg(path)
                                  .arg(cellCount())
                                  .arg(listed.size()));
    // The first cell without a character ends the loop, since those after it have none either:
    // they too lie past the list or past the last code point.
    for (int cell = 0; cell < cellCount(); ++cell) {
        const std::optional<char32_t> c = cellCharacter(cell);
        if (!c)
            break;
        // Only a list can repeat a character; code points counted up from the first one all
        // differ.
        if (m_cellOf.contains(*c))
            throw platform::Error(QStringLiteral("The character \"%1\" is listed twice for the font sheet \"%2\"")
                                      .arg(characterText(*c), path));
        m_cellOf.insert(*c, cell);
    }

    // Each cell's ink, read once.
    m_indexed = m_picture.colorCount() > 0;
    // Leaves two pixel layouts for the loops below, indexes that pixelIndex can read or 32-bit
    // colours. Whether there is a colour table has to be asked before this conversion, which
    // depends on the answer.
    m_picture = m_picture.convertToFormat(m_indexed ? QImage::Format_Indexed8 : QImage::Format_ARGB32);
    const QList<QRgb> table = m_picture.colorTable();
    // Used for RGB pictures only, as an indexed one has index 0 for its background.
    const QRgb background = g.background ? QRgb(0xFF000000u | platform::toQColor(*g.background).rgb())
                                         : m_picture.pixel(0, 0);
    // Every cell gets an entry, even one without a character, so a cell number is always a valid
    // position here.
    m_inks.resize(std::size_t(cellCount()));
    for (int cell = 0; cell < cellCount(); ++cell) {
        const QRect r = cellRect(cell);
        std::vector<Ink>& inks = m_inks[std::size_t(cell)];
        for (int y = 0; y < r.height(); ++y) {
            for (int x = 0; x < r.width(); ++x) {
                if (m_indexed) {
                    const int index = m_picture.pixelIndex(r.x() + x, r.y() + y);
                    // An index past the colour table reads as 0 through value(), which becomes
                    // opaque black instead of an access out of range.
                    if (index != 0)
                        inks.push_back({std::uint8_t(x), std::uint8_t(y), std::uint8_t(index),
                                        0xFF000000u | table.value(index)});
                } else {
                    const QRgb pixel = m_picture.pixel(r.x() + x, r.y() + y);
                    // Colours are compared without their alpha. Ink that is partly transparent is
                    // stored solid: over a white background, 0x80FF0000 is kept as 0xFFFF0000.
                    if (qAlpha(pixel) != 0 && (pixel & 0xFFFFFFu) != (background & 0xFFFFFFu))
                        inks.push_back({std::uint8_t(x), std::uint8_t(y), 0, 0xFF000000u | pixel});
                }
            }
        }
    }
}

// Spacing lies between cells and the margin before the first. With margin 1, spacing 1, cells of
// 16x16 and 2 columns, cell 3 is column 1 of row 1 and starts at (18, 18).
QRect FontSheet::cellRect(int cell) const
{
    const SheetGeometry& g = m_geometry;
    const int column = cell % m_columns;
    const int row = cell / m_columns;
    return QRect(g.margin + column * (g.cellWidth + g.spacing), g.margin + row * (g.cellHeight + g.spacing), g.cellWidth,
                 g.cellHeight);
}

// A list that is not empty decides alone, and cells past its end have no character. Without one,
// the code points run on from the first: from 32, cell 33 is 65, the letter A.
std::optional<char32_t> FontSheet::cellCharacter(int cell) const
{
    if (!m_listed.empty()) {
        if (cell >= 0 && std::size_t(cell) < m_listed.size())
            return m_listed[std::size_t(cell)];
        return std::nullopt;
    }
    // Added in 64 bits so that a large first character cannot wrap round to a valid code point.
    const std::uint64_t code = std::uint64_t(m_geometry.firstChar) + std::uint64_t(cell);
    if (code > 0x10FFFF)
        return std::nullopt;
    return char32_t(code);
}

// Goes through the inks in the order given, each drawing the whole cell at its own offset, so a
// later ink covers an earlier one where they meet.
void FontSheet::draw(platform::Surface& surface, char32_t c, std::span<const platform::GlyphInk> inks)
{
    const auto found = m_cellOf.constFind(c);
    if (found == m_cellOf.constEnd())
        return;
    const int cell = *found;
    const int width = surface.width();
    const int height = surface.height();
    std::uint32_t* const bits = surface.bits();
    // Counted in 32-bit pixels and not in bytes, as it indexes the pixel pointer directly.
    const qsizetype stride = surface.stride();
    for (const platform::GlyphInk& ink : inks) {
        const std::uint32_t shadow = platform::toRgb32(ink.color);
        for (const Ink& p : m_inks[std::size_t(cell)]) {
            const int x = ink.x + p.x;
            const int y = ink.y + p.y;
            std::uint32_t value = p.rgb;
            if (ink.shadow) {
                value = shadow;
            } else if (m_indexed && ink.indexColors > 0) {
                // Tested before the clipping below, so an index that does not fit raises the error
                // even where the pixel would fall outside the surface. With 16 colours, index 15
                // passes and 16 does not.
                if (p.index >= ink.indexColors) {
                    // The error names the pixel's place in the whole picture, where the user can
                    // find it, not its place in the cell.
                    const QRect r = cellRect(cell);
                    throw platform::Error(
                        QStringLiteral("Pixel (%1, %2) of the font sheet \"%3\", in the cell of \"%4\", is colour %5; "
                                       "the tiles take colours 0 to %6")
                            .arg(r.x() + p.x)
                            .arg(r.y() + p.y)
                            .arg(m_path, characterText(c))
                            .arg(p.index)
                            .arg(ink.indexColors - 1));
                }
                value = indexPixel(p.index);
            }
            // Ink offsets may be negative or reach over an edge, so each pixel is clipped by
            // itself and a glyph partly outside keeps its visible part.
            if (x >= 0 && y >= 0 && x < width && y < height)
                bits[std::ptrdiff_t(y) * stride + x] = value;
        }
    }
}

// Marks each ink as a shadow, which makes draw use the given colour in place of the sheet's own.
// The pen moves on by advance() for characters the sheet lacks too, leaving a gap one cell wide.
void FontSheet::drawShadowText(platform::Surface& surface, int x, int y, const QString& text, platform::Color color)
{
    for (const char32_t c : text.toUcs4()) {
        const platform::GlyphInk ink{x, y, color, true};
        draw(surface, c, std::span<const platform::GlyphInk>(&ink, 1));
        x += advance(c);
    }
}

// The list of advances may be shorter than the grid. With 6,7,5 and cells 8 wide, cell 2 moves the
// pen by 5 and cell 3 by 8.
int FontSheet::advance(char32_t c) const
{
    const auto found = m_cellOf.constFind(c);
    if (found != m_cellOf.constEnd() && std::size_t(*found) < m_geometry.advances.size())
        return m_geometry.advances[std::size_t(*found)];
    return m_geometry.cellWidth;
}

int FontSheet::lineHeight() const
{
    return m_geometry.lineHeight > 0 ? m_geometry.lineHeight : m_geometry.cellHeight;
}

// Works in two passes. The first picks the glyphs and finds the cell size they share, the second
// rebuilds each glyph's pixels from the bit planes of its tiles. The text chunks set at the end
// are the ones geometryOf reads back, so the two must change together.
QImage glyphSheetImage(const TSNESFontObject& store, const TileMap& map, const TPalette* palette)
{
    // Each character's first glyph, in glyph order.
    std::vector<std::size_t> glyphs;
    QSet<char32_t> seen;
    int cellWidth = 1;
    int cellHeight = 1;
    for (std::size_t g = 0; g < map.glyphs.size(); ++g) {
        const GlyphRecord& glyph = map.glyphs[g];
        // One cell for each character, because FontSheet refuses a list that names one twice.
        if (seen.contains(glyph.character))
            continue;
        seen.insert(glyph.character);
        glyphs.push_back(g);
        cellWidth = std::max(cellWidth, 8 * tileCount(glyph.width));
        cellHeight = std::max(cellHeight, 8 * tileCount(glyph.height));
    }
    if (glyphs.empty())
        cellWidth = cellHeight = 8; // one empty cell: a picture has a pixel at least
    if (cellWidth > kMaxSheetCell || cellHeight > kMaxSheetCell)
        throw platform::Error(QStringLiteral("The glyphs' tiles need cells of %1x%2 pixels; a glyph sheet's cell is at "
                                             "most %3 pixels wide and high")
                                  .arg(cellWidth)
                                  .arg(cellHeight)
                                  .arg(kMaxSheetCell));

    const int columns = std::clamp<int>(int(glyphs.size()), 1, kSheetColumns);
    // Rounds up to whole rows: 17 glyphs give 32 / 16 = 2. No glyphs would give 0, hence the
    // minimum of 1.
    const int rows = std::max<int>(1, (int(glyphs.size()) + kSheetColumns - 1) / kSheetColumns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_Indexed8);
    const std::uint8_t bpp = map.bitsPerPixel;
    QList<QRgb> table;
    for (const platform::Color c : preview::sheetColors(palette, bpp, map.paletteNumber))
        table.push_back(platform::toQColor(c).rgb());
    // Must come before the pixels are written, as setPixel refuses an index that the colour table
    // does not hold.
    sheet.setColorTable(table);
    // A new QImage starts with undefined pixels. Index 0 reads back as no ink, also in the cells
    // left over in the last row.
    sheet.fill(0);

    const QByteArray& area = store.TileBytes();
    // The bytes of one tile: 8 rows with one byte for each plane, so 32 at 4 bits a pixel.
    const int tileSize = 8 * bpp;
    QString characters;
    QStringList advances;
    int lineHeight = 0;
    for (std::size_t cell = 0; cell < glyphs.size(); ++cell) {
        const std::size_t g = glyphs[cell];
        const GlyphRecord& glyph = map.glyphs[g];
        // Characters and advances are added in cell order, so that entry n of both belongs to cell
        // n when the sheet is read.
        characters += characterText(glyph.character);
        advances << QString::number(glyph.width);
        lineHeight = std::max(lineHeight, glyph.height);
        // Cell 18 lands in column 2 of row 1. With fewer than 16 glyphs the sheet is narrower than
        // kSheetColumns, but all its cells are then in row 0 and the division still holds.
        const int x0 = int(cell % kSheetColumns) * cellWidth;
        const int y0 = int(cell / kSheetColumns) * cellHeight;
        // These numbers are positions in map.tiles; the tile's number in the store is the entry's
        // own tile value.
        for (std::int32_t t = glyph.firstTile; t < glyph.firstTile + glyph.tileCount; ++t) {
            const PlacedTile& placed = map.tiles[std::size_t(t)];
            // A tile another glyph wrote over later holds none of this glyph's pixels.
            if (glyphAtTile(map, placed.tile) != std::int32_t(g))
                continue;
            const qsizetype offset = qsizetype(placed.tile) * tileSize;
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    int index = 0;
                    for (int p = 0; p < bpp; ++p) {
                        const qsizetype at = offset + tileByteOffset(bpp, map.order, r, p);
                        // The leftmost pixel is the highest bit of the byte, and plane p gives bit
                        // p of the index: bits set in planes 0 and 2 make 1 + 4 = 5. A byte past
                        // the end of the stored tiles counts as zero.
                        if (at < area.size() && (std::uint8_t(area[at]) >> (7 - c)) & 1)
                            index |= 1 << p;
                    }
                    sheet.setPixel(x0 + 8 * placed.column + c, y0 + 8 * placed.row + r, uint(index));
                }
            }
        }
    }
    sheet.setText(kChunkCell, cellSizeText(cellWidth, cellHeight));
    // The cells lie edge to edge, so margin and spacing are both 0.
    sheet.setText(kChunkMargin, QStringLiteral("0"));
    sheet.setText(kChunkSpacing, QStringLiteral("0"));
    sheet.setText(kChunkCharacters, characters);
    sheet.setText(kChunkAdvances, advances.join(QLatin1Char(',')));
    sheet.setText(kChunkLineHeight, QString::number(lineHeight));
    return sheet;
}

// Relies on the constructor counting whole cells only: every outline then lies inside the picture,
// also after enlarging.
QImage fontSheetGridImage(const FontSheet& sheet, int zoom)
{
    zoom = std::max(1, zoom);
    const QImage& picture = sheet.picture();
    // Converted first, because the outline colours need not be in an indexed picture's table. The
    // default scaling repeats pixels without blending them.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32).scaled(picture.size() * zoom);
    for (int cell = 0; cell < sheet.cellCount(); ++cell) {
        const QRect r = sheet.cellRect(cell);
        // right() and bottom() are the last pixels inside the box, so the loops include them. A
        // cell 8 wide at 0, enlarged 3 times, spans 0 to 23.
        const QRect box(r.topLeft() * zoom, r.size() * zoom);
        // Tests whether there is a character, not its value, so code point 0 counts as one.
        const QRgb line = sheet.cellCharacter(cell) ? kGridColor : kUnusedCellColor;
        for (int x = box.left(); x <= box.right(); ++x) {
            image.setPixel(x, box.top(), line);
            image.setPixel(x, box.bottom(), line);
        }
        for (int y = box.top(); y <= box.bottom(); ++y) {
            image.setPixel(box.left(), y, line);
            image.setPixel(box.right(), y, line);
        }
    }
    return image;
}

// The function passed to keep runs only when the description has changed, and before keep returns,
// so capturing by reference is enough. Errors of the FontSheet constructor pass through to the
// caller.
platform::GlyphSource& sheetGlyphs(const GlyphSourceDescription& described, platform::FontSource&, MadeGlyphs& made)
{
    return made.keep(described, [&] {
        return std::make_unique<FontSheet>(described.parameters.value(sheetParameter::kFile).toString(),
                                           described.parameters);
    });
}

} // namespace conversion
