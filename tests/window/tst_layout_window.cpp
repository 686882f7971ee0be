// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The main window's layout, menus and dialogs, walked through the real widget tree.

#include "support/WindowSupport.h"

#include "conversion/ConversionPass.h"
#include "platform/WindowPlatform.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextCursor>
#include <QSplitter>
#include <QTemporaryDir>

namespace {

using Kind = platform::FileDialogRequest::Kind;

// Whether a widget is one the layout added around the controls: a splitter, a scroll area, a
// scroll area's viewport or an unnamed container.
bool layoutContainer(QWidget* w)
{
    return w->objectName().isEmpty() || qobject_cast<QSplitter*>(w) || qobject_cast<QAbstractScrollArea*>(w)
        || qobject_cast<QAbstractScrollArea*>(w->parentWidget());
}

// The control a widget is placed in: its nearest ancestor that the layout did not add.
QWidget* designParent(QWidget* w)
{
    QWidget* p = w->parentWidget();
    while (p && p->parentWidget() && layoutContainer(p))
        p = p->parentWidget();
    return p;
}

// Top-left of w in the coordinates of its design parent; the main window's children are placed in
// its client area, below the menu bar.
QPoint placeIn(QWidget* w, QWidget* parent, TfomrMain& window)
{
    // Both corners are mapped into window coordinates and subtracted, so however many splitters
    // and containers lie between w and parent, their offsets cancel out. For the window itself the
    // central widget is the origin. Without that, Panel1 would come out at 236 and the menu bar's
    // height instead of 236, 0. mapTo needs w to be a descendant of the window.
    QWidget* origin = parent == &window ? window.centralWidget() : parent;
    return w->mapTo(&window, QPoint(0, 0)) - origin->mapTo(&window, QPoint(0, 0));
}

// Reduces a control to one string that can be compared with the caption column of controls_data().
// A control of a type not tested for here gives an empty string, which matches the "" in its row.
QString captionOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    // Joining the items checks their number, text and order in a single comparison, as in
    // "Top|None" for CBAlign.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items.join(u'|');
    }
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    return QString();
}

// The control's own enabled flag, whatever its parent's says.
bool ownEnabled(QWidget* w)
{
    // Qt sets this attribute when setEnabled(false) is called on the widget itself, whereas
    // isEnabled() is also false inside a disabled parent. After givePalette(), SPEX therefore
    // counts as enabled here although GroupBox1 around it is still disabled.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// What "Open Palette File" leaves behind once it completes: a palette, and the palette-dependent
// controls enabled (the group box waits for the shadow tick).
void givePalette(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    const testsupport::LayoutControls l(w);
    w.FPalette = std::make_unique<TPalette>(QStringList{QStringLiteral("248 248 248"), QStringLiteral("  0   0   0")});
    for (QWidget* c : std::initializer_list<QWidget*>{ui.ImageColorPalette, ui.CBFontType, ui.CBAlign, ui.CBDepth,
                                                      ui.CBShadow, ui.SPEX, ui.SPEY, ui.LblPalNr, l.Label1, l.Label3,
                                                      l.Label4, l.Label5, l.Label6, l.Label8, l.Label9})
        c->setEnabled(true);
}

// The geometry of every named widget of the window shown outside the tile view, in window
// coordinates.
QMap<QString, QRect> placesOf(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    QMap<QString, QRect> places;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->objectName().isEmpty() && c->isVisible() && c != ui.TilesDock && !ui.TilesDock->isAncestorOf(c))
            places.insert(c->objectName(), QRect(c->mapTo(&w, QPoint(0, 0)), c->size()));
    }
    return places;
}

// Compares two sets of places widget by widget, so that a failure names the widget that moved.
void comparePlaces(const QMap<QString, QRect>& got, const QMap<QString, QRect>& expected)
{
    QCOMPARE(got.keys(), expected.keys());
    for (auto at = expected.begin(); at != expected.end(); ++at)
        QVERIFY2(got.value(at.key()) == at.value(),
                 qPrintable(QStringLiteral("%1 is at %2,%3 %4x%5, not %6,%7 %8x%9")
                                .arg(at.key())
                                .arg(got.value(at.key()).x()).arg(got.value(at.key()).y())
                                .arg(got.value(at.key()).width()).arg(got.value(at.key()).height())
                                .arg(at.value().x()).arg(at.value().y())
                                .arg(at.value().width()).arg(at.value().height())));
}

// The part of a widget that its ancestors leave in view, in window coordinates.
QRect shownPart(QWidget* c, QWidget* window)
{
    QRect shown(c->mapTo(window, QPoint(0, 0)), c->size());
    for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown & window->rect();
}

// Lets the layouts run that the last change asked for.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// The status bar's panel of the conversion's reports.
QLabel* reportPanel(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    for (QLabel* label : ui.StatusBar1->findChildren<QLabel*>()) {
        if (label->text() == ui.StatusBar1->PanelText(1))
            return label;
    }
    return nullptr;
}

// Whether a panel shows all of its text: each line within its width (or wrapped there), all lines
// within its height, and the panel itself not cut by the window.
bool showsWhole(QLabel* panel, TfomrMain& w)
{
    const QRect room = panel->contentsRect();
    const QStringList lines = panel->text().split(u'\n');
    int height = 0;
    if (panel->wordWrap()) {
        height = panel->heightForWidth(panel->width()) - 2 * panel->frameWidth();
        for (const QString& line : lines)
            for (const QString& word : line.split(u' '))
                if (panel->fontMetrics().horizontalAdvance(word) > room.width())
                    return false;
    } else {
        for (const QString& line : lines)
            if (panel->fontMetrics().horizontalAdvance(line) > room.width())
                return false;
        height = panel->fontMetrics().boundingRect(room, int(panel->alignment()), panel->text()).height();
    }
    return height <= room.height() && shownPart(panel, &w).size() == panel->size();
}

// A job that leaves three reports: twelve "g"s at 20 points are higher than a band, so that some are
// incomplete; the shadow's green is in sub-palette 1 only, so that its pixels match no colour of
// sub-palette 0; and the text is white, which leaves no ink.
void setUpThreeReports(TfomrMain& w)
{
    const testsupport::WindowControls ui(w);
    QStringList lines = testsupport::greyPaletteLines(2);
    lines[16 + 4] = QStringLiteral("000 250 000");
    w.FPalette = std::make_unique<TPalette>(lines, 2);
    ui.LblColor->SetColor(platform::kWhite);
    ui.LblShdawColor->SetColor(0x00FA00u);
    ui.CBShadow->setChecked(true);
    ui.N2091->trigger();
    ui.Charactersmemo->setPlainText(QString(12, u'g'));
}

QWidget* focused()
{
    // Null when no widget of the application has the keyboard focus, which is why hasFocus() tests
    // the result first.
    return QApplication::focusWidget();
}

bool hasFocus(QWidget* w)
{
    // A compound control often hands the keyboard to an inner widget, such as the line edit of a
    // spin box. A descendant or a focus proxy in either direction therefore counts as the control
    // itself.
    QWidget* f = focused();
    return f && (f == w || w->isAncestorOf(f) || f->focusProxy() == w || w->focusProxy() == f);
}

QStringList menuEntries(QMenu* menu)
{
    QStringList entries;
    for (QAction* a : menu->actions())
        entries.append(QStringLiteral("%1=%2").arg(a->objectName(), a->isSeparator() ? QStringLiteral("-")
                                                                                     : testsupport::shownCaption(a->text())));
    return entries;
}

} // namespace

class LayoutWindowTest : public QObject {
    Q_OBJECT
private slots:
    void window();
    void controls_data();
    void controls();
    void labelsFitBesideTheirFields();
    void statusBarPanels();
    void memoKeys();
    void memoTakesNoTextWithCommandKeys_data();
    void memoTakesNoTextWithCommandKeys();
    void memoEditingKeysKeepWorking();
    void accessKeysOpenMenusAndItems();
    void memoScrollsToLinesBelowItsHeight();
    void resizeRules();
    void shrinkingTakesHeightFromTheUpperArea();
    void reportsLeaveTheLayoutAsItWas();
    void reportsShowWhole_data();
    void reportsShowWhole();
    void reportsKeepTheirHeightBesideAPanelThatComesAndGoes();
    void smallWindowKeepsEverySettingInReach();
    void tabOrder_data();
    void tabOrder();
    void menus_data();
    void menus();
    void aboutBox();
    void menuItemsRunTheirHandlers_data();
    void menuItemsRunTheirHandlers();
    void convertItemRunsItsHandler();
    void previewPopup();
    void sizeItemsRunTheirHandlers_data();
    void sizeItemsRunTheirHandlers();
    void dialogs_data();
    void dialogs();
    void exportDialogsFollowTheList();
    void pictureFilterOffersReadableFormats();
    void toolkitDialogFollowsRequest_data();
    void toolkitDialogFollowsRequest();
};

void LayoutWindowTest::window()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    QCOMPARE(w.objectName(), QStringLiteral("fomrMain"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Vellomar V 0.9"));
    // The 799 x 680 area is the central widget's, without the menu bar, so the window as a whole
    // is taller. The other tests measure positions from this area.
    QCOMPARE(w.centralWidget()->size(), QSize(799, 680));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a menu bar 22 high
    // starting at 0 has its bottom at 21, and the central widget must start at 22.
    QCOMPARE(w.centralWidget()->y(), w.menuBar()->geometry().bottom() + 1);
    // frameGeometry() includes the window frame, so it is the outer corner that stands at 100,
    // 100, not the client area.
    QCOMPARE(w.frameGeometry().topLeft(), QPoint(100, 100));
    // A maximum above the starting size shows that the window is not fixed and can grow, which
    // resizeRules() depends on.
    QVERIFY(w.maximumSize().width() > 799 && w.maximumSize().height() > 680 + w.menuBar()->height());
    QCOMPARE(w.menuBar()->objectName(), QStringLiteral("MainMenu"));
    // pixelSize() is -1 for a font set in points. A size in pixels keeps the text in step with the
    // pixel positions of the layout whatever the screen's resolution.
    QCOMPARE(w.font().pixelSize(), 11);
}

void LayoutWindowTest::controls_data()
{
    // The two pairs of flags describe the same control before and after givePalette(). The enabled
    // flags are the control's own, as ownEnabled() reads them.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");   // an empty size: the control sizes itself to its caption
    QTest::addColumn<QString>("caption"); // items joined by "|"
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabledWithPalette");
    QTest::addColumn<bool>("shownWithPalette");

    // The name serves both as the row's tag and as the object name that controls() looks up, so a
    // failing row can be run alone by naming the control.
    const auto row = [](const char* name, const char* kind, const char* parent, QRect place, const char* caption,
                        bool enabled, bool shown, bool enabledWithPalette, bool shownWithPalette) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << QString::fromLatin1(parent)
                            << place << QString::fromLatin1(caption) << enabled << shown << enabledWithPalette
                            << shownWithPalette;
    };
    // A default QSize is -1 by -1 and so counts as empty. That sends controls() into the branch
    // that compares the size with sizeHint(), while the position is still checked exactly.
    const auto at = [](int x, int y) { return QRect(QPoint(x, y), QSize()); };

    // The numbers of the outer rows fit together: 233 for the list and 3 for the splitter give
    // 236, and 236 + 563 gives 799. Changing one width means changing its neighbours too.
    row("FontList", "QListWidget", "fomrMain", QRect(0, 0, 233, 680), "", true, true, true, true);
    row("Panel1", "QFrame", "fomrMain", QRect(236, 0, 563, 680), "", true, true, true, true);
    // Panel1 has a border of 1, so its contents span 561 of its 563 pixels, as in 384 + 177.
    // Downwards, 1 + 501 + 3 for the splitter gives 505, 505 + 19 gives 524, and 524 + 155 gives
    // 679, one short of 680 for the lower border.
    row("ImageFont", "TImage", "Panel1", QRect(1, 1, 384, 501), "", true, true, true, true);
    row("Panel2", "QFrame", "Panel1", QRect(385, 1, 177, 501), "", true, true, true, true);
    row("StatusBar1", "TStatusBar", "Panel1", QRect(1, 505, 561, 19), "", true, true, true, true);
    row("Charactersmemo", "QPlainTextEdit", "Panel1", QRect(1, 524, 561, 155), "", true, true, true, true);

    row("ImageColorPalette", "TImage", "Panel2", QRect(6, 9, 160, 160), "", false, true, true, true);
    // The font type label and its combo box stay hidden in both states. A palette enables them but
    // does not show them, and so tabOrder() skips the combo box.
    row("Label1", "QLabel", "Panel2", at(16, 181), "Font Type", false, false, true, false);
    row("CBFontType", "TComboBox", "Panel2", QRect(78, 175, 90, 21), "8x8|8x16|16x16", false, false, true, false);
    row("Label3", "QLabel", "Panel2", at(16, 206), "Align", false, true, true, true);
    row("CBAlign", "TComboBox", "Panel2", QRect(78, 202, 90, 21), "Top|None", false, true, true, true);
    row("Label4", "QLabel", "Panel2", at(16, 231), "Color Depth", false, true, true, true);
    row("CBDepth", "TComboBox", "Panel2", QRect(78, 227, 90, 21), "1Bpp|2Bpp|4Bpp", false, true, true, true);
    row("Label9", "QLabel", "Panel2", at(16, 258), "Color", false, true, true, true);
    // This swatch is enabled from the start, unlike the labels and combo boxes around it, and
    // givePalette() does not touch it.
    row("LblColor", "TColorSwatch", "Panel2", QRect(111, 256, 60, 17), "", true, true, true, true);
    row("LblPalNr", "QLabel", "Panel2", at(16, 282), "Palette Nr", false, true, true, true);
    row("CBShadow", "QCheckBox", "Panel2", QRect(6, 333, 97, 17), "Add Shadow", false, true, true, true);
    row("GroupBox1", "QGroupBox", "Panel2", QRect(14, 356, 145, 138), "Shadow", false, true, false, true);

    // Positions from here on are relative to GroupBox1. With a palette the controls' own flags
    // become true while the box stays disabled, so they cannot be used until the shadow is ticked.
    row("Label5", "QLabel", "GroupBox1", at(11, 21), "X Offset", false, true, true, true);
    row("SPEX", "TSpinEdit", "GroupBox1", QRect(72, 16, 60, 22), "", false, true, true, true);
    row("Label6", "QLabel", "GroupBox1", at(11, 49), "Y Offset", false, true, true, true);
    row("SPEY", "TSpinEdit", "GroupBox1", QRect(72, 44, 60, 22), "", false, true, true, true);
    row("Label8", "QLabel", "GroupBox1", at(11, 74), "Color", false, true, true, true);
    // The shadow's swatch keeps its own disabled flag even with a palette and a ticked shadow.
    row("LblShdawColor", "TColorSwatch", "GroupBox1", QRect(64, 72, 60, 17), "", false, true, false, true);
}

void LayoutWindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);
    QFETCH(bool, enabledWithPalette);
    QFETCH(bool, shownWithPalette);

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    auto* c = w.findChild<QWidget*>(name);
    QVERIFY2(c, qPrintable(name));
    QCOMPARE(QString::fromLatin1(c->metaObject()->className()), kind);
    QWidget* p = designParent(c);
    QVERIFY(p);
    QCOMPARE(p->objectName(), parent);
    QCOMPARE(placeIn(c, p, w), place.topLeft());
    if (!place.size().isEmpty())
        QCOMPARE(c->size(), place.size());
    else
        QCOMPARE(c->size(), c->sizeHint()); // a label as large as its caption
    QCOMPARE(captionOf(c), caption);
    QCOMPARE(ownEnabled(c), enabled);
    QCOMPARE(!c->isHidden(), shown);

    givePalette(w);
    QCOMPARE(ownEnabled(c), enabledWithPalette);
    QCOMPARE(!c->isHidden(), shownWithPalette);
    // Ticking the shadow changes the group box only.
    ui.CBShadow->setChecked(true);
    QCOMPARE(ownEnabled(c), name == QLatin1String("GroupBox1") ? true : enabledWithPalette);
    QCOMPARE(!c->isHidden(), shownWithPalette);
}

void LayoutWindowTest::labelsFitBesideTheirFields()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::LayoutControls l(w);
    // Each label ends before the field to its right begins, so no caption is cut off.
    const std::pair<QLabel*, QWidget*> pairs[] = {
        {l.Label1, ui.CBFontType}, {l.Label3, ui.CBAlign}, {l.Label4, ui.CBDepth}, {l.Label9, ui.LblColor},
        {l.Label5, ui.SPEX},       {l.Label6, ui.SPEY},    {l.Label8, ui.LblShdawColor},
    };
    for (const auto& [label, field] : pairs)
        QVERIFY2(label->geometry().right() < field->x(),
                 qPrintable(QStringLiteral("%1 ends at %2 in the font %3").arg(label->objectName())
                                .arg(label->geometry().right()).arg(w.font().family())));

    // A label keeps its place and grows with a longer caption.
    const QPoint at = ui.LblPalNr->pos();
    ui.LblPalNr->setText(QStringLiteral("Palette Number : 15"));
    QTRY_COMPARE(ui.LblPalNr->size(), ui.LblPalNr->sizeHint());
    QVERIFY(ui.LblPalNr->width() > ui.LblPalNr->fontMetrics().horizontalAdvance(QStringLiteral("Palette Number")));
    QCOMPARE(ui.LblPalNr->pos(), at);
    QCOMPARE(ui.LblColor->size(), QSize(60, 17)); // the swatches keep their fixed size
}

void LayoutWindowTest::statusBarPanels()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::LayoutControls l(w);
    // Panel 0 (the colour under the pointer) is 100 wide; panel 1, the conversion's reports, takes
    // the rest of the bar; panel 2, the notes on the result, waits hidden for a note.
    QCOMPARE(ui.StatusBar1->PanelCount(), 3);
    QCOMPARE(ui.StatusBar1->PanelWidth(0), 100);
    QTRY_VERIFY(ui.StatusBar1->PanelWidth(1) > ui.StatusBar1->width() - 100 - 20);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ui.StatusBar1->PanelText(i), QString());
    // The splitter lies directly on top of the status bar: its 3-pixel bar at 1, 502 in Panel1.
    QSplitterHandle* bar = l.Splitter2->handle(1);
    QVERIFY(bar);
    QCOMPARE(l.Splitter2->handleWidth(), 3);
    const QRect barRect = bar->contentsRect().translated(placeIn(bar, l.Panel1, w));
    QCOMPARE(barRect, QRect(1, 502, 561, 3));
    QSplitterHandle* bar1 = l.Splitter1->handle(1);
    QCOMPARE(l.Splitter1->handleWidth(), 3);
    QCOMPARE(bar1->contentsRect().translated(placeIn(bar1, &w, w)), QRect(233, 0, 3, 680));

    // The conversion surface: hidden, 558 x 25.
    QCOMPARE(l.FImageTest->parentWidget(), &w);
    QVERIFY(l.FImageTest->isHidden());
    QCOMPARE(l.FImageTest->size(), QSize(558, 25));
    QCOMPARE(l.FImageTest->Canvas()->image().size(), QSize(558, 25));
}

void LayoutWindowTest::memoKeys()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QPlainTextEdit* memo = ui.Charactersmemo;
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("c"));
    QCOMPARE(w.MemoLines(), (QStringList{QStringLiteral("ab"), QStringLiteral("c")}));
    QTest::keyClick(memo, Qt::Key_Tab); // moves the focus, types nothing
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab\nc"));
}

void LayoutWindowTest::memoTakesNoTextWithCommandKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    const auto row = [](const char* name, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text,
                        const QString& typed) {
        QTest::newRow(name) << int(key) << int(modifiers) << text << typed;
    };
    // Alt, Ctrl and Meta make a key a command: a key without a command types nothing.
    row("Alt+Q", Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"), QString());
    row("Alt+Shift+Q", Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("Q"), QString());
    row("Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, QStringLiteral("q"), QString());
    row("Ctrl+Alt+Q", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("q"), QString());
    row("Meta+Q", Qt::Key_Q, Qt::MetaModifier, QStringLiteral("q"), QString());
    row("Alt+2", Qt::Key_2, Qt::AltModifier, QStringLiteral("2"), QString());
    row("Alt+Space", Qt::Key_Space, Qt::AltModifier, QStringLiteral(" "), QString());
    // AltGr types the character of its level, as the toolkit on X11 reports it.
    row("AltGr+Q on a German keyboard", Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"),
        QStringLiteral("@"));
    row("AltGr+E on a German keyboard", Qt::Key_E, Qt::GroupSwitchModifier, QStringLiteral("\u20AC"),
        QStringLiteral("\u20AC"));
    row("AltGr+Shift", Qt::Key_Agrave, Qt::GroupSwitchModifier | Qt::ShiftModifier, QStringLiteral("\u00C0"),
        QStringLiteral("\u00C0"));
    row("Shift+Q", Qt::Key_Q, Qt::ShiftModifier, QStringLiteral("Q"), QStringLiteral("Q"));
}

// A key pressed with Alt, Ctrl or Meta never puts a character into the memo, whether or not a menu
// takes it; AltGr keeps typing.
void LayoutWindowTest::memoTakesNoTextWithCommandKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QPlainTextEdit* memo = ui.Charactersmemo;
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::sendKeyEvent(QTest::Click, memo, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab") + typed);
    QCOMPARE(f.errors.texts(), QStringList());
}

// The memo's own editing keys still work with the text the toolkit gives them.
void LayoutWindowTest::memoEditingKeysKeepWorking()
{
    testsupport::WindowFixture f;
    QPlainTextEdit* memo = f.ui().Charactersmemo;
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    const auto command = [&](Qt::Key key, char text) {
        QTest::sendKeyEvent(QTest::Click, memo, key, QString(QChar::fromLatin1(text)), Qt::ControlModifier);
    };
    command(Qt::Key_A, 'a'); // select all
    command(Qt::Key_C, '\x03');
    QTest::keyClick(memo, Qt::Key_End);
    command(Qt::Key_V, 'v');
    QCOMPARE(memo->toPlainText(), QStringLiteral("abab"));
    command(Qt::Key_Z, 'z');
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(memo->textCursor().position(), 0);
}

// Alt and a menu's letter open the menu instead of typing the letter; the item's letter then runs
// its command.
void LayoutWindowTest::accessKeysOpenMenusAndItems()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QPlainTextEdit* memo = ui.Charactersmemo;
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    for (const auto& [key, menu] : {std::pair{Qt::Key_F, ui.File1}, std::pair{Qt::Key_A, ui.Actioan1},
                                    std::pair{Qt::Key_O, ui.Options1}}) {
        QTest::keyClick(memo, key, Qt::AltModifier);
        QVERIFY2(menu->isVisible(), qPrintable(menu->objectName()));
        QCOMPARE(QApplication::activePopupWidget(), menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab"));

    // Alt+F, then O: "Open Alphabeth File".
    f.chooser.cancel();
    QTest::keyClick(memo, Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(ui.File1, Qt::Key_O);
    QCOMPARE(f.chooser.requests().size(), 1);
    QCOMPARE(f.chooser.requests().constFirst().title, QStringLiteral("Open Alphabet File"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab"));
    QCOMPARE(f.errors.texts(), QStringList());
}

void LayoutWindowTest::memoScrollsToLinesBelowItsHeight()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QPlainTextEdit* memo = ui.Charactersmemo;
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("line %1").arg(i);
    memo->setPlainText(twenty.join(u'\n'));
    QScrollBar* bar = memo->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // The last line is in view.
    QTextCursor end(memo->document());
    end.movePosition(QTextCursor::End);
    QVERIFY(memo->viewport()->rect().contains(memo->cursorRect(end).center()));
    QCOMPARE(w.MemoLines(), twenty);
}

// A bigger window gives its height to the memo and its width to the font list; the preview and the
// settings keep the size they are designed for, so no empty area opens beside or below them.
void LayoutWindowTest::resizeRules()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::LayoutControls l(w);
    const QPoint shadowAt = ui.CBShadow->pos();
    w.resize(w.width() + 200, w.height() + 150);
    QTRY_COMPARE(w.centralWidget()->size(), QSize(999, 830));

    QCOMPARE(ui.FontList->size(), QSize(433, 830));
    QCOMPARE(placeIn(l.Panel1, &w, w), QPoint(436, 0));
    QCOMPARE(l.Panel1->size(), QSize(563, 830));
    QCOMPARE(placeIn(ui.ImageFont, l.Panel1, w), QPoint(1, 1));
    QCOMPARE(ui.ImageFont->size(), QSize(384, 501));
    QCOMPARE(placeIn(l.Panel2, l.Panel1, w), QPoint(385, 1));
    QCOMPARE(l.Panel2->size(), QSize(177, 501));
    QCOMPARE(placeIn(ui.StatusBar1, l.Panel1, w), QPoint(1, 505));
    QCOMPARE(ui.StatusBar1->size(), QSize(561, 19));
    QCOMPARE(placeIn(ui.Charactersmemo, l.Panel1, w), QPoint(1, 524));
    QCOMPARE(ui.Charactersmemo->size(), QSize(561, 305));
    QCOMPARE(ui.CBShadow->pos(), shadowAt);
    QCOMPARE(w.PreviewCanvas().image().size(), QSize(384, 501));

    // Dragging the lower splitter up gives the memo more height; the status bar keeps its own, and
    // the settings scroll.
    l.Splitter2->setSizes({l.Splitter2->sizes().at(0) - 30, l.Splitter2->sizes().at(1) + 30});
    QCOMPARE(ui.StatusBar1->height(), 19);
    QCOMPARE(ui.Charactersmemo->height(), 335);
    QCOMPARE(ui.ImageFont->height(), 471);
    QCOMPARE(l.ScrollBox1->height(), 471);
    QCOMPARE(l.Panel2->height(), 501);
    // Dragged down, it stops where the upper area has its designed height.
    l.Splitter2->setSizes({l.Splitter2->sizes().at(0) + 100, l.Splitter2->sizes().at(1) - 100});
    QCOMPARE(ui.ImageFont->height(), 501);
    QCOMPARE(ui.Charactersmemo->height(), 305);
    // Dragging the left splitter changes the font list's width.
    l.Splitter1->setSizes({300, l.Splitter1->sizes().at(1) + 133});
    QCOMPARE(ui.FontList->width(), 300);
}

// A lower window takes its height from the preview and the settings alone: the settings scroll, the
// preview's surface keeps its size, and a redraw fills and grids only what the image shows.
void LayoutWindowTest::shrinkingTakesHeightFromTheUpperArea()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::LayoutControls l(w);
    w.resize(w.width(), w.height() - 200);
    QTRY_COMPARE(w.centralWidget()->size(), QSize(799, 480));
    QCOMPARE(ui.FontList->size(), QSize(233, 480));
    QCOMPARE(ui.ImageFont->size(), QSize(384, 301));
    QCOMPARE(l.ScrollBox1->height(), 301);
    QCOMPARE(l.Panel2->height(), 501);
    QCOMPARE(ui.StatusBar1->height(), 19);
    QCOMPARE(ui.Charactersmemo->height(), 155);
    QCOMPARE(w.PreviewCanvas().image().size(), QSize(384, 501));

    ui.ShowGrid1->trigger();
    const platform::Canvas& canvas = w.PreviewCanvas();
    QCOMPARE(canvas.pixel(3, 296), platform::Color(0xC0C0C0u)); // the last line the image shows
    QCOMPARE(canvas.pixel(3, 304), platform::kWhite);           // below it nothing is drawn
}

// The status bar is as high as the reports it shows, and no higher: a pass with three reports
// makes it three lines high once, at the memo's cost, and the same reports again change nothing.
// The preview and the settings keep their places throughout; a pass without reports puts every
// control back.
void LayoutWindowTest::reportsLeaveTheLayoutAsItWas()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUpThreeReports(w);
    settle();
    const QMap<QString, QRect> before = placesOf(w);

    ui.Convert1->trigger();
    settle();
    QCOMPARE(f.errors.texts(), QStringList());
    QCOMPARE(ui.StatusBar1->PanelText(1).count(u'\n'), 2);
    const QMap<QString, QRect> reported = placesOf(w);
    for (auto at = before.begin(); at != before.end(); ++at) {
        QWidget* c = w.findChild<QWidget*>(at.key());
        if (c != ui.Charactersmemo && !ui.Charactersmemo->isAncestorOf(c) && c != ui.StatusBar1
            && !ui.StatusBar1->isAncestorOf(c))
            QVERIFY2(reported.value(at.key()) == at.value(), qPrintable(at.key()));
    }
    QVERIFY(ui.StatusBar1->height() > TStatusBar::kMinimumHeight);
    QCOMPARE(ui.StatusBar1->height() + ui.Charactersmemo->height(), 174);

    for (int pass = 2; pass <= 20; ++pass) {
        ui.Convert1->trigger();
        settle();
    }
    comparePlaces(placesOf(w), reported);

    ui.LblColor->SetColor(platform::kBlack);
    ui.CBShadow->setChecked(false);
    ui.N131->trigger();
    ui.Charactersmemo->setPlainText(QStringLiteral("ok"));
    ui.Convert1->trigger();
    settle();
    QCOMPARE(ui.StatusBar1->PanelText(1), QString());
    comparePlaces(placesOf(w), before);
}

void LayoutWindowTest::reportsShowWhole_data()
{
    QTest::addColumn<QSize>("size"); // of the window's client area
    QTest::addColumn<bool>("stale"); // the text changed after the Convert: the note beside the reports
    QTest::newRow("799 x 680") << QSize(799, 680) << false;
    QTest::newRow("636 x 450") << QSize(636, 450) << false;
    QTest::newRow("799 x 680, changed since") << QSize(799, 680) << true;
    QTest::newRow("636 x 450, changed since") << QSize(636, 450) << true;
}

// Every line of the reports can be read in the bar: a line longer than the panel wraps, and the bar
// grows by the lines it takes. The warning for widths set for characters the text lacks names them
// all, which makes a line wider than the panel.
void LayoutWindowTest::reportsShowWhole()
{
    QFETCH(QSize, size);
    QFETCH(bool, stale);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    w.resize(size.width(), size.height() + w.menuBar()->height());
    setUpThreeReports(w);
    for (const char32_t c : std::u32string_view(U"vwxyz"))
        w.FWidthOverrides.set(c, 3);
    settle();
    const int previewHeight = ui.ImageFont->height();
    ui.Convert1->trigger();
    settle();
    if (stale) {
        ui.Charactersmemo->appendPlainText(QStringLiteral("A"));
        settle();
        QCOMPARE(ui.StatusBar1->PanelText(TfomrMain::kNotesPanel), QStringLiteral("Changed since the last Convert"));
    }
    QLabel* panel = reportPanel(w);
    QVERIFY(panel);
    QCOMPARE(panel->text().count(u'\n'), 3);
    QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text().section(u'\n', 3)) > panel->width());
    QVERIFY2(showsWhole(panel, w), qPrintable(QStringLiteral("%1 x %2: %3").arg(panel->width()).arg(panel->height())
                                                   .arg(panel->text())));
    QCOMPARE(shownPart(ui.Charactersmemo, &w).size(), ui.Charactersmemo->size());
    QVERIFY(ui.Charactersmemo->height() >= ui.Charactersmemo->minimumHeight());
    QCOMPARE(ui.ImageFont->height(), previewHeight);
}

// A panel that comes and goes beside the reports, such as the tile under the pointer, leaves the
// bar's height as it is.
void LayoutWindowTest::reportsKeepTheirHeightBesideAPanelThatComesAndGoes()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    setUpThreeReports(w);
    ui.Convert1->trigger();
    ui.Tiles1->trigger();
    settle();
    const int height = ui.StatusBar1->height();
    QVERIFY(height > TStatusBar::kMinimumHeight);
    const QMap<QString, QRect> places = placesOf(w);
    auto* view = testsupport::control<TPictureView>(w, "TileView");
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), view->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    settle();
    QVERIFY(!ui.StatusBar1->PanelText(3).isEmpty());
    QVERIFY(ui.StatusBar1->PanelWidth(1) < 300);
    QCOMPARE(ui.StatusBar1->height(), height);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    settle();
    QCOMPARE(ui.StatusBar1->PanelText(3), QString());
    comparePlaces(placesOf(w), places);
}

// In a window of 636 x 450 every setting can be brought into view and used, the group of the
// shadow's offsets last of all.
void LayoutWindowTest::smallWindowKeepsEverySettingInReach()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    const testsupport::LayoutControls l(w);
    givePalette(w);
    ui.CBShadow->setChecked(true);
    w.resize(636, 450);
    settle();
    QCOMPARE(w.size(), QSize(636, 450));
    QList<QWidget*> settings{ui.ImageColorPalette};
    for (QWidget* c : l.Panel2->findChildren<QWidget*>()) {
        if (!c->objectName().isEmpty() && c->isVisibleTo(l.Panel2))
            settings << c;
    }
    QVERIFY(settings.contains(ui.GroupBox1) && settings.contains(ui.SPEY) && settings.contains(ui.LblShdawColor));
    for (QWidget* c : std::as_const(settings)) {
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(p))
                scroll->ensureWidgetVisible(c, 0, 0);
        }
        settle();
        QVERIFY2(shownPart(c, &w).size() == c->size(),
                 qPrintable(QStringLiteral("%1: %2 x %3 of %4 x %5 in view").arg(c->objectName())
                                .arg(shownPart(c, &w).width()).arg(shownPart(c, &w).height())
                                .arg(c->width()).arg(c->height())));
    }
    // The last of them takes typed values there.
    ui.SPEY->setFocus();
    ui.SPEY->SetText(QString());
    QTest::keyClicks(ui.SPEY, QStringLiteral("3"));
    QCOMPARE(ui.SPEY->Value(), 3);
}

void LayoutWindowTest::tabOrder_data()
{
    // Each list starts with the stop after FontList and ends with FontList, so a row proves that
    // the tab chain is closed, not just its order.
    QTest::addColumn<bool>("palette");
    QTest::addColumn<bool>("shadow");
    QTest::addColumn<QStringList>("order");
    // Without a palette the controls of Panel2 that take the focus are disabled and therefore
    // skipped.
    QTest::newRow("no palette") << false << false
                                << QStringList{QStringLiteral("Charactersmemo"), QStringLiteral("FontList")};
    // SPEX and SPEY are missing here: their own flags are on, but the disabled GroupBox1 keeps the
    // focus out.
    QTest::newRow("palette") << true << false
                             << QStringList{QStringLiteral("Charactersmemo"), QStringLiteral("CBAlign"),
                                            QStringLiteral("CBDepth"), QStringLiteral("CBShadow"),
                                            QStringLiteral("FontList")};
    QTest::newRow("palette and shadow")
        << true << true
        << QStringList{QStringLiteral("Charactersmemo"), QStringLiteral("CBAlign"), QStringLiteral("CBDepth"),
                       QStringLiteral("CBShadow"), QStringLiteral("SPEX"), QStringLiteral("SPEY"),
                       QStringLiteral("FontList")};
}

void LayoutWindowTest::tabOrder()
{
    QFETCH(bool, palette);
    QFETCH(bool, shadow);
    QFETCH(QStringList, order);

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    if (palette)
        givePalette(w);
    ui.CBShadow->setChecked(shadow);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ui.FontList->setFocus();
    QTRY_VERIFY(hasFocus(ui.FontList));
    for (const QString& name : order) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        auto* expected = w.findChild<QWidget*>(name);
        QVERIFY2(hasFocus(expected), qPrintable(QStringLiteral("expected %1, focus on %2")
                                                    .arg(name, focused() ? focused()->objectName() : QString())));
    }
}

void LayoutWindowTest::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("File") << QStringLiteral("File1") << QStringLiteral("File")
                          << QStringList{QStringLiteral("Open1=Open Alphabeth File"),
                                         QStringLiteral("OpenPaletteFile1=Open Palette File"),
                                         QStringLiteral("OpenFontFile1=Open Font File"),
                                         QStringLiteral("OpenFontSheet1=Open Font Sheet\u2026"), QStringLiteral("N3=-"),
                                         QStringLiteral("SaveAlphabettoFile1=Save Alphabeth"),
                                         QStringLiteral("SaveConversiontoFile1=Save Conversion"),
                                         QStringLiteral("SaveGlyphSheet1=Save Glyph Sheet\u2026"),
                                         QStringLiteral("ExportWidths1=Export Widths\u2026"),
                                         QStringLiteral("ExportCharacterTable1=Export Character Table\u2026"),
                                         QStringLiteral("N2=-"), QStringLiteral("Exit1=Exit")};
    QTest::newRow("Action") << QStringLiteral("Actioan1") << QStringLiteral("Action")
                            << QStringList{QStringLiteral("Convert1=Convert"),
                                           QStringLiteral("SaveToBitMap=Save Preview To Bitmap"),
                                           QStringLiteral("LoadDatafromBMPfile1=Load Data from BMP file"),
                                           QStringLiteral("N1=-"),
                                           QStringLiteral("ConvertPaletteToTLPformat1=Convert Orvex Palette To TLP format"),
                                           QStringLiteral("ConvertPaletteToSNESCGRAM1=Convert Palette To SNES CGRAM\u2026"),
                                           QStringLiteral("MakeTestROM1=Make Test ROM\u2026")};
    QTest::newRow("Options") << QStringLiteral("Options1") << QStringLiteral("Options")
                             << QStringList{QStringLiteral("ShowGrid1=ShowGrid"),
                                            QStringLiteral("SNES4BppPlaneOrder1=SNES 4Bpp Plane Order"),
                                            QStringLiteral("Tiles1=Tiles")};
    QTest::newRow("Help") << QStringLiteral("Help1") << QStringLiteral("Help")
                          << QStringList{QStringLiteral("AboutVellomar1=About Vellomar"), QStringLiteral("AboutQt1=About Qt")};
}

void LayoutWindowTest::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    QStringList bar;
    for (QAction* a : w.menuBar()->actions())
        bar.append(a->menu() ? a->menu()->objectName() : a->text());
    QCOMPARE(bar, (QStringList{QStringLiteral("File1"), QStringLiteral("Actioan1"), QStringLiteral("Options1"),
                               QStringLiteral("Help1")}));

    auto* m = w.findChild<QMenu*>(menu);
    QVERIFY(m);
    QCOMPARE(testsupport::shownCaption(m->title()), title);
    QCOMPARE(menuEntries(m), entries);
    // Every item has an access key of its own in its menu, and no shortcut key.
    QSet<QString> keys;
    for (QAction* a : m->actions()) {
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->objectName()));
        QVERIFY2(a->isEnabled() && a->isVisible(), qPrintable(a->objectName()));
        if (a->isSeparator())
            continue;
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        QVERIFY2(!key.isEmpty(), qPrintable(a->objectName()));
        QVERIFY2(!keys.contains(key.toString()), qPrintable(a->objectName()));
        keys.insert(key.toString());
    }
    // The menu's own key, Alt and its marked letter, is one of the bar's.
    QSet<QString> bar_keys;
    for (QAction* a : w.menuBar()->actions())
        bar_keys.insert(QKeySequence::mnemonic(a->text()).toString());
    QCOMPARE(bar_keys.size(), 4);
    QVERIFY(bar_keys.contains(QKeySequence::mnemonic(m->title()).toString()));
}

// Help, "About Vellomar": the version, the licence and the home page, shown over the window
// without stopping it; the window's title and state stay as they are.
void LayoutWindowTest::aboutBox()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    auto* about = w.findChild<QAction*>(QStringLiteral("AboutVellomar1"));
    QVERIFY(about);
    about->trigger();
    auto* box = w.findChild<QMessageBox*>(QStringLiteral("AboutBox"));
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("About Vellomar"));
    for (const QString& part : {QStringLiteral("Vellomar " VELLOMAR_VERSION), QStringLiteral("MIT licence"),
                                QStringLiteral("https://github.com/vellomar/vellomar"),
                                QStringLiteral("2027 The Vellomar developers")})
        QVERIFY2(box->text().contains(part), qPrintable(box->text()));
    box->accept();
    QTRY_VERIFY(!w.findChild<QMessageBox*>(QStringLiteral("AboutBox")));
    QVERIFY(f.errors.texts().isEmpty());
}

void LayoutWindowTest::menuItemsRunTheirHandlers_data()
{
    // The request kind travels as an int, which Qt Test can store and print without the enum being
    // registered as a meta type.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    const auto row = [](const char* item, Kind kind, const char* title) {
        QTest::newRow(item) << QString::fromLatin1(item) << int(kind) << QString::fromLatin1(title);
    };
    row("Open1", Kind::Open, "Open Alphabet File");
    row("OpenPaletteFile1", Kind::Open, "Open Palette file");
    row("OpenFontFile1", Kind::Open, "Open Font File");
    row("SaveAlphabettoFile1", Kind::Save, "Save Alphabet");
    row("SaveConversiontoFile1", Kind::Save, "Save Font Data to File");
    row("SaveToBitMap", Kind::SavePicture, "Save Preview");
    // The picture dialog asks with an empty title. toolkitDialogFollowsRequest() shows that the
    // toolkit's own title then appears.
    row("LoadDatafromBMPfile1", Kind::OpenPicture, "");
    row("ConvertPaletteToTLPformat1", Kind::Open, "Open Palette file");
}

void LayoutWindowTest::menuItemsRunTheirHandlers()
{
    QFETCH(QString, item);
    QFETCH(int, kind);
    QFETCH(QString, title);

    testsupport::WindowFixture f;
    auto* a = f.w().findChild<QAction*>(item);
    QVERIFY(a);
    // The answer has to be set before the trigger, because the handler asks for a file while
    // trigger() is running.
    f.chooser.cancel();
    a->trigger();
    // Exactly one request shows that the action is connected once and that a cancel does not lead
    // to a second question. It also makes sure that constFirst() below has an element.
    QCOMPARE(f.chooser.requests().size(), 1);
    QCOMPARE(int(f.chooser.requests().constFirst().kind), kind);
    QCOMPARE(f.chooser.requests().constFirst().title, title);
    // Cancelling is not an error, so no message may be reported.
    QCOMPARE(f.errors.texts(), QStringList());
}

void LayoutWindowTest::convertItemRunsItsHandler()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.Charactersmemo->setPlainText(QStringLiteral("AB"));
    QVERIFY(!w.FConversion);
    // "Convert" shows no dialog; it converts the memo's characters.
    ui.Convert1->trigger();
    QVERIFY(f.chooser.requests().isEmpty());
    QCOMPARE(f.errors.texts(), QStringList());
    QVERIFY(w.FConversion);
    QCOMPARE(w.FConversion->LastResult().glyphs, 2);
    QCOMPARE(w.FFontData->WidthCount(), 2);
    QVERIFY(w.FFontData->TileBytes().count('\0') < TSNESFontObject::kTileAreaSize);
}

void LayoutWindowTest::previewPopup()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    givePalette(w);
    const QPoint at(40, 30);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, ui.ImageFont->mapToGlobal(at));
    QApplication::sendEvent(ui.ImageFont, &event);
    QTRY_VERIFY(ui.PMGraphPreview->isVisible());

    const QList<QAction*> top = ui.PMGraphPreview->actions();
    QCOMPARE(top.size(), 1);
    QCOMPARE(top.constFirst()->text(), QStringLiteral("Size..."));
    QCOMPARE(top.constFirst()->menu(), ui.Font1);
    QStringList shown;
    for (QAction* a : ui.Font1->actions()) {
        QVERIFY(a->isCheckable());
        QCOMPARE(a->actionGroup(), ui.FontSizeGroup);
        if (a->isVisible())
            shown.append(a->text());
    }
    QCOMPARE(shown, (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("13"),
                                 QStringLiteral("Other Size\u2026")}));
    QVERIFY(ui.N131->isChecked());
    QVERIFY(ui.FontSizeGroup->isExclusive());
    ui.PMGraphPreview->close();
}

void LayoutWindowTest::sizeItemsRunTheirHandlers_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("size");
    // The size has to be read from the table, not from the object name: N171 sets 16 and N2091
    // sets 20.
    QTest::newRow("9") << QStringLiteral("N91") << 9;
    QTest::newRow("10") << QStringLiteral("N101") << 10;
    // This item is already checked when the window opens, so the row shows that choosing the
    // current size still redraws.
    QTest::newRow("13 again") << QStringLiteral("N131") << 13;
    QTest::newRow("14, hidden") << QStringLiteral("N141") << 14;
    QTest::newRow("16, hidden") << QStringLiteral("N171") << 16;
    QTest::newRow("20, hidden") << QStringLiteral("N2091") << 20;
}

void LayoutWindowTest::sizeItemsRunTheirHandlers()
{
    QFETCH(QString, item);
    QFETCH(int, size);

    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    auto* a = w.findChild<QAction*>(item);
    QVERIFY(a);
    QVERIFY(ui.Font1->actions().contains(a));
    a->trigger();
    QCOMPARE(int(w.FFontSize), size);
    QCOMPARE(w.RefreshCount(), 1);
    QCOMPARE(ui.FontSizeGroup->checkedAction(), a);
    // Chosen again, it stays checked and redraws again.
    a->trigger();
    QCOMPARE(int(w.FFontSize), size);
    QCOMPARE(ui.FontSizeGroup->checkedAction(), a);
    QCOMPARE(w.RefreshCount(), 2);

    // The handler checks its own item, the hidden ones too, which no menu shows.
    using Handler = void (TfomrMain::*)(QObject*);
    const QHash<QString, Handler> handlers{{QStringLiteral("N91"), &TfomrMain::N91Click},
                                           {QStringLiteral("N101"), &TfomrMain::N101Click},
                                           {QStringLiteral("N131"), &TfomrMain::N131Click},
                                           {QStringLiteral("N141"), &TfomrMain::N141Click},
                                           {QStringLiteral("N171"), &TfomrMain::N171Click},
                                           {QStringLiteral("N2091"), &TfomrMain::N2091Click}};
    QAction* other = a == ui.N91 ? ui.N101 : ui.N91;
    other->trigger();
    QCOMPARE(ui.FontSizeGroup->checkedAction(), other);
    (w.*handlers.value(item))(a);
    QCOMPARE(int(w.FFontSize), size);
    QCOMPARE(ui.FontSizeGroup->checkedAction(), a);
    QCOMPARE(w.RefreshCount(), 4);
}

void LayoutWindowTest::dialogs_data()
{
    // A filter is a chain of description and pattern pairs separated by "|". The default extension
    // is written without its dot, which dialogs() adds.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter"); // empty: checked on its own
    QTest::addColumn<QString>("defaultExt");
    QTest::addColumn<bool>("mustExist");
    const auto row = [](const char* dialog, Kind kind, const char* title, const char* filter, const char* ext,
                        bool mustExist) {
        QTest::newRow(dialog) << QString::fromLatin1(dialog) << int(kind) << QString::fromLatin1(title)
                              << QString::fromLatin1(filter) << QString::fromLatin1(ext) << mustExist;
    };
    row("OpenTextFile", Kind::Open, "Open Alphabet File", "Alphabet File (*.xfc)|*.xfc", "xfc", false);
    row("SaveTextFile", Kind::Save, "Save Alphabet", "Alphabet File (*.xfc)|*.xfc", "xfc", false);
    row("SaveConversion", Kind::Save, "Save Font Data to File", "Binaries|*.bin", "bin", false);
    // The palette dialog is the one that insists on an existing file. It has no default extension,
    // so a typed name is left alone.
    row("ODPaletteFile", Kind::Open, "Open Palette file", "Orvex Palettes|*.pal|Any File|*.*", "", true);
    row("SavePreview", Kind::SavePicture, "Save Preview", "Bitmaps (*.bmp)|*.bmp", "", false);
    row("OPDImage", Kind::OpenPicture, "", "", "", false);
}

namespace {
platform::FileDialog& dialogNamed(TfomrMain& w, const QString& name)
{
    if (name == QLatin1String("OpenTextFile"))
        return w.OpenTextFile;
    if (name == QLatin1String("SaveTextFile"))
        return w.SaveTextFile;
    if (name == QLatin1String("SaveConversion"))
        return w.ExportDialog(conversion::ExportKind::Tiles);
    if (name == QLatin1String("ODPaletteFile"))
        return w.ODPaletteFile;
    if (name == QLatin1String("SavePreview"))
        return w.ExportDialog(conversion::ExportKind::Preview);
    return w.OPDImage;
}
} // namespace

void LayoutWindowTest::dialogs()
{
    QFETCH(QString, dialog);
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QString, defaultExt);
    QFETCH(bool, mustExist);

    testsupport::WindowFixture f;
    platform::FileDialog& d = dialogNamed(f.w(), dialog);
    QCOMPARE(int(d.kind()), kind);
    QCOMPARE(d.Title(), title);
    if (!filter.isEmpty())
        QCOMPARE(d.Filter(), filter);
    QCOMPARE(d.DefaultExt(), defaultExt);
    QCOMPARE(d.FileMustExist(), mustExist);

    // A name typed without an extension gets the default one, or stays exactly as typed.
    const QString typed = QStringLiteral("/tmp/vellomar-dialog/name");
    f.chooser.answer(typed);
    QVERIFY(d.Execute(f.chooser));
    const QString chosen = defaultExt.isEmpty() ? typed : typed + u'.' + defaultExt;
    QCOMPARE(d.FileName(), chosen);
    // Opened again, it offers the file chosen last; a cancel keeps it.
    f.chooser.cancel();
    QVERIFY(!d.Execute(f.chooser));
    QCOMPARE(f.chooser.requests().at(1).initialFile, chosen);
    QCOMPARE(d.FileName(), chosen);
}

// Each export the window saves asks the dialog of its row. The two width tables are one window
// save and ask one dialog, which keeps the file type and the name chosen last for both; every
// other save has a dialog of its own.
void LayoutWindowTest::exportDialogsFollowTheList()
{
    testsupport::WindowFixture f;
    QHash<const platform::FileDialog*, QString> titles;
    for (const conversion::ExportFormat& format : conversion::exportFormats()) {
        if (!format.window)
            continue;
        const platform::FileDialog& d = f.w().ExportDialog(format.kind);
        QCOMPARE(d.kind(), format.window->dialogKind);
        QCOMPARE(d.Title(), format.window->title);
        QCOMPARE(d.Filter(), format.window->filter);
        QCOMPARE(d.DefaultExt(), format.window->defaultExt);
        QVERIFY(!d.FileMustExist());
        titles.insert(&d, d.Title());
    }
    QCOMPARE(&f.w().ExportDialog(conversion::ExportKind::WidthsC), &f.w().ExportDialog(conversion::ExportKind::WidthsAsm));
    QStringList distinct = titles.values();
    distinct.removeDuplicates();
    QCOMPARE(distinct.size(), titles.size());
}

void LayoutWindowTest::pictureFilterOffersReadableFormats()
{
    testsupport::WindowFixture f;
    // Splitting gives descriptions at even positions and patterns at odd ones. At least four parts
    // means the combined pair plus one format.
    const QStringList parts = f.w().OPDImage.Filter().split(u'|');
    QVERIFY(parts.size() >= 4);
    QCOMPARE(parts.size() % 2, 0);

    QStringList singles;
    // Starting at 2 leaves out the combined pair. The even count checked above keeps i + 1 in
    // range.
    for (qsizetype i = 2; i < parts.size(); i += 2) {
        QVERIFY2(parts[i].contains(u'('), qPrintable(parts[i]));
        singles += parts[i + 1].split(u';');
    }
    // All together first, then each alone: the first pair's patterns are the others' together.
    QStringList all = parts[1].split(u';');
    // A set drops repeats, so equal sizes mean that no pattern is listed twice in the combined
    // entry.
    QCOMPARE(all.size(), QSet<QString>(all.begin(), all.end()).size());
    all.sort();
    singles.sort();
    // One pattern may belong to more than one format, so repeats are allowed among the single
    // entries and removed before comparing. Sorting makes the order irrelevant.
    singles.removeDuplicates();
    QCOMPARE(all, singles);
    QVERIFY(all.contains(QStringLiteral("*.bmp")));
    QVERIFY(all.contains(QStringLiteral("*.png")));

    // Every format the readers support is offered under its own name.
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        if (format == "cur")
            continue; // cursors are read as icons and have no picture type of their own
        QVERIFY2(all.contains(QStringLiteral("*.") + QString::fromLatin1(format)), format.constData());
    }
}

void LayoutWindowTest::toolkitDialogFollowsRequest_data()
{
    // nameFilters is the form Qt expects, with the patterns in brackets after the description and
    // spaces between them.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultExt");
    QTest::addColumn<bool>("mustExist");
    QTest::addColumn<QStringList>("nameFilters");
    // The description already has its pattern in brackets, so it must not be added a second time.
    // "Binaries" in the next row has none and becomes "Binaries (*.bin)".
    QTest::newRow("alphabet open") << int(Kind::Open) << QStringLiteral("Alphabet File (*.xfc)|*.xfc")
                                   << QStringLiteral("xfc") << false
                                   << QStringList{QStringLiteral("Alphabet File (*.xfc)")};
    QTest::newRow("conversion save") << int(Kind::Save) << QStringLiteral("Binaries|*.bin") << QStringLiteral("bin")
                                     << false << QStringList{QStringLiteral("Binaries (*.bin)")};
    // "*.*" has to turn into "*", because in Qt's matching it would leave out names without a dot.
    QTest::newRow("palette open") << int(Kind::Open) << QStringLiteral("Orvex Palettes|*.pal|Any File|*.*")
                                  << QString() << true
                                  << QStringList{QStringLiteral("Orvex Palettes (*.pal)"), QStringLiteral("Any File (*)")};
    QTest::newRow("picture open") << int(Kind::OpenPicture) << QStringLiteral("All (*.bmp *.png)|*.bmp;*.png|PNG|*.png")
                                  << QString() << false
                                  << QStringList{QStringLiteral("All (*.bmp *.png)"), QStringLiteral("PNG (*.png)")};
    QTest::newRow("picture save") << int(Kind::SavePicture) << QStringLiteral("Bitmaps (*.bmp)|*.bmp") << QString()
                                  << false << QStringList{QStringLiteral("Bitmaps (*.bmp)")};
}

void LayoutWindowTest::toolkitDialogFollowsRequest()
{
    QFETCH(int, kind);
    QFETCH(QString, filter);
    QFETCH(QString, defaultExt);
    QFETCH(bool, mustExist);
    QFETCH(QStringList, nameFilters);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A real picture is written so that the dialog has an existing folder to open in and a file to
    // preview. The directory and its contents are removed when dir goes out of scope.
    const QString last = dir.filePath(QStringLiteral("last.png"));
    QImage lastPicture(3, 3, QImage::Format_RGB32);
    lastPicture.fill(Qt::red);
    QVERIFY(lastPicture.save(last, "PNG"));

    platform::FileDialogRequest request;
    request.kind = Kind(kind);
    request.title = request.kind == Kind::OpenPicture ? QString() : QStringLiteral("A title");
    request.filter = filter;
    request.defaultExt = defaultExt;
    request.fileMustExist = mustExist;
    request.initialFile = last;
    // The dialog is built and inspected but not run, so the test needs no user and no event loop.
    const auto dialog = platform::makeFileDialog(request, nullptr);

    const bool save = request.kind == Kind::Save || request.kind == Kind::SavePicture;
    const bool picture = request.kind == Kind::OpenPicture || request.kind == Kind::SavePicture;
    if (request.title.isEmpty())
        QVERIFY(!dialog->windowTitle().isEmpty()); // the toolkit's own title
    else
        QCOMPARE(dialog->windowTitle(), request.title);
    QCOMPARE(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist. It applies to saving and to the open
    // dialogs that do not insist on an existing file.
    QCOMPARE(dialog->fileMode(), mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QCOMPARE(dialog->nameFilters(), nameFilters);
    QCOMPARE(dialog->selectedNameFilter(), nameFilters.constFirst());
    QCOMPARE(dialog->defaultSuffix(), defaultExt);
    // With this option Qt's dialog does not ask before an existing file is replaced.
    QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    // The dialog has to be Qt's own widget, since a preview label cannot be placed inside the
    // platform's native one.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // ReadOnly would stop the user from creating or renaming folders in the dialog.
    QVERIFY(!dialog->testOption(QFileDialog::ReadOnly));
    QVERIFY(dialog->isSizeGripEnabled());
    // Both paths go through QDir, so a difference in how they are written does not count.
    QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    // The picture dialogs show the offered file beside the list.
    auto* preview = dialog->findChild<QLabel*>(QStringLiteral("picturePreview"));
    // The comparison works both ways: the picture kinds must have the label and the plain ones
    // must not.
    QCOMPARE(preview != nullptr, picture);
    if (preview)
        QCOMPARE(preview->pixmap().size(), QSize(3, 3));
}

// The macro supplies main() with a QApplication, which widgets need. The moc output is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LayoutWindowTest)
#include "tst_layout_window.moc"
