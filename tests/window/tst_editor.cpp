#include "support/WindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
};

void EditorTest::startUpState()
{
    testsupport::WindowFixture f;
    TfomrMain& w = f.w();
    QCOMPARE(w.FFontSize, 13);
    QVERIFY(w.N131->isChecked());
    QCOMPARE(w.FFontType, 1);
    QCOMPARE(w.FAlignMode, 2);
    QCOMPARE(w.CBAlign->ItemIndex(), 1);
    QCOMPARE(w.CBDepth->ItemIndex(), 0);
    QCOMPARE(w.FontListIndex(), 1);
    QVERIFY(!w.FPalette);
    QVERIFY(w.MemoLines().isEmpty());
    QCOMPARE(w.RefreshCount(), 0);
}

QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
