// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DeletionCandidates.h"
#include "model/ItemTable.h"
#include "model/ShownText.h"
#include "model/ValueRules.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <random>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Row r holds question q(r+1), so after deletions the text still tells which item a row held at
// first.
void fill(ItemTable& t, int n) {
    std::vector<Item> items;
    for (int i = 1; i <= n; ++i)
        items.push_back(Item::withEmptyRecord(u"q%1"_s.arg(i), u"a%1"_s.arg(i), {}, u"0"_s));
    t.replaceAll(std::move(items));
}

QStringList textsOf(const DeletionCandidates& c) {
    QStringList out;
    for (int p = 0; p < c.count(); ++p)
        out << c.text(p);
    return out;
}

QStringList questionsOf(const ItemTable& t) {
    QStringList out;
    for (const Item& item : t.items())
        out << item.question;
    return out;
}

// The delete walk done literally on entry texts: from the last entry to the first, each marked
// entry removes its row from the table and renumbers every entry after it.
void referenceWalk(QStringList& entries, QStringList& table, std::vector<bool> marked) {
    // Going from the end keeps the positions still to be visited valid. With items 5 and 9 of 12
    // marked, removing 9 turns 10 into 9, and removing 5 then turns it into 8.
    for (int p = int(entries.size()) - 1; p >= 0; --p) {
        if (!marked[size_t(p)])
            continue;
        // The number has to be read before the entry is removed; it counts from 1, so "5：q5"
        // stands for row 4.
        table.removeAt(int(leadingNumber(entries[p])) - 1);
        entries.removeAt(p);
        // The marks shrink with the entries so that both keep the same positions. They were passed
        // by value, so the caller's copy stays whole.
        marked.erase(marked.begin() + p);
        for (int q = p; q < entries.size(); ++q) {
            const qsizetype colon = entries[q].indexOf(u'：');
            const int m = int(leadingNumber(entries[q]));
            // Only the part before the first colon is replaced, so "10：q10" becomes "9：q10".
            entries[q] = numberText(m - 1) + entries[q].mid(colon);
        }
    }
}

} // namespace

// Tests the list of items proposed for deletion, whose entries carry an item number and the
// question. Removing marked entries must both renumber the rest and yield the table rows to
// delete, so list and table have to be shortened together to stay in step. The main test compares
// the result with referenceWalk, a plain one-by-one version, and the others cover renumbering,
// adding, filling from rows and the shortened display.
class TestDeletionCandidates : public QObject {
    Q_OBJECT
private slots:
    void removeMarkedMatchesTheWalkFromTheEnd_data();
    void removeMarkedMatchesTheWalkFromTheEnd();
    void renumberingKeepsTheTextAfterTheColon();
    void addKeepsAscendingOrderWithoutRepeats();
    void fillFromRowsSortsAndDropsBadRows();
    void aLongQuestionIsShownByItsStart();
};

void TestDeletionCandidates::removeMarkedMatchesTheWalkFromTheEnd_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<bool>>("marked");

    // Positions count from 0, so {4, 8} marks items 5 and 9.
    auto positions = [](int n, std::initializer_list<int> ps) {
        std::vector<bool> m(size_t(n), false);
        for (int p : ps)
            m[size_t(p)] = true;
        return m;
    };
    QTest::newRow("items 5 and 9 of 12") << 12 << positions(12, {4, 8});
    QTest::newRow("nothing marked") << 5 << positions(5, {});
    QTest::newRow("first only") << 3 << positions(3, {0});
    QTest::newRow("last only") << 3 << positions(3, {2});
    QTest::newRow("everything") << 4 << positions(4, {0, 1, 2, 3});
    QTest::newRow("one run in the middle") << 10 << positions(10, {3, 4, 5, 6});
    // The fixed seed gives the same patterns on each run, so a failing row can be repeated.
    std::mt19937 gen(7);
    for (int round = 0; round < 4; ++round) {
        // Dense patterns give many runs (the list is rebuilt), sparse ones a few (removed in
        // place).
        const double density = round % 2 ? 0.5 : 0.03;
        std::bernoulli_distribution pick(density);
        std::vector<bool> m(300);
        for (size_t i = 0; i < m.size(); ++i)
            m[i] = pick(gen);
        QTest::addRow("random %d, density %.2f", round, density) << 300 << m;
    }
}

void TestDeletionCandidates::removeMarkedMatchesTheWalkFromTheEnd() {
    QFETCH(int, count);
    QFETCH(std::vector<bool>, marked);

    ItemTable table;
    fill(table, count);
    DeletionCandidates candidates;
    // Attached before the list is filled, so that the row signals of both the filling and the
    // removal are checked.
    QAbstractItemModelTester tester(&candidates,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    candidates.fillFrom(table);

    QStringList expectedEntries = textsOf(candidates);
    QStringList expectedTable = questionsOf(table);
    // The expected result is worked out before removeMarked changes the list.
    referenceWalk(expectedEntries, expectedTable, marked);

    // The marks refer to list positions, but the result holds table rows from 0 up, in the
    // numbering before removal. The table is shortened with them in a separate step.
    const std::vector<int> rows = candidates.removeMarked(marked);
    QVERIFY(std::is_sorted(rows.begin(), rows.end()));
    table.removeRows(rows);

    QCOMPARE(textsOf(candidates), expectedEntries);
    QCOMPARE(questionsOf(table), expectedTable);
    // Every remaining entry still names its own item.
    for (int p = 0; p < candidates.count(); ++p)
        QCOMPARE(table.at(candidates.at(p).number - 1).question, candidates.at(p).question);
}

void TestDeletionCandidates::renumberingKeepsTheTextAfterTheColon() {
    ItemTable table;
    fill(table, 100);
    // Rows 9 and 99 are items 10 and 100. Removing item 1 makes both numbers one digit shorter,
    // which would expose a renumbering that assumes a fixed width.
    table.setText(9, Column::Question, u"x"_s);
    table.setText(99, Column::Question, u"7：y"_s); // a colon and digits inside the question
    DeletionCandidates candidates;
    candidates.fillFrom(table);
    QCOMPARE(candidates.text(9), u"10：x"_s);
    QCOMPARE(candidates.text(99), u"100：7：y"_s);

    std::vector<bool> marked(100, false);
    marked[0] = true;
    candidates.removeMarked(marked);
    QCOMPARE(candidates.text(8), u"9：x"_s);
    // Only the leading 100 changes; the 7 after the first colon belongs to the question.
    QCOMPARE(candidates.text(98), u"99：7：y"_s);
}

void TestDeletionCandidates::addKeepsAscendingOrderWithoutRepeats() {
    DeletionCandidates candidates;
    QAbstractItemModelTester tester(&candidates,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // add takes a table row from 0, while the entry shows the item number: row 6 becomes
    // "7：seven".
    QVERIFY(candidates.add(6, u"seven"_s));
    QVERIFY(candidates.add(1, u"two"_s));
    QVERIFY(candidates.add(4, u"five"_s));
    // A row already listed is refused, and its first text stays.
    QVERIFY(!candidates.add(6, u"again"_s));
    QCOMPARE(textsOf(candidates), (QStringList{u"2：two"_s, u"5：five"_s, u"7：seven"_s}));
    // containsNumber takes the item number, not the row: row 4 was added, so 5 is found and 4 is
    // not.
    QVERIFY(candidates.containsNumber(5));
    QVERIFY(!candidates.containsNumber(4));
    QVERIFY(!candidates.containsNumber(8));
}

void TestDeletionCandidates::fillFromRowsSortsAndDropsBadRows() {
    ItemTable table;
    fill(table, 8);
    DeletionCandidates candidates;
    // With 8 items the valid rows are 0 to 7, so -1 and 8 are dropped and the second 6 is ignored.
    // Rows 0, 1 and 6 remain, as items 1, 2 and 7.
    candidates.fillFrom(table, {6, 1, 6, -1, 8, 0});
    QCOMPARE(textsOf(candidates), (QStringList{u"1：q1"_s, u"2：q2"_s, u"7：q7"_s}));
}

// The list shows the start of a long question; the entry keeps all of it.
void TestDeletionCandidates::aLongQuestionIsShownByItsStart() {
    // One character over the limit, the smallest question that has to be cut.
    const QString question = QString(ShownTextChars, u'x') + u"y"_s;
    ItemTable table;
    table.append(Item::withEmptyRecord(question, u"a"_s, {}, u"0"_s));
    DeletionCandidates candidates;
    candidates.fillFrom(table);
    // The limit applies to the question alone: the number and colon come on top of it, and the
    // marker replaces the final y.
    QCOMPARE(candidates.data(candidates.index(0)).toString(),
             u"1："_s + QString(ShownTextChars, u'x') + QChar(RestMarker));
    QCOMPARE(candidates.text(0), u"1："_s + question);
}

QTEST_GUILESS_MAIN(TestDeletionCandidates)
#include "tst_deletioncandidates.moc"
