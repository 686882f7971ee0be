#pragma once

// Helpers for tests that drive the real main window under the offscreen platform.

#include "editor/U_Main.h"
#include "platform/FileDialog.h"
#include "platform/Guard.h"
#include "support/TestSupport.h"

#include <QListWidget>
#include <QtTest>

#include <memory>

namespace testsupport {

// A shown main window with DejaVu Sans registered; errors are recorded instead of shown.
struct WindowFixture {
    platform::ErrorRecorder errors;
    platform::ScriptedFileChooser chooser;
    std::unique_ptr<TfomrMain> window;

    WindowFixture()
    {
        dejaVuSans();
        window = std::make_unique<TfomrMain>();
        fomrMain = window.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    ~WindowFixture() { fomrMain = nullptr; }

    TfomrMain& w() { return *window; }

    // The FontList index of a family, -1 when it is not listed.
    int fontIndex(const QString& family) const
    {
        const auto items = window->FontList->findItems(family, Qt::MatchExactly);
        return items.isEmpty() ? -1 : window->FontList->row(items.constFirst());
    }
};

} // namespace testsupport
