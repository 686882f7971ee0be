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

// Files replaced together. add() writes each file's bytes to an unnamed temporary beside it;
// commit() replaces them in the reverse order of add(), the last added first and the first added
// last. When a replacement fails, the files already replaced get their old contents back (the old
// files are kept as hard links until the last rename is done), so every file is either all new or
// as it was.
//
// The renames run in a short-lived helper process that ignores the usual signals and leaves the
// process group, so that a kill of the program while it commits neither splits the set nor leaves a
// temporary file; only the end of the helper itself (a power loss) can leave the set half replaced.
// Two commits into the same folder, by this program or another run of it, take turns: each holds
// an exclusive lock on the folders it writes in (flock on the folder itself, which the system
// releases however the process ends).
class FileTransaction {
public:
    FileTransaction();
    ~FileTransaction(); // what was added and not committed is dropped; no file changes
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    // Checks path as checkOutputFile() does and writes bytes to a temporary file in the folder of
    // the file path stands for. Raises FileWriteError.
    void add(const QString& path, const QByteArray& bytes);
    // Puts every added file in place. Raises FileWriteError for the file that failed; every file is
    // then as it was before.
    void commit();

    struct Pending;

private:
    std::vector<std::unique_ptr<Pending>> m_files;
};

// The file a write to path changes, as an absolute path: symbolic links at the end of path followed
// to the file they name, the folder's links resolved. Two paths that give the same result name the
// same file.
QString writtenFilePath(const QString& path);

// Raises the FileWriteError that a write to path would meet before any byte is written: a folder
// missing, a name too long, an existing file that is read-only, or one that is not a regular file
// (a folder, a device, a FIFO, a socket) or is a mount point.
void checkOutputFile(const QString& path);

} // namespace platform
