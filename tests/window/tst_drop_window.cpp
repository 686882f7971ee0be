// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Files dropped on the window: each opens as the open command of its kind opens it, wherever it is
// dropped; an address is never typed into the memo, while dropped text still is.

#include "support/WindowSupport.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

namespace {

QString dataFile(const char* relative)
{
    return testsupport::dataPath(QString::fromLatin1(relative));
}

// What the window answered to a drag.
struct DropAnswer {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag that enters the window's toolkit window over the middle of `on`, moves and drops there,
// as the window system delivers it; then the events the drop left are handled. Offered as a copy
// or a move, proposed as a move, as a file manager offers files.
DropAnswer dropOn(TfomrMain& w, QWidget* on, const QMimeData& data)
{
    const QPointF at = on->mapTo(&w, on->rect().center());
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QWindow* window = w.windowHandle();
    QDragEnterEvent enter(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QCoreApplication::sendPostedEvents();
    return {drop.isAccepted(), drop.dropAction()};
}

// Files as a file manager drags them: their addresses, and the addresses as text.
void setFiles(QMimeData& data, const QList<QUrl>& urls)
{
    data.setUrls(urls);
    QStringList text;
    for (const QUrl& url : urls)
        text << url.toString();
    data.setText(text.join(u'\n'));
}

} // namespace

class DropWindowTest : public QObject {
    Q_OBJECT
private slots:
    void droppedFileOpensAsItsCommand_data();
    void droppedFileOpensAsItsCommand();
    void droppedFilesThatDoNotOpen_data();
    void droppedFilesThatDoNotOpen();
    void severalFilesOpenInTheirOrder();
    void droppedTextGoesIntoTheMemo();
};

void DropWindowTest::droppedFileOpensAsItsCommand_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("on");
    QTest::newRow("alphabet file on the memo") << dataFile("alphabet/known.xfc") << QStringLiteral("Charactersmemo");
    QTest::newRow("alphabet file on the preview") << dataFile("alphabet/known.xfc") << QStringLiteral("ImageFont");
    QTest::newRow("palette on the memo") << dataFile("palette/fixed16.pal") << QStringLiteral("Charactersmemo");
    QTest::newRow("palette on the font list") << dataFile("palette/fixed16.pal") << QStringLiteral("FontList");
    QTest::newRow("font file on the memo") << dataFile("fonts/twin-zulu-regular.bdf") << QStringLiteral("Charactersmemo");
    QTest::newRow("font file on a list's field") << dataFile("fonts/twin-zulu-regular.bdf") << QStringLiteral("CBAlign");
}

// A dropped file opens as its open command opens the file chosen in the dialog, and the memo
// holds no address of it.
void DropWindowTest::droppedFileOpensAsItsCommand()
{
    QFETCH(QString, file);
    QFETCH(QString, on);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QMimeData data;
    setFiles(data, {QUrl::fromLocalFile(file)});
    const DropAnswer answer = dropOn(w, w.findChild<QWidget*>(on), data);
    QCOMPARE(f.errors.texts(), QStringList());
    QVERIFY(answer.accepted);
    QCOMPARE(answer.action, Qt::CopyAction); // a copy: the file manager keeps its file
    QVERIFY(!w.MemoText().contains(QStringLiteral("file:")));

    // The same file opened through its menu command in a second window.
    testsupport::WindowFixture g;
    TfomrMain& v = g.w();
    const testsupport::WindowControls& uv = g.ui();
    g.chooser.answer(file);
    if (file.endsWith(QStringLiteral(".xfc")))
        uv.Open1->trigger();
    else if (file.endsWith(QStringLiteral(".pal")))
        uv.OpenPaletteFile1->trigger();
    else
        uv.OpenFontFile1->trigger();
    QCOMPARE(g.errors.texts(), QStringList());
    QVERIFY(w.CurrentJob() == v.CurrentJob());
    QCOMPARE(w.MemoText(), v.MemoText());
    QCOMPARE(w.FontListNames(), v.FontListNames());
    QCOMPARE(w.FPaletteFileName, v.FPaletteFileName);
    QCOMPARE(bool(w.FPalette), bool(v.FPalette));
    QCOMPARE(w.FFontFiles, v.FFontFiles);
    QCOMPARE(ui.CBShadow->isEnabled(), uv.CBShadow->isEnabled());
}

void DropWindowTest::droppedFilesThatDoNotOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("error");
    const QString other = QStringLiteral(
        "Only an alphabet file (*.xfc), a palette (*.pal) or a font file (*.ttf, *.otf, *.pcf, *.bdf) opens when dropped");
    QTest::newRow("a text file") << QStringLiteral("notes.txt") << QString()
                                 << QStringLiteral("Cannot open file \"%1\". ") + other;
    QTest::newRow("no extension") << QStringLiteral("pal") << QString() << QStringLiteral("Cannot open file \"%1\". ") + other;
    QTest::newRow("a FIFO named as a palette") << QStringLiteral("fifo.pal") << QString()
                                               << QStringLiteral("Cannot open file \"%1\". It is a FIFO, not a regular file");
    QTest::newRow("a FIFO named as an alphabet file")
        << QStringLiteral("fifo.XFC") << QString() << QStringLiteral("Cannot open file \"%1\". It is a FIFO, not a regular file");
    QTest::newRow("a device") << QString() << QStringLiteral("file:///dev/null")
                              << QStringLiteral("Cannot open file \"/dev/null\". It is a device, not a regular file");
    QTest::newRow("a web address") << QString() << QStringLiteral("https://example.org/font.ttf")
                                   << QStringLiteral("\"https://example.org/font.ttf\" is no file on this computer: "
                                                     "only files can be dropped on the window");
}

// A file of another kind, a FIFO or a device, or an address that is no local file: a message
// through the guard, nothing opened, nothing typed.
void DropWindowTest::droppedFilesThatDoNotOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, error);
    QTemporaryDir dir;
    if (!name.isEmpty()) {
        const QString path = dir.filePath(name);
        if (name.startsWith(QStringLiteral("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            testsupport::writeAll(path, "JASC-PAL\r\n0100\r\n1\r\n0 0 0\r\n");
        url = QUrl::fromLocalFile(path).toString();
        error = error.arg(path);
    }
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    ui.Charactersmemo->setPlainText(QStringLiteral("ab"));
    QMimeData data;
    setFiles(data, {QUrl(url)});
    dropOn(w, ui.Charactersmemo, data);
    QCOMPARE(f.errors.texts(), QStringList{error});
    QCOMPARE(w.MemoText(), QStringLiteral("ab"));
    QVERIFY(!w.FPalette);
    QVERIFY(w.FFontFiles.isEmpty());
}

// Files dropped together open one after the other in their order, as if chosen one by one; one
// that fails is reported and the others still open.
void DropWindowTest::severalFilesOpenInTheirOrder()
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    testsupport::writeAll(notes, "x");
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QMimeData data;
    setFiles(data, {QUrl::fromLocalFile(dataFile("palette/fixed16.pal")), QUrl::fromLocalFile(notes),
                    QUrl::fromLocalFile(dataFile("palette/variable16.pal")),
                    QUrl::fromLocalFile(dataFile("alphabet/known.xfc"))});
    dropOn(w, ui.ImageColorPalette, data);
    QCOMPARE(f.errors.texts().size(), 1);
    QVERIFY(f.errors.last().startsWith(QStringLiteral("Cannot open file \"%1\".").arg(notes)));
    QCOMPARE(w.FPaletteFileName, dataFile("palette/variable16.pal")); // the later palette
    QVERIFY(w.MemoText().startsWith(QStringLiteral("ABC abc")));
}

// Text dropped on the memo goes in as before; dropped on the window elsewhere it does nothing.
void DropWindowTest::droppedTextGoesIntoTheMemo()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QMimeData text;
    text.setText(QStringLiteral("xyz"));
    QVERIFY(dropOn(w, ui.Charactersmemo, text).accepted);
    QCOMPARE(w.MemoText(), QStringLiteral("xyz"));
    QVERIFY(!dropOn(w, ui.ImageFont, text).accepted);
    QCOMPARE(w.MemoText(), QStringLiteral("xyz"));
    QCOMPARE(f.errors.texts(), QStringList());
}

QTEST_MAIN(DropWindowTest)
#include "tst_drop_window.moc"
