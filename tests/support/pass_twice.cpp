// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Runs one job twice in a fresh process, each time on a new pass, and prints the width and tile
// bytes of each run on a line of its own, in hexadecimal. Arguments: a font file, a size in points,
// a depth code, and the characters as hexadecimal code points, separated by commas.

#include "conversion/ConversionPass.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: pass_twice FONT-FILE POINTS DEPTH CODE,CODE...\n");
        return 2;
    }
    const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    if (id < 0) {
        std::fprintf(stderr, "pass_twice: cannot load %s\n", argv[1]);
        return 1;
    }
    std::u32string text;
    for (const QString& code : QString::fromLatin1(argv[4]).split(u','))
        text += char32_t(code.toUInt(nullptr, 16));
    for (int run = 0; run < 2; ++run) {
        conversion::FixedPassInputs in;
        in.glyphs.fontName = QFontDatabase::applicationFontFamilies(id).value(0);
        in.glyphs.fontSize = QString::fromLatin1(argv[2]).toInt();
        in.depthCode = std::uint8_t(QString::fromLatin1(argv[3]).toUInt());
        in.alignMode = 2;
        in.lines = QStringList{QString::fromStdU32String(text)};
        conversion::ConversionPass pass;
        conversion::PassHost host;
        TSNESFontObject store(QStringLiteral("test"), 16, 1);
        pass.Convert(in, host, store);
        std::printf("%s %s\n", store.WidthBytes().toHex().constData(), store.TileBytes().toHex().constData());
    }
    return 0;
}
