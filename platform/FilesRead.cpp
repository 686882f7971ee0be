// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/FilesRead.h"

#include "platform/Error.h"

namespace platform {

namespace {

// The record that lives; a run reads its files on one thread (no thread-local storage: the
// converter's program links no more than the C and C++ runtimes and Qt Core).
FilesReadRecord* s_record = nullptr;

} // namespace

FilesReadRecord::FilesReadRecord() : m_outer(s_record)
{
    s_record = this;
}

FilesReadRecord::~FilesReadRecord()
{
    s_record = m_outer;
}

void noteFileRead(const QString& path)
{
    if (!s_record || path.isEmpty() || path == u"-" || s_record->m_paths.contains(path))
        return;
    s_record->m_paths.append(path);
}

namespace {

QString escapedPath(const QString& path)
{
    QString escaped;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        // Neither reads back a tab, a line break, '%' or a '\\' before ':' (ninja keeps the doubled
        // '\\'s there as they are).
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'%' || (c == u':' && i > 0 && path.at(i - 1) == u'\\'))
            throw Error(QStringLiteral("The dependency file cannot name \"%1\": make and ninja read no tab, line break, "
                                       "'%' or '\\' before ':' in a file name")
                            .arg(path));
        if (c == u' ' || c == u'#' || c == u':') {
            // The backslashes before a blank or '#' are doubled, so they stay backslashes.
            for (qsizetype j = i - 1; j >= 0 && path.at(j) == u'\\'; --j)
                escaped += u'\\';
            escaped += u'\\';
        } else if (c == u'$') {
            escaped += u'$';
        }
        escaped += c;
    }
    return escaped;
}

QString escapedPaths(const QStringList& paths)
{
    QStringList escaped;
    for (const QString& path : paths)
        escaped << escapedPath(path);
    return escaped.join(u' ');
}

} // namespace

QByteArray dependencyFileText(const QStringList& targets, const QStringList& prerequisites)
{
    QString line = escapedPaths(targets) + u':';
    if (!prerequisites.isEmpty())
        line += u' ' + escapedPaths(prerequisites);
    return (line + u'\n').toUtf8();
}

} // namespace platform
