// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
#include "platform/Vocabulary.h"

namespace platform {

// Derives patterns and capital names from the one suffix table, keeping its order, and joins word
// lists into a phrase.
QStringList fontFilePatterns()
{
    QStringList patterns;
    for (const char* suffix : kFontFileSuffixes)
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return patterns;
}

QStringList fontFileKinds()
{
    QStringList kinds;
    for (const char* suffix : kFontFileSuffixes)
        kinds << QString::fromLatin1(suffix).toUpper();
    return kinds;
}

QString choiceText(const QStringList& words, const QString& separator, const QString& last)
{
    QString text;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // No separator precedes the first word; with two words, i = 1 is already the final one, so
        // only last is used: "a or b".
        if (i > 0)
            text += i + 1 == words.size() ? last : separator;
        text += words[i];
    }
    return text;
}

} // namespace platform
