#include "platform/CommandLine.h"

#include <QByteArray>
#include <QCommandLineParser>

#include <cstdio>

namespace platform {

QString commandLineHelp(const QCommandLineParser& parser, const QString& usage)
{
    QString text = parser.helpText();
    text.remove(0, text.indexOf(u'\n') + 1); // the toolkit's own usage line
    return usage + text;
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

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs(qPrintable(message + u'\n'), stderr);
}

} // namespace platform
