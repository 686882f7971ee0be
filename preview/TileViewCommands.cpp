// The tile view: the tile area as the last pass left it, the glyph selected in it with its width
// byte, and the sample line laid out from the tiles.

#include "conversion/ConversionPass.h"
#include "editor/U_Main.h"
#include "platform/TextFile.h"
#include "preview/TileSheetImage.h"
#include "preview/TileView.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>

namespace {

// The status bar's panel for the tile under the pointer, there while the view is open.
constexpr int kTilePanel = 3;
constexpr int kTilePanelWidth = 310;

} // namespace

const conversion::TileMap& TfomrMain::LastTileMap() const
{
    static const conversion::TileMap none;
    return FConversion ? FConversion->LastTileMap() : none;
}

void TfomrMain::Tiles1Click(QObject*)
{
    const bool open = Tiles1->isChecked();
    if (open == TilesDock->isVisible())
        return;
    const int separator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    if (open) {
        while (StatusBar1->PanelCount() <= kTilePanel)
            StatusBar1->AddPanel(kTilePanelWidth);
        // The hover panel shows only while the pointer is over a tile, so the reports keep the
        // bar's width otherwise.
        StatusBar1->SetPanelShown(kTilePanel, false);
        // The window grows by the dock, so everything else keeps its size.
        const int central = centralWidget()->width();
        TilesDock->show(); // its size hint counts once its controls are shown
        const int dockWidth = std::max(TilesDock->sizeHint().width(), TilesDock->minimumSizeHint().width());
        resizeDocks({TilesDock}, {dockWidth}, Qt::Horizontal);
        FTilesExtraWidth = separator + dockWidth;
        // While the view is open, a wider window widens the sheet's view rather than the font list.
        centralWidget()->setMaximumWidth(central);
        resize(central + FTilesExtraWidth, height());
        RefreshTileView();
    } else {
        // The window gives back what it grew by; a width the user added since stays.
        TilesDock->hide();
        centralWidget()->setMaximumWidth(QWIDGETSIZE_MAX);
        Charactersmemo->setExtraSelections({});
        StatusBar1->SetPanelText(kTilePanel, QString());
        StatusBar1->SetPanelShown(kTilePanel, false);
        layout()->activate(); // the window's least width without the dock, before it shrinks
        resize(width() - FTilesExtraWidth, height());
    }
}

void TfomrMain::RefreshTileView()
{
    FTileSheetStale = true;
    // A new pass numbers its glyphs afresh: the selection goes to the first glyph of the character
    // that was selected.
    const conversion::TileMap& map = LastTileMap();
    if (FSelectedGlyph >= 0) {
        const bool same = std::size_t(FSelectedGlyph) < map.glyphs.size()
            && map.glyphs[std::size_t(FSelectedGlyph)].character == FSelectedCharacter;
        if (!same)
            FSelectedGlyph = conversion::firstGlyphOf(map, FSelectedCharacter);
    }
    if (!TilesDock->isVisible())
        return; // made when the view opens
    SelectGlyph(FSelectedGlyph);
    RefreshSampleLine();
}

void TfomrMain::RedrawTileView()
{
    if (!TilesDock->isVisible())
        return;
    if (FTileSheetStale) {
        FTileSheet = preview::tileSheetImage(*FFontData, LastTileMap(), FPalette.get());
        FTileSheetStale = false;
    }
    preview::TileViewOptions options;
    options.zoom = SETileZoom->value();
    options.grid = CBTileGrid->isChecked();
    options.selectedGlyph = FSelectedGlyph;
    options.background = preview::sheetBackground(FPalette.get(), LastTileMap());
    TileView->SetPicture(preview::tileViewSize(FTileSheet, options.zoom), [this, options](const QRect& area) {
        return preview::tileViewImage(FTileSheet, LastTileMap(), FWidthOverrides, options, area);
    });

    // The selected glyph's controls.
    const conversion::TileMap& map = LastTileMap();
    const bool selected = FSelectedGlyph >= 0 && std::size_t(FSelectedGlyph) < map.glyphs.size();
    const QSignalBlocker blocker(SEGlyphWidth);
    if (selected) {
        const conversion::GlyphRecord& glyph = map.glyphs[std::size_t(FSelectedGlyph)];
        LblGlyph->setText(QStringLiteral("Glyph %1 %2").arg(glyph.number).arg(platform::characterText(glyph.character)));
        SEGlyphWidth->setValue(FFontData->Width(glyph.number));
        ResetWidth1->setEnabled(FWidthOverrides.find(glyph.character).has_value());
    } else {
        LblGlyph->setText(QStringLiteral("No glyph selected"));
        SEGlyphWidth->setValue(0);
        ResetWidth1->setEnabled(false);
    }
    SEGlyphWidth->setEnabled(selected);
}

void TfomrMain::SelectGlyph(std::int32_t Glyph)
{
    const conversion::TileMap& map = LastTileMap();
    if (Glyph < 0 || std::size_t(Glyph) >= map.glyphs.size())
        Glyph = -1;
    FSelectedGlyph = Glyph;

    // Its character in the memo: at the glyph's place, or where the memo holds that character first
    // when the memo changed since the pass.
    QList<QTextEdit::ExtraSelection> marks;
    if (Glyph >= 0) {
        const conversion::GlyphRecord& glyph = map.glyphs[std::size_t(Glyph)];
        FSelectedCharacter = glyph.character;
        const QString character = QString::fromUcs4(&glyph.character, 1);
        const QString text = MemoText();
        int position = MemoPosition(glyph.line, glyph.column);
        if (position < 0 || text.mid(position, character.size()) != character)
            position = int(text.indexOf(character));
        if (position >= 0) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(Charactersmemo->document());
            mark.cursor.setPosition(position);
            mark.cursor.setPosition(position + int(character.size()), QTextCursor::KeepAnchor);
            mark.format.setBackground(QColor(170, 238, 255));
            mark.format.setForeground(Qt::black);
            marks << mark;
            QTextCursor caret(Charactersmemo->document());
            caret.setPosition(position);
            Charactersmemo->setTextCursor(caret);
            Charactersmemo->ensureCursorVisible();
        }
    }
    Charactersmemo->setExtraSelections(marks);
    RedrawTileView();
}

void TfomrMain::ApplyWidthOverrides()
{
    // While a pass runs, the width table is its own: it reads the widths for each glyph it makes.
    const bool passRunning = FConversion && FConversion->Running();
    if (LastTileMap().made && !passRunning) {
        conversion::applyWidthOverrides(*FFontData, LastTileMap(), FWidthOverrides);
        // The result holds these widths now, as a new pass would give them.
        if (FConvertedSettings)
            FConvertedSettings->job.widthOverrides = FWidthOverrides;
    }
    RedrawTileView();
    RefreshSampleLine();
    ShowReports();
}

void TfomrMain::RefreshSampleLine()
{
    if (!TilesDock->isVisible())
        return;
    const conversion::TileMap& map = LastTileMap();
    if (!map.made) {
        ImageSample->setText(QStringLiteral("Convert first"));
        ImageSampleZoomed->clear();
        ImageSampleZoomed->adjustSize();
        return;
    }
    const preview::SampleLine line =
        preview::sampleLine(EditSample->text(), *FFontData, map, FPalette.get(), SESampleSpacing->value());
    ImageSample->setPixmap(QPixmap::fromImage(line.image));
    ImageSampleZoomed->setPixmap(QPixmap::fromImage(preview::zoomedImage(line.image, SETileZoom->value())));
    ImageSampleZoomed->adjustSize();
    SampleScroll->setFixedHeight(ImageSampleZoomed->height() + SampleScroll->horizontalScrollBar()->sizeHint().height()
                                 + 2 * SampleScroll->frameWidth());
}

void TfomrMain::ShowReports()
{
    QStringList reports = FPassReports;
    if (const QString unused = conversion::unusedWidthsReport(FWidthOverrides, MemoText()); !unused.isEmpty())
        reports << unused;
    StatusBar1->SetPanelText(1, reports.join(u'\n'));
}

void TfomrMain::SaveTilesasPNG1Click(QObject*)
{
    RequireLastPass(); // before it, the tile area holds no pass's tiles
    SaveExport(ExportDialog(conversion::ExportKind::Sheet), [](const QString& name) { return conversion::ExportRequest{conversion::ExportKind::Sheet, name}; });
}

void TfomrMain::ResetWidth1Click(QObject*)
{
    if (FSelectedGlyph < 0)
        return;
    if (FWidthOverrides.remove(LastTileMap().glyphs[std::size_t(FSelectedGlyph)].character))
        ApplyWidthOverrides();
}

void TfomrMain::SEGlyphWidthChange(QObject*)
{
    if (FSelectedGlyph < 0)
        return;
    FWidthOverrides.set(LastTileMap().glyphs[std::size_t(FSelectedGlyph)].character,
                        std::uint8_t(SEGlyphWidth->value()));
    ApplyWidthOverrides();
}

void TfomrMain::SETileZoomChange(QObject*)
{
    RedrawTileView();
    RefreshSampleLine();
}

void TfomrMain::CBTileGridClick(QObject*)
{
    RedrawTileView();
}

void TfomrMain::EditSampleChange(QObject*)
{
    RefreshSampleLine();
}

void TfomrMain::SESampleSpacingChange(QObject*)
{
    RefreshSampleLine();
}

void TfomrMain::TileViewMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    const conversion::TileMap& map = LastTileMap();
    SelectGlyph(conversion::glyphAtTile(map, preview::tileAtViewPoint(map, SETileZoom->value(), QPoint(X, Y))));
}

void TfomrMain::TileViewMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    const conversion::TileMap& map = LastTileMap();
    const int tile = preview::tileAtViewPoint(map, SETileZoom->value(), QPoint(X, Y));
    const QString text = tile < 0 ? QString() : preview::tileHoverText(*FFontData, map, FWidthOverrides, tile);
    StatusBar1->SetPanelText(kTilePanel, text);
    StatusBar1->SetPanelShown(kTilePanel, !text.isEmpty());
}

void TfomrMain::TileViewMouseLeave(QObject*)
{
    StatusBar1->SetPanelText(kTilePanel, QString());
    StatusBar1->SetPanelShown(kTilePanel, false);
}
