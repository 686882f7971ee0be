// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// "Open Font File": a font file's families for this run, in their sorted places in the font list.

#include "editor/U_Main.h"

#include "platform/Fonts.h"

#include <QListWidget>

void TfomrMain::OpenFontFile1Click(QObject*)
{
    if (!ODFontFile.Execute(FUser.files))
        return;
    LoadFontFile(ODFontFile.FileName());
}

void TfomrMain::LoadFontFile(const QString& FileName)
{
    // A file that cannot be read or holds no font fails here, before the list changes.
    const QStringList families = platform::loadFontFile(FileName);
    FFontFiles.append(FileName);

    QStringList names = FontListNames();
    platform::insertFontFamilies(names, families);
    {
        const QSignalBlocker blocker(FontList);
        FontList->clear();
        FontList->addItems(names);
    }
    ShowFontSheetEntry();
    SetFontListIndex(int(platform::findFontFamily(names, families.constFirst())));
    RefreshPreview();
}
