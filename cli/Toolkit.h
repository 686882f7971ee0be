// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// What a conversion of the converter asks of the toolkit's GUI library: its application, its font
// database and its pictures. The conversion module (Toolkit.cpp) answers with the GUI library; the
// plain conversion module (PlainToolkit.cpp) has no GUI library and converts only a job whose
// glyphs FreeType draws alone, from a font file that has every character: asked for anything else,
// it throws NeedsToolkit, and the program runs the command line again in the conversion module.

#include "conversion/ConversionJob.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace cli {

class Options;

// Thrown where a run needs the GUI library in the plain module; always before the run has read an
// input that cannot be read again, put a file in place or told anything (files written aside go
// away with it).
struct NeedsToolkit {};

// Once the options are read, before anything else is: whether the module can run them.
void checkCommandLine(const Options& o);
// Starts the GUI application a conversion draws with, on the offscreen platform unless the
// environment names another; nothing once it has started.
void startToolkit(int& argc, char** argv);
// The command line without the toolkit's own options, once it has started.
QStringList toolkitArguments();
// The entry of the window's font list a name stands for, matched as the window matches an
// alphabet file's font; none when it is not installed.
std::optional<QString> installedFamily(const QString& name);
// Registers a font file for the run and gives its family name. A run that draws no picture and
// finds every character of text in the file reads no system font configuration.
QString loadFontFile(const QString& path, const QString& text, bool drawsPictures);
// The file the toolkit draws a family from at a size; empty when none is named.
QString fontFileOf(const QString& family, int points);
// Once the job is whole: readies the glyph source the pass draws the job's glyphs with.
void prepareGlyphs(const conversion::ConversionJob& job);
// Once the pass has drawn them and the files are written aside, before any goes in place or to
// standard output, and before any error is told: whether what was done with the font stands.
void confirmGlyphs();
// The preview picture of the job, drawn when it is asked for.
std::function<QImage()> previewPicture(const conversion::ConversionJob& job);

} // namespace cli
