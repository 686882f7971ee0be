// vellomar-convert: the glyph conversion from the command line, with fixed settings, for build
// pipelines. It runs the same pass, palette, preview and file code as the window.

#include "cli/Sheet.h"
#include "conversion/ConversionPass.h"
#include "palette/TplPalette.h"
#include "platform/AtomicFile.h"
#include "platform/Error.h"
#include "platform/Fonts.h"
#include "platform/TextFile.h"
#include "preview/PreviewRenderer.h"
#include "settings/AlphabetFile.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitIncomplete = 3;

constexpr platform::Color kGrey = 0x808080u;
constexpr int kPreviewWidth = 384;
constexpr int kPreviewHeight = 501;

// A command line that is wrong in itself: exit code 2, with the usage.
struct UsageError {
    QString text;
};

void printErr(const QString& text)
{
    // Every byte, so a NUL quoted from a file read does not cut the message short.
    const QByteArray bytes = (QStringLiteral("vellomar-convert: ") + text + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

struct Options {
    QCommandLineParser parser;
    QCommandLineOption alphabet{{QStringLiteral("a"), QStringLiteral("alphabet")},
                                QStringLiteral("Characters, font, depth, alignment and shadow from an alphabet file (one "
                                               "that names no font: the system font, \"Default\")."),
                                QStringLiteral("FILE.xfc")};
    QCommandLineOption text{{QStringLiteral("t"), QStringLiteral("text")},
                            QStringLiteral("The characters; a newline in TEXT separates lines (overrides the "
                                           "alphabet's)."),
                            QStringLiteral("TEXT")};
    QCommandLineOption textFile{QStringLiteral("text-file"),
                                QStringLiteral("The characters from a UTF-8 text file (overrides the alphabet's)."),
                                QStringLiteral("FILE")};
    QCommandLineOption font{{QStringLiteral("f"), QStringLiteral("font")},
                            QStringLiteral("An installed family, matched ignoring case; \"Default\" is the system "
                                           "font (overrides the alphabet's)."),
                            QStringLiteral("FAMILY")};
    QCommandLineOption fontFile{QStringLiteral("font-file"),
                                QStringLiteral("Load a font file (TTF, OTF, PCF, BDF) for this run and use its first "
                                               "family."),
                                QStringLiteral("PATH")};
    QCommandLineOption size{{QStringLiteral("s"), QStringLiteral("size")},
                            QStringLiteral("1 to 255, default 13 (pixels at 96 dpi, as in the window)."),
                            QStringLiteral("POINTS")};
    QCommandLineOption palette{{QStringLiteral("p"), QStringLiteral("palette")},
                               QStringLiteral("JASC-PAL palette, read as the window reads it."),
                               QStringLiteral("FILE.pal")};
    QCommandLineOption color{{QStringLiteral("c"), QStringLiteral("color")},
                             QStringLiteral("Text colour = palette entry N; also picks sub-palette N div "
                                            "colours-per-sub-palette, as a click on swatch N does; default 1."),
                             QStringLiteral("N")};
    QCommandLineOption shadow{QStringLiteral("shadow"),
                              QStringLiteral("Shadow on, offsets 1 to 5 (overrides the alphabet's)."),
                              QStringLiteral("X,Y")};
    QCommandLineOption shadowColor{QStringLiteral("shadow-color"),
                                   QStringLiteral("Shadow colour = palette entry N; default 2."), QStringLiteral("N")};
    QCommandLineOption noShadow{QStringLiteral("no-shadow"), QStringLiteral("Shadow off (overrides the alphabet's).")};
    QCommandLineOption depth{{QStringLiteral("d"), QStringLiteral("depth")},
                             QStringLiteral("Bits per pixel: 1, 2 or 4 (overrides the alphabet's); default 1."),
                             QStringLiteral("1|2|4")};
    QCommandLineOption align{QStringLiteral("align"),
                             QStringLiteral("Vertical alignment: top or none (overrides the alphabet's); default none."),
                             QStringLiteral("top|none")};
    QCommandLineOption snes4bpp{QStringLiteral("snes-4bpp"),
                                QStringLiteral("4 bpp tiles in the SNES plane order: planes 0 and 1 of the eight rows, "
                                               "then planes 2 and 3.")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("The 32768-byte tile file; the width file is named by the window's rule "
                                             "(font.bin -> fontw.bin)."),
                              QStringLiteral("FILE")};
    QCommandLineOption sheet{QStringLiteral("sheet"),
                             QStringLiteral("Also write the tile area as a picture: 16 tiles wide, decoded in the "
                                            "palette's colours (a grey ramp without a palette)."),
                             QStringLiteral("FILE.png")};
    QCommandLineOption preview{QStringLiteral("preview"),
                               QStringLiteral("Also write the preview exactly as the window would draw it for these "
                                              "settings, with the text's lines as given (the window's memo also breaks "
                                              "a line wider than itself)."),
                               QStringLiteral("FILE.png")};
    QCommandLineOption paletteToTpl{QStringLiteral("palette-to-tpl"),
                                    QStringLiteral("Write \"result.tpl\" next to FILE exactly as the window's palette "
                                                   "command does, and exit."),
                                    QStringLiteral("FILE.pal")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("No summary.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Shows the version.")};

    Options()
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        parser.setApplicationDescription(QStringLiteral(
            "Converts characters drawn with a font into SNES tile data (a 32768-byte tile area) and a width\n"
            "file with one byte per glyph, as the window's \"Convert\" and \"Save Conversion\" do."));
        for (const QCommandLineOption* o : {&alphabet, &text, &textFile, &font, &fontFile, &size, &palette, &color,
                                            &shadow, &shadowColor, &noShadow, &depth, &align, &snes4bpp, &output,
                                            &sheet, &preview, &paletteToTpl, &quiet, &help, &version})
            parser.addOption(*o);
    }

    QString helpText() const
    {
        QString text = parser.helpText();
        text.remove(0, text.indexOf(u'\n') + 1); // the toolkit's own usage line
        return QStringLiteral("Usage: vellomar-convert [OPTIONS] -o TILES.bin\n") + text +
               QStringLiteral(
                   "\n"
                   "Options override the alphabet file's values, before or after -a alike. Without --palette the\n"
                   "text is drawn black and the shadow grey, and every inked pixel is colour index 1.\n"
                   "The width file's name is the tile file's up to its first dot, then \"w\", then the extension\n"
                   "from its last dot: font.bin -> fontw.bin, font.en.bin -> fontw.bin, font -> w.\n"
                   "\n"
                   "Exit codes:\n"
                   "  0  success; one summary line on stdout unless -q\n"
                   "  1  a file or a font cannot be read, holds something wrong or cannot be written\n"
                   "  2  bad usage: an unknown option, a missing or wrong value, a colour index past the\n"
                   "     palette, a family given with -f that is not installed\n"
                   "  3  some glyphs are incomplete in the tile area: a later glyph's tile overwrote one of\n"
                   "     theirs (glyphs taller than 16 pixels) or a tile fell past the 32768 bytes; the files\n"
                   "     are written\n"
                   "Errors in the settings or in the files read come before anything is written; the files\n"
                   "written are replaced all together, each whole, or none at all.\n");
    }
};

// An integer option value within [low, high].
int intValue(const Options& o, const QCommandLineOption& option, int low, int high)
{
    const QString name = option.names().constLast();
    const QString value = o.parser.value(option);
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        throw UsageError{QStringLiteral("--%1 takes a number from %2 to %3, not \"%4\"").arg(name).arg(low).arg(high).arg(value)};
    return n;
}

// The settings one conversion runs with.
struct Job {
    QString text;
    bool textGiven = false;
    QString fontName = platform::kDefaultFontName;
    QString alphabetFont; // the alphabet file's font, looked up unless an option names one
    QString alphabetPath;
    int fontSize = 13;
    std::uint8_t fontType = 1;
    std::uint8_t depthCode = 0;
    std::uint8_t alignMode = 2;
    bool shadow = false;
    int shadowX = 1;
    int shadowY = 1;
    std::unique_ptr<TPalette> palette;
    int colorIndex = 1;
    int shadowColorIndex = 2;
};

// The installed family a name stands for, matched ignoring case; none when it is not installed.
std::optional<QString> findFamily(const QString& name)
{
    for (const QString& family : platform::installedFontFamilies()) {
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    }
    return std::nullopt;
}

// What the alphabet file holds, applied as "Open Alphabeth File" applies it to the controls.
void applyAlphabet(Job& job, const QString& path)
{
    const settings::AlphabetSettings s = settings::AlphabetReader(path).settings();
    job.text = s.text;
    job.textGiven = true;
    switch (s.fontType) { // the list's items 8x8, 8x16, 16x16
    case 0: job.fontType = 0; break;
    case 1: job.fontType = 2; break;
    case 2: job.fontType = 1; break;
    default: break;
    }
    if (s.align == 0 || s.align == 1)
        job.alignMode = std::uint8_t(s.align + 1);
    if (s.depth >= 0 && s.depth <= 2)
        job.depthCode = std::uint8_t(s.depth);
    job.alphabetFont = s.fontName;
    job.alphabetPath = path;
    job.shadow = s.shadow;
    if (s.shadow) { // the offset fields hold 1 to 5
        job.shadowX = std::clamp(int(s.xDiff), 1, 5);
        job.shadowY = std::clamp(int(s.yDiff), 1, 5);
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

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw platform::Error(QStringLiteral("The picture could not be encoded as PNG"));
    return bytes;
}

int run(Options& o, const QStringList& arguments)
{
    if (!o.parser.parse(arguments))
        throw UsageError{o.parser.errorText()};
    if (o.parser.isSet(o.help)) {
        std::fputs(qPrintable(o.helpText()), stdout);
        return 0;
    }
    if (o.parser.isSet(o.version)) {
        std::fputs("vellomar-convert " VELLOMAR_VERSION "\n", stdout);
        return 0;
    }
    if (!o.parser.positionalArguments().isEmpty())
        throw UsageError{QStringLiteral("Unexpected argument \"%1\"").arg(o.parser.positionalArguments().constFirst())};

    if (o.parser.isSet(o.paletteToTpl)) {
        const QString path = o.parser.value(o.paletteToTpl);
        if (!QFileInfo::exists(path))
            throw platform::Error(platform::cannotOpenFileText(path, platform::systemErrorText(ENOENT)));
        if (!tpl::convertPaletteFile(path))
            throw platform::Error(QStringLiteral("\"%1\" is not a JASC-PAL palette; nothing was written").arg(path));
        return 0;
    }

    // What the command line says by itself is checked before any file is read.
    const auto exclusive = [&](const QCommandLineOption& a, const QCommandLineOption& b) {
        if (o.parser.isSet(a) && o.parser.isSet(b))
            throw UsageError{QStringLiteral("--%1 and --%2 cannot be given together")
                                 .arg(a.names().constLast(), b.names().constLast())};
    };
    exclusive(o.text, o.textFile);
    exclusive(o.font, o.fontFile);
    exclusive(o.shadow, o.noShadow);
    if (!o.parser.isSet(o.output))
        throw UsageError{QStringLiteral("No tile file given (-o FILE)")};
    const QString output = o.parser.value(o.output);
    if (output.isEmpty())
        throw UsageError{QStringLiteral("The tile file name is empty")};
    if (output == u"-")
        throw UsageError{QStringLiteral("The tile file cannot be standard output (-o -): the program writes two files")};
    // No file written may take the place of another.
    std::vector<std::pair<QString, QString>> outputs{{QStringLiteral("tile file"), output},
                                                     {QStringLiteral("width file"), WidthFileName(output)}};
    if (o.parser.isSet(o.sheet))
        outputs.emplace_back(QStringLiteral("tile sheet"), o.parser.value(o.sheet));
    if (o.parser.isSet(o.preview))
        outputs.emplace_back(QStringLiteral("preview"), o.parser.value(o.preview));
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (QFileInfo(outputs[i].second).absoluteFilePath() == QFileInfo(outputs[j].second).absoluteFilePath())
                throw UsageError{QStringLiteral("The %1 and the %2 would both be \"%3\"")
                                     .arg(outputs[j].first, outputs[i].first, outputs[i].second)};
        }
    }
    std::optional<int> size, color, shadowColor, depthCode, alignMode, shadowX, shadowY;
    if (o.parser.isSet(o.size))
        size = intValue(o, o.size, 1, 255);
    if (o.parser.isSet(o.color))
        color = intValue(o, o.color, 0, 65535);
    if (o.parser.isSet(o.shadowColor))
        shadowColor = intValue(o, o.shadowColor, 0, 65535);
    if ((color || shadowColor) && !o.parser.isSet(o.palette))
        throw UsageError{QStringLiteral("--%1 needs a palette (--palette)")
                             .arg(color ? QStringLiteral("color") : QStringLiteral("shadow-color"))};
    if (o.parser.isSet(o.depth)) {
        const QString d = o.parser.value(o.depth).trimmed();
        if (d == u"1")
            depthCode = 0;
        else if (d == u"2")
            depthCode = 1;
        else if (d == u"4")
            depthCode = 2;
        else
            throw UsageError{QStringLiteral("--depth takes 1, 2 or 4, not \"%1\"").arg(o.parser.value(o.depth))};
    }
    if (o.parser.isSet(o.align)) {
        const QString a = o.parser.value(o.align).trimmed();
        if (a.compare(u"top", Qt::CaseInsensitive) == 0)
            alignMode = 1;
        else if (a.compare(u"none", Qt::CaseInsensitive) == 0)
            alignMode = 2;
        else
            throw UsageError{QStringLiteral("--align takes top or none, not \"%1\"").arg(o.parser.value(o.align))};
    }
    if (o.parser.isSet(o.shadow)) {
        const QString value = o.parser.value(o.shadow);
        const QStringList parts = value.split(u',');
        bool okX = false, okY = false;
        const int x = parts.size() == 2 ? parts[0].trimmed().toInt(&okX) : 0;
        const int y = parts.size() == 2 ? parts[1].trimmed().toInt(&okY) : 0;
        if (!okX || !okY || x < 1 || x > 5 || y < 1 || y > 5)
            throw UsageError{QStringLiteral("--shadow takes X,Y with offsets from 1 to 5, not \"%1\"").arg(value)};
        shadowX = x;
        shadowY = y;
    }

    Job job;
    if (o.parser.isSet(o.alphabet))
        applyAlphabet(job, o.parser.value(o.alphabet));
    if (o.parser.isSet(o.text)) {
        job.text = o.parser.value(o.text);
        job.textGiven = true;
    }
    if (o.parser.isSet(o.textFile)) {
        const QString path = o.parser.value(o.textFile);
        QStringDecoder decode(QStringDecoder::Utf8);
        QString text = decode(platform::readFileBytes(path));
        if (decode.hasError())
            throw platform::Error(QStringLiteral("The file \"%1\" is not UTF-8 text").arg(path));
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        job.text = text;
        job.textGiven = true;
    }
    if (!job.textGiven)
        throw UsageError{QStringLiteral("No characters given (--text, --text-file or --alphabet)")};
    if (o.parser.isSet(o.font)) {
        const QString name = o.parser.value(o.font);
        const std::optional<QString> family = findFamily(name);
        if (!family)
            throw UsageError{QStringLiteral("The font family \"%1\" is not installed").arg(name)};
        job.fontName = *family;
    }
    if (o.parser.isSet(o.fontFile)) {
        job.fontName = platform::loadFontFile(o.parser.value(o.fontFile)).constFirst();
    } else if (!o.parser.isSet(o.font) && !job.alphabetFont.isEmpty()) {
        const std::optional<QString> family = findFamily(job.alphabetFont);
        if (!family)
            throw platform::Error(QStringLiteral("The font \"%1\" of the alphabet file \"%2\" is not installed")
                                      .arg(job.alphabetFont, job.alphabetPath));
        job.fontName = *family;
    }
    if (size)
        job.fontSize = *size;
    if (depthCode)
        job.depthCode = *depthCode;
    if (alignMode)
        job.alignMode = *alignMode;
    if (shadowX) {
        job.shadow = true;
        job.shadowX = *shadowX;
        job.shadowY = *shadowY;
    }
    if (o.parser.isSet(o.noShadow))
        job.shadow = false;

    conversion::FixedPassInputs inputs;
    inputs.lines = platform::splitLines(job.text);
    inputs.fontName = job.fontName;
    inputs.fontSize = job.fontSize;
    inputs.shadowOn = job.shadow;
    inputs.shadowX = job.shadowX;
    inputs.shadowY = job.shadowY;
    inputs.textColor = platform::kBlack;
    inputs.shadowColor = kGrey;
    inputs.depthCode = job.depthCode;
    inputs.alignMode = job.alignMode;
    if (o.parser.isSet(o.palette)) {
        const QString path = o.parser.value(o.palette);
        if (!QFileInfo::exists(path)) // the window would take a missing file for an empty palette
            throw platform::Error(platform::cannotOpenFileText(path, platform::systemErrorText(ENOENT)));
        job.palette = std::make_unique<TPalette>(path, job.depthCode);
        job.colorIndex = color.value_or(1);
        job.shadowColorIndex = shadowColor.value_or(2);
        // As a left click on swatch N: the text colour and the sub-palette; a right click on the
        // shadow's swatch gives its colour.
        inputs.textColor = entryColor(*job.palette, job.colorIndex, QStringLiteral("color"));
        inputs.paletteNumber = std::uint16_t(job.colorIndex / ColorsPerSubPalette(job.depthCode));
        if (job.shadow)
            inputs.shadowColor = entryColor(*job.palette, job.shadowColorIndex, QStringLiteral("shadow-color"));
        inputs.palette = job.palette.get();
    }

    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::ConversionPass pass;
    if (o.parser.isSet(o.snes4bpp))
        pass.SetByteOrder(conversion::TileByteOrder::PlanePairs);
    conversion::PassHost host;
    const conversion::PassResult result = pass.Convert(inputs, host, store);

    // Every file's bytes are made before the first is written.
    std::vector<std::pair<QString, QByteArray>> files;
    files.emplace_back(output, store.TileBytes());
    files.emplace_back(WidthFileName(output), store.WidthBytes());
    const std::uint8_t bpp = BitsPerPixelForDepth(job.depthCode);
    if (o.parser.isSet(o.sheet)) {
        const std::vector<platform::Color> colors =
            cli::sheetColors(job.palette.get(), bpp, inputs.paletteNumber);
        files.emplace_back(o.parser.value(o.sheet), pngBytes(cli::tileSheetImage(store.TileBytes(), bpp, pass.ByteOrder(), colors)));
    }
    if (o.parser.isSet(o.preview)) {
        platform::Canvas canvas(kPreviewWidth, kPreviewHeight);
        preview::PreviewSettings s;
        s.fontName = job.fontName;
        s.shownTextColor = inputs.textColor;
        s.fontColor = inputs.textColor;
        s.shadow = job.shadow;
        s.shadowX = job.shadowX;
        s.shadowY = job.shadowY;
        s.shadowColor = inputs.shadowColor;
        s.fontSize = job.fontSize;
        s.fontType = job.fontType;
        s.lines = inputs.lines;
        s.clientWidth = kPreviewWidth;
        s.clientHeight = kPreviewHeight;
        preview::drawPreview(canvas, s);
        files.emplace_back(o.parser.value(o.preview), pngBytes(canvas.image()));
    }
    try {
        platform::writeFilesAtomically(files);
    } catch (const platform::FileWriteError& e) {
        throw platform::Error(platform::cannotCreateFileText(e.path(), platform::systemErrorText(e.errorNumber())));
    }

    const int tileSize = 8 * bpp;
    if (!o.parser.isSet(o.quiet)) {
        const int used = cli::bytesUsed(store.TileBytes(), tileSize);
        std::fputs(qPrintable(QStringLiteral("%1 glyphs converted, %2 tiles written, %3 of %4 bytes used\n")
                                  .arg(result.glyphs)
                                  .arg(result.tilesWritten)
                                  .arg(used)
                                  .arg(TSNESFontObject::kTileAreaSize)),
                   stdout);
    }
    if (result.unmatchedPixels > 0)
        printErr(QStringLiteral("warning: ") + conversion::UnmatchedPixelsReport(result));
    if (result.incompleteGlyphs > 0) {
        printErr(conversion::IncompleteGlyphsReport(result));
        return kExitIncomplete;
    }
    return 0;
}

// Qt's notes about the platform (a missing runtime folder and the like) are not the program's
// output; only its critical messages reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs(qPrintable(message + u'\n'), stderr);
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietMessages);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vellomar-convert"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VELLOMAR_VERSION));

    Options options;
    try {
        return run(options, QGuiApplication::arguments());
    } catch (const UsageError& e) {
        printErr(e.text);
        std::fputs("Usage: vellomar-convert [OPTIONS] -o TILES.bin\n"
                   "Run \"vellomar-convert --help\" for every option.\n",
                   stderr);
        return kExitUsage;
    } catch (const platform::Error& e) {
        printErr(e.text());
        return kExitError;
    } catch (const std::exception& e) {
        printErr(QString::fromLocal8Bit(e.what()));
        return kExitError;
    }
}
