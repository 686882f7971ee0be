// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "preview/TilesDock.h"

#include "conversion/TileMap.h"
#include "conversion/WidthOverrides.h"
#include "editor/Controls.h"
#include "platform/ImageFile.h"
#include "platform/TextFile.h"
#include "platform/Vocabulary.h"
#include "preview/TileSheetImage.h"
#include "preview/TileView.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

// The controls are made before the handlers are connected, because ConnectHandlers dereferences
// them. The start values set in CreateControls therefore run no handler, and nothing is drawn
// until the dock is shown and told to.
TTilesDock::TTilesDock(Source source, QWidget* parent)
    : QDockWidget(QStringLiteral("Tiles"), parent), m_source(std::move(source))
{
    CreateControls();
    ConnectHandlers();
}

// Builds the whole panel from top to bottom: tools, glyph row, sheet, zoomed sample line, sample
// line at its real size, sample controls. Qt's parent chain owns the widgets, so nothing here is
// deleted by hand.
void TTilesDock::CreateControls()
{
    // Docked at the right only, and closed with its own button or the window's "Tiles".
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::RightDockWidgetArea);
    auto* panel = named(new QWidget(this), "TilesPanel");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* tools = new QHBoxLayout;
    LblTileZoom = named(new QLabel(QStringLiteral("Zoom"), panel), "LblTileZoom");
    SETileZoom = named(new QSpinBox(panel), "SETileZoom");
    SETileZoom->setRange(preview::kMinTileZoom, preview::kMaxTileZoom);
    SETileZoom->setValue(preview::kDefaultTileZoom);
    SETileZoom->setSuffix(QStringLiteral("\u00D7"));
    LblTileZoom->setBuddy(SETileZoom);
    CBTileGrid = named(new QCheckBox(QStringLiteral("Tile Grid"), panel), "CBTileGrid");
    BtnSaveTiles = named(new QToolButton(panel), "BtnSaveTiles");
    tools->addWidget(LblTileZoom);
    tools->addWidget(SETileZoom);
    tools->addSpacing(8);
    tools->addWidget(CBTileGrid);
    tools->addStretch(1);
    tools->addWidget(BtnSaveTiles);
    layout->addLayout(tools);

    // The controls lie above the sheet and below the zoomed sample line, so that the zoom, which
    // changes the height of both pictures, moves none of them.
    auto* glyph = new QHBoxLayout;
    LblGlyph = named(new QLabel(QStringLiteral("No glyph selected"), panel), "LblGlyph");
    LblGlyph->setTextFormat(Qt::PlainText);
    LblGlyphWidth = named(new QLabel(QStringLiteral("Width"), panel), "LblGlyphWidth");
    SEGlyphWidth = named(new QSpinBox(panel), "SEGlyphWidth");
    SEGlyphWidth->setRange(platform::kWidthBytes.low, platform::kWidthBytes.high);
    SEGlyphWidth->setEnabled(false);
    LblGlyphWidth->setBuddy(SEGlyphWidth);
    BtnResetWidth = named(new QToolButton(panel), "BtnResetWidth");
    glyph->addWidget(LblGlyph, 1);
    glyph->addWidget(LblGlyphWidth);
    glyph->addWidget(SEGlyphWidth);
    glyph->addWidget(BtnResetWidth);
    layout->addLayout(glyph);

    TileScroll = named(new QScrollArea(panel), "TileScroll");
    TileScroll->setBackgroundRole(QPalette::Dark);
    TileScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TileView = named(new TPictureView(TileScroll), "TileView");
    TileScroll->setWidget(TileView);
    // The view keeps the size that RedrawTileView gives it through SetPicture, and the area
    // scrolls over it. A resizable widget would be stretched to the viewport instead.
    TileScroll->setWidgetResizable(false);
    TileScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With the bar always shown, its width can be counted in the minimum below, and a change of
    // the sheet's height never narrows the viewport.
    TileScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wide enough for the sheet at the default zoom, 16 tiles of 8 pixels at 3x.
    TileScroll->setMinimumWidth(16 * 8 * preview::kDefaultTileZoom + 2 * TileScroll->frameWidth()
                                + TileScroll->verticalScrollBar()->sizeHint().width());
    layout->addWidget(TileScroll, 1);

    SampleScroll = named(new QScrollArea(panel), "SampleScroll");
    SampleScroll->setBackgroundRole(QPalette::Dark);
    SampleScroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SampleScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // RefreshSampleLine fits the area's height to the picture plus this bar. Were the bar to come
    // and go with the length of the text, that height would be wrong half of the time.
    SampleScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ImageSampleZoomed = named(new QLabel(SampleScroll), "ImageSampleZoomed");
    SampleScroll->setWidget(ImageSampleZoomed);
    layout->addWidget(SampleScroll);

    ImageSample = named(new QLabel(panel), "ImageSample");
    ImageSample->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The sample picture is 16 pixels high, so the row holds it with 2 to spare and does not
    // collapse while the label is empty.
    ImageSample->setMinimumHeight(18);
    // A long line is cut at the dock's edge rather than widening it; the zoomed one scrolls.
    ImageSample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(ImageSample);
    auto* sample = new QHBoxLayout;
    EditSample = named(new QLineEdit(panel), "EditSample");
    EditSample->setPlaceholderText(QStringLiteral("Sample line"));
    LblSampleSpacing = named(new QLabel(QStringLiteral("Spacing"), panel), "LblSampleSpacing");
    SESampleSpacing = named(new QSpinBox(panel), "SESampleSpacing");
    SESampleSpacing->setRange(preview::kMinSampleSpacing, preview::kMaxSampleSpacing);
    SESampleSpacing->setValue(preview::kDefaultSampleSpacing);
    LblSampleSpacing->setBuddy(SESampleSpacing);
    sample->addWidget(EditSample, 1);
    sample->addWidget(LblSampleSpacing);
    sample->addWidget(SESampleSpacing);
    layout->addLayout(sample);

    setWidget(panel);
}

void TTilesDock::ConnectHandlers()
{
    // Each handler runs through the guard, on the user's action: values set in code run none.
    const auto on = [this](auto handler, QObject* sender) {
        // The returned lambda takes no arguments, so Qt drops the signal's new value and the
        // handler reads the control itself. Handler and sender are captured by value, as both
        // outlive this function's locals.
        return [this, handler, sender] { m_source.guard([&] { (this->*handler)(sender); }); };
    };
    connect(SETileZoom, &QSpinBox::valueChanged, this, on(&TTilesDock::SETileZoomChange, SETileZoom));
    connect(CBTileGrid, &QCheckBox::toggled, this, on(&TTilesDock::CBTileGridClick, CBTileGrid));
    connect(SEGlyphWidth, &QSpinBox::valueChanged, this, on(&TTilesDock::SEGlyphWidthChange, SEGlyphWidth));
    connect(EditSample, &QLineEdit::textChanged, this, on(&TTilesDock::EditSampleChange, EditSample));
    connect(SESampleSpacing, &QSpinBox::valueChanged, this,
            on(&TTilesDock::SESampleSpacingChange, SESampleSpacing));
    // The mouse signals carry the button, modifiers and position that their handlers need, so they
    // cannot go through the helper above and call the guard themselves.
    connect(TileView, &TPictureView::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                m_source.guard([&] { TileViewMouseDown(TileView, button, shift, x, y); });
            });
    connect(TileView, &TPictureView::MouseMove, this, [this](Qt::KeyboardModifiers shift, int x, int y) {
        m_source.guard([&] { TileViewMouseMove(TileView, shift, x, y); });
    });
    connect(TileView, &TPictureView::MouseLeave, this,
            [this] { m_source.guard([&] { TileViewMouseLeave(TileView); }); });
}

// Must run before the first redraw of the visible dock, since RedrawTileView switches m_resetWidth
// on and off without testing it.
void TTilesDock::SetCommands(QAction* SaveTiles, QAction* ResetWidth)
{
    BtnSaveTiles->setDefaultAction(SaveTiles);
    BtnResetWidth->setDefaultAction(ResetWidth);
    m_resetWidth = ResetWidth;
}

QString TTilesDock::SampleText() const
{
    return EditSample->text();
}

int TTilesDock::SampleSpacing() const
{
    return SESampleSpacing->value();
}

// The stored index is looked up in the current map, so it has to belong to that map. ShowPass
// renews it after a pass.
std::optional<char32_t> TTilesDock::SelectedCharacter() const
{
    if (FSelectedGlyph < 0)
        return std::nullopt;
    return m_source.map().glyphs[std::size_t(FSelectedGlyph)].character;
}

// Takes over the map of a new pass and keeps the selection by character, since indexes may shift.
// If glyph index 5 was "a" and the new map has another character there, the first "a" is looked
// up, say at 7. An index that still holds the character stays, so the second of two equal
// characters does not jump to the first.
void TTilesDock::ShowPass()
{
    // Set before the test for visibility, so that a pass made while the dock is hidden still
    // causes the sheet to be rebuilt at the next redraw.
    FTileSheetStale = true;
    const conversion::TileMap& map = m_source.map();
    if (FSelectedGlyph >= 0) {
        const bool same = std::size_t(FSelectedGlyph) < map.glyphs.size()
            && map.glyphs[std::size_t(FSelectedGlyph)].character == FSelectedCharacter;
        if (!same)
            FSelectedGlyph = conversion::firstGlyphOf(map, FSelectedCharacter);
    }
    if (!isVisible())
        return; // made when the dock opens
    // Selecting again, even with the same index, sends GlyphSelected once more, so that what
    // listeners show follows the new map. It also redraws the sheet.
    SelectGlyph(FSelectedGlyph);
    RefreshSampleLine();
}

// The cached sheet stays valid here: width marks are drawn over it by tileViewImage. The sample
// line is laid out again because its pens move by the widths.
void TTilesDock::ShowWidths()
{
    RedrawTileView();
    RefreshSampleLine();
}

// An index outside the map becomes -1, which clears the selection. The new state is stored before
// the signal goes out, so a slot that asks for SelectedCharacter gets the new answer.
void TTilesDock::SelectGlyph(std::int32_t Glyph)
{
    const conversion::TileMap& map = m_source.map();
    if (Glyph < 0 || std::size_t(Glyph) >= map.glyphs.size())
        Glyph = -1;
    FSelectedGlyph = Glyph;
    // Remembered for ShowPass, which needs the character after the map it came from has been
    // replaced. It is left as it was on deselection, where the index of -1 keeps it from being
    // read.
    if (Glyph >= 0)
        FSelectedCharacter = map.glyphs[std::size_t(Glyph)].character;
    emit GlyphSelected(Glyph);
    RedrawTileView();
}

void TTilesDock::RedrawTileView()
{
    if (!isVisible())
        return;
    const conversion::TileMap& map = m_source.map();
    const TPalette* palette = m_source.palette();
    // Zoom, grid and selection are applied when the view is drawn, so changing them reuses the
    // sheet. Only a new pass makes it stale.
    if (FTileSheetStale) {
        FTileSheet = preview::tileSheetImage(m_source.store(), map, palette);
        FTileSheetStale = false;
    }
    preview::TileViewOptions options;
    options.zoom = SETileZoom->value();
    options.grid = CBTileGrid->isChecked();
    options.selectedGlyph = FSelectedGlyph;
    options.background = preview::sheetBackground(palette, map);
    // The view gets its full size now and its pixels later, an area at a time. The options are
    // copied into the callback, as they are local, while sheet, map and widths are read when an
    // area is drawn. A sheet 128 pixels wide gives a view of 384 at 3x.
    TileView->SetPicture(preview::tileViewSize(FTileSheet, options.zoom), [this, options](const QRect& area) {
        return preview::tileViewImage(FTileSheet, m_source.map(), m_source.widths(), options, area);
    });

    // The selected glyph's controls.
    const bool selected = FSelectedGlyph >= 0 && std::size_t(FSelectedGlyph) < map.glyphs.size();
    // Without the blocker, showing a glyph's width below would raise valueChanged and could record
    // that width as one set by hand. It holds until the function returns.
    const QSignalBlocker blocker(SEGlyphWidth);
    if (selected) {
        const conversion::GlyphRecord& glyph = map.glyphs[std::size_t(FSelectedGlyph)];
        LblGlyph->setText(QStringLiteral("Glyph %1 %2").arg(glyph.number).arg(platform::characterText(glyph.character)));
        // The store is indexed by the glyph's number, not by its index in the map.
        SEGlyphWidth->setValue(m_source.store().Width(glyph.number));
        m_resetWidth->setEnabled(m_source.widths().find(glyph.character).has_value());
    } else {
        LblGlyph->setText(QStringLiteral("No glyph selected"));
        SEGlyphWidth->setValue(0);
        m_resetWidth->setEnabled(false);
    }
    SEGlyphWidth->setEnabled(selected);
}

// Ends in one of three ways: a prompt when there is no pass, the refusal text when the line is too
// wide, or the picture at both sizes. In the first two the zoomed label is emptied, so no old line
// stays beside the message.
void TTilesDock::RefreshSampleLine()
{
    if (!isVisible())
        return;
    const conversion::TileMap& map = m_source.map();
    if (!map.made) {
        ImageSample->setText(QStringLiteral("Convert first"));
        ImageSampleZoomed->clear();
        // The scroll area does not resize its widget, so the label has to be fitted by hand after
        // each change of its content.
        ImageSampleZoomed->adjustSize();
        return;
    }
    preview::SampleLine line;
    try {
        line = preview::sampleLine(EditSample->text(), m_source.store(), map, m_source.palette(),
                                   SESampleSpacing->value());
    } catch (const platform::ImageTooWide& e) {
        ImageSample->setText(e.text()); // the line shows as its export would refuse it
        ImageSampleZoomed->clear();
        ImageSampleZoomed->adjustSize();
        return;
    }
    ImageSample->setPixmap(QPixmap::fromImage(line.image));
    ImageSampleZoomed->setPixmap(QPixmap::fromImage(preview::zoomedImage(line.image, SETileZoom->value())));
    ImageSampleZoomed->adjustSize();
    // Read after adjustSize, which gives the label its new height: 16 x zoom, so 48 pixels at 3x
    // and 128 at 8x, plus the scroll bar and both frame edges.
    SampleScroll->setFixedHeight(ImageSampleZoomed->height() + SampleScroll->horizontalScrollBar()->sizeHint().height()
                                 + 2 * SampleScroll->frameWidth());
}

// The width is sent for the character, not for the one glyph. Nothing is redrawn here: the
// receiver stores the width and then calls ShowWidths.
void TTilesDock::SEGlyphWidthChange(QObject*)
{
    if (FSelectedGlyph < 0)
        return;
    emit WidthSet(m_source.map().glyphs[std::size_t(FSelectedGlyph)].character, std::uint8_t(SEGlyphWidth->value()));
}

// The zoomed sample line uses the same zoom as the sheet, so both are redrawn.
void TTilesDock::SETileZoomChange(QObject*)
{
    RedrawTileView();
    RefreshSampleLine();
}

void TTilesDock::CBTileGridClick(QObject*)
{
    RedrawTileView();
}

void TTilesDock::EditSampleChange(QObject*)
{
    RefreshSampleLine();
}

void TTilesDock::SESampleSpacingChange(QObject*)
{
    RefreshSampleLine();
}

// Goes from view point to tile to glyph. At 3x a tile is 24 pixels wide, so the point (50, 30)
// lies in column 2, row 1. The zoom must be the one the view was drawn with.
void TTilesDock::TileViewMouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button != Qt::LeftButton)
        return;
    const conversion::TileMap& map = m_source.map();
    SelectGlyph(conversion::glyphAtTile(map, preview::tileAtViewPoint(map, SETileZoom->value(), QPoint(X, Y))));
}

// Sent on each move, with an empty text outside the tiles, which makes the window hide its hover
// panel.
void TTilesDock::TileViewMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    const conversion::TileMap& map = m_source.map();
    const int tile = preview::tileAtViewPoint(map, SETileZoom->value(), QPoint(X, Y));
    emit HoverTextChanged(tile < 0 ? QString()
                                   : preview::tileHoverText(m_source.store(), map, m_source.widths(), tile));
}

// No move follows once the pointer has left, so the last tile's text has to be cleared here.
void TTilesDock::TileViewMouseLeave(QObject*)
{
    emit HoverTextChanged(QString());
}
