#include "conversion/ConversionPass.h"

#include <QPainter>

#include <algorithm>

namespace conversion {

namespace {

int clampOffset(int value)
{
    return std::clamp(value, -ConversionPass::kMaxShadowOffset, ConversionPass::kMaxShadowOffset);
}

// 32-bit signed addition that wraps instead of overflowing.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

// Restores the cursor and clears the running flag however the pass ends.
class PassScope {
public:
    PassScope(PassHost& host, bool& running) : m_host(host), m_running(running)
    {
        m_running = true;
        m_host.SetBusyCursor();
    }
    ~PassScope()
    {
        m_running = false;
        m_host.RestoreCursor();
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    PassHost& m_host;
    bool& m_running;
};

} // namespace

namespace {
// The characters of a line, each one glyph.
QList<uint> lineCharacters(const QString& line)
{
    return line.toUcs4();
}
} // namespace

qsizetype glyphCount(const QStringList& lines)
{
    qsizetype count = 0;
    for (const QString& line : lines)
        count += lineCharacters(line).size();
    return count;
}

void clearTileArea(TSNESFontObject& store)
{
    // One call for every 16-bit index; the store keeps indexes up to 32768 and ignores the rest.
    // Split at that bound so the compiler sees each half's test settled and clears like memset.
    for (std::uint32_t i = 0; i <= std::uint32_t(TSNESFontObject::kTileAreaSize); ++i)
        store.SetTileByte(std::uint16_t(i), 0);
    for (std::uint32_t i = TSNESFontObject::kTileAreaSize + 1; i <= 0xFFFF; ++i)
        store.SetTileByte(std::uint16_t(i), 0);
}

QString incompleteGlyphsReport(const PassResult& result)
{
    if (result.incompleteGlyphs <= 0)
        return QString();
    return QStringLiteral("%1 of %2 glyphs are incomplete in the tile area").arg(result.incompleteGlyphs).arg(result.glyphs);
}

QString noInkReport(const ConversionJob& job)
{
    QStringList white;
    if (job.textColor == platform::kWhite)
        white << QStringLiteral("text");
    if (job.shadowOn && job.shadowColor == platform::kWhite)
        white << QStringLiteral("shadow");
    if (white.isEmpty())
        return QString();
    return QStringLiteral("The %1 colour is %2, the white of the conversion surface: it leaves no ink")
        .arg(white.join(QStringLiteral(" and ")), platform::colorText(platform::kWhite));
}

QString unmatchedPixelsReport(const PassResult& result)
{
    if (result.unmatchedPixels <= 0)
        return QString();
    return QStringLiteral("%1 pixels match no colour of sub-palette %2")
        .arg(result.unmatchedPixels)
        .arg(result.unmatchedPaletteNumber);
}

ConversionPass::ConversionPass() : m_surface(kMinSurfaceWidth, kMinSurfaceHeight)
{
    m_surface.setBrushClear();
}

PassResult ConversionPass::Convert(PassInputs& inputs, PassHost& host, TSNESFontObject& store)
{
    if (m_running)
        return PassResult{};
    PassScope scope(host, m_running);
    m_result = PassResult{};
    m_result.ran = true;

    const int lineCount = inputs.LineCount();
    if (lineCount <= 0) {
        m_result.finished = true;
        return m_result;
    }

    clearTileArea(store);
    m_glyphNumber = 0;
    m_glyphSequence = 0;
    m_advances.clear(); // the installed fonts may have changed since the last pass
    const std::uint8_t bpp = bitsPerPixelForDepth(inputs.DepthCode());
    TileEncoder encoder(m_surface, inputs, bpp, m_order);
    TileSheet sheet(store, bpp);
    m_glyphs.clear();

    try {
        for (int line = 0; line < lineCount; ++line) {
            const QString text = inputs.LineText(line);
            const QString fontName = inputs.FontName();
            const int fontSize = std::clamp(inputs.FontSize(), 0, 255);
            if (fontName != m_surface.fontName() || fontSize != m_surface.fontSize())
                m_advances.clear();
            m_surface.setFontName(fontName);
            m_surface.setFontSize(fontSize);
            if (text.isEmpty())
                continue;
            std::int32_t column = 0;
            for (const char32_t character : lineCharacters(text)) {
                host.DispatchPendingEvents();
                ConvertCharacter(character, line, column++, inputs, store, encoder, sheet);
            }
        }
    } catch (...) {
        UpdateResult(sheet, encoder);
        FinishMap(sheet, encoder, inputs);
        throw;
    }
    UpdateResult(sheet, encoder);
    FinishMap(sheet, encoder, inputs);
    m_result.finished = true;
    return m_result;
}

void ConversionPass::FinishMap(TileSheet& sheet, const TileEncoder& encoder, PassInputs& inputs)
{
    TileMap map;
    map.made = true;
    map.bitsPerPixel = std::uint8_t(sheet.TileSize() / 8);
    map.order = m_order;
    map.paletteNumber = encoder.LookedUp() ? encoder.LastPaletteNumber() : std::uint8_t(inputs.PaletteNumber() & 0xFF);
    map.writer.reserve(sheet.Writers().size());
    for (const std::int64_t glyph : sheet.Writers())
        map.writer.push_back(std::int32_t(glyph));
    map.tiles = sheet.Placements();
    map.glyphs = std::move(m_glyphs);
    m_glyphs.clear();
    // A glyph's tiles run up to the next glyph's first, the last glyph's to the end.
    for (std::size_t g = 0; g < map.glyphs.size(); ++g) {
        GlyphRecord& glyph = map.glyphs[g];
        const std::size_t end = g + 1 < map.glyphs.size() ? std::size_t(map.glyphs[g + 1].firstTile) : map.tiles.size();
        glyph.tileCount = std::int32_t(end) - glyph.firstTile;
        glyph.incomplete = sheet.IsIncomplete(std::int64_t(g));
    }
    m_map = std::move(map);
}

void ConversionPass::UpdateResult(const TileSheet& sheet, const TileEncoder& encoder)
{
    m_result.unmatchedPixels = encoder.UnmatchedPixels();
    m_result.unmatchedPaletteNumber = encoder.UnmatchedPaletteNumber();
    m_result.tilesWritten = sheet.TilesStored();
    m_result.incompleteGlyphs = sheet.IncompleteGlyphs();
}

void ConversionPass::Draw(const QString& text, const Drawing& d)
{
    m_surface.setBrushColor(platform::kWhite);
    m_surface.image().fill(Qt::white);
    m_surface.setBrushClear();

    QPainter painter(&m_surface.image());
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(m_surface.font());
    const int ascent = m_surface.fontMetrics().ascent();
    if (d.shadow) {
        m_surface.setFontColor(d.shadowColor);
        painter.setPen(platform::toQColor(d.shadowColor));
        painter.drawText(d.shadowX, d.shadowY + ascent, text);
    }
    m_surface.setFontColor(d.textColor);
    painter.setPen(platform::toQColor(d.textColor));
    painter.drawText(0, ascent, text);
}

void ConversionPass::ConvertCharacter(char32_t character, std::int32_t line, std::int32_t column,
                                      PassInputs& inputs, TSNESFontObject& store, TileEncoder& encoder,
                                      TileSheet& sheet)
{
    const QString text = QString::fromUcs4(&character, 1);
    encoder.ForgetLookups();

    Drawing d;
    d.shadow = inputs.ShadowOn();
    if (d.shadow) {
        d.shadowColor = inputs.ShadowColor();
        d.shadowX = clampOffset(inputs.ShadowX());
        d.shadowY = clampOffset(inputs.ShadowY());
    }
    d.textColor = inputs.TextColor();
    Draw(text, d);

    auto advance = m_advances.constFind(character);
    if (advance == m_advances.constEnd())
        advance = m_advances.insert(character, m_surface.textWidth(text));
    std::int32_t w = *advance;
    std::int32_t h = m_surface.textHeight(text);
    if (inputs.ShadowOn()) {
        w = wrappingAdd(w, clampOffset(inputs.ShadowX()));
        h = wrappingAdd(h, clampOffset(inputs.ShadowY()));
    }

    // The surface covers every pixel the trim scans and the tiles read; a glyph that does not fit
    // grows it and is drawn again.
    const int needWidth = std::max({m_surface.width(), 8 * tileCount(w), rightLimitStart(w) + 1});
    const int needHeight = std::max({m_surface.height(), 8 * tileCount(h), bottomLimitStart(h) + 1});
    if (needWidth > m_surface.width() || needHeight > m_surface.height()) {
        m_surface.resize(needWidth, needHeight);
        Draw(text, d);
    }

    const GlyphTrim trim = trimGlyph(m_surface, w, h);

    const std::uint16_t g = m_glyphNumber;
    store.SetWidthCount(std::int32_t(g) + 1);
    store.SetWidth(g, inputs.WidthOverride(character).value_or(trim.widthByte));
    ++m_glyphNumber;
    if (std::int32_t(store.MaxHeight()) < h)
        store.SetMaxHeight(std::uint8_t(h));
    ++m_result.glyphs;
    m_result.lastWidth = w;
    m_result.lastHeight = h;

    GlyphRecord record;
    record.character = character;
    record.number = g;
    record.line = line;
    record.column = column;
    record.measuredWidth = trim.widthByte;
    record.firstTile = std::int32_t(sheet.Placements().size());
    m_glyphs.push_back(record);
    encodeGlyphTiles(encoder, sheet, w, h, trim, m_glyphSequence++);
    UpdateResult(sheet, encoder);
}

} // namespace conversion
