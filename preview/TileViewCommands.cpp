// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The window's half of the tile view: opening and closing the dock, its commands, the character
// of the selected glyph marked in the memo, the widths set by hand and the tile under the pointer
// in the status bar.

#include "conversion/ConversionPass.h"
#include "editor/U_Main.h"
#include "platform/TextFile.h"
#include "preview/TilesDock.h"

#include <QAction>
#include <QLayout>
#include <QPlainTextEdit>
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
        TilesDockHoverTextChanged(QString());
        layout()->activate(); // the window's least width without the dock, before it shrinks
        resize(width() - FTilesExtraWidth, height());
    }
}

void TfomrMain::RefreshTileView()
{
    TilesDock->ShowPass();
}

void TfomrMain::TilesDockGlyphSelected(std::int32_t Glyph)
{
    // Its character in the memo: at the glyph's place, or where the memo holds that character first
    // when the memo changed since the pass.
    QList<QTextEdit::ExtraSelection> marks;
    if (Glyph >= 0) {
        const conversion::GlyphRecord& glyph = LastTileMap().glyphs[std::size_t(Glyph)];
        const QString character = platform::characterString(glyph.character);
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
    TilesDock->ShowWidths();
    ShowReports();
}

void TfomrMain::ShowReports()
{
    QStringList reports = FPassReports;
    if (const QString unused = conversion::unusedWidthsReport(FWidthOverrides, MemoText()); !unused.isEmpty())
        reports << unused;
    StatusBar1->SetPanelText(1, reports.join(u'\n'));
}

void TfomrMain::ResetWidth1Click(QObject*)
{
    const std::optional<char32_t> character = TilesDock->SelectedCharacter();
    if (character && FWidthOverrides.remove(*character))
        ApplyWidthOverrides();
}

void TfomrMain::TilesDockWidthSet(char32_t Character, std::uint8_t Width)
{
    FWidthOverrides.set(Character, Width);
    ApplyWidthOverrides();
}

void TfomrMain::TilesDockHoverTextChanged(const QString& Text)
{
    StatusBar1->SetPanelText(kTilePanel, Text);
    StatusBar1->SetPanelShown(kTilePanel, !Text.isEmpty());
}
