// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TimeLimits.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Checks two rules for the time limit fields, both working on texts: what a field's content is
// turned into, and whether a per-question limit in seconds is longer than the whole-drill limit in
// minutes.
class TestTimeLimits : public QObject {
    Q_OBJECT
private slots:
    // Typed text holds only digits and comes out as its number; text put in by paste or drop
    // can hold anything and still comes out as digits.
    void limitFieldText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading zeros") << u"007"_s << u"7"_s;
        QTest::newRow("zero") << u"0"_s << u"0"_s;
        QTest::newRow("empty") << QString() << u"0"_s;
        QTest::newRow("many zeros") << u"0000"_s << u"0"_s;
        // The result is text, so a number beyond 32 bits has to keep its twelve digits.
        QTest::newRow("long run of digits") << u"123456789012"_s << u"123456789012"_s;
        QTest::newRow("digits then letters") << u"12abc"_s << u"12"_s;
        QTest::newRow("letters only") << u"abc"_s << u"0"_s;
        QTest::newRow("fraction keeps its whole part") << u"1.9"_s << u"1"_s;
        QTest::newRow("below one") << u".5"_s << u"0"_s;
        QTest::newRow("negative") << u"-30"_s << u"0"_s;
        QTest::newRow("plus sign") << u"+30"_s << u"30"_s;
        // Blanks are skipped, not treated as an end, so the digits on both sides join to 12.
        QTest::newRow("spaces and tabs") << u" 1\t2 "_s << u"12"_s;
        // An exponent is worked out, giving 1000 here; in the next row the value is too large for
        // a double and the field falls back to 0.
        QTest::newRow("exponent") << u"1e3"_s << u"1000"_s;
        QTest::newRow("exponent beyond a double") << u"1e999"_s << u"0"_s;
        QTest::newRow("full-width digits") << u"１２"_s << u"0"_s;
    }
    void limitFieldText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(tavrik::limitFieldText(text), expected);
    }

    void perQuestionLimitTooLong_data() {
        // Minutes are compared as seconds: 121 is more than 2 * 60 = 120 and too long, while 60
        // against 1 * 60 is still allowed. A 0 on either side means no limit, so there is nothing
        // to exceed.
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("90 s in 1 min") << u"90"_s << u"1"_s << true;
        QTest::newRow("61 s in 1 min") << u"61"_s << u"1"_s << true;
        QTest::newRow("60 s in 1 min: equal is allowed") << u"60"_s << u"1"_s << false;
        QTest::newRow("no whole-drill limit") << u"90"_s << u"0"_s << false;
        QTest::newRow("no per-question limit") << u"0"_s << u"1"_s << false;
        QTest::newRow("both none") << u"0"_s << u"0"_s << false;
        QTest::newRow("121 s in 2 min") << u"121"_s << u"2"_s << true;
    }
    void perQuestionLimitTooLong() {
        QFETCH(QString, seconds);
        QFETCH(QString, minutes);
        QFETCH(bool, tooLong);
        QCOMPARE(tavrik::perQuestionLimitTooLong(seconds, minutes), tooLong);
    }
};

QTEST_APPLESS_MAIN(TestTimeLimits)
#include "tst_timelimits.moc"
