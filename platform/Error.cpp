// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/Error.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

// Carries an error's text with its place or system reason, and words the messages shown for it.
// The UTF-8 copy is made once from m_text, which must therefore stay declared before m_utf8, and
// gives what() a pointer that lasts as long as the error. The line and the file name may be added
// at different levels of the call chain; placedText uses them only when both are known.
Error::Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

Error& Error::at(qint64 line, qint64 column)
{
    m_line = line;
    m_column = column;
    return *this;
}

Error& Error::inFile(const QString& file)
{
    if (m_file.isEmpty())
        m_file = file;
    return *this;
}

QString Error::placedText() const
{
    if (m_line <= 0 || m_file.isEmpty())
        return m_text;
    QString place = m_file + u':' + QString::number(m_line);
    if (m_column > 0)
        place += u':' + QString::number(m_column);
    return place + QStringLiteral(": ") + m_text;
}

// The system's wording is looked up at construction, so reason() is ready for a handler that
// rewords the message.
FileWriteError::FileWriteError(QString text, QString path, int errorNumber, QString reason)
    : Error(std::move(text)), m_path(std::move(path)), m_errno(errorNumber),
      m_reason(reason.isEmpty() ? systemErrorText(errorNumber) : std::move(reason))
{
}

QString listIndexOutOfBoundsText(int index)
{
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

QString notAValidIntegerText(const QString& field)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(field);
}

QString cannotOpenFileText(const QString& path, const QString& reason)
{
    // Passing both values in one call keeps a "%2" inside the path as it is; chained calls would
    // put the reason there.
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString cannotCreateFileText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

QString ioErrorText(int errorNumber)
{
    // A read-only file system counts as denied access, and a path component that is not a folder
    // as a missing path.
    switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("File access denied");
    case ENOSPC:
        return QStringLiteral("Disk full");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Path not found");
    default:
        return QStringLiteral("I/O error %1").arg(errorNumber);
    }
}

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString notRegularFileText(unsigned mode)
{
    // The socket answer is reached by elimination, so callers must rule out regular files and
    // folders first.
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device, not a regular file");
    return QStringLiteral("It is a socket, not a regular file");
}

} // namespace platform
