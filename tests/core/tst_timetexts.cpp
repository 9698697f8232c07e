// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TimeTexts.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Checks the two Japanese texts made from one date and time, a short one without year and seconds
// and a full one with both, neither padding its numbers with zeros.
class TimeTextsTest : public QObject {
    Q_OBJECT

private slots:
    void texts_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("startUp");
        QTest::addColumn<QString>("drillStart");
        QTest::newRow("no leading zeros") << QDateTime(QDate(2007, 12, 1), QTime(9, 5, 3))
                                          << u"12月1日9時5分"_s << u"2007年12月1日9時5分3秒"_s;
        // Midnight has to be written as hour 0, with zero minutes and seconds still present.
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 9), QTime(0, 0, 0))
                                  << u"1月9日0時0分"_s << u"2026年1月9日0時0分0秒"_s;
        QTest::newRow("two digits everywhere")
            << QDateTime(QDate(2030, 10, 31), QTime(23, 59, 59)) << u"10月31日23時59分"_s
            << u"2030年10月31日23時59分59秒"_s;
        // 999 milliseconds must not round the 7 seconds up to 8, nor show in the text.
        QTest::newRow("milliseconds are dropped")
            << QDateTime(QDate(2026, 2, 28), QTime(12, 30, 7, 999)) << u"2月28日12時30分"_s
            << u"2026年2月28日12時30分7秒"_s;
    }
    void texts() {
        QFETCH(QDateTime, time);
        QFETCH(QString, startUp);
        QFETCH(QString, drillStart);
        // Both texts are made from the same QDateTime, so a row also shows that they agree on the
        // parts they share.
        QCOMPARE(startUpTimeText(time), startUp);
        QCOMPARE(drillStartText(time), drillStart);
    }
};

QTEST_GUILESS_MAIN(TimeTextsTest)
#include "tst_timetexts.moc"
