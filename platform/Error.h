// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>

namespace platform {

// The one error type of the program: it carries the text shown to the user, and where it is known,
// the place in a file read that the error lies at, for the converter's messages in the form
// editors jump to ("p.pal:5: text", "font.xfc:3:17: text"). The window shows the text alone.
class Error : public std::exception {
public:
    explicit Error(QString text);
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // The line (from 1) and column (from 1, 0 for none) the error lies at; the file is the
    // reader's to add (inFile), as the place is found where the file's name may not be known.
    Error& at(qint64 line, qint64 column = 0);
    // Names the file of the place, unless one is named already.
    Error& inFile(const QString& file);
    qint64 line() const noexcept { return m_line; }
    // "file:line:column: text" (no column when there is none), or the text where no place is known.
    QString placedText() const;

private:
    QString m_text;
    QByteArray m_utf8;
    QString m_file;
    qint64 m_line = 0;
    qint64 m_column = 0;
};

// An error that arose while writing a file; keeps the system's error number and the reason for
// callers that word the message their own way ("Cannot create file "%s". %s").
class FileWriteError : public Error {
public:
    // reason: why the file cannot be written; the system's description of errorNumber when empty.
    FileWriteError(QString text, QString path, int errorNumber, QString reason = QString());
    const QString& path() const noexcept { return m_path; }
    int errorNumber() const noexcept { return m_errno; }
    const QString& reason() const noexcept { return m_reason; }

private:
    QString m_path;
    int m_errno;
    QString m_reason;
};

// The texts of the errors the program reports.
QString listIndexOutOfBoundsText(int index);          // List index out of bounds (%d)
QString notAValidIntegerText(const QString& field);   // '%s' is not a valid integer value
QString cannotOpenFileText(const QString& path, const QString& reason);   // Cannot open file "%s". %s
QString cannotCreateFileText(const QString& path, const QString& reason); // Cannot create file "%s". %s
// The wording for a failed write with system error number e: "File access denied", "Disk full",
// "Path not found" or "I/O error %d".
QString ioErrorText(int errorNumber);
// The system's own description of error number e.
QString systemErrorText(int errorNumber);
// Why a file of type mode (a stat st_mode) that is neither a regular file nor a folder is not read
// or written as a file: "It is a FIFO, not a regular file", "It is a device, ..." or "It is a
// socket, ...".
QString notRegularFileText(unsigned mode);

// Runs write; a FileWriteError it raises becomes the error "Cannot create file "%s". %s", with the
// file's path and the reason it gives.
template <class F>
void reportingCannotCreate(F&& write)
{
    try {
        write();
    } catch (const FileWriteError& e) {
        throw Error(cannotCreateFileText(e.path(), e.reason()));
    }
}

} // namespace platform
