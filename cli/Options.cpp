#include "cli/Options.h"

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionJob.h"
#include "palette/TplPalette.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <tuple>

namespace cli {

Options::Options()
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Converts characters drawn with a font into SNES tile data (a 32768-byte tile area) and a width\n"
        "file with one byte per glyph, as the window's \"Convert\" and \"Save Conversion\" do."));
    for (const QCommandLineOption* o : {&alphabet, &text, &textFile, &font, &fontFile, &size, &palette, &color,
                                        &shadow, &shadowColor, &noShadow, &depth, &align, &snes4bpp, &order,
                                        &output, &sheet, &preview, &width, &sample, &samplePng, &sampleSpacing,
                                        &widthsAsm, &asmSyntax, &widthsC, &tbl, &cgram, &paletteToTpl, &quiet, &help,
                                        &version})
        parser.addOption(*o);
}

QString Options::helpText() const
{
    QString text = parser.helpText();
    text.remove(0, text.indexOf(u'\n') + 1); // the toolkit's own usage line
    return QStringLiteral("Usage: vellomar-convert [OPTIONS] -o TILES.bin\n") + text +
           QStringLiteral(
               "\n"
               "Options override the alphabet file's values, before or after -a alike. A palette path in the\n"
               "alphabet file counts from the file's folder. Without a palette the text is drawn black and\n"
               "the shadow grey, and every inked pixel is colour index 1.\n"
               "The width file's name is the tile file's up to its first dot, then \"w\", then the extension\n"
               "from its last dot: font.bin -> fontw.bin, font.en.bin -> fontw.bin, font -> w.\n"
               "A width set for a character the text does not hold has no effect; a warning says so.\n"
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
               "files written are replaced together, all new or all as they were.\n");
}

std::optional<int> Options::intValue(const QCommandLineOption& option, int low, int high) const
{
    if (!parser.isSet(option))
        return std::nullopt;
    const QString name = option.names().constLast();
    const QString text = parser.value(option);
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        throw UsageError{QStringLiteral("--%1 takes a number from %2 to %3, not \"%4\"").arg(name).arg(low).arg(high).arg(text)};
    return n;
}

void Options::exclusive(const QCommandLineOption& a, const QCommandLineOption& b) const
{
    if (parser.isSet(a) && parser.isSet(b))
        throw UsageError{QStringLiteral("--%1 and --%2 cannot be given together").arg(a.names().constLast(), b.names().constLast())};
}

namespace {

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

} // namespace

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
            throw UsageError{QStringLiteral("--depth takes %1, not \"%2\"")
                                 .arg(depthBitsText(QStringLiteral(", "), QStringLiteral(" or ")), o.value(o.depth))};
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
            throw UsageError{QStringLiteral("--asm-syntax takes %1, not \"%2\"")
                                 .arg(conversion::asmSyntaxNamesText(QStringLiteral(", "), QStringLiteral(" or ")),
                                      o.value(o.asmSyntax))};
        v.asmSyntax = *syntax;
    }
    return v;
}


bool Outputs::asks(conversion::ExportKind kind) const
{
    return std::any_of(requests.begin(), requests.end(),
                       [kind](const conversion::ExportRequest& r) { return r.kind == kind; });
}

Outputs outputsOf(const Options& o)
{
    if (!o.isSet(o.output))
        throw UsageError{QStringLiteral("No tile file given (-o FILE)")};
    Outputs out;
    out.tiles = o.value(o.output);
    if (out.tiles.isEmpty())
        throw UsageError{QStringLiteral("The tile file name is empty")};
    if (out.tiles == u"-")
        throw UsageError{QStringLiteral("The tile file cannot be standard output (-o -): the program writes two files")};
    for (const conversion::ExportFormat& format : conversion::exportFormats()) {
        const QString& option = format.options.constLast();
        if (!o.parser.isSet(option))
            continue;
        const QString path = o.parser.value(option);
        if (path.isEmpty())
            throw UsageError{QStringLiteral("The %1 name is empty").arg(format.role)};
        out.requests.push_back({format.kind, path, format.imageFormat});
        for (platform::NamedFile& file : conversion::exportOutputs(format, path, false))
            out.all.push_back(std::move(file));
    }
    return out;
}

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
    if (o.isSet(o.paletteToTpl)) { // it takes no other option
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
    outputsOf(o);
    readOverrides(o);
    return std::nullopt;
}

std::optional<int> runGuarded(const std::function<std::optional<int>()>& step)
{
    try {
        return step();
    } catch (const UsageError& e) {
        return usageError(e.text);
    } catch (const platform::OutputConflict& e) {
        return usageError(e.text());
    } catch (const platform::Error& e) {
        printErr(e.text());
        return kExitError;
    } catch (const std::exception& e) {
        printErr(QString::fromLocal8Bit(e.what()));
        return kExitError;
    }
}

void printErr(const QString& text)
{
    // Every byte, so a NUL quoted from a file read does not cut the message short.
    const QByteArray bytes = (QStringLiteral("vellomar-convert: ") + text + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

int usageError(const QString& text)
{
    printErr(text);
    std::fputs("Usage: vellomar-convert [OPTIONS] -o TILES.bin\n"
               "Run \"vellomar-convert --help\" for every option.\n",
               stderr);
    return kExitUsage;
}

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs(qPrintable(message + u'\n'), stderr);
}

QStringList commandLineOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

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

} // namespace cli
