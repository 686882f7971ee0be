// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The job an alphabet file describes: its settings as values laid over a job, the plane order it
// names, the palette path it writes, and how its errors name a palette entry.

#include "conversion/ConversionJob.h"
#include "conversion/PartialJob.h"
#include "conversion/TileEncoder.h"
#include "settings/AlphabetFormat.h"

#include <QString>

namespace settings {

// An alphabet file's settings as values of a job, as "Open Alphabeth File" applies them to the
// window: the text, each list's code where its position is an item, the shadow (its offsets, in
// range, only while it is on), all the widths set by hand; then, where the file has them, the size,
// the palette file (a relative path counts from the folder of alphabetFile), the two colour entries
// and the plane order. The font name is the caller's to look up (platform::findFontFamily), and so
// are the palette's colours (conversion::paletteEntryColor with alphabetEntryName).
conversion::PartialJob partialJobOf(const AlphabetSettings& alphabet, const QString& alphabetFile = QString());

// The file's settings laid over a job: conversion::applyPartialJob with partialJobOf, and the
// font sheet, when the file names one, as the job's glyph source.
void applyAlphabetSettings(conversion::ConversionJob& job, const AlphabetSettings& alphabet,
                           const QString& alphabetFile = QString());

// The font sheet an alphabet file's "sheet" element describes, its file found by the rule of the
// palette's path (palettePathFromFile); and the element's values for a job's font sheet, its file
// written by that rule (palettePathForFile).
conversion::GlyphSourceDescription sheetDescriptionOf(const QVariantMap& sheet, const QString& alphabetFile);
QVariantMap sheetSettingsOf(const conversion::GlyphSourceDescription& sheet, const QString& alphabetFile);

// How an error names the palette entry the alphabet file at alphabetFile gives in its attribute
// ("color" or "shadowcolor"): "The "color" attribute of the alphabet file "a.xfc" names palette
// entry 16,".
conversion::EntryName alphabetEntryName(const QString& attribute, const QString& alphabetFile);

// The palette path an alphabet file at alphabetFile writes for the palette at palettePath: relative
// to the alphabet file's folder, with "/" between its parts, when the palette lies in that folder or
// below it; otherwise the palette's absolute path.
QString palettePathForFile(const QString& palettePath, const QString& alphabetFile);

// The palette file a path written in the alphabet file at alphabetFile names: a relative path
// counts from the alphabet file's folder, an absolute one stands as it is.
QString palettePathFromFile(const QString& written, const QString& alphabetFile);

} // namespace settings
