// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The plain way to draw a text's glyphs with Qt, the yardstick of a conversion's drawing: a
// program that registers a font file, takes the font at a size as the converter does (aliased,
// fully hinted) and draws each character of a text file one by one with QPainter::drawText into a
// QImage, a shadow one pixel down and right and the character over it, every character it meets
// (a character met again is drawn again). bench_cli starts it as it starts vellomar-convert.
//   plain_draw FONT-FILE TEXT-FILE POINTS

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: plain_draw FONT-FILE TEXT-FILE POINTS\n", stderr);
        return 2;
    }
    const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (id < 0 || !file.open(QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(file.readAll());
    QFont font(QFontDatabase::applicationFontFamilies(id).constFirst());
    font.setPixelSize(int(std::lround(QString::fromLocal8Bit(argv[3]).toInt() * 96.0 / 72.0)));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    const int ascent = QFontMetrics(font).ascent();

    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    int inked = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\n')
            continue;
        const QString character = QString::fromUcs4(&c, 1);
        image.fill(Qt::white);
        painter.setPen(QColor(0x00, 0x00, 0xF8));
        painter.drawText(1, 1 + ascent, character);
        painter.setPen(QColor(0x78, 0x78, 0x78));
        painter.drawText(0, ascent, character);
        inked += image.pixel(4, 4) != qRgb(255, 255, 255);
    }
    std::printf("%d\n", inked);
    return 0;
}
