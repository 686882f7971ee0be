// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// A program that links Qt Core (and, built with FLOOR_LINKS_GUI, Qt Gui) and only prints a line:
// what loading those libraries costs a process before its main() runs. bench_cli runs both as the
// floors of the converter's answers (Qt Core alone) and of its conversions (Qt Gui too).

#ifdef FLOOR_LINKS_GUI
#include <QImage>
#endif
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
#ifdef FLOOR_LINKS_GUI
    if (argc > 99) // never: keeps the Gui library a real dependency
        return QImage(1, 1, QImage::Format_RGB32).width();
#else
    (void)argc;
#endif
    std::puts(qPrintable(QString::fromLocal8Bit(argv[0])));
    return 0;
}
