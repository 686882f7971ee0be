#include "platform/AtomicFile.h"

#include "platform/Error.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

[[noreturn]] void fail(const QString& path, int e)
{
    throw FileWriteError(ioErrorText(e), path, e);
}

struct TempFile {
    QByteArray name;
    int fd = -1;
    bool keep = false;
    ~TempFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!keep && !name.isEmpty())
            ::unlink(name.constData());
    }
};

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        fail(path, ENOENT);

    // A short name in the target's folder, so a long target name never makes the temporary too long.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();

    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        fail(path, EISDIR);

    TempFile temp;
    QByteArray pattern = folder + ".vellomar-XXXXXX";
    temp.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (temp.fd < 0)
        fail(path, errno);
    temp.name = pattern;

    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    ::fchmod(temp.fd, mode);

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(temp.fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(path, errno);
        }
        data += written;
        left -= written;
    }
    if (::fsync(temp.fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(path, errno);
    const int closed = ::close(temp.fd);
    temp.fd = -1;
    if (closed != 0)
        fail(path, errno);
    if (::rename(temp.name.constData(), target.constData()) != 0)
        fail(path, errno);
    temp.keep = true;
}

} // namespace platform
