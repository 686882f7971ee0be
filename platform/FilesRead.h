// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// The files a run reads, noted where they are opened, for the dependency file a game's build
// reads (vellomar-convert --depfile): the alphabet file, the palette, the text file, the font file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// While it lives, the record every file read is noted in (a run reads its files on one thread);
// the one before it (or none) again once it is gone.
class FilesReadRecord {
public:
    FilesReadRecord();
    ~FilesReadRecord();
    FilesReadRecord(const FilesReadRecord&) = delete;
    FilesReadRecord& operator=(const FilesReadRecord&) = delete;

    // The files noted, each once, in the order they were first read, as their names were given.
    const QStringList& paths() const { return m_paths; }

private:
    friend void noteFileRead(const QString& path);
    QStringList m_paths;
    FilesReadRecord* m_outer;
};

// Notes that a file is read, in the record that lives, if one does; standard input ("-") and
// an empty name are not files, and a file noted before is not noted again.
void noteFileRead(const QString& path);

// A dependency file as make and ninja read it: "targets: prerequisites" on one line, a blank, '#'
// and ':' escaped with '\\' (the '\\'s before a blank or '#' doubled), '$' doubled. A name holding a
// tab, a line break, '%' or a '\\' before ':', which they do not read back, raises an error naming it.
QByteArray dependencyFileText(const QStringList& targets, const QStringList& prerequisites);

} // namespace platform
