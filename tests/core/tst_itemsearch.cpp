// SPDX-License-Identifier: GPL-3.0-or-later
// The search rule: where the walk starts and what counts as a match.

#include "model/ItemSearch.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Items whose questions are `questions` and whose answers are "ans" + the same text.
void fillTable(ItemTable& table, const QStringList& questions) {
    // Row i of the table gets questions[i], so the walk cases can use positions in the list as row
    // numbers. The prefix "ans" lets a case tell whether the question or the answer was searched.
    std::vector<Item> rows;
    for (const QString& q : questions)
        rows.push_back(Item::withEmptyRecord(q, u"ans"_s + q, {}, u"0"_s));
    table.replaceAll(std::move(rows));
}

} // namespace

// Lets the column and the outcome kind travel in data columns. The macro must stand outside any
// namespace.
Q_DECLARE_METATYPE(SearchColumn)
Q_DECLARE_METATYPE(SearchOutcome::Kind)

class TestItemSearch : public QObject {
    Q_OBJECT
private slots:
    // Pairs of one cell and one search text, to test the match rule apart from the walk.
    void matches_data();
    void matches();
    // Whole searches over several rows, to test the start row, the column and the outcome.
    void walk_data();
    void walk();
};

void TestItemSearch::matches_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<bool>("expected");
    QTest::newRow("contains, case ignored") << u"pineapple"_s << u"Apple"_s << false << true;
    QTest::newRow("exact, same case") << u"Apple"_s << u"Apple"_s << true << true;
    QTest::newRow("exact, other case") << u"apple"_s << u"Apple"_s << true << false;
    QTest::newRow("exact, part only") << u"pineapple"_s << u"apple"_s << true << false;
    // The search text is not trimmed, so its trailing space has to be in the cell too.
    QTest::newRow("trailing space, contains") << u"apple"_s << u"apple "_s << false << false;
    QTest::newRow("trailing space, exact") << u"apple"_s << u"apple "_s << true << false;
    // Lowering works on full-width letters as well, but the width has to agree: the cell becomes
    // "ａｂｃ順", which contains "ｂｃ".
    QTest::newRow("full-width letters lowered") << u"ＡＢＣ順"_s << u"ｂｃ"_s << false << true;
    QTest::newRow("kana") << u"りんごの木"_s << u"ごの"_s << false << true;
    QTest::newRow("empty cell") << u""_s << u"a"_s << false << false;
    // Lowering, not folding: the long s lowers to itself and so is no "s".
    QTest::newRow("long s is not s") << u"ſun"_s << u"sun"_s << false << false;
    // U+212A lowers to the plain letter k, so the cell reads "key" when compared.
    QTest::newRow("Kelvin sign lowers to k") << u"\u212Aey"_s << u"key"_s << false << true;
    // Letters beyond the 16-bit range are lowered as whole characters, not as two halves.
    QTest::newRow("capital beyond 16 bits lowered")
        << u"\U00010400\U00010401"_s << u"\U00010429"_s << false << true;
    QTest::newRow("kanji beyond 16 bits, exact") << u"𠮷野家"_s << u"𠮷野家"_s << true << true;
    QTest::newRow("ideographic space is no ASCII space")
        << u"りんご\u3000の木"_s << u" "_s << false << false;
}

void TestItemSearch::matches() {
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QFETCH(bool, exact);
    QFETCH(bool, expected);
    // The matcher is asked directly first, then through a search of a table with one row and no
    // selection. Both must agree, or the search would be using another rule. No text in these
    // cases is empty, so a miss here means NotFound.
    QCOMPARE(SearchMatcher({text, SearchColumn::Question, exact}).matches(cell), expected);
    ItemTable table;
    fillTable(table, {cell});
    QCOMPARE(searchItems(table, {text, SearchColumn::Question, exact}, -1, false).kind ==
                 SearchOutcome::Found,
             expected);
}

void TestItemSearch::walk_data() {
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchColumn>("column");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("continueBelow");
    QTest::addColumn<SearchOutcome::Kind>("kind");
    QTest::addColumn<int>("row");

    const auto Q = SearchColumn::Question;
    const auto A = SearchColumn::Answer;
    // "apple" stands in rows 2 and 6 and "Apple" in row 7, so the row found shows where the walk
    // began and whether case counted.
    const QStringList fruit{u"x"_s, u"y"_s, u"apple"_s,     u"z"_s,
                            u"w"_s, u"v"_s, u"apple pie"_s, u"Apple"_s};
    QTest::newRow("starts at the selection itself")
        << fruit << u"apple"_s << Q << false << 2 << false << SearchOutcome::Found << 2;
    // The walk starts at row 3, one below the selection, and reaches "apple pie" in row 6.
    QTest::newRow("continues below the selection")
        << fruit << u"apple"_s << Q << false << 2 << true << SearchOutcome::Found << 6;
    QTest::newRow("no row selected starts at item 1")
        << fruit << u"x"_s << Q << true << -1 << false << SearchOutcome::Found << 0;
    // Rows 2 and 6 are passed over, one for its small letter and one for its longer text.
    QTest::newRow("exact, letter case included")
        << fruit << u"Apple"_s << Q << true << 0 << false << SearchOutcome::Found << 7;
    // The answer in row 2 is "ansapple", which lacks the " p", so the first hit is "ansapple pie"
    // in row 6.
    QTest::newRow("answer column, contains")
        << fruit << u"ANSAPPLE P"_s << A << false << 0 << false << SearchOutcome::Found << 6;
    QTest::newRow("answer column, exact")
        << fruit << u"ansz"_s << A << true << 1 << true << SearchOutcome::Found << 3;
    // The question in row 2 would match exactly, but its answer is "ansapple".
    QTest::newRow("answer column does not look at questions")
        << fruit << u"apple"_s << A << true << 0 << false << SearchOutcome::NotFound << -1;
    // The one "x" is in row 0, above the start row, and the walk does not come back to it.
    QTest::newRow("no wrap-around")
        << fruit << u"x"_s << Q << false << 1 << false << SearchOutcome::NotFound << -1;
    // The walk would start at row 8, past the end, which is a plain NotFound and no error.
    QTest::newRow("last row and continue: nothing left")
        << fruit << u"apple"_s << Q << false << 7 << true << SearchOutcome::NotFound << -1;
    // An empty text has an outcome of its own, so a caller can tell it from a search that found
    // nothing.
    QTest::newRow("empty text") << fruit << u""_s << Q << false << 0 << false
                                << SearchOutcome::EmptyText << -1;
    QTest::newRow("empty group") << QStringList() << u"a"_s << Q << false << -1 << false
                                 << SearchOutcome::NotFound << -1;
}

void TestItemSearch::walk() {
    QFETCH(QStringList, questions);
    QFETCH(QString, text);
    QFETCH(SearchColumn, column);
    QFETCH(bool, exact);
    QFETCH(int, selected);
    QFETCH(bool, continueBelow);
    QFETCH(SearchOutcome::Kind, kind);
    QFETCH(int, row);
    ItemTable table;
    fillTable(table, questions);
    const SearchOutcome got = searchItems(table, {text, column, exact}, selected, continueBelow);
    QCOMPARE(got.kind, kind);
    // The row is checked on failure too: it must be -1, not the last row looked at.
    QCOMPARE(got.row, row);
}

QTEST_APPLESS_MAIN(TestItemSearch)
#include "tst_itemsearch.moc"
