#pragma once

#include "platform/FileDialog.h"

#include <QString>
#include <QStringList>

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

// "Desc|*.a;*.b|Other|*.*" as the toolkit's name filters: "Desc (*.a *.b)", "Other (*.*)".
QStringList nameFiltersFromFilter(const QString& filter);

// Installs the real chooser and a reporter that shows each error in a message box over parent.
void installWindowPlatform(QWidget* parent);

} // namespace platform
