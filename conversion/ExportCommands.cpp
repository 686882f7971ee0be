// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The window's exports of the last pass for a game's build: "Export Widths…" and "Export Character
// Table…", and the rule every export of the last pass keeps.

#include "conversion/CharacterTable.h"
#include "conversion/ConversionPass.h"
#include "conversion/WidthTable.h"
#include "editor/U_Main.h"
#include "platform/Error.h"

#include <algorithm>

void TfomrMain::RequireLastPass() const
{
    if (!FConversion || !FConversion->LastResult().ran)
        throw platform::Error(QStringLiteral("Convert first: no glyphs have been made to export"));
}

void TfomrMain::ExportWidths1Click(QObject*)
{
    RequireLastPass();
    SaveExport(ExportDialog(conversion::ExportKind::WidthsAsm), [this](const QString& name) {
        // The file type chosen decides the form: an assembler's, or after them the C header's.
        const auto& syntaxes = conversion::asmSyntaxes();
        const int type = ExportDialog(conversion::ExportKind::WidthsAsm).FilterIndex();
        if (type >= int(syntaxes.size()))
            return conversion::ExportRequest{conversion::ExportKind::WidthsC, name};
        return conversion::ExportRequest{conversion::ExportKind::WidthsAsm, name, nullptr,
                                         syntaxes[std::size_t(std::max(type, 0))].syntax};
    });
}

void TfomrMain::ExportCharacterTable1Click(QObject*)
{
    RequireLastPass();
    if (!SaveExport(ExportDialog(conversion::ExportKind::CharacterTable), [](const QString& name) {
            return conversion::ExportRequest{conversion::ExportKind::CharacterTable, name};
        }))
        return;
    // Under the reports of the pass, in their place.
    const conversion::CharacterTable table = conversion::characterTable(FConversion->GlyphCharacters());
    if (!table.repeated.empty())
        StatusBar1->SetPanelText(1, conversion::repeatedCharactersReport(table.repeated));
}
