// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The window's side of bounded input and plain messages: a palette larger than 16 MiB is refused
// by both palette commands, a FIFO or a device chosen in an open dialog is refused before any
// command opens it, and texts quoted from files show as they stand, never as markup.

#include "platform/TextFile.h"
#include "platform/WindowPlatform.h"
#include "support/WindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A palette of sixteen entries, size bytes long: the last entry line is padded with characters that
// the fixed columns never read.
QByteArray paletteOfSize(qint64 size)
{
    QByteArray bytes("JASC-PAL\r\n0100\r\n16\r\n");
    for (int i = 0; i < 16; ++i)
        bytes += QByteArray::number(8 * i, 10).rightJustified(3, '0') + " 000 248" + (i < 15 ? "\r\n" : " ");
    bytes += QByteArray(size - bytes.size(), 'x');
    return bytes;
}

// Text that rich text would turn into a heading, bold type and three characters.
const QString kMarkup = QStringLiteral("<h1>Title</h1> <b>bold</b> &lt; &gt; &amp;");

struct ShownBox {
    bool shown = false;
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    Qt::TextFormat labelFormat = Qt::AutoText;
    const QWidget* over = nullptr;
};

// Reports text through the real reporter, shown over parent, and reads the message box it shows,
// then closes it.
ShownBox reportThroughTheWindow(QWidget& parent, const QString& text)
{
    ShownBox seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.shown = true;
        seen.format = box->textFormat();
        seen.text = box->text();
        seen.over = box->parentWidget();
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            seen.labelFormat = label->textFormat();
        box->done(0);
    });
    poll.start();
    platform::WindowPlatform user;
    user.showOver(&parent);
    user.errors()(text);
    return seen;
}

} // namespace

class InputWindowTest : public QObject {
    Q_OBJECT
private slots:
    void oversizedPaletteIsRefused();
    void openCommandsRefuseSpecialFiles_data();
    void openCommandsRefuseSpecialFiles();
    void errorMessagesArePlainText();
    void statusPanelsArePlainText();
};

void InputWindowTest::oversizedPaletteIsRefused()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    const testsupport::WindowControls& ui = f.ui();
    QTemporaryDir dir;
    const QString fits = dir.filePath(QStringLiteral("fits.pal"));
    const QString over = dir.filePath(QStringLiteral("over.pal"));
    testsupport::writeAll(fits, paletteOfSize(platform::kMaxInputFileBytes));
    testsupport::writeAll(over, paletteOfSize(platform::kMaxInputFileBytes + 1));

    f.chooser.answer(fits);
    ui.OpenPaletteFile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QVERIFY(w.FPalette);
    QCOMPARE(w.FPalette->Count(), 16);
    const TPalette* loaded = w.FPalette.get();

    f.chooser.answer(over);
    ui.OpenPaletteFile1->trigger();
    QCOMPARE(f.errors.texts(), QStringList{platform::inputTooLargeText(over)});
    QCOMPARE(w.FPalette.get(), loaded); // the loaded palette stays in use

    f.chooser.answer(over);
    ui.ConvertPaletteToTLPformat1->trigger();
    QCOMPARE(f.errors.texts().size(), 2);
    QCOMPARE(f.errors.last(), platform::inputTooLargeText(over));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("result.tpl"))));

    f.chooser.answer(fits);
    ui.ConvertPaletteToTLPformat1->trigger();
    QCOMPARE(f.errors.texts().size(), 2);
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("result.tpl"))).size(), 4 + 3 * 16);
}

void InputWindowTest::openCommandsRefuseSpecialFiles_data()
{
    QTest::addColumn<QString>("command");
    for (const char* command : {"OpenPaletteFile1", "ConvertPaletteToTLPformat1", "Open1", "OpenFontFile1",
                                "LoadDatafromBMPfile1"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void InputWindowTest::openCommandsRefuseSpecialFiles()
{
    // A device (through a link) reads as empty here; a FIFO or a terminal would block the window for
    // good. Either is refused by the dialog, so the command neither opens it nor changes anything.
    QFETCH(QString, command);
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("device.xfc")); // no extension is added to it
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), device));
    const QString memo = w.MemoText();
    const int font = w.FontListIndex();
    const QImage preview = w.PreviewCanvas().image().copy();

    auto* action = w.findChild<QAction*>(command);
    QVERIFY(action);
    f.chooser.answer(device);
    action->trigger();
    QCOMPARE(f.errors.texts(),
             QStringList{platform::cannotOpenFileText(device, QStringLiteral("It is a device, not a regular file"))});
    QCOMPARE(f.chooser.pending(), 0);
    QVERIFY(!w.FPalette);
    QVERIFY(w.FFontFiles.isEmpty());
    QCOMPARE(w.MemoText(), memo);
    QCOMPARE(w.FontListIndex(), font);
    QCOMPARE(w.PreviewCanvas().image(), preview);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("result.tpl"))));
}

void InputWindowTest::errorMessagesArePlainText()
{
    testsupport::WindowFixture f;
    // The box as made: plain text, whatever the text holds.
    const std::unique_ptr<QMessageBox> box = platform::makeErrorBox(kMarkup, &f.w());
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), kMarkup);
    QCOMPARE(box->icon(), QMessageBox::Critical);

    // The box the window's reporter shows, for an error that quotes a palette field.
    const QString quoted = platform::notAValidIntegerText(QStringLiteral("<b>"));
    for (const QString& text : {kMarkup, quoted}) {
        const ShownBox seen = reportThroughTheWindow(f.w(), text);
        QVERIFY(seen.shown);
        QCOMPARE(seen.format, Qt::PlainText);
        QCOMPARE(seen.labelFormat, Qt::PlainText);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.over, &f.w());
    }
}

void InputWindowTest::statusPanelsArePlainText()
{
    testsupport::WindowFixture f;
    TStatusBar* bar = f.ui().StatusBar1;
    const QList<QLabel*> panels = bar->findChildren<QLabel*>();
    QCOMPARE(panels.size(), bar->PanelCount());
    for (int i = 0; i < bar->PanelCount(); ++i) {
        bar->SetPanelText(i, kMarkup);
        QCOMPARE(bar->PanelText(i), kMarkup);
        QCOMPARE(bar->PanelHint(i), kMarkup);
    }
    for (const QLabel* panel : panels) {
        QCOMPARE(panel->textFormat(), Qt::PlainText);
        // The hint is rich text that shows the characters themselves.
        QVERIFY(panel->toolTip().contains(kMarkup.toHtmlEscaped()));
    }
    bar->SetPanelText(1, QStringLiteral("3 of 9 glyphs are incomplete in the tile area"));
    QCOMPARE(panels[1]->toolTip(), QStringLiteral("3 of 9 glyphs are incomplete in the tile area"));
}

QTEST_MAIN(InputWindowTest)
#include "tst_input_window.moc"
