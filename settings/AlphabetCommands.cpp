// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// "Save Alphabeth" and "Open Alphabeth File".

#include "conversion/ConversionJob.h"
#include "editor/U_Main.h"
#include "platform/Fonts.h"
#include "platform/OutputCheck.h"
#include "settings/AlphabetJob.h"
#include "settings/AlphabetReader.h"
#include "settings/AlphabetWriter.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>

void TfomrMain::SaveAlphabettoFile1Click(QObject*)
{
    SaveThroughDialog(SaveTextFile, [this](const QString& name) {
        settings::AlphabetSettings s;
        s.text = MemoText();
        // What the window converts with: a list whose typed text names no item keeps the item of
        // its code, and with no font selected the font of the last redraw is kept.
        const conversion::ConversionJob job = CurrentJob();
        s.fontType = FontTypeToSave();
        s.align = AlignToSave();
        s.depth = DepthToSave();
        s.fontName = job.glyphs.fontName;
        s.shadow = CBShadow->isChecked();
        s.xDiff = SPEX->Value();
        s.yDiff = SPEY->Value();
        s.widths = FWidthOverrides;
        // The rest of the job: the size, the colours once picked, the palette and the plane order.
        s.size = FFontSize;
        s.color = FTextColorEntry;
        s.shadowColor = FShadowColorEntry;
        if (FPalette && !FPaletteFileName.isEmpty())
            s.palette = settings::palettePathForFile(FPaletteFileName, name);
        s.order = job.byteOrder;
        if (const auto sheet = SelectedFontSheet())
            s.sheet = settings::sheetSettingsOf(*sheet, name);
        // The old file is read for the check only once it has passed the output rules: a FIFO
        // would never end.
        return SaveSet{{{QStringLiteral("alphabet file"), name}}, [name, s] {
                           return conversion::FileBytes{{name, settings::alphabetFileBytesReplacing(name, s)}};
                       }};
    });
}

void TfomrMain::Open1Click(QObject*)
{
    if (!OpenTextFile.Execute(FUser.files))
        return;
    LoadAlphabetFile(OpenTextFile.FileName());
}

void TfomrMain::LoadAlphabetFile(const QString& FileName)
{
    // Parsing, finding "alphabet" and reading its text fail before anything changes.
    const settings::AlphabetReader file(FileName);

    if (MemoText() != file.text())
        Charactersmemo->setPlainText(file.text()); // runs CharactersmemoChange

    // A list's selection set in code runs no handler: each step applies it as the handler would.
    CBFontType->SetItemIndex(file.fontType());
    CBFontTypeChange(CBFontType);

    CBAlign->SetItemIndex(file.align());
    CBAlignChange(CBAlign);

    CBDepth->SetItemIndex(file.depth());
    if (FPalette)
        CBDepthChange(CBDepth);

    // A name saved with its foundry ("Nimbus Sans [URW ]") selects its family.
    SetFontListIndex(int(platform::findFontFamily(FontListNames(), file.fontName())));
    RefreshPreview();
    // The file's font sheet, drawn with in place of the font.
    if (const auto sheet = file.sheet())
        UseFontSheet(settings::sheetDescriptionOf(*sheet, FileName));

    // A change of the tick runs CBShadowClick; the offsets clamp to their range and run their
    // change handlers when their text changes.
    if (file.hasShadow()) {
        CBShadow->setChecked(true);
        SPEX->SetValue(file.xDiff());
        SPEY->SetValue(file.yDiff());
    } else {
        CBShadow->setChecked(false);
    }

    // The widths set by hand, once the characters are loaded: the file's, or none. They take their
    // place in the width table of the last pass at once.
    FWidthOverrides = file.hasWidths() ? file.widths() : conversion::WidthOverrides();
    ApplyWidthOverrides();

    // The rest of the job, where the file names it; each step as the user's own command would do
    // it, so a failing step leaves those before it applied.
    if (const auto size = file.size())
        SelectFontSize(std::uint8_t(*size));
    if (const auto written = file.palette()) {
        const QString path = settings::palettePathFromFile(*written, FileName);
        InstallPalette(conversion::openNamedPaletteFile(path, 0), path);
    }
    if (const auto entry = file.color()) {
        // Refuses an entry the palette does not have, which a pick would pass over.
        conversion::paletteEntryColor(FPalette.get(), *entry, settings::alphabetEntryName(QStringLiteral("color"), FileName));
        PickTextColor(*entry);
        RefreshPreview();
    }
    if (const auto entry = file.shadowColor()) {
        conversion::paletteEntryColor(FPalette.get(), *entry,
                                      settings::alphabetEntryName(QStringLiteral("shadowcolor"), FileName));
        PickShadowColor(*entry);
        RefreshPreview();
    }
    if (const auto order = file.order())
        SNES4BppPlaneOrder1->setChecked(*order == conversion::TileByteOrder::PlanePairs);
}
