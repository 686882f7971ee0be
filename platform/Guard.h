#pragma once

#include "platform/Error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace platform {

// Receives the text of every error that escapes a handler. The window installs one that shows a
// message box; tests install a recorder.
using ErrorReporter = std::function<void(const QString& text)>;

void setErrorReporter(ErrorReporter reporter);
const ErrorReporter& errorReporter();
void reportError(const QString& text);

// Runs f; an error escaping it is reported and swallowed, so control returns to the event loop.
// Returns false when f ended in an error.
template <class F>
bool runGuarded(F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (const Error& e) {
        reportError(e.text());
    } catch (const std::bad_alloc&) {
        reportError(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        reportError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace platform
