// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window: its four lines, computed at each opening, and the main window's
// status around it.

#include "support/MainWindowFixture.h"
#include "support/ModalRun.h"
#include "ui/Form8.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Opens the statistics window over a shown main window and checks its texts, focus, placement and
// closing. The tests put items and options into the fixture, then `run` triggers the menu action
// and hands the open window to a script. `lines` uses such a script to collect the four labels. A
// script copies what it sees into locals of its caller, which are compared once the window has
// closed.
struct Viewer : test::MainWindowFixture {
    Viewer() { window.show(); }
    test::ModalRun run(const std::function<void(Form8&)>& script) {
        return test::runModal<Form8>(
            [this] { window.findChild<QAction*>(u"listdata"_s)->trigger(); }, script,
            [this] { return window.statusText(); });
    }
    QStringList lines() {
        QStringList out;
        run([&](Form8& f) {
            for (int i = 1; i <= 4; ++i)
                out << f.findChild<QLabel*>(u"Label%1"_s.arg(i))->text();
        });
        return out;
    }
};

Item asked(const QString& times, const QString& rate, const QString& time) {
    Item item = Item::withEmptyRecord(u"q"_s, u"a"_s, {}, u"0"_s);
    item.timesAsked = times;
    item.correctRate = rate;
    item.averageTime = time;
    return item;
}

} // namespace

class TestForm8 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::useScratchSettings(); }
    void emptyGroupBeforeAnyDrill();
    void figuresAreTakenAtEachOpening();
    void windowAndStatus();
};

void TestForm8::emptyGroupBeforeAnyDrill() {
    Viewer v;
    QCOMPARE(v.lines(), (QStringList{u"最新出題開始日時：No Data"_s, u"問題数：0回"_s,
                                     u"平均正答率：0%"_s, u"平均所要時間：0秒"_s}));
}

void TestForm8::figuresAreTakenAtEachOpening() {
    Viewer v;
    v.fill({asked(u"2"_s, u"50"_s, u"4"_s), asked(u"0"_s, u"0"_s, u"9"_s),
            asked(u"1"_s, u"100"_s, u"2.5"_s)},
           0);
    Options o = v.options.values();
    o.saisyuu = u"2007年12月1日9時5分3秒"_s;
    v.options.setValues(o);
    // The item never asked counts in neither average: (50 + 100) / 2 gives 75%, and (4 + 2.5) / 2
    // = 3.25 shows as 3.3. Asked items weigh the same however often they were asked; weighted by
    // times, the rate would be 200 / 3.
    QCOMPARE(v.lines(),
             (QStringList{u"最新出題開始日時：2007年12月1日9時5分3秒"_s, u"問題数：3回"_s,
                          u"平均正答率：75%"_s, u"平均所要時間：3.3秒"_s}));
    v.document.items().append(asked(u"1"_s, u"0"_s, u"0"_s));
    // Three asked items now: 150 / 3 = 50, and 6.5 / 3 = 2.17 shows as 2.2. The date line is
    // dropped here because the option behind it has not changed.
    QCOMPARE(v.lines().mid(1),
             (QStringList{u"問題数：4回"_s, u"平均正答率：50%"_s, u"平均所要時間：2.2秒"_s}));
}

void TestForm8::windowAndStatus() {
    Viewer v;
    QString title, caption, focus;
    QPoint topLeft, centred;
    int left = 0, right = 0;
    bool closedByButton = false;
    const test::ModalRun run = v.run([&](Form8& f) {
        title = f.windowTitle();
        auto* button = f.findChild<QPushButton*>(u"Command1"_s);
        caption = button->text();
        focus = f.focusWidget()->objectName();
        left = button->x();
        // QRect::right() is x + width - 1, so one more pixel comes off to get the gap beside the
        // button.
        right = f.width() - button->geometry().right() - 1;
        topLeft = f.frameGeometry().topLeft();
        centred = centreOverWindow(f.frameGeometry().size(), v.window.frameGeometry(),
                                   v.window.screen()->size());
        QTest::keyClick(button, Qt::Key_Return);
        closedByButton = !f.isVisible();
    });
    QVERIFY(run.opened);
    QVERIFY(run.modal);
    QCOMPARE(run.statusWhileOpen, u"データ表示中"_s);
    QCOMPARE(v.window.statusText(), QString());
    QCOMPARE(title, u"Tavrik -データ-"_s);
    QCOMPARE(caption, u"閉じる(&C)"_s);
    QCOMPARE(focus, u"Command1"_s);
    // One pixel is left over when the free width is odd.
    QVERIFY(qAbs(left - right) <= 1);
    QCOMPARE(topLeft, centred);
    QVERIFY(closedByButton);
    QVERIFY(!v.window.findChild<Form8*>());
}

QTEST_MAIN(TestForm8)
#include "tst_form8.moc"
