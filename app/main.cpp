#include "editor/U_Main.h"
#include "platform/WindowPlatform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vellomar"));
    QApplication::setApplicationVersion(QStringLiteral(VELLOMAR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vellomar.Vellomar"));

    TfomrMain window;
    fomrMain = &window;
    platform::installWindowPlatform(&window);
    window.show();
    const int result = app.exec();
    fomrMain = nullptr;
    return result == 0 ? 0 : result;
}
