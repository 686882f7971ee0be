// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "support/TestDoubles.h"

namespace testsupport {

// Each question is recorded before the queue is looked at, so a test also sees the questions it
// had no answer for. An empty queue and a queued cancel both give nullopt.
std::optional<QString> ScriptedFileChooser::choose(const platform::FileDialogRequest& request)
{
    m_requests.append(request);
    if (m_answers.isEmpty())
        return std::nullopt;
    const Answer answer = m_answers.takeFirst();
    // A queued cancel resets this to 0; an empty queue leaves the previous value.
    m_chosenFilter = answer.filterIndex;
    return answer.path;
}

std::optional<int> ScriptedFontSizeAsker::askFontSize(int current)
{
    m_asked.append(current);
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.takeFirst();
}

std::optional<QVariantMap> ScriptedFontSheetAsker::askFontSheet(const QString& path, const QVariantMap& start)
{
    m_asked.append({path, start});
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.takeFirst();
}

} // namespace testsupport
