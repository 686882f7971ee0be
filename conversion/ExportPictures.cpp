// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/ExportFiles.h"

#include "conversion/FontSheet.h"
#include "platform/ImageFile.h"
#include "preview/TileSheetImage.h"
#include "preview/TileView.h"

namespace conversion {

// Encodes one of the pictures a finished conversion can give, chosen by the request's kind. Each
// case builds or fetches its image and hands it to platform::encodeImage with the request's format
// and path. Any other kind gives an empty array rather than an error, so the caller must tell the
// two apart.
QByteArray pictureBytes(const ExportRequest& r, const FinishedConversion& c)
{
    switch (r.kind) {
    case ExportKind::Sheet:
        return platform::encodeImage(preview::tileSheetImage(c.store, c.map, c.palette), r.imageFormat, r.path);
    case ExportKind::Preview:
        return platform::encodeImage(c.preview(), r.imageFormat, r.path);
    case ExportKind::Sample:
        return platform::encodeImage(
            preview::sampleLine(c.sampleText, c.store, c.map, c.palette, c.sampleSpacing, r.imageFormat).image, r.imageFormat, r.path);
    case ExportKind::GlyphSheet:
        return platform::encodeImage(glyphSheetImage(c.store, c.map, c.palette), r.imageFormat, r.path);
    default:
        return QByteArray();
    }
}

} // namespace conversion
