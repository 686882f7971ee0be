// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The width table as source text for a game's build: an assembler table (ca65, asar or WLA-DX) or
// a C header, one value per glyph, 16 to a line, each line with a comment naming its glyphs.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace conversion {

enum class AsmSyntax { Ca65, Asar, Wla };

// One assembler the width table is written for: its name on the command line (--asm-syntax), the
// directive of its byte lines, and the file type the window's "Export Widths…" offers for it.
struct AsmSyntaxDescription {
    AsmSyntax syntax;
    QString name;      // "ca65"
    QString directive; // ".byte"
    QString fileType;  // "ca65 Assembler (*.s *.inc)"
    QString patterns;  // "*.s;*.inc"
};

// The assemblers, ca65 (the default) first.
const std::vector<AsmSyntaxDescription>& asmSyntaxes();
const AsmSyntaxDescription& asmSyntaxDescription(AsmSyntax syntax);

// The syntax an --asm-syntax value names ("ca65", "asar", "wla"); none for any other text.
std::optional<AsmSyntax> asmSyntaxOfName(QStringView name);

// The assemblers' names joined by separator, the last two by last; each followed by " (directive)"
// when withDirectives: "ca65, asar or wla", "ca65 (.byte), asar (db) or wla (.db)".
QString asmSyntaxNamesText(const QString& separator, const QString& last, bool withDirectives = false);

// The file type of the C header ("C Header (*.h)", "*.h"), which "Export Widths…" offers after the
// assemblers.
QString widthTableCFileType();
QString widthTableCPatterns();

// The file types "Export Widths…" offers, as its dialog's filter ("description|patterns" pairs
// joined by "|"): each assembler's, then the C header's. Pair n < asmSyntaxes().size() is the
// assembler n, the last the C header.
QString widthTableFilter();

// The identifier the tables made for a file are named by: the file name up to its first ".", a
// final "_widths" dropped, each character other than an ASCII letter, digit or "_" made "_", and
// "font" put before a name that does not begin with a letter ("font.bin" -> "font",
// "8x8 font.bin" -> "font8x8_font", "" -> "font").
QString tableIdentifier(const QString& fileName);

// A character as the tables' comments show it: as it is when it is printable and can stand in
// any of the comment forms; "<U+XXXX>" for "\", ";", "*", "/", white space other than the
// blank, control, format and combining characters and every code point that is no character.
QString commentCharacter(char32_t c);

// The widths as an assembler table: a comment line, the label "<identifier>_widths:", then one
// ".byte" (ca65), "db" (asar) or ".db" (WLA-DX) line per 16 glyphs, in decimal, each with a comment
// "; glyphs F-L: <characters>". characters holds the character of each glyph (one per width byte;
// a missing one shows as nothing). UTF-8, LF line ends.
QByteArray widthTableAsm(const QByteArray& widths, const std::vector<char32_t>& characters,
                         const QString& identifier, AsmSyntax syntax);

// The widths as a C header: a comment, an include guard "<IDENTIFIER>_WIDTHS_H", the glyph count
// "#define <IDENTIFIER>_GLYPH_COUNT N" and "const unsigned char <identifier>_widths[...]" with the
// same lines and comments (as /* */ comments). Without glyphs the count is 0 and there is no
// array, as C has no empty one. UTF-8, LF line ends.
QByteArray widthTableC(const QByteArray& widths, const std::vector<char32_t>& characters, const QString& identifier);

} // namespace conversion
