// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/GlyphSources.h"

#include "conversion/FontSheet.h"
#include "platform/Error.h"

#include <algorithm>

namespace conversion {

namespace {

// The toolkit font of the description's name at its size, taken within 0 to 255 points.
platform::GlyphSource& fontGlyphs(const GlyphSourceDescription& described, platform::FontSource& fonts, MadeGlyphs&)
{
    // Sets the font on the shared source at each call, so sources returned earlier for another
    // font change with it.
    fonts.setFont(described.fontName, std::clamp(described.fontSize, 0, 255));
    return fonts;
}

} // namespace

// The returned reference holds until a call with a different description replaces the source.
platform::GlyphSource& MadeGlyphs::keep(const GlyphSourceDescription& described,
                                        const std::function<std::unique_ptr<platform::GlyphSource>()>& make)
{
    if (!m_source || !(m_described == described)) {
        // Made before the description is stored: if make throws, the earlier source and its
        // description stay as a matching pair.
        m_source = make();
        m_described = described;
    }
    return *m_source;
}

std::vector<GlyphSourceKind>& glyphSourceKinds()
{
    // Built at the first call and returned by reference, so a change to the table is seen by later
    // lookups.
    static std::vector<GlyphSourceKind> kinds{
        {QString(kFontGlyphs), fontGlyphs},
        {QString(kFontSheet), sheetGlyphs},
    };
    return kinds;
}

platform::GlyphSource& glyphSourceOf(const GlyphSourceDescription& described, platform::FontSource& fonts, MadeGlyphs& made)
{
    // The first row with a matching name is used.
    for (const GlyphSourceKind& kind : glyphSourceKinds()) {
        if (kind.name == described.kind)
            return kind.source(described, fonts, made);
    }
    throw platform::Error(QStringLiteral("There is no glyph source of the kind \"%1\"").arg(described.kind));
}

} // namespace conversion
