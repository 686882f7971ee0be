// The window's palette commands: "Open Palette File", the depth list and the TPL conversion.

#include "editor/U_Main.h"

#include "palette/TplPalette.h"

#include <QCheckBox>
#include <QLabel>

#include <initializer_list>

void TfomrMain::OpenPaletteFile1Click(QObject*)
{
    if (!ODPaletteFile.Execute())
        return;
    // The new palette is read and checked before the old one goes, so a file that fails to load
    // leaves the loaded palette in use.
    auto palette = std::make_unique<TPalette>(ODPaletteFile.FileName(), std::uint8_t(0));
    if (const auto depth = conversion::depthCodeOfItem(CBDepth->ItemIndex()))
        palette->SetDepth(*depth);
    FPalette = std::move(palette);
    FPaletteFileName = ODPaletteFile.FileName();

    for (QWidget* control : std::initializer_list<QWidget*>{Label1, Label3, Label4, Label5, Label6, Label8, Label9,
                                                            CBShadow, LblPalNr, SPEX, SPEY, ImageColorPalette,
                                                            CBFontType, CBAlign, CBDepth})
        control->setEnabled(true);

    DrawPaletteGrid();
}

void TfomrMain::CBDepthChange(QObject*)
{
    if (!FPalette)
        return;
    if (const auto depth = conversion::depthCodeOfItem(CBDepth->ItemIndex()))
        FPalette->SetDepth(*depth);
}

void TfomrMain::ConvertPaletteToTLPformat1Click(QObject*)
{
    if (!ODPaletteFile.Execute())
        return;
    tpl::convertPaletteFile(ODPaletteFile.FileName());
}
