; SPDX-License-Identifier: MIT-0
;
; A test ROM for the routine of vwf.s: it draws each line of the data block (testrom.inc) with
; VwfDrawLine, one 16-pixel line under the other from (8, 8) on, over the palette's colour 0, in
; BG mode 0 (2 bpp) or 1 (4 bpp) on BG1, and then waits forever. Assembled, its data block is
; empty; vellomar-convert --rom fills it in with a conversion's tiles, widths, palette and text.

.p816
.smart -
.macpack longbranch

.include "vwf.inc"
.include "testrom.inc"

; A := A shifted left by count bits.
.macro shift_left count
    .repeat count
    asl a
    .endrepeat
.endmacro

; Video memory, in words: the BG1 tile map (32 x 32) at 0, its tiles from $1000 on. Tile 0 stays
; blank; line i uses the 64 tiles from 1 + 64 i on, the canvas's order.
MAP_WORDS  = $0000
TILE_WORDS = $1000

.segment "ZEROPAGE"
line:      .res 2
map_entry: .res 2

.segment "CODE"

.proc Reset
    sei
    clc
    xce
    rep #$38
    .a16
    .i16
    ldx #$1FFF
    txs
    lda #$0000
    tcd
    sep #$20
    .a8
    pha
    plb                     ; data bank 0: the registers and the data block by long addresses
    lda #$80
    sta $2100               ; forced blank
    stz $4200               ; no NMI, no joypad reading
    stz $420C
    jsr ClearRegisters
    jsr ClearVideoMemory

    ; BG mode and layer: mode 0 at 2 bpp, mode 1 at 4 bpp; BG1 alone on the main screen.
    lda f:ROM_BPP
    cmp #4
    bne :+
    lda #1
    bra :++
:   lda #0
:   sta $2105
    lda #(MAP_WORDS >> 10) << 2
    sta $2107
    lda #TILE_WORDS >> 12
    sta $210B
    stz $210D
    stz $210D
    lda #$FF                ; vertical scroll -1: the first line shown is map row 0
    sta $210E
    lda #$03
    sta $210E
    lda #$01
    sta $212C

    jsr LoadPalette
    jsr WriteTileMap

    ; The routine's inputs.
    rep #$20
    .a16
    lda #.loword(ROM_WIDTHS)
    sta vwf_widths
    lda #.loword(ROM_GLYPHS)
    sta vwf_glyphs
    lda #.loword(ROM_TILES)
    sta vwf_tiles
    lda #.loword(ROM_DATA)
    sta vwf_text
    sep #$20
    .a8
    lda #.bankbyte(ROM_WIDTHS)
    sta vwf_widths + 2
    sta vwf_glyphs + 2
    sta vwf_text + 2
    lda #.bankbyte(ROM_TILES)
    sta vwf_tiles + 2
    rep #$20
    .a16
    lda f:ROM_BPP
    and #$00FF
    shift_left 3
    sta vwf_tile_size
    lda f:ROM_SPACING
    and #$00FF
    sta vwf_spacing

    stz line
each_line:
    lda f:ROM_LINE_COUNT
    and #$00FF
    cmp line
    beq shown
    lda line
    asl a
    tax
    lda f:ROM_LINES, x
    sta vwf_text
    jsr VwfClearLine
    jsr VwfDrawLine
    ; the line's tiles: TILE_WORDS + (1 + 64 line) x tile size / 2
    lda line
    shift_left 6
    inc a
    ldx vwf_tile_size
    cpx #32
    beq :+
    shift_left 3
    bra :++
:   asl a
    shift_left 3
:   clc
    adc #TILE_WORDS
    jsr VwfUploadLine
    inc line
    bra each_line
shown:
    sep #$20
    .a8
    lda #$0F
    sta $2100               ; the screen on, full brightness
forever:
    wai
    bra forever
.endproc

; The PPU registers this ROM does not set, to their power-on values.
.proc ClearRegisters
    .a8
    .i16
    ldx #$2101
:   stz $00, x
    inx
    cpx #$2134
    bne :-
    lda #$80
    sta $2115
    lda #$30
    sta $2130               ; colour maths off
    stz $2131
    lda #$E0
    sta $2132               ; fixed colour black
    rts
.endproc

; All 64 KiB of video memory to zero, by DMA from a zero byte.
.proc ClearVideoMemory
    .a8
    .i16
    ldx #0
    stx $2116
    lda #$09                ; a fixed source, two registers
    sta $4300
    lda #$18
    sta $4301
    ldx #.loword(Zero)
    stx $4302
    lda #.bankbyte(Zero)
    sta $4304
    ldx #0                  ; 65536 bytes
    stx $4305
    lda #$01
    sta $420B
    rts
.endproc

; The palette as --cgram wrote it, then the backdrop (colour 0) as the sub-palette's colour 0.
.proc LoadPalette
    .a8
    .i16
    rep #$20
    .a16
    lda f:ROM_CGRAM_BYTES
    sta map_entry
    sep #$20
    .a8
    stz $2121
    ldx #0
:   cpx map_entry
    beq :+
    lda f:ROM_CGRAM, x
    sta $2122
    inx
    bra :-
:   stz $2121
    lda f:ROM_BACKDROP
    sta $2122
    lda f:ROM_BACKDROP + 1
    sta $2122
    rts
.endproc

; Line i takes map rows 1 + 2 i (canvas row 0) and 2 + 2 i (canvas row 1), columns 1 to 30: canvas
; tile (r, c) at map column c + 1, so the text starts at pixel (8, 8 + 16 i) and may be 240 wide.
.proc WriteTileMap
    .a8
    .i16
    rep #$20
    .a16
    lda f:ROM_PALETTE
    and #$0007
    xba
    asl a
    asl a                   ; palette bits 10 to 12
    sta map_entry
    stz line                ; here: 2 i + r, the canvas row over all lines
each_row:
    lda line
    cmp #2 * ROM_MAX_LINES
    beq done
    inc a                   ; map row 1 + 2 i + r, column 1
    shift_left 5
    inc a
    clc
    adc #MAP_WORDS
    sta $2116
    lda line                ; tile 1 + 64 i + 32 r = 1 + 32 (2 i + r)
    shift_left 5
    inc a
    ora map_entry
    ldx #30
:   sta $2118
    inc a
    dex
    bne :-
    inc line
    bra each_row
done:
    sep #$20
    .a8
    rts
.endproc

.proc Ignore
    rti
.endproc

Zero: .byte 0

.segment "HEADER"
    ;      "123456789012345678901"
    .byte "VWF TEST ROM         "  ; title, 21 bytes
    .byte $20                      ; LoROM, slow
    .byte $00                      ; ROM only
    .byte $07                      ; 128 KiB
    .byte $00                      ; no RAM
    .byte $01                      ; North America
    .byte $00                      ; developer
    .byte $00                      ; version
    .word $FFFF                    ; checksum complement, filled in after the data
    .word $0000                    ; checksum

.segment "VECTORS"
    ; native: -, -, COP, BRK, ABORT, NMI, -, IRQ
    .word 0, 0, .loword(Ignore), .loword(Ignore), .loword(Ignore), .loword(Ignore), 0, .loword(Ignore)
    ; emulation: -, -, COP, -, ABORT, NMI, RESET, IRQ/BRK
    .word 0, 0, .loword(Ignore), 0, .loword(Ignore), .loword(Ignore), .loword(Reset), .loword(Ignore)
