// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/AtomicFile.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ctime>
#include <new>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#ifndef STATX_ATTR_MOUNT_ROOT
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#endif

extern char** environ;

namespace platform {

namespace {

constexpr char kLockName[] = ".vellomar-lock";
constexpr char kJournalName[] = ".vellomar-journal";
constexpr char kJournalHeader[] = "vellomar-journal 1\n";
constexpr char kJournalDone[] = "done\n";
constexpr char kHelperName[] = "vellomar-rename";

[[noreturn]] void fail(const QString& path, int e)
{
    throw FileWriteError(ioErrorText(e), path, e);
}

// A file that is there but cannot take new bytes by a rename: the reason says what it is.
[[noreturn]] void refuse(const QString& path, int e, const QString& reason)
{
    throw FileWriteError(cannotCreateFileText(path, reason), path, e, reason);
}

FileWriteError failure(const QString& path, int e)
{
    return FileWriteError(ioErrorText(e), path, e);
}

FileWriteError refusal(const QString& path, int e, const QString& reason)
{
    return FileWriteError(cannotCreateFileText(path, reason), path, e, reason);
}

QByteArray procPath(int fd)
{
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

// The absolute path of an open folder, as the system names it.
QByteArray folderPathOf(int fd)
{
    QByteArray link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(procPath(fd).constData(), link.data(), size_t(link.size()));
    if (n <= 0 || n >= link.size())
        return {};
    link.truncate(n);
    return link;
}

const QString kForeignLinkText = QStringLiteral(
    "It is a symbolic link of another user in a sticky folder shared by all, where only your links and the "
    "folder owner's are followed");

bool sharedFolder(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

} // namespace

// A path resolved once: the folder opened (O_PATH), the final name, what is there.
struct FileTransaction::Resolved {
    QString path;
    int dir = -1;
    QByteArray name;
    struct stat folder {};
    bool exists = false;
    struct stat st {};
    std::optional<FileWriteError> problem; // what stops a write here
    FileIdentity identity;

    Resolved() = default;
    Resolved(const Resolved&) = delete;
    Resolved& operator=(const Resolved&) = delete;
    ~Resolved()
    {
        if (dir >= 0)
            ::close(dir);
    }
};

namespace {

using Resolved = FileTransaction::Resolved;

// A descriptor closed when it goes out of scope.
struct OwnedFd {
    int fd = -1;
    OwnedFd() = default;
    explicit OwnedFd(int f) : fd(f) {}
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() { reset(); }
    void reset(int f = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = f;
    }
};

// The names of p one by one, the last kept even when empty ("a/" gives "a" and ""): the name of
// the file, where a path that ends in a slash names none.
std::vector<QByteArray> namesOf(const QByteArray& p)
{
    std::vector<QByteArray> names;
    const QList<QByteArray> parts = p.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i + 1 == parts.size() || (!parts[i].isEmpty() && parts[i] != "."))
            names.push_back(parts[i]);
    }
    return names;
}

// Follows the links of path (where the system would), each name on the way one at a time, and
// opens the folder that holds the file they lead to. The system's rule for links in shared
// folders (fs.protected_symlinks) holds for every link on the way, kept also where the system is
// told not to: a link planted in a sticky folder writable by all by another user than the folder's
// owner is not followed. Only the first problem found is kept.
void resolveInto(Resolved& r, const QString& path)
{
    r.path = path;
    r.identity.unresolvedPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const auto problem = [&](FileWriteError e) {
        if (!r.problem)
            r.problem = std::move(e);
    };
    const QByteArray p = QFile::encodeName(path);
    if (p.isEmpty()) {
        problem(failure(path, ENOENT));
        return;
    }
    const auto openRoot = [](bool absolute) {
        return ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    };
    OwnedFd dir(openRoot(p.startsWith('/')));
    if (dir.fd < 0) {
        problem(failure(path, errno));
        return;
    }
    std::vector<QByteArray> left = namesOf(p);
    std::reverse(left.begin(), left.end()); // the next name last
    // A link met on the way: its target's names take its place. Returns false where it may not
    // be followed or cannot be read.
    int hops = 0;
    const auto follow = [&](const QByteArray& name, const struct stat& link, const struct stat& folder) {
        if (++hops > 40) {
            problem(failure(path, ELOOP));
            return false;
        }
        if (sharedFolder(folder) && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) {
            problem(refusal(path, EACCES, kForeignLinkText));
            return false;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(dir.fd, name.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size()) {
            problem(failure(path, n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG));
            return false;
        }
        target.truncate(n);
        if (target.startsWith('/')) {
            dir.reset(openRoot(true));
            if (dir.fd < 0) {
                problem(failure(path, errno));
                return false;
            }
        }
        std::vector<QByteArray> names = namesOf(target);
        left.insert(left.end(), names.rbegin(), names.rend());
        return true;
    };
    // The names before the last: folders, or links to follow.
    const auto walkFolders = [&] {
        while (left.size() > 1) {
            const QByteArray name = left.back();
            left.pop_back();
            struct stat folder {}, st {};
            if (::fstat(dir.fd, &folder) != 0 || ::fstatat(dir.fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                problem(failure(path, errno));
                return false;
            }
            if (S_ISLNK(st.st_mode)) {
                if (!follow(name, st, folder))
                    return false;
                continue;
            }
            const int next = ::openat(dir.fd, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0) {
                problem(failure(path, errno));
                return false;
            }
            dir.reset(next);
        }
        return true;
    };
    if (!walkFolders())
        return;
    for (;;) {
        const QByteArray name = left.back();
        r.name = name;
        ::fstat(dir.fd, &r.folder);
        if (r.dir >= 0)
            ::close(r.dir);
        r.dir = ::fcntl(dir.fd, F_DUPFD_CLOEXEC, 0);
        if (name.isEmpty() || name == "." || name == "..") {
            problem(failure(path, EISDIR));
            return;
        }
        if (::fstatat(dir.fd, name.constData(), &r.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                problem(failure(path, errno));
            break; // a new file
        }
        if (!S_ISLNK(r.st.st_mode)) {
            r.exists = true;
            break;
        }
        left.pop_back();
        if (!follow(name, r.st, r.folder) || !walkFolders())
            return;
    }

    FileIdentity& id = r.identity;
    id.resolved = true;
    id.folderDevice = r.folder.st_dev;
    id.folderInode = r.folder.st_ino;
    id.name = r.name;
    id.exists = r.exists;
    if (r.exists) {
        id.device = r.st.st_dev;
        id.inode = r.st.st_ino;
    }
}

// Whether the name of r, not there itself, is what the toolkit shows for a file there whose name
// is not UTF-8 (a byte it cannot read shown as U+FFFD, which encodes as other bytes): a name a
// file dialog gives for such a file, whose write would make another file beside it.
bool lossyNameOfAFileThere(const Resolved& r)
{
    const QString shown = QFile::decodeName(r.name);
    if (!shown.contains(QChar(0xFFFD)))
        return false;
    const int fd = ::openat(r.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!folder) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name != r.name && QFile::decodeName(name) == shown) {
            found = true;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

// What stops a write to a resolved path, as checkOutputFile() says.
void checkResolved(Resolved& r)
{
    if (r.problem)
        return;
    const QString& path = r.path;
    if (!r.exists && lossyNameOfAFileThere(r)) {
        r.problem = refusal(path, EILSEQ,
                            QStringLiteral("Its name is not UTF-8 text, so the file cannot be named again as it is "
                                           "(shown with \uFFFD); rename the file"));
        return;
    }
    const char* name = r.name.constData();
    struct statx folder {};
    if (::statx(r.dir, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &folder) == 0 &&
        (folder.stx_attributes_mask & STATX_ATTR_APPEND) && (folder.stx_attributes & STATX_ATTR_APPEND)) {
        r.problem = refusal(path, EPERM,
                            QStringLiteral("Its folder is append-only, where a file put in place could not be "
                                           "removed again"));
        return;
    }
    if (!r.exists)
        return;
    if (S_ISDIR(r.st.st_mode)) {
        r.problem = failure(path, EISDIR);
        return;
    }
    if (!S_ISREG(r.st.st_mode)) {
        r.problem = refusal(path, EINVAL, notRegularFileText(r.st.st_mode));
        return;
    }
    // The effective user's right to change it (a read-only file, an immutable one, a read-only
    // file system), as the program runs.
    if (::faccessat(r.dir, name, W_OK, AT_EACCESS) != 0) {
        r.problem = failure(path, errno);
        return;
    }
    struct statx sx {};
    if (::statx(r.dir, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT)) {
        r.problem = refusal(path, EBUSY, QStringLiteral("It is a mount point, which cannot be replaced"));
        return;
    }
    const uid_t me = ::geteuid();
    if (me != 0 && r.st.st_uid != me) {
        if ((r.folder.st_mode & S_ISVTX) && r.folder.st_uid != me)
            r.problem = refusal(path, EPERM,
                                QStringLiteral("It belongs to another user, in a sticky folder where only its owner "
                                               "may replace it"));
        else
            r.problem = refusal(path, EPERM,
                                QStringLiteral("It belongs to another user, and a new file in its place would "
                                               "be yours"));
    }
}

// A hidden name, new in the folder, for a temporary or a kept old file.
QByteArray freshName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = QByteArrayLiteral(".vellomar-");
    for (int i = 0; i < 12; ++i)
        name.append(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name;
}

bool unnamedFilesLinkable()
{
    static const bool procfs = ::access("/proc/self/fd", X_OK) == 0;
    return procfs;
}

// Gives the new file fd the extended attributes of the file name names in folder dir (its ACL
// among them). Returns the name of one that cannot be kept and the error, or an empty name.
std::pair<QByteArray, int> copyAttributes(int dir, const QByteArray& name, int fd)
{
    const int old = ::openat(dir, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (old < 0)
        return {};
    const QByteArray oldPath = procPath(old);
    std::pair<QByteArray, int> result;
    QByteArray names(4096, '\0');
    ssize_t n = ::listxattr(oldPath.constData(), names.data(), size_t(names.size()));
    if (n < 0 && errno == ERANGE) {
        n = ::listxattr(oldPath.constData(), nullptr, 0);
        names.resize(n > 0 ? n : 0);
        n = n > 0 ? ::listxattr(oldPath.constData(), names.data(), size_t(names.size())) : n;
    }
    for (qsizetype at = 0; n > 0 && at < n;) {
        const QByteArray attribute(names.constData() + at);
        at += attribute.size() + 1;
        const ssize_t size = ::getxattr(oldPath.constData(), attribute.constData(), nullptr, 0);
        if (size < 0)
            continue;
        QByteArray value(size, '\0');
        const ssize_t got = ::getxattr(oldPath.constData(), attribute.constData(), value.data(), size_t(size));
        if (got < 0)
            continue;
        if (::fsetxattr(fd, attribute.constData(), value.constData(), size_t(got), 0) != 0) {
            result = {attribute, errno};
            break;
        }
    }
    ::close(old);
    return result;
}

// ---- The commit: plain system calls on names made beforehand, so that it can run in a forked
// helper (nothing allocates, nothing locks). ----

struct Step {
    int dir = -1;                  // the folder
    const char* target = nullptr;  // the name in it
    const char* unnamed = nullptr; // "/proc/self/fd/N" of the unnamed temporary, or null
    const char* temp = nullptr;    // the name the new file goes through
    const char* backup = nullptr;  // the name that keeps the old file until the end
    bool existed = false;          // there was a file at target when the journal was written
};

struct Outcome {
    int failed = -1; // the step that failed
    int error = 0;
    unsigned mode = 0; // the type of what was found at its name when that was not a regular file
};

bool present(int dir, const char* name, struct stat* st)
{
    return ::fstatat(dir, name, st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Puts steps [0, count) as they were, from what the file system shows, the last first: the names
// of the steps and whether each target was there are all it needs, so it serves the helper after
// a failed rename, the program after the helper died and a later run after both died.
void putBack(const Step* steps, int count)
{
    for (int j = count - 1; j >= 0; --j) {
        const Step& s = steps[j];
        if (s.temp)
            ::unlinkat(s.dir, s.temp, 0);
        struct stat backup {}, target {};
        if (present(s.dir, s.backup, &backup)) {
            if (present(s.dir, s.target, &target) && target.st_ino == backup.st_ino && target.st_dev == backup.st_dev)
                ::unlinkat(s.dir, s.backup, 0); // the old file is still at its name
            else
                ::renameat(s.dir, s.backup, s.dir, s.target);
        } else if (!s.existed) {
            ::unlinkat(s.dir, s.target, 0); // a file this commit made, or nothing
        }
    }
}

// Removes what the commit kept once every new file is in place.
void finish(const Step* steps, int count)
{
    for (int i = 0; i < count; ++i) {
        if (steps[i].temp)
            ::unlinkat(steps[i].dir, steps[i].temp, 0);
        ::unlinkat(steps[i].dir, steps[i].backup, 0);
    }
}

// The set of files the helper works on and what it gives back; in memory shared with the program.
struct HelperWork {
    Step* steps;
    int count;
    const int* journalDirs;  // the folders, each of which gets a journal
    const char* const* journalTexts;
    const int* journalSizes;
    const int* journalSteps; // for each folder, a step in it (named in an error)
    int* journals;           // the journals open in the helper
    const int* syncFolders;  // folders open for reading (to flush their entries), or -1
    const int* lockDirs;     // the folders whose lock file the helper removes at its end, or -1
    int folderCount;
    long pauseMicroseconds;  // before the journals and between renames: tests only
    Outcome outcome;
    // How far the helper came: 0 before its journals are written (no file changed), 1 while they
    // are there, 2 once its outcome is final (the set in place or put back, the journals gone).
    int phase;
    bool renamed; // every rename done and marked in the journals: the set is to be finished
    bool done;
};

void pause(long microseconds)
{
    if (microseconds <= 0)
        return;
    struct timespec t {microseconds / 1000000, (microseconds % 1000000) * 1000};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

void dropJournals(const HelperWork& w)
{
    for (int i = 0; i < w.folderCount; ++i) {
        if (w.syncFolders[i] >= 0)
            ::fsync(w.syncFolders[i]);
        if (w.journals[i] >= 0) {
            ::unlinkat(w.journalDirs[i], kJournalName, 0);
            ::close(w.journals[i]);
        }
        if (w.lockDirs[i] >= 0)
            ::unlinkat(w.lockDirs[i], kLockName, 0); // still held by this commit until it ends
    }
}

// Writes the journals, before the first rename. Returns the folder whose journal could not be
// written, or -1.
int writeJournals(HelperWork& w)
{
    for (int i = 0; i < w.folderCount; ++i) {
        w.journals[i] = -1;
        // Another user's file under the journal's name (planted in a folder shared by all), or
        // anything but a regular file, is neither written into nor waited for: that folder's
        // files go in place without a journal (and are put back from the steps if the helper dies).
        struct stat held {};
        if (::fstatat(w.journalDirs[i], kJournalName, &held, AT_SYMLINK_NOFOLLOW) == 0 &&
            (held.st_uid != ::geteuid() || !S_ISREG(held.st_mode)))
            continue;
        const int fd = ::openat(w.journalDirs[i], kJournalName,
                                O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        w.journals[i] = fd;
        if (fd < 0 || ::write(fd, w.journalTexts[i], size_t(w.journalSizes[i])) != w.journalSizes[i] ||
            ::fdatasync(fd) != 0) {
            const int e = fd < 0 || errno ? errno : EIO;
            for (int j = 0; j <= i; ++j) {
                if (w.journals[j] >= 0) {
                    ::unlinkat(w.journalDirs[j], kJournalName, 0);
                    ::close(w.journals[j]);
                }
            }
            errno = e;
            return i;
        }
    }
    return -1;
}

Outcome runSteps(HelperWork& w)
{
    Step* steps = w.steps;
    pause(w.pauseMicroseconds);
    if (const int folder = writeJournals(w); folder >= 0) {
        w.outcome = Outcome{w.journalSteps[folder], errno};
        w.phase = 2;
        return w.outcome;
    }
    w.phase = 1;
    const auto failAt = [&](int i, unsigned mode = 0) {
        w.outcome = Outcome{i, errno, mode};
        putBack(steps, i + 1);
        dropJournals(w);
        w.phase = 2;
        return w.outcome;
    };
    for (int i = 0; i < w.count; ++i) {
        if (i > 0)
            pause(w.pauseMicroseconds);
        Step& s = steps[i];
        struct stat st {};
        if (present(s.dir, s.target, &st)) {
            // What came at the name since the check (a folder made there) is refused as the check
            // would have refused it, not moved aside.
            if (!S_ISREG(st.st_mode)) {
                errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
                return failAt(i, st.st_mode);
            }
            // The old file keeps a second name until every new file is in place.
            if (::linkat(s.dir, s.target, s.dir, s.backup, 0) != 0) {
                if (errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP && errno != EXDEV)
                    return failAt(i);
                // No hard links here: the old file moves aside instead.
                if (::renameat(s.dir, s.target, s.dir, s.backup) != 0)
                    return failAt(i);
            }
        } else if (errno != ENOENT) {
            return failAt(i);
        }
        if (s.unnamed) {
            if (::linkat(AT_FDCWD, s.unnamed, s.dir, s.temp, AT_SYMLINK_FOLLOW) != 0)
                return failAt(i);
        }
        if (::renameat(s.dir, s.temp, s.dir, s.target) != 0)
            return failAt(i);
    }
    // Every new file is in place: the mark says so before anything kept is removed.
    for (int i = 0; i < w.folderCount; ++i) {
        if (w.journals[i] >= 0 &&
            ::write(w.journals[i], kJournalDone, sizeof kJournalDone - 1) == sizeof kJournalDone - 1)
            ::fdatasync(w.journals[i]);
    }
    w.renamed = true;
    finish(steps, w.count);
    dropJournals(w);
    w.outcome = Outcome{};
    w.phase = 2;
    return w.outcome;
}

// The length of the program's command line in memory (its arguments one after the other), which
// the helper writes its own name over.
std::size_t commandLineLength()
{
    static const std::size_t length = [] {
        QFile f(QStringLiteral("/proc/self/cmdline"));
        std::size_t n = f.open(QIODevice::ReadOnly) ? std::size_t(f.readAll().size()) : 0;
        const char* start = program_invocation_name;
        if (start && environ && environ[0] > start)
            n = std::min(n, std::size_t(environ[0] - start));
        if (start)
            n = std::max(n, std::strlen(start) + 1);
        return n;
    }();
    return length;
}

constexpr int kHelperSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE, SIGUSR1, SIGUSR2};

// The helper: a forked copy of the program under a name of its own (so that "pkill -f" or
// "killall" with the program's name leaves it be) that does the renames with system calls only.
// A fork rather than a program of its own: nothing more to install and find from both programs,
// and its copy of the memory the system reads a command line from can take the new name (a
// helper sharing the program's memory could not have one, nor could valgrind follow it).
[[noreturn]] void runHelper(HelperWork& work, std::size_t nameRoom, const sigset_t& mask)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int sig : kHelperSignals)
        ::sigaction(sig, &ignore, nullptr);
    ::setpgid(0, 0);
    if (char* line = program_invocation_name; line && nameRoom > 1) {
        std::memset(line, 0, nameRoom);
        std::memcpy(line, kHelperName, std::min(nameRoom - 1, sizeof kHelperName - 1));
    }
    ::prctl(PR_SET_NAME, kHelperName, 0, 0, 0);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    work.outcome = runSteps(work);
    work.done = true;
    ::_exit(0);
}

// How the helper ended when it did not finish.
struct HelperEnd {
    bool finished = true;
    int signal = 0;
    int phase = 2; // HelperWork::phase when it ended
    bool renamed = false; // HelperWork::renamed when it ended
};

// Runs the steps in the helper, or in this process when no helper can be made. A kill of this
// process alone while it waits leaves the helper running to the end of the steps.
std::pair<Outcome, HelperEnd> runStepsDetached(HelperWork& input)
{
    void* shared = ::mmap(nullptr, sizeof(HelperWork), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return {runSteps(input), {}};
    auto* work = new (shared) HelperWork(input);
    const std::size_t nameRoom = commandLineLength();

    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int sig : kHelperSignals)
        sigaddset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    const pid_t pid = ::fork();
    if (pid == 0)
        runHelper(*work, nameRoom, previous);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) {
        ::munmap(shared, sizeof(HelperWork));
        return {runSteps(input), {}};
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::pair<Outcome, HelperEnd> result{work->outcome, {}};
    if (!work->done && work->phase != 2)
        result.second = HelperEnd{false, WIFSIGNALED(status) ? WTERMSIG(status) : 0, work->phase, work->renamed};
    ::munmap(shared, sizeof(HelperWork));
    return result;
}

// ---- The journal ----

struct JournalEntry {
    bool existed = false;
    QByteArray target, temp, backup;
};

// A journal: the set it belongs to (a random number shared by the journals of its folders), the
// folders of the set, and the steps in its own folder; "done" once every rename is done.
QByteArray journalText(const QByteArray& set, const std::vector<QByteArray>& folders,
                       const std::vector<JournalEntry>& entries)
{
    QByteArray text(kJournalHeader);
    text += "set " + set + '\n';
    for (const QByteArray& folder : folders)
        text += "folder " + folder.toHex() + '\n';
    for (const JournalEntry& e : entries)
        text += "step " + QByteArray(e.existed ? "1 " : "0 ") + e.target.toHex() + ' ' + e.temp.toHex() + ' ' +
                e.backup.toHex() + '\n';
    return text;
}

struct Journal {
    QByteArray set;
    std::vector<QByteArray> folders;
    std::vector<JournalEntry> entries;
    bool done = false;
};

// The journal at fd, as far as its lines are whole: a journal cut short by a kill names no rename
// that was done.
Journal readJournal(int fd)
{
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1 << 20);)
        text.append(buffer, n);
    Journal j;
    if (!text.startsWith(kJournalHeader))
        return j;
    text.truncate(text.lastIndexOf('\n') + 1);
    for (const QByteArray& line : text.mid(sizeof kJournalHeader - 1).split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (line == "done")
            j.done = true;
        else if (f.size() == 2 && f[0] == "set")
            j.set = f[1];
        else if (f.size() == 2 && f[0] == "folder")
            j.folders.push_back(QByteArray::fromHex(f[1]));
        else if (f.size() == 5 && f[0] == "step")
            j.entries.push_back({f[1] == "1", QByteArray::fromHex(f[2]), QByteArray::fromHex(f[3]),
                                 QByteArray::fromHex(f[4])});
    }
    return j;
}

// Whether the journal open at fd is one this user's commit wrote: a file of the user's, of one name.
// Another user's (planted in a folder shared by all) is never acted on.
bool ownJournal(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// The journals of the same set in its other folders, each opened with flags.
std::vector<int> otherJournals(const Journal& j, int dir, int flags)
{
    std::vector<int> fds;
    const QByteArray here = folderPathOf(dir);
    for (const QByteArray& folder : j.folders) {
        if (folder == here || j.set.isEmpty())
            continue;
        // O_NONBLOCK: neither a FIFO of that name nor a lock on it is waited for.
        const int fd = ::open((folder + '/' + kJournalName).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const int reading = flags == O_RDONLY ? fd : ::open((folder + '/' + kJournalName).constData(),
                                                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const bool same = reading >= 0 && ownJournal(reading) && readJournal(reading).set == j.set;
        if (reading >= 0 && reading != fd)
            ::close(reading);
        else if (reading == fd)
            ::lseek(fd, 0, SEEK_SET);
        if (same)
            fds.push_back(fd);
        else
            ::close(fd);
    }
    return fds;
}

// Mends what a commit that died left in folder dir: puts its files back as they were, or, when
// every rename was done, removes what it kept. Returns whether a journal was there and whether the
// set was finished (true) or put back (false).
std::optional<bool> mendFolder(int dir, int syncFolder)
{
    // O_NONBLOCK: a FIFO of that name is opened without waiting for a writer, and then left alone.
    const int fd = ::openat(dir, kJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    if (!ownJournal(fd)) {
        ::close(fd);
        return std::nullopt;
    }
    const Journal journal = readJournal(fd);
    ::close(fd);
    // The set is done when the journal of any of its folders says so (the marks are written one
    // folder after the other); then every journal of it that is left says so too, for the runs that
    // mend those folders.
    bool done = journal.done;
    for (const int other : otherJournals(journal, dir, O_RDONLY)) {
        done = done || readJournal(other).done;
        ::close(other);
    }
    if (done) {
        for (const int other : otherJournals(journal, dir, O_WRONLY | O_APPEND)) {
            if (::write(other, kJournalDone, sizeof kJournalDone - 1) == sizeof kJournalDone - 1)
                ::fdatasync(other);
            ::close(other);
        }
    }
    const std::vector<JournalEntry>& entries = journal.entries;
    std::vector<Step> steps;
    for (const JournalEntry& e : entries) {
        // Only names of this program's own making are removed or renamed over.
        if (!e.temp.startsWith(".vellomar-") || !e.backup.startsWith(".vellomar-") || e.target.contains('/') ||
            e.temp.contains('/') || e.backup.contains('/') || e.target.isEmpty())
            continue;
        Step s;
        s.dir = dir;
        s.target = e.target.constData();
        s.temp = e.temp.constData();
        s.backup = e.backup.constData();
        s.existed = e.existed;
        steps.push_back(s);
    }
    if (done)
        finish(steps.data(), int(steps.size()));
    else
        putBack(steps.data(), int(steps.size()));
    if (syncFolder >= 0)
        ::fsync(syncFolder);
    ::unlinkat(dir, kJournalName, 0);
    return done;
}

long lockWaitMilliseconds()
{
#ifdef VELLOMAR_TEST_HOOKS
    if (const int ms = qEnvironmentVariableIntValue("VELLOMAR_TEST_LOCK_WAIT_MS"); ms > 0)
        return ms;
#endif
    return 10000;
}

// Locks fd, waiting for another holder until deadline (a CLOCK_MONOTONIC time in milliseconds).
// Returns false when the lock is still held then.
bool lockBy(int fd, long long deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true; // a file system without locks: the commit goes on as it can
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec * 1000LL + now.tv_nsec / 1000000 >= deadline)
            return false;
        pause(10000);
    }
}

// Whether some who may write in a folder of mode st may not read it (mode 0300: its owner, while
// root reads every folder).
bool writableUnread(const struct stat& st)
{
    const mode_t m = st.st_mode;
    return ((m & S_IWUSR) && !(m & S_IRUSR)) || ((m & S_IWGRP) && !(m & S_IRGRP)) ||
           ((m & S_IWOTH) && !(m & S_IROTH));
}

// The lock of one folder: the folder itself where it can be opened for reading, and its lock file
// (made where missing, removed at the end) where it cannot or where some who may write in it may
// not read it, so that two users of whom one can read the folder and the other cannot (mode 0300,
// its owner and root) still meet at the lock file.
// Folders are locked in the order of their device and inode, and in each the lock file first, so
// that two commits never wait for each other in a circle.
struct FolderLock {
    int dir = -1;      // the folder (O_PATH), owned by the transaction's resolved path
    int lockFile = -1; // the lock file, locked
    int reading = -1;  // the folder open for reading, locked, or -1

    // Returns why the folder cannot be locked, or nothing once it is.
    std::optional<QString> take(long long deadline)
    {
        const QString folder = QFile::decodeName(folderPathOf(dir));
        const QString held = QStringLiteral("Another program holds the lock of the folder \"%1\"").arg(folder);
        reading = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat mode {};
        const bool lockFileToo = reading < 0 || (::fstat(dir, &mode) == 0 && writableUnread(mode));
        for (int tries = 0; lockFileToo; ++tries) {
            if (tries == 100)
                return QStringLiteral("The lock file \"%1\" of the folder \"%2\" was removed each time before it "
                                      "could be locked")
                    .arg(QString::fromLatin1(kLockName), folder);
            // O_NONBLOCK: a FIFO of that name is opened without waiting, and refused.
            int fd = ::openat(dir, kLockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) {
                fd = ::openat(dir, kLockName, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
                if (fd < 0 && errno == ENOENT)
                    break; // the folder is gone: its rename fails and is reported
            }
            if (fd < 0) {
                if (errno == EEXIST || errno == ENOENT)
                    continue;
                if (errno == ELOOP)
                    return QStringLiteral("The lock file \"%1\" of the folder \"%2\" is a symbolic link, not a "
                                          "regular file")
                        .arg(QString::fromLatin1(kLockName), folder);
                break; // a folder that takes no new file, or another user's lock file it cannot read
            }
            struct stat st {};
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(fd);
                return QStringLiteral("The lock file \"%1\" of the folder \"%2\" is not a regular file")
                    .arg(QString::fromLatin1(kLockName), folder);
            }
            if (!lockBy(fd, deadline)) {
                ::close(fd);
                return held;
            }
            struct stat named {};
            if (present(dir, kLockName, &named) && st.st_ino == named.st_ino && st.st_dev == named.st_dev) {
                lockFile = fd;
                break;
            }
            ::close(fd); // the lock file was removed by the commit that held it: take the new one
        }
        if (reading >= 0 && !lockBy(reading, deadline)) {
            release();
            return held;
        }
        return std::nullopt;
    }
    void release()
    {
        if (lockFile >= 0) {
            // The helper removes the lock file at its end; one of that name now is another run's.
            struct stat held {}, named {};
            if (::fstat(lockFile, &held) == 0 && present(dir, kLockName, &named) && held.st_ino == named.st_ino &&
                held.st_dev == named.st_dev)
                ::unlinkat(dir, kLockName, 0);
            ::close(lockFile);
        }
        if (reading >= 0)
            ::close(reading);
        lockFile = reading = -1;
    }
};

class FolderLocks {
public:
    // folders: each folder's stat, its descriptor and the path of a file in it (named in an error).
    explicit FolderLocks(std::vector<std::tuple<const struct stat*, int, QString>> folders)
    {
        std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) {
            return std::pair(std::get<0>(a)->st_dev, std::get<0>(a)->st_ino) <
                   std::pair(std::get<0>(b)->st_dev, std::get<0>(b)->st_ino);
        });
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long deadline = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + lockWaitMilliseconds();
        for (const auto& [st, dir, path] : folders) {
            if (!m_locks.empty() && m_keys.back() == std::pair(st->st_dev, st->st_ino))
                continue;
            m_keys.emplace_back(st->st_dev, st->st_ino);
            m_locks.push_back(FolderLock{dir});
            if (const std::optional<QString> reason = m_locks.back().take(deadline)) {
                for (FolderLock& lock : m_locks)
                    lock.release();
                refuse(path, EWOULDBLOCK, *reason);
            }
        }
    }
    ~FolderLocks()
    {
        for (FolderLock& lock : m_locks)
            lock.release();
    }
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;
    std::vector<FolderLock>& locks() { return m_locks; }
    // The lock of the folder st describes.
    FolderLock& of(const struct stat& st)
    {
        const auto at = std::find(m_keys.begin(), m_keys.end(), std::pair(st.st_dev, st.st_ino));
        return m_locks[std::size_t(at - m_keys.begin())];
    }

private:
    std::vector<std::pair<dev_t, ino_t>> m_keys;
    std::vector<FolderLock> m_locks;
};

// The error of a step that failed: for what was found at its name instead of a regular file, the
// refusal the check gives.
FileWriteError stepFailure(const QString& path, const Outcome& outcome)
{
    if (outcome.mode != 0 && !S_ISDIR(outcome.mode))
        return refusal(path, outcome.error, notRegularFileText(outcome.mode));
    return failure(path, outcome.error);
}

long testPauseMicroseconds()
{
#ifdef VELLOMAR_TEST_HOOKS
    return qEnvironmentVariableIntValue("VELLOMAR_TEST_RENAME_PAUSE_US");
#else
    return 0;
#endif
}

} // namespace

bool FileIdentity::sameFileAs(const FileIdentity& other) const
{
    if (!resolved || !other.resolved)
        return !resolved && !other.resolved && unresolvedPath == other.unresolvedPath;
    if (folderDevice == other.folderDevice && folderInode == other.folderInode && name == other.name)
        return true;
    return exists && other.exists && device == other.device && inode == other.inode;
}

FileIdentity fileIdentity(const QString& path)
{
    Resolved r;
    resolveInto(r, path);
    return r.identity;
}

struct FileTransaction::Pending {
    Resolved* where = nullptr;
    int fd = -1;
    QByteArray namedTemp; // only where unnamed temporaries are not available
    bool placed = false;

    ~Pending()
    {
        if (fd >= 0)
            ::close(fd);
        if (!placed && !namedTemp.isEmpty())
            ::unlinkat(where->dir, namedTemp.constData(), 0);
    }
};

FileTransaction::FileTransaction() = default;
FileTransaction::~FileTransaction()
{
    m_files.clear(); // before the folders they are in
}

FileTransaction::Resolved& FileTransaction::resolved(const QString& path)
{
    for (const auto& r : m_resolved) {
        if (r->path == path)
            return *r;
    }
    auto r = std::make_unique<Resolved>();
    resolveInto(*r, path);
    checkResolved(*r);
    m_resolved.push_back(std::move(r));
    return *m_resolved.back();
}

const FileIdentity& FileTransaction::prepare(const QString& path)
{
    return resolved(path).identity;
}

void FileTransaction::check(const QString& path)
{
    const Resolved& r = resolved(path);
    if (r.problem)
        throw *r.problem;
}

void FileTransaction::add(const QString& path, const QByteArray& bytes)
{
    check(path);
    Resolved& t = resolved(path);
    auto p = std::make_unique<Pending>();
    p->where = &t;

    // An unnamed file in the target's folder: nothing of it stays behind if the program ends.
    if (unnamedFilesLinkable()) {
        p->fd = ::openat(t.dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (p->fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(path, errno);
    }
    if (p->fd < 0) {
        // A file system without unnamed files: a named one, removed unless it is committed.
        do {
            p->namedTemp = freshName();
            p->fd = ::openat(t.dir, p->namedTemp.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        } while (p->fd < 0 && errno == EEXIST);
        if (p->fd < 0) {
            const int e = errno;
            p->namedTemp.clear();
            fail(path, e);
        }
    }
    if (t.exists) { // the new file keeps the old one's owner, mode and attributes
        if ((t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid()) &&
            ::fchown(p->fd, t.st.st_uid, t.st.st_gid) != 0)
            refuse(path, errno,
                   QStringLiteral("Its owner and group cannot be kept: %1").arg(systemErrorText(errno)));
        ::fchmod(p->fd, t.st.st_mode & 07777);
        if (const auto [attribute, e] = copyAttributes(t.dir, t.name, p->fd); !attribute.isEmpty())
            refuse(path, e,
                   QStringLiteral("Its extended attribute \"%1\" cannot be kept: %2")
                       .arg(QString::fromUtf8(attribute), systemErrorText(e)));
    }

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(p->fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(path, errno);
        }
        data += written;
        left -= written;
    }
    if (::fsync(p->fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(path, errno);
    m_files.push_back(std::move(p));
}

void FileTransaction::commit()
{
    if (m_files.empty())
        return;
    std::vector<std::tuple<const struct stat*, int, QString>> folders;
    for (const auto& p : m_files)
        folders.emplace_back(&p->where->folder, p->where->dir, p->where->path);
    FolderLocks locks(folders);
    // What a commit killed with its helper left in these folders is mended first.
    for (FolderLock& lock : locks.locks())
        mendFolder(lock.dir, lock.reading);

    // Every name the helper uses is made here, the last added file first.
    const int count = int(m_files.size());
    std::vector<QByteArray> names;
    names.reserve(std::size_t(count) * 3);
    std::vector<Step> steps(static_cast<std::size_t>(count));
    std::vector<std::vector<JournalEntry>> journals(locks.locks().size());
    for (int i = 0; i < count; ++i) {
        const Pending& p = *m_files[std::size_t(count - 1 - i)];
        Step& s = steps[std::size_t(i)];
        s.dir = p.where->dir;
        s.target = p.where->name.constData();
        struct stat st {};
        s.existed = present(s.dir, s.target, &st);
        if (p.namedTemp.isEmpty()) {
            names.push_back(procPath(p.fd));
            s.unnamed = names.back().constData();
            names.push_back(freshName());
            s.temp = names.back().constData();
        } else {
            s.temp = p.namedTemp.constData();
        }
        names.push_back(freshName());
        s.backup = names.back().constData();
        FolderLock& lock = locks.of(p.where->folder);
        journals[std::size_t(&lock - locks.locks().data())].push_back({s.existed, s.target, s.temp, s.backup});
    }

    // The journals the helper writes before its first rename, one for each folder.
    const QByteArray set = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    std::vector<QByteArray> folderPaths;
    for (const FolderLock& lock : locks.locks())
        folderPaths.push_back(folderPathOf(lock.dir));
    std::vector<QByteArray> texts;
    std::vector<const char*> textData;
    std::vector<int> textSizes, folderSteps, dirs, syncFolders, lockDirs;
    for (std::size_t f = 0; f < locks.locks().size(); ++f) {
        const FolderLock& lock = locks.locks()[f];
        texts.push_back(journalText(set, folderPaths, journals[f]));
        dirs.push_back(lock.dir);
        syncFolders.push_back(lock.reading);
        lockDirs.push_back(lock.lockFile >= 0 ? lock.dir : -1);
        folderSteps.push_back(0);
        for (int i = 0; i < count; ++i) {
            if (steps[std::size_t(i)].dir == lock.dir ||
                &locks.of(m_files[std::size_t(count - 1 - i)]->where->folder) == &lock) {
                folderSteps.back() = i;
                break;
            }
        }
    }
    for (const QByteArray& text : texts) {
        textData.push_back(text.constData());
        textSizes.push_back(int(text.size()));
    }
    std::vector<int> journalFds(texts.size(), -1);

    HelperWork work{steps.data(), count, dirs.data(), textData.data(), textSizes.data(), folderSteps.data(),
                    journalFds.data(), syncFolders.data(), lockDirs.data(), int(dirs.size()), testPauseMicroseconds(),
                    {}, 0, false, false};
    const auto [outcome, end] = runStepsDetached(work);
    if (!end.finished) {
        // The helper died. The set is finished when it had done every rename (it says so in the
        // memory it shares with this process, and in a journal's mark); otherwise every file is
        // put back, from the steps it was given, in the folders without a journal as in those
        // with one, whose journals are mended first.
        bool done = end.renamed;
        for (FolderLock& lock : locks.locks()) {
            if (const std::optional<bool> mended = mendFolder(lock.dir, lock.reading))
                done = done || *mended;
        }
        if (end.phase > 0) {
            if (done)
                finish(steps.data(), count);
            else
                putBack(steps.data(), count);
        }
        if (done) {
            for (const auto& p : m_files)
                p->placed = true;
            m_files.clear();
            return;
        }
        if (end.phase > 0 && outcome.failed >= 0) {
            const QString path = m_files[std::size_t(count - 1 - outcome.failed)]->where->path;
            m_files.clear();
            throw stepFailure(path, outcome);
        }
        const QString path = m_files.front()->where->path;
        m_files.clear();
        const QString how = end.signal ? QStringLiteral("was killed (signal %1)").arg(end.signal)
                                       : QStringLiteral("ended early");
        refuse(path, EINTR,
               QStringLiteral("The helper process that renames the files %1; every file was put back as it was")
                   .arg(how));
    }
    if (outcome.failed < 0) {
        for (const auto& p : m_files)
            p->placed = true;
        m_files.clear();
        return;
    }
    const QString path = m_files[std::size_t(count - 1 - outcome.failed)]->where->path;
    m_files.clear();
    throw stepFailure(path, outcome);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    FileTransaction files;
    files.add(path, bytes);
    files.commit();
}

void writeFilesAtomically(const std::vector<std::pair<QString, QByteArray>>& files)
{
    FileTransaction transaction;
    writeFilesAtomically(files, transaction);
}

void writeFilesAtomically(const std::vector<std::pair<QString, QByteArray>>& files, FileTransaction& transaction)
{
    for (const auto& [path, bytes] : files)
        transaction.add(path, bytes);
    transaction.commit();
}

QString writtenFilePath(const QString& path)
{
    Resolved r;
    resolveInto(r, path);
    if (r.dir < 0)
        return path;
    const QByteArray folder = folderPathOf(r.dir);
    if (folder.isEmpty())
        return path;
    return QDir::cleanPath(QFile::decodeName(folder + '/' + r.name));
}

void checkOutputFile(const QString& path)
{
    Resolved r;
    resolveInto(r, path);
    checkResolved(r);
    if (r.problem)
        throw *r.problem;
}

} // namespace platform
