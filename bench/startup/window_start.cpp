// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The editor's start as its main() makes it, to the first painted window, then the process ends.
// bench_start runs it as a whole process.

#include "editor/U_Main.h"
#include "platform/WindowPlatform.h"
#include "startup/FirstPaint.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vellomar"));
    QApplication::setApplicationVersion(QStringLiteral(VELLOMAR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vellomar.Vellomar"));

    platform::WindowPlatform user;
    TfomrMain window({user.files(), user.fontSizes(), user.errors()});
    user.showOver(&window);
    fomrMain = &window;
    startup::endAtFirstPaint(window);
    window.show();
    return app.exec();
}
