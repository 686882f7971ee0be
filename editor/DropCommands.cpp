// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// Files dropped on the window: each opens as the open command of its kind opens the file chosen
// in its dialog.

#include "editor/U_Main.h"

#include "platform/Error.h"
#include "platform/TextFile.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>

namespace {

// The patterns of a dialog's own file type, its first filter pair: "*.ttf", "*.otf", ...
QStringList ownPatterns(const platform::FileDialog& dialog)
{
    return dialog.Filter().split(u'|').value(1).split(u';', Qt::SkipEmptyParts);
}

// Whether a dialog lists a file under its own file type; the case of the name does not count.
bool listsAsItsOwn(const platform::FileDialog& dialog, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (const QString& pattern : ownPatterns(dialog)) {
        if (QRegularExpression::fromWildcard(pattern.trimmed(), Qt::CaseInsensitive).match(name).hasMatch())
            return true;
    }
    return false;
}

} // namespace

bool TfomrMain::TakeDrop(QEvent* event)
{
    // The enter and move events are drop events too.
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData() || !drop->mimeData()->hasUrls())
        return false;
    // Opened, never moved: a file manager removes a file whose drop was taken as a move.
    drop->setDropAction(drop->possibleActions() & Qt::CopyAction ? Qt::CopyAction : drop->proposedAction());
    drop->accept();
    if (event->type() == QEvent::Drop) {
        // Once the drop has ended: a message shown during it would keep the program that drags
        // waiting for its end.
        const QList<QUrl> urls = drop->mimeData()->urls();
        QMetaObject::invokeMethod(this, [this, urls] { FormDragDrop(this, urls); }, Qt::QueuedConnection);
    }
    return true;
}

void TfomrMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!TakeDrop(event))
        QMainWindow::dragEnterEvent(event);
}

void TfomrMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (!TakeDrop(event))
        QMainWindow::dragMoveEvent(event);
}

void TfomrMain::dropEvent(QDropEvent* event)
{
    if (!TakeDrop(event))
        QMainWindow::dropEvent(event);
}

void TfomrMain::FormDragDrop(QObject*, const QList<QUrl>& Urls)
{
    for (const QUrl& url : Urls)
        Guarded([&] { OpenDroppedFile(url); });
}

void TfomrMain::OpenDroppedFile(const QUrl& Url)
{
    if (!Url.isLocalFile())
        throw platform::Error(QStringLiteral("\"%1\" is no file on this computer: only files can be dropped on the window")
                                  .arg(Url.toDisplayString()));
    const QString path = Url.toLocalFile();
    platform::refuseSpecialFile(path); // as the open dialogs refuse a FIFO or a device
    if (listsAsItsOwn(OpenTextFile, path)) {
        LoadAlphabetFile(path);
    } else if (listsAsItsOwn(ODPaletteFile, path)) {
        LoadPaletteFile(path);
    } else if (listsAsItsOwn(ODFontFile, path)) {
        LoadFontFile(path);
    } else {
        throw platform::Error(platform::cannotOpenFileText(
            path, QStringLiteral("Only an alphabet file (%1), a palette (%2) or a font file (%3) opens when dropped")
                      .arg(ownPatterns(OpenTextFile).join(QStringLiteral(", ")),
                           ownPatterns(ODPaletteFile).join(QStringLiteral(", ")),
                           ownPatterns(ODFontFile).join(QStringLiteral(", ")))));
    }
}
