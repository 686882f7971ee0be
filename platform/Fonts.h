// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QCollator>
#include <QFont>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>

namespace platform {

// The font name that stands for the system's general font.
inline const QString kDefaultFontName = QStringLiteral("Default");

// Point sizes become pixels at a fixed 96 dots per inch, rounded: 13 pt is 17 px on every machine.
inline int pointsToPixels(int points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

// "Default" plus each font family the font database knows, once, sorted ascending without regard
// to case by the user's locale. A family that two foundries make is one entry under its own name,
// without the foundry ("C059", not "C059 [urw]" and "C059 [UKWN]"); the generic names that stand
// for another family (Monospace, Sans Serif, Serif) are left out.
QStringList installedFontFamilies();

// The font list made of families, each listed once and none of them "Default": "Default" plus the
// families, sorted as installedFontFamilies sorts them (a stable sort with "Default" first).
QStringList fontListOf(QStringList families);

// The family a font name names: "Nimbus Sans [URW ]", a family with its foundry in brackets, names
// "Nimbus Sans"; any other name is itself.
QString familyOfFontName(const QString& name);

// The place in names of the entry that names the same family as name, ignoring case, so that a
// name with a foundry finds its family; -1 when none does (an empty name included). The window's
// font list and vellomar-convert's -f and alphabet files look fonts up by this.
qsizetype findFontFamily(const QStringList& names, const QString& name);

// The family a font name draws ("Default" is the system's general font). A name with a foundry
// draws its family, whose upright normal-weight face is drawn where one of its foundries has it.
QString resolveFamily(const QString& name);

// The font the drawing surfaces use for a name and a size in points: aliased, fully hinted.
QFont makeFont(const QString& name, int points);

// A number that changes whenever the font database changes (a font file registered for the run or
// removed): what was looked up in a font before a change may draw otherwise after it.
std::uint64_t fontDatabaseGeneration();

// Registers the fonts of a file for this run; returns its families (empty when it holds none).
QStringList registerFontFile(const QString& path);

// The order of the font list: without regard to case by the user's locale.
QCollator fontFamilyCollator();

// Registers a font file for this run and returns its families. A file that cannot be read raises
// "Cannot open file "%s". %s"; one that holds no font raises "The file "%s" is not a font file".
QStringList loadFontFile(const QString& path);

// The font file the font of a name and a size draws from, as the font configuration finds the
// family and style the toolkit picked; empty when none is found (a font file loaded for the run
// has its own name).
QString fontFileOf(const QString& name, int points);

// The entry of the font list the window selects at start: the second (1), when its family draws
// Latin letters, else the first later one whose family does, as the font database tells the
// families' writing systems (Latin, and not a symbol font); the second also when none does. A dingbat or symbol font sorted
// second (D050000L of the URW fonts) would draw the user's first text as symbols.
qsizetype startFontIndex(const QStringList& fonts);

// Puts each of families that names does not hold yet (as findFontFamily finds it) into its sorted
// place in names (a list in the order of fontFamilyCollator).
void insertFontFamilies(QStringList& names, const QStringList& families);

} // namespace platform
