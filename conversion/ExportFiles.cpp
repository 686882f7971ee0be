// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/ExportFiles.h"

#include "SNESImage/SNESImage.h"
#include "conversion/CharacterTable.h"
#include "conversion/GlyphTiles.h"
#include "conversion/TestRom.h"
#include "palette/Cgram.h"

namespace conversion {

namespace {

// Makes the request's own file only; exportBytes adds the companion. A Cgram request needs a
// palette, because c.palette is dereferenced here, while the test ROM is handed the pointer as it
// is, null included.
QByteArray fileBytes(const ExportRequest& r, const FinishedConversion& c)
{
    switch (r.kind) {
    case ExportKind::Tiles:
        // left() gives the whole array when the used size is not smaller than the area, so
        // trimming can only shorten the file.
        return r.trimArea ? c.store.TileBytes().left(usedAreaBytes(c.map)) : c.store.TileBytes();
    case ExportKind::Sheet:
    case ExportKind::Preview:
    case ExportKind::Sample:
    case ExportKind::GlyphSheet:
        return pictureBytes(r, c);
    case ExportKind::WidthsAsm:
        return widthTableAsm(c.store.WidthBytes(), c.characters, c.tableName, r.asmSyntax);
    case ExportKind::WidthsC:
        return widthTableC(c.store.WidthBytes(), c.characters, c.tableName);
    case ExportKind::GlyphTilesAsm:
        return glyphTilesAsm(c.map, c.characters.size(), c.characters, c.tableName);
    case ExportKind::CharacterTable:
        return characterTable(c.characters).bytes;
    case ExportKind::Cgram:
        return cgram::cgramBytes(*c.palette);
    case ExportKind::Rom:
        return testRomBytes(testRomText(c), c.store, c.map, c.palette, c.sampleSpacing);
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a kind added without a case.
    return QByteArray();
}

} // namespace

QString testRomText(const FinishedConversion& conversion)
{
    return conversion.sampleText.isEmpty() ? conversion.text : conversion.sampleText;
}

FileBytes exportBytes(const ExportRequest& request, const FinishedConversion& conversion)
{
    // The request's own file has to be the first element: exportSet takes front() as the main file
    // and treats the rest as companions.
    FileBytes files{{request.path, fileBytes(request, conversion)}};
    // This test has to agree with companionRole in the format list, which is set for Tiles alone.
    // The width bytes are written whole even when trimArea shortens the tiles.
    if (request.kind == ExportKind::Tiles)
        files.emplace_back(companionFileName(exportFormat(request.kind), request.path), conversion.store.WidthBytes());
    return files;
}

FileBytes exportSet(const std::vector<ExportRequest>& requests, const FinishedConversion& conversion)
{
    FileBytes files;
    // Companions are held back until each request has been handled. Requests for Tiles then Cgram
    // give the tile file, the CGRAM file and last the width file.
    FileBytes companions;
    for (const ExportRequest& request : requests) {
        FileBytes made = exportBytes(request, conversion);
        files.push_back(std::move(made.front()));
        for (std::size_t i = 1; i < made.size(); ++i)
            companions.push_back(std::move(made[i]));
    }
    files.insert(files.end(), companions.begin(), companions.end());
    return files;
}

} // namespace conversion
