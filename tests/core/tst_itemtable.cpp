// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ItemTable.h"
#include "model/ShownText.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Builds an item whose answer is "a" plus the question, so a test can tell from either text which
// item it holds.
Item item(const QString& q) {
    return Item::withEmptyRecord(q, u"a"_s + q, {}, u"0"_s);
}

QStringList questions(const ItemTable& t) {
    QStringList out;
    for (const Item& i : t.items())
        out << i.question;
    return out;
}

// Numbers the questions from 0, so "q7" names the row an item started in. The prefix keeps a
// second batch apart from the first.
std::vector<Item> items(int n, const QString& prefix = u"q"_s) {
    std::vector<Item> v;
    for (int i = 0; i < n; ++i)
        v.push_back(item(prefix + QString::number(i)));
    return v;
}

// Every signal a view would see, in order, as short texts.
class Recorder {
public:
    // The lambdas hold a pointer to this recorder and stay connected until the table is destroyed.
    // So a recorder must not be copied or moved, and the table must send none of these signals
    // once it is gone. Build it after filling the table, or the filling is logged too.
    explicit Recorder(ItemTable& t) {
        QObject::connect(&t, &ItemTable::dataChanged, [this](auto& a, auto& b) {
            log << u"changed %1-%2"_s.arg(a.row()).arg(b.row());
        });
        QObject::connect(&t, &ItemTable::rowsInserted,
                         [this](auto&, int a, int b) { log << u"inserted %1-%2"_s.arg(a).arg(b); });
        QObject::connect(&t, &ItemTable::rowsRemoved,
                         [this](auto&, int a, int b) { log << u"removed %1-%2"_s.arg(a).arg(b); });
        // Qt gives the target as the row before which the block goes, counted before the move. Row
        // 1 moving up to the top is thus "moved 1-1 to 0".
        QObject::connect(&t, &ItemTable::rowsMoved, [this](auto&, int a, int b, auto&, int to) {
            log << u"moved %1-%2 to %3"_s.arg(a).arg(b).arg(to);
        });
        QObject::connect(&t, &ItemTable::modelReset, [this] { log << u"reset"_s; });
        QObject::connect(&t, &ItemTable::layoutChanged, [this] { log << u"layout"_s; });
    }
    QStringList log;
};

} // namespace

// Allows lists of rows as data columns; like any such declaration it must stand outside a
// namespace.
Q_DECLARE_METATYPE(std::vector<int>)

class TestItemTable : public QObject {
    Q_OBJECT
private slots:
    void newItemRecord();
    void displaysQuestions();
    void displaysTheStartOfALongQuestion_data();
    void displaysTheStartOfALongQuestion();
    void oneRowChangesAreFineGrained();
    void removeRowsInRuns_data();
    void removeRowsInRuns();
    void removeManyScatteredRows();
    void swapKeepsPersistentIndexes();
    void reorderInOneStep();
    void reorderMovesEveryCycle_data();
    void reorderMovesEveryCycle();
    void outOfRangeRowsChangeNothing();
    void limitOf32767();
    void replacedRowsOutliveTheOpenOnly();
};

void TestItemTable::newItemRecord() {
    Item i = Item::withEmptyRecord(u"q"_s, u"a"_s, u"n"_s, u"2"_s);
    QCOMPARE(i.timesAsked, u"0"_s);
    QCOMPARE(i.timesCorrect, u"0"_s);
    QCOMPARE(i.correctRate, u"0"_s);
    QCOMPARE(i.averageTime, u"0"_s);
    i.timesAsked = u"3"_s;
    i.correctRate = u"66.7"_s;
    i.clearRecord();
    // clearRecord has to bring back the record of a new item and leave the four typed texts alone,
    // so the item must equal a fresh one with the same texts.
    QCOMPARE(i, Item::withEmptyRecord(u"q"_s, u"a"_s, u"n"_s, u"2"_s));
    // The column's number is used as a position in the list, so these four columns must keep the
    // values 0 to 3 in this order.
    for (Column c : {Column::Question, Column::Answer, Column::Note, Column::Importance})
        QCOMPARE(i.field(c), (QStringList{u"q"_s, u"a"_s, u"n"_s, u"2"_s}.at(int(c))));
}

void TestItemTable::displaysQuestions() {
    ItemTable t;
    t.appendAll(items(3));
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.rowCount(t.index(0)), 0); // a list: rows have no children
    QCOMPARE(t.data(t.index(1)).toString(), u"q1"_s);
    QVERIFY(!t.data(t.index(1), Qt::DecorationRole).isValid());
    // Row 5 does not exist, so index() gives an invalid index, and data() must answer that with an
    // empty value.
    QVERIFY(!t.data(t.index(5)).isValid());
    t.setText(1, Column::Question, u"新しい"_s);
    QCOMPARE(t.data(t.index(1)).toString(), u"新しい"_s);
}

void TestItemTable::displaysTheStartOfALongQuestion_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("shown");
    // Exactly at the limit the text is shown whole and without a marker.
    const QString limit(ShownTextChars, u'x');
    QTest::newRow("as long as shown") << limit << limit;
    // One unit too many: the row shows the first ShownTextChars units plus the marker, so the
    // shown text is one unit longer than the limit.
    QTest::newRow("one more") << limit + u"y"_s << limit + QChar(RestMarker);
    // A character outside the basic plane is shown whole or not at all.
    const QString pair = u"\U0001F600"_s;
    // The emoji takes two UTF-16 units, and here the limit falls between them. A cut there would
    // leave half a character, so the whole pair is dropped and one unit fewer is shown.
    const QString beforePair(ShownTextChars - 1, u'x');
    QTest::newRow("a pair across the limit")
        << beforePair + pair + u"z"_s << beforePair + QChar(RestMarker);
    // Here the pair ends exactly at the limit, so it stays and the marker stands for the "z"
    // alone.
    QTest::newRow("a pair just inside")
        << beforePair.first(ShownTextChars - 2) + pair + u"z"_s
        << beforePair.first(ShownTextChars - 2) + pair + QChar(RestMarker);
}

// The list lays out every row it shows: a row shows at most the start of a long question,
// while the table keeps all of it.
void TestItemTable::displaysTheStartOfALongQuestion() {
    QFETCH(QString, question);
    QFETCH(QString, shown);
    ItemTable t;
    t.append(item(question));
    QCOMPARE(t.data(t.index(0)).toString(), shown);
    // Screen readers get the shortened text too.
    QCOMPARE(t.data(t.index(0), Qt::AccessibleTextRole).toString(), shown);
    QCOMPARE(t.text(0, Column::Question), question);
}

// A change, insertion or removal of one row never resets the model.
void TestItemTable::oneRowChangesAreFineGrained() {
    ItemTable t;
    t.appendAll(items(4));
    Recorder r(t);
    t.setText(2, Column::Note, u"n"_s);
    // The rows are now q0, x, q2, q3. The later calls give row numbers as they stand after the
    // calls before them.
    t.setItem(1, item(u"x"_s));
    QVERIFY(t.append(item(u"end"_s)));
    QVERIFY(t.insert(0, item(u"first"_s)));
    // After this the order is first, q0, x, mid, q2, q3, end, so remove(1) takes out q0.
    QVERIFY(t.insert(3, item(u"mid"_s)));
    t.remove(1);
    // A swap is reported as one move, of row 1 to before row 0, and not as two changed rows.
    t.swapWithNext(0);
    t.swapWithNext(5); // the last row has no next one
    // A batch gives one signal for its whole span, here rows 6 to 7.
    t.appendAll(items(2, u"more"_s));
    t.updateAll([](Item& i) { i.importance = u"0"_s; });
    QCOMPARE(r.log, (QStringList{u"changed 2-2"_s, u"changed 1-1"_s, u"inserted 4-4"_s,
                                 u"inserted 0-0"_s, u"inserted 3-3"_s, u"removed 1-1"_s,
                                 u"moved 1-1 to 0"_s, u"inserted 6-7"_s, u"changed 0-7"_s}));
    QCOMPARE(questions(t), (QStringList{u"x"_s, u"first"_s, u"mid"_s, u"q2"_s, u"q3"_s, u"end"_s,
                                        u"more0"_s, u"more1"_s}));
    // The note was set on q2 in row 2 and must have travelled with it to row 3.
    QCOMPARE(t.at(3).note, u"n"_s);
}

void TestItemTable::removeRowsInRuns_data() {
    QTest::addColumn<std::vector<int>>("rows");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("log");
    // Sorted, the rows form the runs 1-2 and 5-7. The lower run goes first, so the numbers of the
    // run above it still hold when its turn comes.
    QTest::newRow("runs, any order") << std::vector<int>{5, 1, 2, 7, 6}
                                     << QStringList{u"q0"_s, u"q3"_s, u"q4"_s, u"q8"_s, u"q9"_s}
                                     << QStringList{u"removed 5-7"_s, u"removed 1-2"_s};
    // The repeated 3 counts once, and -1 and 10 lie outside the ten rows, which leaves the run
    // 3-4.
    QTest::newRow("repeats and rows outside")
        << std::vector<int>{3, 3, -1, 10, 4}
        << QStringList{u"q0"_s, u"q1"_s, u"q2"_s, u"q5"_s, u"q6"_s, u"q7"_s, u"q8"_s, u"q9"_s}
        << QStringList{u"removed 3-4"_s};
    QStringList all;
    for (int i = 0; i < 10; ++i)
        all << u"q%1"_s.arg(i);
    // An empty list must send no signal at all.
    QTest::newRow("nothing") << std::vector<int>{} << all << QStringList();
}

void TestItemTable::removeRowsInRuns() {
    QFETCH(std::vector<int>, rows);
    QFETCH(QStringList, left);
    QFETCH(QStringList, log);
    ItemTable t;
    t.appendAll(items(10));
    Recorder r(t);
    t.removeRows(rows);
    QCOMPARE(questions(t), left);
    QCOMPARE(r.log, log);
}

// Thousands of scattered rows go in one step, and exactly those rows go.
void TestItemTable::removeManyScatteredRows() {
    ItemTable t;
    t.appendAll(items(ItemTable::MaxItems));
    std::vector<int> odd;
    // Takes the odd rows from 32765 down to 1. No two of them touch, so every run is one row long,
    // the worst case for removal run by run.
    for (int i = ItemTable::MaxItems - 2; i >= 1; i -= 2)
        odd.push_back(i);
    odd.push_back(1); // a repeat
    t.removeRows(odd);
    // Of 32,767 rows 16,383 go, which leaves 16,384. Row i must then hold the item from row 2 * i.
    QCOMPARE(t.count(), (ItemTable::MaxItems + 1) / 2);
    for (int i = 0; i < t.count(); ++i)
        QCOMPARE(t.at(i).question, u"q%1"_s.arg(2 * i));
}

// A view's selection rides on persistent indexes: a swap must carry them with the items.
void TestItemTable::swapKeepsPersistentIndexes() {
    ItemTable t;
    t.appendAll(items(3));
    // Taken before the swap, since the model has to update persistent indexes that already exist.
    const QPersistentModelIndex first(t.index(0));
    const QPersistentModelIndex second(t.index(1));
    t.swapWithNext(0);
    QCOMPARE(questions(t), (QStringList{u"q1"_s, u"q0"_s, u"q2"_s}));
    QCOMPARE(first.row(), 1);
    QCOMPARE(second.row(), 0);
    QCOMPARE(first.data().toString(), u"q0"_s);
}

// A sort moves every row at once: one layout change, and the selection stays on its item.
void TestItemTable::reorderInOneStep() {
    ItemTable t;
    t.appendAll(items(4));
    const QPersistentModelIndex second(t.index(1));
    Recorder r(t);
    // order[i] is the old row that comes to row i: row 0 gets the old row 3 and row 2 the old row
    // 0.
    QVERIFY(t.reorder({3, 1, 0, 2}));
    QCOMPARE(questions(t), (QStringList{u"q3"_s, u"q1"_s, u"q0"_s, u"q2"_s}));
    QCOMPARE(t.at(2).answer, u"aq0"_s);
    QCOMPARE(r.log, QStringList{u"layout"_s});
    QCOMPARE(second.row(), 1);
    // The second order counts from the rows as they are now, so q1 goes from row 1 to row 0.
    QVERIFY(t.reorder({1, 2, 3, 0}));
    QCOMPARE(second.row(), 0);
    QCOMPARE(second.data().toString(), u"q1"_s);

    // Anything but a full permutation is refused whole.
    r.log.clear();
    const QStringList before = questions(t);
    // The bad orders are too short, too long, one with a repeated row, one with a row past the end
    // and one with a negative row.
    for (const std::vector<int>& bad : std::vector<std::vector<int>>{
             {0, 1, 2}, {0, 1, 2, 3, 0}, {0, 0, 1, 2}, {0, 1, 2, 4}, {-1, 0, 1, 2}})
        QVERIFY(!t.reorder(bad));
    QCOMPARE(questions(t), before);
    QVERIFY(r.log.isEmpty());
}

// The rows move in place along the order's cycles: fixed rows, cycles shorter and longer than
// the look-ahead, and many cycles in one order all land where a plain copy puts them.
void TestItemTable::reorderMovesEveryCycle_data() {
    QTest::addColumn<std::vector<int>>("order");
    auto sequence = [](int n) {
        std::vector<int> v(size_t(n), 0);
        std::iota(v.begin(), v.end(), 0);
        return v;
    };
    QTest::newRow("unchanged") << sequence(50);
    // Reversing 51 rows gives 25 pairs that change places, with row 25 fixed in the middle.
    std::vector<int> reversed = sequence(51);
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("pairs and one fixed") << reversed;
    // Each row takes the item of the next one and the last takes the first, so 300 rows form a
    // single cycle.
    std::vector<int> rotated = sequence(300);
    std::rotate(rotated.begin(), rotated.begin() + 1, rotated.end());
    QTest::newRow("one long cycle") << rotated;
    // Thirteen blocks of three are rotated by one place, as 0, 1, 2 becomes 1, 2, 0. Row 39 is
    // left over and stays fixed.
    std::vector<int> triples = sequence(40);
    for (size_t i = 0; i + 3 <= triples.size(); i += 3)
        std::rotate(triples.begin() + long(i), triples.begin() + long(i) + 1,
                    triples.begin() + long(i) + 3);
    QTest::newRow("cycles of three") << triples;
    // Fixed seeds give the same orders on every run with the same standard library, so a failure
    // can be repeated.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::vector<int> shuffled = sequence(1000);
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
        QTest::addRow("shuffled %u", seed) << shuffled;
    }
}

void TestItemTable::reorderMovesEveryCycle() {
    QFETCH(std::vector<int>, order);
    // A copy stays outside the table, since the rows in it move and could not serve as the
    // expected result.
    const std::vector<Item> before = items(int(order.size()));
    ItemTable t;
    t.appendAll(before);
    const QPersistentModelIndex last(t.index(t.count() - 1));
    QVERIFY(t.reorder(order));
    for (size_t i = 0; i < order.size(); ++i)
        QCOMPARE(t.at(int(i)), before[size_t(order[i])]);
    // The index is checked by its text, not by a row number: wherever the order puts the last
    // item, the index must still point to it.
    QCOMPARE(last.data().toString(), before.back().question);
}

void TestItemTable::outOfRangeRowsChangeNothing() {
    ItemTable t;
    t.appendAll(items(2));
    Recorder r(t);
    // With two rows, row 2 is the first one outside. The calls without a result ignore such a row
    // silently, while insert reports it by returning false.
    t.setText(2, Column::Question, u"x"_s);
    t.setItem(-1, item(u"x"_s));
    t.remove(2);
    t.remove(-1);
    t.swapWithNext(-1);
    QVERIFY(!t.insert(3, item(u"x"_s)));
    QVERIFY(!t.insert(-1, item(u"x"_s)));
    QCOMPARE(questions(t), (QStringList{u"q0"_s, u"q1"_s}));
    QVERIFY(r.log.isEmpty());
}

// At most 32,767 items; adding beyond refuses and changes nothing.
void TestItemTable::limitOf32767() {
    ItemTable t;
    QVERIFY(t.appendAll(items(ItemTable::MaxItems - 1)));
    QVERIFY(!t.isFull());
    // There is room for one of the two items, yet neither is added: a batch goes in whole or not
    // at all.
    QVERIFY(!t.appendAll(items(2)));
    QCOMPARE(t.count(), ItemTable::MaxItems - 1);
    QVERIFY(t.insert(0, item(u"last"_s)));
    QVERIFY(t.isFull());
    // Starts recording once the table is full, so an empty log shows that the refused calls sent
    // nothing.
    Recorder r(t);
    QVERIFY(!t.append(item(u"x"_s)));
    QVERIFY(!t.insert(0, item(u"x"_s)));
    QVERIFY(!t.appendAll(items(1)));
    // Adding nothing succeeds even on a full table.
    QVERIFY(t.appendAll({}));
    // Too many new rows are refused before the old ones are dropped, so the table keeps what it
    // had.
    QVERIFY(!t.replaceAll(items(ItemTable::MaxItems + 1)));
    QVERIFY(r.log.isEmpty());
    QCOMPARE(t.count(), ItemTable::MaxItems);
    QCOMPARE(t.at(0).question, u"last"_s);

    // The old rows do not count towards the limit here: a full table can be replaced by an equally
    // large group, with one reset.
    QVERIFY(t.replaceAll(items(ItemTable::MaxItems, u"n"_s)));
    QCOMPARE(r.log, QStringList{u"reset"_s});
    QCOMPARE(t.at(ItemTable::MaxItems - 1).question, u"n32766"_s);
}

// A large group that replaceAll lets go of is freed by the event loop, two turns later. The
// table holds the new rows at once, a copy of an old text stays whole, and a table replaced
// again or destroyed before then frees what waits.
void TestItemTable::replacedRowsOutliveTheOpenOnly() {
    // This program has no application object of its own, so the test makes one to have posted
    // events delivered. QCoreApplication keeps references to argc and argv, which must therefore
    // outlive it.
    int argc = 1;
    char name[] = "tst_itemtable";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Held by pointer so that the test can destroy the table while the application still runs.
    auto t = std::make_unique<ItemTable>();
    QVERIFY(t->replaceAll(items(2000, u"a"_s)));
    // The copy shares its characters with the old row, so it shows whether the later release
    // merely gives up its own share.
    const QString held = t->at(1999).question;
    QVERIFY(t->replaceAll(items(3000, u"b"_s)));
    // No events have run since the last call, so the rows of the first group may still be waiting
    // when the second is let go.
    QVERIFY(t->replaceAll(items(2000, u"c"_s)));
    QCOMPARE(t->count(), 2000);
    QCOMPARE(t->at(1999).question, u"c1999"_s);
    // Delivers the events posted to the table without running an event loop. Three turns are one
    // more than the release needs.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents(t.get());
    QCOMPARE(held, u"a1999"_s);
    // Lets go of 2000 rows again, so that a release is waiting when the table is destroyed.
    QVERIFY(t->replaceAll(items(1500, u"d"_s)));
    QCOMPARE(t->at(0).question, u"d0"_s);
    t.reset(); // with the release still waiting
    // Qt drops the posted events of a destroyed object. Whatever is still queued runs now and must
    // not reach the table that is gone.
    QCoreApplication::sendPostedEvents();
}

QTEST_APPLESS_MAIN(TestItemTable)
#include "tst_itemtable.moc"
