#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace platform {

// Writes bytes to path as a whole: they go to a temporary file in the same folder, which then
// replaces path in one rename. On failure the file that was at path is left as it was, no temporary
// file stays behind, and a FileWriteError is raised with the text of ioErrorText().
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Writes several files as writeFileAtomically() writes one, each (path, bytes) pair in turn, and
// replaces none of them before every one's bytes are safely in its temporary: a failure to create
// or write any of them leaves every path as it was.
void writeFilesAtomically(const std::vector<std::pair<QString, QByteArray>>& files);

} // namespace platform
