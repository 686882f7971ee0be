// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The bytes of each kind of file conversion/ExportFormats.h describes, made from a finished
// conversion, and the files of several kinds put together as one set for the file transaction.

#include "conversion/ExportFormats.h"
#include "conversion/TileMap.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class TPalette;
class TSNESFontObject;

namespace conversion {

// What the files are made from: the store and the record of the pass that filled it, the palette
// (none: the grey ramp, and no CGRAM) and what each program adds.
struct FinishedConversion {
    const TSNESFontObject& store;
    const TileMap& map;
    const TPalette* palette = nullptr;
    std::vector<char32_t> characters; // of each glyph, by glyph number
    QString tableName;                // the tables' identifier (tableIdentifier of the tile file)
    std::function<QImage()> preview;  // draws the preview picture
    QString sampleText;
    int sampleSpacing = 0;
    QString text; // the characters converted, lines separated by LF
};

// The text the test ROM shows: the sample text, or without one the text converted.
QString testRomText(const FinishedConversion& conversion);

using FileBytes = std::vector<std::pair<QString, QByteArray>>;

// The bytes of a picture's file: the tile sheet, the preview, the sample line or the glyph sheet,
// in the request's picture format (the toolkit's GUI library draws and encodes them).
QByteArray pictureBytes(const ExportRequest& request, const FinishedConversion& conversion);

// The file of a request and its companion (the width file of a tile file), in that order, with
// their bytes. A picture that cannot be encoded and a palette the console cannot hold raise their
// errors.
FileBytes exportBytes(const ExportRequest& request, const FinishedConversion& conversion);

// The files of the requests as one set, in the order the file transaction adds them: each
// request's file in the order given, then the companions. The transaction replaces them in the
// reverse order, so the width file goes in first and the first file (the tile file) last: a set cut
// short between two renames (a power loss) has a tile file older than its inputs, which make sees
// as out of date.
FileBytes exportSet(const std::vector<ExportRequest>& requests, const FinishedConversion& conversion);

} // namespace conversion
