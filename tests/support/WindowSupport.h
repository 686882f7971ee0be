#pragma once

// Helpers for tests that drive the real main window under the offscreen platform.

#include "editor/U_Main.h"
#include "platform/FileDialog.h"
#include "platform/Guard.h"
#include "preview/TilesDock.h"
#include "support/TestDoubles.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QtTest>

#include <memory>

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

// The tile view's controls, the dock's own, under their object names.
struct TileViewControls {
    explicit TileViewControls(const TfomrMain& w)
        : LblTileZoom(control<QLabel>(*w.TilesDock, "LblTileZoom")),
          SETileZoom(control<QSpinBox>(*w.TilesDock, "SETileZoom")),
          CBTileGrid(control<QCheckBox>(*w.TilesDock, "CBTileGrid")),
          BtnSaveTiles(control<QToolButton>(*w.TilesDock, "BtnSaveTiles")),
          TileScroll(control<QScrollArea>(*w.TilesDock, "TileScroll")),
          TileView(control<TPictureView>(*w.TilesDock, "TileView")),
          LblGlyph(control<QLabel>(*w.TilesDock, "LblGlyph")),
          LblGlyphWidth(control<QLabel>(*w.TilesDock, "LblGlyphWidth")),
          SEGlyphWidth(control<QSpinBox>(*w.TilesDock, "SEGlyphWidth")),
          BtnResetWidth(control<QToolButton>(*w.TilesDock, "BtnResetWidth")),
          EditSample(control<QLineEdit>(*w.TilesDock, "EditSample")),
          LblSampleSpacing(control<QLabel>(*w.TilesDock, "LblSampleSpacing")),
          SESampleSpacing(control<QSpinBox>(*w.TilesDock, "SESampleSpacing")),
          ImageSample(control<QLabel>(*w.TilesDock, "ImageSample")),
          SampleScroll(control<QScrollArea>(*w.TilesDock, "SampleScroll")),
          ImageSampleZoomed(control<QLabel>(*w.TilesDock, "ImageSampleZoomed"))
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
        return {w.Charactersmemo->toPlainText(), w.CBFontType->ItemIndex(), w.CBAlign->ItemIndex(),
                w.CBDepth->ItemIndex(), w.FontListIndex(), w.FFontType, w.FAlignMode, w.CBShadow->isChecked(),
                w.GroupBox1->isEnabled(), w.SPEX->Text(), w.SPEY->Text()};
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
    std::unique_ptr<TfomrMain> window;

    WindowFixture()
    {
        dejaVuSans();
        window = std::make_unique<TfomrMain>(TfomrMain::User{chooser, sizes, errors.reporter()});
        fomrMain = window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    ~WindowFixture() { fomrMain = nullptr; }

    TfomrMain& w() { return *window; }

    // Left-clicks swatch textEntry (the text colour and its sub-palette), then right-clicks swatch
    // shadowEntry (the shadow colour).
    void pickColours(int textEntry, int shadowEntry)
    {
        QTest::mouseClick(window->ImageColorPalette, Qt::LeftButton, {}, swatchPoint(textEntry));
        QTest::mouseClick(window->ImageColorPalette, Qt::RightButton, {}, swatchPoint(shadowEntry));
    }

    // "Convert", then "Save Conversion" answered with path.
    void convertAndSave(const QString& path)
    {
        window->Convert1->trigger();
        chooser.answer(path);
        window->SaveConversiontoFile1->trigger();
    }

    // The FontList index of a family, -1 when it is not listed.
    int fontIndex(const QString& family) const
    {
        const auto items = window->FontList->findItems(family, Qt::MatchExactly);
        return items.isEmpty() ? -1 : window->FontList->row(items.constFirst());
    }
};

} // namespace testsupport
