#pragma once

#include <QCollator>
#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

// The font name that stands for the system's general font.
inline const QString kDefaultFontName = QStringLiteral("Default");

// Point sizes become pixels at a fixed 96 dots per inch, rounded: 13 pt is 17 px on every machine.
int pointsToPixels(int points);

// "Default" plus every font family the font database knows, sorted ascending without regard to
// case by the user's locale.
QStringList installedFontFamilies();

// The family a font name stands for ("Default" is the system's general font).
QString resolveFamily(const QString& name);

// The font the drawing surfaces use for a name and a size in points: aliased, fully hinted.
QFont makeFont(const QString& name, int points);

// Registers the fonts of a file for this run; returns its families (empty when it holds none).
QStringList registerFontFile(const QString& path);

// The order of the font list: without regard to case by the user's locale.
QCollator fontFamilyCollator();

// Registers a font file for this run and returns its families. A file that cannot be read raises
// "Cannot open file "%s". %s"; one that holds no font raises "The file "%s" is not a font file".
QStringList loadFontFile(const QString& path);

// Puts each of families that names[] does not hold yet into its sorted place in names (a list in
// the order of fontFamilyCollator).
void insertFontFamilies(QStringList& names, const QStringList& families);

} // namespace platform
