// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "conversion/ExportFormats.h"

#include "SNESImage/SNESImage.h"
#include "conversion/WidthTable.h"

#include <algorithm>

namespace conversion {

namespace {

using DialogKind = platform::FileDialogRequest::Kind;

// Builds the list that the lookups below search. Its order carries meaning: windowDialogKind takes
// the first entry with an equal save, and windowCommandKinds keeps the sequence. Where a command's
// "after" names an item made from another entry, that entry stands earlier: Tiles before
// GlyphSheet, Cgram before Rom.
std::vector<ExportFormat> makeFormats()
{
    // The window writes both width tables from "Export Widths…": the file type chosen decides.
    const WindowSave widths{QStringLiteral("width table"), QStringLiteral("Export Widths"), widthTableFilter(),
                            QStringLiteral("s")};
    // The values fill ExportFormat by position: kind, option, role, picture format, companion
    // role, window save, window command. A null picture format, an empty companion role and
    // nullopt each mean "none", so a field added in the middle of the struct shifts every entry. A
    // command that leaves out its last value needs nothing before its dialog, as with Tiles and
    // Preview. The converter's picture format and the window's are separate: Preview has PNG in
    // the first and BMP in the second.
    return {
        {ExportKind::Tiles,
         {{QStringLiteral("o"), QStringLiteral("output")},
          QStringLiteral("FILE"),
          QStringLiteral("The 32768-byte tile file; the width file is named by the window's rule "
                         "(font.bin -> fontw.bin).")},
         QStringLiteral("tile file"),
         nullptr,
         QStringLiteral("width file"),
         WindowSave{QStringLiteral("tile file"), QStringLiteral("Save Font Data to File"), QStringLiteral("Binaries|*.bin"),
                    QStringLiteral("bin")},
         WindowCommand{WindowPlace::FileMenu, "SaveConversiontoFile1", QStringLiteral("Save &Conversion"),
                       "SaveAlphabettoFile1"}},
        {ExportKind::Sheet,
         {{QStringLiteral("sheet")},
          QStringLiteral("FILE.png"),
          QStringLiteral("Also write the tile area as a picture: 16 tiles wide, decoded in the palette's colours (a "
                         "grey ramp without a palette, or for an entry it does not have), as the window's \"Save "
                         "Tiles as PNG\" writes it.")},
         QStringLiteral("tile sheet"),
         "PNG",
         QString(),
         WindowSave{QStringLiteral("tile sheet"), QStringLiteral("Save Tiles as PNG"),
                    QStringLiteral("PNG Pictures (*.png)|*.png"), QStringLiteral("png"), DialogKind::SavePicture, "PNG"},
         // Before a pass the tile area holds no pass's tiles.
         WindowCommand{WindowPlace::TileView, "SaveTilesasPNG1", QStringLiteral("Save Tiles as PNG\u2026"), nullptr,
                       ExportNeed::LastPass}},
        {ExportKind::Preview,
         {{QStringLiteral("preview")},
          QStringLiteral("FILE.png"),
          QStringLiteral("Also write the preview exactly as the window would draw it for these settings, with the "
                         "text's lines as given (the window's memo also breaks a line wider than itself).")},
         QStringLiteral("preview"),
         "PNG",
         QString(),
         // "Save Preview To Bitmap": the whole surface as a 24-bit Windows bitmap.
         WindowSave{QStringLiteral("picture"), QStringLiteral("Save Preview"), QStringLiteral("Bitmaps (*.bmp)|*.bmp"),
                    QString(), DialogKind::SavePicture, "BMP"},
         WindowCommand{WindowPlace::ActionMenu, "SaveToBitMap", QStringLiteral("Save Preview To &Bitmap"), "Convert1"}},
        {ExportKind::Sample,
         {{QStringLiteral("sample-png")},
          QStringLiteral("FILE.png"),
          QStringLiteral("Write the --sample line as the window's sample line shows it at 1x: each glyph's tiles at "
                         "the pen, the pen moving on by its width byte plus the spacing, a red box for a character "
                         "without a glyph.")},
         QStringLiteral("sample line"),
         "PNG",
         QString(),
         std::nullopt,
         std::nullopt},
        {ExportKind::WidthsAsm,
         {{QStringLiteral("widths-asm")},
          QStringLiteral("FILE"),
          QStringLiteral("Also write the width table as assembler source: the label NAME_widths: (NAME from the "
                         "tile file's name), then a line of 16 bytes per 16 glyphs with their characters in a "
                         "comment.")},
         QStringLiteral("assembler width table"),
         nullptr,
         QString(),
         widths,
         std::nullopt},
        {ExportKind::WidthsC,
         {{QStringLiteral("widths-c")},
          QStringLiteral("FILE.h"),
          QStringLiteral("Also write the width table as a C header: const unsigned char "
                         "NAME_widths[NAME_GLYPH_COUNT], with an include guard.")},
         QStringLiteral("C width table"),
         nullptr,
         QString(),
         widths,
         std::nullopt},
        {ExportKind::GlyphTilesAsm,
         {{QStringLiteral("glyph-tiles-asm")},
          QStringLiteral("FILE"),
          QStringLiteral("Also write each glyph's tiles as ca65 source for the variable-width routine of "
                         "examples/vwf: the label NAME_glyph_tiles:, an address per glyph, and per glyph a tile "
                         "count, then each tile's number, x offset and tile row.")},
         QStringLiteral("glyph tile table"),
         nullptr,
         QString(),
         std::nullopt,
         std::nullopt},
        {ExportKind::CharacterTable,
         {{QStringLiteral("tbl")},
          QStringLiteral("FILE.tbl"),
          QStringLiteral("Also write a character table for translation tools: a line XX=c per glyph (hexadecimal "
                         "glyph number, UTF-8 character); a character met again keeps its first glyph, with a "
                         "warning.")},
         QStringLiteral("character table"),
         nullptr,
         QString(),
         WindowSave{QStringLiteral("character table"), QStringLiteral("Export Character Table"),
                    QStringLiteral("Character Tables (*.tbl)|*.tbl"), QStringLiteral("tbl")},
         std::nullopt}, // "Export Character Table…" also reports the characters met again
        {ExportKind::Cgram,
         {{QStringLiteral("cgram")},
          QStringLiteral("FILE"),
          QStringLiteral("Also write the palette as the console's colour memory holds it: two bytes per entry, "
                         "0bbbbbgggggrrrrr, low byte first.")},
         QStringLiteral("CGRAM file"),
         nullptr,
         QString(),
         WindowSave{QStringLiteral("CGRAM file"), QStringLiteral("Save SNES CGRAM"),
                    QStringLiteral("SNES CGRAM (*.cgr)|*.cgr|Binaries|*.bin"), QStringLiteral("cgr")},
         WindowCommand{WindowPlace::ActionMenu, "ConvertPaletteToSNESCGRAM1",
                       QStringLiteral("Convert Palette To &SNES CGRAM\u2026"), "ConvertPaletteToTLPformat1",
                       ExportNeed::Palette}},
        {ExportKind::GlyphSheet,
         {{QStringLiteral("glyph-sheet")},
          QStringLiteral("FILE.png"),
          QStringLiteral("Also write the glyphs as a font sheet: an indexed PNG in the sub-palette's colours, one cell "
                         "per character, its grid, characters and advances in text chunks, so that --font-sheet FILE "
                         "alone converts it back (with the shadow off: the shadow is in its pixels).")},
         QStringLiteral("glyph sheet"),
         "PNG",
         QString(),
         WindowSave{QStringLiteral("glyph sheet"), QStringLiteral("Save Glyph Sheet"),
                    QStringLiteral("PNG Pictures (*.png)|*.png"), QStringLiteral("png"), DialogKind::SavePicture, "PNG"},
         WindowCommand{WindowPlace::FileMenu, "SaveGlyphSheet1", QStringLiteral("Save &Glyph Sheet\u2026"),
                       "SaveConversiontoFile1", ExportNeed::LastPass}},
        {ExportKind::Rom,
         {{QStringLiteral("rom")},
          QStringLiteral("FILE.sfc"),
          QStringLiteral("Also write a test ROM (LoROM) that shows the --sample text, or the text converted, with "
                         "the routine of examples/vwf, as the sample line lays it out: 2 or 4 bpp, sub-palettes 0 to 7, "
                         "at most 13 lines of 240 pixels.")},
         QStringLiteral("test ROM"),
         nullptr,
         QString(),
         WindowSave{QStringLiteral("test ROM"), QStringLiteral("Make Test ROM"),
                    QStringLiteral("SNES ROM Images (*.sfc)|*.sfc"), QStringLiteral("sfc")},
         WindowCommand{WindowPlace::ActionMenu, "MakeTestROM1", QStringLiteral("Make Test &ROM\u2026"),
                       "ConvertPaletteToSNESCGRAM1", ExportNeed::LastPass}},
    };
}

} // namespace

// Returns the one shared list, so the references and iterators the other functions take from it
// stay valid between calls.
const std::vector<ExportFormat>& exportFormats()
{
    // Built on the first call rather than at program start, and the language makes that first
    // initialisation safe when several threads arrive at once. The list is const and does not
    // change afterwards.
    static const std::vector<ExportFormat> formats = makeFormats();
    return formats;
}

// Searches the list from the front and returns a reference into it, not a copy.
const ExportFormat& exportFormat(ExportKind kind)
{
    const auto& formats = exportFormats();
    // The result is dereferenced without a test for end(), which relies on each enumerator of
    // ExportKind having an entry in makeFormats. A new kind needs its entry there before it is
    // passed to this function.
    return *std::find_if(formats.begin(), formats.end(), [kind](const ExportFormat& f) { return f.kind == kind; });
}

// Filters on command, not on window: CharacterTable and the two width tables have a save dialog
// but no command, so they are left out. The present list gives Tiles, Sheet, Preview, Cgram,
// GlyphSheet, Rom.
std::vector<ExportKind> windowCommandKinds()
{
    std::vector<ExportKind> kinds;
    for (const ExportFormat& format : exportFormats())
        if (format.command)
            kinds.push_back(format.kind);
    return kinds;
}

// Compares whole WindowSave values, so kinds share a dialog only while all their fields are equal.
// WidthsC gives WidthsAsm, because both entries copy the same "widths" value and WidthsAsm comes
// first; changing the save of one alone would part them.
ExportKind windowDialogKind(ExportKind kind)
{
    const ExportFormat& format = exportFormat(kind);
    const auto& formats = exportFormats();
    // The test of format.window comes first because two empty optionals compare equal: without it
    // GlyphTilesAsm, which has no save, would match Sample. The defaulted comparison compares
    // imageFormat as a pointer, not as text; the shared width save leaves it null in both entries.
    const auto first = std::find_if(formats.begin(), formats.end(),
                                    [&](const ExportFormat& f) { return format.window && f.window == format.window; });
    // The search ends without a match only for a kind that has no window save, since any other
    // kind at least finds its own entry.
    return first == formats.end() ? kind : first->kind;
}

// The companion role decides whether there is a second file; the name itself comes from
// widthFileName, whatever the role says. In the present list only Tiles has such a role.
QString companionFileName(const ExportFormat& format, const QString& path)
{
    return format.companionRole.isEmpty() ? QString() : widthFileName(path);
}

// Lists names without making any bytes, so the outputs can be known before a conversion exists.
// The order is that of exportBytes: the file, then its companion.
std::vector<platform::NamedFile> exportOutputs(const ExportFormat& format, const QString& path, bool forWindow)
{
    // The condition groups as (forWindow && format.window), so a kind without a window save falls
    // back to the converter's role instead of reading an empty optional. Preview is called
    // "picture" for the window and "preview" for the converter; Sample is "sample line" for both.
    std::vector<platform::NamedFile> files{{forWindow && format.window ? format.window->role : format.role, path}};
    // The name comes from the same companionFileName call that exportBytes makes, so the file
    // listed here is the file written there: font.bin brings fontw.bin with the role "width file".
    if (!format.companionRole.isEmpty())
        files.push_back({format.companionRole, companionFileName(format, path)});
    return files;
}

} // namespace conversion
