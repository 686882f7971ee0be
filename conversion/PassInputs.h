// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// What the glyph conversion pass reads from the program that drives it, and how it reaches that
// program's event loop and cursor. The window answers from its live controls, so a change made
// between two characters takes effect at the next read; a batch tool answers from fixed settings.

#include "SNESImage/SNESImage.h"
#include "conversion/EncoderInputs.h"
#include "conversion/GlyphSources.h"
#include "platform/Color.h"
#include "platform/GlyphSource.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace conversion {

// Every value the pass depends on, each asked for at the moment the pass needs it: its own, and
// those it hands on to the tile encoder (the palette, the sub-palette number and the alignment).
class PassInputs : public EncoderInputs {
public:
    // The number of text lines; asked once, when the pass starts.
    virtual int LineCount() = 0;
    // The text of a line, asked when the pass begins it. A line that no longer exists is empty.
    virtual QString LineText(int line) = 0;
    // The glyph source the pass draws and measures a line's characters with; asked at the start
    // of each line, once its text is read. Unless the program gives a source of its own, the one
    // LineSource() describes (glyphSourceOf), made with the pass's font source fonts and the
    // source it made last, made: the pass keeps both from pass to pass, so that a font is looked
    // up once.
    virtual platform::GlyphSource& LineGlyphs(platform::FontSource& fonts, MadeGlyphs& made);
    // The glyph source of a line as the program describes it; asked by LineGlyphs. Unless the
    // program describes another, the toolkit font FontName() at FontSize() points.
    virtual GlyphSourceDescription LineSource() { return withFont({}); }
    // Font name and size in points of that toolkit font; asked by LineSource.
    virtual QString FontName() = 0;
    virtual int FontSize() = 0;
    // Whether the drop shadow is on; asked twice per character (before drawing the shadow and
    // before adding the offsets to the measured size).
    virtual bool ShadowOn() = 0;
    // The shadow's offsets; asked per character while the shadow is on, at both of those moments.
    virtual int ShadowX() = 0;
    virtual int ShadowY() = 0;
    // Colours 0x00BBGGRR; the shadow's while the shadow is on, the text's for every character.
    virtual platform::Color ShadowColor() = 0;
    virtual platform::Color TextColor() = 0;
    // The depth code (0, 1, 2 for 1, 2, 4 bits per pixel); asked once, when the pass starts.
    virtual std::uint8_t DepthCode() = 0;
    // The width byte set by hand for a character, none to keep the one its trim gives; asked once
    // per character, once it is trimmed. None unless a program sets widths.
    virtual std::optional<std::uint8_t> WidthOverride(char32_t) { return std::nullopt; }

protected:
    // The description with the font name and size read now from FontName() and FontSize().
    GlyphSourceDescription withFont(GlyphSourceDescription described)
    {
        described.fontName = FontName();
        described.fontSize = FontSize();
        return described;
    }
};

// The pass's way to the program around it. The defaults do nothing, which suits a program without
// an event loop or a cursor.
class PassHost {
public:
    virtual ~PassHost() = default;
    // Lets the event loop dispatch what is pending; called once before each character.
    virtual void DispatchPendingEvents() {}
    // Shows the busy cursor when a pass starts; RestoreCursor is called exactly once after it,
    // also when an error stops the pass.
    virtual void SetBusyCursor() {}
    virtual void RestoreCursor() {}
};

} // namespace conversion
