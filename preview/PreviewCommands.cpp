// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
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
    preview::drawPreview(canvas, FPreviewGlyphs, settings);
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
    if (!FPalette)
        return;
    // The swatches of a palette opened before go: only an entry's swatch can be picked.
    if (platform::Canvas* old = ImageColorPalette->Canvas()) {
        old->setBrushColor(platform::kWhite);
        old->fillRect(QRect(0, 0, old->width(), old->height()));
        old->setBrushClear();
        ImageColorPalette->update();
    }
    if (FPalette->Count() == 0)
        return;
    platform::Canvas& canvas = swatchCanvas(ImageColorPalette);
    // The repaint comes after the drawing, so swatches drawn before an error show too.
    ImageColorPalette->update();
    preview::drawPaletteGrid(canvas, *FPalette);
}

void TfomrMain::ImageColorPaletteMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    // The cell's entry, whatever part of the cell is pressed: its outline picks the entry too.
    const int entry = preview::swatchEntryAt(X, Y);
    if (Button == Qt::LeftButton)
        PickTextColor(entry);
    else if (Button == Qt::RightButton)
        PickShadowColor(entry);
    RefreshPreview();
}

namespace {

// Whether the palette has an entry for a swatch: only such a swatch has a colour to pick, which an
// alphabet file naming the entry gives back.
bool hasEntry(const TPalette* palette, int entry)
{
    return palette && entry >= 0 && entry < palette->Count();
}

} // namespace

void TfomrMain::PickTextColor(int Entry)
{
    if (!hasEntry(FPalette.get(), Entry))
        return;
    FTextColorEntry = std::uint16_t(Entry);
    FollowPickedEntries();
}

void TfomrMain::PickShadowColor(int Entry)
{
    if (!hasEntry(FPalette.get(), Entry))
        return;
    FShadowColorEntry = std::uint16_t(Entry);
    FollowPickedEntries();
}

void TfomrMain::FollowPickedEntries()
{
    const TPalette* palette = FPalette.get();
    if (!palette)
        return;
    for (std::optional<std::uint16_t>* picked : {&FTextColorEntry, &FShadowColorEntry}) {
        if (*picked && !hasEntry(palette, **picked))
            picked->reset();
    }
    const int text = FTextColorEntry.value_or(conversion::kDefaultColorEntry);
    const int shadow = FShadowColorEntry.value_or(conversion::kDefaultShadowColorEntry);
    if (hasEntry(palette, text)) {
        const auto color = platform::Color(palette->GetColor(std::uint16_t(text)));
        PreviewCanvas().setFontColor(color);
        FSelectedColorIndex = std::uint16_t(text);
        FPaletteNumber = conversion::paletteNumberOfEntry(text, DepthCode());
        LblPalNr->setText(QStringLiteral("Palette Number : ") + QString::number(FPaletteNumber));
        LblPalNr->adjustSize();
        LblColor->SetColor(color);
        LblColor->setToolTip(platform::colorText(color));
    }
    if (hasEntry(palette, shadow)) {
        const auto color = platform::Color(palette->GetColor(std::uint16_t(shadow)));
        LblShdawColor->SetColor(color);
        LblShdawColor->setToolTip(platform::colorText(color));
    }
}

void TfomrMain::ImageFontMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    StatusBar1->SetPanelText(0, platform::colorText(PreviewCanvas().pixel(X, Y)));
}

void TfomrMain::ImageFontMouseLeave(QObject*)
{
    StatusBar1->SetPanelText(0, QString());
}
