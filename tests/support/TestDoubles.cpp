/*
 * Each double saves the platform hook it finds, installs its own in the constructor and puts the
 * saved one back in the destructor. Doubles of one kind that overlap must therefore end in reverse
 * order of creation.
 */
#include "support/TestDoubles.h"

namespace testsupport {

ScriptedFileChooser::ScriptedFileChooser() : m_previous(platform::fileChooser())
{
    platform::setFileChooser(this);
}

ScriptedFileChooser::~ScriptedFileChooser()
{
    platform::setFileChooser(m_previous);
}

std::optional<QString> ScriptedFileChooser::choose(const platform::FileDialogRequest& request)
{
    m_requests.append(request);
    // A cancel for want of answers leaves m_chosenFilter at its last value.
    if (m_answers.isEmpty())
        return std::nullopt;
    const Answer answer = m_answers.takeFirst();
    m_chosenFilter = answer.filterIndex;
    return answer.path;
}

ScriptedFontSizeAsker::ScriptedFontSizeAsker() : m_previous(platform::fontSizeAsker())
{
    platform::setFontSizeAsker(this);
}

ScriptedFontSizeAsker::~ScriptedFontSizeAsker()
{
    platform::setFontSizeAsker(m_previous);
}

std::optional<int> ScriptedFontSizeAsker::askFontSize(int current)
{
    m_asked.append(current);
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.takeFirst();
}

ErrorRecorder::ErrorRecorder() : m_previous(platform::errorReporter())
{
    // The reporter holds this, so it must be replaced before the recorder goes.
    platform::setErrorReporter([this](const QString& text) { m_texts.append(text); });
}

ErrorRecorder::~ErrorRecorder()
{
    platform::setErrorReporter(std::move(m_previous));
}

} // namespace testsupport
