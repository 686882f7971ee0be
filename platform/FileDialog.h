// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// What a file dialog asks of the chooser.
struct FileDialogRequest {
    enum class Kind { Open, Save, OpenPicture, SavePicture };
    Kind kind = Kind::Open;
    QString title;             // empty: the system's default title
    QString filter;            // description|pattern pairs joined by "|"
    QString defaultExt;        // without the dot; empty for none
    bool fileMustExist = false;
    QString initialFile;       // the file chosen last in this dialog, if any
};

// Answers file dialogs. The window is given one that shows QFileDialog; tests give it a scripted
// one. A chooser returns the chosen path, or nothing when the user cancels.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<QString> choose(const FileDialogRequest& request) = 0;
    // The filter pair the last chosen file was chosen under, counted from 0 (the first).
    virtual int chosenFilter() const { return 0; }
};

// A file dialog object: its settings, and the name chosen last.
class FileDialog {
public:
    using Kind = FileDialogRequest::Kind;
    FileDialog(Kind kind, QString title, QString filter, QString defaultExt, bool fileMustExist);
    // A dialog whose filter is made when it is first needed (asked for, or the dialog shown): for
    // a filter that is costly to make and not needed to start the program, such as one that asks
    // the image plugins and the MIME database which formats can be read.
    FileDialog(Kind kind, QString title, std::function<QString()> makeFilter, QString defaultExt, bool fileMustExist);

    // Asks chooser; true when a file was chosen, which is then in FileName. A dialog with a
    // default extension adds one to a chosen name that has none: the chosen filter's, when its
    // first pattern is "*.ext", else the default extension. An open dialog's choice that names a
    // FIFO, a device or a socket raises "Cannot open file "%s". It is a FIFO, not a regular file"
    // (and so on): the command would wait for ever to open or read it.
    bool Execute(FileChooser& chooser);
    // The filter pair the file was chosen under, counted from 0; 0 before the first choice.
    int FilterIndex() const { return m_filterIndex; }

    Kind kind() const { return m_request.kind; }
    const QString& Title() const { return m_request.title; }
    const QString& Filter() const;
    const QString& DefaultExt() const { return m_request.defaultExt; }
    bool FileMustExist() const { return m_request.fileMustExist; }
    const QString& FileName() const { return m_fileName; }

private:
    mutable FileDialogRequest m_request;
    mutable std::function<QString()> m_makeFilter; // empty once the filter is made
    QString m_fileName;
    int m_filterIndex = 0;
};

// "name" + "." + ext when the file name part of name has no extension, else name unchanged.
QString withDefaultExtension(const QString& name, const QString& ext);

// The extension of the first pattern of filter pair index when that pattern is "*.ext" with a
// plain ext ("Assembler (*.s)|*.s;*.inc" gives "s" for 0); empty otherwise.
QString filterExtension(const QString& filter, int index);

} // namespace platform
