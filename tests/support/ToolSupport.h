// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#pragma once

// Runs the real consumers of the generated tables in tests: ca65 and ld65 for the assembler table,
// the C compiler for the header. scripts/setup.sh installs them (cc65, gcc).

#include "support/TestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// What a program run gave: its standard output, or the reason it failed.
struct Ran {
    bool ok = false;
    QByteArray out;
    QString failure;
};

// Runs a program found on the path (or given by its path) in folder.
inline Ran runTool(const char* name, const QStringList& arguments, const QString& folder)
{
    Ran ran;
    const QString program = QString::fromLatin1(name).contains(u'/')
        ? QString::fromLatin1(name)
        : QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (program.isEmpty()) {
        ran.failure = QStringLiteral("%1 is not installed (scripts/setup.sh installs cc65 and gcc)").arg(QLatin1String(name));
        return ran;
    }
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    ran.out = process.readAllStandardOutput();
    ran.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ran.ok)
        ran.failure = QStringLiteral("%1 failed: %2").arg(QLatin1String(name), QString::fromUtf8(process.readAllStandardError()));
    return ran;
}

// The bytes ca65 and ld65 make of an assembler table: the data alone, from address 0.
inline Ran assembledByCa65(const QByteArray& source, QTemporaryDir& dir)
{
    testsupport::writeAll(dir.filePath(QStringLiteral("table.s")), source);
    testsupport::writeAll(dir.filePath(QStringLiteral("raw.cfg")),
                          "MEMORY { ROM: start = $0000, size = $10000, file = %O, fill = no; }\n"
                          "SEGMENTS { CODE: load = ROM, type = ro; }\n");
    Ran ran = runTool("ca65", {QStringLiteral("table.s"), QStringLiteral("-o"), QStringLiteral("table.o")}, dir.path());
    if (ran.ok) {
        ran = runTool("ld65", {QStringLiteral("-C"), QStringLiteral("raw.cfg"), QStringLiteral("-o"), QStringLiteral("table.bin"),
                           QStringLiteral("table.o")},
                  dir.path());
    }
    if (ran.ok)
        ran.out = testsupport::readAll(dir.filePath(QStringLiteral("table.bin")));
    return ran;
}

// The values a C program reads back from a header: it includes it twice (the guard must hold),
// checks the count against the array and writes every value as a byte.
inline Ran readBackByC(const QByteArray& header, const QString& identifier, QTemporaryDir& dir)
{
    const QByteArray id = identifier.toLatin1();
    const QByteArray count = identifier.toUpper().toLatin1() + "_GLYPH_COUNT";
    testsupport::writeAll(dir.filePath(QStringLiteral("widths.h")), header);
    QByteArray program = "#include <stdio.h>\n#include \"widths.h\"\n#include \"widths.h\"\n"
                         "int main(void)\n{\n";
    program += "#if " + count + " > 0\n"
               "    if (sizeof " + id + "_widths != " + count + ") return 2;\n"
               "    for (int i = 0; i < " + count + "; ++i) putchar(" + id + "_widths[i]);\n"
               "#endif\n"
               "    return 0;\n}\n";
    testsupport::writeAll(dir.filePath(QStringLiteral("read.c")), program);
    const Ran built = runTool("cc", {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                                 QStringLiteral("-pedantic"), QStringLiteral("-Werror"), QStringLiteral("read.c"),
                                 QStringLiteral("-o"), QStringLiteral("read")},
                          dir.path());
    if (!built.ok)
        return built;
    return runTool(qPrintable(dir.filePath(QStringLiteral("read"))), {}, dir.path());
}

} // namespace testsupport
