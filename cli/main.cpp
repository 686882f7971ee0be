// vellomar-convert: the glyph conversion from the command line, with fixed settings, for build
// pipelines. It runs the same job rules, pass, palette, preview and file code as the window.
//
// A run goes in four steps: read the job (options over the alphabet file), make the pass inputs,
// decide the outputs, then convert, write and report.

#include "cli/Options.h"
#include "conversion/ConversionJob.h"
#include "conversion/CharacterTable.h"
#include "conversion/ConversionPass.h"
#include "conversion/WidthTable.h"
#include "palette/Cgram.h"
#include "palette/TplPalette.h"
#include "platform/Error.h"
#include "platform/Fonts.h"
#include "platform/ImageFile.h"
#include "platform/OutputCheck.h"
#include "platform/TextFile.h"
#include "preview/PreviewRenderer.h"
#include "preview/TileSheetImage.h"
#include "preview/TileView.h"
#include "settings/AlphabetFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using cli::Options;
using cli::UsageError;

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitIncomplete = 3;

// The colours without a palette: the text black, the shadow grey.
constexpr platform::Color kGrey = 0x808080u;
// Without -c and --shadow-color, the entries a palette's colours come from.
constexpr int kDefaultColorEntry = 1;
constexpr int kDefaultShadowColorEntry = 2;

void printErr(const QString& text)
{
    // Every byte, so a NUL quoted from a file read does not cut the message short.
    const QByteArray bytes = (QStringLiteral("vellomar-convert: ") + text + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

// ---- Reading the job ----

// What the command line sets by itself, each checked before any file is read; none where an
// option is not given.
struct Overrides {
    std::optional<int> size, color, shadowColor, shadowX, shadowY;
    std::optional<std::uint8_t> depthCode, alignMode;
    std::vector<conversion::WidthOverrides::Entry> widths; // in the order given
    int sampleSpacing = preview::kDefaultSampleSpacing;
    std::optional<conversion::TileByteOrder> byteOrder;
    conversion::AsmSyntax asmSyntax = conversion::AsmSyntax::Ca65;
};

// One --width value, C=N: one character C (not a control character) and a width N from 0 to 255.
conversion::WidthOverrides::Entry widthOf(const QString& value)
{
    const qsizetype equals = value.lastIndexOf(u'=');
    const QList<uint> character = equals < 0 ? QList<uint>() : value.left(equals).toUcs4();
    bool ok = false;
    const int width = equals < 0 ? 0 : value.mid(equals + 1).trimmed().toInt(&ok);
    if (character.size() != 1 || platform::isRefusedControlCharacter(character.first()) || !ok || width < 0 || width > 255)
        throw UsageError{QStringLiteral("--width takes C=N, one character C and a width N from 0 to 255, not \"%1\"")
                             .arg(value)};
    return {char32_t(character.first()), std::uint8_t(width)};
}

Overrides readOverrides(const Options& o)
{
    Overrides v;
    v.size = o.intValue(o.size, 1, 255);
    v.color = o.intValue(o.color, 0, 65535);
    v.shadowColor = o.intValue(o.shadowColor, 0, 65535);
    if (o.isSet(o.depth)) {
        bool ok = false;
        const int bits = o.value(o.depth).trimmed().toInt(&ok);
        v.depthCode = ok ? conversion::depthCodeOfBits(bits) : std::nullopt;
        if (!v.depthCode)
            throw UsageError{QStringLiteral("--depth takes 1, 2 or 4, not \"%1\"").arg(o.value(o.depth))};
    }
    if (o.isSet(o.align)) {
        const QString a = o.value(o.align).trimmed();
        // The alignment list's items, ignoring case.
        const QStringList items = conversion::alignItems();
        const auto item = std::find_if(items.begin(), items.end(),
                                       [&](const QString& i) { return i.compare(a, Qt::CaseInsensitive) == 0; });
        v.alignMode = conversion::alignModeOfItem(item == items.end() ? -1 : int(item - items.begin()));
        if (!v.alignMode)
            throw UsageError{QStringLiteral("--align takes top or none, not \"%1\"").arg(o.value(o.align))};
    }
    if (o.isSet(o.shadow)) {
        const QString value = o.value(o.shadow);
        const QStringList parts = value.split(u',');
        bool okX = false, okY = false;
        const int x = parts.size() == 2 ? parts[0].trimmed().toInt(&okX) : 0;
        const int y = parts.size() == 2 ? parts[1].trimmed().toInt(&okY) : 0;
        if (!okX || !okY || conversion::shadowOffsetInRange(x) != x || conversion::shadowOffsetInRange(y) != y)
            throw UsageError{QStringLiteral("--shadow takes X,Y with offsets from 1 to 5, not \"%1\"").arg(value)};
        v.shadowX = x;
        v.shadowY = y;
    }
    for (const QString& value : o.parser.values(o.width))
        v.widths.push_back(widthOf(value));
    v.sampleSpacing = o.intValue(o.sampleSpacing, preview::kMinSampleSpacing, preview::kMaxSampleSpacing)
                          .value_or(preview::kDefaultSampleSpacing);
    if (o.isSet(o.snes4bpp))
        v.byteOrder = conversion::TileByteOrder::PlanePairs;
    if (o.isSet(o.order)) {
        const QString value = o.value(o.order).trimmed().toLower();
        if (value != u"row" && value != u"snes")
            throw UsageError{QStringLiteral("--order takes row or snes, not \"%1\"").arg(o.value(o.order))};
        v.byteOrder = value == u"snes" ? conversion::TileByteOrder::PlanePairs : conversion::TileByteOrder::RowInterleaved;
    }
    if (o.isSet(o.asmSyntax)) {
        if (!o.isSet(o.widthsAsm))
            throw UsageError{QStringLiteral("--asm-syntax needs --widths-asm")};
        const auto syntax = conversion::asmSyntaxOfName(o.value(o.asmSyntax).trimmed().toLower());
        if (!syntax)
            throw UsageError{QStringLiteral("--asm-syntax takes ca65, asar or wla, not \"%1\"").arg(o.value(o.asmSyntax))};
        v.asmSyntax = *syntax;
    }
    return v;
}

// The characters of a UTF-8 text file, without a byte order mark.
QString readTextFile(const QString& path)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(platform::readInputFile(path));
    if (decode.hasError())
        throw platform::Error(QStringLiteral("The file \"%1\" is not UTF-8 text").arg(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    platform::refuseControlCharacters(text, path);
    return text;
}

// The entry of the window's font list a name stands for, matched as the window matches an alphabet
// file's font; none when it is not installed.
std::optional<QString> findFamily(const QString& name)
{
    const QStringList families = platform::installedFontFamilies();
    const qsizetype at = platform::findFontFamily(families, name);
    if (at < 0)
        return std::nullopt;
    return families.at(at);
}

// The text and the font: the alphabet file's, unless an option names them.
void readTextAndFont(const Options& o, conversion::ConversionJob& job, const std::optional<settings::AlphabetSettings>& alphabet)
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

    if (o.isSet(o.font)) {
        const QString name = o.value(o.font);
        const std::optional<QString> family = findFamily(name);
        if (!family)
            throw UsageError{QStringLiteral("The font family \"%1\" is not installed").arg(name)};
        job.fontName = *family;
    } else if (o.isSet(o.fontFile)) {
        job.fontFile = o.value(o.fontFile);
        job.fontName = platform::loadFontFile(job.fontFile).constFirst();
    } else if (alphabet && !alphabet->fontName.isEmpty()) {
        const std::optional<QString> family = findFamily(alphabet->fontName);
        if (!family)
            throw platform::Error(QStringLiteral("The font \"%1\" of the alphabet file \"%2\" is not installed")
                                      .arg(alphabet->fontName, o.value(o.alphabet)));
        job.fontName = *family;
    }
}

// The colour of palette entry index, as the swatch of that entry shows it.
platform::Color entryColor(const TPalette& palette, int index, const QString& option)
{
    if (index >= palette.Count())
        throw UsageError{QStringLiteral("--%1 %2 is past the palette, which has %3 entries")
                             .arg(option)
                             .arg(index)
                             .arg(palette.Count())};
    return platform::Color(palette.GetColor(std::uint16_t(index)));
}

// The palette and the colours: as a left click on swatch -c (the text colour and the sub-palette)
// and a right click on swatch --shadow-color, or on the alphabet file's entries; without a
// palette, black text and a grey shadow. The palette is -p, or the alphabet file's.
std::unique_ptr<TPalette> readPalette(const Options& o, const Overrides& v, conversion::ConversionJob& job)
{
    job.textColor = platform::kBlack;
    job.shadowColor = kGrey;
    if (o.isSet(o.palette))
        job.paletteFile = o.value(o.palette);
    if (job.paletteFile.isEmpty()) {
        if (v.color || v.shadowColor)
            throw UsageError{QStringLiteral("--%1 needs a palette (--palette, or the alphabet file's)")
                                 .arg(v.color ? QStringLiteral("color") : QStringLiteral("shadow-color"))};
        // The alphabet file's entries with no palette to take them from.
        if (job.colorEntry >= 0)
            conversion::alphabetEntryColor(nullptr, job.colorEntry, QStringLiteral("color"), o.value(o.alphabet));
        if (job.shadowColorEntry >= 0)
            conversion::alphabetEntryColor(nullptr, job.shadowColorEntry, QStringLiteral("shadowcolor"),
                                           o.value(o.alphabet));
        if (o.isSet(o.cgram))
            throw UsageError{QStringLiteral("--cgram needs a palette (--palette, or the alphabet file's)")};
        return nullptr;
    }
    auto palette = conversion::openPaletteFile(job.paletteFile, job.depthCode);
    const auto fromFile = [&](int entry, const QString& attribute) {
        return conversion::alphabetEntryColor(palette.get(), entry, attribute, o.value(o.alphabet));
    };
    if (v.color) {
        job.colorEntry = *v.color;
        job.textColor = entryColor(*palette, job.colorEntry, QStringLiteral("color"));
    } else if (job.colorEntry >= 0) {
        job.textColor = fromFile(job.colorEntry, QStringLiteral("color"));
    } else {
        job.colorEntry = kDefaultColorEntry;
        job.textColor = entryColor(*palette, job.colorEntry, QStringLiteral("color"));
    }
    job.paletteNumber = conversion::paletteNumberOfEntry(job.colorEntry, job.depthCode);
    if (!v.shadowColor && job.shadowColorEntry >= 0) {
        const platform::Color shadow = fromFile(job.shadowColorEntry, QStringLiteral("shadowcolor"));
        if (job.shadowOn)
            job.shadowColor = shadow;
    } else if (job.shadowOn) {
        job.shadowColorEntry = v.shadowColor.value_or(kDefaultShadowColorEntry);
        job.shadowColor = entryColor(*palette, job.shadowColorEntry, QStringLiteral("shadow-color"));
    }
    return palette;
}

// The whole job: the alphabet file's settings, then every option over them.
conversion::ConversionJob readJob(const Options& o, const Overrides& v, std::unique_ptr<TPalette>& palette)
{
    conversion::ConversionJob job;
    std::optional<settings::AlphabetSettings> alphabet;
    if (o.isSet(o.alphabet)) {
        alphabet = settings::AlphabetReader(o.value(o.alphabet)).settings();
        conversion::applyAlphabetSettings(job, *alphabet, o.value(o.alphabet));
    }
    readTextAndFont(o, job, alphabet);
    if (v.size)
        job.fontSize = *v.size;
    if (v.depthCode)
        job.depthCode = *v.depthCode;
    if (v.alignMode)
        job.alignMode = *v.alignMode;
    if (v.shadowX) {
        job.shadowOn = true;
        job.shadowX = *v.shadowX;
        job.shadowY = *v.shadowY;
    }
    if (o.isSet(o.noShadow))
        job.shadowOn = false;
    if (v.byteOrder)
        job.byteOrder = *v.byteOrder;
    for (const conversion::WidthOverrides::Entry& w : v.widths)
        job.widthOverrides.set(w.character, w.width);
    palette = readPalette(o, v, job);
    return job;
}

// ---- Deciding the outputs ----

struct Outputs {
    QString tiles;   // the tile file; the width file's name follows from it
    QString sheet;   // empty when not asked for
    QString preview;
    QString sample;
    QString widthsAsm;
    QString widthsC;
    QString tbl;
    QString cgram;
    std::vector<platform::NamedFile> all; // every file the run writes
};

// The files to write. None may take the place of another or of a file read, and each must be one
// that can be replaced: checked before anything is read or drawn.
Outputs decideOutputs(const Options& o)
{
    if (!o.isSet(o.output))
        throw UsageError{QStringLiteral("No tile file given (-o FILE)")};
    Outputs out;
    out.tiles = o.value(o.output);
    if (out.tiles.isEmpty())
        throw UsageError{QStringLiteral("The tile file name is empty")};
    if (out.tiles == u"-")
        throw UsageError{QStringLiteral("The tile file cannot be standard output (-o -): the program writes two files")};
    if (o.isSet(o.sheet))
        out.sheet = o.value(o.sheet);
    std::vector<platform::NamedFile> outputs = conversionOutputs(out.tiles);
    for (const auto& [option, file, role] :
         {std::tuple{&o.sheet, &out.sheet, QStringLiteral("tile sheet")},
          std::tuple{&o.preview, &out.preview, QStringLiteral("preview")},
          std::tuple{&o.samplePng, &out.sample, QStringLiteral("sample line")},
          std::tuple{&o.widthsAsm, &out.widthsAsm, QStringLiteral("assembler width table")},
          std::tuple{&o.widthsC, &out.widthsC, QStringLiteral("C width table")},
          std::tuple{&o.tbl, &out.tbl, QStringLiteral("character table")},
          std::tuple{&o.cgram, &out.cgram, QStringLiteral("CGRAM file")}}) {
        if (!o.isSet(*option))
            continue;
        *file = o.value(*option);
        if (file->isEmpty())
            throw UsageError{QStringLiteral("The %1 name is empty").arg(role)};
        outputs.push_back({role, *file});
    }
    std::vector<platform::NamedFile> inputs;
    for (const auto& [option, role] : {std::pair{&o.palette, QStringLiteral("palette")},
                                       std::pair{&o.textFile, QStringLiteral("text file")},
                                       std::pair{&o.alphabet, QStringLiteral("alphabet file")},
                                       std::pair{&o.fontFile, QStringLiteral("font file")}}) {
        if (o.isSet(*option))
            inputs.push_back({role, o.value(*option)});
    }
    platform::reportingCannotCreate([&] { platform::checkOutputs(outputs, inputs); });
    out.all = std::move(outputs);
    return out;
}

// The palette an alphabet file names is an input too: no output may take its place.
void checkAlphabetPalette(const Options& o, const Outputs& out, const conversion::ConversionJob& job)
{
    if (o.isSet(o.palette) || job.paletteFile.isEmpty())
        return;
    platform::reportingCannotCreate(
        [&] { platform::checkOutputs(out.all, {{QStringLiteral("alphabet file's palette"), job.paletteFile}}); });
}

// ---- Converting, writing and reporting ----

// The pictures asked for, as the bytes of their files.
std::vector<std::pair<QString, QByteArray>> pictures(const Options& o, const Overrides& v, const Outputs& out,
                                                     const conversion::ConversionJob& job, const TPalette* palette,
                                                     const TSNESFontObject& store, const conversion::TileMap& map)
{
    std::vector<std::pair<QString, QByteArray>> files;
    if (!out.sheet.isEmpty()) {
        const QImage sheet = preview::tileSheetImage(store, map, palette);
        files.emplace_back(out.sheet, platform::encodeImage(sheet, "PNG", out.sheet));
    }
    if (!out.sample.isEmpty()) {
        const QImage sample = preview::sampleLine(o.value(o.sample), store, map, palette, v.sampleSpacing).image;
        files.emplace_back(out.sample, platform::encodeImage(sample, "PNG", out.sample));
    }
    if (!out.preview.isEmpty()) {
        const preview::PreviewSettings s = preview::previewSettingsOf(job);
        platform::Canvas canvas(s.clientWidth, s.clientHeight);
        preview::drawPreview(canvas, s);
        files.emplace_back(out.preview, platform::encodeImage(canvas.image(), "PNG", out.preview));
    }
    return files;
}

// The tables asked for, as the bytes of their files, and the character table's warning.
std::vector<std::pair<QString, QByteArray>> tables(const Outputs& out, const Overrides& v, const TPalette* palette,
                                                   const TSNESFontObject& store,
                                                   const std::vector<char32_t>& characters, QString& warning)
{
    std::vector<std::pair<QString, QByteArray>> files;
    const QString name = conversion::tableIdentifier(out.tiles);
    if (!out.widthsAsm.isEmpty())
        files.emplace_back(out.widthsAsm, conversion::widthTableAsm(store.WidthBytes(), characters, name, v.asmSyntax));
    if (!out.widthsC.isEmpty())
        files.emplace_back(out.widthsC, conversion::widthTableC(store.WidthBytes(), characters, name));
    if (!out.tbl.isEmpty()) {
        const conversion::CharacterTable table = conversion::characterTable(characters);
        files.emplace_back(out.tbl, table.bytes);
        warning = conversion::repeatedCharactersReport(table.repeated);
    }
    if (!out.cgram.isEmpty())
        files.emplace_back(out.cgram, cgram::cgramBytes(*palette));
    return files;
}

// The summary on stdout (unless -q), the pass's warnings on stderr, and the exit code.
int report(const Options& o, const conversion::ConversionJob& job, const conversion::PassResult& result,
           const TSNESFontObject& store)
{
    if (!o.isSet(o.quiet)) {
        const int tileSize = 8 * bitsPerPixelForDepth(job.depthCode);
        const int used = preview::bytesUsed(store.TileBytes(), tileSize);
        std::fputs(qPrintable(QStringLiteral("%1 glyphs converted, %2 tiles written, %3 of %4 bytes used\n")
                                  .arg(result.glyphs)
                                  .arg(result.tilesWritten)
                                  .arg(used)
                                  .arg(TSNESFontObject::kTileAreaSize)),
                   stdout);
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

int convert(const Options& o)
{
    const Outputs out = decideOutputs(o);
    const Overrides overrides = readOverrides(o);
    std::unique_ptr<TPalette> palette;
    const conversion::ConversionJob job = readJob(o, overrides, palette);
    checkAlphabetPalette(o, out, job);
    // The colour memory is made before the pass, so a palette it cannot hold stops the run first.
    if (!out.cgram.isEmpty())
        cgram::cgramBytes(*palette);

    conversion::FixedPassInputs inputs = conversion::passInputsOf(job, palette.get());
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    pass.SetByteOrder(job.byteOrder);
    const conversion::PassResult result = pass.ConvertFixed(inputs, store); // on this thread: font lookups share one lock

    // Every file's bytes are made before the first is written; all are replaced together.
    auto files = pictures(o, overrides, out, job, palette.get(), store, pass.LastTileMap());
    QString tableWarning;
    for (auto& file : tables(out, overrides, palette.get(), store, pass.GlyphCharacters(), tableWarning))
        files.push_back(std::move(file));
    platform::reportingCannotCreate([&] { store.SaveConversion(out.tiles, files); });
    if (!tableWarning.isEmpty())
        printErr(QStringLiteral("warning: ") + tableWarning);
    return report(o, job, result, store);
}

// The answers that need no font and so no GUI start: --help, --version, a wrong command line and
// --palette-to-tpl. None when the arguments ask for a conversion.
std::optional<int> answerWithoutFonts(Options& o, const QStringList& arguments)
{
    if (!o.parser.parse(arguments))
        throw UsageError{o.parser.errorText()};
    if (o.isSet(o.help)) {
        std::fputs(qPrintable(o.helpText()), stdout);
        return 0;
    }
    if (o.isSet(o.version)) {
        std::fputs("vellomar-convert " VELLOMAR_VERSION "\n", stdout);
        return 0;
    }
    if (!o.parser.positionalArguments().isEmpty())
        throw UsageError{QStringLiteral("Unexpected argument \"%1\"").arg(o.parser.positionalArguments().constFirst())};

    if (o.isSet(o.paletteToTpl)) {
        const QString path = o.value(o.paletteToTpl);
        if (!QFileInfo::exists(path))
            throw platform::Error(platform::cannotOpenFileText(path, platform::systemErrorText(ENOENT)));
        if (!tpl::convertPaletteFile(path))
            throw platform::Error(QStringLiteral("\"%1\" is not a JASC-PAL palette; nothing was written").arg(path));
        return 0;
    }

    // What the command line says by itself is checked before any file is read.
    o.exclusive(o.text, o.textFile);
    o.exclusive(o.font, o.fontFile);
    o.exclusive(o.shadow, o.noShadow);
    if (o.isSet(o.sample) != o.isSet(o.samplePng))
        throw UsageError{QStringLiteral("--sample and --sample-png go together")};
    if (o.isSet(o.sampleSpacing) && !o.isSet(o.sample))
        throw UsageError{QStringLiteral("--sample-spacing needs --sample and --sample-png")};
    o.exclusive(o.order, o.snes4bpp);
    return std::nullopt;
}

int usageError(const QString& text)
{
    printErr(text);
    std::fputs("Usage: vellomar-convert [OPTIONS] -o TILES.bin\n"
               "Run \"vellomar-convert --help\" for every option.\n",
               stderr);
    return kExitUsage;
}

// Qt's notes about the platform (a missing runtime folder and the like) are not the program's
// output; only its critical messages reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs(qPrintable(message + u'\n'), stderr);
}

// The arguments as the toolkit reads them: each in the local 8-bit encoding.
QStringList commandLineOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Whether an argument may be one of the options the GUI application and its platform take for
// themselves (-platform NAME, --reverse, -qwindowtitle TEXT, -display NAME, ...).
bool namesToolkitOption(const QStringList& arguments)
{
    static const QStringList names{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
        QStringLiteral("qwindowicon"), QStringLiteral("geometry"), QStringLiteral("title"), QStringLiteral("icon"),
        QStringLiteral("reverse"), QStringLiteral("session"), QStringLiteral("testability"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("display"), QStringLiteral("name"), QStringLiteral("visual"),
        QStringLiteral("ncols"), QStringLiteral("cmap"), QStringLiteral("nograb"), QStringLiteral("dograb"),
        QStringLiteral("sync")};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QStringView a = arguments[i];
        if (!a.startsWith(u'-'))
            continue;
        a = a.mid(a.startsWith(u"--") ? 2 : 1);
        if (const qsizetype equals = a.indexOf(u'='); equals >= 0)
            a = a.left(equals);
        if (names.contains(a))
            return true;
    }
    return false;
}

// Starts the GUI application a conversion draws with, on the offscreen platform unless the
// environment names another.
void startGui(std::optional<QGuiApplication>& app, int& argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    app.emplace(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vellomar-convert"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VELLOMAR_VERSION));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    Options options;
    std::optional<QGuiApplication> app;
    try {
        // The GUI (platform, fonts) starts only for a conversion, unless the command line names one
        // of the toolkit's own options: the GUI takes those out of the arguments first.
        QStringList arguments = commandLineOf(argc, argv);
        if (namesToolkitOption(arguments)) {
            startGui(app, argc, argv);
            arguments = QGuiApplication::arguments();
        }
        if (const std::optional<int> answered = answerWithoutFonts(options, arguments))
            return *answered;
        if (!app)
            startGui(app, argc, argv);
        return convert(options);
    } catch (const UsageError& e) {
        return usageError(e.text);
    } catch (const platform::OutputConflict& e) { // a file named twice on the command line
        return usageError(e.text());
    } catch (const platform::Error& e) {
        printErr(e.text());
        return kExitError;
    } catch (const std::exception& e) {
        printErr(QString::fromLocal8Bit(e.what()));
        return kExitError;
    }
}
