// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The one save path of the window: the dialog, the check against the files in use, the file
// transaction and the report of a file that cannot be written. Every save command goes through
// it; so is the one handler of the items made from the list of exports ("Save Conversion", "Save
// Preview To Bitmap", "Convert Palette To SNES CGRAM…", "Make Test ROM…", "Save Tiles as PNG…").

#include "editor/U_Main.h"

#include "conversion/ConversionPass.h"
#include "conversion/SheetValues.h"
#include "conversion/WidthTable.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/OutputCheck.h"
#include "preview/TilesDock.h"

platform::FileDialog& TfomrMain::ExportDialog(conversion::ExportKind Kind)
{
    return FExportDialogs.at(conversion::windowDialogKind(Kind));
}

const platform::FileDialog& TfomrMain::ExportDialog(conversion::ExportKind Kind) const
{
    return FExportDialogs.at(conversion::windowDialogKind(Kind));
}

bool TfomrMain::SaveThroughDialog(platform::FileDialog& Dialog, const std::function<SaveSet(const QString& Name)>& Make)
{
    if (!Dialog.Execute(FUser.files))
        return false;
    const SaveSet set = Make(Dialog.FileName());
    platform::reportingCannotCreate([&] {
        platform::FileTransaction files; // writes through what the check resolved
        platform::checkOutputs(set.outputs, FilesInUse(), files);
        platform::writeFilesAtomically(set.bytes(), files);
    });
    return true;
}

bool TfomrMain::SaveExport(platform::FileDialog& Dialog,
                           const std::function<conversion::ExportRequest(const QString& Name)>& Request)
{
    return SaveThroughDialog(Dialog, [&](const QString& name) {
        conversion::ExportRequest request = Request(name);
        const conversion::ExportFormat& format = conversion::exportFormat(request.kind);
        if (!request.imageFormat)
            request.imageFormat = format.window->imageFormat;
        return SaveSet{conversion::exportOutputs(format, name, true),
                       [this, request] { return conversion::exportSet({request}, FinishedState(request.path)); }};
    });
}

conversion::FinishedConversion TfomrMain::FinishedState(const QString& fileName) const
{
    const bool converted = FConversion && FConversion->LastResult().ran;
    const QString& tileFile = ExportDialog(conversion::ExportKind::Tiles).FileName();
    return conversion::FinishedConversion{
        .store = *FFontData,
        .map = LastTileMap(),
        .palette = FPalette.get(),
        .characters = converted ? FConversion->GlyphCharacters() : std::vector<char32_t>(),
        // As vellomar-convert names the tables after its -o file.
        .tableName = conversion::tableIdentifier(tileFile.isEmpty() ? fileName : tileFile),
        .preview = [this] { return PreviewCanvas().image(); },
        // The window exports no sample line picture; its test ROM shows the sample line's text.
        .sampleText = TilesDock->SampleText(),
        .sampleSpacing = TilesDock->SampleSpacing(),
        .text = CurrentJob().text,
    };
}

std::vector<platform::NamedFile> TfomrMain::FilesInUse() const
{
    std::vector<platform::NamedFile> files;
    if (FPalette && !FPaletteFileName.isEmpty())
        files.push_back({QStringLiteral("palette"), FPaletteFileName});
    for (const QString& file : FFontFiles)
        files.push_back({QStringLiteral("font file"), file});
    if (FFontSheet)
        files.push_back({QStringLiteral("font sheet"), conversion::fontSheetFile(*FFontSheet)});
    return files;
}

void TfomrMain::ExportCommandClick(conversion::ExportKind Kind)
{
    switch (conversion::exportFormat(Kind).command->need) {
    case conversion::ExportNeed::Nothing:
        break;
    case conversion::ExportNeed::LastPass:
        RequireLastPass();
        break;
    case conversion::ExportNeed::Palette:
        RequirePalette();
        break;
    }
    SaveExport(ExportDialog(Kind), [Kind](const QString& name) { return conversion::ExportRequest{Kind, name}; });
}
