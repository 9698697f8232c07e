// SPDX-License-Identifier: GPL-3.0-or-later
// The sort methods: the orders they give, checked against the plain row-by-row procedures
// (exchange passes, row moves) that define them.

#include "model/GroupSort.h"
#include "model/RandomSource.h"
#include "model/ValueRules.h"

#include <QtTest>
#include <cmath>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Hands out a fixed list of numbers and counts the draws.
class ScriptedRandom : public RandomSource {
public:
    // Taken by value and moved in, so a test can pass the same draws to several instances and each
    // starts counting at zero.
    explicit ScriptedRandom(std::vector<float> values) : values_(std::move(values)) {}
    // Starts again at the front once the list is used up. With an empty list it returns 0 and
    // leaves the count alone, since the increment sits in the other branch.
    float next() override { return values_.empty() ? 0.0f : values_[drawn++ % values_.size()]; }
    size_t drawn = 0;

private:
    std::vector<float> values_;
};

// Reverse and Random read no key; they fall through to Importance so that keyed() still has a
// column to fill for them.
Column keyColumn(SortMethod m) {
    return m == SortMethod::TimesAsked    ? Column::TimesAsked
           : m == SortMethod::CorrectRate ? Column::CorrectRate
                                          : Column::Importance;
}

// The procedures as written: neighbours exchanged pass by pass, rows copied and removed one
// at a time, the key read afresh at every comparison.
std::vector<Item> referenceSort(std::vector<Item> rows, SortMethod method, SortDirection direction,
                                RandomSource& random) {
    // Signed, because the bounds below subtract from it: n - 2 must be negative for an empty
    // group, not wrap round.
    const int n = int(rows.size());
    // Looks up the row now standing at r, so the value follows the exchanges made so far.
    const auto key = [&](int r) { return leadingNumber(rows[size_t(r)].field(keyColumn(method))); };
    switch (method) {
    case SortMethod::Importance:
    case SortMethod::TimesAsked:
    case SortMethod::CorrectRate:
        // Each pass runs from the end towards i and carries the leading item of the rest to row i.
        // Ascending keys 3 1 2 1 become 1 3 1 2, then 1 1 3 2, then 1 1 2 3.
        for (int i = 0; i < n; ++i)
            for (int k = n - 1; k >= i + 1; --k) {
                // Strict comparison both ways: equal neighbours are never exchanged, which keeps
                // ties in their first order.
                const bool exchange = direction == SortDirection::Ascending ? key(k - 1) > key(k)
                                                                            : key(k) > key(k - 1);
                if (exchange)
                    std::swap(rows[size_t(k - 1)], rows[size_t(k)]);
            }
        break;
    case SortMethod::Reverse:
        // Each step puts the last row in front of row k: ABCD, DABC, DCAB, DCBA. After n - 1 steps
        // the order is reversed, whatever the direction.
        for (int k = 0; k <= n - 2; ++k) {
            rows.insert(rows.begin() + k, rows.back());
            rows.pop_back();
        }
        break;
    case SortMethod::Random:
        // Leaves before any draw. With one row, n - 2 is negative and could give an index before
        // the start.
        if (n < 2)
            break;
        // For two rows this makes 7 moves, each taking row 0 to the end. The number is odd, so the
        // two end up exchanged.
        for (int move = 0; move < 3 * n + 1; ++move) {
            const float r = random.next();
            // Single precision, nearest with halves to even (the default rounding mode).
            const int e = int(std::nearbyint(float(n - 2) * r));
            rows.push_back(rows[size_t(e)]);
            rows.erase(rows.begin() + e);
        }
        break;
    }
    return rows;
}

// order[i] names the old row that goes to place i: {1, 3, 2, 0} turns ABCD into BDCA. A missing or
// repeated index shows up as a wrong result.
std::vector<Item> applied(const std::vector<Item>& rows, const std::vector<int>& order) {
    std::vector<Item> out;
    for (int r : order)
        out.push_back(rows[size_t(r)]);
    return out;
}

QStringList questionsOf(const std::vector<Item>& rows) {
    QStringList out;
    for (const Item& i : rows)
        out << i.question;
    return out;
}

// Items "A", "B", ... whose key column holds `keys`.
std::vector<Item> keyed(SortMethod method, const QStringList& keys) {
    std::vector<Item> rows;
    for (int i = 0; i < keys.size(); ++i) {
        Item item = Item::withEmptyRecord(QString(QChar(u'A' + i)), {}, {}, u"0"_s);
        item.field(keyColumn(method)) = keys[i];
        rows.push_back(item);
    }
    return rows;
}

} // namespace

// Lets the test table store the enums as column values. The macro belongs at global scope, ahead
// of the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(SortMethod)
Q_DECLARE_METATYPE(SortDirection)

class TestGroupSort : public QObject {
    Q_OBJECT
private slots:
    void orders_data();
    void orders();
    void matchesReference();
    void randomPickRoundsHalvesToEven_data();
    void randomPickRoundsHalvesToEven();
    void reordersTableInOneStep();
};

void TestGroupSort::orders_data() {
    QTest::addColumn<SortMethod>("method");
    QTest::addColumn<SortDirection>("direction");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("expected");
    const auto up = SortDirection::Ascending;
    const auto down = SortDirection::Descending;
    QTest::newRow("importance up, equal keys keep order")
        << SortMethod::Importance << up << QStringList{u"3"_s, u"1"_s, u"2"_s, u"1"_s}
        << QStringList{u"B"_s, u"D"_s, u"C"_s, u"A"_s};
    QTest::newRow("importance down, equal keys keep order")
        << SortMethod::Importance << down << QStringList{u"3"_s, u"1"_s, u"2"_s, u"1"_s}
        << QStringList{u"A"_s, u"C"_s, u"B"_s, u"D"_s};
    // Cut or rounded to whole numbers, 66.9 and 66.6 would tie and A would stay ahead of B.
    QTest::newRow("rates at their full decimal")
        << SortMethod::CorrectRate << up << QStringList{u"66.9"_s, u"66.6"_s, u"70"_s}
        << QStringList{u"B"_s, u"A"_s, u"C"_s};
    // A, C and E all count as 0 and keep their order between -1 and 2.
    QTest::newRow("non-numbers count as 0, in their order")
        << SortMethod::TimesAsked << up << QStringList{u"x"_s, u"2"_s, u""_s, u"-1"_s, u"0"_s}
        << QStringList{u"D"_s, u"A"_s, u"C"_s, u"E"_s, u"B"_s};
    // The blanks are skipped, so " 1 0" reads as 10 and comes before 3; read as 1 it would come
    // last.
    QTest::newRow("leading number of a text")
        << SortMethod::Importance << down << QStringList{u"2abc"_s, u" 1 0"_s, u"3"_s}
        << QStringList{u"B"_s, u"C"_s, u"A"_s};
    QTest::newRow("reverse four") << SortMethod::Reverse << up << QStringList(4)
                                  << QStringList{u"D"_s, u"C"_s, u"B"_s, u"A"_s};
    QTest::newRow("reverse two, either direction")
        << SortMethod::Reverse << down << QStringList(2) << QStringList{u"B"_s, u"A"_s};
    QTest::newRow("random two always exchanges")
        << SortMethod::Random << up << QStringList(2) << QStringList{u"B"_s, u"A"_s};
    QTest::newRow("one item stays")
        << SortMethod::Random << up << QStringList(1) << QStringList{u"A"_s};
    QTest::newRow("empty stays empty")
        << SortMethod::Importance << up << QStringList() << QStringList();
}

void TestGroupSort::orders() {
    QFETCH(SortMethod, method);
    QFETCH(SortDirection, direction);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, expected);
    const std::vector<Item> rows = keyed(method, keys);
    // The expected order has to hold for every draw, from 0 to the largest float below 1. The
    // Random rows have at most two items, where the draw cannot change the outcome.
    for (float r : {0.0f, 0.3f, 0.5f, 0.99999994f}) {
        ScriptedRandom random({r});
        QCOMPARE(questionsOf(applied(rows, sortOrder(rows, method, direction, random))), expected);
    }
}

// Every method on many groups with few distinct keys (so ties abound) and scripted draws, some
// of which land exactly on a half. Groups of 40 and more, with many equal keys, are past the
// size that a library sort handles by insertion, where an unstable sort would show.
void TestGroupSort::matchesReference() {
    const QStringList keyTexts{u"0"_s, u"1"_s, u"2"_s, u"-1"_s, u"1.5"_s, u"66.6"_s, u"66.9"_s,
                               u"abc"_s, u""_s, u"1E2"_s, u"007"_s,
                               // Past any range, a negative zero and a word that is no number.
                               u"1e999"_s, u"-1e999"_s, u"-0"_s, u"nan"_s};
    // A fixed seed, so the size and round in a failure message lead back to the same group.
    std::mt19937 gen(2024);
    // Gives 0 to n - 1; n must be above zero.
    const auto pick = [&](int n) { return int(gen() % unsigned(n)); };
    std::vector<int> sizes(15);
    std::iota(sizes.begin(), sizes.end(), 0);
    sizes.insert(sizes.end(), {40, 41, 64, 97});
    for (int n : sizes) {
        for (int round = 0; round < 12; ++round) {
            std::vector<Item> rows;
            for (int i = 0; i < n; ++i) {
                // Rounds 0 to 5 choose from the first three texts only, so among 40 rows some text
                // occurs at least 14 times.
                Item item = Item::withEmptyRecord(u"q%1"_s.arg(i), u"a%1"_s.arg(i), {},
                                                  keyTexts[pick(round < 6 ? 3 : keyTexts.size())]);
                item.timesAsked = keyTexts[pick(keyTexts.size())];
                item.correctRate = keyTexts[pick(keyTexts.size())];
                rows.push_back(item);
            }
            std::vector<float> draws;
            // As many draws as the reference takes for a group of two or more, so its script does
            // not wrap round.
            for (int d = 0; d < 3 * n + 1; ++d) {
                // At least 1, since it is both a divisor and the argument of pick.
                const int span = std::max(n - 2, 1);
                // Products near a half, near a whole number, and anywhere.
                const float j = float(pick(span));
                // With n = 6 the span is 4: j = 1 gives 0.375, whose product is exactly 1.5 and
                // rounds to 2, while j = 2 gives 2.5, which also rounds to 2. The last factor
                // keeps the free draws below 1.
                draws.push_back(d % 3 == 0   ? (j + 0.5f) / float(span)
                                : d % 3 == 1 ? j / float(span)
                                             : std::generate_canonical<float, 24>(gen) * 0.9999f);
            }
            for (SortMethod m : {SortMethod::Importance, SortMethod::TimesAsked,
                                 SortMethod::CorrectRate, SortMethod::Reverse, SortMethod::Random})
                for (SortDirection d : {SortDirection::Ascending, SortDirection::Descending}) {
                    // Two separate scripts over the same draws, so neither side uses up the
                    // other's.
                    ScriptedRandom fast(draws);
                    ScriptedRandom slow(draws);
                    const auto got = applied(rows, sortOrder(rows, m, d, fast));
                    const auto want = referenceSort(rows, m, d, slow);
                    QVERIFY2(got == want,
                             qPrintable(u"n=%1 round=%2 method=%3 dir=%4: %5 vs %6"_s.arg(n)
                                            .arg(round)
                                            .arg(int(m))
                                            .arg(int(d))
                                            .arg(questionsOf(got).join(u' '))
                                            .arg(questionsOf(want).join(u' '))));
                    // The right order is not enough: both must take the same number of draws,
                    // which is none for the keyed methods, Reverse and groups below two.
                    QCOMPARE(fast.drawn, slow.drawn);
                }
        }
    }
}

// The span is the group size less 2. Rounding halves away from zero would give 1 for the first row
// and 3 for the third.
void TestGroupSort::randomPickRoundsHalvesToEven_data() {
    QTest::addColumn<int>("span");
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("expected");
    QTest::newRow("0.5 to 0") << 1 << 0.5f << 0;
    QTest::newRow("1.5 to 2") << 3 << 0.5f << 2;
    QTest::newRow("2.5 to 2") << 5 << 0.5f << 2;
    QTest::newRow("just under a half") << 5 << 0.49f << 2;
    QTest::newRow("just over a half") << 5 << 0.51f << 3;
    QTest::newRow("zero") << 10 << 0.0f << 0;
    // The product is about 32764.998, so the span itself can be picked.
    QTest::newRow("highest draw reaches the span") << 32765 << 0.99999994f << 32765;
    QTest::newRow("two items: always row 0") << 0 << 0.99999994f << 0;
}

void TestGroupSort::randomPickRoundsHalvesToEven() {
    QFETCH(int, span);
    QFETCH(float, r);
    QFETCH(int, expected);
    QCOMPARE(randomMovePick(span, r), expected);
}

void TestGroupSort::reordersTableInOneStep() {
    ItemTable table;
    table.replaceAll(keyed(SortMethod::Importance, {u"3"_s, u"1"_s, u"2"_s, u"1"_s}));
    // Counted only from here on, so the signals of filling the table stay out. The connections are
    // direct, and the counts are complete when sortItems returns.
    int layouts = 0;
    int others = 0;
    connect(&table, &ItemTable::layoutChanged, this, [&] { ++layouts; });
    connect(&table, &ItemTable::dataChanged, this, [&] { ++others; });
    connect(&table, &ItemTable::rowsMoved, this, [&] { ++others; });
    connect(&table, &ItemTable::rowsInserted, this, [&] { ++others; });
    ScriptedRandom random({});
    sortItems(table, SortMethod::Importance, SortDirection::Descending, random);
    QCOMPARE(questionsOf(table.items()), (QStringList{u"A"_s, u"C"_s, u"B"_s, u"D"_s}));
    // The key has moved together with its question.
    QCOMPARE(table.at(1).importance, u"2"_s);
    QCOMPARE(layouts, 1);
    QCOMPARE(others, 0);
}

QTEST_APPLESS_MAIN(TestGroupSort)
#include "tst_groupsort.moc"
