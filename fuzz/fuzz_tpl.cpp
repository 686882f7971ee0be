// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The TPL conversion: the palette's lines become "TPL", a zero byte and three bytes per entry, or
// the error of the first entry that does not convert, or nothing without the signature.

#include "FuzzSupport.h"

#include "SNESImage/SNESImage.h"
#include "palette/TplPalette.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QBuffer>

#include <optional>

namespace {

struct Outcome {
    std::optional<QByteArray> bytes;
    QString error;
    bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome outcomeOf(F&& f)
{
    try {
        return {f(), QString()};
    } catch (const platform::Error& e) {
        return {std::nullopt, e.text()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    const Outcome outcome = outcomeOf([&] { return tpl::tplFromDevice(buffer); });

    const QStringList lines = platform::splitLatin1Lines(bytes);

    if (lines.isEmpty()) {
        fuzz::check(outcome.error == platform::listIndexOutOfBoundsText(0), "no lines", outcome.error);
        return 0;
    }
    if (lines.constFirst() != QLatin1String("JASC-PAL")) {
        fuzz::check(outcome.error.isEmpty() && !outcome.bytes, "no signature, nothing made");
        return 0;
    }
    if (!outcome.bytes) {
        fuzz::check(outcome.error.endsWith(QStringLiteral(" is not a valid integer value")), "error text",
                    outcome.error);
        return 0;
    }
    const QByteArray& tpl = *outcome.bytes;
    const qsizetype entries = std::max<qsizetype>(0, lines.size() - 3);
    fuzz::check(tpl.size() == 4 + 3 * entries, "size", QString::number(tpl.size()));
    fuzz::check(tpl.startsWith(QByteArray("TPL\0", 4)), "header");
    // Each entry's three bytes are the channels of the colour the palette reads from that line.
    for (qsizetype k = 0; k < entries; ++k) {
        const platform::Color c = parsePaletteLine(lines[3 + k]);
        const char* rgb = tpl.constData() + 4 + 3 * k;
        fuzz::check(std::uint8_t(rgb[0]) == (c & 0xFF) && std::uint8_t(rgb[1]) == ((c >> 8) & 0xFF) &&
                        std::uint8_t(rgb[2]) == ((c >> 16) & 0xFF),
                    "entry bytes", QString::number(k));
    }
    return 0;
}
