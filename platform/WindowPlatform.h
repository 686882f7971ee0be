// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/FileDialog.h"
#include "platform/FontSheetQuestion.h"
#include "platform/FontSizeQuestion.h"
#include "platform/Guard.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

#include <QWidget>

class QDialog;
class QFileDialog;
class QMessageBox;

namespace platform {

// Shows the toolkit's file dialog for each request, over parent (none: a window of its own).
class QtFileChooser : public FileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<QString> choose(const FileDialogRequest& request) override;
    int chosenFilter() const override { return m_chosenFilter; }

private:
    QPointer<QWidget> m_parent;
    int m_chosenFilter = 0;
};

// Shows the "Other Size" dialog for each question, over parent (none: a window of its own).
class QtFontSizeAsker : public FontSizeAsker {
public:
    explicit QtFontSizeAsker(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<int> askFontSize(int current) override;

private:
    QPointer<QWidget> m_parent;
};

// Shows the font sheet dialog (editor/FontSheetDialog.h) for each question, over parent.
class QtFontSheetAsker : public FontSheetAsker {
public:
    explicit QtFontSheetAsker(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<QVariantMap> askFontSheet(const QString& path, const QVariantMap& start) override;

private:
    QPointer<QWidget> m_parent;
};

// The "Other Size" dialog, not yet shown: a field "points" for 1 to 255 points starting at
// current, a label "pixels" with the pixel height the size gives at 96 dpi, OK and Cancel.
std::unique_ptr<QDialog> makeFontSizeDialog(int current, QWidget* parent);

// "Desc|*.a;*.b|Other|*.*" as the toolkit's name filters: "Desc (*.a *.b)", "Other (*)". "*.*"
// stands for every file, also one without an extension.
QStringList nameFiltersFromFilter(const QString& filter);

// The toolkit's file dialog for a request, not yet shown: title, filters, default extension, the
// existing-file rule, the file chosen last, and a picture preview for the picture kinds.
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent);

// The message box that shows an error's text over parent, not yet shown. The text is plain text,
// whatever it holds: a file's content quoted in a message shows as it stands.
std::unique_ptr<QMessageBox> makeErrorBox(const QString& text, QWidget* parent);

// What the window talks to its user with: the real chooser, the real size dialog and a reporter
// that shows each error in a message box. Made before the window it is given to, it shows them
// over that window once showOver names it; the reporter's boxes go over the active window while
// none is named, or once it is gone. It lives as long as the window uses it.
class WindowPlatform {
public:
    WindowPlatform() = default;
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    FileChooser& files() { return m_files; }
    FontSizeAsker& fontSizes() { return m_fontSizes; }
    FontSheetAsker& fontSheets() { return m_fontSheets; }
    ErrorReporter errors();
    void showOver(QWidget* window);

private:
    QtFileChooser m_files;
    QtFontSizeAsker m_fontSizes;
    QtFontSheetAsker m_fontSheets;
    QPointer<QWidget> m_window;
};

} // namespace platform
