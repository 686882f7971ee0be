#include "preview/TileView.h"

#include "SNESImage/SNESImage.h"
#include "platform/TextFile.h"
#include "preview/TileSheetImage.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace preview {

namespace {

enum TileFlag : std::uint8_t {
    kUsed = 1,
    kIncomplete = 2,
    kSelected = 4,
    kWidthSet = 8,
};

QRgb toRgb(platform::Color c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Fills the part of rect (view pixels) that lies in the picture's area clip, whose top-left pixel
// is the image's (0, 0).
void fill(QImage& image, const QRect& clip, QRect rect, QRgb color)
{
    rect = rect.intersected(clip);
    if (rect.isEmpty())
        return;
    rect.translate(-clip.topLeft());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + rect.left(), line + rect.right() + 1, color);
    }
}

// An outline of thickness width along the edges of rect shrunk by inset on every side.
void outline(QImage& image, const QRect& clip, const QRect& rect, int inset, int width, QRgb color)
{
    const QRect r = rect.adjusted(inset, inset, -inset, -inset);
    if (r.isEmpty())
        return;
    fill(image, clip, QRect(r.left(), r.top(), r.width(), width), color);
    fill(image, clip, QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    fill(image, clip, QRect(r.left(), r.top(), width, r.height()), color);
    fill(image, clip, QRect(r.right() - width + 1, r.top(), width, r.height()), color);
}

std::vector<std::uint8_t> tileFlags(int tiles, const conversion::TileMap& map,
                                    const conversion::WidthOverrides& overrides, std::int32_t selected)
{
    std::vector<std::uint8_t> flags(std::size_t(std::max(tiles, 0)), 0);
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
        if (glyph.tileCount == 0)
            continue;
        if (std::int32_t(g) == selected) {
            for (std::int32_t i = 0; i < glyph.tileCount; ++i)
                mark(map.tiles[std::size_t(glyph.firstTile + i)].tile, kSelected);
        }
        if (!overrides.isEmpty() && overrides.find(glyph.character))
            mark(map.tiles[std::size_t(glyph.firstTile)].tile, kWidthSet);
    }
    return flags;
}

} // namespace

QSize tileViewSize(const QImage& sheet, int zoom)
{
    const int z = std::clamp(zoom, kMinTileZoom, kMaxTileZoom);
    return QSize(sheet.width() * z, sheet.height() * z);
}

QImage tileViewImage(const QImage& sheet, const conversion::TileMap& map, const conversion::WidthOverrides& overrides,
                     const TileViewOptions& options, const QRect& area)
{
    const int z = std::clamp(options.zoom, kMinTileZoom, kMaxTileZoom);
    const QRect clip = area.intersected(QRect(QPoint(0, 0), tileViewSize(sheet, z)));
    if (clip.isEmpty())
        return QImage();
    QImage image(clip.size(), QImage::Format_RGB32);
    const int tiles = (sheet.height() / 8) * 16;
    const std::vector<std::uint8_t> flags = tileFlags(tiles, map, overrides, options.selectedGlyph);

    // The pixels: one row of blocks made per sheet row, copied to the zoom rows it covers.
    std::vector<QRgb> row(std::size_t(clip.width()));
    int madeFor = -1;
    for (int y = 0; y < clip.height(); ++y) {
        const int sy = (clip.top() + y) / z;
        if (sy != madeFor) {
            const auto* source = reinterpret_cast<const QRgb*>(sheet.constScanLine(sy));
            const int tileRow = (sy / 8) * 16;
            for (int sx = clip.left() / z; sx <= clip.right() / z; ++sx) {
                QRgb c = source[sx];
                if (!(flags[std::size_t(tileRow + sx / 8)] & kUsed))
                    c = dimmed(c);
                const int from = std::max(sx * z, clip.left()) - clip.left();
                const int to = std::min(sx * z + z - 1, clip.right()) - clip.left();
                std::fill(row.begin() + from, row.begin() + to + 1, c);
            }
            madeFor = sy;
        }
        std::memcpy(image.scanLine(y), row.data(), row.size() * sizeof(QRgb));
    }

    const int tileSide = 8 * z;
    if (options.grid) {
        for (int x = (clip.left() + tileSide - 1) / tileSide * tileSide; x <= clip.right(); x += tileSide)
            fill(image, clip, QRect(x, clip.top(), 1, clip.height()), kGridColor);
        for (int y = (clip.top() + tileSide - 1) / tileSide * tileSide; y <= clip.bottom(); y += tileSide)
            fill(image, clip, QRect(clip.left(), y, clip.width(), 1), kGridColor);
    }

    const int width = outlineWidth(z);
    const int markSize = std::min(widthMarkSize(z), tileSide);
    for (int ty = clip.top() / tileSide; ty <= clip.bottom() / tileSide; ++ty) {
        for (int tx = clip.left() / tileSide; tx <= clip.right() / tileSide && tx < 16; ++tx) {
            const int t = ty * 16 + tx;
            if (t >= tiles)
                continue;
            const std::uint8_t f = flags[std::size_t(t)];
            const QRect rect(tx * tileSide, ty * tileSide, tileSide, tileSide);
            if (f & kIncomplete) {
                outline(image, clip, rect, 0, width, kIncompleteColor);
                if (f & kSelected)
                    outline(image, clip, rect, width, width, kSelectionColor);
            } else if (f & kSelected) {
                outline(image, clip, rect, 0, width, kSelectionColor);
            }
            if (f & kWidthSet) {
                for (int dy = 0; dy < markSize; ++dy)
                    fill(image, clip, QRect(rect.right() - (markSize - 1 - dy), rect.top() + dy, markSize - dy, 1),
                         kWidthSetColor);
            }
        }
    }
    return image;
}

int tileAtViewPoint(const conversion::TileMap& map, int zoom, QPoint point)
{
    const int side = 8 * std::clamp(zoom, kMinTileZoom, kMaxTileZoom);
    if (point.x() < 0 || point.y() < 0 || point.x() >= 16 * side)
        return -1;
    const int tile = (point.y() / side) * 16 + point.x() / side;
    return tile < conversion::tileCountOf(map) ? tile : -1;
}

QString tileHoverText(const TSNESFontObject& store, const conversion::TileMap& map,
                      const conversion::WidthOverrides& overrides, int tile)
{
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
                      const TPalette* palette, int spacing)
{
    spacing = std::clamp(spacing, kMinSampleSpacing, kMaxSampleSpacing);
    const QList<uint> characters = text.toUcs4();
    // The first glyph of each character of the text, found in one walk over the glyphs.
    QHash<char32_t, std::int32_t> glyphOf;
    for (const uint c : characters)
        glyphOf.insert(c, -1);
    qsizetype unfound = glyphOf.size();
    for (std::size_t g = 0; g < map.glyphs.size() && unfound > 0; ++g) {
        auto at = glyphOf.find(map.glyphs[g].character);
        if (at != glyphOf.end() && *at < 0) {
            *at = std::int32_t(g);
            --unfound;
        }
    }

    SampleLine line;
    int pen = 0;
    int right = 0;
    for (const uint c : characters) {
        const std::int32_t g = glyphOf.value(c, -1);
        line.pens.push_back(pen);
        line.missing.push_back(g < 0);
        if (g < 0) {
            right = std::max(right, pen + kMissingBoxWidth);
            pen += kMissingBoxWidth + spacing;
            continue;
        }
        const conversion::GlyphRecord& glyph = map.glyphs[std::size_t(g)];
        for (std::int32_t i = 0; i < glyph.tileCount; ++i) {
            const conversion::PlacedTile& placed = map.tiles[std::size_t(glyph.firstTile + i)];
            if (8 * placed.row < kSampleLineHeight)
                right = std::max(right, pen + 8 * placed.column + 8);
        }
        pen += store.Width(glyph.number) + spacing;
    }

    std::vector<QRgb> colors;
    for (const platform::Color c : sheetColors(palette, map.bitsPerPixel, map.paletteNumber))
        colors.push_back(toRgb(c));
    line.image = QImage(std::max({1, pen, right}), kSampleLineHeight, QImage::Format_RGB32);
    line.image.fill(colors.front());
    const int tileSize = 8 * map.bitsPerPixel;
    for (std::size_t i = 0; i < line.pens.size(); ++i) {
        const int x0 = line.pens[i];
        if (line.missing[i]) {
            const QRect box(x0, 0, kMissingBoxWidth, kSampleLineHeight);
            outline(line.image, line.image.rect(), box, 0, 1, kMissingColor);
            continue;
        }
        const conversion::GlyphRecord& glyph = map.glyphs[std::size_t(glyphOf.value(characters[qsizetype(i)]))];
        for (std::int32_t k = 0; k < glyph.tileCount; ++k) {
            const conversion::PlacedTile& placed = map.tiles[std::size_t(glyph.firstTile + k)];
            if (8 * placed.row >= kSampleLineHeight)
                continue; // below the band: the line cuts it
            const std::uint8_t* bytes = store.Tiles() + std::size_t(placed.tile) * std::size_t(tileSize);
            for (int y = 0; y < 8; ++y) {
                auto* out = reinterpret_cast<QRgb*>(line.image.scanLine(8 * placed.row + y)) + x0 + 8 * placed.column;
                for (int x = 0; x < 8; ++x) {
                    if (const std::uint8_t index = tilePixel(bytes, map.bitsPerPixel, map.order, x, y))
                        out[x] = colors[index];
                }
            }
        }
    }
    return line;
}

QImage zoomedImage(const QImage& image, int zoom)
{
    const int z = std::max(1, zoom);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage out(source.width() * z, source.height() * z, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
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
