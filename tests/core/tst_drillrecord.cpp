// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillRecord.h"
#include "drill/DrillTexts.h"
#include "model/ItemTable.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Checks the arithmetic and texts of one item's drill record, one plain function at a time and
// with no drill running. Records are held as text, so record() builds one from four strings and
// show() joins it back into "asked|correct|rate|average" for a single comparison. The table-driven
// tests come in pairs: a _data slot fills rows, and the slot of the same name runs once for each
// row. Two further tests chain the functions, since the result of one step is the input of the
// next. Values that a step must leave alone are also compared, so a change in the wrong field
// fails too.
DrillRecord record(const QString& asked, const QString& correct, const QString& rate,
                   const QString& average) {
    return {asked, correct, rate, average};
}

// One joined string lets a single QCOMPARE cover the four fields, and a failure then prints the
// whole record instead of one number.
QString show(const DrillRecord& r) {
    return r.timesAsked + u'|' + r.timesCorrect + u'|' + r.correctRate + u'|' + r.averageTime;
}

} // namespace

class TestDrillRecord : public QObject {
    Q_OBJECT

private slots:
    void reveal_data();
    void reveal();
    void judge_data();
    void judge();
    void penalty_data();
    void penalty();
    void penaltyThenJudgement();
    void typedAnswerMatch_data();
    void typedAnswerMatch();
    void typedAnswerText_data();
    void typedAnswerText();
    void recordTravelsWithTheItem();
    void numberLabel_data();
    void numberLabel();
    void noteLine_data();
    void noteLine();
};

void TestDrillRecord::reveal_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("average");
    // The time is given in tenths of a second. The casts in the rows are needed because Qt Test
    // checks that a streamed value has exactly the column's type, and a plain 43 would be an int.
    QTest::addColumn<qint64>("tenths");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new item after 4.3 s") << u"0"_s << u"0"_s << qint64(43) << u"4.3"_s;
    // The old average is weighted by the earlier askings: (3 * 5 + 9) / 4 = 6.
    QTest::newRow("asked 3, average 5, now 9 s") << u"3"_s << u"5"_s << qint64(90) << u"6"_s;
    // An average of 0 counts as no average yet. Weighting it would give 7.2 / 5 = 1.4 instead of
    // 7.2.
    QTest::newRow("average 0 takes the new time") << u"4"_s << u"0"_s << qint64(72) << u"7.2"_s;
    // (2 * 3.5 + 0) / 3 = 2.33, which is stored with one decimal as 2.3.
    QTest::newRow("rounded to tenths") << u"2"_s << u"3.5"_s << qint64(0) << u"2.3"_s;
    QTest::newRow("open for no time at all") << u"0"_s << u"0"_s << qint64(0) << u"0"_s;
    // A negative time means there is no time to count, so the average stays at 5.
    QTest::newRow("limit passed keeps the average") << u"3"_s << u"5"_s << qint64(-1) << u"5"_s;
    QTest::newRow("long past 32,767 tenths") << u"0"_s << u"0"_s << qint64(40000) << u"4000"_s;
    // A hand-edited file may count -1 times asked: no division by zero.
    QTest::newRow("times asked -1") << u"-1"_s << u"5"_s << qint64(30) << u"3"_s;
}

void TestDrillRecord::reveal() {
    QFETCH(QString, asked);
    QFETCH(QString, average);
    QFETCH(qint64, tenths);
    QFETCH(QString, expected);
    // The correct count and rate are fixed and expected back unchanged: revealing touches the
    // average alone, and counting the asking is left to the judgement.
    const DrillRecord before = record(asked, u"1"_s, u"33.3"_s, average);
    const DrillRecord after = revealRecord(before, tenths);
    QCOMPARE(show(after), show(record(asked, u"1"_s, u"33.3"_s, expected)));
}

void TestDrillRecord::judge_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("confident");
    QTest::addColumn<bool>("jamiss");
    QTest::addColumn<QString>("expected"); // asked|correct|rate
    QTest::newRow("first answer correct")
        << u"0"_s << u"0"_s << true << false << false << u"1|1|100"_s;
    // A confident correct answer counts as two correct ones, so the rate can pass 100: 2 correct
    // of 1 asked is 200.
    QTest::newRow("first answer, of course correct")
        << u"0"_s << u"0"_s << true << true << false << u"1|2|200"_s;
    // jamiss is on here but the answer was not confident, so nothing is taken off: 1 of 3 is 33.3.
    QTest::newRow("incorrect") << u"2"_s << u"1"_s << false << false << true << u"3|1|33.3"_s;
    // With jamiss a confident mistake costs one earlier correct answer: 2 - 1 = 1, and 1 of 4 is
    // 25.
    QTest::newRow("confident, incorrect, jamiss")
        << u"3"_s << u"2"_s << false << true << true << u"4|1|25"_s;
    // The correct count stops at 0 and does not go negative.
    QTest::newRow("confident, incorrect, jamiss, none correct")
        << u"3"_s << u"0"_s << false << true << true << u"4|0|0"_s;
    QTest::newRow("confident, incorrect, no jamiss")
        << u"3"_s << u"2"_s << false << true << false << u"4|2|50"_s;
    QTest::newRow("two thirds") << u"2"_s << u"1"_s << true << false << false << u"3|2|66.7"_s;
    // The count goes from -1 to 0, so there is nothing to divide by and the rate is expected as 0.
    QTest::newRow("times asked -1 in the file")
        << u"-1"_s << u"0"_s << true << false << false << u"0|1|0"_s;
    // The counts are 16-bit in the file: they stop at its edge, so the file stays readable.
    QTest::newRow("counts stop at 32,767")
        << u"32767"_s << u"32766"_s << true << true << false << u"32767|32767|100"_s;
}

void TestDrillRecord::judge() {
    QFETCH(QString, asked);
    QFETCH(QString, correct);
    QFETCH(bool, right);
    QFETCH(bool, confident);
    QFETCH(bool, jamiss);
    QFETCH(QString, expected);
    // The starting rate of 12.5 fits none of the expected results, so a judgement that failed to
    // recompute the rate would show up in every row.
    const DrillRecord after =
        judgeRecord(record(asked, correct, u"12.5"_s, u"4.5"_s),
                    right ? Judgement::Correct : Judgement::Incorrect, confident, jamiss);
    QCOMPARE(show(after), expected + u"|4.5"_s);
}

void TestDrillRecord::penalty_data() {
    QTest::addColumn<bool>("tover");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("expected"); // correct|rate
    QTest::newRow("4 asked, 2 correct") << true << u"4"_s << u"2"_s << u"1|25"_s;
    // The rate of 7 that penalty() puts in does not follow from the counts. Getting it back shows
    // that the record was left alone, as recomputing 0 of 4 would give 0.
    QTest::newRow("none correct: nothing") << true << u"4"_s << u"0"_s << u"0|7"_s;
    QTest::newRow("tover off: nothing") << false << u"4"_s << u"2"_s << u"2|7"_s;
    // The correct count still drops from 1 to 0, but with 0 asked there is no rate to compute, so
    // the 7 stays.
    QTest::newRow("never asked: the rate stays") << true << u"0"_s << u"1"_s << u"0|7"_s;
    QTest::newRow("one third") << true << u"3"_s << u"2"_s << u"1|33.3"_s;
}

void TestDrillRecord::penalty() {
    QFETCH(bool, tover);
    QFETCH(QString, asked);
    QFETCH(QString, correct);
    QFETCH(QString, expected);
    const DrillRecord after = timeOutPenalty(record(asked, correct, u"7"_s, u"3"_s), tover);
    // The expected text reuses the asked count that went in, because a penalty is not another
    // asking.
    QCOMPARE(show(after), asked + u'|' + expected + u"|3"_s);
}

// The judgement must build on the reduced count: 2 correct become 1, then 2 of 5 asked, which is
// 40. Losing the penalty on the way would give 3 of 5, or 60.
void TestDrillRecord::penaltyThenJudgement() {
    DrillRecord r = record(u"4"_s, u"2"_s, u"50"_s, u"3"_s);
    r = timeOutPenalty(r, true);
    QCOMPARE(show(r), u"4|1|25|3"_s);
    r = judgeRecord(r, Judgement::Correct, false, false);
    QCOMPARE(show(r), u"5|2|40|3"_s);
}

void TestDrillRecord::typedAnswerMatch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("matches");
    QTest::newRow("spaces and case") << u" apple "_s << u"Apple"_s << true;
    QTest::newRow("one letter more") << u"Apples"_s << u"Apple"_s << false;
    QTest::newRow("upper case typed") << u"APPLE"_s << u"apple"_s << true;
    // Trimming the typed text alone would turn it into "x" and miss this answer, so an exact match
    // has to count as well.
    QTest::newRow("exact, spaces included") << u" x "_s << u" x "_s << true;
    // Only the typed side is trimmed. An answer stored with a trailing space does not match text
    // typed without it.
    QTest::newRow("answer's own spaces count") << u"b"_s << u"b "_s << false;
    QTest::newRow("only spaces are trimmed") << u"\tapple"_s << u"apple"_s << false;
    QTest::newRow("full-width letters fold too") << u"ＡＢＣ"_s << u"ａｂｃ"_s << true;
    QTest::newRow("kana") << u"りんご"_s << u"りんご"_s << true;
    QTest::newRow("nothing typed") << QString() << u"Apple"_s << false;
    QTest::newRow("swapped item: the question is the answer") << u"猫"_s << u"猫"_s << true;
}

void TestDrillRecord::typedAnswerMatch() {
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(bool, matches);
    QCOMPARE(typedAnswerMatches(typed, answer), matches);
}

void TestDrillRecord::typedAnswerText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("an answer") << u"Apples"_s << u"(Your.)Apples"_s;
    QTest::newRow("nothing") << QString() << u"(Your.)-無回答-"_s;
    // Blank input keeps its spaces and still gets the no-answer mark after them.
    QTest::newRow("only spaces") << u"  "_s << u"(Your.)  -無回答-"_s;
    QTest::newRow("spaces kept") << u" a "_s << u"(Your.) a "_s;
}

void TestDrillRecord::typedAnswerText() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // The namespace is needed: inside the class the plain name finds the test slot, which hides
    // the function under test.
    QCOMPARE(tavrik::typedAnswerText(typed), shown);
}

void TestDrillRecord::recordTravelsWithTheItem() {
    Item item = Item::withEmptyRecord(u"q"_s, u"a"_s, u"n"_s, u"2"_s);
    item.averageTime = u"1.5"_s;
    DrillRecord r = DrillRecord::of(item);
    QCOMPARE(show(r), u"0|0|0|1.5"_s);
    // The reveal comes first because it weights the average by the count before this asking. With
    // 0 asked, the old 1.5 has no weight and the result is 2.5.
    r = judgeRecord(revealRecord(r, 25), Judgement::Correct, false, false);
    r.writeTo(item);
    QCOMPARE(item.timesAsked, u"1"_s);
    QCOMPARE(item.timesCorrect, u"1"_s);
    QCOMPARE(item.correctRate, u"100"_s);
    QCOMPARE(item.averageTime, u"2.5"_s);
    // Writing the record back must leave the question, answer, note and importance as they were.
    QCOMPARE(item.question + item.answer + item.note + item.importance, u"qan2"_s);
}

void TestDrillRecord::numberLabel_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("timeOver");
    QTest::addColumn<QString>("text");
    // Rows count from 0 and the label from 1, so row 0 reads No.1.
    QTest::newRow("first of 5") << 0 << 5 << false << u"問題No.1 /5"_s;
    QTest::newRow("item 3 of 20") << 2 << 20 << false << u"問題No.3 /20"_s;
    QTest::newRow("after the drill's limit") << 3 << 10 << true << u"問題No.4 /10 (Time Over)"_s;
    QTest::newRow("last of a full group") << 32766 << 32767 << false << u"問題No.32767 /32767"_s;
}

void TestDrillRecord::numberLabel() {
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, timeOver);
    QFETCH(QString, text);
    QCOMPARE(questionNumberText(row, count, timeOver), text);
}

void TestDrillRecord::noteLine_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("importance");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // A leading "+" shows the note before the reveal as well, and a leading "-" hides it both
    // times. The mark itself is not shown, and other notes wait for the reveal.
    QTest::newRow("hint") << u"+hint"_s << u"0"_s << u"hint"_s << u"hint"_s;
    QTest::newRow("plain note waits") << u"plain"_s << u"0"_s << QString() << u"plain"_s;
    QTest::newRow("hidden note") << u"-secret"_s << u"0"_s << QString() << QString();
    QTest::newRow("hint with importance")
        << u"+hint"_s << u"2"_s << u"hint(重要度：2)"_s << u"hint(重要度：2)"_s;
    QTest::newRow("plain with importance")
        << u"plain"_s << u"2"_s << u"(重要度：2)"_s << u"plain(重要度：2)"_s;
    QTest::newRow("no note") << QString() << u"0"_s << QString() << QString();
    // Only the exact text "0" means no importance.
    QTest::newRow("importance 00")
        << QString() << u"00"_s << u"(重要度：00)"_s << u"(重要度：00)"_s;
    QTest::newRow("a lone plus") << u"+"_s << u"0"_s << QString() << QString();
    QTest::newRow("mark only at the start") << u"a+b"_s << u"0"_s << QString() << u"a+b"_s;
}

void TestDrillRecord::noteLine() {
    QFETCH(QString, note);
    QFETCH(QString, importance);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QCOMPARE(noteLineBeforeReveal(note, importance), before);
    QCOMPARE(noteLineAfterReveal(note, importance), after);
}

QTEST_APPLESS_MAIN(TestDrillRecord)
#include "tst_drillrecord.moc"
