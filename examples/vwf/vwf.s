; SPDX-License-Identifier: MIT-0
;
; A variable-width text routine for the 65816: draws a line of text into a canvas in work RAM,
; glyph by glyph, from the files vellomar-convert writes for a game's build. Each glyph's tiles
; are ORed into the canvas at the pen, shifted to the pen's pixel; the pen then moves on by the
; glyph's width byte plus the spacing. See README.md for the data it reads and what it clobbers.

.p816
.smart -
.macpack longbranch

.include "vwf.inc"

.segment "ZEROPAGE"
; Set by the caller before VwfDrawLine (far pointers: low byte, high byte, bank).
vwf_text:      .res 3  ; the line: glyph numbers, one byte each, ended by VWF_END ($FF)
vwf_widths:    .res 3  ; the width table, one byte per glyph number
vwf_glyphs:    .res 3  ; the glyph tile table: a word per glyph number, the address of its list
vwf_tiles:     .res 3  ; the tile file
vwf_tile_size: .res 2  ; 16 at 2 bpp, 32 at 4 bpp
vwf_spacing:   .res 2  ; pixels between two glyphs, added to each width byte
; The routine's own.
vwf_pen:       .res 2  ; the pen, in pixels from the canvas's left edge
text_index:    .res 2
list:          .res 3  ; the current glyph's tile list
list_count:    .res 2
tile_number:   .res 2
tile_x:        .res 2  ; pen + the tile's x offset
tile_row:      .res 2
shift:         .res 2
right_ok:      .res 2  ; non-zero when the column right of the tile lies in the canvas
src:           .res 3
dst:           .res 3
dst_right:     .res 3
low_part:      .res 2

.exportzp vwf_text, vwf_widths, vwf_glyphs, vwf_tiles, vwf_tile_size, vwf_spacing, vwf_pen
.export VwfClearLine, VwfDrawLine, VwfUploadLine

.segment "CODE"

; Clears the canvas: 64 tiles of vwf_tile_size bytes. Keeps A, X, Y and the register sizes.
.proc VwfClearLine
    php
    rep #$30
    .a16
    .i16
    pha
    phx
    lda #0
    ldx #VWF_CANVAS_BYTES - 2
loop:
    sta f:VWF_CANVAS, x
    dex
    dex
    bpl loop
    plx
    pla
    plp
    rts
.endproc

; Draws the line at vwf_text into the canvas, from vwf_pen = 0. Reads vwf_widths, vwf_glyphs,
; vwf_tiles, vwf_tile_size and vwf_spacing; leaves the pen after the last glyph in vwf_pen.
; Keeps A, X, Y, the data bank and the register sizes.
.proc VwfDrawLine
    php
    rep #$30
    .a16
    .i16
    pha
    phx
    phy
    stz vwf_pen
    stz text_index
next_glyph:
    sep #$20
    .a8
    ldy text_index
    lda [vwf_text], y
    cmp #VWF_END
    beq done
    iny
    sty text_index
    rep #$20
    .a16
    and #$00FF
    pha                     ; the glyph number, for its width
    asl a
    tay
    lda [vwf_glyphs], y     ; its list, in the table's bank
    sta list
    sep #$20
    .a8
    lda vwf_glyphs + 2
    sta list + 2
    lda [list]
    rep #$20
    .a16
    and #$00FF
    sta list_count
    ldy #1
next_tile:
    lda list_count
    beq advance
    dec list_count
    lda [list], y           ; tile number
    sta tile_number
    iny
    iny
    lda [list], y           ; x offset, then row
    iny
    iny
    phy
    pha
    and #$00FF
    clc
    adc vwf_pen
    sta tile_x
    pla
    xba
    and #$00FF
    sta tile_row
    jsr DrawTile
    ply
    bra next_tile
advance:
    ply                     ; the glyph number
    sep #$20
    .a8
    lda [vwf_widths], y
    rep #$20
    .a16
    and #$00FF
    clc
    adc vwf_spacing
    adc vwf_pen
    sta vwf_pen
    bra next_glyph
done:
    rep #$30
    ply
    plx
    pla
    plp
    rts
.endproc

; ORs tile tile_number of vwf_tiles into the canvas at pixel tile_x of tile row tile_row (0 or 1;
; other rows and columns past the canvas are cut). a16 i16.
.proc DrawTile
    .a16
    .i16
    lda tile_row
    cmp #2
    jcs out
    lda tile_x
    lsr a
    lsr a
    lsr a
    cmp #VWF_CANVAS_COLUMNS
    jcs out
    ; right_ok: the next column is in the canvas
    tax
    inx
    cpx #VWF_CANVAS_COLUMNS
    lda #0
    bcs :+
    lda #1
:   sta right_ok
    txa
    dec a                   ; the column
    ldx tile_row
    beq :+
    clc
    adc #VWF_CANVAS_COLUMNS ; the lower row of tiles
:   jsr TimesTileSize
    clc
    adc #.loword(VWF_CANVAS)
    sta dst
    clc
    adc vwf_tile_size
    sta dst_right
    sep #$20
    .a8
    lda #.bankbyte(VWF_CANVAS)
    sta dst + 2
    sta dst_right + 2
    rep #$20
    .a16
    lda tile_x
    and #7
    sta shift
    lda tile_number
    jsr TimesTileSize
    clc
    adc vwf_tiles
    sta src
    sep #$20
    .a8
    lda vwf_tiles + 2
    adc #0
    sta src + 2
    rep #$20
    .a16
    ldy #0
byte:
    ; A = the tile byte in the high half; shifted right, the high half is what falls in this
    ; column and the low half what falls in the next.
    lda [src], y
    and #$00FF
    xba
    ldx shift
    beq :++
:   lsr a
    dex
    bne :-
:   sep #$20
    .a8
    sta low_part
    xba
    ora [dst], y
    sta [dst], y
    lda low_part
    beq :+
    ldx right_ok
    beq :+
    ora [dst_right], y
    sta [dst_right], y
:   rep #$20
    .a16
    iny
    cpy vwf_tile_size
    bne byte
out:
    rts
.endproc

; A := A x vwf_tile_size (16 or 32). a16.
.proc TimesTileSize
    .a16
    asl a
    asl a
    asl a
    asl a
    ldx vwf_tile_size
    cpx #32
    bne :+
    asl a
:   rts
.endproc

; Copies the canvas to video memory at word address A, by DMA channel 0. Call it during forced
; blank or vertical blank. Keeps A, X, Y and the register sizes; clobbers DMA channel 0 and the
; video port's increment mode ($2115).
.proc VwfUploadLine
    php
    rep #$30
    .a16
    .i16
    pha
    sta $2116               ; VMADD
    sep #$20
    .a8
    lda #$80
    sta $2115               ; VMAIN: step after the high byte
    lda #$01
    sta $4300               ; two registers, $2118 and $2119
    lda #$18
    sta $4301
    lda #.bankbyte(VWF_CANVAS)
    sta $4304
    rep #$20
    .a16
    lda #.loword(VWF_CANVAS)
    sta $4302
    lda vwf_tile_size
    asl a
    asl a
    asl a
    asl a
    asl a
    asl a                   ; 64 tiles
    sta $4305
    sep #$20
    .a8
    lda #$01
    sta $420B
    rep #$20
    .a16
    pla
    plp
    rts
.endproc
