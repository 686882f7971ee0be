#include "conversion/GlyphSources.h"

#include "platform/Error.h"

#include <algorithm>

namespace conversion {

namespace {

// The toolkit font of the spec's name at its size, taken within 0 to 255 points.
platform::GlyphSource& fontGlyphs(const GlyphSourceSpec& spec, platform::FontSource& fonts, MadeGlyphs&)
{
    fonts.setFont(spec.fontName, std::clamp(spec.fontSize, 0, 255));
    return fonts;
}

} // namespace

platform::GlyphSource& MadeGlyphs::keep(const GlyphSourceSpec& spec,
                                        const std::function<std::unique_ptr<platform::GlyphSource>()>& make)
{
    if (!m_source || !(m_spec == spec)) {
        m_source = make();
        m_spec = spec;
    }
    return *m_source;
}

std::vector<GlyphSourceKind>& glyphSourceKinds()
{
    static std::vector<GlyphSourceKind> kinds{
        {QString(kFontGlyphs), fontGlyphs},
    };
    return kinds;
}

platform::GlyphSource& glyphSourceOf(const GlyphSourceSpec& spec, platform::FontSource& fonts, MadeGlyphs& made)
{
    for (const GlyphSourceKind& kind : glyphSourceKinds()) {
        if (kind.name == spec.kind)
            return kind.source(spec, fonts, made);
    }
    throw platform::Error(QStringLiteral("There is no glyph source of the kind \"%1\"").arg(spec.kind));
}

} // namespace conversion
