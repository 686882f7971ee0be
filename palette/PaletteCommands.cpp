// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The window's palette commands: "Open Palette File", the depth list, the TPL conversion and what
// the CGRAM's export needs (its item is made from the list of exports).

#include "editor/U_Main.h"

#include "palette/Cgram.h"
#include "palette/TplPalette.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QLabel>

#include <initializer_list>

void TfomrMain::OpenPaletteFile1Click(QObject*)
{
    if (!ODPaletteFile.Execute(FUser.files))
        return;
    LoadPaletteFile(ODPaletteFile.FileName());
}

void TfomrMain::LoadPaletteFile(const QString& FileName)
{
    // The new palette is read and checked before the old one goes, so a file that fails to load
    // leaves the loaded palette in use.
    InstallPalette(std::make_unique<TPalette>(FileName, std::uint8_t(0)), FileName);
}

void TfomrMain::InstallPalette(std::unique_ptr<TPalette> palette, const QString& FileName)
{
    // The depth list's depth; while its text names no item, the depth the window converted at.
    palette->SetDepth(conversion::depthCodeOfItem(CBDepth->ItemIndex()).value_or(DepthCode()));
    FPalette = std::move(palette);
    FPaletteFileName = FileName;

    for (QWidget* control : std::initializer_list<QWidget*>{Label1, Label3, Label4, Label5, Label6, Label8, Label9,
                                                            CBShadow, LblPalNr, SPEX, SPEY, ImageColorPalette,
                                                            CBFontType, CBAlign, CBDepth})
        control->setEnabled(true);

    // The colours follow the entries picked into the new palette, also when one of its swatches
    // cannot be drawn, and the preview shows them at once.
    try {
        DrawPaletteGrid();
    } catch (...) {
        FollowPickedEntries();
        RefreshPreview();
        throw;
    }
    FollowPickedEntries();
    RefreshPreview();
}

void TfomrMain::CBDepthChange(QObject*)
{
    if (!FPalette)
        return;
    if (const auto depth = conversion::depthCodeOfItem(CBDepth->ItemIndex())) {
        FPalette->SetDepth(*depth);
        // The sub-palette of the entry picked, at the new depth.
        FollowPickedEntries();
    }
}

void TfomrMain::ConvertPaletteToTLPformat1Click(QObject*)
{
    if (!ODPaletteFile.Execute(FUser.files))
        return;
    const std::optional<QString> written = tpl::convertPaletteFile(ODPaletteFile.FileName());
    FWroteNote = written ? QStringLiteral("Wrote %1").arg(*written) : QString();
}

void TfomrMain::RequirePalette() const
{
    if (!FPalette)
        throw platform::Error(QStringLiteral("No palette is loaded: open one with \"Open Palette File\" first"));
    // Every entry converts before a file is asked for.
    cgram::cgramBytes(*FPalette);
}
