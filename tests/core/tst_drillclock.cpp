// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillClock.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Runs `ticks` ticks and lists each passed limit as "tick:D" (whole drill) or "tick:Q".
QStringList run(DrillClock& clock, const QString& time1, const QString& time2, int ticks,
                int firstTick = 1) {
    QStringList events;
    // The number in an event comes from firstTick, while the clock keeps its own counters between
    // calls. A second call that starts at 61 therefore goes on where a call of 60 ticks ended.
    for (int t = firstTick; t < firstTick + ticks; ++t) {
        const PassedLimit passed = tickClock(clock, time1, time2);
        if (passed == PassedLimit::WholeDrill)
            events << u"%1:D"_s.arg(t);
        else if (passed == PassedLimit::Question)
            events << u"%1:Q"_s.arg(t);
    }
    return events;
}

} // namespace

class TestDrillClock : public QObject {
    Q_OBJECT

private slots:
    void limits_data();
    void limits();
    void questionLimitComesBackWithTheNextQuestion();
    void marksOfEachLimit();
};

// Here time1 is the question's limit in seconds and time2 the whole drill's in minutes, both as
// text, with 0 for no limit. A tick is a tenth of a second, and -1 in an expected counter means
// that its limit has passed and the counter no longer runs.
void TestDrillClock::limits_data() {
    QTest::addColumn<QString>("time1");
    QTest::addColumn<QString>("time2");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<qint64>("questionTenths");
    QTest::addColumn<qint64>("drillTenths");
    QTest::newRow("no limits") << u"0"_s << u"0"_s << 40000 << QStringList() << qint64(40000)
                               << qint64(40000);
    // 5 s are 50 ticks, and a limit passes when the count goes above it, so the event belongs to
    // tick 51; the next row stops at 50 and expects none.
    QTest::newRow("5 s: the first tick beyond")
        << u"5"_s << u"0"_s << 51 << QStringList{u"51:Q"_s} << qint64(-1) << qint64(51);
    QTest::newRow("5 s: not at 5.0 s")
        << u"5"_s << u"0"_s << 50 << QStringList() << qint64(50) << qint64(50);
    QTest::newRow("3 s, fires once")
        << u"3"_s << u"0"_s << 500 << QStringList{u"31:Q"_s} << qint64(-1) << qint64(500);
    // 1 min is 600 ticks, so the event comes at 601. The question has no limit and counts on to
    // 700.
    QTest::newRow("1 min") << u"0"_s << u"1"_s << 700 << QStringList{u"601:D"_s} << qint64(700)
                           << qint64(-1);
    // Both pass at tick 601: the drill's first, the question's at the next tick.
    QTest::newRow("both in one tick")
        << u"60"_s << u"1"_s << 700 << QStringList{u"601:D"_s, u"602:Q"_s} << qint64(-1)
        << qint64(-1);
    // The counters go on past 32,767.
    QTest::newRow("55 min fires") << u"0"_s << u"55"_s << 33001 << QStringList{u"33001:D"_s}
                                  << qint64(33001) << qint64(-1);
    QTest::newRow("3,277 s fires")
        << u"3277"_s << u"0"_s << 32771 << QStringList{u"32771:Q"_s} << qint64(-1) << qint64(32771);
}

void TestDrillClock::limits() {
    QFETCH(QString, time1);
    QFETCH(QString, time2);
    QFETCH(int, ticks);
    QFETCH(QStringList, events);
    QFETCH(qint64, questionTenths);
    QFETCH(qint64, drillTenths);
    DrillClock clock;
    QCOMPARE(run(clock, time1, time2, ticks), events);
    QCOMPARE(clock.questionTenths, questionTenths);
    QCOMPARE(clock.drillTenths, drillTenths);
}

void TestDrillClock::questionLimitComesBackWithTheNextQuestion() {
    DrillClock clock;
    QCOMPARE(run(clock, u"5"_s, u"0"_s, 60), QStringList{u"51:Q"_s});
    clock.startQuestion();
    QCOMPARE(clock.questionTenths, 0);
    // The new question starts from 0 after 60 ticks, so its limit passes 51 ticks later, at 60 +
    // 51 = 111. Without the restart the counter would stay at -1 and nothing would fire.
    QCOMPARE(run(clock, u"5"_s, u"0"_s, 60, 61), QStringList{u"111:Q"_s});
    // The drill's time is never reset by a new question.
    QCOMPARE(clock.drillTenths, 120);
    clock.reset();
    QCOMPARE(clock.questionTenths, 0);
    QCOMPARE(clock.drillTenths, 0);
}

void TestDrillClock::marksOfEachLimit() {
    QCOMPARE(limitMark(PassedLimit::WholeDrill), u" (Time Over)"_s);
    QCOMPARE(limitMark(PassedLimit::Question), u" (Slowdown)"_s);
    QCOMPARE(limitMark(PassedLimit::None), QString());
}

QTEST_APPLESS_MAIN(TestDrillClock)
#include "tst_drillclock.moc"
