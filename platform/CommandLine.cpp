// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/CommandLine.h"

#include <QByteArray>
#include <QCommandLineParser>

#include "platform/Error.h"

#include <cerrno>
#include <cstdio>

namespace platform {

// Composes the texts that answer a command line and writes them out, reporting failure through
// return codes. Texts stay QString until they are written, when they are converted to the locale's
// 8-bit encoding. Answers pass through writeStandardOutput, whose error number answerOnStdout
// turns into a message on stderr and exit code 1; usage errors go straight to stderr and give
// kExitUsage. The only state kept between calls is the constant name list in namesToolkitOption.
QString commandLineHelp(const QCommandLineParser& parser, const QString& usage)
{
    QString text = parser.helpText();
    // The + 1 takes the line break along with the line. With no line break indexOf gives -1, so
    // nothing is removed.
    text.remove(0, text.indexOf(u'\n') + 1); // the toolkit's own usage line
    return usage + text;
}

QString helpFooter()
{
    return QStringLiteral("\nReport problems at <%1>.\nHome page: <%2>.\n")
        .arg(QLatin1StringView(kBugReports), QLatin1StringView(kHomePage));
}

QString aboutText()
{
    // The single argument for %3 fills both the link's target and its visible text.
    return QStringLiteral("<h3>Vellomar %1</h3>"
                          "<p>Turns text drawn with a font into Super Nintendo tile graphics and glyph widths.</p>"
                          "<p>Copyright \u00a9 2027 The Vellomar developers<br>"
                          "Licensed under the %2 licence.</p>"
                          "<p><a href=\"%3\">%3</a></p>")
        .arg(QStringLiteral(VELLOMAR_VERSION), QLatin1StringView(kLicence), QLatin1StringView(kHomePage));
}

QString versionText(const QString& program)
{
    return QStringLiteral("%1 %2\n"
                          "Copyright (C) 2027 The Vellomar developers\n"
                          "License %3: <https://opensource.org/license/mit>\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(program, QStringLiteral(VELLOMAR_VERSION), QLatin1StringView(kLicence));
}

int writeStandardOutput(const QByteArray& bytes)
{
    // Successful calls need not reset errno, so a value left from earlier work could otherwise be
    // returned as the reason.
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) == std::size_t(bytes.size());
    // stdout may be buffered, so a full disk can show only at the flush. The flush runs even after
    // a short write.
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout))
        return 0;
    // The fallback keeps a failure from returning 0, which callers take for success.
    return errno != 0 ? errno : EIO;
}

int answerOnStdout(const QString& program, const QString& text)
{
    const int error = writeStandardOutput(text.toLocal8Bit());
    if (error == 0)
        return 0;
    printProgramError(program, QStringLiteral("Cannot write to standard output. ") + systemErrorText(error));
    return 1;
}

void printProgramError(const QString& program, const QString& text)
{
    const QByteArray bytes = (program + QStringLiteral(": ") + text + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

int printUsageError(const QString& program, const QString& usage, const QString& text)
{
    printProgramError(program, text);
    const QByteArray rest = (usage + QStringLiteral("Run \"%1 --help\" for every option.\n").arg(program)).toLocal8Bit();
    std::fwrite(rest.constData(), 1, std::size_t(rest.size()), stderr);
    return kExitUsage;
}

bool namesToolkitOption(const QStringList& arguments)
{
    static const QStringList names{
        QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
        QStringLiteral("qwindowicon"), QStringLiteral("geometry"), QStringLiteral("title"), QStringLiteral("icon"),
        QStringLiteral("reverse"), QStringLiteral("session"), QStringLiteral("testability"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("display"), QStringLiteral("name"), QStringLiteral("visual"),
        QStringLiteral("ncols"), QStringLiteral("cmap"), QStringLiteral("nograb"), QStringLiteral("dograb"),
        QStringLiteral("sync")};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QStringView a = arguments[i];
        if (!a.startsWith(u'-'))
            continue;
        // "--platform=xcb" becomes "platform=xcb" here and "platform" once cut at the equals sign,
        // so both dash forms and both ways of giving a value match one list entry.
        a = a.mid(a.startsWith(u"--") ? 2 : 1);
        if (const qsizetype equals = a.indexOf(u'='); equals >= 0)
            a = a.left(equals);
        // The whole name must match, case included: "-platforms" is not taken for "platform".
        if (names.contains(a))
            return true;
    }
    return false;
}

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // A fatal message is printed here because Qt ends the program once the handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs(qPrintable(message + u'\n'), stderr);
}

} // namespace platform
