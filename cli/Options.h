// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The batch converter's command line: its options, their help, the reading of option values, and
// the answers the command line gives by itself. Everything here needs Qt Core alone, so the
// converter's front end (main.cpp) answers --help, --version and every usage error of the command
// line, and --palette-to-tpl, before the GUI library is loaded.

#include "SNESImage/SNESImage.h"
#include "conversion/ConversionJob.h"
#include "conversion/ExportFormats.h"
#include "conversion/PartialJob.h"
#include "conversion/WidthTable.h"
#include "platform/CommandLine.h"
#include "platform/OutputCheck.h"
#include "platform/Vocabulary.h"
#include "preview/TileView.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace cli {

// A command line that is wrong in itself: exit code 2, with the usage.
struct UsageError {
    QString text;
};

struct Options {
    QCommandLineParser parser;
    QCommandLineOption alphabet{{QStringLiteral("a"), QStringLiteral("alphabet")},
                                QStringLiteral("Characters, font, depth, alignment and shadow from an alphabet file (one "
                                               "that names no font: the system font, \"Default\"), and the size, "
                                               "colours, palette and plane order where it names them."),
                                QStringLiteral("FILE.xfc")};
    QCommandLineOption text{{QStringLiteral("t"), QStringLiteral("text")},
                            QStringLiteral("The characters; a newline in TEXT separates lines (overrides the "
                                           "alphabet's)."),
                            QStringLiteral("TEXT")};
    QCommandLineOption textFile{QStringLiteral("text-file"),
                                QStringLiteral("The characters from a UTF-8 text file (overrides the alphabet's)."),
                                QStringLiteral("FILE")};
    QCommandLineOption font{{QStringLiteral("f"), QStringLiteral("font")},
                            QStringLiteral("An installed family as the editor's font list names it, matched "
                                           "ignoring case; \"Default\" is the system font (overrides the "
                                           "alphabet's)."),
                            QStringLiteral("FAMILY")};
    QCommandLineOption fontFile{QStringLiteral("font-file"),
                                QStringLiteral("Load a font file (%1) for this run and use its first family.")
                                    .arg(platform::fontFileKinds().join(QStringLiteral(", "))),
                                QStringLiteral("PATH")};
    QCommandLineOption size{{QStringLiteral("s"), QStringLiteral("size")},
                            QStringLiteral("%1, default 13 (pixels at 96 dpi, as in the window; overrides the "
                                           "alphabet's).")
                                .arg(platform::kFontSizes.text()),
                            QStringLiteral("POINTS")};
    QCommandLineOption palette{{QStringLiteral("p"), QStringLiteral("palette")},
                               QStringLiteral("JASC-PAL palette, read as the window reads it (overrides the "
                                              "alphabet's)."),
                               QStringLiteral("FILE.pal")};
    QCommandLineOption color{{QStringLiteral("c"), QStringLiteral("color")},
                             QStringLiteral("Text colour = palette entry N; also picks sub-palette N div "
                                            "colours-per-sub-palette, as a click on swatch N does; default the "
                                            "alphabet's, else 1."),
                             QStringLiteral("N")};
    QCommandLineOption shadow{QStringLiteral("shadow"),
                              QStringLiteral("Shadow on, offsets %1 (overrides the alphabet's).")
                                  .arg(platform::kShadowOffsets.text()),
                              QStringLiteral("X,Y")};
    QCommandLineOption shadowColor{QStringLiteral("shadow-color"),
                                   QStringLiteral("Shadow colour = palette entry N; default the alphabet's, else 2."),
                                   QStringLiteral("N")};
    QCommandLineOption noShadow{QStringLiteral("no-shadow"), QStringLiteral("Shadow off (overrides the alphabet's).")};
    QCommandLineOption depth{{QStringLiteral("d"), QStringLiteral("depth")},
                             QStringLiteral("Bits per pixel: %1 (overrides the alphabet's); default 1.")
                                 .arg(depthBitsText(QStringLiteral(", "), QStringLiteral(" or "))),
                             depthBitsText(QStringLiteral("|"), QStringLiteral("|"))};
    QCommandLineOption align{QStringLiteral("align"),
                             QStringLiteral("Vertical alignment: %1 (overrides the alphabet's); default %2.")
                                 .arg(platform::choiceText(conversion::alignNames(), QStringLiteral(", "),
                                                           QStringLiteral(" or ")),
                                      conversion::alignNames().value(conversion::itemOfAlignMode(
                                          conversion::ConversionJob().alignMode))),
                             platform::choiceText(conversion::alignNames(), QStringLiteral("|"), QStringLiteral("|"))};
    QCommandLineOption snes4bpp{QStringLiteral("snes-4bpp"),
                                QStringLiteral("4 bpp tiles in the SNES plane order: planes 0 and 1 of the eight rows, "
                                               "then planes 2 and 3 (--order snes).")};
    QCommandLineOption order{QStringLiteral("order"),
                             QStringLiteral("The plane order of 4 bpp tiles: %1 (planes 0 to 3 of each row together) or "
                                            "%2 (overrides the alphabet's); default %1.")
                                 .arg(conversion::planeOrderName(conversion::TileByteOrder::RowInterleaved),
                                      conversion::planeOrderName(conversion::TileByteOrder::PlanePairs)),
                             platform::choiceText(conversion::planeOrderNames(), QStringLiteral("|"), QStringLiteral("|"))};
    // A font sheet in place of a font, and its grid.
    QCommandLineOption fontSheet{QStringLiteral("font-sheet"),
                                 QStringLiteral("Draw the characters from a font sheet, a picture (PNG, BMP, GIF) cut into "
                                                "cells read row by row, in place of a font; a glyph sheet written by "
                                                "--glyph-sheet needs nothing more."),
                                 QStringLiteral("FILE")};
    QCommandLineOption cell{QStringLiteral("cell"),
                            QStringLiteral("The font sheet's cell size in pixels, 1 to 64 each."), QStringLiteral("WxH")};
    QCommandLineOption cellMargin{QStringLiteral("cell-margin"),
                                  QStringLiteral("Pixels left of and above the font sheet's grid; default 0."),
                                  QStringLiteral("N")};
    QCommandLineOption cellSpacing{QStringLiteral("cell-spacing"),
                                   QStringLiteral("Pixels between two cells of the font sheet; default 0."),
                                   QStringLiteral("N")};
    QCommandLineOption firstChar{QStringLiteral("first-char"),
                                 QStringLiteral("The character of the first cell (a character or U+XXXX); the cells "
                                                "after it hold the code points after it; default U+0020."),
                                 QStringLiteral("C")};
    QCommandLineOption sheetChars{QStringLiteral("sheet-chars"),
                                  QStringLiteral("The characters of the cells in cell order, from a UTF-8 text file "
                                                 "(line breaks ignored), for a sheet in a game's own order."),
                                  QStringLiteral("FILE")};
    QCommandLineOption sheetBackground{QStringLiteral("sheet-background"),
                                       QStringLiteral("An RGB font sheet's background colour, no ink; default the "
                                                      "colour of its top-left pixel."),
                                       QStringLiteral("RRGGBB")};
    // The font sheet's options, in the order --help lists them.
    std::vector<const QCommandLineOption*> sheetOptions() const
    {
        return {&fontSheet, &cell, &cellMargin, &cellSpacing, &firstChar, &sheetChars, &sheetBackground};
    }
    QCommandLineOption width{QStringLiteral("width"),
                             QStringLiteral("Set the width byte of every glyph of character C to N (%1), in place of "
                                            "the one its trim gives; adds to or replaces the alphabet's widths. "
                                            "Repeatable.")
                                 .arg(platform::kWidthBytes.text()),
                             QStringLiteral("C=N")};
    QCommandLineOption trimArea{QStringLiteral("trim-area"),
                                QStringLiteral("Write the tile file only up to the end of the last tile a glyph wrote, "
                                               "not the whole 32768-byte area; the width file is the same.")};
    // The options for a game's build: the dependency file and what the run tells of itself.
    QCommandLineOption depfile{QStringLiteral("depfile"),
                               QStringLiteral("Also write a dependency file for make or ninja: the files written, "
                                              "then every file the run read (the alphabet file, the palette, the "
                                              "text file, the font file)."),
                               QStringLiteral("FILE.d")};
    QCommandLineOption verbose{{QStringLiteral("v"), QStringLiteral("verbose")},
                               QStringLiteral("Tell on stderr which font file the family was found in, which palette "
                                              "and sub-palette were used, and how many glyphs, tiles and bytes were "
                                              "written to each file.")};
    QCommandLineOption sample{QStringLiteral("sample"),
                              QStringLiteral("A line of text to lay out from the converted tiles as a variable-width "
                                             "routine does (with --sample-png), and for --rom to show."),
                              QStringLiteral("TEXT")};
    QCommandLineOption sampleSpacing{QStringLiteral("sample-spacing"),
                                     QStringLiteral("Pixels the pen moves on after each glyph beside its width byte, "
                                                    "0 to 4; default 1."),
                                     QStringLiteral("N")};
    QCommandLineOption asmSyntax{QStringLiteral("asm-syntax"),
                                 QStringLiteral("The assembler of --widths-asm: %1; default %2.")
                                     .arg(conversion::asmSyntaxNamesText(QStringLiteral(", "), QStringLiteral(" or "), true),
                                          conversion::asmSyntaxes().front().name),
                                 conversion::asmSyntaxNamesText(QStringLiteral("|"), QStringLiteral("|"))};
    QCommandLineOption paletteToTpl{QStringLiteral("palette-to-tpl"),
                                    QStringLiteral("Write \"result.tpl\" next to FILE exactly as the window's palette "
                                                   "command does, and exit."),
                                    QStringLiteral("FILE.pal")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("No summary.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Shows the version.")};
    // The option naming each kind of output file, made from its row, in the order of
    // conversion::exportFormats().
    std::vector<QCommandLineOption> outputOptions;

    Options();
    // The option naming the file of a kind (-o for the tile file).
    const QCommandLineOption& outputOption(conversion::ExportKind kind) const;
    // The whole --help text: usage line, options, notes and exit codes.
    QString helpText() const;
    // Whether an option was given, and its value.
    bool isSet(const QCommandLineOption& option) const { return parser.isSet(option); }
    QString value(const QCommandLineOption& option) const { return parser.value(option); }
    // The value of an integer option within a range, none when the option is not given.
    std::optional<int> intValue(const QCommandLineOption& option, platform::IntRange allowed) const;
    // Raises a usage error when both options are given.
    void exclusive(const QCommandLineOption& a, const QCommandLineOption& b) const;
};


inline constexpr int kExitError = 1;
// The name of an output that goes to standard output.
inline const QString kStandardOutputName = QStringLiteral("-");
inline constexpr int kExitIncomplete = 3;

// What the command line sets by itself, each checked before any file is read.
struct Overrides {
    // The job's settings the options give, laid over the alphabet file's: the size, the palette,
    // the colour entries, depth, alignment, shadow (on with its offsets, or off), plane order and
    // the widths set by hand, added to the file's; none where an option is not given.
    conversion::PartialJob job;
    int sampleSpacing = preview::kDefaultSampleSpacing;
    conversion::AsmSyntax asmSyntax = conversion::AsmSyntax::Ca65;
    bool trimArea = false;
};
// Raises a usage error for the first value that is wrong.
Overrides readOverrides(const Options& o);

// The font sheet's values the options give (by conversion::sheetParameter's names; the characters
// of --sheet-chars are the caller's to read), none without --font-sheet. Raises a usage error for
// a value that is wrong in itself, or a sheet's option without --font-sheet.
std::optional<QVariantMap> sheetValues(const Options& o);

// The files to write, as the command line names them.
struct Outputs {
    QString tiles; // the tile file; the width file's name follows from it
    // Each file asked for, in the order of conversion::exportFormats(): the tile file first.
    std::vector<conversion::ExportRequest> requests;
    std::vector<platform::NamedFile> all; // every file the run writes
    QString depfile; // the dependency file, empty for none
    // The kind written to standard output (its name "-"), none when every output is a file.
    std::optional<conversion::ExportKind> toStandardOutput;
    // Whether a file of the kind is asked for.
    bool asks(conversion::ExportKind kind) const;
};
// The outputs the options name, with a usage error for a missing or empty name; not yet checked
// against each other or the files read (platform::checkOutputs does that). An output other than
// the tile file named "-" is written to standard output, when no other output is named so.
Outputs outputsOf(const Options& o);

// Reads the command line and gives the answers that need no font: --help, --version and
// --palette-to-tpl (exit code 0, or a platform::Error), and every usage error the command line
// shows without a file read (a UsageError thrown). None when the run is a conversion.
std::optional<int> answerWithoutFonts(Options& o, const QStringList& arguments);
// Whether the plain conversion module may convert what the options ask (cli/PlainToolkit.cpp): a
// font file, no family, sheet or picture, no -v, every input a file that reads again (not standard
// input, a pipe or a device), and the toolkit's platform not the user's own. Where not, the run is
// the conversion module's.
bool plainConversionMayRun(const Options& o);

// Runs a step of the converter: the exit code it gives, or none when the run goes on. An error it
// raises ends the run with its message and the code of its kind: a usage error or a file named
// twice on the command line, 2 with the usage; any other, 1.
std::optional<int> runGuarded(const std::function<std::optional<int>()>& step);

// The converter's messages on stderr: "vellomar-convert: " and the text; a usage error adds the
// usage and gives its exit code.
void printErr(const QString& text);
int usageError(const QString& text);
// The arguments as the toolkit reads them, each as UTF-8 text. An argument after the program's name
// that is not UTF-8 raises a UsageError naming its place.
QStringList commandLineOf(int argc, char** argv);

} // namespace cli
