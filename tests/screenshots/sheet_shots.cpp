// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Sets a scene of the font sheet up for a screenshot, as a user would (the file dialogs and the
// sheet's grid answered from a script), then waits to be photographed.
//
// Usage: sheet_shots SCENE READY_FILE
//   SCENE: dialog (the dialog over examples/sheet/glyphs.png, its grid drawn), preview (the window
//   drawing the memo in the sheet's glyphs) or tiles (the tile view of the sheet's three colours).
//   READY_FILE is written once the scene shows; the program then runs until it is ended.

#include "support/TestDoubles.h"
#include "support/TestSupport.h"
#include "support/WindowSupport.h"

#include "editor/FontSheetDialog.h"
#include "editor/U_Main.h"
#include "platform/AtomicFile.h"

#include <QAction>
#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The example beside the sources: examples/sheet.
QString example(const char* name)
{
    return QStringLiteral(VELLOMAR_SOURCE_DIR "/examples/sheet/") + QLatin1String(name);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: sheet_shots SCENE READY_FILE\n", stderr);
        return 2;
    }
    const QString scene = QString::fromLocal8Bit(argv[1]);
    const QString ready = QString::fromLocal8Bit(argv[2]);
    testsupport::ErrorRecorder errors;
    testsupport::ScriptedFileChooser chooser;
    testsupport::ScriptedFontSizeAsker sizes;
    testsupport::ScriptedFontSheetAsker sheets;
    testsupport::dejaVuSans();
    QWidget* shown = nullptr;
    std::unique_ptr<TFontSheetDialog> dialog;
    std::unique_ptr<TfomrMain> w;

    if (scene == QLatin1String("dialog")) {
        dialog = std::make_unique<TFontSheetDialog>(example("glyphs.png"), QVariantMap());
        dialog->resize(900, 520);
        dialog->show();
        shown = dialog.get();
    } else if (scene == QLatin1String("preview") || scene == QLatin1String("tiles")) {
        w = std::make_unique<TfomrMain>(TfomrMain::User{chooser, sizes, errors.reporter(), &sheets});
        fomrMain = w.get();
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return 1;
        const testsupport::WindowControls ui(*w);
        // The example's alphabet file names the sheet and its palette.
        chooser.answer(example("sheet.xfc"));
        ui.Open1->trigger();
        if (scene == QLatin1String("tiles")) {
            ui.Convert1->trigger();
            ui.Tiles1->trigger();
            const testsupport::TileViewControls t(*w);
            t.SETileZoom->setValue(3);
        }
        shown = w.get();
    } else {
        std::fprintf(stderr, "sheet_shots: no scene \"%s\"\n", argv[1]);
        return 2;
    }
    if (!errors.texts().isEmpty()) {
        std::fprintf(stderr, "sheet_shots: %s\n", qPrintable(errors.texts().join(u'\n')));
        return 1;
    }
    QTimer::singleShot(1000, [&] { platform::writeFileAtomically(ready, QByteArray::number(qulonglong(shown->winId())) + '\n'); });
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return app.exec();
}
