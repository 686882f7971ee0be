#include "conversion/PassInputs.h"

#include <algorithm>

namespace conversion {

// Out of line, where the font's own code is not in sight to be inlined: the converter's option
// rules, which make inputs but draw nothing, link no font library (cli_links_core_only).
platform::GlyphSource& PassInputs::LineGlyphs(platform::FontSource& fonts)
{
    const QString name = FontName();
    const int points = std::clamp(FontSize(), 0, 255);
    fonts.setFont(name, points);
    return fonts;
}

} // namespace conversion
