// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/PartialJob.h"

#include "conversion/ConversionJob.h"

namespace conversion {

namespace {

// Lays the settings present in a partial job over a job, one field at a time; an empty optional
// leaves its field untouched. Setting and value types are separate parameters, so a value may
// convert on assignment.
template <class T, class U>
void lay(T& setting, const std::optional<U>& value)
{
    if (value)
        setting = *value;
}

} // namespace

void applyPartialJob(ConversionJob& job, const PartialJob& values)
{
    lay(job.text, values.text);
    lay(job.glyphs.fontSize, values.fontSize);
    lay(job.fontType, values.fontType);
    lay(job.depthCode, values.depthCode);
    lay(job.alignMode, values.alignMode);
    lay(job.shadowOn, values.shadowOn);
    lay(job.shadowX, values.shadowX);
    lay(job.shadowY, values.shadowY);
    lay(job.paletteFile, values.paletteFile);
    lay(job.colorEntry, values.colorEntry);
    lay(job.shadowColorEntry, values.shadowColorEntry);
    lay(job.byteOrder, values.byteOrder);
    // The reset must come before the loop, or it would discard the widths just laid. Without
    // allWidths the new entries join the ones the job already has.
    if (values.allWidths)
        job.widthOverrides = WidthOverrides();
    for (const WidthOverrides::Entry& w : values.widths.entries())
        job.widthOverrides.set(w.character, w.width);
}

} // namespace conversion
