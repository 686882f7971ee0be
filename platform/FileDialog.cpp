#include "platform/FileDialog.h"

#include "platform/Error.h"

#include <QFile>

#include <sys/stat.h>

namespace platform {

namespace {
FileChooser*& currentChooser()
{
    static FileChooser* chooser = nullptr;
    return chooser;
}

// Refuses an existing file, links followed, that is neither a regular file nor a folder.
void refuseSpecialFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw Error(cannotOpenFileText(path, notRegularFileText(st.st_mode)));
}
} // namespace

void setFileChooser(FileChooser* chooser)
{
    currentChooser() = chooser;
}

FileChooser* fileChooser()
{
    return currentChooser();
}

FileDialog::FileDialog(Kind kind, QString title, QString filter, QString defaultExt, bool fileMustExist)
{
    m_request.kind = kind;
    m_request.title = std::move(title);
    m_request.filter = std::move(filter);
    m_request.defaultExt = std::move(defaultExt);
    m_request.fileMustExist = fileMustExist;
}

bool FileDialog::Execute()
{
    FileChooser* chooser = fileChooser();
    if (!chooser)
        return false;
    m_request.initialFile = m_fileName;
    const std::optional<QString> chosen = chooser->choose(m_request);
    if (!chosen || chosen->isEmpty())
        return false;
    m_fileName = m_request.defaultExt.isEmpty() ? *chosen : withDefaultExtension(*chosen, m_request.defaultExt);
    if (m_request.kind == Kind::Open || m_request.kind == Kind::OpenPicture)
        refuseSpecialFile(m_fileName);
    return true;
}

QString withDefaultExtension(const QString& name, const QString& ext)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > slash)
        return name;
    return name + u'.' + ext;
}

} // namespace platform
