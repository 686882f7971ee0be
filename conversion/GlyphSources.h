// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The kinds of glyph source a job can draw with, and the one rule that makes the source a job
// describes. The window's pass and preview and the converter's pass and preview all reach their
// glyphs through glyphSourceOf, so a kind added to the table draws in all four.

#include "platform/Fonts.h"
#include "platform/GlyphSource.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace conversion {

// The kind of the toolkit font: an installed family, or a loaded font file's, at a size in points.
inline constexpr QLatin1String kFontGlyphs{"font"};

// The glyph source a job draws with: the name of its kind and what that kind reads. The font's
// own values are named; another kind's are parameters by name, read by its row of the table.
struct GlyphSourceDescription {
    QString kind{kFontGlyphs};
    QString fontName = platform::kDefaultFontName; // an installed family, or a loaded font file's
    QString fontFile;                              // a font file loaded for the job, if any
    int fontSize = 13;                             // points
    QVariantMap parameters;                        // another kind's values, by name

    bool operator==(const GlyphSourceDescription&) const = default;
};

// The source of a kind other than the toolkit font that a drawer made last, kept while the description
// it was made for stays the same, so that a source is not made again for every line or redraw.
class MadeGlyphs {
public:
    // The source kept for the description, or the one make() gives, kept from then on in its place.
    platform::GlyphSource& keep(const GlyphSourceDescription& described,
                                const std::function<std::unique_ptr<platform::GlyphSource>()>& make);

private:
    std::unique_ptr<platform::GlyphSource> m_source;
    GlyphSourceDescription m_described;
};

// One row of the table: a kind's name, as a job names it, and how its source is given for a description.
// The toolkit font is set on the drawer's font source fonts, which keeps its lookups from drawing
// to drawing; another kind keeps the source it makes in made.
struct GlyphSourceKind {
    QString name;
    std::function<platform::GlyphSource&(const GlyphSourceDescription& described, platform::FontSource& fonts, MadeGlyphs& made)>
        source;
};

// The table of the kinds, the toolkit font first. A program (or a test) may add a row before it
// draws; rows are only read while drawing.
std::vector<GlyphSourceKind>& glyphSourceKinds();

// The glyph source a description describes, given by its kind's row. A kind that no row names raises
// "There is no glyph source of the kind "KIND"".
platform::GlyphSource& glyphSourceOf(const GlyphSourceDescription& described, platform::FontSource& fonts, MadeGlyphs& made);

} // namespace conversion
