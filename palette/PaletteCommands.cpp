// The window's palette commands: "Open Palette File", the depth list and the TPL conversion.

#include "editor/U_Main.h"

void TfomrMain::OpenPaletteFile1Click(QObject*)
{
    if (!ODPaletteFile.Execute())
        return;
}

void TfomrMain::CBDepthChange(QObject*)
{
    if (!FPalette)
        return;
    const int index = CBDepth->ItemIndex();
    if (index >= 0 && index <= 2)
        FPalette->SetDepth(std::uint8_t(index));
}

void TfomrMain::ConvertPaletteToTLPformat1Click(QObject*)
{
    if (!ODPaletteFile.Execute())
        return;
}
