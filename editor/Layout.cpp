// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The window's controls and menus, with their start values.

#include "editor/U_Main.h"

#include "platform/Vocabulary.h"
#include "preview/TilesDock.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextDocument>

#include <algorithm>

namespace {

// Keeps the labels of a panel as large as their captions when a caption changes: a new caption
// asks the panel, which has no layout of its own, to lay out again.
class LabelAutoSize : public QObject {
public:
    // The filter is a child of the panel it watches, so it is deleted together with the panel and
    // no one has to keep the pointer.
    explicit LabelAutoSize(QWidget* panel) : QObject(panel) { panel->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            // The cast holds because the constructor, which takes a QWidget, is the one place that
            // installs the filter. Only direct children are searched, so labels inside a nested
            // group box need a filter of their own.
            for (QLabel* l : static_cast<QWidget*>(watched)->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                // Colour swatches are labels too, but they keep the size they were given.
                // Comparing the sizes first avoids a needless resize of labels that already fit.
                if (!qobject_cast<TColorSwatch*>(l) && l->size() != l->sizeHint())
                    l->adjustSize();
            }
        }
        // The panel still gets the event; the filter only looks at it.
        return QObject::eventFilter(watched, event);
    }
};

// Makes a label as large as its caption at a fixed place in a parent without a layout. The size is
// measured with the font in force at that moment, so the window's font has to be set earlier.
QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* l = named(new QLabel(caption, parent), name);
    l->adjustSize();
    l->move(left, top);
    return l;
}

// Makes a drop-down list of the common size, 90 by 21 pixels; only the place and the items differ
// between callers.
TComboBox* combo(QWidget* parent, const char* name, const QStringList& items, int left, int top)
{
    auto* c = named(new TComboBox(parent), name);
    c->addItems(items);
    c->setGeometry(left, top, 90, 21);
    return c;
}

// Makes an action that belongs to the parent but is not shown anywhere yet. Adding it to a menu or
// a button does not pass on ownership, so one action can serve several places.
QAction* action(QObject* parent, const char* name, const QString& caption)
{
    auto* a = new QAction(caption, parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// Unlike the other actions, a separator is created by its menu and lands at the menu's current
// end, so the moment of the call decides its place.
QAction* separator(QMenu* menu, const char* name)
{
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The font every control uses, 11 pixels high. The layout's places are made for a narrow sans
// serif face; where none of those is installed the system's general font stands in.
QFont windowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", "Helvetica",
                               "Nimbus Sans"}) {
        // The first installed family wins: with both Arial and Helvetica present, Arial is used.
        // With none present, the font keeps the system's value from above.
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            font = QFont(QString::fromLatin1(family));
            break;
        }
    }
    // Set after the loop, because a match replaces the whole font object and would lose a size set
    // earlier. A pixel size, unlike a point size, does not grow with the screen's resolution,
    // which the fixed pixel places rely on.
    font.setPixelSize(11);
    return font;
}

// The designed heights of the two areas of Panel1: the preview's surface and the settings beside
// it; the status bar's line and the memo below.
constexpr int kUpperHeight = 501;
constexpr int kLowerHeight = TStatusBar::kMinimumHeight + 155;

} // namespace

void TfomrMain::CreateControls()
{
    setObjectName(QStringLiteral("fomrMain"));
    setWindowTitle(QStringLiteral("Vellomar V 0.9"));
    setFont(windowFont());

    Splitter1 = named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);

    FontList = named(new QListWidget(Splitter1), "FontList");
    FontList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Narrow in a small window, so that the preview and the settings keep their width.
    FontList->setMinimumWidth(48);
    Panel1 = named(new QFrame(Splitter1), "Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setLineWidth(1);
    Splitter1->addWidget(FontList);
    Splitter1->addWidget(Panel1);
    // A wider window widens the font list; Panel1 keeps the width its preview and settings need.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({233, 563});

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0); // the one-pixel bevel is the frame's
    panelLayout->setSpacing(0);

    Splitter2 = named(new QSplitter(Qt::Vertical, Panel1), "Splitter2");
    Splitter2->setHandleWidth(3);
    Splitter2->setChildrenCollapsible(false);
    panelLayout->addWidget(Splitter2);

    // The upper area is never higher than the preview's surface and the settings; a lower window
    // takes its height from there, and the settings scroll.
    auto* upper = new QWidget(Splitter2);
    upper->setMaximumHeight(kUpperHeight);
    auto* upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);
    ImageFont = named(new TImage(upper), "ImageFont");
    ImageFont->setFixedWidth(384);
    ImageFont->setMouseTracking(true);
    ImageFont->setContextMenuPolicy(Qt::CustomContextMenu);
    upperLayout->addWidget(ImageFont);
    ScrollBox1 = new TScrollBox(upper);
    Panel2 = named(new QFrame(ScrollBox1), "Panel2");
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    Panel2->setLineWidth(1);
    Panel2->setMinimumSize(177, kUpperHeight);
    ScrollBox1->setWidget(Panel2);
    upperLayout->addWidget(ScrollBox1, 1);

    // The lower area: the status bar as high as its texts need, and the memo, which takes the rest
    // and any height a higher window adds.
    auto* lower = new QWidget(Splitter2);
    lower->setMinimumHeight(kLowerHeight);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    StatusBar1 = named(new TStatusBar(lower), "StatusBar1");
    // Panel 0 shows the colour under the pointer, panel 1 the reports of the last conversion,
    // panel 2 (shown while it has one) the notes on its result.
    StatusBar1->AddPanel(100);
    StatusBar1->AddPanel(TStatusBar::kStretch);
    StatusBar1->AddPanel(TStatusBar::kFitText);
    StatusBar1->SetPanelShown(TfomrMain::kNotesPanel, false, false);
    lowerLayout->addWidget(StatusBar1);
    Charactersmemo = named(new QPlainTextEdit(lower), "Charactersmemo");
    Charactersmemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Charactersmemo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Charactersmemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width the memo wraps its lines at does not change with their number.
    Charactersmemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Three lines at least, however many lines the status bar shows.
    Charactersmemo->setMinimumHeight(3 * Charactersmemo->fontMetrics().lineSpacing()
                                     + 2 * (Charactersmemo->frameWidth()
                                            + int(Charactersmemo->document()->documentMargin())));
    Charactersmemo->setTabChangesFocus(true); // Tab moves on; Enter starts a new line
    StartNewLineOnEveryEnter(Charactersmemo);
    TypeNoTextWithCommandKeys(Charactersmemo);
    lowerLayout->addWidget(Charactersmemo, 1);
    Splitter2->addWidget(upper);
    Splitter2->addWidget(lower);
    // Height taken from the window comes from the upper area first (the lower one is at its least);
    // height added goes to the lower one once the upper one is at its most.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);

    FImageTest = named(new TImage(this), "FImageTest");
    FImageTest->resize(558, 25);
    FImageTest->hide();

    // The settings panel.
    ImageColorPalette = named(new TImage(Panel2), "ImageColorPalette");
    ImageColorPalette->setGeometry(6, 9, 160, 160);
    ImageColorPalette->setEnabled(false);

    Label1 = label(Panel2, "Label1", QStringLiteral("Font Type"), 16, 181);
    CBFontType = combo(Panel2, "CBFontType", conversion::fontTypeItems(),
                       78, 175);
    Label3 = label(Panel2, "Label3", QStringLiteral("Align"), 16, 206);
    CBAlign = combo(Panel2, "CBAlign", conversion::alignItems(), 78, 202);
    Label4 = label(Panel2, "Label4", QStringLiteral("Color Depth"), 16, 231);
    CBDepth = combo(Panel2, "CBDepth", conversion::depthItems(),
                    78, 227);
    Label9 = label(Panel2, "Label9", QStringLiteral("Color"), 16, 258);
    LblColor = named(new TColorSwatch(Panel2), "LblColor");
    LblColor->setGeometry(111, 256, 60, 17);
    LblPalNr = label(Panel2, "LblPalNr", QStringLiteral("Palette Nr"), 16, 282);
    CBShadow = named(new QCheckBox(QStringLiteral("Add Shadow"), Panel2), "CBShadow");
    CBShadow->setGeometry(6, 333, 97, 17);
    GroupBox1 = named(new QGroupBox(QStringLiteral("Shadow"), Panel2), "GroupBox1");
    GroupBox1->setGeometry(14, 356, 145, 138);

    Label5 = label(GroupBox1, "Label5", QStringLiteral("X Offset"), 11, 21);
    SPEX = named(new TSpinEdit(GroupBox1), "SPEX");
    SPEX->setGeometry(72, 16, 60, 22);
    Label6 = label(GroupBox1, "Label6", QStringLiteral("Y Offset"), 11, 49);
    SPEY = named(new TSpinEdit(GroupBox1), "SPEY");
    SPEY->setGeometry(72, 44, 60, 22);
    for (TSpinEdit* spin : {SPEX, SPEY}) {
        spin->SetRange(platform::kShadowOffsets.low, platform::kShadowOffsets.high);
        spin->SetValue(1);
    }
    Label8 = label(GroupBox1, "Label8", QStringLiteral("Color"), 11, 74);
    new LabelAutoSize(Panel2);
    new LabelAutoSize(GroupBox1);
    LblShdawColor = named(new TColorSwatch(GroupBox1), "LblShdawColor");
    LblShdawColor->setGeometry(64, 72, 60, 17);

    const platform::Color buttonFace = platform::fromQColor(QApplication::palette().color(QPalette::Button));
    LblColor->SetColor(buttonFace);
    LblShdawColor->SetColor(buttonFace);

    // Start states: the palette-dependent controls wait for a palette.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, CBFontType, Label3, CBAlign, Label4, CBDepth, Label9,
                                                      LblPalNr, CBShadow, GroupBox1, Label5, SPEX, Label6, SPEY,
                                                      Label8, LblShdawColor})
        w->setEnabled(false);
    Label1->hide();
    CBFontType->hide();

    setTabOrder(FontList, Charactersmemo);
    setTabOrder(Charactersmemo, CBFontType);
    setTabOrder(CBFontType, CBAlign);
    setTabOrder(CBAlign, CBDepth);
    setTabOrder(CBDepth, CBShadow);
    setTabOrder(CBShadow, SPEX);
    setTabOrder(SPEX, SPEY);

    CreateTileView();
}

void TfomrMain::CreateTileView()
{
    // Closed at start: the window and its layout are as without it until "Tiles" opens it, which
    // widens the window by the dock's width.
    TilesDock = named(new TTilesDock({.store = [this]() -> const TSNESFontObject& { return *FFontData; },
                                      .map = [this]() -> const conversion::TileMap& { return LastTileMap(); },
                                      .palette = [this] { return FPalette.get(); },
                                      .widths = [this]() -> const conversion::WidthOverrides& { return FWidthOverrides; },
                                      .guard = [this](const std::function<void()>& handler) { Guarded(handler); }},
                                     this),
                      "TilesDock");
    addDockWidget(Qt::RightDockWidgetArea, TilesDock);
    TilesDock->hide();
}

void TfomrMain::CreateExportCommands()
{
    // The list's own items, each put in its place: in its menu after the item it names.
    for (const conversion::ExportKind kind : conversion::windowCommandKinds()) {
        const conversion::WindowCommand& command = *conversion::exportFormat(kind).command;
        QAction* item = action(this, command.objectName, command.caption);
        FExportCommands.emplace(kind, item);
        QMenu* menu = command.place == conversion::WindowPlace::FileMenu     ? File1
                      : command.place == conversion::WindowPlace::ActionMenu ? Actioan1
                                                                              : nullptr;
        if (!menu)
            continue;
        const QList<QAction*> items = menu->actions();
        const auto after = std::find_if(items.begin(), items.end(), [&](const QAction* a) {
            return command.after && a->objectName() == QLatin1String(command.after);
        });
        menu->insertAction(after == items.end() || after + 1 == items.end() ? nullptr : *(after + 1), item);
    }
}

void TfomrMain::CreateMenus()
{
    // Each menu and each of its items has an access key, marked with "&" (Alt+F opens "File"); no
    // item has a shortcut key.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    File1 = named(bar->addMenu(QStringLiteral("&File")), "File1");
    Open1 = action(this, "Open1", QStringLiteral("&Open Alphabeth File"));
    OpenPaletteFile1 = action(this, "OpenPaletteFile1", QStringLiteral("Open &Palette File"));
    OpenFontFile1 = action(this, "OpenFontFile1", QStringLiteral("Open &Font File"));
    OpenFontSheet1 = action(this, "OpenFontSheet1", QStringLiteral("Open Font S&heet\u2026"));
    SaveAlphabettoFile1 = action(this, "SaveAlphabettoFile1", QStringLiteral("&Save Alphabeth"));
    ExportWidths1 = action(this, "ExportWidths1", QStringLiteral("Export &Widths\u2026"));
    ExportCharacterTable1 = action(this, "ExportCharacterTable1", QStringLiteral("Export Character &Table\u2026"));
    Exit1 = action(this, "Exit1", QStringLiteral("E&xit"));
    File1->addAction(Open1);
    File1->addAction(OpenPaletteFile1);
    File1->addAction(OpenFontFile1);
    File1->addAction(OpenFontSheet1);
    N3 = separator(File1, "N3");
    File1->addAction(SaveAlphabettoFile1);
    File1->addAction(ExportWidths1);
    File1->addAction(ExportCharacterTable1);
    N2 = separator(File1, "N2");
    File1->addAction(Exit1);

    Actioan1 = named(bar->addMenu(QStringLiteral("&Action")), "Actioan1");
    Convert1 = action(this, "Convert1", QStringLiteral("&Convert"));
    LoadDatafromBMPfile1 = action(this, "LoadDatafromBMPfile1", QStringLiteral("&Load Data from BMP file"));
    ConvertPaletteToTLPformat1 =
        action(this, "ConvertPaletteToTLPformat1", QStringLiteral("Convert Orvex Palette To &TLP format"));
    Actioan1->addAction(Convert1);
    Actioan1->addAction(LoadDatafromBMPfile1);
    N1 = separator(Actioan1, "N1");
    Actioan1->addAction(ConvertPaletteToTLPformat1);

    Options1 = named(bar->addMenu(QStringLiteral("&Options")), "Options1");
    ShowGrid1 = action(this, "ShowGrid1", QStringLiteral("Show&Grid"));
    ShowGrid1->setCheckable(true);
    Options1->addAction(ShowGrid1);
    // Read by "Convert" when a pass starts; the toolkit flips the tick, nothing else happens.
    SNES4BppPlaneOrder1 = action(this, "SNES4BppPlaneOrder1", QStringLiteral("&SNES 4Bpp Plane Order"));
    SNES4BppPlaneOrder1->setCheckable(true);
    Options1->addAction(SNES4BppPlaneOrder1);
    Tiles1 = action(this, "Tiles1", QStringLiteral("&Tiles"));
    Tiles1->setCheckable(true);
    Options1->addAction(Tiles1);

    Help1 = named(bar->addMenu(QStringLiteral("&Help")), "Help1");
    AboutVellomar1 = action(this, "AboutVellomar1", QStringLiteral("&About Vellomar"));
    AboutQt1 = action(this, "AboutQt1", QStringLiteral("About &Qt"));
    Help1->addAction(AboutVellomar1);
    Help1->addAction(AboutQt1);

    // The tile view's commands, on its own buttons.
    CreateExportCommands();
    ResetWidth1 = action(this, "ResetWidth1", QStringLiteral("Reset Width"));
    ResetWidth1->setEnabled(false);
    QAction* saveTiles = nullptr;
    for (const auto& [kind, item] : FExportCommands)
        if (conversion::exportFormat(kind).command->place == conversion::WindowPlace::TileView)
            saveTiles = item;
    TilesDock->SetCommands(saveTiles, ResetWidth1);

    PMGraphPreview = named(new QMenu(this), "PMGraphPreview");
    Font1 = named(PMGraphPreview->addMenu(QStringLiteral("Size...")), "Font1");
    FontSizeGroup = named(new QActionGroup(this), "FontSizeGroup");
    FontSizeGroup->setExclusive(true);
    const auto sizeItem = [&](const char* name, const char* caption, bool shown) {
        QAction* a = action(this, name, QString::fromLatin1(caption));
        a->setCheckable(true);
        a->setVisible(shown);
        FontSizeGroup->addAction(a);
        Font1->addAction(a);
        return a;
    };
    N91 = sizeItem("N91", "9", true);
    N101 = sizeItem("N101", "10", true);
    N131 = sizeItem("N131", "13", true);
    N141 = sizeItem("N141", "14", false);
    N171 = sizeItem("N171", "16", false);
    N2091 = sizeItem("N2091", "20", false);
    OtherSize1 = action(this, "OtherSize1", QStringLiteral("Other Size\u2026"));
    OtherSize1->setCheckable(true);
    FontSizeGroup->addAction(OtherSize1);
    Font1->addAction(OtherSize1);
    N131->setChecked(true);
    FSizeItem = N131;

    // The client area below the menu bar is 799 x 680; lay it out once at that size so the
    // splitters start at their designed places.
    const int menuHeight = menuBar()->heightForWidth(799);
    resize(799, 680 + (menuHeight > 0 ? menuHeight : menuBar()->sizeHint().height()));
    move(100, 100);
    layout()->activate();
    Splitter1->setSizes({233, 563});
    Splitter2->setSizes({kUpperHeight, kLowerHeight});
}
