#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes bytes to path as a whole: they go to a temporary file in the same folder, which then
// replaces path in one rename. On failure the file that was at path is left as it was, no temporary
// file stays behind, and a FileWriteError is raised with the text of ioErrorText().
void writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace platform
