#include "conversion/PassInputs.h"

namespace conversion {

// Out of line, where the sources' own code is not in sight to be inlined: the converter's option
// rules, which make inputs but draw nothing, link no font library (cli_links_core_only).
platform::GlyphSource& PassInputs::LineGlyphs(platform::FontSource& fonts, MadeGlyphs& made)
{
    return glyphSourceOf(LineSource(), fonts, made);
}

} // namespace conversion
