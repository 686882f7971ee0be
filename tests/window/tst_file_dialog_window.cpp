// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Every file dialog of the window, shown for real on folders whose entries block a reader: named
// pipes nobody writes to, and /proc. Each dialog must list them by name, stay responsive and close.
//
// A dialog that reads a pipe or /proc/kmsg never returns, so each one runs in a child process of
// this test (the same executable, told which dialog by its environment); a child that does not end
// within a bound is killed and fails its row, so a hang never blocks the run.

#include "support/WindowSupport.h"

#include "platform/WindowPlatform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <functional>

namespace {

constexpr char kDialogVariable[] = "VELLOMAR_DIALOG_UNDER_TEST";
constexpr char kFolderVariable[] = "VELLOMAR_DIALOG_FOLDER";

// The pipes of the test folder: one that each dialog's first filter lists, and one without an
// extension, whose name tells nothing of its type.
const QStringList kPipes{QStringLiteral("blocks.xfc"), QStringLiteral("blocks.bin"), QStringLiteral("blocks.pal"),
                         QStringLiteral("blocks.bmp"), QStringLiteral("blocks.ttf"), QStringLiteral("blocks.s"),
                         QStringLiteral("blocks.tbl"), QStringLiteral("blocks.cgr"), QStringLiteral("blocks")};
const QString kPicture = QStringLiteral("red.bmp");

using conversion::ExportKind;
struct DialogCase {
    const char* name;
    platform::FileDialog TfomrMain::*dialog; // none: the save dialog of an export
    ExportKind exportKind;
    const char* pipe; // a pipe its first filter lists
};
const DialogCase kDialogs[] = {
    {"OpenTextFile", &TfomrMain::OpenTextFile, {}, "blocks.xfc"},
    {"SaveTextFile", &TfomrMain::SaveTextFile, {}, "blocks.xfc"},
    {"SaveConversion", nullptr, ExportKind::Tiles, "blocks.bin"},
    {"ODPaletteFile", &TfomrMain::ODPaletteFile, {}, "blocks.pal"},
    {"SavePreview", nullptr, ExportKind::Preview, "blocks.bmp"},
    {"OPDImage", &TfomrMain::OPDImage, {}, "blocks.bmp"},
    {"ODFontFile", &TfomrMain::ODFontFile, {}, "blocks.ttf"},
    {"SaveWidthTable", nullptr, ExportKind::WidthsAsm, "blocks.s"},
    {"SaveCharacterTable", nullptr, ExportKind::CharacterTable, "blocks.tbl"},
    {"SaveCgram", nullptr, ExportKind::Cgram, "blocks.cgr"},
};

const DialogCase& caseNamed(const QString& name)
{
    for (const DialogCase& c : kDialogs) {
        if (name == QLatin1String(c.name))
            return c;
    }
    qFatal("no dialog %s", qPrintable(name));
}

// The file view the dialog shows (list or details).
QAbstractItemView* shownView(QFileDialog& dialog)
{
    for (const char* name : {"listView", "treeView"}) {
        auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name));
        if (view && view->isVisible())
            return view;
    }
    return nullptr;
}

// The row of the shown folder that carries name, or an invalid index.
QModelIndex listed(QFileDialog& dialog, const QString& name)
{
    QAbstractItemView* view = shownView(dialog);
    if (!view || !view->model())
        return QModelIndex();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        const QModelIndex index = view->model()->index(row, 0, root);
        if (index.data().toString() == name)
            return index;
    }
    return QModelIndex();
}

bool previewShowsPicture(QFileDialog& dialog)
{
    auto* preview = dialog.findChild<QLabel*>(QStringLiteral("picturePreview"));
    return preview && !preview->pixmap().isNull();
}

// Drives the dialog that is open, step by step from a timer, as a user would: each step is tried
// on every tick until it holds, and a step that does not hold within its bound fails the walk and
// closes the dialog. A dialog whose event loop is stuck never ticks: the parent's bound catches it.
class DialogWalk : public QObject {
public:
    struct Step {
        QString what;
        std::function<bool(QFileDialog&)> done;
    };

    explicit DialogWalk(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogWalk::tick);
        m_timer.start(10);
        m_clock.start();
    }

    QString failure() const { return m_failure; }
    bool finished() const { return m_next == m_steps.size(); }

private:
    void tick()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return fail(QStringLiteral("the dialog opens"), dialog);
        while (m_next < m_steps.size() && m_steps[m_next].done(*dialog)) {
            qInfo("done: %s", qPrintable(m_steps[m_next].what));
            ++m_next;
            m_clock.restart();
        }
        if (m_next == m_steps.size()) {
            m_timer.stop();
            dialog->reject();
        } else if (m_clock.hasExpired(kStepBoundMs)) {
            fail(m_steps[m_next].what, dialog);
        }
    }

    void fail(const QString& what, QFileDialog* dialog)
    {
        if (!m_clock.hasExpired(kStepBoundMs))
            return; // not yet: the dialog may still be opening
        m_timer.stop();
        m_failure = QStringLiteral("not within %1 ms: %2").arg(kStepBoundMs).arg(what);
        if (dialog)
            dialog->reject();
    }

    static constexpr int kStepBoundMs = 8000;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QString m_failure;
};

QLineEdit* nameBox(QFileDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types text into the emptied name box.
void typeName(QFileDialog& dialog, const QString& text)
{
    QLineEdit* box = nameBox(dialog);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void clickRow(QFileDialog& dialog, const QModelIndex& index)
{
    QAbstractItemView* view = shownView(dialog);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Whether the name box's completer offers path among its completions.
bool offers(QCompleter& completer, const QString& path)
{
    for (int row = 0; completer.setCurrentRow(row); ++row) {
        if (completer.currentCompletion() == path)
            return true;
    }
    return false;
}

QString withDefaultExtension(const QString& name, const QString& ext)
{
    return ext.isEmpty() ? name : platform::withDefaultExtension(name, ext);
}

bool inFolder(QFileDialog& dialog, const QString& folder)
{
    return QDir(dialog.directory().absolutePath()) == QDir(folder);
}

// Opens the dialog for real on the file chosen in it last, walks it, and returns what went wrong:
// empty when the walk finished and the dialog closed without a choice.
QString openAndWalk(platform::FileDialog& d, const QString& chosenLast, const QList<DialogWalk::Step>& steps)
{
    {
        testsupport::ScriptedFileChooser scripted;
        scripted.answer(chosenLast);
        // An open dialog refuses a pipe chosen in it, and opens on its name again all the same.
        const QString refusal = testsupport::errorOf([&] { d.Execute(scripted); });
        if (d.FileName() != chosenLast)
            return QStringLiteral("the scripted choice of %1 gave %2 (%3)").arg(chosenLast, d.FileName(), refusal);
    }
    platform::QtFileChooser real;
    DialogWalk walk(steps);
    const bool accepted = d.Execute(real);
    if (!walk.failure().isEmpty())
        return walk.failure();
    if (!walk.finished() || accepted || d.FileName() != chosenLast)
        return QStringLiteral("the walk closed the dialog without a choice, yet it returned %1").arg(d.FileName());
    return QString();
}

} // namespace

// One dialog, in the child process.
class DialogChild : public QObject {
    Q_OBJECT

private slots:
    void walk();
};

void DialogChild::walk()
{
    const QString name = qEnvironmentVariable(kDialogVariable);
    const QString folder = qEnvironmentVariable(kFolderVariable);
    const DialogCase& c = caseNamed(name);
    const QString pipe = QLatin1String(c.pipe);
    testsupport::WindowFixture f;
    platform::FileDialog& d = c.dialog ? f.w().*c.dialog : f.w().ExportDialog(c.exportKind);
    const bool picture = d.kind() == platform::FileDialog::Kind::OpenPicture
                         || d.kind() == platform::FileDialog::Kind::SavePicture;
    const auto opensIn = [](const QString& where, const QString& entry) {
        return DialogWalk::Step{QStringLiteral("the dialog opens in %1 and lists %2").arg(where, entry),
                                [=](QFileDialog& dialog) { return inFolder(dialog, where) && listed(dialog, entry).isValid(); }};
    };

    // On a folder of pipes, with a new file's name in the name box: the pipe is listed, and a click
    // on it or its name typed changes nothing but the name box; the picture dialogs preview a real
    // picture and nothing for the pipe. Then /proc/ is typed.
    QList<DialogWalk::Step> steps{opensIn(folder, pipe)};
    if (picture) {
        steps.append({QStringLiteral("a click on %1 shows it in the preview").arg(kPicture), [&](QFileDialog& dialog) {
                          const QModelIndex index = listed(dialog, kPicture);
                          if (!index.isValid())
                              return false;
                          if (!previewShowsPicture(dialog))
                              clickRow(dialog, index);
                          return previewShowsPicture(dialog);
                      }});
    }
    steps.append({QStringLiteral("a click on the pipe selects it and previews nothing"), [&](QFileDialog& dialog) {
                      clickRow(dialog, listed(dialog, pipe));
                      return nameBox(dialog)->text() == pipe && !previewShowsPicture(dialog);
                  }});
    steps.append({QStringLiteral("the pipe's name typed in the name box"), [&](QFileDialog& dialog) {
                      typeName(dialog, pipe);
                      return nameBox(dialog)->text() == pipe;
                  }});
    // /proc lists its own entries first (kmsg among them), then one folder for each process: once
    // process 1 is offered, every entry before it has been looked at.
    steps.append({QStringLiteral("/proc/ typed in the name box offers its entries"), [&](QFileDialog& dialog) {
                      if (nameBox(dialog)->text() != QLatin1String("/proc/"))
                          typeName(dialog, QStringLiteral("/proc/"));
                      QCompleter* completer = nameBox(dialog)->completer();
                      return completer && offers(*completer, QStringLiteral("/proc/sys"))
                             && offers(*completer, QStringLiteral("/proc/1"));
                  }});
    const QString newFile = withDefaultExtension(folder + QStringLiteral("/new"), d.DefaultExt());
    QCOMPARE(openAndWalk(d, newFile, steps), QString());

    // The pipe chosen last: the dialog opens on it, and the picture dialogs preview nothing.
    QCOMPARE(openAndWalk(d, folder + u'/' + pipe,
                         {opensIn(folder, pipe), {QStringLiteral("the pipe is offered and previews nothing"),
                                                  [&](QFileDialog& dialog) {
                                                      return nameBox(dialog)->text() == pipe
                                                             && !previewShowsPicture(dialog);
                                                  }}}),
             QString());

    // Chosen last under /proc, as after a save that failed there: the dialog opens in /proc again.
    const QString inProc = withDefaultExtension(QStringLiteral("/proc/new"), d.DefaultExt());
    QCOMPARE(openAndWalk(d, inProc,
                         {opensIn(QStringLiteral("/proc"), QStringLiteral("sys")),
                          opensIn(QStringLiteral("/proc"), QStringLiteral("1"))}),
             QString());
}

class FileDialogWindowTest : public QObject {
    Q_OBJECT

private slots:
    void dialogNeverHangs_data();
    void dialogNeverHangs();
};

void FileDialogWindowTest::dialogNeverHangs_data()
{
    QTest::addColumn<QString>("dialog");
    for (const DialogCase& c : kDialogs)
        QTest::newRow(c.name) << QString::fromLatin1(c.name);
}

void FileDialogWindowTest::dialogNeverHangs()
{
    QFETCH(QString, dialog);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& pipe : kPipes)
        QVERIFY2(::mkfifo(QFile::encodeName(dir.filePath(pipe)).constData(), 0600) == 0, qPrintable(pipe));
    QImage red(3, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(dir.filePath(kPicture), "BMP"));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDialogVariable), dialog);
    env.insert(QString::fromLatin1(kFolderVariable), dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList{});
    QVERIFY(child.waitForStarted());
    constexpr int boundMs = 30000;
    const bool ended = child.waitForFinished(boundMs);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray output = child.readAll();
    if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        qInfo().noquote() << "The child's run:\n" << output;
    QVERIFY2(ended, qPrintable(QStringLiteral("%1 hangs: it did not close within %2 ms").arg(dialog).arg(boundMs)));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, "the child failed");
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kDialogVariable)) {
        DialogChild child;
        return QTest::qExec(&child, QStringList{QCoreApplication::applicationFilePath()});
    }
    FileDialogWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_dialog_window.moc"
