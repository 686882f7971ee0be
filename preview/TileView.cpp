// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "preview/TileView.h"

#include "SNESImage/SNESImage.h"
#include "platform/ImageFile.h"
#include "platform/TextFile.h"
#include "preview/TileSheetImage.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <cstring>

namespace preview {

namespace {

// Draws the zoomed tile sheet with its marks, finds and describes the tile under a point, and sets
// a text as a sample line from the stored tiles. For the view, tileFlags first reduces the map to
// one byte per tile, and tileViewImage then paints only the requested area from the sheet and
// those bytes. Size, painting and hit test clamp the zoom alike and count 16 tiles to a row, which
// must stay so for a click to find the tile drawn there. The sample line bypasses the sheet and
// decodes tile bytes itself. The flags are single bits because one tile can carry several.
enum TileFlag : std::uint8_t {
    kUsed = 1,
    kIncomplete = 2,
    kSelected = 4,
    kWidthSet = 8,
};

// A platform colour holds red in its lowest byte, the reverse of QRgb: 0x0000FF comes out as
// qRgb(255, 0, 0).
QRgb toRgb(platform::Color c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The pixels of an image that shows the part clip of a picture: (0, 0) of the image is the top-left
// pixel of clip.
struct Target {
    // Keeps a raw pointer into the image, so the image must outlive the target. The stride is
    // counted in pixels, which holds for 32-bit formats only.
    explicit Target(QImage& image, const QRect& clip)
        : bits(reinterpret_cast<QRgb*>(image.bits())), stride(image.bytesPerLine() / 4), clip(clip)
    {
    }
    QRgb* line(int y) const { return bits + std::ptrdiff_t(y) * stride; }

    QRgb* bits;
    qsizetype stride;
    QRect clip;
};

// Fills the part of rect (picture pixels) that lies in the target's clip.
void fill(const Target& target, QRect rect, QRgb color)
{
    rect = rect.intersected(target.clip);
    if (rect.isEmpty())
        return;
    // From picture coordinates to image coordinates; this has to follow the intersection, which is
    // done in picture coordinates.
    rect.translate(-target.clip.topLeft());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QRgb* line = target.line(y);
        // QRect's right() and bottom() are the last pixels inside, hence the + 1 here and the <=
        // in the loop.
        std::fill(line + rect.left(), line + rect.right() + 1, color);
    }
}

// A one-pixel outline along the edges of rect.
void outline(const Target& target, const QRect& r, QRgb color)
{
    fill(target, QRect(r.left(), r.top(), r.width(), 1), color);
    fill(target, QRect(r.left(), r.bottom(), r.width(), 1), color);
    fill(target, QRect(r.left(), r.top(), 1, r.height()), color);
    fill(target, QRect(r.right(), r.top(), 1, r.height()), color);
}

std::vector<std::uint8_t> tileFlags(int tiles, const conversion::TileMap& map,
                                    const conversion::WidthOverrides& overrides, std::int32_t selected)
{
    std::vector<std::uint8_t> flags(std::size_t(std::max(tiles, 0)), 0);
    // The map may name tiles the sheet does not have; the range check drops them instead of
    // writing outside flags.
    const auto mark = [&](int tile, std::uint8_t flag) {
        if (tile >= 0 && tile < tiles)
            flags[std::size_t(tile)] |= flag;
    };
    for (int t = 0; t < tiles; ++t) {
        if (conversion::glyphAtTile(map, t) >= 0)
            mark(t, kUsed);
    }
    const std::vector<bool> incomplete = conversion::incompleteTiles(map);
    for (std::size_t t = 0; t < incomplete.size(); ++t) {
        if (incomplete[t])
            mark(int(t), kIncomplete);
    }
    for (std::size_t g = 0; g < map.glyphs.size(); ++g) {
        const conversion::GlyphRecord& glyph = map.glyphs[g];
        // A glyph without tiles has no first tile, and the lookups below would read another
        // glyph's entry or run past the end.
        if (glyph.tileCount == 0)
            continue;
        // A negative selection matches no glyph, so nothing is marked as selected.
        if (std::int32_t(g) == selected) {
            for (std::int32_t i = 0; i < glyph.tileCount; ++i)
                mark(map.tiles[std::size_t(glyph.firstTile + i)].tile, kSelected);
        }
        // Only the glyph's first tile gets the width mark, so a glyph of several tiles shows one
        // corner mark, not one on each.
        if (!overrides.isEmpty() && overrides.find(glyph.character))
            mark(map.tiles[std::size_t(glyph.firstTile)].tile, kWidthSet);
    }
    return flags;
}

} // namespace

QRgb sheetBackground(const TPalette* palette, const conversion::TileMap& map)
{
    // Index 0 is the background. The colour list holds at least one entry at any depth, so front()
    // is valid.
    return toRgb(sheetColors(palette, map.bitsPerPixel, map.paletteNumber).front());
}

QSize tileViewSize(const QImage& sheet, int zoom)
{
    const int z = std::clamp(zoom, kMinTileZoom, kMaxTileZoom);
    return QSize(sheet.width() * z, sheet.height() * z);
}

QImage tileViewImage(const QImage& sheet, const conversion::TileMap& map, const conversion::WidthOverrides& overrides,
                     const TileViewOptions& options, const QRect& area)
{
    const int z = std::clamp(options.zoom, kMinTileZoom, kMaxTileZoom);
    // From here on clip is in view pixels and lies wholly inside the view, so no row or column
    // computed from it can leave the sheet.
    const QRect clip = area.intersected(QRect(QPoint(0, 0), tileViewSize(sheet, z)));
    if (clip.isEmpty())
        return QImage();
    QImage image(clip.size(), QImage::Format_RGB32);
    const Target target(image, clip);
    // Whole sheet rows count, including blank places after the last tile: a sheet 24 pixels high
    // gives 48. The flag lookup below needs an entry for each of them.
    const int tiles = (sheet.height() / 8) * 16;
    const std::vector<std::uint8_t> flags = tileFlags(tiles, map, overrides, options.selectedGlyph);
    const int side = 8 * z;
    const int width = outlineWidth(z);
    // Capped at the tile's side so that the corner mark cannot start in the tile to the left.
    const int markSize = std::min(widthMarkSize(z), side);
    const int columns = sheet.width() / 8;
    const QRgb ringColor[2] = {kSelectionColor, kIncompleteColor}; // by whether the tile is incomplete
    // Pixels from to to (not included) of a tile's view row in an outline's colour. At 1x, where an
    // outline would hide whole sheet pixels, only those that show the background: the ink shows
    // through. under is the tile's row of sheet pixels.
    const auto ring = [z, &options](QRgb* tile, const QRgb* under, int from, int to, QRgb color) {
        if (z > 1) {
            std::fill(tile + from, tile + to, color);
            return;
        }
        for (int x = from; x < to; ++x) {
            // Compares the sheet's own pixel, not the one in the view, which may already be dimmed
            // or covered by the grid.
            if (under[x] == options.background)
                tile[x] = color;
        }
    };

    // Row by row, for the whole width of the sheet: the blocks of a sheet row (dimmed in unused
    // tiles) with the grid's columns and the outlines' left and right edges made once per sheet row
    // and copied to each view row it covers; the rows of a tile's top and bottom edges, the grid's
    // rows and the corner marks drawn over that copy.
    std::vector<QRgb> inner(std::size_t(sheet.width()) * std::size_t(z));
    std::vector<QRgb> row(inner.size());
    const std::size_t rowBytes = std::size_t(clip.width()) * sizeof(QRgb);
    // No sheet row has this number, so the first view row always builds inner.
    int madeFor = -1;
    for (int y = 0; y < clip.height(); ++y) {
        const int vy = clip.top() + y;
        // At zoom 3 a tile is 24 view pixels high, so view row 50 shows sheet row 16 and is row 2
        // of its tile; the flags for tile row 2 start at 32.
        const int sy = vy / z;
        const int dy = vy % side;
        const std::uint8_t* tileFlag = flags.data() + std::size_t(sy / 8) * 16;
        if (sy != madeFor) {
            const auto* source = reinterpret_cast<const QRgb*>(sheet.constScanLine(sy));
            QRgb* out = inner.data();
            for (int tx = 0; tx < columns; ++tx) {
                const bool used = tileFlag[tx] & kUsed;
                for (int x = 0; x < 8; ++x) {
                    const QRgb c = used ? source[8 * tx + x] : dimmed(source[8 * tx + x]);
                    for (int k = 0; k < z; ++k)
                        *out++ = c;
                }
            }
            // A second pass, because grid and outlines overwrite the blocks. The order within a
            // tile matters too: the grid column comes first so that an outline covers it.
            for (int tx = 0; tx < columns; ++tx) {
                QRgb* tile = inner.data() + std::size_t(tx) * std::size_t(side);
                if (options.grid)
                    tile[0] = kGridColor;
                const std::uint8_t f = tileFlag[tx];
                if (!(f & (kIncomplete | kSelected)))
                    continue;
                const QRgb outer = ringColor[(f & kIncomplete) ? 1 : 0];
                const QRgb* under = source + 8 * tx;
                ring(tile, under, 0, width, outer);
                ring(tile, under, side - width, side, outer);
                // A tile that is both keeps the incomplete colour on the outside and shows the
                // selection as a second ring just inside it.
                if ((f & kIncomplete) && (f & kSelected)) {
                    ring(tile, under, width, 2 * width, kSelectionColor);
                    ring(tile, under, side - 2 * width, side - width, kSelectionColor);
                }
            }
            madeFor = sy;
        }
        // Tests the row for the widest marks a tile may have, whatever this row's tiles carry. A
        // row that fails the test looks the same as inner in all tiles and can be copied as it is.
        const bool edge = dy < 2 * width || dy >= side - 2 * width || dy < markSize || (options.grid && dy == 0);
        if (!edge) {
            // inner spans the full sheet width; the clip's left edge is applied only when copying
            // out.
            std::memcpy(target.line(y), inner.data() + clip.left(), rowBytes);
            continue;
        }
        // Works on a copy, since the other view rows of the same sheet row still need inner
        // without these edges.
        std::copy(inner.begin(), inner.end(), row.begin());
        // The grid row is laid before the outlines and marks so that they stay visible over it.
        if (options.grid && dy == 0)
            std::fill(row.begin(), row.end(), kGridColor);
        const bool outerRow = dy < width || dy >= side - width;
        const bool innerRow = !outerRow && (dy < 2 * width || dy >= side - 2 * width);
        const auto* source = reinterpret_cast<const QRgb*>(sheet.constScanLine(sy));
        for (int tx = 0; tx < columns; ++tx) {
            const std::uint8_t f = tileFlag[tx];
            QRgb* tile = row.data() + std::size_t(tx) * std::size_t(side);
            if (outerRow && (f & (kIncomplete | kSelected)))
                ring(tile, source + 8 * tx, 0, side, ringColor[(f & kIncomplete) ? 1 : 0]);
            else if (innerRow && (f & kIncomplete) && (f & kSelected))
                ring(tile, source + 8 * tx, width, side - width, kSelectionColor);
            // Makes a triangle in the top right corner: with a mark size of 6, row 0 fills the
            // last 6 pixels and row 5 the last one. Drawn last, it lies over any outline.
            if ((f & kWidthSet) && dy < markSize)
                std::fill(tile + side - (markSize - dy), tile + side, kWidthSetColor);
        }
        std::memcpy(target.line(y), row.data() + clip.left(), rowBytes);
    }
    return image;
}

int tileAtViewPoint(const conversion::TileMap& map, int zoom, QPoint point)
{
    const int side = 8 * std::clamp(zoom, kMinTileZoom, kMaxTileZoom);
    // Negative points must go before the division, which rounds toward zero and would turn x = -3
    // into column 0.
    if (point.x() < 0 || point.y() < 0 || point.x() >= 16 * side)
        return -1;
    // At zoom 2 a tile is 16 pixels wide, so point (40, 20) is in column 2 of row 1, tile 18.
    const int tile = (point.y() / side) * 16 + point.x() / side;
    return tile < conversion::tileCountOf(map) ? tile : -1;
}

QString tileHoverText(const TSNESFontObject& store, const conversion::TileMap& map,
                      const conversion::WidthOverrides& overrides, int tile)
{
    // A tile takes 8 bytes per bit plane: tile 18 at 4 bits per pixel starts at byte 576, shown as
    // $0240. Longer offsets are not cut to four digits.
    const int offset = tile * 8 * map.bitsPerPixel;
    QString text = QStringLiteral("Tile %1 · $%2").arg(tile).arg(QString::number(offset, 16).toUpper().rightJustified(4, u'0'));
    const std::int32_t g = conversion::glyphAtTile(map, tile);
    if (g < 0) {
        text += QStringLiteral(" · unused");
    } else {
        const conversion::GlyphRecord& glyph = map.glyphs[std::size_t(g)];
        text += QStringLiteral(" · glyph %1 %2 · width %3")
                    .arg(glyph.number)
                    .arg(platform::characterText(glyph.character))
                    .arg(store.Width(glyph.number));
        if (overrides.find(glyph.character))
            text += QStringLiteral(" (set by hand)");
        if (glyph.incomplete)
            text += QStringLiteral(" · incomplete");
    }
    // Looks for an incomplete glyph other than the one named above that also placed this tile. For
    // an unused tile g is negative, so no glyph is passed over. Only the first match is named.
    for (std::size_t h = 0; h < map.glyphs.size(); ++h) {
        if (std::int32_t(h) != g && map.glyphs[h].incomplete && conversion::glyphPlacedTile(map, std::int32_t(h), tile)) {
            text += QStringLiteral(" · over glyph %1 %2")
                        .arg(map.glyphs[h].number)
                        .arg(platform::characterText(map.glyphs[h].character));
            break;
        }
    }
    return text;
}

SampleLine sampleLine(const QString& text, const TSNESFontObject& store, const conversion::TileMap& map,
                      const TPalette* palette, int spacing, const char* format)
{
    spacing = std::clamp(spacing, kMinSampleSpacing, kMaxSampleSpacing);
    // Split by code point, so a character outside the basic plane is one entry with one pen and
    // one missing flag, not two surrogates.
    const QList<uint> characters = text.toUcs4();
    // The first glyph of each character of the text, found in one walk over the glyphs.
    QHash<char32_t, std::int32_t> glyphOf;
    for (const uint c : characters)
        glyphOf.insert(c, -1);
    // Repeated characters share one entry, so this counts distinct ones and the walk can stop as
    // soon as each has its glyph.
    qsizetype unfound = glyphOf.size();
    for (std::size_t g = 0; g < map.glyphs.size() && unfound > 0; ++g) {
        auto at = glyphOf.find(map.glyphs[g].character);
        if (at != glyphOf.end() && *at < 0) {
            *at = std::int32_t(g);
            --unfound;
        }
    }

    SampleLine line;
    qint64 pen = 0; // counted wide: a long text may pass the int range before it is refused
    qint64 right = 0;
    for (const uint c : characters) {
        const std::int32_t g = glyphOf.value(c, -1);
        // Capped only to fit an int. The uncapped pen still goes into the width checked below, so
        // a capped position is not drawn from.
        line.pens.push_back(int(std::min<qint64>(pen, std::numeric_limits<int>::max())));
        line.missing.push_back(g < 0);
        if (g < 0) {
            right = std::max<qint64>(right, pen + kMissingBoxWidth);
            pen += kMissingBoxWidth + spacing;
            continue;
        }
        const conversion::GlyphRecord& glyph = map.glyphs[std::size_t(g)];
        // Ink can reach past the advance, so the right edge is tracked apart from the pen: with a
        // width of 5, no spacing and ink up to 8, the next pen is 5 but the image needs 8.
        right = std::max<qint64>(right, pen + sampleGlyphRight(map, glyph));
        pen += store.Width(glyph.number) + spacing;
    }

    std::vector<QRgb> colors;
    for (const platform::Color c : sheetColors(palette, map.bitsPerPixel, map.paletteNumber))
        colors.push_back(toRgb(c));
    // At least 1, so that an empty text still gives a real image instead of a null one.
    const qint64 width = std::max<qint64>({1, pen, right});
    // Has to come before the cast to int and the allocations, which rely on a width within limits.
    platform::checkImageWidth(QStringLiteral("sample line"), width, format);
    line.image = QImage(int(width), kSampleLineHeight, QImage::Format_RGB32);
    line.image.fill(colors.front());
    // The colour index each pixel holds so far: a glyph's ink is ORed into it, as the console's
    // routine ORs tile bytes, so overlapping inks show the OR of their indexes.
    std::vector<std::uint8_t> indexes(std::size_t(width) * kSampleLineHeight, 0);
    const int tileSize = 8 * map.bitsPerPixel;
    // The second pass draws at the pens of the first; pens, missing and characters run in step,
    // one entry per character.
    for (std::size_t i = 0; i < line.pens.size(); ++i) {
        const int x0 = line.pens[i];
        if (line.missing[i]) {
            const QRect box(x0, 0, kMissingBoxWidth, kSampleLineHeight);
            outline(Target(line.image, line.image.rect()), box, kMissingColor);
            continue;
        }
        const conversion::GlyphRecord& glyph = map.glyphs[std::size_t(glyphOf.value(characters[qsizetype(i)]))];
        for (std::int32_t k = 0; k < glyph.tileCount; ++k) {
            const conversion::PlacedTile& placed = map.tiles[std::size_t(glyph.firstTile + k)];
            if (8 * placed.row >= kSampleLineHeight)
                continue; // below the band: the line cuts it
            const std::uint8_t* bytes = store.Tiles() + std::size_t(placed.tile) * std::size_t(tileSize);
            for (int y = 0; y < 8; ++y) {
                const int left = x0 + 8 * placed.column;
                auto* out = reinterpret_cast<QRgb*>(line.image.scanLine(8 * placed.row + y)) + left;
                std::uint8_t* held = indexes.data() + std::size_t(8 * placed.row + y) * std::size_t(width) + left;
                for (int x = 0; x < 8; ++x) {
                    // Index 0 is transparent: it leaves whatever an earlier glyph drew there.
                    if (const std::uint8_t index = tilePixel(bytes, map.bitsPerPixel, map.order, x, y)) {
                        // Index 1 under index 2 gives 3, drawn in colour 3. ORing cannot set a bit
                        // above the depth, so the result always has a colour.
                        held[x] |= index;
                        out[x] = colors[held[x]];
                    }
                }
            }
        }
    }
    return line;
}

QImage zoomedImage(const QImage& image, int zoom)
{
    // A zoom below 1 counts as 1; there is no upper limit here.
    const int z = std::max(1, zoom);
    // The loops read pixels as QRgb, which needs 32 bits each whatever format the caller's image
    // has.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage out(source.width() * z, source.height() * z, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Only the first row of each block is built; the others copy the row above, which is
        // already finished. At zoom 3 rows 1 and 2 repeat row 0, and row 3 starts on source row 1.
        if (y % z != 0) {
            std::memcpy(line, out.constScanLine(y - 1), std::size_t(out.width()) * sizeof(QRgb));
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y / z));
        for (int x = 0; x < source.width(); ++x)
            std::fill(line + x * z, line + x * z + z, from[x]);
    }
    return out;
}

} // namespace preview
