// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Runs the built batch converter for tests.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs the converter as a child process and collects its exit code and both output streams as raw
// bytes. runConvert is the same run with empty input. An exit code of -1 means there was no normal
// exit: a crash, a failed start or a timeout.
struct ConvertRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the converter with input on its standard input (closed after it).
inline ConvertRun runConvertWithInput(const QStringList& arguments, const QByteArray& input,
                                      const QString& workingDirectory = QString(),
                                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(VELLOMAR_CONVERT), arguments);
    process.write(input);
    // Ends the child's standard input once the buffered bytes are written; a converter that reads
    // to the end of its input would otherwise wait until the timeout.
    process.closeWriteChannel();
    ConvertRun run;
    // A converter that cannot be started also ends up here, with the same text in err.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    // exitCode() has no meaning after a crash, so -1 is reported.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

inline ConvertRun runConvert(const QStringList& arguments, const QString& workingDirectory = QString(),
                             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return runConvertWithInput(arguments, QByteArray(), workingDirectory, environment);
}

} // namespace testsupport
