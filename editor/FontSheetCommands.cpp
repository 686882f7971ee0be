// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// "Open Font Sheet…": a picture cut into cells drawn with in place of a font, as the font list's
// entry of the sheet.

#include "editor/U_Main.h"

#include "conversion/FontSheet.h"
#include "platform/Error.h"

#include <QFileInfo>
#include <QListWidget>

namespace {

// The role of the font list's item that stands for the sheet.
constexpr int kSheetRole = Qt::UserRole + 1;

} // namespace

bool TfomrMain::IsFontSheetEntry(const QListWidgetItem* Item)
{
    return Item && Item->data(kSheetRole).toBool();
}

std::optional<conversion::GlyphSourceDescription> TfomrMain::SelectedFontSheet() const
{
    if (FFontSheet && IsFontSheetEntry(FontList->currentItem()))
        return FFontSheet;
    return std::nullopt;
}

void TfomrMain::OpenFontSheet1Click(QObject*)
{
    if (!ODFontSheet.Execute(FUser.files))
        return;
    LoadFontSheet(ODFontSheet.FileName());
}

void TfomrMain::LoadFontSheet(const QString& FileName)
{
    if (!FUser.fontSheets)
        throw platform::Error(QStringLiteral("This window cannot ask for a font sheet's grid"));
    QVariantMap start;
    if (FFontSheet && conversion::fontSheetFile(*FFontSheet) == FileName) {
        start = FFontSheet->parameters;
        start.remove(conversion::sheetParameter::kFile);
    }
    const std::optional<QVariantMap> values = FUser.fontSheets->askFontSheet(FileName, start);
    if (!values)
        return;
    UseFontSheet(conversion::fontSheetDescription(FileName, *values));
}

void TfomrMain::UseFontSheet(const conversion::GlyphSourceDescription& Sheet)
{
    // A picture that does not read or a grid that does not fit it fails here, before anything changes.
    conversion::FontSheet(conversion::fontSheetFile(Sheet), Sheet.parameters);
    FFontSheet = Sheet;
    ShowFontSheetEntry();
    {
        const QSignalBlocker blocker(FontList);
        FontList->setCurrentRow(FontList->count() - 1);
    }
    RefreshPreview();
}

void TfomrMain::ShowFontSheetEntry()
{
    if (!FFontSheet)
        return;
    const QSignalBlocker blocker(FontList);
    QListWidgetItem* entry = FontList->count() > 0 && IsFontSheetEntry(FontList->item(FontList->count() - 1))
                                 ? FontList->item(FontList->count() - 1)
                                 : new QListWidgetItem(FontList);
    entry->setText(QStringLiteral("%1 (font sheet)").arg(QFileInfo(conversion::fontSheetFile(*FFontSheet)).fileName()));
    entry->setData(kSheetRole, true);
    entry->setToolTip(conversion::fontSheetFile(*FFontSheet));
}
