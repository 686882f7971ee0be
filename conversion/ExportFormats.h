// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Every kind of file the two programs write from a conversion, described once: its option of the
// converter (names, value and help), what messages call it, the window's save dialog for it and the file
// named after it. The window's save commands and dialogs, the converter's options and its
// decision of the outputs read this list; conversion/ExportFiles.h makes each kind's bytes.
//
// Qt Core alone: the converter's front end reads the list to check a command line before the GUI
// library is loaded.

#include "conversion/WidthTable.h"
#include "platform/FileDialog.h"
#include "platform/OutputCheck.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace conversion {

enum class ExportKind {
    Tiles,          // the tile file, and the width file named after it
    Sheet,          // the tile area as a picture
    Preview,        // the preview picture
    Sample,         // the sample line laid out from the tiles
    WidthsAsm,      // the width table as assembler source
    WidthsC,        // the width table as a C header
    GlyphTilesAsm,  // each glyph's tiles as ca65 source, for the routine of examples/vwf
    CharacterTable, // the character table (.tbl)
    Cgram,          // the palette as the console's colour memory
    GlyphSheet,     // the glyphs as a font sheet, to edit in a pixel editor and convert again
    Rom,            // the test ROM showing the sample text
};

// The window's save dialog for a kind, and what its messages call the file.
struct WindowSave {
    QString role;       // "picture"
    QString title;      // "Save Preview"
    QString filter;     // "description|patterns" pairs joined by "|"
    QString defaultExt; // without the dot; empty for none
    platform::FileDialogRequest::Kind dialogKind = platform::FileDialogRequest::Kind::Save;
    const char* imageFormat = nullptr; // a picture's file format ("BMP"), none for other files
    bool operator==(const WindowSave&) const = default;
};

// Where the window offers a kind's own save command.
enum class WindowPlace {
    FileMenu,   // "File"
    ActionMenu, // "Action"
    TileView,   // the tile view's buttons
};

// What a window save command needs before its dialog opens.
enum class ExportNeed {
    Nothing,
    LastPass, // a pass made: "Convert first: no glyphs have been made to export"
    Palette,  // a palette loaded, every entry of which the console's colour memory holds
};

// The window's item that saves a kind through its dialog, after what it needs.
struct WindowCommand {
    WindowPlace place;
    const char* objectName; // "SaveConversiontoFile1"
    QString caption;        // with its access key: "Save &Conversion"
    const char* after;      // the object name of the item it follows in its menu; none: at the end
    ExportNeed need = ExportNeed::Nothing;
};

// The converter's option that names a kind's file, as --help lists it.
struct ExportOption {
    QStringList names; // {"o", "output"}, {"sheet"}
    QString valueName; // "FILE.png"
    QString help;
};

struct ExportFormat {
    ExportKind kind;
    ExportOption option;
    QString role;                       // what the converter's messages call the file
    const char* imageFormat = nullptr;  // a picture's file format in the converter ("PNG")
    QString companionRole;              // the file named after this one ("width file"); empty for none
    std::optional<WindowSave> window;   // none: the window has no save command of its own for it
    // The window's item that does nothing but its needs and the save; none: no such item (the
    // window's own command for the kind, if any, does more).
    std::optional<WindowCommand> command;
};

// One file to write: its kind, its name, the picture format a picture is written in (none: the
// one of the program writing it) and the assembler of a width table in assembler source.
struct ExportRequest {
    ExportKind kind;
    QString path;
    const char* imageFormat = nullptr;
    AsmSyntax asmSyntax = AsmSyntax::Ca65;
    // The tile file only up to its last tile a glyph wrote (usedAreaBytes), not the whole area.
    bool trimArea = false;
};

// Every kind, in the order the converter checks its outputs, writes them and lists their options.
const std::vector<ExportFormat>& exportFormats();
const ExportFormat& exportFormat(ExportKind kind);

// The kinds whose window items are made from their command, in the list's order.
std::vector<ExportKind> windowCommandKinds();

// The kind whose window save dialog the window's export of a kind asks: the first of the list
// with the same save (both width tables are saved from "Export Widths…"). kind itself when it
// has none.
ExportKind windowDialogKind(ExportKind kind);

// The name of the file that follows from a format's file at path (the width file of a tile file,
// "font.bin" -> "fontw.bin"); empty for a format without one.
QString companionFileName(const ExportFormat& format, const QString& path);

// The files a format writes at path, named for the output rules: the file (by the window's name
// for it when forWindow and the window has one) and its companion.
std::vector<platform::NamedFile> exportOutputs(const ExportFormat& format, const QString& path, bool forWindow);

} // namespace conversion
