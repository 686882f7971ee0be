#pragma once

// What the two programs' command lines share: the help laid out under the program's usage line,
// the usage error and its exit code, and the quiet message handler for the terminal. Qt Core only,
// so the converter's front end answers with it before the GUI library is loaded.

#include <QString>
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

// On the terminal, Qt's notes about the platform (a missing runtime folder and the like) are not
// the program's output; only its critical messages reach stderr.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message);

} // namespace platform
