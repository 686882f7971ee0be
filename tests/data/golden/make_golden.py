#!/usr/bin/env python3
"""The golden conversion: a small bitmap font, a palette and an alphabet file, and the tile and width
files that converting them must give, worked out here from the program's rules.

This script made every file of this folder:

    golden.bdf       the font "Golden Bits", every pixel drawn below as text art
    golden.pal       a JASC-PAL palette of 32 entries (two 16-colour sub-palettes)
    golden.xfc       the alphabet file: the characters, 4 bpp, "None" alignment, shadow 1,2
    golden-top.xfc   the same with "Top" alignment
    golden.bin       the tile area (32768 bytes) for golden.xfc, 4 bpp tiles row by row
    golden-snes.bin  the same in the SNES plane order (planes 0 and 1 of all rows, then 2 and 3)
    golden-top.bin   the tile area for golden-top.xfc
    golden-1bpp.xfc, golden-2bpp.xfc
                     the same characters and settings at 1 and 2 bpp
    golden-1bpp.bin, golden-2bpp.bin
                     their tile areas, with the swatches of DEPTH_SWATCHES clicked
    goldenw.bin      the width file (one byte per glyph), the same for all of them
    layout.txt       the worked numbers of every glyph: measures, trim, width byte, tiles

The conversion it assumes: palette golden.pal opened, swatch 27 clicked with the left button (text
colour and sub-palette 27 div 16 = 1), swatch 5 clicked with the right button (shadow colour); the
font size is the start size, 13 points, which a bitmap font of one 10-pixel strike ignores; the
characters are drawn by the font renderer exactly as the BDF file places its bitmaps.

    python3 make_golden.py           writes the files
    python3 make_golden.py --check   says whether the files here are what it would write

Nothing here runs the program or reads its output: a change of the rules is a change of this script.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------------------------------
# The font. Every glyph is its BDF bitmap ('#' inked, '.' not), with its advance (DWIDTH) and the
# offset of the bitmap's lower left corner from the pen position on the baseline (BBX x and y offsets).

FAMILY = "Golden Bits"
ASCENT = 8  # rows above the baseline
DESCENT = 2  # rows below it; the character height the renderer measures is ASCENT + DESCENT = 10

# (character, advance, x offset, y offset, bitmap rows from the top)
GLYPHS = [
    ("A", 6, 0, 0, [  # 5 x 7 on the baseline
        ".###.",
        "#...#",
        "#...#",
        "#####",
        "#...#",
        "#...#",
        "#...#"]),
    ("i", 3, 1, 0, [  # one column, one pixel from the left edge of its cell
        "#",
        ".",
        "#",
        "#",
        "#",
        "#",
        "#"]),
    ("M", 10, 0, 0, [  # 9 wide: two tile columns with the shadow
        "#.......#",
        "##.....##",
        "#.#...#.#",
        "#..#.#..#",
        "#...#...#",
        "#.......#",
        "#.......#"]),
    (" ", 4, 0, 0, [  # no ink at all
        "."]),
    ("g", 6, 0, -2, [  # a descender: its last two rows lie below the baseline
        ".####",
        "#...#",
        "#...#",
        ".####",
        "....#",
        "....#",
        "####."]),
    ("\u00a6", 3, 1, -2, [  # broken bar: one dot at the top of the cell, two at its bottom
        "#",
        ".",
        ".",
        ".",
        ".",
        ".",
        ".",
        ".",
        "#",
        "#"]),
    ("#", 9, 0, 1, [  # two boxes, 15 wide on an advance of 9; column 7 of the cell is empty
        "######..#######",
        "#....#..#.....#",
        "#....#..#.....#",
        "#....#..#.....#",
        "######..#######"]),
    ("\u00e9", 6, 0, 0, [  # e with acute, from the top row of the cell
        "...#.",
        "..#..",
        ".###.",
        "#...#",
        "#####",
        "#....",
        "#...#",
        ".###."]),
    ("o", 7, 0, 0, [  # 6 wide on an advance of 7: with the shadow exactly 8 pixels
        ".####.",
        "#....#",
        "#....#",
        "#....#",
        ".####."]),
]
GLYPH = {g[0]: g for g in GLYPHS}


def bdf_text():
    out = [
        "STARTFONT 2.1",
        "COMMENT Made by make_golden.py for the golden conversion test; every glyph is drawn there.",
        "FONT -golden-Golden Bits-Medium-R-Normal--10-100-72-72-P-60-ISO10646-1",
        "SIZE 10 72 72",
        "FONTBOUNDINGBOX 15 10 0 -2",
        "STARTPROPERTIES 9",
        'FAMILY_NAME "%s"' % FAMILY,
        'WEIGHT_NAME "Medium"',
        'SLANT "R"',
        "PIXEL_SIZE 10",
        "POINT_SIZE 100",
        "FONT_ASCENT %d" % ASCENT,
        "FONT_DESCENT %d" % DESCENT,
        'CHARSET_REGISTRY "ISO10646"',
        'CHARSET_ENCODING "1"',
        "ENDPROPERTIES",
        "CHARS %d" % len(GLYPHS),
    ]
    for ch, advance, xoff, yoff, rows in GLYPHS:
        width = len(rows[0])
        assert all(len(r) == width for r in rows)
        out += [
            "STARTCHAR U+%04X" % ord(ch),
            "ENCODING %d" % ord(ch),
            "SWIDTH %d 0" % (advance * 100),
            "DWIDTH %d 0" % advance,
            "BBX %d %d %d %d" % (width, len(rows), xoff, yoff),
            "BITMAP",
        ]
        nbytes = (width + 7) // 8
        for r in rows:
            bits = int(r.replace("#", "1").replace(".", "0"), 2) << (nbytes * 8 - width)
            out.append("%0*X" % (nbytes * 2, bits))
        out.append("ENDCHAR")
    out.append("ENDFONT")
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------------------------------
# The palette: JASC-PAL, three header lines, then one entry a line with red, green and blue in fixed
# columns 1-3, 5-7 and 9-11. Every channel is a multiple of 8, so each entry equals its own colour
# reduced to five bits a channel. The lines alternate between zero-filled and space-padded fields.

TEXT_RGB = (248, 200, 40)
SHADOW_RGB = (40, 48, 120)
TEXT_SWATCH = 27  # left click: text colour, and sub-palette 27 div 16 = 1
SHADOW_SWATCH = 5  # right click: shadow colour (its colour, not its place, is what is looked up)

PALETTE = [
    # sub-palette 0: holds the text colour at 3 and the shadow colour at 5, which a lookup in the
    # wrong sub-palette would give
    (248, 248, 248), (0, 0, 0), (248, 0, 0), TEXT_RGB,
    (0, 128, 0), SHADOW_RGB, (64, 64, 64), (80, 80, 80),
    (96, 96, 96), (112, 112, 112), (128, 128, 128), (144, 144, 144),
    (160, 160, 160), (176, 176, 176), (192, 192, 192), (208, 208, 208),
    # sub-palette 1: the shadow colour at 6 (binary 0110), the text colour at 11 (binary 1011) and
    # again at 13, where the first match, 11, wins
    (248, 248, 248), (0, 0, 0), (200, 40, 248), (8, 16, 24),
    (248, 0, 0), (0, 248, 0), SHADOW_RGB, (0, 0, 248),
    (120, 120, 120), (136, 0, 136), (0, 136, 136), TEXT_RGB,
    (48, 96, 144), TEXT_RGB, (216, 216, 8), (224, 232, 240),
]
assert all(c % 8 == 0 for rgb in PALETTE for c in rgb)
assert PALETTE[TEXT_SWATCH] == TEXT_RGB and PALETTE[SHADOW_SWATCH] == SHADOW_RGB


def pal_text():
    lines = ["JASC-PAL", "0100", str(len(PALETTE))]
    for i, (r, g, b) in enumerate(PALETTE):
        form = "%03d %03d %03d" if i % 2 == 0 else "%3d %3d %3d"
        lines.append(form % (r, g, b))
    return "\n".join(lines) + "\n"


def palette_entries(text):
    """The palette as the program reads it: the lines after the first three, each field taken at its
    fixed columns and converted as a whole (leading spaces skipped, then decimal digits), low 8 bits
    of each channel; the colour value is blue * 65536 + green * 256 + red."""
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()  # a final line break adds no line
    entries = []
    for line in lines[3:]:
        channels = []
        for first in (0, 4, 8):
            field = line[first:first + 3].lstrip(" ")
            assert field.isdigit(), "every field of this palette is a plain decimal number"
            channels.append(int(field) & 0xFF)
        r, g, b = channels
        entries.append(b * 65536 + g * 256 + r)
    return entries


# ---------------------------------------------------------------------------------------------------
# The alphabet file: the characters (two lines with an empty line between them) and the settings.

CHARACTERS = "AiM g\u00a6\n\n#\u00e9o Mi#A"
SHADOW_X, SHADOW_Y = 1, 2
ALIGN_TOP, ALIGN_NONE = 1, 2  # the codes of the list positions 0 ("Top") and 1 ("None")


def xfc_text(align_item, depth_item=2):
    """depth_item: the depth list's position, 0, 1 or 2 for 1, 2 or 4 bpp."""
    return ("<vellomarconfig>\n"
            '  <alphabet fonttype="1" align="%d" bitd="%d" name="%s">%s</alphabet>\n'
            '  <shadow XDiff="%d" YDiff="%d"/>\n'
            "</vellomarconfig>\n") % (align_item, depth_item, FAMILY, CHARACTERS, SHADOW_X, SHADOW_Y)


# ---------------------------------------------------------------------------------------------------
# The conversion.

WHITE = 0xFFFFFF  # the conversion surface's background; any other pixel is inked
NO_COLOUR = 0xFFFFFFFF  # a pixel read outside the surface
SURFACE_W, SURFACE_H = 558, 25
# The depth: bits per pixel bpp, a tile of 8 rows of bpp plane bytes, 2 ** bpp colours a sub-palette.
# golden.xfc is 4 bpp ("bitd" 2); golden-1bpp.xfc and golden-2bpp.xfc are 1 and 2 bpp.
DEPTH_ITEMS = {1: 0, 2: 1, 4: 2}  # the depth list's position of each
# The swatches clicked at 1 and 2 bpp (text with the left button, shadow with the right), chosen so
# that both colours lie in the text's sub-palette, at other places than at 4 bpp: at 1 bpp
# sub-palette 27 div 2 = 13 (entries 26 and 27), the shadow at index 0, so that it is drawn and
# measured but writes no bit; at 2 bpp sub-palette 27 div 4 = 6 (entries 24 to 27), the text at
# index 3 and the shadow at 1.
DEPTH_SWATCHES = {1: (27, 26), 2: (27, 25), 4: (TEXT_SWATCH, SHADOW_SWATCH)}


def colour_value(rgb):
    r, g, b = rgb
    return b * 65536 + g * 256 + r


class Surface:
    """The conversion surface: 558 x 25, filled white before each character."""

    def __init__(self):
        self.px = [[WHITE] * SURFACE_W for _ in range(SURFACE_H)]

    def pixel(self, x, y):
        if 0 <= x < SURFACE_W and 0 <= y < SURFACE_H:
            return self.px[y][x]
        return NO_COLOUR

    def draw(self, ch, x, y, colour):
        """A character with its cell's top-left corner at (x, y): the baseline lies ASCENT rows below
        y, and the bitmap's lowest row lies y-offset rows above the baseline, its first column
        x-offset columns right of x. Pixels not in the bitmap are left as they are."""
        _, _, xoff, yoff, rows = GLYPH[ch]
        top = y + ASCENT - yoff - len(rows)
        for r, row in enumerate(rows):
            for c, bit in enumerate(row):
                if bit == "#" and 0 <= x + xoff + c < SURFACE_W and 0 <= top + r < SURFACE_H:
                    self.px[top + r][x + xoff + c] = colour


class Palette:
    def __init__(self, entries, bpp):
        self.entries = entries
        self.colours = 1 << bpp

    def get_color(self, index):
        return self.entries[index] if index < len(self.entries) else -1

    def find_color_index(self, colour, sub_palette):
        """The first position within the sub-palette whose entry equals the colour AND $F8F8F8;
        255 when none does."""
        reduced = colour & 0xF8F8F8
        for i in range(self.colours):
            if self.get_color(sub_palette * self.colours + i) == reduced:
                return i
        return 255


class Store:
    """The tile area: 32769 bytes, of which 0 to 32767 are saved; larger indexes are ignored."""

    def __init__(self):
        self.tiles = bytearray(32769)
        self.widths = []

    def set_tile_byte(self, index, value):
        if index <= 32768:
            self.tiles[index] = value


def encode_row(surface, palette, sub_palette, bpp, x0, y, left, right):
    """Bit p of an inked pixel's colour index goes to bit 7 - column of plane byte p."""
    planes = [0] * bpp
    if right < left:
        return planes
    for c in range(left, right + 1):
        colour = surface.pixel(x0 + c, y)
        if colour == WHITE:
            continue
        n = palette.find_color_index(colour, sub_palette)
        for p in range(bpp):
            if (n >> p) & 1:
                planes[p] |= 0x80 >> c
    return planes


def encode_tile(surface, palette, sub_palette, bpp, align, x0, y0, left, right, top, bottom):
    """The tile's bytes: each row bpp plane bytes, planes 0 up. "None" writes every row, rows
    outside top..bottom as zero bytes; "Top" writes the rows top..bottom from the tile's first row,
    then zero bytes up to the tile size."""
    rows = []
    for i in range(8):
        if top <= i <= bottom:
            rows.append(encode_row(surface, palette, sub_palette, bpp, x0, y0 + i, left, right))
        elif align == ALIGN_NONE:
            rows.append([0] * bpp)
    while len(rows) < 8:
        rows.append([0] * bpp)
    return [b for row in rows for b in row]


def snes_order(tile):
    """Planes 0 and 1 of the eight rows, then planes 2 and 3 of the eight rows."""
    return ([tile[4 * r + p] for r in range(8) for p in (0, 1)] +
            [tile[4 * r + p] for r in range(8) for p in (2, 3)])


def convert(text, align, snes, notes, bpp=4):
    """The conversion pass over every character of every line, with the tile sheet's slot rules.

    The sheet is 16 tiles wide in bands of two tile rows: slot (band D, sub-row V, column C) is tile
    32 D + 16 V + C, at byte 8 bpp times that. Each tile goes to the current slot; after a tile
    that is not its glyph column's last, the slot moves down a sub-row; after a column's last tile,
    to sub-row 0 of the next column, and after column 15 to column 0 of the next band. Either step
    is taken only when the write position has reached the slot's end, which every full tile does.
    Characters and lines run on in the same slots; an empty line gives no glyph."""
    palette = Palette(palette_entries(pal_text()), bpp)
    text_swatch, shadow_swatch = DEPTH_SWATCHES[bpp]
    text_colour = palette.get_color(text_swatch)
    shadow_colour = palette.get_color(shadow_swatch)
    sub_palette = text_swatch // palette.colours
    tile_size = 8 * bpp
    store = Store()
    write = 0  # the 16-bit write position
    band = sub_row = column = 0  # the slot (D, V, C)
    glyph_number = 0

    def slot_position():
        return tile_size * (32 * band + 16 * sub_row + column)

    def slot_end_reached():
        return tile_size * (32 * band + 16 * sub_row + column + 1) == write

    for line in text.split("\n"):
        if not line:
            continue  # an empty line gives nothing
        for ch in line:
            surface = Surface()
            surface.draw(ch, SHADOW_X, SHADOW_Y, shadow_colour)
            surface.draw(ch, 0, 0, text_colour)  # over the shadow
            width = GLYPH[ch][1] + SHADOW_X  # W: the advance plus the shadow's X offset
            height = ASCENT + DESCENT + SHADOW_Y  # H: the line height plus the shadow's Y offset

            def column_empty(x):
                return all(surface.pixel(x, y) == WHITE for y in range(height))

            def row_empty(y):
                return all(surface.pixel(x, y) == WHITE for x in range(width))

            # Trim within columns and rows 0 to 7; 8-bit arithmetic on the width byte.
            width_byte = width & 0xFF
            left, right = 0, (7 if width > 7 else width)
            top, bottom = 0, (7 if height > 7 else height)
            while column_empty(left) and left < right:
                left += 1
                width_byte = (width_byte - 1) & 0xFF
            while column_empty(right) and left < right:
                right -= 1
                width_byte = (width_byte - 1) & 0xFF
            while row_empty(top) and top < bottom:
                top += 1
            while row_empty(bottom) and top < bottom:
                bottom -= 1
            store.widths.append(width_byte)

            tile_columns = width // 8 + (1 if width % 8 else 0)
            tile_rows = height // 8 + (1 if height % 8 else 0)
            placed = []
            for j in range(tile_columns):
                for k in range(tile_rows):
                    write = slot_position()
                    assert write < 65536
                    tile_left = left if j == 0 else 0
                    tile_right = right if j == width // 8 else 7
                    tile_top = top if k == 0 else 0
                    tile_bottom = bottom if k == height // 8 else 7
                    tile = encode_tile(surface, palette, sub_palette, bpp, align, 8 * j, 8 * k,
                                       tile_left, tile_right, tile_top, tile_bottom)
                    if snes:
                        tile = snes_order(tile)
                    placed.append("(%d,%d) tile %d at %d, columns %d-%d rows %d-%d" % (
                        j, k, write // tile_size, write, tile_left, tile_right, tile_top, tile_bottom))
                    for b in tile:
                        store.set_tile_byte(write, b)
                        write = (write + 1) & 0xFFFF
                    if k != tile_rows - 1:
                        if slot_end_reached():
                            sub_row += 1
                    elif slot_end_reached():
                        if column < 15:
                            column, sub_row = column + 1, 0
                        else:
                            band, column, sub_row = band + 1, 0, 0
            notes.append("glyph %2d U+%04X %-3r W %2d H %2d  L %d R %d T %d B %d  width byte %2d\n%s" % (
                glyph_number, ord(ch), ch, width, height, left, right, top, bottom, width_byte,
                "".join("    %s\n" % p for p in placed)))
            glyph_number += 1
    return bytes(store.tiles[:32768]), bytes(store.widths)


def outputs():
    files = {
        "golden.bdf": bdf_text().encode("ascii"),
        "golden.pal": pal_text().encode("ascii"),
        "golden.xfc": xfc_text(1).encode("utf-8"),
        "golden-top.xfc": xfc_text(0).encode("utf-8"),
    }
    notes = []
    tiles, widths = convert(CHARACTERS, ALIGN_NONE, False, notes)
    snes_tiles, snes_widths = convert(CHARACTERS, ALIGN_NONE, True, [])
    top_tiles, top_widths = convert(CHARACTERS, ALIGN_TOP, False, [])
    assert widths == snes_widths == top_widths
    for bpp in (1, 2):
        files["golden-%dbpp.xfc" % bpp] = xfc_text(1, DEPTH_ITEMS[bpp]).encode("utf-8")
        depth_tiles, depth_widths = convert(CHARACTERS, ALIGN_NONE, False, [], bpp)
        assert depth_widths == widths  # the trim does not depend on the depth
        files["golden-%dbpp.bin" % bpp] = depth_tiles
    files["golden.bin"] = tiles
    files["golden-snes.bin"] = snes_tiles
    files["golden-top.bin"] = top_tiles
    files["goldenw.bin"] = widths
    palette = Palette(palette_entries(pal_text()), 4)
    sub_palette = TEXT_SWATCH // palette.colours
    files["layout.txt"] = (
        "Made by make_golden.py. For each glyph of golden.xfc: its measures W and H (shadow offsets\n"
        "included), its trim limits, its width byte, and its tiles: (tile column, tile row) of the\n"
        "glyph, the tile's number on the sheet, its first byte in the tile area, and its limits.\n"
        "golden-top.xfc puts the same tiles at the same places, each with its rows top to bottom\n"
        "from the tile's first row, then zero bytes.\n"
        "Text colour index %d, shadow colour index %d, in sub-palette %d.\n\n" % (
            palette.find_color_index(colour_value(TEXT_RGB), sub_palette),
            palette.find_color_index(colour_value(SHADOW_RGB), sub_palette), sub_palette) +
        "".join(notes)).encode("utf-8")
    return files


def main():
    check = sys.argv[1:] == ["--check"]
    stale = []
    for name, data in outputs().items():
        path = os.path.join(HERE, name)
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("differs from what make_golden.py gives: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
