// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "editor/U_Main.h"
#include "platform/CommandLine.h"
#include "platform/WindowPlatform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <optional>
#include <cstring>

namespace {

const QString kProgram = QStringLiteral("vellomar");
const QString kUsage = QStringLiteral("Usage: vellomar [OPTIONS] [FILE.xfc]\n");

// --help and --version answer on the terminal and need no display.
bool asksForTextOnly(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        // Whatever follows "--" is a file name, even when it looks like an option.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        for (const char* option : {"-h", "--help", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// Reads the editor's own command line: the exit code of an answer (--help, --version) or of bad
// usage, or none when the window opens, with the alphabet file to open in file (empty for none).
std::optional<int> readCommandLine(const QStringList& arguments, QString& file)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Turns text drawn with a font into SNES tile data and glyph widths. With FILE.xfc, the window\n"
        "opens that alphabet file at start, as the File menu's \"Open Alphabeth File\" does."));
    const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help.")};
    const QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Shows the version.")};
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE.xfc"), QStringLiteral("An alphabet file to open at start."),
                                 QStringLiteral("[FILE.xfc]"));
    if (!parser.parse(arguments))
        return platform::printUsageError(kProgram, kUsage, parser.errorText());
    if (parser.isSet(help))
        return platform::answerOnStdout(
            kProgram, platform::commandLineHelp(parser, kUsage) +
                          QStringLiteral("\nThe options of the Qt toolkit, such as -platform NAME and -style NAME, work as well.\n"
                                         "Exit codes: 0 the window was closed; 2 bad usage.\n") +
                          platform::helpFooter());
    if (parser.isSet(version))
        return platform::answerOnStdout(kProgram, platform::versionText(kProgram));
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return platform::printUsageError(kProgram, kUsage,
                                         QStringLiteral("Only one alphabet file can be opened, not %1").arg(files.size()));
    file = files.value(0);
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    // Without the toolkit's own options the command line is read before the toolkit starts, so
    // that help, version and bad usage need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool toolkitOptions = platform::namesToolkitOption(arguments);
    QString file;
    if (!toolkitOptions) {
        if (const std::optional<int> answered = readCommandLine(arguments, file))
            return *answered;
    } else if (asksForTextOnly(argc, argv)) {
        qInstallMessageHandler(platform::quietMessages);
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vellomar"));
    QApplication::setApplicationVersion(QStringLiteral(VELLOMAR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vellomar.Vellomar"));
    QIcon icon;
    for (const char* size : {"48", "64", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/%1/io.github.vellomar.Vellomar.png").arg(QLatin1StringView(size)));
    QApplication::setWindowIcon(icon);
    // The toolkit has taken its own options (-platform, -display, -style, ...) out of the arguments.
    if (toolkitOptions) {
        if (const std::optional<int> answered = readCommandLine(QApplication::arguments(), file))
            return *answered;
    }

    platform::WindowPlatform user;
    TfomrMain window({user.files(), user.fontSizes(), user.errors(), &user.fontSheets()});
    user.showOver(&window);
    fomrMain = &window;
    window.show();
    if (!file.isEmpty())
        window.OpenAlphabetFileAtStart(QFileInfo(file).absoluteFilePath());
    const int result = app.exec();
    fomrMain = nullptr;
    return result;
}
