// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's figures: unweighted means over the asked items.

#include "model/GroupStatistics.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Runs groupStatistics on small tables and compares its texts. Each data row gives records as
// "asked|rate|time" and the two expected means; figures() splits the records into items and checks
// the count and both means.
class TestGroupStatistics : public QObject {
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
};

void TestGroupStatistics::figures_data() {
    QTest::addColumn<QStringList>("records"); // "asked|rate|time"
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("time");
    QTest::newRow("empty group") << QStringList() << u"0"_s << u"0"_s;
    QTest::newRow("nothing asked") << QStringList{u"0|50|3"_s, u"0|100|9"_s} << u"0"_s << u"0"_s;
    // The unasked middle record is left out: (50 + 100) / 2 = 75, where weighting by times asked
    // would give 66.7. The times give 3.25, shown as 3.3.
    QTest::newRow("only asked items, unweighted")
        << QStringList{u"2|50|4"_s, u"0|0|99"_s, u"1|100|2.5"_s} << u"75"_s << u"3.3"_s;
    // The rates average 66.75, which goes up to 66.8; the times average 1.225, which goes down to
    // 1.2.
    QTest::newRow("a half rounds away from zero")
        << QStringList{u"1|66.7|1.2"_s, u"3|66.8|1.25"_s} << u"66.8"_s << u"1.2"_s;
    QTest::newRow("asked once with rate 0 lowers the mean")
        << QStringList{u"1|80|2"_s, u"1|0|4"_s} << u"40"_s << u"3"_s;
    // "x" as times asked counts as 0, so that item drops out. The rest give (0 + 60) / 2 and (6 +
    // 0) / 2.
    QTest::newRow("texts that are no numbers count as 0")
        << QStringList{u"x|90|5"_s, u"2|abc|6"_s, u"1|60|def"_s} << u"30"_s << u"3"_s;
    QTest::newRow("thirds") << QStringList{u"1|100|1"_s, u"1|0|1"_s, u"1|0|0"_s} << u"33.3"_s
                            << u"0.7"_s;
}

void TestGroupStatistics::figures() {
    QFETCH(QStringList, records);
    QFETCH(QString, rate);
    QFETCH(QString, time);
    std::vector<Item> rows;
    for (const QString& r : records) {
        const QStringList f = r.split(u'|');
        Item item = Item::withEmptyRecord(u"q"_s, u"a"_s, {}, u"0"_s);
        item.timesAsked = f[0];
        item.correctRate = f[1];
        item.averageTime = f[2];
        rows.push_back(item);
    }
    const GroupStatistics got = groupStatistics(rows);
    // The count takes in unasked items too, unlike the means.
    QCOMPARE(got.itemCount, int(rows.size()));
    QCOMPARE(got.meanCorrectRate, rate);
    QCOMPARE(got.meanAverageTime, time);
}

QTEST_APPLESS_MAIN(TestGroupStatistics)
#include "tst_groupstatistics.moc"
