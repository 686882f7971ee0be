// A bare Qt window with the font database's family list, to the first painted window, then the
// process ends: what any window that lists the installed fonts costs.

#include "startup/FirstPaint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QListWidget>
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
    startup::endAtFirstPaint(window);
    window.show();
    return app.exec();
}
