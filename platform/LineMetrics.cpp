// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/LineMetrics.h"

#include <QtGlobal>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cstdint>
#include <limits>

namespace platform {

namespace {

// A face's line metrics in 26.6 fixed point (1/64 pixel), as FreeType and the toolkit keep them.
struct FixedMetrics {
    FT_Pos ascent = 0;
    FT_Pos descent = 0; // down from the baseline, positive
};

// A value in font units at the face's size, as FreeType scales one: to 1/64 pixel, rounded.
FT_Pos scaled(FT_Face face, FT_Long units)
{
    return FT_MulFix(units, face->size->metrics.y_scale);
}

// To the nearest whole pixel, halves up, as the toolkit's font metrics round a 26.6 value.
int wholePixels(FT_Pos value)
{
    return int((value + 32) >> 6);
}

// The length of the face's table of tag in bytes, 0 where it has none.
FT_ULong tableLength(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 ? length : 0;
}

// The toolkit reads an 'OS/2' table up to the Windows descent, at bytes 76 and 77.
constexpr FT_ULong kOs2LengthRead = 78;

// The toolkit's line metrics of the face at its size, unrounded: FreeType's own for the size,
// over them the 'hhea' table's ascender and descender where they are not both zero, over those the
// 'OS/2' table's typographic ascender and descender where its USE_TYPO_METRICS bit is set (and
// they are not both zero), else its Windows ascent and descent where they are not both zero. Each
// scaled as FreeType scales, not rounded out to whole pixels as FreeType's own metrics are.
FixedMetrics toolkitMetrics(FT_Face face)
{
    FixedMetrics metrics{face->size->metrics.ascender, -face->size->metrics.descender};
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea && (hhea->Ascender != 0 || hhea->Descender != 0))
        metrics = {scaled(face, hhea->Ascender), -scaled(face, hhea->Descender)};
    // The toolkit reads no OS/2 table shorter than one of version 1 (a version 0 table, which
    // FreeType takes, ends before it); where FreeType refuses one, neither reads it.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || tableLength(face, TTAG_OS2) < kOs2LengthRead)
        return metrics;
    constexpr FT_UShort kUseTypoMetrics = 1u << 7;
    if (os2->fsSelection & kUseTypoMetrics) {
        if (os2->sTypoAscender != 0 || os2->sTypoDescender != 0)
            metrics = {scaled(face, os2->sTypoAscender), -scaled(face, os2->sTypoDescender)};
    } else if (os2->usWinAscent != 0 || os2->usWinDescent != 0) {
        metrics = {scaled(face, os2->usWinAscent), scaled(face, os2->usWinDescent)};
    }
    return metrics;
}

std::optional<LineMetrics> metricsOf(FT_Face face, int pixelSize)
{
    // Bitmaps of its own give the toolkit other metrics, colour glyphs another engine's; the
    // toolkit may draw another instance of a variable font than its default one.
    if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || FT_HAS_FIXED_SIZES(face) || FT_HAS_COLOR(face) ||
        FT_HAS_MULTIPLE_MASTERS(face) || face->units_per_EM == 0)
        return std::nullopt;
    if (tableLength(face, TTAG_EBLC) || tableLength(face, TTAG_CBLC) || tableLength(face, TTAG_bdat))
        return std::nullopt;
    // Where FreeType refuses an 'OS/2' table long enough for the toolkit, the two read it otherwise.
    if (!FT_Get_Sfnt_Table(face, FT_SFNT_OS2) && tableLength(face, TTAG_OS2) >= kOs2LengthRead)
        return std::nullopt;
    // The size as the toolkit sets it.
    const FT_F26Dot6 size = FT_F26Dot6(pixelSize) * 64;
    if (FT_Set_Char_Size(face, size, size, 0, 0) != 0)
        return std::nullopt;
    const FixedMetrics metrics = toolkitMetrics(face);
    // The toolkit keeps them in 32 bits: a line higher than that is beyond what it tells right.
    constexpr FT_Pos kLimit = std::numeric_limits<std::int32_t>::max() / 2;
    if (metrics.ascent < -kLimit || metrics.ascent > kLimit || metrics.descent < -kLimit || metrics.descent > kLimit)
        return std::nullopt;
    // The ascent and the descent rounded each, the height their sum.
    const int ascent = wholePixels(metrics.ascent);
    return LineMetrics{ascent, ascent + wholePixels(metrics.descent)};
}

} // namespace

std::optional<LineMetrics> lineMetricsOf(FT_FaceRec_* face, int pixelSize)
{
    // The toolkit's own metrics differ from the font's when the user asks for the system's.
    if (!face || pixelSize < 1 || pixelSize > 0x7FFF || qEnvironmentVariableIntValue("QT_USE_SYSTEM_LINE_METRICS") > 0)
        return std::nullopt;
    return metricsOf(face, pixelSize);
}

std::optional<LineMetrics> lineMetricsOf(const QByteArray& file, int faceIndex, int pixelSize)
{
    if (pixelSize < 1 || pixelSize > 0x7FFF || faceIndex < 0 || file.isEmpty())
        return std::nullopt;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return std::nullopt;
    std::optional<LineMetrics> metrics;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(file.constData()), FT_Long(file.size()),
                           FT_Long(faceIndex), &face) == 0) {
        metrics = lineMetricsOf(face, pixelSize);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return metrics;
}

} // namespace platform
