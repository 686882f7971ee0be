// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Font files: an input either is refused with the program's error or registers families that draw a
// few characters without fault.

#include "FuzzSupport.h"

#include "platform/Canvas.h"
#include "platform/Error.h"
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::startGuiApplication();
    QTemporaryFile file;
    fuzz::check(file.open(), "temporary file");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    QStringList families;
    try {
        families = platform::loadFontFile(file.fileName());
    } catch (const platform::Error& e) {
        fuzz::check(e.text().contains(file.fileName()), "the message names the file", e.text());
        return 0;
    }
    fuzz::check(!families.isEmpty(), "an accepted file has a family");
    for (const QString& family : families) {
        platform::Canvas canvas(48, 48);
        canvas.setFontName(family);
        canvas.setFontSize(9);
        canvas.setFontColor(platform::kBlack);
        canvas.textOut(0, 0, QStringLiteral("A g\u00e9#"));
    }
    // Each input is its own font; the next one must not find this one's families.
    QFontDatabase::removeAllApplicationFonts();
    return 0;
}
