// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// What the two programs' command lines share: the help laid out under the program's usage line,
// the usage error and its exit code, and the quiet message handler for the terminal. Qt Core only,
// so the converter's front end answers with it before the GUI library is loaded.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QCommandLineParser;

namespace platform {

// The exit code of a command line that is wrong in itself.
inline constexpr int kExitUsage = 2;

// The help of a command line: the program's usage line ("Usage: vellomar [OPTIONS] [FILE.xfc]\n")
// in place of the toolkit's own, then the description and the options as the parser lays them out.
QString commandLineHelp(const QCommandLineParser& parser, const QString& usage);

// Writes "program: text" and a line break to stderr, every byte (a NUL quoted from a file read
// does not cut the message short).
void printProgramError(const QString& program, const QString& text);

// Writes a usage error to stderr: "program: text", the usage line and "Run "program --help" for
// every option."; returns kExitUsage.
int printUsageError(const QString& program, const QString& usage, const QString& text);

// The program's home page and where its problems are reported, for --help and the About box.
inline constexpr const char* kHomePage = "https://github.com/vellomar/vellomar";
inline constexpr const char* kBugReports = "https://github.com/vellomar/vellomar/issues";
// The licence the program is given under, by its SPDX name.
inline constexpr const char* kLicence = "MIT";

// The last lines of --help: where to report problems, and the home page.
QString helpFooter();

// The About box's text, as rich text: the program's name and version, what it does, the
// copyright and the licence, and the home page as a link.
QString aboutText();

// --version in the GNU form: "program version", the copyright and the licence.
QString versionText(const QString& program);

// Writes bytes to stdout and flushes it: 0, or the system's error number (EIO when it gives
// none) when they could not be written whole (a full disk, a closed pipe).
int writeStandardOutput(const QByteArray& bytes);

// Writes an answer (the help, the version) to stdout and flushes it: exit code 0, or 1 with
// "program: Cannot write to standard output. reason" on stderr when it could not be written whole
// (a full disk, a closed pipe).
int answerOnStdout(const QString& program, const QString& text);

// Whether an argument may be one of the options the GUI application and its platform take for
// themselves (-platform NAME, --reverse, -qwindowtitle TEXT, -display NAME, ...).
bool namesToolkitOption(const QStringList& arguments);

// On the terminal, Qt's notes about the platform (a missing runtime folder and the like) are not
// the program's output; only its critical messages reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message);

} // namespace platform
