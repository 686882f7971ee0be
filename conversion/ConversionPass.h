// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The glyph conversion pass: every character of the text lines drawn alone on the conversion
// surface, measured, trimmed, given a width entry and encoded into tiles of the tile area.

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionJob.h"
#include "conversion/PassInputs.h"
#include "conversion/TileEncoder.h"
#include "conversion/TileMap.h"
#include "conversion/TileSheet.h"
#include "platform/GlyphSource.h"
#include "platform/Surface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace conversion {

// What a pass did. A pass stopped by an error keeps what it had counted until then.
struct PassResult {
    bool ran = false;            // false when the request was ignored because a pass was running
    bool finished = false;       // the pass reached its end without an error
    int glyphs = 0;              // width entries made (one per character)
    int tilesWritten = 0;        // tile writes into the saved tile area (a slot written twice counts twice)
    int incompleteGlyphs = 0;    // glyphs with a tile with ink that did not survive
    int unmatchedPixels = 0;     // inked pixels whose colour is in no entry of their sub-palette
    std::uint8_t unmatchedPaletteNumber = 0; // the sub-palette of the last such pixel
    std::int32_t lastWidth = 0;  // the last glyph's measured width and height, shadow included
    std::int32_t lastHeight = 0;
};

// The reports of a pass for the user: "N of M glyphs are incomplete in the tile area" and "N pixels
// match no colour of sub-palette P", each empty when it does not apply.
QString incompleteGlyphsReport(const PassResult& result);
QString unmatchedPixelsReport(const PassResult& result);
// A warning when the job draws its text (or its shadow) in white, the colour of the conversion
// surface, so that it leaves no ink in the tiles; empty otherwise.
QString noInkReport(const ConversionJob& job);

// The most glyphs one conversion can number: glyph numbers are 16-bit, and the width table has one
// entry for each of them. A pass over more goes on, numbering from 0 again.
inline constexpr qsizetype kMaxGlyphs = 65536;

// The number of glyphs a pass makes of the lines: one for each code point, line breaks not counted.
qsizetype glyphCount(const QStringList& lines);

// Sets every tile byte to 0 the way a pass starts: SetTileByte(i, 0) for every i from 0 to 65535.
void clearTileArea(TSNESFontObject& store);

class ConversionPass {
public:
    static constexpr int kMinSurfaceWidth = 558;
    static constexpr int kMinSurfaceHeight = 25;
    // Shadow offsets are taken within -255 to 255, font sizes within 0 to 255 points.
    static constexpr int kMaxShadowOffset = 255;

    ConversionPass();

    // Runs a pass over the inputs' lines into store. A request made while a pass runs (from an
    // event dispatched by the pass) is ignored and returns a result with ran false. An error (a
    // palette line that does not convert) leaves the pass where it was and propagates; what was
    // written stays, LastResult() tells how far it came, and the cursor is restored either way.
    PassResult Convert(PassInputs& inputs, PassHost& host, TSNESFontObject& store);

    // The same pass over settings that stay the same between characters, with the same bytes, result,
    // error and tile map as Convert gives them, widths set by hand included: each distinct character
    // is drawn, trimmed and encoded once, on threads threads at once (this one alone for 0 or 1),
    // each on a surface of its own, and the widths and tiles are placed in character order.
    // Surface() is left as it was.
    PassResult ConvertFixed(const FixedPassInputs& inputs, TSNESFontObject& store, int threads = 0);

    bool Running() const { return m_running; }
    const PassResult& LastResult() const { return m_result; }
    // The tile sheet as the last pass that cleared the tile area left it: which glyph wrote which
    // tile, each glyph's character, place and tiles. A pass stopped by an error leaves what it had
    // written; a pass over no lines leaves the record of the one before. Made by no pass at first.
    const TileMap& LastTileMap() const { return m_map; }
    // The character of each glyph number of that record, in glyph order: one per width entry.
    // Empty before the first pass.
    std::vector<char32_t> GlyphCharacters() const { return glyphCharacters(m_map); }

    // The conversion surface of Convert: at least 558 x 25, grown to cover every glyph's tile grid
    // as far as the tile area can hold one (maxGlyphWidth, maxGlyphHeight).
    const platform::PixelSurface& Surface() const { return m_surface; }

    // The byte order of 4 bpp tiles; row-interleaved unless set otherwise.
    TileByteOrder ByteOrder() const { return m_order; }
    void SetByteOrder(TileByteOrder order) { m_order = order; }

private:
    class GlyphWorker;

    void ConvertCharacter(char32_t character, std::int32_t line, std::int32_t column, platform::GlyphSource& glyphs,
                          PassInputs& inputs, TSNESFontObject& store, TileEncoder& encoder, TileSheet& sheet);
    // A glyph's width entry (widthByte, or the width set by hand for the character) and the counts
    // of the result, for its measured size shadow included; and its record for the tile map, its
    // tiles starting at the sheet's next placement.
    void EnterGlyph(TSNESFontObject& store, const TileSheet& sheet, PassInputs& inputs, char32_t character,
                    std::int32_t line, std::int32_t column, std::int32_t width, std::int32_t height,
                    std::uint8_t widthByte);
    // Moves what the sheet recorded into the pass's tile map, with the glyphs met so far; the
    // sub-palette is the one the pass looked its last inked pixel up in, or its own without lookups.
    void FinishMap(TileSheet& sheet, std::uint8_t paletteNumber);
    void UpdateResult(const TileSheet& sheet, const TileEncoder& encoder);

    platform::PixelSurface m_surface;
    // The toolkit font source the inputs draw with unless they give another.
    std::unique_ptr<platform::FontSource> m_fonts = platform::newFontSource();
    MadeGlyphs m_made;            // the source of another kind they drew with last
    TileByteOrder m_order = TileByteOrder::RowInterleaved;
    bool m_running = false;
    PassResult m_result;
    std::uint16_t m_glyphNumber = 0;
    std::int64_t m_glyphSequence = 0;
    TileMap m_map;
    std::vector<GlyphRecord> m_glyphs; // the glyphs of the running pass
};

} // namespace conversion
