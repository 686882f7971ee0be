// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "editor/U_Main.h"

#include "editor/BitmapFiles.h"

#include "platform/FontSizeQuestion.h"
#include "platform/Fonts.h"
#include "platform/Guard.h"
#include "platform/Vocabulary.h"
#include "preview/TilesDock.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <utility>

// Drives the main window once its controls exist: it connects their signals to handlers, keeps the
// chosen settings and hands them to a conversion. Choices for size, font type and alignment are
// kept in fields, while the memo, shadow and colour settings are read from their controls when
// needed. CurrentJob gathers both kinds into one job, and handlers that change the picture end in
// RefreshPreview. Construction order matters, because the handlers use controls, canvases and font
// data that are set up in separate steps.
TfomrMain* fomrMain = nullptr;

using Kind = platform::FileDialog::Kind;

namespace {

// The bare caption is kept apart so that SetFontSize can build the text anew each time, instead of
// adding a size to one already there.
const QString kOtherSizeCaption = QStringLiteral("Other Size\u2026");

// "Font Files (*.ttf;*.otf;*.pcf;*.bdf)|*.ttf;*.otf;*.pcf;*.bdf|Any File|*.*".
QString fontFileFilter()
{
    // One arg call fills both %1 places, so the patterns shown to the user and the patterns that
    // filter the files cannot differ.
    return QStringLiteral("Font Files (%1)|%1|Any File|*.*").arg(platform::fontFilePatterns().join(u';'));
}

// The save dialog of each export the window makes, as its row describes it; the kinds that share
// a save share the dialog of the first.
std::map<conversion::ExportKind, platform::FileDialog> exportDialogs()
{
    // ExportDialog looks dialogs up with at(), which throws for a missing key, so a kind it is
    // asked for needs its windowDialogKind entered here.
    std::map<conversion::ExportKind, platform::FileDialog> dialogs;
    for (const conversion::ExportFormat& format : conversion::exportFormats()) {
        // A row without a window save gets no dialog. Of the kinds that share one, only the kind
        // that windowDialogKind maps to itself passes, so the map holds one entry per shared
        // dialog.
        if (format.window && conversion::windowDialogKind(format.kind) == format.kind) {
            const conversion::WindowSave& save = *format.window;
            dialogs.emplace(format.kind, platform::FileDialog(save.dialogKind, save.title, save.filter,
                                                              save.defaultExt, false));
        }
    }
    return dialogs;
}

} // namespace

TfomrMain::TfomrMain(User user, QWidget* parent)
    : QMainWindow(parent),
      FUser(std::move(user)),
      OpenTextFile(Kind::Open, QStringLiteral("Open Alphabet File"), QStringLiteral("Alphabet File (*.xfc)|*.xfc"),
                   QStringLiteral("xfc"), false),
      SaveTextFile(Kind::Save, QStringLiteral("Save Alphabet"), QStringLiteral("Alphabet File (*.xfc)|*.xfc"),
                   QStringLiteral("xfc"), false),
      ODPaletteFile(Kind::Open, QStringLiteral("Open Palette file"),
                    QStringLiteral("Orvex Palettes|*.pal|Any File|*.*"), QString(), true),
      OPDImage(Kind::OpenPicture, QString(), &pictureOpenFilter, QString(), false),
      ODFontFile(Kind::Open, QStringLiteral("Open Font File"), fontFileFilter(), QString(), true),
      ODFontSheet(Kind::OpenPicture, QStringLiteral("Open Font Sheet"),
                  QStringLiteral("Pictures (*.png;*.bmp;*.gif)|*.png;*.bmp;*.gif|Any File|*.*"), QString(), true),
      FExportDialogs(exportDialogs())
{
    // The order is needed. CreateMenus hands commands to the TilesDock that CreateControls made,
    // ConnectHandlers walks the FExportCommands that CreateMenus filled, and FormCreate sets start
    // values on controls from both.
    CreateControls();
    CreateMenus();
    ConnectHandlers();
    FormCreate(this);
}

TfomrMain::~TfomrMain()
{
    // Cleared only when it points to this window, so destroying one window does not drop the
    // pointer to another.
    if (fomrMain == this)
        fomrMain = nullptr;
}

void TfomrMain::ConnectHandlers()
{
    // Each handler runs through the guard; a list's handler only on the user's action.
    const auto on = [this](auto handler, QObject* sender) {
        // The returned functor takes no arguments, so what the signal carries, such as the new row
        // or text, is dropped and the handler reads the control itself. Handler and sender are
        // captured by value because the connection outlives this call.
        return [this, handler, sender] { Guarded([&] { (this->*handler)(sender); }); };
    };

    connect(FontList, &QListWidget::currentRowChanged, this, on(&TfomrMain::FontListClick, FontList));
    // The user picks another font but cannot leave the list without one (a click below the last
    // font, Ctrl+click, Ctrl+Space).
    connect(FontList, &QListWidget::itemSelectionChanged, this, [this] {
        // The current item survives when the selection is emptied, so it tells which font to
        // select again. With no current item, as in an empty list, nothing is restored.
        // SetFontListIndex can still leave the list without a font because it blocks the list's
        // signals.
        if (FontList->selectedItems().isEmpty() && FontList->currentItem()) {
            const QSignalBlocker blocker(FontList);
            FontList->currentItem()->setSelected(true);
        }
    });
    connect(CBAlign, &TComboBox::Change, this, on(&TfomrMain::CBAlignChange, CBAlign));
    connect(CBFontType, &TComboBox::Change, this, on(&TfomrMain::CBFontTypeChange, CBFontType));
    connect(CBDepth, &TComboBox::Change, this, on(&TfomrMain::CBDepthChange, CBDepth));
    // A list whose typed text names no item shows, once the typing ends, the item it is converted
    // with, as "Save Alphabeth" keeps it.
    for (const auto& [list, toSave] : {std::pair{CBFontType, &TfomrMain::FontTypeToSave},
                                       std::pair{CBAlign, &TfomrMain::AlignToSave},
                                       std::pair{CBDepth, &TfomrMain::DepthToSave}}) {
        // The init-captures copy the list and the member pointer, since the loop's own bindings
        // are gone by the time editing ends.
        connect(list->lineEdit(), &QLineEdit::editingFinished, this, [this, list = list, toSave = toSave] {
            if (list->ItemIndex() < 0)
                list->SetItemIndex((this->*toSave)());
        });
    }
    // Connected to toggled, which also fires when code sets the tick, so GroupBox1 follows the box
    // in both cases.
    connect(CBShadow, &QCheckBox::toggled, this, on(&TfomrMain::CBShadowClick, CBShadow));
    connect(Charactersmemo, &QPlainTextEdit::textChanged, this,
            on(&TfomrMain::CharactersmemoChange, Charactersmemo));
    connect(SPEX, &TSpinEdit::TextChanged, this, on(&TfomrMain::SPEXChange, SPEX));
    connect(SPEY, &TSpinEdit::TextChanged, this, on(&TfomrMain::SPEYChange, SPEY));

    for (const auto& [kind, item] : FExportCommands)
        connect(item, &QAction::triggered, this, [this, kind = kind] { Guarded([&] { ExportCommandClick(kind); }); });
    connect(Open1, &QAction::triggered, this, on(&TfomrMain::Open1Click, Open1));
    connect(OpenPaletteFile1, &QAction::triggered, this, on(&TfomrMain::OpenPaletteFile1Click, OpenPaletteFile1));
    connect(OpenFontFile1, &QAction::triggered, this, on(&TfomrMain::OpenFontFile1Click, OpenFontFile1));
    connect(OpenFontSheet1, &QAction::triggered, this, on(&TfomrMain::OpenFontSheet1Click, OpenFontSheet1));
    connect(SaveAlphabettoFile1, &QAction::triggered, this,
            on(&TfomrMain::SaveAlphabettoFile1Click, SaveAlphabettoFile1));
    connect(Exit1, &QAction::triggered, this, on(&TfomrMain::Exit1Click, Exit1));
    connect(AboutVellomar1, &QAction::triggered, this, on(&TfomrMain::AboutVellomar1Click, AboutVellomar1));
    connect(AboutQt1, &QAction::triggered, this, on(&TfomrMain::AboutQt1Click, AboutQt1));
    connect(Convert1, &QAction::triggered, this, on(&TfomrMain::Convert1Click, Convert1));
    connect(SNES4BppPlaneOrder1, &QAction::toggled, this, [this] { Guarded([] {}); });
    connect(LoadDatafromBMPfile1, &QAction::triggered, this,
            on(&TfomrMain::LoadDatafromBMPfile1Click, LoadDatafromBMPfile1));
    connect(ConvertPaletteToTLPformat1, &QAction::triggered, this,
            on(&TfomrMain::ConvertPaletteToTLPformat1Click, ConvertPaletteToTLPformat1));
    connect(ExportWidths1, &QAction::triggered, this, on(&TfomrMain::ExportWidths1Click, ExportWidths1));
    connect(ExportCharacterTable1, &QAction::triggered, this,
            on(&TfomrMain::ExportCharacterTable1Click, ExportCharacterTable1));
    // The toolkit flips a checkable item before it reports the trigger; the handler does the flip.
    connect(ShowGrid1, &QAction::triggered, this, [this] {
        // For a grid that is off, the toolkit turns the tick on, this line turns it off again, and
        // ShowGrid1Click turns it on and redraws. Without this line the two flips would cancel
        // out. setChecked does not emit triggered, so the handler is not entered again.
        ShowGrid1->setChecked(!ShowGrid1->isChecked());
        Guarded([&] { ShowGrid1Click(ShowGrid1); });
    });
    connect(N91, &QAction::triggered, this, on(&TfomrMain::N91Click, N91));
    connect(N101, &QAction::triggered, this, on(&TfomrMain::N101Click, N101));
    connect(N131, &QAction::triggered, this, on(&TfomrMain::N131Click, N131));
    connect(N141, &QAction::triggered, this, on(&TfomrMain::N141Click, N141));
    connect(N171, &QAction::triggered, this, on(&TfomrMain::N171Click, N171));
    connect(N2091, &QAction::triggered, this, on(&TfomrMain::N2091Click, N2091));
    connect(OtherSize1, &QAction::triggered, this, on(&TfomrMain::OtherSize1Click, OtherSize1));

    connect(ImageColorPalette, &TImage::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                Guarded([&] { ImageColorPaletteMouseDown(ImageColorPalette, button, shift, x, y); });
            });
    connect(ImageFont, &TImage::MouseMove, this, [this](Qt::KeyboardModifiers shift, int x, int y) {
        Guarded([&] { ImageFontMouseMove(ImageFont, shift, x, y); });
    });
    connect(ImageFont, &TImage::MouseLeave, this, [this] { Guarded([&] { ImageFontMouseLeave(ImageFont); }); });
    connect(ImageFont, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PMGraphPreview->popup(ImageFont->mapToGlobal(pos)); });

    // The tile view: the window's commands, and what the user did in the dock.
    connect(Tiles1, &QAction::triggered, this, on(&TfomrMain::Tiles1Click, Tiles1));
    connect(ResetWidth1, &QAction::triggered, this, on(&TfomrMain::ResetWidth1Click, ResetWidth1));
    connect(TilesDock, &TTilesDock::GlyphSelected, this, &TfomrMain::TilesDockGlyphSelected);
    connect(TilesDock, &TTilesDock::WidthSet, this, [this](char32_t character, std::uint8_t width) {
        Guarded([&] { TilesDockWidthSet(character, width); });
    });
    connect(TilesDock, &TTilesDock::HoverTextChanged, this,
            [this](const QString& text) { Guarded([&] { TilesDockHoverTextChanged(text); }); });
    // The dock's own close button closes the view as "Tiles" does.
    TilesDock->installEventFilter(this);

    // Files dropped anywhere open, also on a control that takes dropped text.
    setAcceptDrops(true);
    // Covers the controls that exist now. One created later that accepts drops needs the filter
    // installed on it as well, or it would take dropped files itself.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

bool TfomrMain::eventFilter(QObject* watched, QEvent* event)
{
    // The tick is cleared by hand because setChecked does not emit triggered, so Tiles1Click has
    // to be called here too. Returning true consumes the event, which leaves the closing to that
    // handler. A Close that arrives while the tick is off goes the normal way.
    if (watched == TilesDock && event->type() == QEvent::Close && Tiles1->isChecked()) {
        Tiles1->setChecked(false);
        Guarded([&] { Tiles1Click(Tiles1); });
        return true;
    }
    // When TakeDrop returns false the event continues to the control, which can then handle the
    // drag itself.
    if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)
        && TakeDrop(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TfomrMain::OpenAlphabetFileAtStart(const QString& FileName)
{
    // The zero timer runs the load from the event loop, after the caller has returned. FileName is
    // copied because the reference may be gone by then, and passing this as context cancels the
    // load if the window is destroyed first.
    QTimer::singleShot(0, this, [this, FileName] { Guarded([&] { LoadAlphabetFile(FileName); }); });
}

void TfomrMain::FormCreate(QObject*)
{
    const QStringList fonts = platform::installedFontFamilies();
    {
        // Filling the list can change its current row, and the connected handler would then redraw
        // before the canvases below exist.
        const QSignalBlocker blocker(FontList);
        FontList->clear();
        FontList->addItems(fonts);
    }
    // Matches N131, which CreateMenus ticks and stores in FSizeItem. The field is set directly
    // because SetFontSize would redraw, and the preview canvas is not there yet.
    FFontSize = 13;
    FFontType = 1;
    CBFontType->SetItemIndex(1);
    CBDepth->SetItemIndex(0);
    SetFontListIndex(int(platform::startFontIndex(fonts)));

    // The canvas has the size the layout gives the preview: 384 is ImageFont's fixed width and 501
    // is kUpperHeight.
    platform::Canvas& preview = ImageFont->CreateCanvas(384, 501);
    preview.setFontColor(platform::fromQColor(QApplication::palette().color(QPalette::WindowText)));
    preview.setBrushClear();
    platform::Canvas& test = FImageTest->CreateCanvas(558, 25);
    test.setBrushClear();

    // Mode codes and list positions are different numbers: here mode 2 goes with position 1. Code
    // that changes one has to go through alignModeOfItem or itemOfAlignMode to get the other.
    FAlignMode = 2;
    CBAlign->SetItemIndex(1);
    // The tile view's store callback and FinishedState dereference FFontData without a test, so it
    // must hold an object before either runs.
    FFontData = std::make_unique<TSNESFontObject>(QStringLiteral("test"), 16, 1);
}

int TfomrMain::FontListIndex() const
{
    return FontList->currentRow();
}

void TfomrMain::SetFontListIndex(int index)
{
    // Blocked signals mean that no redraw follows; a caller that needs one calls RefreshPreview
    // itself. An index outside the list selects nothing: with five fonts, both -1 and 5 end in the
    // else branch.
    const QSignalBlocker blocker(FontList);
    if (index >= 0 && index < FontList->count()) {
        FontList->setCurrentRow(index);
    } else {
        FontList->setCurrentRow(-1);
        FontList->clearSelection();
    }
}

QStringList TfomrMain::FontListNames() const
{
    // Sheet entries are left out, so a position in this result need not be the same row in
    // FontList.
    QStringList names;
    for (int i = 0; i < FontList->count(); ++i)
        if (!IsFontSheetEntry(FontList->item(i)))
            names.append(FontList->item(i)->text());
    return names;
}

QString TfomrMain::MemoText() const
{
    // The raw text keeps no-break spaces, which toPlainText would turn into ordinary ones. It
    // separates blocks with U+2029, so those become line feeds here; a U+2028 inside a block stays
    // as it is.
    QString text = Charactersmemo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

std::uint8_t TfomrMain::DepthCode() const
{
    // A loaded palette decides the depth, whatever CBDepth shows.
    if (FPalette)
        return FPalette->Depth();
    // Typed text that matches no item gives no code, and 0 is used then.
    return conversion::depthCodeOfItem(CBDepth->ItemIndex()).value_or(0);
}

platform::Color TfomrMain::PassTextColor() const
{
    // Without a palette the swatch may show only the button colour set in CreateControls, so a
    // fixed colour is used in its place.
    return FPalette ? LblColor->Color() : conversion::kNoPaletteTextColor;
}

platform::Color TfomrMain::PassShadowColor() const
{
    return FPalette ? LblShdawColor->Color() : conversion::kNoPaletteShadowColor;
}

int TfomrMain::PassShadowX() const
{
    return conversion::shadowOffsetInRange(SPEX->Value());
}

int TfomrMain::PassShadowY() const
{
    return conversion::shadowOffsetInRange(SPEY->Value());
}

bool TfomrMain::PassShadowOn() const
{
    return CBShadow->isChecked();
}

int TfomrMain::FontTypeToSave() const
{
    // While typed text matches no item, FFontType still holds the last valid choice, because
    // CBFontTypeChange ignores such text. The position of that choice is passed as the second
    // argument.
    return conversion::listPositionToSave(CBFontType->ItemIndex(), conversion::itemOfFontType(FFontType));
}

int TfomrMain::AlignToSave() const
{
    return conversion::listPositionToSave(CBAlign->ItemIndex(), conversion::itemOfAlignMode(FAlignMode));
}

int TfomrMain::DepthToSave() const
{
    // With no palette and no matching item, DepthCode gives 0, so the position passed along is
    // that of depth code 0.
    return conversion::listPositionToSave(CBDepth->ItemIndex(), conversion::itemOfDepthCode(DepthCode()));
}

conversion::ConversionJob TfomrMain::CurrentJob() const
{
    conversion::ConversionJob job;
    job.text = MemoText();
    // The sheet has to be assigned first: it replaces the whole glyphs member, and the font name
    // and size are then written over it.
    if (const auto sheet = SelectedFontSheet())
        job.glyphs = *sheet;
    // A sheet's entry carries a caption, not a font family, so its text must not become the font
    // name; the canvas's font is used for it as well.
    if (FontListIndex() >= 0 && FontList->currentItem() && !IsFontSheetEntry(FontList->currentItem()))
        job.glyphs.fontName = FontList->currentItem()->text();
    else
        job.glyphs.fontName = PreviewCanvas().fontName(); // with no font selected, the last redraw's
    job.glyphs.fontSize = FFontSize;
    job.fontType = FFontType;
    job.depthCode = DepthCode();
    job.alignMode = FAlignMode;
    job.shadowOn = PassShadowOn();
    job.shadowX = PassShadowX();
    job.shadowY = PassShadowY();
    job.textColor = PassTextColor();
    job.shadowColor = PassShadowColor();
    job.paletteNumber = FPaletteNumber;
    job.byteOrder = SNES4BppPlaneOrder1->isChecked() ? conversion::TileByteOrder::PlanePairs
                                                     : conversion::TileByteOrder::RowInterleaved;
    job.widthOverrides = FWidthOverrides;
    return job;
}

template <class F>
void TfomrMain::ForEachMemoLine(F&& f) const
{
    // Calls f with each line as the memo shows it and with the document position where that line
    // starts. MemoLines and MemoPosition both go through here, so their line numbers agree.
    QTextDocument* doc = Charactersmemo->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // "ab" followed by one line break gives one line; with two breaks it gives "ab" and an
        // empty line. An empty memo gives none.
        if (!block.next().isValid() && text.isEmpty())
            break; // a final line break adds no empty line
        layout->blockBoundingRect(block); // makes sure the block is laid out at the memo's width
        const QTextLayout* textLayout = block.layout();
        // A block that is not wrapped, or has no layout, is passed whole.
        if (!textLayout || textLayout->lineCount() <= 1) {
            f(text, block.position());
            continue;
        }
        // Line starts count from the block, so the block's position is added. A block at position
        // 10 whose second line starts at 6 reports 16 for that line.
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            QString shown = text.mid(line.textStart(), line.textLength());
            if (shown.endsWith(QChar(QChar::LineSeparator)))
                shown.chop(1); // a line break inside the block, not a character
            f(shown, block.position() + line.textStart());
        }
    }
}

QStringList TfomrMain::MemoLines() const
{
    QStringList lines;
    ForEachMemoLine([&](const QString& line, int) { lines.append(line); });
    return lines;
}

int TfomrMain::MemoPosition(int Line, int Column) const
{
    int index = 0;
    int found = -1;
    ForEachMemoLine([&](const QString& line, int start) {
        // The index advances on every call because the increment is evaluated first. The walk
        // cannot be stopped early, so lines other than the wanted one just return.
        if (index++ != Line || Column < 0)
            return;
        // Column counts characters; the document counts UTF-16 units.
        int units = 0;
        // A surrogate pair counts as one column and two units. In a line of "A", a character above
        // U+FFFF and "B", column 2 steps over 1 and then 2 units, so "B" is found at start + 3.
        for (int c = 0; c < Column && units < line.size(); ++c)
            units += QChar::isHighSurrogate(line[units].unicode()) && units + 1 < line.size() ? 2 : 1;
        // A column at or past the end has no character, so the result stays -1; in "abc" that
        // begins with column 3.
        if (units < line.size())
            found = start + units;
    });
    return found;
}

void TfomrMain::CBAlignChange(QObject*)
{
    // Text that names no item gives no code, and the last valid mode stays in force.
    if (const auto code = conversion::alignModeOfItem(CBAlign->ItemIndex()))
        FAlignMode = *code;
}

void TfomrMain::CBFontTypeChange(QObject*)
{
    if (const auto code = conversion::fontTypeOfItem(CBFontType->ItemIndex()))
        FFontType = *code;
}

void TfomrMain::CBShadowClick(QObject*)
{
    GroupBox1->setEnabled(CBShadow->isChecked());
    RefreshPreview();
}

void TfomrMain::CharactersmemoChange(QObject*)
{
    // With no font selected, typing leaves the preview as it was.
    if (FontListIndex() >= 0)
        RefreshPreview();
}

void TfomrMain::FontListClick(QObject*)
{
    RefreshPreview();
}

void TfomrMain::SPEXChange(QObject*)
{
    RefreshPreview();
}

void TfomrMain::SPEYChange(QObject*)
{
    RefreshPreview();
}

void TfomrMain::ShowGrid1Click(QObject*)
{
    // The handler flips the tick itself, so a caller must pass on the state from before the click.
    ShowGrid1->setChecked(!ShowGrid1->isChecked());
    RefreshPreview();
}

void TfomrMain::N91Click(QObject*) { SetFontSize(N91, 9); }
void TfomrMain::N101Click(QObject*) { SetFontSize(N101, 10); }
void TfomrMain::N131Click(QObject*) { SetFontSize(N131, 13); }
void TfomrMain::N141Click(QObject*) { SetFontSize(N141, 14); }
// N171 sets 16 and N2091 sets 20, as their captions in CreateMenus say; the digits in the item
// names are no guide.
void TfomrMain::N171Click(QObject*) { SetFontSize(N171, 16); }
void TfomrMain::N2091Click(QObject*) { SetFontSize(N2091, 20); }

void TfomrMain::OtherSize1Click(QObject*)
{
    // An empty result means no size was chosen. Ticking FSizeItem again also unticks OtherSize1,
    // because the group is exclusive.
    const std::optional<int> size = platform::askFontSize(FUser.fontSizes, FFontSize);
    if (!size) {
        // The toolkit ticked the item when it was chosen; the size and its item stay as they were.
        if (FSizeItem)
            FSizeItem->setChecked(true);
        return;
    }
    SetFontSize(OtherSize1, std::uint8_t(*size));
}

void TfomrMain::SetFontSize(QAction* Item, std::uint8_t Size)
{
    // Size, tick and FSizeItem change together, so that a cancelled size question can return to
    // the right item. The redraw comes last because it has to see the new size.
    FFontSize = Size;
    Item->setChecked(true);
    FSizeItem = Item;
    // Size 24 gives "Other Size… (24)"; choosing a fixed item later takes the number away again.
    OtherSize1->setText(Item == OtherSize1 ? kOtherSizeCaption + QStringLiteral(" (%1)").arg(Size) : kOtherSizeCaption);
    RefreshPreview();
}

void TfomrMain::SelectFontSize(std::uint8_t Size)
{
    // Only sizes whose menu items are visible are listed. Size 14 has a hidden item, so it is
    // shown under OtherSize1 as "(14)".
    for (const auto& [item, size] : {std::pair{N91, 9}, std::pair{N101, 10}, std::pair{N131, 13}}) {
        if (size == Size) {
            SetFontSize(item, Size);
            return;
        }
    }
    SetFontSize(OtherSize1, Size);
}

void TfomrMain::Exit1Click(QObject*)
{
    // Goes through the window's close event, as its close button does.
    close();
}

