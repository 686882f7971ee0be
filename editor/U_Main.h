// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include "SNESImage/SNESImage.h"
#include "conversion/ExportFiles.h"
#include "editor/Controls.h"
#include "platform/FileDialog.h"
#include "platform/FontSheetQuestion.h"
#include "platform/FontSizeQuestion.h"
#include "platform/Guard.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class TTilesDock;

#include "conversion/ConversionJob.h"
#include "conversion/TileMap.h"

#include <QUrl>

namespace conversion {
class ConversionPass;
}

// The main window: the editor state, its controls, menus and dialogs, and one handler per control
// event. Handlers live in the folder of their subsystem.
class TfomrMain : public QMainWindow {
    Q_OBJECT
public:
    // How the window talks to its user: the chooser its file dialogs ask, the asker of its "Other
    // Size…", and the reporter its guard shows errors with. The chooser and the asker live as long
    // as the window.
    struct User {
        platform::FileChooser& files;
        platform::FontSizeAsker& fontSizes;
        platform::ErrorReporter errors;
        // The asker of "Open Font Sheet…"'s grid; none: the command reports that it cannot ask.
        platform::FontSheetAsker* fontSheets = nullptr;
    };

    explicit TfomrMain(User user, QWidget* parent = nullptr);
    ~TfomrMain() override;

private:
    // Declared first, so that it is there for every member made after it.
    User FUser;

public:
    // ---- Editor state (fields) ----
    std::unique_ptr<TPalette> FPalette;
    std::uint16_t FSelectedColorIndex = 0;
    std::uint16_t FPaletteNumber = 0;
    std::unique_ptr<TSNESFontObject> FFontData;
    std::uint8_t FFontType = 0;
    std::uint8_t FAlignMode = 0;
    std::uint8_t FFontSize = 0;
    std::int32_t FGlyphWidth = 0;
    std::int32_t FGlyphHeight = 0;
    // The swatch entries picked last with the left and the right mouse button; none until one is
    // picked, or once a palette without that entry is opened. "Save Alphabeth" writes them.
    std::optional<std::uint16_t> FTextColorEntry;
    std::optional<std::uint16_t> FShadowColorEntry;

    // ---- File dialogs ----
    platform::FileDialog OpenTextFile;
    platform::FileDialog SaveTextFile;
    platform::FileDialog ODPaletteFile;
    platform::FileDialog OPDImage;
    platform::FileDialog ODFontFile;
    platform::FileDialog ODFontSheet;
    // The save dialog of each export the window makes, made from its row of
    // conversion::exportFormats(): "Save Font Data to File" for the tile file, "Export Widths…" for
    // both width tables (conversion::windowDialogKind).
    std::map<conversion::ExportKind, platform::FileDialog> FExportDialogs;
    platform::FileDialog& ExportDialog(conversion::ExportKind Kind);
    const platform::FileDialog& ExportDialog(conversion::ExportKind Kind) const;
    // The window's item of each kind with a command of its own in conversion::exportFormats()
    // ("Save Conversion", "Save Preview To Bitmap", "Convert Palette To SNES CGRAM…", "Save Tiles
    // as PNG…"), all handled by ExportCommandClick.
    std::map<conversion::ExportKind, QAction*> FExportCommands;

    // ---- Start-up and the editor's handlers ----
    void FormCreate(QObject* Sender);
    void CBAlignChange(QObject* Sender);
    void CBFontTypeChange(QObject* Sender);
    void CBShadowClick(QObject* Sender);
    void CharactersmemoChange(QObject* Sender);
    void FontListClick(QObject* Sender);
    void SPEXChange(QObject* Sender);
    void SPEYChange(QObject* Sender);
    void ShowGrid1Click(QObject* Sender);
    void N91Click(QObject* Sender);
    void N101Click(QObject* Sender);
    void N131Click(QObject* Sender);
    void N141Click(QObject* Sender);
    void N171Click(QObject* Sender);
    void N2091Click(QObject* Sender);
    void OtherSize1Click(QObject* Sender);
    void SetFontSize(QAction* Item, std::uint8_t Size);
    // Sets a size as the user would: the shown size item of that size, else "Other Size…".
    void SelectFontSize(std::uint8_t Size);
    void Exit1Click(QObject* Sender);
    // Help: the program's version, licence and home page, and the toolkit's own box.
    void AboutVellomar1Click(QObject* Sender);
    void AboutQt1Click(QObject* Sender);

    // ---- Font data ----
    // "Export Widths…" (assembler or C, by the file type chosen) and "Export Character Table…":
    // the glyphs of the last pass.
    void ExportWidths1Click(QObject* Sender);
    void ExportCharacterTable1Click(QObject* Sender);
    // Raises "Convert first: no glyphs have been made to export" before the first pass: the exports
    // of the last pass ("Export Widths…", "Export Character Table…", "Save Tiles as PNG…") need one.
    void RequireLastPass() const;

    // ---- Files in use ----
    // The files the window still reads from: the palette opened last and the font files opened.
    // The save commands never write over them.
    QString FPaletteFileName;
    QStringList FFontFiles;
    std::vector<platform::NamedFile> FilesInUse() const;

    // ---- Saving ----
    // What a save command writes at the name chosen: the files, named for the output rules, and
    // how their bytes are made once they have passed them.
    struct SaveSet {
        std::vector<platform::NamedFile> outputs;
        std::function<conversion::FileBytes()> bytes;
    };
    // The one way every save command writes: asks Dialog for a name (nothing more when it is
    // cancelled), checks the files Make names against each other and the files in use, makes
    // their bytes and replaces them together with the file transaction. A file that cannot be
    // created or replaced is reported as "Cannot create file "%s". %s". True when written.
    bool SaveThroughDialog(platform::FileDialog& Dialog, const std::function<SaveSet(const QString& Name)>& Make);
    // SaveThroughDialog for the export the file chosen asks for (conversion/ExportFormats.h),
    // made from the window's store, its last pass and its palette.
    bool SaveExport(platform::FileDialog& Dialog,
                    const std::function<conversion::ExportRequest(const QString& Name)>& Request);
    // The window's font data as a finished conversion; its tables are named after the tile file
    // saved last, else after fileName.
    conversion::FinishedConversion FinishedState(const QString& fileName) const;
    // The handler of a kind's item from the list: what its command needs, then SaveExport of the
    // kind through its dialog.
    void ExportCommandClick(conversion::ExportKind Kind);

    // ---- Palette ----
    void OpenPaletteFile1Click(QObject* Sender);
    // What "Open Palette File" does with the file chosen in its dialog.
    void LoadPaletteFile(const QString& FileName);
    void CBDepthChange(QObject* Sender);
    void ConvertPaletteToTLPformat1Click(QObject* Sender);
    // Raises "No palette is loaded…" without a palette, or the console's colour memory's error for
    // a palette it cannot hold: what "Convert Palette To SNES CGRAM…" needs.
    void RequirePalette() const;
    // Makes a palette read from fileName the window's, as "Open Palette File" does: the depth
    // list's depth, the controls enabled, the swatches drawn.
    void InstallPalette(std::unique_ptr<TPalette> Palette, const QString& FileName);

    // ---- Conversion ----
    void Convert1Click(QObject* Sender);
    // What a conversion is made from: the job the controls describe and the palette's entries
    // (none without a palette).
    struct ConversionSettings {
        conversion::ConversionJob job;
        std::optional<QStringList> palette;
        bool operator==(const ConversionSettings&) const = default;
    };
    ConversionSettings CurrentSettings() const;
    // The settings the last "Convert" started from; none before the first.
    std::optional<ConversionSettings> FConvertedSettings;
    // The status bar's panel 2: "Changed since the last Convert" while the settings differ from
    // those of the last pass, and what the last command that writes a file beside its input wrote
    // ("Wrote /path/result.tpl"). Every handler's guard runs it after the handler.
    void ShowNotes();
    static constexpr int kNotesPanel = 2;
    QString FWroteNote;
    // The pass "Convert" runs, with its conversion surface; made at the first conversion.
    std::shared_ptr<conversion::ConversionPass> FConversion;

    // ---- Preview ----
    // The preview's source of a kind other than the font (which is its surface's), kept between
    // redraws.
    conversion::MadeGlyphs FPreviewGlyphs;
    void RefreshPreview();
    void DrawGrid();
    void DrawPaletteGrid();
    // "Open Font File": registers a font file's families for this run and selects the first.
    void OpenFontFile1Click(QObject* Sender);
    // What "Open Font File" does with the file chosen in its dialog.
    void LoadFontFile(const QString& FileName);
    // "Open Font Sheet…": a picture chosen, its grid asked for, then drawn with in place of a font.
    void OpenFontSheet1Click(QObject* Sender);
    // What "Open Font Sheet…" does with the picture chosen: asks its grid, starting from the last
    // sheet's values for the same picture, and uses the sheet of the answer.
    void LoadFontSheet(const QString& FileName);
    // Draws with the sheet described, read and checked first (an error changes nothing): it becomes
    // the font list's entry of the sheet, selected.
    void UseFontSheet(const conversion::GlyphSourceDescription& Sheet);
    // The sheet of the font list's sheet entry, none without one; the window draws with it while
    // that entry is selected (SelectedFontSheet).
    std::optional<conversion::GlyphSourceDescription> FFontSheet;
    std::optional<conversion::GlyphSourceDescription> SelectedFontSheet() const;
    // Puts the sheet's entry at the end of the font list, where a rebuilt list lost it.
    void ShowFontSheetEntry();
    // Whether an item of the font list is the sheet's entry.
    static bool IsFontSheetEntry(const QListWidgetItem* Item);
    void ImageColorPaletteMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                    int X, int Y);
    void ImageFontMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void ImageFontMouseLeave(QObject* Sender);
    // What a left click on swatch Entry picks: that entry's colour as the text colour, and its
    // sub-palette; a right click picks the shadow colour. A swatch the palette has no entry for
    // picks nothing.
    void PickTextColor(int Entry);
    void PickShadowColor(int Entry);
    // The text colour, its sub-palette and the shadow colour taken again from the entries picked
    // (or, where none is, kDefaultColorEntry and kDefaultShadowColorEntry) in the palette and at the
    // depth the window has now, as an alphabet file naming those entries is read. Opening a palette
    // and choosing a depth run it; a pick the palette has no entry for is dropped.
    void FollowPickedEntries();

    // ---- Tile view and sample line ----
    // Width bytes set by hand, by character: the width table, the width file, the sample line and
    // every pass take them. "Save Alphabeth" writes them, "Open Alphabeth File" reads them.
    conversion::WidthOverrides FWidthOverrides;
    void Tiles1Click(QObject* Sender);
    void ResetWidth1Click(QObject* Sender);
    // What the window does with what the user did in the tile view: a glyph selected marks its
    // character in the memo; a width set by hand goes into FWidthOverrides and the width table;
    // the tile under the pointer is named in the status bar.
    void TilesDockGlyphSelected(std::int32_t Glyph);
    void TilesDockWidthSet(char32_t Character, std::uint8_t Width);
    void TilesDockHoverTextChanged(const QString& Text);
    // The tile map of the last pass; an empty one, made by no pass, before the first.
    const conversion::TileMap& LastTileMap() const;
    // Shows the last pass in the tile view; "Convert" calls it after each pass.
    void RefreshTileView();
    // Puts the widths set by hand into the width table for the last pass's glyphs and redraws.
    void ApplyWidthOverrides();
    // The status bar's panel 1: the reports of the last pass, then the warning for widths set for
    // characters the memo does not hold.
    void ShowReports();
    // The memo's position of the character at a place of MemoLines(), -1 when there is none.
    int MemoPosition(int Line, int Column) const;

    // ---- Alphabet file ----
    void SaveAlphabettoFile1Click(QObject* Sender);
    void Open1Click(QObject* Sender);
    // What "Open Alphabeth File" does with the file chosen in its dialog.
    void LoadAlphabetFile(const QString& FileName);
    // The file named on the command line: loaded as "Open Alphabeth File" loads it, once the event
    // loop runs, through the handlers' error guard.
    void OpenAlphabetFileAtStart(const QString& FileName);

    // ---- Files dropped on the window ----
    // Opens the files dropped anywhere on the window, one after the other in their order, each
    // through the guard on its own (one that fails is reported, the others still open), as the
    // open command of its kind does with the file chosen in its dialog: an alphabet file as "Open
    // Alphabeth File", a palette as "Open Palette File", a font file as "Open Font File".
    void FormDragDrop(QObject* Sender, const QList<QUrl>& Urls);
    // One dropped file. The kind is the one whose open dialog lists the file under its own file
    // type; a FIFO or a device is refused as the open dialogs refuse it; a file of another kind or
    // an address that is no local file raises an error.
    void OpenDroppedFile(const QUrl& Url);

    // ---- Bitmaps ----
    void LoadDatafromBMPfile1Click(QObject* Sender);

    // ---- Values read from the controls ----
    // The memo's lines as displayed: a line wider than the memo is two or more lines; a final line
    // break adds no empty line. The preview and the conversion both read the characters here.
    QStringList MemoLines() const;
    // The selected font's index, -1 for none.
    int FontListIndex() const;
    // Selects a font in code (no handler runs); an index outside the list selects none.
    void SetFontListIndex(int index);
    // The names the font list holds, in its order.
    QStringList FontListNames() const;
    // The job the controls describe now: the memo's text, the selected font, the size, the three
    // lists' codes, the shadow, both colours, the sub-palette and the plane order.
    conversion::ConversionJob CurrentJob() const;
    // The depth a conversion takes: the palette's, or without one the depth list's (1 bpp when
    // nothing is selected).
    std::uint8_t DepthCode() const;
    // The colours a conversion draws in: the swatches' with a palette, else the converter's
    // colours without one.
    platform::Color PassTextColor() const;
    platform::Color PassShadowColor() const;
    // The shadow offsets a conversion takes: the fields' values in their range, as an alphabet file
    // holding them is read (a field keeps a value typed past the range until it loses the focus).
    int PassShadowX() const;
    int PassShadowY() const;
    // Whether a conversion draws the shadow: the shadow box's tick.
    bool PassShadowOn() const;
    // The position "Save Alphabeth" keeps for each settings list (see listPositionToSave).
    int FontTypeToSave() const;
    int AlignToSave() const;
    int DepthToSave() const;
    // The memo's text as it holds it: its lines joined by LF, lines it only wraps for display whole.
    QString MemoText() const;
    // The preview's drawing surface.
    platform::Canvas& PreviewCanvas() const { return *ImageFont->Canvas(); }
    // How many times the preview was redrawn since the window was made.
    int RefreshCount() const { return FRefreshCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Drags of files over the window and its controls: taken by the window, never typed into the
    // memo or a field. A drag of text goes on to the control under it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Calls f(line, position) for each line of the memo as MemoLines() gives them, position being
    // the memo's position of the line's first character.
    template <class F>
    void ForEachMemoLine(F&& f) const;
    void CreateControls();
    // The tile view: a dock at the right, closed at start.
    void CreateTileView();
    void CreateMenus();
    // The items of FExportCommands, made from their rows and put in their menus.
    void CreateExportCommands();
    void ConnectHandlers();
    // Takes a drag or drop event that carries files or other addresses; false for any other.
    bool TakeDrop(QEvent* event);

    // Runs a handler through the error guard: an error is reported to the window's user and the
    // event loop goes on.
    template <class F>
    void Guarded(F&& f)
    {
        platform::runGuarded(FUser.errors, std::forward<F>(f));
        // Any handler may have changed what a conversion is made from, also one that failed halfway.
        ShowNotes();
    }

    // ---- Controls ----
    // The window's controls, its tile dock, its menus and their items: none but the window reads
    // them; the program outside it goes through the accessors above (the tests find them by their
    // object names).
    QListWidget* FontList = nullptr;
    TImage* ImageFont = nullptr;
    TImage* ImageColorPalette = nullptr;
    TComboBox* CBFontType = nullptr;
    TComboBox* CBAlign = nullptr;
    TComboBox* CBDepth = nullptr;
    TColorSwatch* LblColor = nullptr;
    QLabel* LblPalNr = nullptr;
    QCheckBox* CBShadow = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    TSpinEdit* SPEX = nullptr;
    TSpinEdit* SPEY = nullptr;
    TColorSwatch* LblShdawColor = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    QPlainTextEdit* Charactersmemo = nullptr;

    // ---- The tile view (a dock at the right, closed at start) ----
    TTilesDock* TilesDock = nullptr;

    // ---- Menus ----
    QMenu* File1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* OpenPaletteFile1 = nullptr;
    QAction* OpenFontFile1 = nullptr;
    QAction* OpenFontSheet1 = nullptr;
    QAction* N3 = nullptr;
    QAction* SaveAlphabettoFile1 = nullptr;
    QAction* ExportWidths1 = nullptr;
    QAction* ExportCharacterTable1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Actioan1 = nullptr;
    QAction* Convert1 = nullptr;
    QAction* LoadDatafromBMPfile1 = nullptr;
    QAction* N1 = nullptr;
    QAction* ConvertPaletteToTLPformat1 = nullptr;
    QMenu* Options1 = nullptr;
    QAction* ShowGrid1 = nullptr;
    // Checked: "Convert" writes 4 bpp tiles in the console's plane-pair order.
    QAction* SNES4BppPlaneOrder1 = nullptr;
    // Checked while the tile view is open.
    QAction* Tiles1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* AboutVellomar1 = nullptr;
    QAction* AboutQt1 = nullptr;
    QAction* ResetWidth1 = nullptr;
    QMenu* PMGraphPreview = nullptr;
    QMenu* Font1 = nullptr;
    QActionGroup* FontSizeGroup = nullptr;
    QAction* N91 = nullptr;
    QAction* N101 = nullptr;
    QAction* N131 = nullptr;
    QAction* N141 = nullptr;
    QAction* N171 = nullptr;
    QAction* N2091 = nullptr;
    // "Other Size…": any size from 1 to 255 points, asked in a small dialog; its caption shows the
    // size while it is the ticked item.
    QAction* OtherSize1 = nullptr;

    // The window's panels, splitters and labels, and the conversion's hidden surface: none but
    // the window reads them (the tests find them by their object names).
    QSplitter* Splitter1 = nullptr;
    QFrame* Panel1 = nullptr;
    TScrollBox* ScrollBox1 = nullptr;     // holds Panel2, which scrolls in a low window
    QFrame* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    QSplitter* Splitter2 = nullptr;
    TImage* FImageTest = nullptr;

    int FRefreshCount = 0;
    // The reports of the last pass, shown with the width warning in the status bar.
    QStringList FPassReports;
    // What opening the tile view added to the window's width.
    int FTilesExtraWidth = 0;
    // The size item ticked last by SetFontSize; a cancelled "Other Size…" ticks it again.
    QAction* FSizeItem = nullptr;
};

// The one main window of the program.
extern TfomrMain* fomrMain;
