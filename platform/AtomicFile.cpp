#include "platform/AtomicFile.h"

#include "platform/Error.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <memory>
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

// The new bytes of one file, in a temporary beside it until commit() puts them in its place.
class PendingFile {
public:
    PendingFile(const QString& path, const QByteArray& bytes);
    void commit();

private:
    QString m_path;
    QByteArray m_target;
    TempFile m_temp;
};

PendingFile::PendingFile(const QString& path, const QByteArray& bytes) : m_path(path), m_target(QFile::encodeName(path))
{
    if (m_target.isEmpty())
        fail(path, ENOENT);

    // A short name in the target's folder, so a long target name never makes the temporary too long.
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? m_target.left(slash + 1) : QByteArray();

    struct stat existing {};
    const bool exists = ::stat(m_target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        fail(path, EISDIR);

    QByteArray pattern = folder + ".vellomar-XXXXXX";
    m_temp.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_temp.fd < 0)
        fail(path, errno);
    m_temp.name = pattern;

    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    ::fchmod(m_temp.fd, mode);

    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_temp.fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(path, errno);
        }
        data += written;
        left -= written;
    }
    if (::fsync(m_temp.fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(path, errno);
    const int closed = ::close(m_temp.fd);
    m_temp.fd = -1;
    if (closed != 0)
        fail(path, errno);
}

void PendingFile::commit()
{
    if (::rename(m_temp.name.constData(), m_target.constData()) != 0)
        fail(m_path, errno);
    m_temp.keep = true;
}

} // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    PendingFile(path, bytes).commit();
}

void writeFilesAtomically(const std::vector<std::pair<QString, QByteArray>>& files)
{
    std::vector<std::unique_ptr<PendingFile>> pending;
    pending.reserve(files.size());
    for (const auto& [path, bytes] : files)
        pending.push_back(std::make_unique<PendingFile>(path, bytes));
    for (const std::unique_ptr<PendingFile>& file : pending)
        file->commit();
}

} // namespace platform
