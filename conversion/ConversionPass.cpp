// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/ConversionPass.h"


#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <span>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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
    // The store keeps the indexes up to 32768 and ignores the rest of the 16-bit ones, so clearing
    // those it keeps clears all it holds.
    for (std::uint32_t i = 0; i <= std::uint32_t(TSNESFontObject::kTileAreaSize); ++i)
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

namespace {

// What a character is drawn with: its shadow and the colours.
struct Drawing {
    bool shadow = false;
    platform::Color shadowColor = 0;
    int shadowX = 0;
    int shadowY = 0;
    platform::Color textColor = 0;
    int indexColors = 0; // the colour indexes the tiles take: 2 to the bits per pixel
};

// The character alone on the white surface: the shadow, then the character over it.
void drawCharacter(platform::Surface& surface, platform::GlyphSource& glyphs, char32_t character, const Drawing& d)
{
    surface.fillWhite();

    const platform::GlyphInk inks[] = {{d.shadowX, d.shadowY, d.shadowColor, true},
                                       {0, 0, d.textColor, false, d.indexColors}};
    glyphs.draw(surface, character, std::span<const platform::GlyphInk>(inks).subspan(d.shadow ? 0 : 1));
}

// A character drawn on a conversion surface and measured: its size, shadow included, the part of
// it that is drawn and encoded (all of it unless it is lost), and its trim limits.
struct MeasuredGlyph {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    bool lost = false; // wider or taller than the tile area can hold
    GlyphTrim trim;
};

// Draws and measures one character from the line's glyph source for the encoder, reading the
// shadow and the colours from the inputs at their moments.
MeasuredGlyph drawAndMeasure(platform::Surface& surface, platform::GlyphSource& glyphs, char32_t character,
                             PassInputs& inputs, const TileEncoder& encoder)
{
    Drawing d;
    d.indexColors = 1 << (encoder.TileSize() / 8);
    d.shadow = inputs.ShadowOn();
    if (d.shadow) {
        d.shadowColor = inputs.ShadowColor();
        d.shadowX = clampOffset(inputs.ShadowX());
        d.shadowY = clampOffset(inputs.ShadowY());
    }
    d.textColor = inputs.TextColor();
    drawCharacter(surface, glyphs, character, d);

    MeasuredGlyph m;
    m.width = glyphs.advance(character);
    m.height = glyphs.lineHeight();
    if (inputs.ShadowOn()) {
        m.width = wrappingAdd(m.width, clampOffset(inputs.ShadowX()));
        m.height = wrappingAdd(m.height, clampOffset(inputs.ShadowY()));
    }
    // A glyph wider or taller than the tile area can hold is lost wherever it starts: only the part
    // the area could hold is drawn, trimmed and encoded, so the surface never grows past that.
    m.gridWidth = std::min(m.width, maxGlyphWidth(encoder.BitsPerPixel()));
    m.gridHeight = std::min(m.height, maxGlyphHeight(encoder.BitsPerPixel()));
    m.lost = m.gridWidth < m.width || m.gridHeight < m.height;

    // The surface covers every pixel the trim scans and the tiles read; a glyph that does not fit
    // grows it and is drawn again.
    const int needWidth = std::max({surface.width(), 8 * tileCount(m.gridWidth), rightLimitStart(m.gridWidth) + 1});
    const int needHeight = std::max({surface.height(), 8 * tileCount(m.gridHeight), bottomLimitStart(m.gridHeight) + 1});
    if (needWidth > surface.width() || needHeight > surface.height()) {
        surface.resize(needWidth, needHeight);
        drawCharacter(surface, glyphs, character, d);
    }
    m.trim = trimGlyph(surface, m.gridWidth, m.gridHeight);
    // The width byte of a lost glyph: its whole width less the empty columns found in its part.
    const std::uint8_t emptyColumns = std::uint8_t(std::uint8_t(m.gridWidth) - m.trim.widthByte);
    m.trim.widthByte = std::uint8_t(std::uint8_t(m.width) - emptyColumns);
    return m;
}

// The sub-palette of a pass's tile map: the one its encoder looked its last inked pixel up in, or
// the inputs' own when it looked nothing up.
std::uint8_t lastPaletteNumber(const TileEncoder& encoder, PassInputs& inputs)
{
    return encoder.LookedUp() ? encoder.LastPaletteNumber() : std::uint8_t(inputs.PaletteNumber() & 0xFF);
}

// A pass's start: the tile area cleared and the width table emptied.
void startStore(TSNESFontObject& store)
{
    clearTileArea(store);
    store.SetWidthCount(0);
}

} // namespace

ConversionPass::ConversionPass() : m_surface(kMinSurfaceWidth, kMinSurfaceHeight)
{
}

PassResult ConversionPass::Convert(PassInputs& inputs, PassHost& host, TSNESFontObject& store)
{
    if (m_running)
        return PassResult{};
    PassScope scope(host, m_running);
    m_result = PassResult{};
    m_result.ran = true;

    // Every pass starts anew, one over no characters too: the tile area cleared and the width table
    // emptied, so the files saved after it are those of the characters converted, as a job of the
    // same characters makes them.
    const int lineCount = inputs.LineCount();
    startStore(store);
    m_glyphNumber = 0;
    m_glyphSequence = 0;
    const std::uint8_t bpp = bitsPerPixelForDepth(inputs.DepthCode());
    TileEncoder encoder(m_surface, inputs, bpp, m_order);
    TileSheet sheet(store, bpp);
    m_glyphs.clear();

    try {
        for (int line = 0; line < lineCount; ++line) {
            const QString text = inputs.LineText(line);
            platform::GlyphSource& glyphs = inputs.LineGlyphs(*m_fonts, m_made);
            if (text.isEmpty())
                continue;
            std::int32_t column = 0;
            for (const char32_t character : lineCharacters(text)) {
                host.DispatchPendingEvents();
                ConvertCharacter(character, line, column++, glyphs, inputs, store, encoder, sheet);
            }
        }
    } catch (...) {
        UpdateResult(sheet, encoder);
        FinishMap(sheet, lastPaletteNumber(encoder, inputs));
        throw;
    }
    UpdateResult(sheet, encoder);
    FinishMap(sheet, lastPaletteNumber(encoder, inputs));
    m_result.finished = true;
    return m_result;
}

void ConversionPass::FinishMap(TileSheet& sheet, std::uint8_t paletteNumber)
{
    TileMap map;
    map.made = true;
    map.bitsPerPixel = std::uint8_t(sheet.TileSize() / 8);
    map.order = m_order;
    map.paletteNumber = paletteNumber;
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

void ConversionPass::EnterGlyph(TSNESFontObject& store, const TileSheet& sheet, PassInputs& inputs,
                                char32_t character, std::int32_t line, std::int32_t column, std::int32_t width,
                                std::int32_t height, std::uint8_t widthByte)
{
    const std::uint16_t g = m_glyphNumber;
    store.SetWidthCount(std::int32_t(g) + 1);
    store.SetWidth(g, inputs.WidthOverride(character).value_or(widthByte));
    ++m_glyphNumber;
    if (std::int32_t(store.MaxHeight()) < height)
        store.SetMaxHeight(std::uint8_t(height));
    ++m_result.glyphs;
    m_result.lastWidth = width;
    m_result.lastHeight = height;

    GlyphRecord record;
    record.character = character;
    record.number = g;
    record.line = line;
    record.column = column;
    record.measuredWidth = widthByte;
    record.width = width;
    record.height = height;
    record.firstTile = std::int32_t(sheet.Placements().size());
    m_glyphs.push_back(record);
}

void ConversionPass::ConvertCharacter(char32_t character, std::int32_t line, std::int32_t column,
                                      platform::GlyphSource& glyphs, PassInputs& inputs, TSNESFontObject& store,
                                      TileEncoder& encoder, TileSheet& sheet)
{
    encoder.ForgetLookups();
    const MeasuredGlyph m = drawAndMeasure(m_surface, glyphs, character, inputs, encoder);
    EnterGlyph(store, sheet, inputs, character, line, column, m.width, m.height, m.trim.widthByte);
    const std::int64_t glyph = m_glyphSequence++;
    encodeGlyphTiles(encoder, sheet, m.gridWidth, m.gridHeight, m.trim, glyph);
    if (m.lost)
        sheet.MarkLost(glyph);
    UpdateResult(sheet, encoder);
}

// ---- The pass over fixed settings ----

namespace {

// What a character gives with fixed settings: its measurement and its tiles in the order they are
// placed, or the error that stopped it after the tiles made so far. A character gives the same
// every time it occurs, so each distinct character is converted once.
struct GlyphWork {
    bool measured = false;
    MeasuredGlyph glyph;
    std::vector<EncodedTile> tiles;
    int unmatchedPixels = 0;
    std::uint8_t unmatchedPaletteNumber = 0;
    std::exception_ptr error;
    std::atomic<bool> ready{false};
};

// Characters a thread takes at once, and how far the threads may run ahead of the placing.
constexpr std::size_t kChunk = 4;
constexpr std::size_t kWindow = 512;

} // namespace

// One thread's surface, settings and encoder.
class ConversionPass::GlyphWorker {
public:
    GlyphWorker(const FixedPassInputs& settings, const TPalette* palette, std::uint8_t bpp, TileByteOrder order)
        : m_inputs(settings), m_surface(kMinSurfaceWidth, kMinSurfaceHeight), m_encoder(m_surface, m_inputs, bpp, order)
    {
        m_inputs.palette = palette;
        m_glyphs = &m_inputs.LineGlyphs(*m_fonts, m_made);
    }

    // Readies the source's drawing of the characters about to be converted.
    void Prepare(std::span<const char32_t> characters) { m_glyphs->prepare(characters); }

    void Convert(char32_t character, GlyphWork& work)
    {
        m_encoder.ForgetLookups();
        const int unmatched = m_encoder.UnmatchedPixels();
        try {
            work.glyph = drawAndMeasure(m_surface, *m_glyphs, character, m_inputs, m_encoder);
            work.measured = true;
            work.tiles.reserve(std::size_t(tileCount(work.glyph.gridWidth)) *
                               std::size_t(tileCount(work.glyph.gridHeight)));
            forEachGlyphTile(
                work.glyph.gridWidth, work.glyph.gridHeight, work.glyph.trim,
                [&](int x0, int y0, std::uint8_t left, std::uint8_t right, std::uint8_t top, std::uint8_t bottom) {
                    work.tiles.push_back(m_encoder.EncodeTile(x0, y0, left, right, top, bottom));
                },
                [] {}, [] {});
        } catch (...) {
            work.error = std::current_exception();
        }
        work.unmatchedPixels = m_encoder.UnmatchedPixels() - unmatched;
        work.unmatchedPaletteNumber = m_encoder.UnmatchedPaletteNumber();
    }

private:
    FixedPassInputs m_inputs;
    platform::PixelSurface m_surface;
    TileEncoder m_encoder;
    std::unique_ptr<platform::FontSource> m_fonts = platform::newFontSource();
    MadeGlyphs m_made;
    platform::GlyphSource* m_glyphs = nullptr; // the settings' one source, asked for once
};

PassResult ConversionPass::ConvertFixed(const FixedPassInputs& inputs, TSNESFontObject& store, int threads)
{
    FixedPassInputs in = inputs;
    if (m_running)
        return PassResult{};
    if (in.LineCount() <= 0) {
        PassHost host;
        return Convert(in, host, store); // nothing is drawn: the pass ends where it starts
    }

    // The characters in their order, as numbers of the distinct characters in the order they first
    // occur; and each distinct character's last occurrence.
    std::vector<std::uint32_t> sequence;
    std::vector<char32_t> distinct;
    std::vector<std::size_t> lastUse;
    // Each character's line and place in it, for the tile map.
    struct Place {
        std::int32_t line = 0;
        std::int32_t column = 0;
    };
    std::vector<Place> places;
    {
        QHash<char32_t, std::uint32_t> numbers;
        for (int line = 0; line < in.LineCount(); ++line) {
            std::int32_t column = 0;
            for (const char32_t character : lineCharacters(in.LineText(line))) {
                places.push_back({line, column++});
                const auto found = numbers.constFind(character);
                const std::uint32_t number = found != numbers.constEnd() ? *found : std::uint32_t(distinct.size());
                if (number == distinct.size()) {
                    numbers.insert(character, number);
                    distinct.push_back(character);
                    lastUse.push_back(0);
                }
                lastUse[number] = sequence.size();
                sequence.push_back(number);
            }
        }
    }
    // The threads besides this one. Unless asked for, none: every font lookup of a character's
    // layout and advance takes one lock of the font database for the whole program, and each new
    // thread loads its fonts afresh under it, so more threads only wait for each other.
    const std::size_t workers = threads > 1 ? std::size_t(threads) - 1 : 0;

    PassHost host;
    PassScope scope(host, m_running);
    m_result = PassResult{};
    m_result.ran = true;
    startStore(store);
    m_glyphNumber = 0;
    m_glyphSequence = 0;
    const std::uint8_t bpp = bitsPerPixelForDepth(in.DepthCode());
    TileSheet sheet(store, bpp);
    m_glyphs.clear();
    const std::uint8_t paletteNumber = std::uint8_t(in.PaletteNumber() & 0xFF);
    std::vector<GlyphWork> work(distinct.size());

    // Each thread looks colours up in a palette of its own: a palette keeps the entries it parsed.
    std::vector<std::optional<TPalette>> palettes(workers + 1);
    for (std::optional<TPalette>& palette : palettes) {
        if (in.palette)
            palette.emplace(*in.palette);
    }
    const auto paletteOf = [&](std::size_t slot) { return palettes[slot] ? &*palettes[slot] : nullptr; };
    std::optional<GlyphWorker> here; // this thread converts characters too
    here.emplace(in, paletteOf(0), bpp, m_order);
    here->Prepare(distinct);

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> stopAt{distinct.size()}; // no distinct character from there on is needed
    std::mutex progressMutex;                         // the threads wait there when too far ahead
    std::condition_variable progress;
    std::size_t reached = 0; // distinct characters met by the placing
    const auto stopFrom = [&](std::size_t index) {
        std::size_t current = stopAt.load();
        while (index < current && !stopAt.compare_exchange_weak(current, index)) {
        }
        const std::lock_guard lock(progressMutex);
        progress.notify_all();
    };
    // Converts the distinct characters of the chunk from first on, as far as they are needed.
    const auto convertChunk = [&](GlyphWorker* worker, const std::exception_ptr& startError, std::size_t first) {
        for (std::size_t d = first; d < std::min(first + kChunk, distinct.size()) && d < stopAt.load(); ++d) {
            if (worker)
                worker->Convert(distinct[d], work[d]);
            else
                work[d].error = startError; // a thread that could not start fails its characters
            if (work[d].error)
                stopFrom(d + 1);
            work[d].ready.store(true);
            work[d].ready.notify_one();
        }
    };
    const auto workerLoop = [&](std::size_t slot) {
        std::optional<GlyphWorker> worker;
        std::exception_ptr startError;
        try {
            worker.emplace(in, paletteOf(slot), bpp, m_order);
        } catch (...) {
            startError = std::current_exception();
        }
        for (;;) {
            const std::size_t first = next.fetch_add(kChunk);
            if (first >= stopAt.load())
                return;
            {
                std::unique_lock lock(progressMutex);
                progress.wait(lock, [&] { return first < reached + kWindow || first >= stopAt.load(); });
            }
            convertChunk(worker ? &*worker : nullptr, startError, first);
        }
    };

    std::vector<std::thread> pool;
    const auto joinAll = [&] {
        stopFrom(0);
        for (std::thread& t : pool)
            t.join();
        pool.clear();
    };
    int unmatched = 0;
    std::uint8_t unmatchedNumber = 0;
    const auto updateResult = [&] {
        m_result.unmatchedPixels = unmatched;
        m_result.unmatchedPaletteNumber = unmatchedNumber;
        m_result.tilesWritten = sheet.TilesStored();
        m_result.incompleteGlyphs = sheet.IncompleteGlyphs();
    };
    try {
        for (std::size_t slot = 1; slot <= workers; ++slot)
            pool.emplace_back(workerLoop, slot);

        for (std::size_t i = 0; i < sequence.size(); ++i) {
            const std::size_t d = sequence[i];
            GlyphWork& w = work[d];
            if (d + 1 > reached && (d + 1) % kChunk == 0) {
                const std::lock_guard lock(progressMutex);
                reached = d + 1;
                progress.notify_all();
            }
            // This thread converts chunks itself until the one with the character is taken.
            while (!w.ready.load() && next.load() <= d)
                convertChunk(&*here, nullptr, next.fetch_add(kChunk));
            w.ready.wait(false);
            unmatched += w.unmatchedPixels;
            if (w.unmatchedPixels > 0)
                unmatchedNumber = w.unmatchedPaletteNumber;
            if (!w.measured)
                std::rethrow_exception(w.error);
            EnterGlyph(store, sheet, in, distinct[d], places[i].line, places[i].column, w.glyph.width, w.glyph.height,
                       w.glyph.trim.widthByte);
            const std::int64_t glyph = m_glyphSequence++;
            std::size_t t = 0;
            forEachGlyphTile(
                w.glyph.gridWidth, w.glyph.gridHeight, w.glyph.trim,
                [&](int x0, int y0, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) {
                    if (t == w.tiles.size())
                        std::rethrow_exception(w.error); // the tile whose encoding failed
                    sheet.PlaceTile(w.tiles[t++], glyph, x0 / 8, y0 / 8);
                },
                [&] { sheet.StepAfterTileRow(); }, [&] { sheet.StepAfterGlyphColumn(); });
            if (w.glyph.lost)
                sheet.MarkLost(glyph);
            if (lastUse[d] == i)
                std::vector<EncodedTile>().swap(w.tiles);
        }
    } catch (...) {
        updateResult();
        FinishMap(sheet, paletteNumber);
        joinAll();
        throw;
    }
    updateResult();
    FinishMap(sheet, paletteNumber);
    joinAll();
    m_result.finished = true;
    return m_result;
}

} // namespace conversion
