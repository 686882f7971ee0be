/* Glyph widths made by Vellomar: one byte per glyph, 18 glyphs */
#ifndef MY_FONT____WIDTHS_H
#define MY_FONT____WIDTHS_H

#define MY_FONT____GLYPH_COUNT 18

const unsigned char my_font____widths[MY_FONT____GLYPH_COUNT] = {
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,  11,  12,  13,  14,  15, /* glyphs 0-15: A<U+003B><U+002A><U+002F><U+005C> é日😀<U+0009><U+0301><U+200B>"'<0 */
    254, 255,                                                                       /* glyphs 16-17: x<U+0020> */
};

#endif /* MY_FONT____WIDTHS_H */
