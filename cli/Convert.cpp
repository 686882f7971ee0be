// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// vellomar-convert's conversion: the glyphs converted from the command line, with fixed settings,
// for build pipelines. It runs the same job rules, pass, palette, preview and file code as the
// window. It is a module of its own, loaded by the program (main.cpp) only for a run that needs it,
// so that what the command line answers by itself never waits for the GUI library to load; and it
// is linked into two modules over the toolkit's answers (Toolkit.h): one with the GUI library, and
// the plain one without it, for the runs FreeType draws alone.
//
// A run goes in four steps: read the job (options over the alphabet file), make the pass inputs,
// decide the outputs, then convert, write and report.

#include "cli/Options.h"
#include "cli/Toolkit.h"
#include "conversion/ConversionJob.h"
#include "conversion/CharacterTable.h"
#include "conversion/ConversionPass.h"
#include "conversion/ExportFiles.h"
#include "conversion/FontSheet.h"
#include "conversion/GlyphSources.h"
#include "conversion/PartialJob.h"
#include "conversion/SheetValues.h"
#include "conversion/WidthTable.h"
#include "palette/Cgram.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/FilesRead.h"
#include "platform/ImageFile.h"
#include "platform/OutputCheck.h"
#include "platform/TextFile.h"
#include "settings/AlphabetJob.h"
#include "preview/TileSheetImage.h"
#include "settings/AlphabetReader.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using cli::Options;
using cli::Outputs;
using cli::Overrides;
using cli::UsageError;
using cli::kExitIncomplete;
using cli::printErr;
using cli::readOverrides;

using conversion::kDefaultColorEntry;
using conversion::kDefaultShadowColorEntry;

// ---- Reading the job ----

// The characters of a UTF-8 text file, without a byte order mark.
QString readTextFile(const QString& path)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(platform::readInputFile(path));
    if (decode.hasError())
        throw platform::Error(QStringLiteral("The file \"%1\" is not UTF-8 text").arg(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (const auto found = platform::findControlCharacter(text))
        throw platform::Error(platform::controlCharacterText(path, *found)).at(found->line, found->column).inFile(path);
    return text;
}

// The text and the font: the alphabet file's, unless an option names them. A run that draws no
// picture with a font file that has every character of the text reads no system font
// configuration (cli::loadFontFile).
void readTextAndFont(const Options& o, conversion::ConversionJob& job, const std::optional<settings::AlphabetSettings>& alphabet,
                     bool drawsPictures)
{
    if (o.isSet(o.text))
        job.text = o.value(o.text);
    else if (o.isSet(o.textFile))
        job.text = readTextFile(o.value(o.textFile));
    else if (!alphabet)
        throw UsageError{QStringLiteral("No characters given (--text, --text-file or --alphabet)")};
    if (const qsizetype glyphs = conversion::glyphCount(platform::splitLines(job.text)); glyphs > conversion::kMaxGlyphs)
        throw UsageError{QStringLiteral("The text holds %1 characters, more than the %2 one conversion can number")
                             .arg(glyphs)
                             .arg(conversion::kMaxGlyphs)};

    if (const std::optional<QVariantMap> sheet = cli::sheetValues(o)) {
        QVariantMap values = *sheet;
        if (o.isSet(o.sheetChars))
            values.insert(conversion::sheetParameter::kCharacters, readTextFile(o.value(o.sheetChars)));
        job.glyphs = conversion::fontSheetDescription(o.value(o.fontSheet), values);
    } else if (o.isSet(o.font)) {
        const QString name = o.value(o.font);
        const std::optional<QString> family = cli::installedFamily(name);
        if (!family)
            throw UsageError{QStringLiteral("The font family \"%1\" is not installed").arg(name)};
        job.glyphs = {}; // in place of the alphabet file's font sheet, if any
        job.glyphs.fontName = *family;
    } else if (o.isSet(o.fontFile)) {
        job.glyphs = {};
        job.glyphs.fontFile = o.value(o.fontFile);
        job.glyphs.fontName = cli::loadFontFile(job.glyphs.fontFile, job.text, drawsPictures);
    } else if (alphabet && alphabet->sheet) {
        // The alphabet file's font sheet, laid over the job with the file's settings.
    } else if (alphabet && !alphabet->fontName.isEmpty()) {
        const std::optional<QString> family = cli::installedFamily(alphabet->fontName);
        if (!family)
            throw platform::Error(QStringLiteral("The font \"%1\" of the alphabet file \"%2\" is not installed")
                                      .arg(alphabet->fontName, o.value(o.alphabet)));
        job.glyphs.fontName = *family;
    }
}

// How an error names the palette entry an option gives: "--color 16 is".
conversion::EntryName optionEntryName(const QString& option)
{
    return [option](int entry) { return QStringLiteral("--%1 %2 is").arg(option).arg(entry); };
}

// The palette and the colours: as a left click on swatch -c (the text colour and the sub-palette)
// and a right click on swatch --shadow-color, or on the alphabet file's entries; without a
// palette, black text and a grey shadow. The palette is -p, or the alphabet file's. The job holds
// the options laid over the file; what the options gave (v) decides whose error an entry raises.
std::unique_ptr<TPalette> readPalette(const Options& o, const Overrides& v, conversion::ConversionJob& job)
{
    const conversion::PartialJob& options = v.job;
    job.textColor = conversion::kNoPaletteTextColor;
    job.shadowColor = conversion::kNoPaletteShadowColor;
    const auto fromFile = [&](const TPalette* palette, int entry, const QString& attribute) {
        return conversion::paletteEntryColor(palette, entry, settings::alphabetEntryName(attribute, o.value(o.alphabet)));
    };
    if (job.paletteFile.isEmpty()) {
        if (options.colorEntry || options.shadowColorEntry)
            throw UsageError{QStringLiteral("--%1 needs a palette (--palette, or the alphabet file's)")
                                 .arg(options.colorEntry ? QStringLiteral("color") : QStringLiteral("shadow-color"))};
        // The alphabet file's entries with no palette to take them from.
        if (job.colorEntry >= 0)
            fromFile(nullptr, job.colorEntry, QStringLiteral("color"));
        if (job.shadowColorEntry >= 0)
            fromFile(nullptr, job.shadowColorEntry, QStringLiteral("shadowcolor"));
        if (o.isSet(o.outputOption(conversion::ExportKind::Cgram)))
            throw UsageError{QStringLiteral("--cgram needs a palette (--palette, or the alphabet file's)")};
        return nullptr;
    }
    // -p is the user's own choice, a pipe too; the alphabet file's palette is opened as a file names one.
    auto palette = options.paletteFile ? conversion::openPaletteFile(job.paletteFile, job.depthCode)
                                       : conversion::openNamedPaletteFile(job.paletteFile, job.depthCode);
    const auto fromOption = [&](int entry, const QString& option) {
        return conversion::paletteEntryColor<UsageError>(palette.get(), entry, optionEntryName(option));
    };
    if (options.colorEntry) {
        job.textColor = fromOption(job.colorEntry, QStringLiteral("color"));
    } else if (job.colorEntry >= 0) {
        job.textColor = fromFile(palette.get(), job.colorEntry, QStringLiteral("color"));
    } else {
        job.colorEntry = kDefaultColorEntry;
        job.textColor = fromOption(job.colorEntry, QStringLiteral("color"));
    }
    job.paletteNumber = conversion::paletteNumberOfEntry(job.colorEntry, job.depthCode);
    if (options.shadowColorEntry) {
        if (job.shadowOn)
            job.shadowColor = fromOption(job.shadowColorEntry, QStringLiteral("shadow-color"));
    } else if (job.shadowColorEntry >= 0) {
        const platform::Color shadow = fromFile(palette.get(), job.shadowColorEntry, QStringLiteral("shadowcolor"));
        if (job.shadowOn)
            job.shadowColor = shadow;
    } else if (job.shadowOn) {
        job.shadowColorEntry = kDefaultShadowColorEntry;
        job.shadowColor = fromOption(job.shadowColorEntry, QStringLiteral("shadow-color"));
    }
    return palette;
}

// The whole job: the alphabet file's settings, then every option over them.
conversion::ConversionJob readJob(const Options& o, const Overrides& v, std::unique_ptr<TPalette>& palette,
                                  bool drawsPictures)
{
    conversion::ConversionJob job;
    std::optional<settings::AlphabetSettings> alphabet;
    if (o.isSet(o.alphabet)) {
        try {
            alphabet = settings::AlphabetReader(o.value(o.alphabet)).settings();
        } catch (platform::Error& e) {
            e.inFile(o.value(o.alphabet)); // a width element's line
            throw;
        }
        settings::applyAlphabetSettings(job, *alphabet, o.value(o.alphabet));
    }
    readTextAndFont(o, job, alphabet, drawsPictures);
    conversion::applyPartialJob(job, v.job);
    palette = readPalette(o, v, job);
    return job;
}

// ---- Deciding the outputs ----

// The files to write. None may take the place of another or of a file read, and each must be one
// that can be replaced: checked before anything is read or drawn, and resolved into files, which
// writes them later through what was checked.
Outputs decideOutputs(const Options& o, platform::FileTransaction& files)
{
    Outputs out = cli::outputsOf(o);
    std::vector<platform::NamedFile> inputs;
    for (const auto& [option, role] : {std::pair{&o.palette, QStringLiteral("palette")},
                                       std::pair{&o.textFile, QStringLiteral("text file")},
                                       std::pair{&o.alphabet, QStringLiteral("alphabet file")},
                                       std::pair{&o.fontFile, QStringLiteral("font file")},
                                       std::pair{&o.fontSheet, QStringLiteral("font sheet")},
                                       std::pair{&o.sheetChars, QStringLiteral("sheet characters file")}}) {
        if (o.isSet(*option) && !platform::isStandardInput(o.value(*option)))
            inputs.push_back({role, o.value(*option)});
    }
    platform::reportingCannotCreate([&] { platform::checkOutputs(out.all, inputs, files); });
    return out;
}

// The palette an alphabet file names is an input too: no output may take its place.
void checkAlphabetPalette(const Options& o, const Outputs& out, const conversion::ConversionJob& job,
                          platform::FileTransaction& files)
{
    if (conversion::isFontSheet(job.glyphs) && !o.isSet(o.fontSheet))
        platform::reportingCannotCreate([&] {
            platform::checkOutputs(out.all, {{QStringLiteral("alphabet file's font sheet"), conversion::fontSheetFile(job.glyphs)}});
        });
    if (o.isSet(o.palette) || job.paletteFile.isEmpty())
        return;
    platform::reportingCannotCreate([&] {
        platform::checkOutputs(out.all, {{QStringLiteral("alphabet file's palette"), job.paletteFile}}, files);
    });
}

// ---- Converting, writing and reporting ----

// The summary on stdout (unless -q; on stderr when an output took stdout), the pass's warnings on
// stderr, and the exit code.
int report(const Options& o, const Outputs& out, const conversion::ConversionJob& job,
           const conversion::PassResult& result, const TSNESFontObject& store)
{
    if (!o.isSet(o.quiet)) {
        const int tileSize = tileBytesForDepth(job.depthCode);
        const int used = preview::bytesUsed(store.TileBytes(), tileSize);
        const QString summary = QStringLiteral("%1 glyphs converted, %2 tiles written, %3 of %4 bytes used\n")
                                    .arg(result.glyphs)
                                    .arg(result.tilesWritten)
                                    .arg(used)
                                    .arg(TSNESFontObject::kTileAreaSize);
        if (out.toStandardOutput)
            std::fputs(qPrintable(summary), stderr);
        else if (const int error = platform::writeStandardOutput(summary.toLocal8Bit()))
            throw platform::Error(QStringLiteral("Cannot write the summary to standard output. %1")
                                      .arg(platform::systemErrorText(error)));
    }
    if (result.unmatchedPixels > 0)
        printErr(QStringLiteral("warning: ") + conversion::unmatchedPixelsReport(result));
    if (const QString unused = conversion::unusedWidthsReport(job.widthOverrides, job.text); !unused.isEmpty())
        printErr(QStringLiteral("warning: ") + unused);
    if (const QString noInk = conversion::noInkReport(job); !noInk.isEmpty() && result.glyphs > 0)
        printErr(QStringLiteral("warning: ") + noInk);
    if (result.incompleteGlyphs > 0) {
        printErr(conversion::incompleteGlyphsReport(result));
        return kExitIncomplete;
    }
    return 0;
}

// Tells on stderr, with -v, what the run found and wrote.
void tell(const Options& o, const QString& text)
{
    if (o.isSet(o.verbose))
        printErr(text);
}

// The font file the job's toolkit font draws from, noted as a file read and, as every input is,
// one no output may take the place of (a family named by -f stands for a file of the system's);
// told with -v, as a font sheet is.
void noteFontFile(const Options& o, const Outputs& out, const conversion::ConversionJob& job,
                  platform::FileTransaction& files)
{
    if (job.glyphs.kind == conversion::kFontSheet) {
        tell(o, QStringLiteral("glyphs from the font sheet \"%1\"")
                    .arg(job.glyphs.parameters.value(conversion::sheetParameter::kFile).toString()));
        return;
    }
    if (job.glyphs.kind != conversion::kFontGlyphs)
        return;
    const QString file = job.glyphs.fontFile.isEmpty() ? cli::fontFileOf(job.glyphs.fontName, job.glyphs.fontSize)
                                                       : job.glyphs.fontFile;
    platform::noteFileRead(file);
    if (!file.isEmpty())
        platform::reportingCannotCreate(
            [&] { platform::checkOutputs(out.all, {{QStringLiteral("font file"), file}}, files); });
    tell(o, QStringLiteral("font \"%1\" at %2 pt, from %3")
                .arg(job.glyphs.fontName, QString::number(job.glyphs.fontSize),
                     file.isEmpty() ? QStringLiteral("no file the font configuration names") : QStringLiteral("\"%1\"").arg(file)));
}

int convert(const Options& o)
{
    // Every file the run reads is noted for the dependency file.
    platform::FilesReadRecord filesRead;
    platform::FileTransaction transaction;
    Outputs out = decideOutputs(o, transaction);
    const Overrides overrides = readOverrides(o);
    for (conversion::ExportRequest& request : out.requests) {
        request.asmSyntax = overrides.asmSyntax;
        request.trimArea = overrides.trimArea;
    }
    std::unique_ptr<TPalette> palette;
    const bool drawsPictures = out.asks(conversion::ExportKind::Preview) || out.asks(conversion::ExportKind::Sheet) ||
                               out.asks(conversion::ExportKind::Sample);
    const conversion::ConversionJob job = readJob(o, overrides, palette, drawsPictures);
    cli::prepareGlyphs(job);
    checkAlphabetPalette(o, out, job, transaction);
    noteFontFile(o, out, job, transaction);
    tell(o, job.paletteFile.isEmpty()
                ? QStringLiteral("no palette: black text, a grey shadow, colour index 1")
                : QStringLiteral("palette \"%1\", %2 entries, sub-palette %3")
                      .arg(job.paletteFile, QString::number(palette->Count()), QString::number(job.paletteNumber)));
    // The colour memory is made before the pass, so a palette it cannot hold stops the run first.
    if (out.asks(conversion::ExportKind::Cgram))
        cgram::cgramBytes(*palette);

    conversion::FixedPassInputs inputs = conversion::passInputsOf(job, palette.get());
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    pass.SetByteOrder(job.byteOrder);
    const conversion::PassResult result = pass.ConvertFixed(inputs, store); // on this thread: font lookups share one lock

    // Every file's bytes are made before the first is written; all are replaced together.
    const conversion::FinishedConversion finished{
        .store = store,
        .map = pass.LastTileMap(),
        .palette = palette.get(),
        .characters = pass.GlyphCharacters(),
        .tableName = conversion::tableIdentifier(out.tiles),
        .preview = cli::previewPicture(job),
        .sampleText = o.value(o.sample),
        .sampleSpacing = overrides.sampleSpacing,
        .text = job.text,
    };
    conversion::FileBytes files = [&] {
        try {
            return conversion::exportSet(out.requests, finished);
        } catch (const platform::ImageTooWide& e) {
            throw UsageError{e.text()}; // the --sample text asks for more than the picture can hold
        }
    }();
    if (!out.depfile.isEmpty()) {
        QStringList written;
        for (const platform::NamedFile& file : out.all) {
            if (file.path != out.depfile)
                written << file.path;
        }
        files.emplace_back(out.depfile, platform::dependencyFileText(written, filesRead.paths()));
    }
    // The output named "-" goes to standard output, written and flushed once every file is ready
    // to go in place and before any is: when standard output fails, every file stays as it was.
    QByteArray toStandardOutput;
    if (const auto taken = std::find_if(files.begin(), files.end(),
                                        [](const auto& file) { return file.first == cli::kStandardOutputName; });
        taken != files.end()) {
        toStandardOutput = std::move(taken->second);
        files.erase(taken);
    }
    platform::reportingCannotCreate([&] {
        for (const auto& [path, bytes] : files)
            transaction.add(path, bytes);
    });
    cli::confirmGlyphs(); // before any file goes in place
    if (out.toStandardOutput) {
        if (const int error = platform::writeStandardOutput(toStandardOutput))
            throw platform::Error(QStringLiteral("Cannot write the %1 to standard output. %2")
                                      .arg(conversion::exportFormat(*out.toStandardOutput).role,
                                           platform::systemErrorText(error)));
    }
    platform::reportingCannotCreate([&] { transaction.commit(); });
    tell(o, QStringLiteral("%1 glyphs converted, %2 tiles written").arg(result.glyphs).arg(result.tilesWritten));
    for (const auto& [path, bytes] : files)
        tell(o, QStringLiteral("wrote \"%1\": %2 bytes").arg(path, QString::number(bytes.size())));
    if (out.toStandardOutput)
        tell(o, QStringLiteral("wrote the %1 to standard output: %2 bytes")
                    .arg(conversion::exportFormat(*out.toStandardOutput).role, QString::number(toStandardOutput.size())));
    if (out.asks(conversion::ExportKind::CharacterTable)) {
        if (const QString repeated = conversion::repeatedCharactersReport(conversion::characterTable(finished.characters).repeated);
            !repeated.isEmpty())
            printErr(QStringLiteral("warning: ") + repeated);
    }
    return report(o, out, job, result, store);
}

// A run of the converter: its exit code; none where the module cannot run it (cli::NeedsToolkit).
std::optional<int> run(int& argc, char** argv)
{
    qInstallMessageHandler(platform::quietMessages);
    Options options;
    try {
        return cli::runGuarded([&]() -> std::optional<int> {
            // The GUI (platform, fonts) starts only for a conversion, unless the command line names
            // one of the toolkit's own options: the GUI takes those out of the arguments first.
            QStringList arguments = cli::commandLineOf(argc, argv);
            if (platform::namesToolkitOption(arguments)) {
                cli::startToolkit(argc, argv);
                arguments = cli::toolkitArguments();
            }
            if (const std::optional<int> answered = cli::answerWithoutFonts(options, arguments))
                return answered;
            cli::checkCommandLine(options);
            cli::startToolkit(argc, argv);
            try {
                return convert(options);
            } catch (const cli::NeedsToolkit&) {
                throw;
            } catch (...) {
                // An error found with glyphs or a font that do not stand is the other module's to find.
                cli::confirmGlyphs();
                throw;
            }
        });
    } catch (const cli::NeedsToolkit&) {
        return std::nullopt;
    }
}

} // namespace

// The converter itself, loaded by the program (main.cpp) for every run that the command line does
// not answer by itself; argc and argv are main's. It ends the process with the run's exit code once
// the files are written and the messages out: what the toolkit, the font database and the
// libraries would tidy up on the way out (several milliseconds) is left to the system. It returns
// only where the module cannot run the command line, having written and told nothing.
extern "C" [[gnu::visibility("default")]] void vellomarConvertMain(int* argc, char** argv)
{
    const std::optional<int> code = run(*argc, argv);
    if (!code)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(*code);
}
