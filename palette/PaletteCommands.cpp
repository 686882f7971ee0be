// The window's palette commands: "Open Palette File", the depth list and the TPL conversion.

#include "editor/U_Main.h"

#include "palette/TplPalette.h"

#include <QCheckBox>
#include <QLabel>

#include <initializer_list>

namespace {

// The depth code an item of the depth list stands for, or -1 for no item.
int depthOfItem(int itemIndex)
{
    return itemIndex >= 0 && itemIndex <= 2 ? itemIndex : -1;
}

} // namespace

void TfomrMain::OpenPaletteFile1Click(QObject*)
{
    if (!ODPaletteFile.Execute())
        return;
    // The new palette is read and checked before the old one goes, so a file that fails to load
    // leaves the loaded palette in use.
    auto palette = std::make_unique<TPalette>(ODPaletteFile.FileName(), std::uint8_t(0));
    if (const int depth = depthOfItem(CBDepth->ItemIndex()); depth >= 0)
        palette->SetDepth(std::uint8_t(depth));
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
    if (const int depth = depthOfItem(CBDepth->ItemIndex()); depth >= 0)
        FPalette->SetDepth(std::uint8_t(depth));
}

void TfomrMain::ConvertPaletteToTLPformat1Click(QObject*)
{
    if (!ODPaletteFile.Execute())
        return;
    tpl::convertPaletteFile(ODPaletteFile.FileName());
}
