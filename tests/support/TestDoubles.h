#pragma once

// Stand-ins for the user in tests: a file chooser that answers from a script, and a reporter that
// keeps the errors the window would show.

#include "platform/FileDialog.h"
#include "platform/Guard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// Answers file dialogs from a queue of scripted answers (a path, or a cancel) and keeps every
// request. With the queue empty it cancels. Installs itself while it lives.
class ScriptedFileChooser : public platform::FileChooser {
public:
    ScriptedFileChooser();
    ~ScriptedFileChooser() override;
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    void answer(const QString& path) { m_answers.append(path); }
    void cancel() { m_answers.append(std::nullopt); }
    const QList<platform::FileDialogRequest>& requests() const { return m_requests; }
    qsizetype pending() const { return m_answers.size(); }

    std::optional<QString> choose(const platform::FileDialogRequest& request) override;

private:
    QList<std::optional<QString>> m_answers;
    QList<platform::FileDialogRequest> m_requests;
    platform::FileChooser* m_previous;
};

// Keeps every reported text while it lives, and puts the previous reporter back at its end.
class ErrorRecorder {
public:
    ErrorRecorder();
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    const QStringList& texts() const { return m_texts; }
    QString last() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
    platform::ErrorReporter m_previous;
};

} // namespace testsupport
