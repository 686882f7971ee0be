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
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef STATX_ATTR_MOUNT_ROOT
#define STATX_ATTR_MOUNT_ROOT 0x00002000
#endif

namespace platform {

namespace {

[[noreturn]] void fail(const QString& path, int e)
{
    throw FileWriteError(ioErrorText(e), path, e);
}

// A file that is there but cannot take new bytes by a rename: the reason says what it is.
[[noreturn]] void refuse(const QString& path, int e, const QString& reason)
{
    throw FileWriteError(cannotCreateFileText(path, reason), path, e, reason);
}

// The folder part of p with its slash, "" for a bare name.
QByteArray folderPrefix(const QByteArray& p)
{
    const qsizetype slash = p.lastIndexOf('/');
    return slash < 0 ? QByteArray() : p.left(slash + 1);
}

// The folder that holds p, "." for a bare name.
QByteArray folderOf(const QByteArray& p)
{
    const qsizetype slash = p.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : p.left(slash);
}

// Follows the symbolic links at the end of p, so that p names the file a write changes. Returns 0,
// also when that file does not exist yet, or the system's error number.
int followLinks(QByteArray& p)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode))
            return 0;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.constData(), link.data(), size_t(link.size()));
        if (n < 0)
            return errno;
        if (n >= link.size())
            return ENAMETOOLONG;
        link.truncate(n);
        p = link.startsWith('/') ? link : folderPrefix(p) + link;
    }
    return ELOOP;
}

QByteArray canonicalFolder(const QByteArray& folder)
{
    char* real = ::realpath(folder.constData(), nullptr);
    if (!real)
        return folder;
    QByteArray result(real);
    std::free(real);
    return result;
}

// The file a write to path changes, checked as checkOutputFile() says.
struct Target {
    QByteArray file;   // path with its links followed
    QByteArray folder; // the folder that holds it
    bool exists = false;
    struct stat st {};
};

Target resolveTarget(const QString& path)
{
    Target t;
    t.file = QFile::encodeName(path);
    if (t.file.isEmpty())
        fail(path, ENOENT);
    if (const int e = followLinks(t.file))
        fail(path, e);
    t.folder = folderOf(t.file);
    if (::stat(t.file.constData(), &t.st) != 0) {
        if (errno != ENOENT)
            fail(path, errno);
        return t; // a new file
    }
    t.exists = true;
    if (S_ISDIR(t.st.st_mode))
        fail(path, EISDIR);
    if (!S_ISREG(t.st.st_mode))
        refuse(path, EINVAL, notRegularFileText(t.st.st_mode));
    // The effective user's right to change it (a read-only file, an immutable one, a read-only
    // file system), as the program runs.
    if (::faccessat(AT_FDCWD, t.file.constData(), W_OK, AT_EACCESS) != 0)
        fail(path, errno);
    struct statx sx {};
    if (::statx(AT_FDCWD, t.file.constData(), 0, STATX_BASIC_STATS, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        refuse(path, EBUSY, QStringLiteral("It is a mount point, which cannot be replaced"));
    return t;
}

// A hidden name, new in the folder of prefix, for a temporary or a kept old file.
QByteArray freshName(const QByteArray& prefix)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = prefix + QByteArrayLiteral(".vellomar-");
    for (int i = 0; i < 12; ++i)
        name.append(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name;
}

bool unnamedFilesLinkable()
{
    static const bool procfs = ::access("/proc/self/fd", X_OK) == 0;
    return procfs;
}

// ---- The commit: plain system calls on names made beforehand, so that it can run in a forked
// helper (nothing allocates, nothing locks). ----

struct Step {
    const char* target = nullptr;
    const char* unnamed = nullptr; // "/proc/self/fd/N" of the unnamed temporary, or null
    const char* temp = nullptr;    // the name the new file goes through
    const char* backup = nullptr;  // the name that keeps the old file until the end
    enum Kept { None, Linked, Moved } kept = None;
    bool linked = false; // the unnamed temporary has its name
    bool placed = false; // the new file is at target
};

struct Outcome {
    int failed = -1; // the step that failed
    int error = 0;
};

// Puts steps [0, upTo] back as they were; step upTo is the one that failed.
void rollBack(Step* steps, int upTo)
{
    for (int j = upTo; j >= 0; --j) {
        Step& s = steps[j];
        if (s.linked && !s.placed)
            ::unlink(s.temp);
        switch (s.kept) {
        case Step::Linked:
            if (s.placed)
                ::rename(s.backup, s.target);
            else
                ::unlink(s.backup);
            break;
        case Step::Moved:
            ::rename(s.backup, s.target);
            break;
        case Step::None:
            if (s.placed)
                ::unlink(s.target);
            break;
        }
    }
}

Outcome runSteps(Step* steps, int count, const int* folders, int folderCount)
{
    const auto failAt = [&](int i) {
        const Outcome outcome{i, errno};
        rollBack(steps, i);
        return outcome;
    };
    for (int i = 0; i < count; ++i) {
        Step& s = steps[i];
        struct stat st {};
        if (::lstat(s.target, &st) == 0) {
            // The old file keeps a second name until every new file is in place.
            if (::link(s.target, s.backup) == 0)
                s.kept = Step::Linked;
            else if (errno == EPERM || errno == EMLINK || errno == EOPNOTSUPP || errno == EXDEV) {
                // No hard links here: the old file moves aside instead.
                if (::rename(s.target, s.backup) != 0)
                    return failAt(i);
                s.kept = Step::Moved;
            } else {
                return failAt(i);
            }
        } else if (errno != ENOENT) {
            return failAt(i);
        }
        if (s.unnamed) {
            if (::linkat(AT_FDCWD, s.unnamed, AT_FDCWD, s.temp, AT_SYMLINK_FOLLOW) != 0)
                return failAt(i);
            s.linked = true;
        }
        if (::rename(s.temp, s.target) != 0)
            return failAt(i);
        s.placed = true;
    }
    for (int i = 0; i < count; ++i) {
        if (steps[i].kept != Step::None)
            ::unlink(steps[i].backup);
    }
    for (int i = 0; i < folderCount; ++i)
        ::fsync(folders[i]);
    return {};
}

// What the helper of runStepsDetached is given and gives back.
struct HelperWork {
    Step* steps;
    int count;
    const int* folders;
    int folderCount;
    const sigset_t* mask; // the signal mask to run the steps with
    Outcome outcome;
    bool done = false;
};

constexpr int kHelperSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE};

// The helper's body, on a stack of its own in this process's memory: system calls only.
int runHelper(void* argument)
{
    auto* work = static_cast<HelperWork*>(argument);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int sig : kHelperSignals)
        ::sigaction(sig, &ignore, nullptr); // its own signal table: this process's stays as it is
    ::setpgid(0, 0);
    ::sigprocmask(SIG_SETMASK, work->mask, nullptr);
    work->outcome = runSteps(work->steps, work->count, work->folders, work->folderCount);
    work->done = true;
    ::_exit(0);
}

// Runs the steps in a helper process that a kill of this process does not stop; in this process
// when no helper can be made. The helper shares this process's memory and this thread waits
// until it has ended (as posix_spawn's child does before its exec), so it costs no copy of the
// process; a kill of this process while it waits leaves the helper running to the end of the
// steps.
Outcome runStepsDetached(Step* steps, int count, const int* folders, int folderCount)
{
    constexpr std::size_t kStackSize = 64 * 1024;
    void* stack = ::mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return runSteps(steps, count, folders, folderCount);

    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int sig : kHelperSignals)
        sigaddset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    HelperWork work{steps, count, folders, folderCount, &previous, {}, false};
    const pid_t pid = ::clone(runHelper, static_cast<char*>(stack) + kStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &work);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) {
        ::munmap(stack, kStackSize);
        return runSteps(steps, count, folders, folderCount);
    }
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    ::munmap(stack, kStackSize);
    if (!work.done) // the helper ended before the end of the steps
        return Outcome{0, EIO};
    return work.outcome;
}

// Exclusive locks on folders, taken in the order of their canonical names so that two commits
// never wait for each other in a circle.
class FolderLocks {
public:
    explicit FolderLocks(std::vector<QByteArray> folders)
    {
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        for (const QByteArray& folder : folders) {
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                continue; // a folder gone: its rename fails and is reported
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            m_fds.push_back(fd);
        }
    }
    ~FolderLocks()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;
    const std::vector<int>& fds() const { return m_fds; }

private:
    std::vector<int> m_fds;
};

} // namespace

struct FileTransaction::Pending {
    QString path;
    QByteArray target;
    QByteArray lockFolder; // the canonical folder
    int fd = -1;
    QByteArray namedTemp; // only where unnamed temporaries are not available
    bool placed = false;

    ~Pending()
    {
        if (fd >= 0)
            ::close(fd);
        if (!placed && !namedTemp.isEmpty())
            ::unlink(namedTemp.constData());
    }
};

FileTransaction::FileTransaction() = default;
FileTransaction::~FileTransaction() = default;

void FileTransaction::add(const QString& path, const QByteArray& bytes)
{
    const Target t = resolveTarget(path);
    auto p = std::make_unique<Pending>();
    p->path = path;
    p->target = t.file;
    p->lockFolder = canonicalFolder(t.folder);

    // An unnamed file in the target's folder: nothing of it stays behind if the program ends.
    if (unnamedFilesLinkable()) {
        p->fd = ::open(t.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (p->fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(path, errno);
    }
    if (p->fd < 0) {
        // A file system without unnamed files: a named one, removed unless it is committed.
        do {
            p->namedTemp = freshName(folderPrefix(t.file));
            p->fd = ::open(p->namedTemp.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        } while (p->fd < 0 && errno == EEXIST);
        if (p->fd < 0) {
            const int e = errno;
            p->namedTemp.clear();
            fail(path, e);
        }
    }
    if (t.exists) { // the new file keeps the old one's owner and mode, where the system allows
        if (t.st.st_uid != ::geteuid() || t.st.st_gid != ::getegid())
            (void)::fchown(p->fd, t.st.st_uid, t.st.st_gid);
        ::fchmod(p->fd, t.st.st_mode & 07777);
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
    std::vector<QByteArray> folders;
    for (const auto& p : m_files)
        folders.push_back(p->lockFolder);
    const FolderLocks locks(folders);

    // Every name the helper uses is made here, the last added file first.
    const int count = int(m_files.size());
    std::vector<QByteArray> names;
    names.reserve(std::size_t(count) * 3);
    std::vector<Step> steps(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Pending& p = *m_files[std::size_t(count - 1 - i)];
        Step& s = steps[std::size_t(i)];
        s.target = p.target.constData();
        const QByteArray prefix = folderPrefix(p.target);
        if (p.namedTemp.isEmpty()) {
            names.push_back(QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(p.fd));
            s.unnamed = names.back().constData();
            names.push_back(freshName(prefix));
            s.temp = names.back().constData();
        } else {
            s.temp = p.namedTemp.constData();
        }
        names.push_back(freshName(prefix));
        s.backup = names.back().constData();
    }

    const Outcome outcome =
        runStepsDetached(steps.data(), count, locks.fds().data(), int(locks.fds().size()));
    if (outcome.failed < 0) {
        for (const auto& p : m_files)
            p->placed = true;
        m_files.clear();
        return;
    }
    const QString path = m_files[std::size_t(count - 1 - outcome.failed)]->path;
    m_files.clear();
    fail(path, outcome.error);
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
    for (const auto& [path, bytes] : files)
        transaction.add(path, bytes);
    transaction.commit();
}

QString writtenFilePath(const QString& path)
{
    QByteArray p = QFile::encodeName(path);
    if (p.isEmpty())
        return path;
    followLinks(p);
    const qsizetype slash = p.lastIndexOf('/');
    const QByteArray folder = canonicalFolder(folderOf(p));
    QString result = QFile::decodeName(folder + '/' + p.mid(slash + 1));
    return QDir::cleanPath(QFileInfo(result).absoluteFilePath());
}

void checkOutputFile(const QString& path)
{
    resolveTarget(path);
}

} // namespace platform
