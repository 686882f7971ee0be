// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "cli/Options.h"

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionJob.h"
#include "conversion/SheetValues.h"
#include "palette/TplPalette.h"
#include "platform/CommandLine.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <tuple>
#include <utility>

namespace cli {

namespace {
// Stands before the program's messages and in the version answer. The usage line below spells the
// name out itself, so a new name has to be set in both.
const QString kProgram = QStringLiteral("vellomar-convert");
const QString kUsage = QStringLiteral("Usage: vellomar-convert [OPTIONS] -o TILES.bin\n");
} // namespace

// The order of the addOption calls is the order of --help, so a new option's place in these lists
// is its place in the help. An option left out of all of them is unknown to the parser: giving it
// is a usage error, and isSet() on it is false with a warning from Qt.
Options::Options()
{
    // Short options may be run together and a value may follow its letter directly: -qv is -q -v,
    // and -ofont.bin is -o font.bin.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Converts characters drawn with a font into SNES tile data (a 32768-byte tile area) and a width\n"
        "file with one byte per glyph, as the window's \"Convert\" and \"Save Conversion\" do."));
    // One option for each row, at the same index. outputOption() and outputsOf() count on
    // outputOptions[i] belonging to formats[i], so no row may be skipped or reordered here.
    const auto& formats = conversion::exportFormats();
    for (const conversion::ExportFormat& format : formats)
        outputOptions.emplace_back(format.option.names, format.option.help, format.option.valueName);

    // --help lists the settings, then the outputs in the list's order, each followed by the options
    // that go with it, then the rest.
    using Kind = conversion::ExportKind;
    // Options that make sense only beside one output, keyed by that output's kind. They are
    // registered through this table alone, when the loop below meets a row of that kind, so an
    // entry for a kind without a row would leave its options unknown to the parser.
    const std::vector<std::pair<Kind, std::vector<const QCommandLineOption*>>> withOutput{
        {Kind::Tiles, {&trimArea, &depfile}}, {Kind::Preview, {&width, &sample}}, {Kind::Sample, {&sampleSpacing}}, {Kind::WidthsAsm, {&asmSyntax}}};
    for (const QCommandLineOption* o : {&alphabet, &text, &textFile, &font, &fontFile, &size, &palette, &color,
                                        &shadow, &shadowColor, &noShadow, &depth, &align, &snes4bpp, &order})
        parser.addOption(*o);
    for (const QCommandLineOption* o : sheetOptions())
        parser.addOption(*o);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        parser.addOption(outputOptions[i]);
        for (const auto& [kind, options] : withOutput)
            if (kind == formats[i].kind)
                for (const QCommandLineOption* o : options)
                    parser.addOption(*o);
    }
    for (const QCommandLineOption* o : {&paletteToTpl, &quiet, &verbose, &help, &version})
        parser.addOption(*o);
}

// The index comes from subtracting two addresses, which works only while exportFormat() gives a
// reference into the same contiguous list that exportFormats() returns; a reference to a copy
// would give a meaningless index. The reference returned points into outputOptions, so it must not
// outlive this object.
const QCommandLineOption& Options::outputOption(conversion::ExportKind kind) const
{
    // Its row's place in the list.
    return outputOptions[std::size_t(&conversion::exportFormat(kind) - conversion::exportFormats().data())];
}

QString Options::helpText() const
{
    // The notes repeat by hand what the code does: the exit codes 1 and 3 are kExitError and
    // kExitIncomplete, and the inputs that may be "-" are those answerWithoutFonts() counts. A
    // change there needs a change of this text.
    return platform::commandLineHelp(parser, kUsage) +
           QStringLiteral(
               "\n"
               "Options override the alphabet file's values, before or after -a alike. A palette path in the\n"
               "alphabet file counts from the file's folder. Without a palette the text is drawn black and\n"
               "the shadow grey, and every inked pixel is colour index 1.\n"
               "The width file's name is the tile file's up to its first dot, then \"w\", then the extension\n"
               "from its last dot: font.bin -> fontw.bin, font.en.bin -> fontw.bin, font -> w.\n"
               "A width set for a character the text does not hold has no effect; a warning says so.\n"
               "A file read named \"-\" (-a, -p, --text-file) is standard input; an output other than the\n"
               "tile file named \"-\" is standard output, for one of them. An error in a file read names\n"
               "its place as FILE:LINE: or FILE:LINE:COLUMN:.\n"
               "\n"
               "Exit codes:\n"
               "  0  success; one summary line on stdout unless -q\n"
               "  1  a file or a font cannot be read, holds something wrong or cannot be written\n"
               "  2  bad usage: an unknown option, a missing or wrong value, a colour index past the\n"
               "     palette, a family given with -f that is not installed\n"
               "  3  some glyphs are incomplete in the tile area: a later glyph's tile overwrote one of\n"
               "     theirs (glyphs taller than 16 pixels) or a tile fell past the 32768 bytes; the files\n"
               "     are written\n"
               "Errors in the settings, in the files read or in the files to write (one that is another\n"
               "output or a file read, or that cannot be replaced) come before anything is written; the\n"
               "files written are replaced together, all new or all as they were.\n") +
           platform::helpFooter();
}

std::optional<int> Options::intValue(const QCommandLineOption& option, platform::IntRange allowed) const
{
    if (!parser.isSet(option))
        return std::nullopt;
    // The last name is the long one where an option has two: names "s" and "size" give "--size" in
    // the message.
    const QString name = option.names().constLast();
    const QString text = parser.value(option);
    bool ok = false;
    // Blanks around the number are accepted. An empty value, trailing text such as "12px" or a
    // number too large for an int leaves ok false, so it ends in the same message as a number
    // outside the range.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || !allowed.contains(n))
        throw UsageError{QStringLiteral("--%1 takes a number from %2, not \"%3\"").arg(name, allowed.text(), text)};
    return n;
}

// Each test names one pair, so three options that shut each other out need a call for every pair.
// Both names in the message are the long ones.
void Options::exclusive(const QCommandLineOption& a, const QCommandLineOption& b) const
{
    if (parser.isSet(a) && parser.isSet(b))
        throw UsageError{QStringLiteral("--%1 and --%2 cannot be given together").arg(a.names().constLast(), b.names().constLast())};
}

namespace {

// One --width value, C=N: one character C (not a control character) and a width N from 0 to 255.
conversion::WidthOverrides::Entry widthOf(const QString& value)
{
    // The last equals sign divides the value, so the character may itself be one: "==5" splits
    // into "=" and "5", a width of 5 for the equals sign. Splitting at the first would leave no
    // character.
    const qsizetype equals = value.lastIndexOf(u'=');
    const std::optional<char32_t> character =
        equals < 0 ? std::nullopt : conversion::widthCharacterOf(QStringView(value).left(equals));
    // Without an equals sign ok stays false and the character is none, so the one test below
    // catches a missing sign, a bad character and a bad number alike.
    bool ok = false;
    const int width = equals < 0 ? 0 : value.mid(equals + 1).trimmed().toInt(&ok);
    if (!character || !ok || !platform::kWidthBytes.contains(width))
        throw UsageError{QStringLiteral("--width takes C=N, one character C and a width N from %1, not \"%2\"")
                             .arg(platform::kWidthBytes.text(), value)};
    // The range test above has run, so the cast to a byte cannot cut the number.
    return {*character, std::uint8_t(width)};
}

} // namespace

// Values are checked in the order of the blocks, and the first wrong one ends the reading. A
// setting whose option is absent stays empty in the job, which is how the alphabet file's value
// can be told from one given here. Pairs that exclude each other are not tested here;
// answerWithoutFonts() does that before it calls this.
Overrides readOverrides(const Options& o)
{
    Overrides v;
    conversion::PartialJob& job = v.job;
    job.fontSize = o.intValue(o.size, platform::kFontSizes);
    if (o.isSet(o.palette))
        job.paletteFile = o.value(o.palette);
    job.colorEntry = o.intValue(o.color, platform::kPaletteEntries);
    job.shadowColorEntry = o.intValue(o.shadowColor, platform::kPaletteEntries);
    if (o.isSet(o.depth)) {
        bool ok = false;
        const int bits = o.value(o.depth).trimmed().toInt(&ok);
        // Text that is no number and a number that is no supported depth both become an empty
        // code, so one test covers them. The message quotes the value as typed, blanks included.
        job.depthCode = ok ? conversion::depthCodeOfBits(bits) : std::nullopt;
        if (!job.depthCode)
            throw UsageError{QStringLiteral("--depth takes %1, not \"%2\"")
                                 .arg(depthBitsText(QStringLiteral(", "), QStringLiteral(" or ")), o.value(o.depth))};
    }
    if (o.isSet(o.align)) {
        const QString a = o.value(o.align).trimmed();
        // The alignment list's items, ignoring case.
        const QStringList items = conversion::alignNames();
        const auto item = std::find_if(items.begin(), items.end(),
                                       [&](const QString& i) { return i.compare(a, Qt::CaseInsensitive) == 0; });
        // The place in the list is what alignModeOfItem() takes, counted from 0. A name not found
        // is passed as -1, and the test below depends on that giving no mode.
        job.alignMode = conversion::alignModeOfItem(item == items.end() ? -1 : int(item - items.begin()));
        if (!job.alignMode)
            throw UsageError{QStringLiteral("--align takes %1, not \"%2\"")
                                 .arg(platform::choiceText(conversion::alignNames(), QStringLiteral(", "),
                                                           QStringLiteral(" or ")),
                                      o.value(o.align))};
    }
    if (o.isSet(o.shadow)) {
        const QString value = o.value(o.shadow);
        // Exactly two parts are needed. "1,2" gives x 1 and y 2; "1" and "1,2,3" have the wrong
        // number of parts, so okX and okY stay false, and "1," fails because its second part is
        // empty.
        const QStringList parts = value.split(u',');
        bool okX = false, okY = false;
        const int x = parts.size() == 2 ? parts[0].trimmed().toInt(&okX) : 0;
        const int y = parts.size() == 2 ? parts[1].trimmed().toInt(&okY) : 0;
        if (!okX || !okY || !platform::kShadowOffsets.contains(x) || !platform::kShadowOffsets.contains(y))
            throw UsageError{QStringLiteral("--shadow takes X,Y with offsets from %1, not \"%2\"")
                                 .arg(platform::kShadowOffsets.text(), value)};
        job.shadowOn = true;
        job.shadowX = x;
        job.shadowY = y;
    }
    // An explicit false differs from leaving shadowOn empty: false turns off a shadow the alphabet
    // file has, empty keeps it.
    if (o.isSet(o.noShadow)) // never with --shadow
        job.shadowOn = false;
    // Runs parallel to job.widths.entries(): givenAs[i] is the text that made entry i. This needs
    // entries to stay in the order they were set. With A=5, B=6 and A=7, the third value finds A
    // at entry 0, and the message quotes "A=5" and "A=7".
    QStringList givenAs; // each --width value, by the entry it set
    for (const QString& value : o.parser.values(o.width)) {
        const conversion::WidthOverrides::Entry w = widthOf(value);
        if (job.widths.find(w.character)) {
            const auto& entries = job.widths.entries();
            const auto first = std::find_if(entries.begin(), entries.end(),
                                            [&](const auto& e) { return e.character == w.character; });
            throw UsageError{QStringLiteral("--width gives %1 a width twice, \"%2\" and \"%3\"")
                                 .arg(platform::characterText(w.character), givenAs.at(first - entries.begin()), value)};
        }
        job.widths.set(w.character, w.width);
        givenAs << value;
    }
    // The default is filled in at once, unlike the job's settings, because the alphabet file has
    // no say in the spacing and there is nothing to lay it over.
    v.sampleSpacing = o.intValue(o.sampleSpacing, {preview::kMinSampleSpacing, preview::kMaxSampleSpacing})
                          .value_or(preview::kDefaultSampleSpacing);
    v.trimArea = o.isSet(o.trimArea);
    // A short form of --order for the plane-pair order. The block below would overwrite it, so the
    // two must have been found exclusive before this runs.
    if (o.isSet(o.snes4bpp))
        job.byteOrder = conversion::TileByteOrder::PlanePairs;
    if (o.isSet(o.order)) {
        job.byteOrder = conversion::planeOrderOfName(o.value(o.order).trimmed().toLower());
        if (!job.byteOrder)
            throw UsageError{QStringLiteral("--order takes %1, not \"%2\"")
                                 .arg(platform::choiceText(conversion::planeOrderNames(), QStringLiteral(", "),
                                                           QStringLiteral(" or ")),
                                      o.value(o.order))};
    }
    if (o.isSet(o.asmSyntax)) {
        // The syntax affects nothing but the width table's assembler file, so giving it without
        // that output is reported instead of being ignored. When the option is absent, the default
        // of Overrides stands.
        if (!o.isSet(o.outputOption(conversion::ExportKind::WidthsAsm)))
            throw UsageError{QStringLiteral("--asm-syntax needs --widths-asm")};
        const auto syntax = conversion::asmSyntaxOfName(o.value(o.asmSyntax).trimmed().toLower());
        if (!syntax)
            throw UsageError{QStringLiteral("--asm-syntax takes %1, not \"%2\"")
                                 .arg(conversion::asmSyntaxNamesText(QStringLiteral(", "), QStringLiteral(" or ")),
                                      o.value(o.asmSyntax))};
        v.asmSyntax = *syntax;
    }
    return v;
}


// Looks at the requests, not at the list of files, so an output sent to standard output counts as
// asked for as well.
bool Outputs::asks(conversion::ExportKind kind) const
{
    return std::any_of(requests.begin(), requests.end(),
                       [kind](const conversion::ExportRequest& r) { return r.kind == kind; });
}

Outputs outputsOf(const Options& o)
{
    const QCommandLineOption& tiles = o.outputOption(conversion::ExportKind::Tiles);
    if (!o.isSet(tiles))
        throw UsageError{QStringLiteral("No tile file given (-o FILE)")};
    Outputs out;
    out.tiles = o.value(tiles);
    if (out.tiles.isEmpty())
        throw UsageError{QStringLiteral("The tile file name is empty")};
    // Refusing "-" here also means the loop below never meets it on the tile file's row, so
    // toStandardOutput cannot hold the Tiles kind.
    if (out.tiles == kStandardOutputName)
        throw UsageError{QStringLiteral("The tile file cannot be standard output (-o -): the program writes two files")};
    const auto& formats = conversion::exportFormats();
    if (o.isSet(o.depfile)) {
        out.depfile = o.value(o.depfile);
        if (out.depfile.isEmpty())
            throw UsageError{QStringLiteral("The dependency file name is empty")};
        if (out.depfile == kStandardOutputName)
            throw UsageError{QStringLiteral("The dependency file cannot be standard output (--depfile -): make and "
                                            "ninja read it from its file")};
    }
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const conversion::ExportFormat& format = formats[i];
        if (!o.isSet(o.outputOptions[i]))
            continue;
        const QString path = o.value(o.outputOptions[i]);
        if (path.isEmpty())
            throw UsageError{QStringLiteral("The %1 name is empty").arg(format.role)};
        // Recorded before the test for "-", since an output on standard output still has to be
        // made. Only its place in the list of files is skipped.
        out.requests.push_back({format.kind, path, format.imageFormat});
        if (path == kStandardOutputName) {
            // The kind stored by an earlier row serves both as the mark that standard output is
            // taken and as the source of the first name in the message.
            if (out.toStandardOutput)
                throw UsageError{QStringLiteral("Only one output can be standard output (-), not both the %1 and the %2")
                                     .arg(conversion::exportFormat(*out.toStandardOutput).role, format.role)};
            out.toStandardOutput = format.kind;
            continue;
        }
        // One format can write more than one file from a single path, so the names come from
        // exportOutputs() and not from the path alone.
        for (platform::NamedFile& file : conversion::exportOutputs(format, path, false))
            out.all.push_back(std::move(file));
    }
    // The dependency file has no export kind, so it appears among the files written but never
    // among the requests.
    if (!out.depfile.isEmpty())
        out.all.push_back({QStringLiteral("dependency file"), out.depfile});
    return out;
}

// The order of the steps matters: the parser must have run before any isSet(), the answers that
// end the run come next, and the checks of a conversion come last, so that --help and
// --palette-to-tpl work without -o. An empty result tells the caller to go on with the conversion.
std::optional<int> answerWithoutFonts(Options& o, const QStringList& arguments)
{
    // parse() reports a failure by its result, where the parser's process() would print a message
    // and end the program itself. The failure can so take the same path as every other usage
    // error.
    if (!o.parser.parse(arguments))
        throw UsageError{o.parser.errorText()};
    // Tested before the stray arguments, so "--help something" still shows the help; an unknown
    // option beside --help has already failed in parse(). With both options given, the help wins.
    if (o.isSet(o.help) || o.isSet(o.version)) {
        return platform::answerOnStdout(kProgram, o.isSet(o.help) ? o.helpText() : platform::versionText(kProgram));
    }
    if (!o.parser.positionalArguments().isEmpty())
        throw UsageError{QStringLiteral("Unexpected argument \"%1\"").arg(o.parser.positionalArguments().constFirst())};
    if (o.isSet(o.paletteToTpl)) { // it takes no other option
        const QString path = o.value(o.paletteToTpl);
        // Tested first so that a missing file is told as missing, not as a file that is no
        // palette. Both failures are a platform::Error, exit code 1, because the command line
        // itself is well formed.
        if (!QFileInfo::exists(path))
            throw platform::Error(platform::cannotOpenFileText(path, platform::systemErrorText(ENOENT)));
        if (!tpl::convertPaletteFile(path))
            throw platform::Error(notPaletteText(path) + QStringLiteral("; nothing was written"));
        return 0;
    }

    // What the command line says by itself is checked before any file is read.
    o.exclusive(o.text, o.textFile);
    // Standard input can be read once.
    QStringList fromStandardInput;
    for (const QCommandLineOption* input : {&o.alphabet, &o.palette, &o.textFile}) {
        if (o.isSet(*input) && platform::isStandardInput(o.value(*input)))
            fromStandardInput << QStringLiteral("--") + input->names().constLast();
    }
    // With -a - and -p - the list holds "--alphabet" and "--palette". If all three inputs are "-",
    // the message names the first two.
    if (fromStandardInput.size() > 1)
        throw UsageError{QStringLiteral("Standard input (-) can be read once, not by both %1 and %2")
                             .arg(fromStandardInput.at(0), fromStandardInput.at(1))};
    // The characters of --text follow the rule of a text file's.
    if (o.isSet(o.text)) {
        if (const auto found = platform::findControlCharacter(o.value(o.text)))
            throw UsageError{platform::controlCharacterText(QStringLiteral("--text"), *found)};
    }
    o.exclusive(o.font, o.fontFile);
    o.exclusive(o.shadow, o.noShadow);
    // The test ROM shows the --sample text too, or without one the text converted.
    const bool rom = o.isSet(o.outputOption(conversion::ExportKind::Rom));
    const bool samplePng = o.isSet(o.outputOption(conversion::ExportKind::Sample));
    // The conditional binds more loosely than the "and", so there are two cases. With
    // --sample-png, --sample is required, even if --rom is given. Without it, --sample is refused
    // unless --rom is there to show it.
    if (samplePng ? !o.isSet(o.sample) : o.isSet(o.sample) && !rom)
        throw UsageError{QStringLiteral("--sample and --sample-png go together")};
    // Having passed the test above, a --sample given here comes with --sample-png or --rom, so
    // testing for --sample is enough. --rom alone also allows a spacing, because it then shows the
    // converted text.
    if (o.isSet(o.sampleSpacing) && !o.isSet(o.sample) && !rom)
        throw UsageError{QStringLiteral("--sample-spacing needs --sample and --sample-png")};
    // Has to come before readOverrides(), which applies both in turn and would let --order win
    // without a word.
    o.exclusive(o.order, o.snes4bpp);
    // The results of these three calls are dropped; they run for the usage errors they throw.
    // Their order decides which of several mistakes is reported.
    sheetValues(o);
    outputsOf(o);
    readOverrides(o);
    return std::nullopt;
}

// An empty map and no map differ: --font-sheet alone gives an empty map, meaning a sheet with no
// value set, while no map means there is no sheet.
std::optional<QVariantMap> sheetValues(const Options& o)
{
    namespace p = conversion::sheetParameter;
    const std::vector<const QCommandLineOption*> options = o.sheetOptions();
    if (!o.isSet(o.fontSheet)) {
        for (const QCommandLineOption* option : options)
            if (o.isSet(*option))
                throw UsageError{QStringLiteral("--%1 needs --font-sheet").arg(option->names().constFirst())};
        return std::nullopt;
    }
    o.exclusive(o.fontSheet, o.font);
    o.exclusive(o.fontSheet, o.fontFile);
    // Two ways of saying which character each cell holds, a run of code points from one start or a
    // list, so only one can apply.
    o.exclusive(o.firstChar, o.sheetChars);
    QVariantMap values;
    if (o.isSet(o.cell)) {
        const auto size = conversion::cellSizeOfText(o.value(o.cell).trimmed());
        if (!size)
            throw UsageError{QStringLiteral("--cell takes WIDTHxHEIGHT in pixels, not \"%1\"").arg(o.value(o.cell))};
        // One option fills two values: "8x16" sets the width to 8 and the height to 16. An option
        // not given leaves its key out of the map, so a reader can tell it from a value of 0.
        values.insert(p::kCellWidth, size->first);
        values.insert(p::kCellHeight, size->second);
    }
    for (const auto& [option, name] : {std::pair{&o.cellMargin, p::kMargin}, std::pair{&o.cellSpacing, p::kSpacing}}) {
        if (!o.isSet(*option))
            continue;
        bool ok = false;
        const int n = o.value(*option).trimmed().toInt(&ok);
        if (!ok)
            throw UsageError{QStringLiteral("--%1 takes a number of pixels, not \"%2\"")
                                 .arg(option->names().constFirst(), o.value(*option))};
        values.insert(name, n);
    }
    if (o.isSet(o.firstChar)) {
        // Passed on untrimmed, unlike the sheet's other values: a space is a character that can be
        // asked for, and trimming would leave nothing of it.
        const auto first = conversion::firstCharOfText(o.value(o.firstChar));
        if (!first)
            throw UsageError{QStringLiteral("--first-char takes one character or U+XXXX, not \"%1\"").arg(o.value(o.firstChar))};
        values.insert(p::kFirstChar, uint(*first));
    }
    if (o.isSet(o.sheetBackground)) {
        const auto colour = conversion::sheetColorOfText(o.value(o.sheetBackground).trimmed());
        if (!colour)
            throw UsageError{QStringLiteral("--sheet-background takes RRGGBB in hexadecimal, not \"%1\"")
                                 .arg(o.value(o.sheetBackground))};
        values.insert(p::kBackground, uint(*colour));
    }
    return values;
}

// UsageError is a plain struct, not a std::exception, so without its own handler it would escape.
// Handlers are tried from the top, so the one for std::exception has to stay last or it would take
// every type derived from it.
std::optional<int> runGuarded(const std::function<std::optional<int>()>& step)
{
    try {
        return step();
    } catch (const UsageError& e) {
        return usageError(e.text);
    } catch (const platform::OutputConflict& e) {
        // Two names for one file are a mistake of the command line, so this gets the usage text
        // and its exit code, not kExitError.
        return usageError(e.text());
    } catch (const platform::Error& e) {
        printErr(e.placedText());
        return kExitError;
    } catch (const std::exception& e) {
        printErr(QString::fromLocal8Bit(e.what()));
        return kExitError;
    }
}

void printErr(const QString& text)
{
    platform::printProgramError(kProgram, text);
}

int usageError(const QString& text)
{
    return platform::printUsageError(kProgram, kUsage, text);
}

// Throws a UsageError, so it has to be called where that is caught, as in a step of runGuarded().
// The program's name is kept as the first item because the parser skips it, and it is let through
// even when it does not decode.
QStringList commandLineOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // Stateless: a cut sequence is an error too; ConvertInitialBom: a U+FEFF an argument starts with
        // is a character given, as any other, not a byte order mark to drop.
        QStringDecoder decode(QStringDecoder::Utf8,
                              QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        // The decoder's call gives only a proxy; the decoding happens as it is turned into a
        // QString. The type must therefore be written out: with auto, hasError() would be asked
        // before a byte was read. A new decoder for each argument keeps one argument's error from
        // the next.
        QString argument = decode(QByteArrayView(argv[i]));
        // A byte the decoder cannot read would reach the files as U+FFFD, a character it never was.
        if (i > 0 && decode.hasError())
            throw UsageError{QStringLiteral("Argument %1 of the command line, \"%2\", is not UTF-8 text")
                                 .arg(QString::number(i), argument)};
        arguments.append(std::move(argument));
    }
    return arguments;
}


namespace {

// Whether the plain module may read an input and still hand the run on: a file that reads the same
// the second time (a missing one and a folder fail alike in both modules), not standard input, a
// pipe or a device.
bool readsAgain(const QString& path)
{
    // Has to come before stat(), which would look for a file named "-", normally find none and
    // count it as readable again.
    if (platform::isStandardInput(path))
        return false;
    struct stat st {};
    // stat() follows links, so a link to a regular file counts as one. A pipe, such as the shell's
    // process substitution gives, is refused: what the first reading took would be gone for the
    // second.
    return ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

} // namespace

// Starts from the options and lets each later test only turn the answer to false, so the tests can
// stand in any order. A no is not an error.
bool plainConversionMayRun(const Options& o)
{
    bool plain = o.isSet(o.fontFile) && !o.isSet(o.font) && !o.isSet(o.fontSheet) && !o.isSet(o.verbose);
    // An input that was not given does not count against the run. Once plain is false, the
    // remaining files are not looked at.
    for (const QCommandLineOption* input : {&o.fontFile, &o.textFile, &o.alphabet, &o.palette, &o.sheetChars})
        plain = plain && !(o.isSet(*input) && !readsAgain(o.value(*input)));
    // The toolkit on a platform of the user's choice (an empty name too) may fail to start or draw
    // otherwise; warnings the user makes fatal end it; fontconfig's debugging writes to stdout.
    plain = plain && (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen");
    // Being set is enough, whatever the value: an empty variable or FC_DEBUG=0 also rules the
    // plain module out.
    for (const char* variable : {"QT_QPA_PLATFORM_PLUGIN_PATH", "QT_FATAL_WARNINGS", "QT_FATAL_CRITICALS", "FC_DEBUG"})
        plain = plain && !qEnvironmentVariableIsSet(variable);
    // A kind not listed here does not keep a run from the plain module, so a new output that
    // module cannot make has to be added.
    for (const conversion::ExportKind picture : {conversion::ExportKind::Sheet, conversion::ExportKind::Preview,
                                                 conversion::ExportKind::Sample, conversion::ExportKind::GlyphSheet})
        plain = plain && !o.isSet(o.outputOption(picture));
    return plain;
}

} // namespace cli
