#include "support/TestSupport.h"

#include <QFile>
#include <QFontDatabase>
#include <QtTest>

namespace testsupport {

QString dejaVuSans()
{
    static QString family;
    if (family.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(VELLOMAR_DEJAVU_SANS));
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).constFirst();
        else
            qFatal("cannot load %s", VELLOMAR_DEJAVU_SANS);
    }
    return family;
}

QString dataPath(const QString& relative)
{
    return QStringLiteral(VELLOMAR_TEST_DATA) + u'/' + relative;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace testsupport
