// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The conversion pass with fuzzed settings: every character drawn, measured, trimmed and encoded
// without a fault, and a second pass over the same input, on the same pass object after all the
// history of the run, gives the very same bytes (or stops with the very same error).

#include "FuzzSupport.h"

#include "conversion/ConversionPass.h"
#include "platform/Error.h"
#include "platform/Fonts.h"
#include "platform/TextFile.h"

#include <QFontDatabase>

#include <optional>

namespace {

struct Fonts {
    QStringList names;
};

const Fonts& fonts()
{
    static const Fonts f = [] {
        Fonts out;
        for (const QString& file : {QStringLiteral(VELLOMAR_DEJAVU_SANS),
                                    QStringLiteral(VELLOMAR_TEST_DATA "/cli/block8.bdf")}) {
            const int id = QFontDatabase::addApplicationFont(file);
            if (id >= 0)
                out.names += QFontDatabase::applicationFontFamilies(id);
        }
        out.names << platform::kDefaultFontName << QStringLiteral("No Such Family");
        return out;
    }();
    return f;
}

// Sixteen colours per sub-palette: white, black, red, then greys; the faulty kind has an entry
// that does not convert, which stops a pass that searches it.
QStringList paletteLines(int kind)
{
    QStringList lines;
    for (int s = 0; s < 2; ++s) {
        lines << QStringLiteral("248 248 248") << QStringLiteral("000 000 000") << QStringLiteral("248 000 000");
        for (int i = 3; i < 16; ++i)
            lines << QStringLiteral("%1 %1 %1").arg(8 * i, 3, 10, QLatin1Char('0'));
    }
    if (kind == 2)
        lines[5] = QStringLiteral("12x 000 000");
    return lines;
}

struct Result {
    QByteArray tiles;
    QByteArray widths;
    QString error;
    int glyphs = 0;
    bool operator==(const Result&) const = default;
};

Result convert(conversion::ConversionPass& pass, conversion::FixedPassInputs& in)
{
    TSNESFontObject store(QStringLiteral("test"), 16, 1);
    conversion::PassHost host;
    Result r;
    try {
        pass.Convert(in, host, store);
    } catch (const platform::Error& e) {
        r.error = e.text();
    }
    r.glyphs = pass.LastResult().glyphs;
    r.tiles = store.TileBytes();
    r.widths = store.WidthBytes();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startGuiApplication();
    fonts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Kept from input to input with its surface and history; never destroyed, as the application
    // object it draws with outlives the run.
    static conversion::ConversionPass& shared = *new conversion::ConversionPass;
    fuzz::Bytes b(data, size);
    conversion::FixedPassInputs in;
    in.glyphs.fontName = fonts().names.value(b.u8() % fonts().names.size());
    const std::uint8_t sizeByte = b.u8();
    in.glyphs.fontSize = sizeByte < 224 ? 1 + sizeByte % 40 : sizeByte; // mostly small, now and then large
    in.depthCode = b.u8() % 4;                                    // 3 is no depth the program makes
    in.alignMode = b.u8() % 4;                                    // 0 and 3 are no alignment
    in.shadowOn = b.flag();
    in.shadowX = std::int8_t(b.u8());
    in.shadowY = std::int8_t(b.u8());
    in.textColor = b.u32() & 0xFFFFFF;
    in.shadowColor = b.u32() & 0xFFFFFF;
    in.paletteNumber = b.u16();
    const int paletteKind = b.u8() % 3;
    const bool planePairs = b.flag();
    const std::optional<TPalette> palette =
        paletteKind ? std::optional<TPalette>(TPalette(paletteLines(paletteKind), in.depthCode)) : std::nullopt;
    in.palette = palette ? &*palette : nullptr;
    in.lines = platform::splitLines(QString::fromUtf8(b.rest()));

    shared.SetByteOrder(planePairs ? conversion::TileByteOrder::PlanePairs : conversion::TileByteOrder::RowInterleaved);
    const Result first = convert(shared, in);
    fuzz::check(first.glyphs <= conversion::glyphCount(in.lines), "no more glyphs than characters");
    if (first.error.isEmpty())
        fuzz::check(first.glyphs == conversion::glyphCount(in.lines) && first.widths.size() == first.glyphs,
                    "a glyph and a width for every character");

    const Result second = convert(shared, in);
    fuzz::check(second == first, "the second pass gives the same bytes", in.lines.join(u'\n'));

    conversion::ConversionPass fresh;
    fresh.SetByteOrder(shared.ByteOrder());
    fuzz::check(convert(fresh, in) == first, "a fresh pass gives the same bytes", in.lines.join(u'\n'));
    return 0;
}
