// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Sets the real main window up for a screenshot of the tile view, as a user would through its
// menus and controls (the file dialogs answered from a script), then waits to be photographed.
//
// Usage: tile_view_shots SCENE READY_FILE
//   SCENE: 2bpp-shadow, 4bpp-palette or incomplete. READY_FILE is written once the window shows
//   the scene; the program then runs until it is ended.

#include "support/TestDoubles.h"
#include "support/TestSupport.h"
#include "support/WindowSupport.h"

#include "editor/U_Main.h"
#include "platform/AtomicFile.h"
#include "settings/AlphabetWriter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

struct Scene {
    const char* name;
    const char* palette;   // in tests/data/palette
    int depthItem;         // 0 1Bpp, 1 2Bpp, 2 4Bpp
    bool shadow;
    QAction* const testsupport::WindowControls::*size;
    int textEntry;         // swatch entries: text colour (and sub-palette), shadow colour
    int shadowEntry;
    const char* text;      // the memo
    const char* sample;    // the sample line
    char32_t selected;     // the glyph clicked in the view
    const char32_t* widthSet; // characters whose width is set by hand, with widths
    const int* widths;
    bool grid;             // the tile grid on
};

constexpr char32_t kSpacing[] = {U' ', U',', U'!', 0};
constexpr int kSpacingWidths[] = {3, 2, 2};
constexpr char32_t kNone[] = {0};

const Scene kScenes[] = {
    {"2bpp-shadow", "real_font_crlf.pal", 1, true, &testsupport::WindowControls::N91, 3, 1,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789 .,:;!?'\"()-+/", "Hello, World! Tiles at 2bpp.",
     U'W', kSpacing, kSpacingWidths, false},
    {"4bpp-palette", "real_tileset_crlf.pal", 2, true, &testsupport::WindowControls::N101, 2, 13,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789 .,!?", "Vellomar: 4bpp, real palette.", U'g',
     kSpacing, kSpacingWidths, true},
    {"incomplete", "real_font_crlf.pal", 1, true, &testsupport::WindowControls::N171, 3, 2,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789", "Tall glyphs: jumpy Qg", U'g', kNone, nullptr, false},
    // Nine full blocks at 1 bpp: the ninth lands on the first one's third tile row with the same
    // bytes, and the first is outlined all the same.
    {"same-bytes", "real_font_crlf.pal", 0, false, &testsupport::WindowControls::N131, 1, 2,
     "\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588", "Same bytes", U'\u2588', kNone, nullptr, false},
};

// The view pixel in the middle of a tile.
QPoint tileCentre(int tile, int zoom)
{
    const int side = 8 * zoom;
    return QPoint((tile % 16) * side + side / 2, (tile / 16) * side + side / 2);
}

int firstTileOf(TfomrMain& w, char32_t c)
{
    const conversion::TileMap& map = w.LastTileMap();
    const std::int32_t g = conversion::firstGlyphOf(map, c);
    return g < 0 || map.glyphs[std::size_t(g)].tileCount == 0 ? -1 : map.tiles[std::size_t(map.glyphs[std::size_t(g)].firstTile)].tile;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: tile_view_shots SCENE READY_FILE\n", stderr);
        return 2;
    }
    const QString sceneName = QString::fromLocal8Bit(argv[1]);
    const Scene* scene = nullptr;
    for (const Scene& s : kScenes) {
        if (sceneName == QLatin1String(s.name))
            scene = &s;
    }
    if (!scene) {
        std::fprintf(stderr, "tile_view_shots: no scene \"%s\"\n", argv[1]);
        return 2;
    }
    const QString ready = QString::fromLocal8Bit(argv[2]);

    testsupport::ErrorRecorder errors;
    testsupport::ScriptedFileChooser chooser;
    testsupport::ScriptedFontSizeAsker sizes;
    const QString family = testsupport::dejaVuSans();
    TfomrMain w({chooser, sizes, errors.reporter()});
    const testsupport::WindowControls ui(w);
    fomrMain = &w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;

    // The characters and settings from an alphabet file, then the palette, both through the File menu.
    QTemporaryDir dir;
    const QString alphabet = dir.filePath(QStringLiteral("font.xfc"));
    settings::AlphabetSettings s;
    s.text = QString::fromUtf8(scene->text);
    s.fontType = 1;
    s.align = 1;
    s.depth = scene->depthItem;
    s.fontName = family;
    s.shadow = scene->shadow;
    s.xDiff = 1;
    s.yDiff = 1;
    settings::writeAlphabetFile(alphabet, s);
    chooser.answer(alphabet);
    ui.Open1->trigger();
    chooser.answer(testsupport::dataPath(QStringLiteral("palette/") + QString::fromLatin1(scene->palette)));
    ui.OpenPaletteFile1->trigger();
    (ui.*(scene->size))->trigger();
    QTest::mouseClick(ui.ImageColorPalette, Qt::LeftButton, {}, QPoint((scene->textEntry % 16) * 10 + 5, (scene->textEntry / 16) * 10 + 5));
    QTest::mouseClick(ui.ImageColorPalette, Qt::RightButton, {},
                      QPoint((scene->shadowEntry % 16) * 10 + 5, (scene->shadowEntry / 16) * 10 + 5));

    ui.Convert1->trigger();
    ui.Tiles1->trigger();
    QApplication::processEvents();
    const testsupport::TileViewControls t(w);
    if (scene->grid)
        QTest::mouseClick(t.CBTileGrid, Qt::LeftButton);
    const int zoom = t.SETileZoom->value();
    for (int i = 0; scene->widthSet[i]; ++i) {
        QTest::mouseClick(t.TileView, Qt::LeftButton, {}, tileCentre(firstTileOf(w, scene->widthSet[i]), zoom));
        t.SEGlyphWidth->setValue(scene->widths[i]);
    }
    const int selected = firstTileOf(w, scene->selected);
    QTest::mouseClick(t.TileView, Qt::LeftButton, {}, tileCentre(selected, zoom));
    QTest::keyClicks(t.EditSample, QString::fromUtf8(scene->sample));
    QTest::mouseMove(t.TileView, tileCentre(selected, zoom));

    if (!errors.texts().isEmpty()) {
        std::fprintf(stderr, "tile_view_shots: %s\n", qPrintable(errors.texts().join(u'\n')));
        return 1;
    }
    // Once everything is painted, say so, and stay until ended.
    QTimer::singleShot(1000, [&] {
        platform::writeFileAtomically(ready, QByteArray::number(qulonglong(w.winId())) + '\n');
    });
    QTimer::singleShot(60000, &app, &QApplication::quit);
    return app.exec();
}
