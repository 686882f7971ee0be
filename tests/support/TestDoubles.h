// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Stand-ins for the user in tests: a file chooser and a size question that answer from a script,
// and a reporter that keeps the errors the window would show.

#include "platform/FileDialog.h"
#include "platform/FontSheetQuestion.h"
#include "platform/FontSizeQuestion.h"
#include "platform/Guard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// Answers file dialogs from a queue of scripted answers (a path, or a cancel) and keeps every
// request. With the queue empty it cancels.
class ScriptedFileChooser : public platform::FileChooser {
public:
    ScriptedFileChooser() = default;
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    void answer(const QString& path) { answer(path, 0); }
    // A path chosen under filter pair filterIndex (counted from 0).
    void answer(const QString& path, int filterIndex) { m_answers.append(Answer{path, filterIndex}); }
    void cancel() { m_answers.append(Answer{std::nullopt, 0}); }
    const QList<platform::FileDialogRequest>& requests() const { return m_requests; }
    qsizetype pending() const { return m_answers.size(); }

    std::optional<QString> choose(const platform::FileDialogRequest& request) override;
    int chosenFilter() const override { return m_chosenFilter; }

private:
    struct Answer {
        std::optional<QString> path;
        int filterIndex;
    };
    QList<Answer> m_answers;
    QList<platform::FileDialogRequest> m_requests;
    int m_chosenFilter = 0;
};

// Answers the "Other Size" question from a queue of sizes (none: a cancel) and keeps the size
// each question started from. With the queue empty it cancels.
class ScriptedFontSizeAsker : public platform::FontSizeAsker {
public:
    ScriptedFontSizeAsker() = default;
    ScriptedFontSizeAsker(const ScriptedFontSizeAsker&) = delete;
    ScriptedFontSizeAsker& operator=(const ScriptedFontSizeAsker&) = delete;

    void answer(int size) { m_answers.append(size); }
    void cancel() { m_answers.append(std::nullopt); }
    const QList<int>& asked() const { return m_asked; }

    std::optional<int> askFontSize(int current) override;

private:
    QList<std::optional<int>> m_answers;
    QList<int> m_asked;
};

// Answers the font sheet question from a queue of values (none: a cancel) and keeps what each
// question was asked for. With the queue empty it cancels.
class ScriptedFontSheetAsker : public platform::FontSheetAsker {
public:
    ScriptedFontSheetAsker() = default;
    ScriptedFontSheetAsker(const ScriptedFontSheetAsker&) = delete;
    ScriptedFontSheetAsker& operator=(const ScriptedFontSheetAsker&) = delete;

    struct Question {
        QString path;
        QVariantMap start;
    };
    void answer(const QVariantMap& values) { m_answers.append(values); }
    void cancel() { m_answers.append(std::nullopt); }
    const QList<Question>& asked() const { return m_asked; }

    std::optional<QVariantMap> askFontSheet(const QString& path, const QVariantMap& start) override;

private:
    QList<std::optional<QVariantMap>> m_answers;
    QList<Question> m_asked;
};

// Keeps every text its reporter is given. The reporter is to be used while the recorder lives.
class ErrorRecorder {
public:
    ErrorRecorder() = default;
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    platform::ErrorReporter reporter()
    {
        return [this](const QString& text) { m_texts.append(text); };
    }
    const QStringList& texts() const { return m_texts; }
    QString last() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
};

} // namespace testsupport
