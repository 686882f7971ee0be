// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Helpers for tests that drive the real main window under the offscreen platform.

#include "editor/U_Main.h"
#include "platform/FileDialog.h"
#include "platform/Guard.h"
#include "preview/TilesDock.h"
#include "support/TestDoubles.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <optional>

namespace testsupport {

// The middle of palette swatch entry on the swatch image: cells of 10 x 10 pixels, 16 to a row.
inline QPoint swatchPoint(int entry)
{
    return QPoint((entry % 16) * 10 + 5, (entry / 16) * 10 + 5);
}

// A menu's or an item's caption as it shows, without the "&" that marks its access key ("&&"
// stands for one "&").
inline QString shownCaption(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The control of type W with that object name below parent, as the tests find the controls a part
// of the window keeps to itself. Ends the run when there is none, so that a renamed control fails
// at once and by name.
template <class W>
W* control(const QObject& parent, const char* name)
{
    W* found = parent.findChild<W*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s of that type", name);
    return found;
}

// The window's controls, its tile dock, its menus and their items, which it keeps to itself, under
// their object names: built once from a window, so that a test reads ui.CBDepth.
struct WindowControls {
    explicit WindowControls(const TfomrMain& w)
        : FontList(control<QListWidget>(w, "FontList")),
          ImageFont(control<TImage>(w, "ImageFont")),
          ImageColorPalette(control<TImage>(w, "ImageColorPalette")),
          CBFontType(control<TComboBox>(w, "CBFontType")),
          CBAlign(control<TComboBox>(w, "CBAlign")),
          CBDepth(control<TComboBox>(w, "CBDepth")),
          LblColor(control<TColorSwatch>(w, "LblColor")),
          LblPalNr(control<QLabel>(w, "LblPalNr")),
          CBShadow(control<QCheckBox>(w, "CBShadow")),
          GroupBox1(control<QGroupBox>(w, "GroupBox1")),
          SPEX(control<TSpinEdit>(w, "SPEX")),
          SPEY(control<TSpinEdit>(w, "SPEY")),
          LblShdawColor(control<TColorSwatch>(w, "LblShdawColor")),
          StatusBar1(control<TStatusBar>(w, "StatusBar1")),
          Charactersmemo(control<QPlainTextEdit>(w, "Charactersmemo")),
          TilesDock(control<TTilesDock>(w, "TilesDock")),
          File1(control<QMenu>(w, "File1")),
          Open1(control<QAction>(w, "Open1")),
          OpenPaletteFile1(control<QAction>(w, "OpenPaletteFile1")),
          OpenFontFile1(control<QAction>(w, "OpenFontFile1")),
          OpenFontSheet1(control<QAction>(w, "OpenFontSheet1")),
          N3(control<QAction>(w, "N3")),
          SaveAlphabettoFile1(control<QAction>(w, "SaveAlphabettoFile1")),
          SaveConversiontoFile1(control<QAction>(w, "SaveConversiontoFile1")),
          ExportWidths1(control<QAction>(w, "ExportWidths1")),
          ExportCharacterTable1(control<QAction>(w, "ExportCharacterTable1")),
          N2(control<QAction>(w, "N2")),
          Exit1(control<QAction>(w, "Exit1")),
          Actioan1(control<QMenu>(w, "Actioan1")),
          Convert1(control<QAction>(w, "Convert1")),
          SaveToBitMap(control<QAction>(w, "SaveToBitMap")),
          LoadDatafromBMPfile1(control<QAction>(w, "LoadDatafromBMPfile1")),
          N1(control<QAction>(w, "N1")),
          ConvertPaletteToTLPformat1(control<QAction>(w, "ConvertPaletteToTLPformat1")),
          ConvertPaletteToSNESCGRAM1(control<QAction>(w, "ConvertPaletteToSNESCGRAM1")),
          Options1(control<QMenu>(w, "Options1")),
          ShowGrid1(control<QAction>(w, "ShowGrid1")),
          SNES4BppPlaneOrder1(control<QAction>(w, "SNES4BppPlaneOrder1")),
          Tiles1(control<QAction>(w, "Tiles1")),
          SaveTilesasPNG1(control<QAction>(w, "SaveTilesasPNG1")),
          ResetWidth1(control<QAction>(w, "ResetWidth1")),
          PMGraphPreview(control<QMenu>(w, "PMGraphPreview")),
          Font1(control<QMenu>(w, "Font1")),
          FontSizeGroup(control<QActionGroup>(w, "FontSizeGroup")),
          N91(control<QAction>(w, "N91")),
          N101(control<QAction>(w, "N101")),
          N131(control<QAction>(w, "N131")),
          N141(control<QAction>(w, "N141")),
          N171(control<QAction>(w, "N171")),
          N2091(control<QAction>(w, "N2091")),
          OtherSize1(control<QAction>(w, "OtherSize1"))
    {
    }

    QListWidget* const FontList;
    TImage* const ImageFont;
    TImage* const ImageColorPalette;
    TComboBox* const CBFontType;
    TComboBox* const CBAlign;
    TComboBox* const CBDepth;
    TColorSwatch* const LblColor;
    QLabel* const LblPalNr;
    QCheckBox* const CBShadow;
    QGroupBox* const GroupBox1;
    TSpinEdit* const SPEX;
    TSpinEdit* const SPEY;
    TColorSwatch* const LblShdawColor;
    TStatusBar* const StatusBar1;
    QPlainTextEdit* const Charactersmemo;
    TTilesDock* const TilesDock;
    QMenu* const File1;
    QAction* const Open1;
    QAction* const OpenPaletteFile1;
    QAction* const OpenFontFile1;
    QAction* const OpenFontSheet1;
    QAction* const N3;
    QAction* const SaveAlphabettoFile1;
    QAction* const SaveConversiontoFile1;
    QAction* const ExportWidths1;
    QAction* const ExportCharacterTable1;
    QAction* const N2;
    QAction* const Exit1;
    QMenu* const Actioan1;
    QAction* const Convert1;
    QAction* const SaveToBitMap;
    QAction* const LoadDatafromBMPfile1;
    QAction* const N1;
    QAction* const ConvertPaletteToTLPformat1;
    QAction* const ConvertPaletteToSNESCGRAM1;
    QMenu* const Options1;
    QAction* const ShowGrid1;
    QAction* const SNES4BppPlaneOrder1;
    QAction* const Tiles1;
    QAction* const SaveTilesasPNG1;
    QAction* const ResetWidth1;
    QMenu* const PMGraphPreview;
    QMenu* const Font1;
    QActionGroup* const FontSizeGroup;
    QAction* const N91;
    QAction* const N101;
    QAction* const N131;
    QAction* const N141;
    QAction* const N171;
    QAction* const N2091;
    QAction* const OtherSize1;
};

// The tile view's controls, the dock's own, under their object names.
struct TileViewControls {
    explicit TileViewControls(const TfomrMain& w) : TileViewControls(*control<TTilesDock>(w, "TilesDock")) {}
    explicit TileViewControls(const TTilesDock& dock)
        : LblTileZoom(control<QLabel>(dock, "LblTileZoom")),
          SETileZoom(control<QSpinBox>(dock, "SETileZoom")),
          CBTileGrid(control<QCheckBox>(dock, "CBTileGrid")),
          BtnSaveTiles(control<QToolButton>(dock, "BtnSaveTiles")),
          TileScroll(control<QScrollArea>(dock, "TileScroll")),
          TileView(control<TPictureView>(dock, "TileView")),
          LblGlyph(control<QLabel>(dock, "LblGlyph")),
          LblGlyphWidth(control<QLabel>(dock, "LblGlyphWidth")),
          SEGlyphWidth(control<QSpinBox>(dock, "SEGlyphWidth")),
          BtnResetWidth(control<QToolButton>(dock, "BtnResetWidth")),
          EditSample(control<QLineEdit>(dock, "EditSample")),
          LblSampleSpacing(control<QLabel>(dock, "LblSampleSpacing")),
          SESampleSpacing(control<QSpinBox>(dock, "SESampleSpacing")),
          ImageSample(control<QLabel>(dock, "ImageSample")),
          SampleScroll(control<QScrollArea>(dock, "SampleScroll")),
          ImageSampleZoomed(control<QLabel>(dock, "ImageSampleZoomed"))
    {
    }

    QLabel* LblTileZoom;
    QSpinBox* SETileZoom;
    QCheckBox* CBTileGrid;
    QToolButton* BtnSaveTiles;
    QScrollArea* TileScroll;
    TPictureView* TileView;
    QLabel* LblGlyph;
    QLabel* LblGlyphWidth;
    QSpinBox* SEGlyphWidth;
    QToolButton* BtnResetWidth;
    QLineEdit* EditSample;
    QLabel* LblSampleSpacing;
    QSpinBox* SESampleSpacing;
    QLabel* ImageSample;
    QScrollArea* SampleScroll;
    QLabel* ImageSampleZoomed;
};

// The window's panels, splitters and labels and its hidden surface, which it keeps to itself,
// under their object names.
struct LayoutControls {
    explicit LayoutControls(const TfomrMain& w)
        : Splitter1(control<QSplitter>(w, "Splitter1")),
          Panel1(control<QFrame>(w, "Panel1")),
          ScrollBox1(w.findChild<TScrollBox*>()), // the one scroll box, which has no name
          Panel2(control<QFrame>(w, "Panel2")),
          Label1(control<QLabel>(w, "Label1")),
          Label3(control<QLabel>(w, "Label3")),
          Label4(control<QLabel>(w, "Label4")),
          Label9(control<QLabel>(w, "Label9")),
          Label5(control<QLabel>(w, "Label5")),
          Label6(control<QLabel>(w, "Label6")),
          Label8(control<QLabel>(w, "Label8")),
          Splitter2(control<QSplitter>(w, "Splitter2")),
          FImageTest(control<TImage>(w, "FImageTest"))
    {
    }

    QSplitter* Splitter1;
    QFrame* Panel1;
    TScrollBox* ScrollBox1;
    QFrame* Panel2;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label9;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label8;
    QSplitter* Splitter2;
    TImage* FImageTest;
};

// What opening an alphabet file may change in the window, read from its controls and fields.
struct AlphabetLoadState {
    QString memo;
    int fontType, align, depth, font;
    int fFontType, fAlignMode;
    bool shadow, groupEnabled;
    QString x, y;

    static AlphabetLoadState of(const TfomrMain& w)
    {
        const WindowControls ui(w);
        return {ui.Charactersmemo->toPlainText(), ui.CBFontType->ItemIndex(), ui.CBAlign->ItemIndex(),
                ui.CBDepth->ItemIndex(), w.FontListIndex(), w.FFontType, w.FAlignMode, ui.CBShadow->isChecked(),
                ui.GroupBox1->isEnabled(), ui.SPEX->Text(), ui.SPEY->Text()};
    }
};

// Compares two such states value by value, so that a failure names the value that differs.
inline void compareAlphabetLoadState(const AlphabetLoadState& a, const AlphabetLoadState& b)
{
    QCOMPARE(a.memo, b.memo);
    QCOMPARE(a.fontType, b.fontType);
    QCOMPARE(a.align, b.align);
    QCOMPARE(a.depth, b.depth);
    QCOMPARE(a.font, b.font);
    QCOMPARE(a.fFontType, b.fFontType);
    QCOMPARE(a.fAlignMode, b.fAlignMode);
    QCOMPARE(a.shadow, b.shadow);
    QCOMPARE(a.groupEnabled, b.groupEnabled);
    QCOMPARE(a.x, b.x);
    QCOMPARE(a.y, b.y);
}

// A shown main window with DejaVu Sans registered, given the doubles below: its file dialogs and
// "Other Size…" are answered from their scripts, its errors are recorded instead of shown.
struct WindowFixture {
    ErrorRecorder errors;
    ScriptedFileChooser chooser;
    ScriptedFontSizeAsker sizes;
    ScriptedFontSheetAsker sheets;
    std::unique_ptr<TfomrMain> window;
    std::optional<WindowControls> controls;

    WindowFixture()
    {
        dejaVuSans();
        window = std::make_unique<TfomrMain>(TfomrMain::User{chooser, sizes, errors.reporter(), &sheets});
        controls.emplace(*window);
        fomrMain = window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    ~WindowFixture() { fomrMain = nullptr; }

    TfomrMain& w() { return *window; }
    // The window's controls, found once.
    const WindowControls& ui() const { return *controls; }

    // Left-clicks swatch textEntry (the text colour and its sub-palette), then right-clicks swatch
    // shadowEntry (the shadow colour).
    void pickColours(int textEntry, int shadowEntry)
    {
        QTest::mouseClick(ui().ImageColorPalette, Qt::LeftButton, {}, swatchPoint(textEntry));
        QTest::mouseClick(ui().ImageColorPalette, Qt::RightButton, {}, swatchPoint(shadowEntry));
    }

    // "Convert", then "Save Conversion" answered with path.
    void convertAndSave(const QString& path)
    {
        ui().Convert1->trigger();
        chooser.answer(path);
        ui().SaveConversiontoFile1->trigger();
    }

    // The FontList index of a family, -1 when it is not listed.
    int fontIndex(const QString& family) const
    {
        const auto items = ui().FontList->findItems(family, Qt::MatchExactly);
        return items.isEmpty() ? -1 : ui().FontList->row(items.constFirst());
    }
};

} // namespace testsupport
