// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ItemRules.h"

#include <QTest>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Data columns carry their values as metatypes. The macro specialises a Qt template, so these
// lines must stay outside any namespace.
Q_DECLARE_METATYPE(SameScan)
Q_DECLARE_METATYPE(SameItem)
Q_DECLARE_METATYPE(TypedCleaning)
Q_DECLARE_METATYPE(BlankField)

namespace {

// The table that the sameness cases scan. Expected results name its row numbers, so a new row
// belongs at the end. Rows 3 and 4 repeat rows 1 and 2 in capitals and in full-width letters.
std::vector<Item> rows() {
    return {
        Item::withEmptyRecord(u"Apple"_s, u"ringo"_s, {}, u"0"_s),     // 0
        Item::withEmptyRecord(u"dog"_s, u"inu"_s, {}, u"0"_s),         // 1
        Item::withEmptyRecord(u"cat"_s, u"neko"_s, {}, u"0"_s),        // 2
        Item::withEmptyRecord(u"DOG"_s, u"INU"_s, {}, u"0"_s),         // 3
        Item::withEmptyRecord(u"ｃａｔ"_s, u"ＮＥＫＯ"_s, {}, u"0"_s), // 4
    };
}

} // namespace

// Checks the rules for entering and removing items, with one data table for each rule. The
// sameness cases scan the shared rows() table, the typed text cases send one input both to a new
// item and to an edited one, and the last two groups check which field is reported blank and where
// the selection lands. The cases keep no state between them, so they can run in any order.
class ItemRulesTest : public QObject {
    Q_OBJECT

private slots:
    void sameness_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<SameScan>("scan");
        QTest::addColumn<int>("skip");
        QTest::addColumn<SameItem>("expected");
        const auto both = SameScan::BothOnly;
        const auto either = SameScan::QuestionOrAnswer;
        // Spaces around the typed text are cut before comparing, so "  apple " meets "Apple" in
        // row 0.
        QTest::newRow("both: equal ignoring case and spaces")
            << u"  apple "_s << u"RINGO"_s << both << -1 << SameItem{SameItem::Both, 0};
        // With row 1 skipped, the scan goes on and meets its capital twin in row 3.
        QTest::newRow("both: the skipped row is no duplicate of itself")
            << u"dog"_s << u"inu"_s << both << 1 << SameItem{SameItem::Both, 3};
        // Row 2 has the question "cat", but no row has "dog" as its answer.
        QTest::newRow("both: the question alone is none")
            << u"cat"_s << u"dog"_s << both << -1 << SameItem{};
        // Rows 1 and 3 share the question and rows 2 and 4 the answer, yet no single row shares
        // both.
        QTest::newRow("both: a question sharer before the duplicate is passed over")
            << u"dog"_s << u"neko"_s << both << -1 << SameItem{};
        QTest::newRow("both: a tab is compared as typed")
            << u"dog\t"_s << u"inu"_s << both << -1 << SameItem{};
        // Case folds but width does not: the full-width text passes over the plain "cat" in row 2
        // and meets row 4.
        QTest::newRow("both: full-width letters fold too")
            << u"ＣＡＴ"_s << u"ｎｅｋｏ"_s << both << -1 << SameItem{SameItem::Both, 4};
        // Row 1 shares the question and row 2 the answer. The lower row wins, and the kind tells
        // what that row alone shares.
        QTest::newRow("either: the first sharer stops the scan, question")
            << u"dog"_s << u"neko"_s << either << -1 << SameItem{SameItem::Question, 1};
        QTest::newRow("either: the first sharer stops the scan, answer")
            << u"bird"_s << u"NEKO"_s << either << -1 << SameItem{SameItem::Answer, 2};
        QTest::newRow("either: both on the first sharer")
            << u"Dog"_s << u"Inu"_s << either << -1 << SameItem{SameItem::Both, 1};
        // Row 1 shares "inu" and so ends the scan before row 2, which shares the question "cat".
        QTest::newRow("either: a sharer before an equal item wins")
            << u"cat"_s << u"inu"_s << either << -1 << SameItem{SameItem::Answer, 1};
        QTest::newRow("either: nothing shared")
            << u"bird"_s << u"tori"_s << either << -1 << SameItem{};
    }
    void sameness() {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(SameScan, scan);
        QFETCH(int, skip);
        QFETCH(SameItem, expected);
        const std::vector<Item> table = rows();
        const SameItem found = findSameItem(table, question, answer, scan, skip);
        // The default SameItem stands for no match, so its row is compared as well as its kind.
        QCOMPARE(found.kind, expected.kind);
        QCOMPARE(found.row, expected.row);
    }

    void samenessOnAnEmptyGroup() {
        QCOMPARE(findSameItem({}, u"a"_s, u"b"_s, SameScan::QuestionOrAnswer).kind, SameItem::None);
    }

    void typedTexts_data() {
        QTest::addColumn<TypedCleaning>("cleaning");
        QTest::addColumn<QStringList>("typed");    // question, answer, note, importance
        QTest::addColumn<QStringList>("expected"); // as stored
        const auto apply = TypedCleaning::DropTabs;
        const auto add = TypedCleaning::TrimSpacesOnly;
        // Tabs go wherever they stand, so "a\tb" closes up to "ab". The importance is stored as a
        // number's text, which turns " 007" into "7".
        QTest::newRow("apply drops tabs and trims")
            << apply << QStringList{u" a\tb "_s, u"\tc "_s, u" n\t"_s, u" 007"_s}
            << QStringList{u"ab"_s, u"c"_s, u"n"_s, u"7"_s};
        // A tab also stops the trimming: " n\t" loses its leading space but keeps the tab at its
        // end.
        QTest::newRow("add keeps tabs, trims spaces")
            << add << QStringList{u" a\tb "_s, u"\tc "_s, u" n\t"_s, u" 007"_s}
            << QStringList{u"a\tb"_s, u"\tc"_s, u"n\t"_s, u"7"_s};
        // An empty importance becomes "0", while an empty note stays empty.
        QTest::newRow("empty importance and note")
            << add << QStringList{u"q"_s, u"a"_s, QString(), QString()}
            << QStringList{u"q"_s, u"a"_s, QString(), u"0"_s};
        QTest::newRow("importance begins with its number")
            << apply << QStringList{u"q"_s, u"a"_s, u"x"_s, u"12abc"_s}
            << QStringList{u"q"_s, u"a"_s, u"x"_s, u"12"_s};
        // QString::trimmed() would take off U+3000, which Qt counts as a space, so the cleaning
        // has to cut plain spaces by itself.
        QTest::newRow("inner spaces and ideographic spaces stay")
            << apply << QStringList{u"a  b"_s, u"\u3000c\u3000"_s, QString(), u"1"_s}
            << QStringList{u"a  b"_s, u"\u3000c\u3000"_s, QString(), u"1"_s};
    }
    void typedTexts() {
        QFETCH(TypedCleaning, cleaning);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        const TypedItem t{typed[0], typed[1], typed[2], typed[3]};

        // A new item and an edited one must store the same four texts, so both are compared with
        // the same expected list.
        const Item fresh = newItemFromTyped(t, cleaning);
        QCOMPARE((QStringList{fresh.question, fresh.answer, fresh.note, fresh.importance}),
                 expected);
        // The record of a new item starts as the text "0" in its four columns, not as empty text.
        QCOMPARE((QStringList{fresh.timesAsked, fresh.timesCorrect, fresh.correctRate,
                              fresh.averageTime}),
                 (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));

        // On an existing item only the four typed columns change; the record stays.
        const Item old{u"o"_s, u"o"_s, u"o"_s, u"9"_s, u"4"_s, u"3"_s, u"75"_s, u"2.5"_s};
        const Item edited = withTypedTexts(old, t, cleaning);
        QCOMPARE((QStringList{edited.question, edited.answer, edited.note, edited.importance}),
                 expected);
        QCOMPARE((QStringList{edited.timesAsked, edited.timesCorrect, edited.correctRate,
                              edited.averageTime}),
                 (QStringList{u"4"_s, u"3"_s, u"75"_s, u"2.5"_s}));
    }

    void blankField_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<BlankField>("expected");
        QTest::newRow("both filled") << u"q"_s << u"a"_s << BlankField::None;
        QTest::newRow("question of spaces") << u"   "_s << u"a"_s << BlankField::Question;
        QTest::newRow("question of tabs and spaces")
            << u"\t \t"_s << u"a"_s << BlankField::Question;
        // With both fields blank the question is the one reported.
        QTest::newRow("question first") << QString() << QString() << BlankField::Question;
        QTest::newRow("answer of a tab") << u"q"_s << u"\t"_s << BlankField::Answer;
        // As in the cleaning, U+3000 counts as content, so a question made of it is not blank.
        QTest::newRow("ideographic space is text") << u"\u3000"_s << u"a"_s << BlankField::None;
    }
    void blankField() {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(BlankField, expected);
        // The note and importance are empty throughout, which must not count as blank.
        QCOMPARE(firstBlankField({question, answer, {}, {}}), expected);
    }

    void selectionAfterRemoval_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("expected");
        QTest::newRow("none selected") << -1 << QList<int>{0, 1} << -1;
        // Once its own row goes, the selection becomes -1 and does not pass to a neighbour.
        QTest::newRow("selected removed") << 3 << QList<int>{1, 3, 5} << -1;
        // Rows 0 and 2 lie above row 4 and row 7 below it, so the selection moves to 4 - 2 = 2.
        QTest::newRow("rows above move it up") << 4 << QList<int>{0, 2, 7} << 2;
        QTest::newRow("rows below leave it") << 1 << QList<int>{2, 3} << 1;
        QTest::newRow("nothing removed") << 2 << QList<int>{} << 2;
        QTest::newRow("first of several kept") << 0 << QList<int>{1, 2, 3} << 0;
        // Five rows above go, so row 5 ends at 5 - 5 = 0.
        QTest::newRow("last kept after all above") << 5 << QList<int>{0, 1, 2, 3, 4} << 0;
    }
    void selectionAfterRemoval() {
        QFETCH(int, selected);
        QFETCH(QList<int>, removed);
        QFETCH(int, expected);
        const std::vector<int> rows(removed.begin(), removed.end());
        // The namespace is needed here: inside the class the plain name finds this test slot and
        // hides the function under test.
        QCOMPARE(tavrik::selectionAfterRemoval(selected, rows), expected);
    }
};

QTEST_GUILESS_MAIN(ItemRulesTest)
#include "tst_itemrules.moc"
