#pragma once

// What the glyph conversion pass reads from the program that drives it, and how it reaches that
// program's event loop and cursor. The window answers from its live controls, so a change made
// between two characters takes effect at the next read; a batch tool answers from fixed settings.

#include "SNESImage/SNESImage.h"
#include "conversion/EncoderInputs.h"
#include "platform/Color.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace conversion {

// Every value the pass depends on, each asked for at the moment the pass needs it: its own, and
// those it hands on to the tile encoder (the palette, the sub-palette number and the alignment).
class PassInputs : public EncoderInputs {
public:
    // The number of text lines; asked once, when the pass starts.
    virtual int LineCount() = 0;
    // The text of a line, asked when the pass begins it. A line that no longer exists is empty.
    virtual QString LineText(int line) = 0;
    // Font name and size in points; asked at the start of each line.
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

// Fixed settings for a pass without a window. The palette is not owned and must outlive the pass.
struct FixedPassInputs : PassInputs {
    QStringList lines;
    QString fontName = QStringLiteral("Default");
    int fontSize = 13;
    bool shadowOn = false;
    int shadowX = 1;
    int shadowY = 1;
    platform::Color shadowColor = platform::kBlack;
    platform::Color textColor = platform::kBlack;
    std::uint8_t depthCode = 0;
    const TPalette* palette = nullptr;
    std::uint16_t paletteNumber = 0;
    std::uint8_t alignMode = 2;

    int LineCount() override { return int(lines.size()); }
    QString LineText(int line) override { return lines.value(line); }
    QString FontName() override { return fontName; }
    int FontSize() override { return fontSize; }
    bool ShadowOn() override { return shadowOn; }
    int ShadowX() override { return shadowX; }
    int ShadowY() override { return shadowY; }
    platform::Color ShadowColor() override { return shadowColor; }
    platform::Color TextColor() override { return textColor; }
    std::uint8_t DepthCode() override { return depthCode; }
    const TPalette* Palette() override { return palette; }
    std::uint16_t PaletteNumber() override { return paletteNumber; }
    std::uint8_t AlignMode() override { return alignMode; }
};

} // namespace conversion
