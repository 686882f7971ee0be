#include "platform/WindowPlatform.h"

#include "platform/Guard.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace platform {

QStringList nameFiltersFromFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        if (description.endsWith(u')') && description.contains(u'('))
            filters.append(description);
        else
            filters.append(QStringLiteral("%1 (%2)").arg(description, patterns.trimmed()));
    }
    return filters;
}

std::optional<QString> QtFileChooser::choose(const FileDialogRequest& request)
{
    using Kind = FileDialogRequest::Kind;
    const bool save = request.kind == Kind::Save || request.kind == Kind::SavePicture;
    QFileDialog dialog(m_parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    dialog.setNameFilters(nameFiltersFromFilter(request.filter));
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.initialFile.isEmpty())
        dialog.selectFile(request.initialFile);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void installWindowPlatform(QWidget* parent)
{
    static QtFileChooser* chooser = nullptr;
    delete chooser;
    chooser = new QtFileChooser(parent);
    setFileChooser(chooser);
    QPointer<QWidget> owner(parent);
    setErrorReporter([owner](const QString& text) {
        QMessageBox::critical(owner ? owner.data() : QApplication::activeWindow(),
                              QStringLiteral("Vellomar"), text);
    });
}

} // namespace platform
