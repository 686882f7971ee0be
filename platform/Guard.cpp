/*
 * Holds the process-wide handler for error texts, which writes to Qt's warning log until another
 * is installed.
 */
#include "platform/Guard.h"

#include <QStringList>
#include <QtGlobal>

namespace platform {

namespace {
ErrorReporter& currentReporter()
{
    static ErrorReporter reporter = [](const QString& text) { qWarning("%s", qUtf8Printable(text)); };
    return reporter;
}
} // namespace

void setErrorReporter(ErrorReporter reporter)
{
    currentReporter() = std::move(reporter);
}

void reportError(const QString& text)
{
    // Calling an empty std::function throws, so an empty reporter drops the text instead.
    if (currentReporter())
        currentReporter()(text);
}

const ErrorReporter& errorReporter()
{
    return currentReporter();
}

} // namespace platform
