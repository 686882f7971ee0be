// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/FileDialog.h"

#include "platform/Error.h"
#include "platform/TextFile.h"

#include <utility>

namespace platform {

// Holds a file dialog's settings and turns a chooser's answer into the final file name. Execute
// passes the settings and the last name to the chooser, then records the filter used, completes
// the extension and checks the choice of an open dialog. A cancelled or empty choice leaves the
// earlier name and filter index as they were.
FileDialog::FileDialog(Kind kind, QString title, QString filter, QString defaultExt, bool fileMustExist)
{
    m_request.kind = kind;
    m_request.title = std::move(title);
    m_request.filter = std::move(filter);
    m_request.defaultExt = std::move(defaultExt);
    m_request.fileMustExist = fileMustExist;
}

FileDialog::FileDialog(Kind kind, QString title, std::function<QString()> makeFilter, QString defaultExt,
                       bool fileMustExist)
    : FileDialog(kind, std::move(title), QString(), std::move(defaultExt), fileMustExist)
{
    m_makeFilter = std::move(makeFilter);
}

const QString& FileDialog::Filter() const
{
    // The exchange empties m_makeFilter before the call, so the maker runs at most once.
    if (m_makeFilter)
        m_request.filter = std::exchange(m_makeFilter, nullptr)();
    return m_request.filter;
}

bool FileDialog::Execute(FileChooser& chooser)
{
    m_request.initialFile = m_fileName;
    // Called for its effect: the chooser reads m_request.filter directly, so it must be filled by
    // now.
    Filter();
    const std::optional<QString> chosen = chooser.choose(m_request);
    if (!chosen || chosen->isEmpty())
        return false;
    m_filterIndex = chooser.chosenFilter();
    QString ext = m_request.defaultExt;
    // An empty default extension turns completion off, whatever the chosen filter says.
    if (!ext.isEmpty()) {
        if (const QString chosenExt = filterExtension(m_request.filter, m_filterIndex); !chosenExt.isEmpty())
            ext = chosenExt;
    }
    m_fileName = ext.isEmpty() ? *chosen : withDefaultExtension(*chosen, ext);
    // Checked after completion, on the name that callers get from FileName.
    if (m_request.kind == Kind::Open || m_request.kind == Kind::OpenPicture)
        refuseSpecialFile(m_fileName);
    return true;
}

QString filterExtension(const QString& filter, int index)
{
    const QStringList parts = filter.split(u'|');
    // Pair 1 of "A|*.a|B|*.b" has its pattern in part 3 of 4 and passes; pair 2 would need part 5
    // and gives nothing.
    if (index < 0 || 2 * qsizetype(index) + 1 >= parts.size())
        return QString();
    const QString pattern = parts[2 * index + 1].split(u';').constFirst().trimmed();
    if (!pattern.startsWith(QStringLiteral("*.")))
        return QString();
    const QString ext = pattern.mid(2);
    // Turns away wildcards and compound endings, such as "*.*" and "*.tar.gz".
    for (const QChar c : ext) {
        if (!c.isLetterOrNumber() && c != u'_' && c != u'-')
            return QString();
    }
    return ext;
}

QString withDefaultExtension(const QString& name, const QString& ext)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // In "/a.b/c" the dot at 2 lies before the slash at 4, so the extension is added. With neither
    // present both are -1, and it is added too.
    if (dot > slash)
        return name;
    return name + u'.' + ext;
}

} // namespace platform
