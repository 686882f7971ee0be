// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// The alphabet file's MIME type, compiled by update-mime-database into a scratch data folder, as
// the desktop (and Qt's own file dialogs) see it: by its name, and by its content as the program
// writes it.

#include "settings/AlphabetWriter.h"
#include "support/TestSupport.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kType = QStringLiteral("application/x-vellomar-alphabet");

} // namespace

class MimeTypeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void detects_data();
    void detects();
    void typeInheritsXml();

private:
    QTemporaryDir m_data;
    QTemporaryDir m_files;
};

void MimeTypeTest::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_files.isValid());
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    QVERIFY2(!tool.isEmpty(), "update-mime-database is missing (the shared-mime-info package)");

    // The system's types and the program's in one data folder, compiled together as the package's
    // installation compiles them, and nothing else: Qt 6.4 ranks the matches of one folder only.
    // Set before the first look-up, which reads the data folders once; update-mime-database
    // checks it too.
    qputenv("XDG_DATA_HOME", m_data.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", m_data.path().toLocal8Bit());
    const QString packages = m_data.filePath(QStringLiteral("mime/packages"));
    QVERIFY(QDir().mkpath(packages));
    const QDir system(QStringLiteral("/usr/share/mime/packages"));
    const QStringList systemFiles = system.entryList({QStringLiteral("*.xml")}, QDir::Files);
    QVERIFY2(systemFiles.contains(QStringLiteral("freedesktop.org.xml")), "the shared-mime-info package is missing");
    for (const QString& file : systemFiles)
        QVERIFY(QFile::copy(system.filePath(file), packages + u'/' + file));
    QVERIFY(QFile::copy(QStringLiteral(VELLOMAR_MIME_FILE), packages + QStringLiteral("/vellomar.xml")));
    QProcess update;
    update.start(tool, {m_data.filePath(QStringLiteral("mime"))});
    QVERIFY(update.waitForFinished(60000));
    const QByteArray complaints = update.readAllStandardError();
    QVERIFY2(update.exitCode() == 0 && complaints.isEmpty(), complaints.constData());
}

void MimeTypeTest::detects_data()
{
    settings::AlphabetSettings written;
    written.text = QStringLiteral("ABC abc\n\u00c4\u00d6\u00dc");
    written.fontType = 1;
    written.align = 1;
    written.depth = 2;
    written.fontName = QStringLiteral("DejaVu Sans");
    written.shadow = true;
    written.xDiff = 2;
    written.yDiff = 3;
    const QByteArray bytes = settings::alphabetFileBytes(written);

    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");
    QTest::newRow("written, .xfc") << "font.xfc" << bytes << kType;
    QTest::newRow("written, no extension") << "font" << bytes << kType;
    QTest::newRow("XML declaration first, no extension")
        << "declared" << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + bytes << kType;
    QTest::newRow("empty, .xfc") << "empty.xfc" << QByteArray() << kType;
    QTest::newRow("upper-case extension") << "FONT.XFC" << bytes << kType;
    // An XML file with an "alphabet" element but another root is no alphabet file of the program.
    QTest::newRow("other XML, no extension")
        << "other" << QByteArray("<?xml version=\"1.0\"?>\n<config>\n  <alphabet fonttype=\"1\"/>\n</config>\n")
        << "application/xml";
}

void MimeTypeTest::detects()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);
    const QString path = m_files.filePath(name);
    testsupport::writeAll(path, content);
    QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);
}

void MimeTypeTest::typeInheritsXml()
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(kType);
    QVERIFY(type.isValid());
    QVERIFY(type.inherits(QStringLiteral("application/xml")));
    QCOMPARE(type.comment(), QStringLiteral("Vellomar alphabet file"));
    QCOMPARE(type.suffixes(), QStringList{QStringLiteral("xfc")});
}

QTEST_MAIN(MimeTypeTest)
#include "tst_mime_type.moc"
