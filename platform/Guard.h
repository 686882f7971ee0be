// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Error.h"

#include <QString>

#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

namespace platform {

// Receives the text of every error that escapes a handler. The window is given one that shows a
// message box; tests give it a recorder.
using ErrorReporter = std::function<void(const QString& text)>;

// Runs f; an error escaping it is given to report and swallowed, so control returns to the event
// loop. Returns false when f ended in an error.
template <class F>
bool runGuarded(const ErrorReporter& report, F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (const Error& e) {
        report(e.text());
    } catch (const std::bad_alloc&) {
        report(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace platform
