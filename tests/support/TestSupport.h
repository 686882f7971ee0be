#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Registers DejaVu Sans from its file and returns its family name, so glyph pixels are the same on
// every machine. Fails the test when the file cannot be loaded.
QString dejaVuSans();

// A file of the test data folder.
QString dataPath(const QString& relative);

// Whole-file helpers for assertions and fixtures.
QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

} // namespace testsupport
