// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// A font file's line metrics as the toolkit gives them, told from the file by FreeType and the
// font's own tables, without the toolkit's font engine: for a conversion that never loads Qt Gui.

#include <QByteArray>

#include <optional>

struct FT_FaceRec_;

namespace platform {

struct LineMetrics {
    int ascent = 0; // from the top of the line to the baseline
    int height = 0; // the ascent and the descent
};

// The ascent and height in whole pixels the toolkit's font metrics give a font file's face drawn at
// pixelSize pixels, aliased and fully hinted; none where they cannot be told from the file alone:
// a face that is not scalable, has bitmaps or colour glyphs of its own, or axes of variation.
std::optional<LineMetrics> lineMetricsOf(const QByteArray& file, int faceIndex, int pixelSize);
// The same of a face FreeType has open (an FT_Face), which it sets to pixelSize.
std::optional<LineMetrics> lineMetricsOf(FT_FaceRec_* face, int pixelSize);

} // namespace platform
