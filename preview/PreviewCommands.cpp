// The preview, its grid, the palette swatches and the mouse on both.

#include "editor/U_Main.h"

void TfomrMain::RefreshPreview()
{
    platform::Canvas& canvas = PreviewCanvas();
    const platform::Color background = LblColor->Color() == 0xF8F8F8u ? 0x808080u : platform::kWhite;
    canvas.setBrushColor(background);
    canvas.fillRect(canvas.clientRect());
    canvas.setBrushClear();
    ImageFont->update();
    ++FRefreshCount;
    emit PreviewRefreshed();
}

void TfomrMain::DrawGrid()
{
}

void TfomrMain::DrawPaletteGrid()
{
}

void TfomrMain::ImageColorPaletteMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    RefreshPreview();
}

void TfomrMain::ImageFontMouseMove(QObject*, Qt::KeyboardModifiers, int, int)
{
}
