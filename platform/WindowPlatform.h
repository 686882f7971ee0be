#pragma once

#include "platform/FileDialog.h"

#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace platform {

// Shows the toolkit's file dialog for each request.
class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    std::optional<QString> choose(const FileDialogRequest& request) override;

private:
    QWidget* m_parent;
};

// "Desc|*.a;*.b|Other|*.*" as the toolkit's name filters: "Desc (*.a *.b)", "Other (*)". "*.*"
// stands for every file, also one without an extension.
QStringList nameFiltersFromFilter(const QString& filter);

// The toolkit's file dialog for a request, not yet shown: title, filters, default extension, the
// existing-file rule, the file chosen last, and a picture preview for the picture kinds.
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent);

// The message box that shows an error's text over parent, not yet shown. The text is plain text,
// whatever it holds: a file's content quoted in a message shows as it stands.
std::unique_ptr<QMessageBox> makeErrorBox(const QString& text, QWidget* parent);

// Installs the real chooser and a reporter that shows each error in a message box over parent.
void installWindowPlatform(QWidget* parent);

} // namespace platform
