// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/PassInputs.h"

#include "conversion/ConversionJob.h"
#include "platform/TextFile.h"

namespace conversion {

// Out of line, where the sources' own code is not in sight to be inlined: the converter's option
// rules, which make inputs but draw nothing, link no font library (cli_links_core_only).
platform::GlyphSource& PassInputs::LineGlyphs(platform::FontSource& fonts, MadeGlyphs& made)
{
    return glyphSourceOf(LineSource(), fonts, made);
}

// Here too, beside the sources' one way in: the converter's option rules use the rest of the job's
// rules, and a job's inputs would bring every kind of glyph source (a font sheet's picture reader)
// into the program that reads them.
FixedPassInputs passInputsOf(const ConversionJob& job, const TPalette* palette)
{
    FixedPassInputs inputs;
    static_cast<ConversionJob&>(inputs) = job;
    inputs.lines = platform::splitLines(job.text);
    inputs.palette = palette;
    return inputs;
}

} // namespace conversion
