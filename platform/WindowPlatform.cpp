// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/WindowPlatform.h"

#include "editor/FontSheetDialog.h"
#include "platform/Fonts.h"
#include "platform/Vocabulary.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

QStringList nameFiltersFromFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*"); // every file, also one without an extension
        }
        // The toolkit takes the patterns from the last parentheses of the text it shows.
        QString shown = description;
        const qsizetype open = shown.lastIndexOf(u'(');
        if (shown.endsWith(u')') && open >= 0)
            shown = shown.left(open).trimmed();
        filters.append(QStringLiteral("%1 (%2)").arg(shown, patterns.join(u' ')));
    }
    return filters;
}

namespace {

// Icons and type names of the files a dialog lists, from their names alone. The toolkit's own
// provider opens a file whose name does not tell its type, to look at its first bytes: a named pipe
// nobody writes to, or /proc/kmsg, then blocks the dialog's file model for good, and with it the
// whole program.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        if (info.isDir())
            return icon(Folder);
        if (info.isFile()) {
            const QIcon themed = QIcon::fromTheme(typeByName(info).iconName());
            if (!themed.isNull())
                return themed;
        }
        return icon(File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info); // folders, links, pipes, devices: none is read
        const QMimeType mime = typeByName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeType typeByName(const QFileInfo& info) const
    {
        return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_types;
};

// One provider for every dialog. The file models of the dialogs use it from their own threads, up
// to the end of each model, so it lives as long as the process.
QAbstractFileIconProvider* nameOnlyIconProvider()
{
    static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
    return provider;
}

// Whether the preview may read a file: a regular file with something in it. Opening a named pipe
// waits for a writer, and reading an empty /proc file such as kmsg waits for data; neither is a
// picture.
bool mayPreview(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// A small picture of the file under the cursor, beside the file list.
void addPicturePreview(QFileDialog& dialog, const QString& initialFile)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("picturePreview"));
    preview->setFixedSize(160, 160);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(preview, 1, grid->columnCount(), qMax(1, grid->rowCount() - 1), 1, Qt::AlignTop);
    const auto show = [preview](const QString& path) {
        if (!mayPreview(path)) {
            preview->clear();
            return;
        }
        QImageReader reader(path);
        const QImage picture = reader.canRead() ? reader.read() : QImage();
        if (picture.isNull()) {
            preview->clear();
            return;
        }
        const QSize box = preview->contentsRect().size();
        preview->setPixmap(QPixmap::fromImage(picture.width() > box.width() || picture.height() > box.height()
                                                  ? picture.scaled(box, Qt::KeepAspectRatio)
                                                  : picture));
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, show);
    if (!initialFile.isEmpty())
        show(initialFile);
}

// The size field of "Other Size": it takes any number of a few digits while it is typed, so that
// a size outside the range stands in the field and the dialog can say why it is not taken, and
// Enter takes only a size in the range.
class SizeSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

    // Its text as typed, also while it is no size the field takes.
    QLineEdit* edit() const { return lineEdit(); }

    // The number typed, none when the field holds none.
    std::optional<int> typed() const
    {
        bool ok = false;
        const int value = cleanText().toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    }

protected:
    QValidator::State validate(QString& input, int& pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        if (state != QValidator::Invalid)
            return state;
        QString digits = input;
        if (digits.endsWith(suffix()))
            digits.chop(suffix().size());
        digits = digits.trimmed();
        const bool number = !digits.isEmpty() && digits.size() <= 6
            && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit(); });
        return number ? QValidator::Intermediate : QValidator::Invalid;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // A size outside the range stays in the field, with the dialog's word on it.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !hasAcceptableInput()) {
            event->accept();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
};

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    using Kind = FileDialogRequest::Kind;
    const bool save = request.kind == Kind::Save || request.kind == Kind::SavePicture;
    auto dialog = std::make_unique<QFileDialog>(parent, request.title);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setIconProvider(nameOnlyIconProvider());
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    dialog->setFilter(dialog->filter() | QDir::System); // named pipes and devices are listed too
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setOption(QFileDialog::ReadOnly, false);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile
                             : (request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    dialog->setNameFilters(nameFiltersFromFilter(request.filter));
    if (!request.defaultExt.isEmpty()) {
        dialog->setDefaultSuffix(request.defaultExt);
        // A name typed without an extension takes the extension of the file type chosen.
        QFileDialog* d = dialog.get();
        QObject::connect(d, &QFileDialog::filterSelected, d, [d, request](const QString& chosen) {
            const QString ext = filterExtension(request.filter, int(d->nameFilters().indexOf(chosen)));
            d->setDefaultSuffix(ext.isEmpty() ? request.defaultExt : ext);
        });
    }
    if (!request.initialFile.isEmpty())
        dialog->selectFile(request.initialFile);
    dialog->setSizeGripEnabled(true);
    if (request.kind == Kind::OpenPicture || request.kind == Kind::SavePicture)
        addPicturePreview(*dialog, request.initialFile);
    return dialog;
}

std::optional<QString> QtFileChooser::choose(const FileDialogRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(request, m_parent);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    m_chosenFilter = std::max(0, int(dialog->nameFilters().indexOf(dialog->selectedNameFilter())));
    return dialog->selectedFiles().constFirst();
}

std::unique_ptr<QDialog> makeFontSizeDialog(int current, QWidget* parent)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("OtherSizeDialog"));
    dialog->setWindowTitle(QStringLiteral("Other Size"));
    auto* layout = new QVBoxLayout(dialog.get());
    auto* prompt = new QLabel(QStringLiteral("Size in points (%1):").arg(kFontSizes.text()),
                              dialog.get());
    auto* points = new SizeSpinBox(dialog.get());
    points->setObjectName(QStringLiteral("points"));
    points->setRange(kFontSizes.low, kFontSizes.high);
    points->setSuffix(QStringLiteral(" pt"));
    points->setValue(std::clamp(current, kFontSizes.low, kFontSizes.high));
    prompt->setBuddy(points);
    auto* pixels = new QLabel(dialog.get());
    pixels->setObjectName(QStringLiteral("pixels"));
    const auto showPixels = [pixels](int value) {
        const int px = pointsToPixels(value);
        pixels->setText((px == 1 ? QStringLiteral("%1 pt: a font %2 pixel high at 96 dpi")
                                 : QStringLiteral("%1 pt: a font %2 pixels high at 96 dpi"))
                            .arg(value)
                            .arg(px));
    };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.get());
    // What the field holds: the size's pixel height, or why the dialog does not take it.
    const auto showTyped = [points, pixels, buttons, showPixels] {
        const std::optional<int> typed = points->typed();
        const QString refusal = typed ? fontSizeRefusal(*typed)
                                      : QStringLiteral("Type a size from %1 pt").arg(kFontSizes.text());
        if (refusal.isEmpty())
            showPixels(*typed);
        else
            pixels->setText(refusal);
        buttons->button(QDialogButtonBox::Ok)->setEnabled(refusal.isEmpty());
    };
    // As wide as its longest text, so the dialog keeps its size while the value changes.
    int widest = 0;
    for (const QString& text : {QStringLiteral("%1 pt: a font %2 pixels high at 96 dpi").arg(kFontSizes.high).arg(pointsToPixels(kFontSizes.high)),
                                fontSizeRefusal(999999), fontSizeRefusal(0)}) {
        pixels->setText(text);
        widest = std::max(widest, pixels->sizeHint().width());
    }
    pixels->setMinimumWidth(widest + pixels->fontMetrics().averageCharWidth());
    showPixels(points->value());
    // The field sets its text without a word when its value is set.
    QObject::connect(points->edit(), &QLineEdit::textChanged, pixels, showTyped);
    QObject::connect(points, &QSpinBox::valueChanged, pixels, showTyped);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
    layout->addWidget(prompt);
    layout->addWidget(points);
    layout->addWidget(pixels);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    points->selectAll();
    points->setFocus();
    return dialog;
}

std::optional<int> QtFontSizeAsker::askFontSize(int current)
{
    const std::unique_ptr<QDialog> dialog = makeFontSizeDialog(current, m_parent);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->findChild<QSpinBox*>(QStringLiteral("points"))->value();
}

std::optional<QVariantMap> QtFontSheetAsker::askFontSheet(const QString& path, const QVariantMap& start)
{
    TFontSheetDialog dialog(path, start, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.values();
}

std::unique_ptr<QMessageBox> makeErrorBox(const QString& text, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Vellomar"), QString(),
                                             QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

ErrorReporter WindowPlatform::errors()
{
    return [this](const QString& text) {
        makeErrorBox(text, m_window ? m_window.data() : QApplication::activeWindow())->exec();
    };
}

void WindowPlatform::showOver(QWidget* window)
{
    m_window = window;
    m_files.setParent(window);
    m_fontSizes.setParent(window);
    m_fontSheets.setParent(window);
}

} // namespace platform
