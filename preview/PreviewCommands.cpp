// The preview, its grid, the palette swatches and the mouse on both.

#include "editor/U_Main.h"
#include "preview/PreviewRenderer.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

constexpr int kSwatchImageSize = 160;

// The swatch image's surface, made white on first need.
platform::Canvas& swatchCanvas(TImage* image)
{
    if (platform::Canvas* canvas = image->Canvas())
        return *canvas;
    return image->CreateCanvas(kSwatchImageSize, kSwatchImageSize);
}

} // namespace

void TfomrMain::RefreshPreview()
{
    platform::Canvas& canvas = PreviewCanvas();
    preview::PreviewSettings settings;
    static_cast<conversion::ConversionJob&>(settings) = CurrentJob();
    settings.keepFontName = !(FontListIndex() >= 0 && FontList->currentItem());
    settings.fontColor = canvas.fontColor();
    settings.lines = MemoLines();
    settings.grid = false; // drawn below, as the redraw's last step
    settings.clientWidth = ImageFont->width();
    settings.clientHeight = ImageFont->height();
    preview::drawPreview(canvas, settings);
    DrawGrid();
    ImageFont->update();
    ++FRefreshCount;
}

void TfomrMain::DrawGrid()
{
    if (!ShowGrid1->isChecked())
        return;
    preview::drawGrid(PreviewCanvas(), ImageFont->width(), ImageFont->height());
}

void TfomrMain::DrawPaletteGrid()
{
    if (!FPalette || FPalette->Count() == 0)
        return;
    platform::Canvas& canvas = swatchCanvas(ImageColorPalette);
    // The repaint comes after the drawing, so swatches drawn before an error show too.
    ImageColorPalette->update();
    preview::drawPaletteGrid(canvas, *FPalette);
}

void TfomrMain::ImageColorPaletteMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    const int entry = X / 10 + (Y / 10) * 16;
    if (Button == Qt::LeftButton)
        PickTextColor(entry, swatchCanvas(ImageColorPalette).pixel(X, Y));
    else if (Button == Qt::RightButton)
        PickShadowColor(entry, swatchCanvas(ImageColorPalette).pixel(X, Y));
    RefreshPreview();
}

namespace {

// The entry a click picked, for "Save Alphabeth": none beside the palette's entries, where no
// entry could give the colour back.
std::optional<std::uint16_t> pickedEntry(const TPalette* palette, int entry)
{
    if (palette && entry >= 0 && entry < palette->Count())
        return std::uint16_t(entry);
    return std::nullopt;
}

} // namespace

void TfomrMain::PickTextColor(int Entry, platform::Color Color)
{
    PreviewCanvas().setFontColor(Color);
    FSelectedColorIndex = std::uint16_t(Entry);
    FTextColorEntry = pickedEntry(FPalette.get(), Entry);
    FPaletteNumber = conversion::paletteNumberOfEntry(FSelectedColorIndex, DepthCode());
    LblPalNr->setText(QStringLiteral("Palette Number : ") + QString::number(FPaletteNumber));
    LblPalNr->adjustSize();
    LblColor->SetColor(Color);
    LblColor->SetHint(platform::colorText(Color));
}

void TfomrMain::PickShadowColor(int Entry, platform::Color Color)
{
    FShadowColorEntry = pickedEntry(FPalette.get(), Entry);
    LblShdawColor->SetColor(Color);
    LblShdawColor->SetHint(platform::colorText(Color));
}

void TfomrMain::ImageFontMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    StatusBar1->SetPanelText(0, platform::colorText(PreviewCanvas().pixel(X, Y)));
}

void TfomrMain::ImageFontMouseLeave(QObject*)
{
    StatusBar1->SetPanelText(0, QString());
}
