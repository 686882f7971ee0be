// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The plain conversion module's answers (see Toolkit.h): no GUI library. It converts a job whose
// glyphs come from a font file (--font-file) that has every character of the text, each of which
// FreeType draws alone (platform::FontFileGlyphs), whose inputs are files, and writes no picture;
// asked for anything else it throws cli::NeedsToolkit, before the run has read an input that cannot
// be read again, put a file in place or told anything, and the program runs the command line in
// the conversion module instead. An error it meets with a font or glyphs that the font
// configuration's rules then refuse is handed on too, for the other module to find its own.
//
// It also gives, in place of the core's, the three makers that would bring the GUI library in: the
// pass's font source (platform::newFontSource), the font sheet (conversion::sheetGlyphs) and the
// pictures (conversion::pictureBytes). The module's own definitions keep the core's objects that hold
// them out of its link: the cli_links_core_only test fails when one comes back.

#include "cli/Options.h"
#include "cli/Toolkit.h"
#include "conversion/ExportFiles.h"
#include "conversion/FontSheet.h"
#include "platform/CommandLine.h"
#include "platform/Error.h"
#include "platform/FilesRead.h"
#include "platform/FontFileGlyphs.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>

#include <memory>

namespace {

QString loadedFontFile;                               // the run's font file
std::shared_future<bool> fontRules;                   // whether the configuration renders it without rules
std::unique_ptr<platform::FontFileGlyphs> fileGlyphs; // its glyphs, readied for the job

} // namespace

namespace cli {

void checkCommandLine(const Options& o)
{
    if (!plainConversionMayRun(o))
        throw NeedsToolkit{};
}

void startToolkit(int& argc, char** argv)
{
    if (platform::namesToolkitOption(commandLineOf(argc, argv)))
        throw NeedsToolkit{};
    // Qt Core's application, for what the toolkit's application would set up without the GUI: the
    // user's locale (the system's error texts in the user's language), as the other module has it.
    static std::optional<QCoreApplication> application;
    if (!application)
        application.emplace(argc, argv);
}

QStringList toolkitArguments()
{
    throw NeedsToolkit{};
}

std::optional<QString> installedFamily(const QString&)
{
    throw NeedsToolkit{};
}

QString loadFontFile(const QString& path, const QString& text, bool drawsPictures)
{
    // A character that never stands alone is left to the toolkit at once.
    for (const char32_t c : text.toUcs4()) {
        if (c != U'\n' && c != U'\r' && !platform::standsAlone(c))
            throw NeedsToolkit{};
    }
    // A file the toolkit would refuse, or read as a font of another kind, is left to it.
    QFile file(path);
    try {
        platform::refuseSpecialFile(path);
    } catch (const platform::Error&) {
        throw NeedsToolkit{};
    }
    if (drawsPictures || !file.open(QIODevice::ReadOnly) || file.peek(9) == "STARTFONT" ||
        !platform::fontFileHasEvery(path, text))
        throw NeedsToolkit{};
    platform::noteFileRead(path);
    loadedFontFile = path;
    // The font configuration's rules are read while the rest of the job is read and its glyphs drawn.
    fontRules = platform::FontFileGlyphs::rulesOf(path);
    return path; // no font database names the file here: the job's font goes by its path
}

QString fontFileOf(const QString&, int)
{
    throw NeedsToolkit{};
}

void prepareGlyphs(const conversion::ConversionJob& job)
{
    if (job.glyphs.kind == conversion::kFontGlyphs && !job.glyphs.fontFile.isEmpty() &&
        job.glyphs.fontFile == loadedFontFile)
        fileGlyphs = platform::FontFileGlyphs::open(job.glyphs.fontFile, job.glyphs.fontSize, job.text, fontRules);
    if (!fileGlyphs) {
        // The module that takes the run on reads the configuration itself: this reading ends first.
        if (fontRules.valid())
            fontRules.wait();
        throw NeedsToolkit{};
    }
}

void confirmGlyphs()
{
    // Drawn while the font configuration's rules were read: they must render the file as drawn
    // (and read it at all, as the toolkit does when it registers the font).
    if (fontRules.valid() && !fontRules.get())
        throw NeedsToolkit{};
}

std::function<QImage()> previewPicture(const conversion::ConversionJob&)
{
    return {};
}

} // namespace cli

std::unique_ptr<platform::FontSource> platform::newFontSource()
{
    if (!fileGlyphs)
        throw cli::NeedsToolkit{};
    return std::make_unique<platform::FontFileGlyphs>(*fileGlyphs);
}

platform::GlyphSource& conversion::sheetGlyphs(const GlyphSourceDescription&, platform::FontSource&, MadeGlyphs&)
{
    throw cli::NeedsToolkit{};
}

QByteArray conversion::pictureBytes(const ExportRequest&, const FinishedConversion&)
{
    throw cli::NeedsToolkit{};
}
