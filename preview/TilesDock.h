// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The "Tiles" dock: the tile area as the last pass left it, the glyph selected in it with its
// width byte, and the sample line laid out from the tiles. The window owns what the dock shows and
// what a width set in it changes; the dock draws, and says what the user did.

#include <QDockWidget>
#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TPalette;
class TPictureView;
class TSNESFontObject;

namespace conversion {
struct TileMap;
class WidthOverrides;
}

class TTilesDock : public QDockWidget {
    Q_OBJECT
public:
    // Where the dock reads what it shows, each time it draws: the window's font data store, the
    // tile map of its last pass, its palette (none without one) and the widths set by hand.
    struct Source {
        std::function<const TSNESFontObject&()> store;
        std::function<const conversion::TileMap&()> map;
        std::function<const TPalette*()> palette;
        std::function<const conversion::WidthOverrides&()> widths;
        // The guard the window runs its handlers through: the dock's run through it too.
        std::function<void(const std::function<void()>&)> guard;
    };

    TTilesDock(Source source, QWidget* parent);

    // The window's commands on the dock's own buttons: "Save Tiles as PNG…" and "Reset Width",
    // which the dock enables while the selected glyph's width is set by hand.
    void SetCommands(QAction* SaveTiles, QAction* ResetWidth);

    // After a pass: the sheet is made again when the dock shows next, and the selection goes to
    // the first glyph of the character that was selected, since a new pass numbers its glyphs
    // afresh. An open dock redraws the sheet, the selected glyph's controls and the sample line.
    void ShowPass();
    // After the widths set by hand or the store's width bytes change: the sheet's marks, the
    // selected glyph's width and the sample line.
    void ShowWidths();
    // Selects a glyph of the tile map (-1 for none, as is one the map does not hold): its tiles
    // outlined, its width in the width field; GlyphSelected tells the window.
    void SelectGlyph(std::int32_t Glyph);
    // The glyph selected (its index in the last pass's tile map), -1 for none.
    std::int32_t SelectedGlyph() const { return FSelectedGlyph; }
    // The selected glyph's character; none without a selected glyph.
    std::optional<char32_t> SelectedCharacter() const;
    // The sample line's text and spacing, as the user set them.
    QString SampleText() const;
    int SampleSpacing() const;

signals:
    // A glyph was selected, -1 for none.
    void GlyphSelected(std::int32_t Glyph);
    // The user set the selected glyph's width byte by hand, for every glyph of its character.
    void WidthSet(char32_t Character, std::uint8_t Width);
    // What the status bar says of the tile under the pointer; empty off the tiles.
    void HoverTextChanged(const QString& Text);

private:
    void CreateControls();
    void ConnectHandlers();
    // Redraws the sheet (made again first when a pass has run since) and the selected glyph's
    // controls.
    void RedrawTileView();
    void RefreshSampleLine();

    void SETileZoomChange(QObject* Sender);
    void CBTileGridClick(QObject* Sender);
    void SEGlyphWidthChange(QObject* Sender);
    void EditSampleChange(QObject* Sender);
    void SESampleSpacingChange(QObject* Sender);
    void TileViewMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void TileViewMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void TileViewMouseLeave(QObject* Sender);

    Source m_source;
    QAction* m_resetWidth = nullptr;

    QLabel* LblTileZoom = nullptr;
    QSpinBox* SETileZoom = nullptr;          // 1x to 8x
    QCheckBox* CBTileGrid = nullptr;
    QToolButton* BtnSaveTiles = nullptr;
    QScrollArea* TileScroll = nullptr;
    TPictureView* TileView = nullptr;        // the tile sheet
    QLabel* LblGlyph = nullptr;              // the selected glyph
    QLabel* LblGlyphWidth = nullptr;
    QSpinBox* SEGlyphWidth = nullptr;        // its width byte, 0 to 255
    QToolButton* BtnResetWidth = nullptr;
    QLineEdit* EditSample = nullptr;         // the sample line's text
    QLabel* LblSampleSpacing = nullptr;
    QSpinBox* SESampleSpacing = nullptr;     // 0 to 4 pixels
    QLabel* ImageSample = nullptr;           // the sample line at 1x, or "Convert first"
    QScrollArea* SampleScroll = nullptr;
    QLabel* ImageSampleZoomed = nullptr;     // the sample line at the tiles' zoom

    // The glyph selected, -1 for none, and its character.
    std::int32_t FSelectedGlyph = -1;
    char32_t FSelectedCharacter = 0;
    // The tile sheet as the last pass left it, one pixel per pixel; made again after each pass.
    QImage FTileSheet;
    bool FTileSheetStale = true;
};
