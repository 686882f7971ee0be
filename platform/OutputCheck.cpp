/*
 * Checks a command's file names before it writes. The identities of the outputs are gathered
 * first, then compared with each other and with those of the inputs; only when nothing clashes is
 * each output tested for being writable. The first failure throws and ends the check.
 */
#include "platform/OutputCheck.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <optional>
#include <sys/stat.h>
#include <utility>

namespace platform {

namespace {

struct Identity {
    QString path; // as written
    // Empty when stat fails, as for an output that does not exist yet; then only the path can
    // match.
    std::optional<std::pair<dev_t, ino_t>> inode; // of an existing file
};

Identity identity(const QString& path)
{
    Identity id{writtenFilePath(path), std::nullopt};
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        id.inode = std::make_pair(st.st_dev, st.st_ino);
    return id;
}

bool sameFile(const Identity& a, const Identity& b)
{
    // Two empty optionals compare equal, so without the test of a.inode any two files that do not
    // exist yet would count as one.
    return a.path == b.path || (a.inode && a.inode == b.inode);
}

} // namespace

void checkOutputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs)
{
    std::vector<Identity> written;
    for (const NamedFile& output : outputs)
        written.push_back(identity(output.path));
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // With j below i each pair is compared once, and the message names the earlier output
        // first.
        for (std::size_t j = 0; j < i; ++j) {
            if (sameFile(written[i], written[j]))
                throw OutputConflict(QStringLiteral("The %1 and the %2 would both be \"%3\"")
                                         .arg(outputs[j].role, outputs[i].role, outputs[i].path));
        }
    }
    for (const NamedFile& input : inputs) {
        const Identity read = identity(input.path);
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            if (sameFile(written[i], read))
                throw OutputConflict(QStringLiteral("The %1 would be written over the %2 \"%3\"")
                                         .arg(outputs[i].role, input.role, input.path));
        }
    }
    for (const NamedFile& output : outputs)
        checkOutputFile(output.path);
}

} // namespace platform
