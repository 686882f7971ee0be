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
    ErrorReporter m_previous;
};

} // namespace platform
