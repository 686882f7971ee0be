// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The alphabet file reader with a save-and-reread round trip: whatever it accepts, it writes a
// file that reads back to the very same settings.

#include "FuzzSupport.h"

#include "platform/Error.h"
#include "settings/AlphabetReader.h"
#include "settings/AlphabetWriter.h"

#include <QBuffer>

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer input(&bytes);
    if (!input.open(QIODevice::ReadOnly))
        fuzz::fail("open buffer");

    settings::AlphabetSettings read;
    try {
        read = settings::AlphabetReader(input, QStringLiteral("fuzz.xfc")).settings();
    } catch (const platform::Error&) {
        return 0; // refused with the program's error
    }
    fuzz::check(!read.text.contains(u'\r'), "line breaks become LF");

    QByteArray saved;
    QBuffer output(&saved);
    if (!output.open(QIODevice::WriteOnly))
        fuzz::fail("open output");
    try {
        settings::writeAlphabetFile(output, read);
    } catch (const platform::Error& e) {
        fuzz::fail("what was read cannot be saved", e.text());
    }
    output.close();

    QBuffer again(&saved);
    if (!again.open(QIODevice::ReadOnly))
        fuzz::fail("open saved");
    settings::AlphabetSettings reread;
    try {
        reread = settings::AlphabetReader(again, QStringLiteral("saved.xfc")).settings();
    } catch (const platform::Error& e) {
        fuzz::fail("the saved file is refused", e.text());
    }
    fuzz::check(reread == read, "saved settings read back equal", QString::fromUtf8(saved));
    return 0;
}
