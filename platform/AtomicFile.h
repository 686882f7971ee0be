// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Writes bytes to path as a whole: they go to an unnamed temporary file in the same folder, which
// then takes the place of path in one rename. A symbolic link is written through: its target gets
// the bytes and the link stays. On failure the file that was at path is left as it was, no
// temporary file stays behind, and a FileWriteError is raised with the text of ioErrorText().
// An existing file that is read-only, a folder, a device, a FIFO, a socket or a mount point is
// refused before anything is written.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Writes several files as one: see FileTransaction. The first file given is the last to be
// replaced.
void writeFilesAtomically(const std::vector<std::pair<QString, QByteArray>>& files);
class FileTransaction;
// The same through transaction, whose paths checkOutputs() resolved.
void writeFilesAtomically(const std::vector<std::pair<QString, QByteArray>>& files, FileTransaction& transaction);

// What a path stands for once resolved: the folder that holds the file (its device and inode) and
// the name in it, and the file's device and inode where it exists. Two paths with the same folder
// and name, or the same existing file, name the same file.
struct FileIdentity {
    bool resolved = false;  // false: the folder could not be reached
    QString unresolvedPath; // then the path made absolute, compared as written
    quint64 folderDevice = 0;
    quint64 folderInode = 0;
    QByteArray name;
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    bool sameFileAs(const FileIdentity& other) const;
};

// Files replaced together. add() writes each file's bytes to an unnamed temporary beside it;
// commit() replaces them in the reverse order of add(), the last added first and the first added
// last. When a replacement fails, the files already replaced get their old contents back (the old
// files are kept as hard links until the last rename is done), so every file is either all new or
// as it was.
//
// Each path is resolved once, by prepare() or by add(): its links followed where the system would
// follow them (not a link another user made in a sticky folder writable by all, whether it is the
// last name of the path or a folder on the way), its folder opened
// and kept with the final name; every later step writes through that folder, so a link changed
// during the run changes nothing; what is found at a name by the commit that is not a regular
// file (a folder made there since) fails it as the check would have. A replaced file keeps its owner, mode and extended attributes
// (its ACL too); one whose owner or attributes cannot be kept is refused before anything is written.
//
// The renames run in a short-lived helper process ("vellomar-rename", forked) that ignores the
// usual signals and leaves the process group, so that a kill of the program alone while it commits
// neither splits the set nor leaves a temporary file. Before the first rename every folder of the
// set gets a journal, ".vellomar-journal", naming the files and the names their old and new
// contents go through, and a mark once every rename is done. When the helper itself dies (a kill
// of everything the program started, the OOM killer) the program puts every file of the set back
// from the steps it gave the helper, also in a folder without a journal, and raises
// FileWriteError, or finishes the set when the helper had done every rename (it says so in the
// memory it shares with the program, and by the mark); a journal that a run killed together with its
// helper left is mended the same way by the next commit into that folder. Only the user's own
// journal is read or written: another user's file of that name (in a folder shared by all), or
// one that is not a regular file, is left alone and never waited for, and that folder's files go
// in place without a journal.
// Two commits into the same folder, by this program or another run of it, take turns: each holds
// an exclusive lock on each folder it writes in where it can read it, and on a lock file,
// ".vellomar-lock", in it where it cannot or where some who may write there may not read (mode
// 0300: its owner and root, who reads every folder, then meet at the lock file); the system
// releases them however the process ends. A commit waits 10 seconds at most for another's lock,
// then raises FileWriteError naming the folder ("Another program holds the lock of the folder");
// where the lock file is taken, one that is not a regular file, or one removed each time before
// it could be locked (100 times), raises one at once.
class FileTransaction {
public:
    FileTransaction();
    ~FileTransaction(); // what was added and not committed is dropped; no file changes
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // Resolves path once and keeps the result for add(): see FileIdentity. Raises nothing; what
    // stops a write there is raised by check() and add().
    const FileIdentity& prepare(const QString& path);
    // Raises the FileWriteError a write to path would meet, as checkOutputFile() says.
    void check(const QString& path);
    // Checks path (resolved by prepare() if it was) and writes bytes to a temporary file in the
    // folder of the file path stands for. Raises FileWriteError.
    void add(const QString& path, const QByteArray& bytes);
    // Puts every added file in place. Raises FileWriteError for the file that failed; every file is
    // then as it was before.
    void commit();

    struct Pending;
    struct Resolved;

private:
    Resolved& resolved(const QString& path);
    std::vector<std::unique_ptr<Resolved>> m_resolved;
    std::vector<std::unique_ptr<Pending>> m_files;
};

// The identity of the file path stands for (links followed as a write follows them).
FileIdentity fileIdentity(const QString& path);

// The file a write to path changes, as an absolute path: symbolic links at the end of path followed
// to the file they name, the folder's links resolved. Two paths that give the same result name the
// same file.
QString writtenFilePath(const QString& path);

// Raises the FileWriteError that a write to path would meet before any byte is written: a folder
// missing, a name too long, an existing file that is read-only, or one that is not a regular file
// (a folder, a device, a FIFO, a socket) or is a mount point, a link the system would not follow,
// a file that belongs to another user (whose owner a new file cannot keep) or sits in a sticky
// folder it may not be replaced in, a folder that is append-only (where a file put in place could
// not be removed again), or a name that stands for a file there whose name is not UTF-8 text (the
// toolkit shows its bytes with U+FFFD and gives them back as other bytes).
void checkOutputFile(const QString& path);

} // namespace platform
