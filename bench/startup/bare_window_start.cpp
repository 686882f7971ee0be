// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// A bare Qt window with the font database's family list, to the first painted window, then the
// process ends: what any window that lists the installed fonts costs. Given a width and a height,
// the window takes that size (the editor's, so that as many rows of the list are painted).

#include "startup/FirstPaint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QListWidget>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    list->addItems(QFontDatabase::families());
    layout->addWidget(list);
    if (argc == 3)
        window.resize(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt());
    startup::endAtFirstPaint(window);
    window.show();
    return app.exec();
}
