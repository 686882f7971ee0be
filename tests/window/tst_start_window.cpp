// SPDX-FileCopyrightText: 2027 The Vellomar developers
// SPDX-License-Identifier: MIT
// An alphabet file named on the command line ("vellomar FILE.xfc") is opened once the event loop
// runs, exactly as "Open Alphabeth File" opens the file chosen in its dialog.

#include "support/WindowSupport.h"

#include <QAction>
#include <QTemporaryDir>

namespace {

QString data(const char* name)
{
    return testsupport::dataPath(QStringLiteral("alphabet/") + QString::fromUtf8(name));
}

// What a load may change, how often the preview was drawn, and what the errors were.
struct Outcome {
    testsupport::AlphabetLoadState state;
    int refreshes;
    QStringList errors;

    static Outcome of(testsupport::WindowFixture& f)
    {
        return {testsupport::AlphabetLoadState::of(f.w()), f.w().RefreshCount(), f.errors.texts()};
    }
};

void compareOutcome(const Outcome& a, const Outcome& b)
{
    testsupport::compareAlphabetLoadState(a.state, b.state);
    QCOMPARE(a.refreshes, b.refreshes);
    QCOMPARE(a.errors, b.errors);
}

// A fresh window after the menu command opened path.
Outcome viaMenu(const QString& path)
{
    testsupport::WindowFixture f;
    f.chooser.answer(path);
    f.ui().Open1->trigger();
    return Outcome::of(f);
}

} // namespace

class StartWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensAsTheMenuCommand_data();
    void opensAsTheMenuCommand();
    void badFileShowsItsErrorAndTheWindowStays_data();
    void badFileShowsItsErrorAndTheWindowStays();
};

void StartWindowTest::opensAsTheMenuCommand_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("every setting and a shadow") << data("known.xfc");
    QTest::newRow("another root, two alphabets") << data("other-root.xfc");
    QTest::newRow("no text, no font") << data("known-plain.xfc");
    // A value that does not convert stops the load at its step in either way.
    QTest::newRow("letters in align") << data("partial/letters-align.xfc");
}

void StartWindowTest::opensAsTheMenuCommand()
{
    QFETCH(QString, path);
    const Outcome expected = viaMenu(path);
    QVERIFY(expected.refreshes > 0);

    testsupport::WindowFixture f;
    const Outcome before = Outcome::of(f);
    f.w().OpenAlphabetFileAtStart(path);
    // Nothing happens before the event loop runs: the window is up first.
    compareOutcome(Outcome::of(f), before);

    QTRY_COMPARE(f.w().RefreshCount(), expected.refreshes);
    compareOutcome(Outcome::of(f), expected);
    QVERIFY(f.chooser.requests().isEmpty()); // no dialog was shown
    QVERIFY(f.w().isVisible());
}

void StartWindowTest::badFileShowsItsErrorAndTheWindowStays_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << data("no-such-file.xfc") << "Cannot open file";
    QTest::newRow("not XML") << data("bad/not-xml.xfc") << "";
    QTest::newRow("no alphabet element") << data("bad/no-alphabet.xfc") << "";
}

void StartWindowTest::badFileShowsItsErrorAndTheWindowStays()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    const Outcome expected = viaMenu(path);
    QCOMPARE(expected.errors.size(), 1);
    QVERIFY2(expected.errors.constFirst().contains(error), qPrintable(expected.errors.constFirst()));

    testsupport::WindowFixture f;
    f.ui().Charactersmemo->setPlainText(QStringLiteral("kept"));
    const Outcome before = Outcome::of(f);
    f.w().OpenAlphabetFileAtStart(path);
    QTRY_COMPARE(f.errors.texts(), expected.errors);
    Outcome after = Outcome::of(f);
    after.errors.clear();
    compareOutcome(after, before);

    // The window stays and its commands go on working.
    QVERIFY(f.w().isVisible());
    f.errors.clear();
    f.chooser.answer(data("known.xfc"));
    f.ui().Open1->trigger();
    QCOMPARE(f.errors.texts(), QStringList());
    QVERIFY(f.ui().CBShadow->isChecked());
}

QTEST_MAIN(StartWindowTest)
#include "tst_start_window.moc"
