#include "cli/Options.h"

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

} // namespace cli
