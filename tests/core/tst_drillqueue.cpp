// SPDX-License-Identifier: GPL-3.0-or-later
// The drill queue: the five modes, the steps and their wraps, the shuffled laps, and the same
// results as the plain step-by-step procedure on scripted random numbers.

#include "drill/DrillQueue.h"
#include "model/ItemTable.h"
#include "model/RandomSource.h"
#include "model/ValueRules.h"

#include <QtTest>
#include <cmath>
#include <random>
#include <set>

using namespace tavrik;
using namespace Qt::StringLiterals;

namespace {

// Hands out the scripted numbers in order; a draw past the script is a fault of the test or
// of the code, so it is counted and the test checks for it.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(QList<float> script = {}) : values(std::move(script)) {}
    float next() override {
        // Past the end, drawn stays at the script's size and overrun grows, so the two together
        // tell a script used up exactly from one that was too short.
        if (drawn >= values.size()) {
            ++overrun;
            return 0.0f;
        }
        return values[drawn++];
    }
    QList<float> values;
    qsizetype drawn = 0;
    int overrun = 0;
};

// Items written as "rate/asked/importance" separated by spaces.
void fillTable(ItemTable& table, const QString& records) {
    std::vector<Item> items;
    const QStringList parts = records.split(u' ', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Missing fields count as 0: "0/3" is rate 0, asked 3 times, importance 0. The texts are
        // stored as written, so "2.5" or "-1" reach the code unparsed.
        const QStringList f = part.split(u'/');
        Item item = Item::withEmptyRecord(u"q"_s + part, u"a"_s, {}, f.value(2, u"0"_s));
        item.correctRate = f.value(0, u"0"_s);
        item.timesAsked = f.value(1, u"0"_s);
        items.push_back(item);
    }
    table.replaceAll(std::move(items));
}

void fillPlain(ItemTable& table, int n) {
    std::vector<Item> items;
    for (int i = 0; i < n; ++i)
        items.push_back(Item::withEmptyRecord(u"q%1"_s.arg(i), u"a"_s, {}, u"0"_s));
    table.replaceAll(std::move(items));
}

QList<int> rowsOf(const DrillQueue& queue) {
    QList<int> rows;
    for (qint64 p = 0; p < queue.length(); ++p)
        rows.push_back(queue.rowAt(p));
    return rows;
}

QList<int> range(int n) {
    QList<int> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(i);
    return rows;
}

// One number per draw, repeated.
QList<float> repeated(float value, int count) {
    return QList<float>(count, value);
}

// The step-by-step procedure, on a plain vector, to hold the queue against.
struct ReferenceQueue {
    std::vector<int> entries;
    // Starts at 0, whereas a built DrillQueue starts at -1, so a test that walks both sets the
    // queue to 0 first.
    qint64 position = 0;
    int n = 0;
    int mode = 0;

    // Each of the 2n - 1 passes takes one entry out and puts it back, so the rows stay a
    // permutation of 0 to n - 1. A pass draws two numbers when the entry goes to the end and three
    // when it is inserted, in the order entry, coin, place; another order would use up a script
    // differently.
    void shuffle(RandomSource& random) {
        entries.clear();
        for (int i = 0; i < n; ++i)
            entries.push_back(i);
        for (int pass = 0; pass < 2 * n - 1; ++pass) {
            int length = int(entries.size());
            // With a number below 1 the floor stays under length - 1, so the last entry is never
            // taken while there are two or more. The product is made in float: 11 ×
            // elevenByFloatIsFive is exactly 5 there and gives k = 5, where a double would give 4.
            const int k = int(std::floor(float(length - 1) * random.next()));
            const int taken = entries[size_t(k)];
            entries.erase(entries.begin() + k);
            if (random.next() >= 0.5f) {
                length = int(entries.size());
                const int j = int(std::floor(float(length - 1) * random.next()));
                entries.insert(entries.begin() + j, taken);
            } else {
                entries.push_back(taken);
            }
        }
    }

    // Sorts the rows by a key, lowest first, then lays out growing prefixes of that list. The key
    // is the rate plus 50 × maxImp / (importance + 1), so a low rate and a high importance both
    // bring a row forward. For 50/1/0 and 50/1/4 the keys are 50 + 200 = 250 and 50 + 40 = 90, so
    // row 1 comes first.
    void assist(const ItemTable& items) {
        // Starting at 0 keeps negative importances out of the maximum. The comparison uses the
        // number as written, but the rounded one is kept, so 2.5 leaves 2 here. Such a text must
        // yield a 16-bit number, since the result is dereferenced at once.
        qint16 maxImp = 0;
        std::vector<double> key, asked;
        for (int i = 0; i < n; ++i) {
            if (leadingNumber(items.at(i).importance) > maxImp)
                maxImp = *wholeNumber16(items.at(i).importance);
        }
        for (int i = 0; i < n; ++i) {
            const double rate = leadingNumber(items.at(i).correctRate);
            const double imp = leadingNumber(items.at(i).importance);
            // The sum is cut to float and then goes through text, so keys that print alike are
            // equal and the times asked decide. 100.00001 and 100.00002 are different floats, yet
            // both come back as 100.
            const float s = float(rate + double(maxImp) / (imp + 1) * 50);
            key.push_back(leadingNumber(numberTextSingle(s)));
            asked.push_back(leadingNumber(items.at(i).timesAsked));
        }
        entries.clear();
        for (int i = 0; i < n; ++i)
            entries.push_back(i);
        // Every pass runs from the end to the front and carries the lowest remaining key forward.
        // Rows swap only on a strictly lower key, or on more times asked at an equal key, so full
        // ties stay in row order.
        for (int pass = 0; pass < n; ++pass) {
            for (int p = n - 1; p >= 1; --p) {
                const int a = entries[size_t(p)];
                const int b = entries[size_t(p - 1)];
                if (key[a] < key[b] || (key[a] == key[b] && asked[a] > asked[b]))
                    std::swap(entries[size_t(p)], entries[size_t(p - 1)]);
            }
        }
        // Puts a shorter prefix in front on each round: j = 2 adds the first n - 1 rows, j = n - 1
        // the first two. As the vector grows by one with each k, size - k stays the same index,
        // while the entries slide past it from last to first. Sorted a b c with n = 3 copies b,
        // then a, and becomes a b a b c.
        for (int j = 2; j <= n - 1; ++j) {
            for (int k = j; k <= n; ++k) {
                const int copy = entries[entries.size() - size_t(k)];
                entries.insert(entries.begin(), copy);
            }
        }
    }

    // Returns true only at either end of the queue without loop, and the position then stays. With
    // loop on, mode 1 adds a lap of all n rows on the side it walks towards, and other modes wrap
    // around. A new lap needs n of 2 or more, as a smaller n makes the factor n - 2 negative.
    bool step(StepDirection direction, bool loop, RandomSource& random) {
        const qint64 last = qint64(entries.size()) - 1;
        if (direction == StepDirection::Forward) {
            if (position != last) {
                ++position;
                return false;
            }
            if (!loop)
                return true;
            if (mode != 1) {
                position = 0;
                return false;
            }
            // Taken before the rows are added, so it stays the index of the new lap's first entry
            // through all the moves below.
            const qint64 length = qint64(entries.size());
            for (int i = 0; i < n; ++i)
                entries.push_back(i);
            // Each move sends one entry of the new lap to its end. The product spans 0 to n - 2,
            // so the lap's last entry is not picked, and earlier laps are out of reach. Adding
            // length before rounding matters, because halves go to the even neighbour: 0.5 + 3
            // gives 4, the lap's second entry, and 0.5 + 6 gives 6, the lap's first.
            for (int move = 0; move < 2 * n + 1; ++move) {
                const float x = float(n - 2) * random.next() + float(length);
                const qint64 h = qint64(std::nearbyint(x));
                const int entry = entries[size_t(h)];
                entries.push_back(entry);
                entries.erase(entries.begin() + h);
            }
            // The lap may not open with the row just asked, so a repeat goes to the lap's end. One
            // move is enough, as the lap holds each row once. After 2 0 1 0 2 1 a lap of 1 2 0
            // becomes 2 0 1.
            if (entries[size_t(length)] == entries[size_t(length - 1)]) {
                const int entry = entries[size_t(length)];
                entries.push_back(entry);
                entries.erase(entries.begin() + length);
            }
            ++position;
            return false;
        }
        if (position != 0) {
            --position;
            return false;
        }
        if (!loop)
            return true;
        if (mode != 1) {
            position = last;
            return false;
        }
        // Inserting from n - 1 down to 0 leaves the new lap as 0 to n - 1 in front. The position
        // moves along with each insertion and so still points at the row just asked, now at index
        // n.
        for (int i = n - 1; i >= 0; --i) {
            entries.insert(entries.begin(), i);
            ++position;
        }
        // The mirror of the forward moves: an entry goes to the front. The 1 added keeps h between
        // 1 and n - 1, so the lap's first entry is never picked. The insertion shifts the picked
        // entry by one, which is why h + 1 is erased.
        for (int move = 0; move < 2 * n + 1; ++move) {
            const float x = float(n - 2) * random.next() + 1.0f;
            const qint64 h = qint64(std::nearbyint(x));
            const int entry = entries[size_t(h)];
            entries.insert(entries.begin(), entry);
            entries.erase(entries.begin() + h + 1);
        }
        // The new lap ends at n - 1, next to the row just asked at n. A repeat goes to the front:
        // 1 0 2 before 2 0 1 becomes 2 1 0, and the old copy, shifted by the insertion, is erased
        // at n.
        if (entries[size_t(n - 1)] == entries[size_t(n)]) {
            const int entry = entries[size_t(n - 1)];
            entries.insert(entries.begin(), entry);
            entries.erase(entries.begin() + n);
        }
        --position;
        return false;
    }

    QList<int> rows() const { return QList<int>(entries.begin(), entries.end()); }
};

// Random scripts of two kinds: any float, and eighths, whose products land on halves and
// whole numbers, where rounding and floor are easiest to get wrong.
QList<float> randomScript(unsigned seed, bool eighths, int count) {
    std::mt19937 engine(seed);
    QList<float> script;
    for (int i = 0; i < count; ++i) {
        if (eighths) {
            // Gives 0 to 0.875. With 4 items a new lap adds 2 × r, and r = 0.25 makes that exactly
            // 0.5, a tie for the rounding.
            script.push_back(float(engine() % 8) / 8.0f);
        } else {
            const float x = std::generate_canonical<float, 24>(engine);
            // generate_canonical can round up to 1.0 in float; such a value becomes 0, so every
            // scripted number stays below 1, as the floors in the shuffle count on.
            script.push_back(x < 1.0f ? x : 0.0f);
        }
    }
    return script;
}

// The numbers where a product in single precision and one in double precision part ways.
const float elevenByFloatIsFive = 0x1.d1745cp-2f; // 11 × r is 5 in float, 4.99999982 in double
// This is the next float above 0.25. At 4.5 the rounding goes to the even 4, while the sum in
// double is a little above 4.5 and would go to 5, another entry of the lap.
const float twoByFloatIsHalf = 0x1.000002p-2f;    // 2 × r + 4 is 4.5 in float, above it in double

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows that the slot
// of the same name fetches with QFETCH. The class has no members: the tests build their own
// tables, queues and random numbers and do not depend on each other.
class TestDrillQueue : public QObject {
    Q_OBJECT

private slots:
    // The mode is an int so that values without an enumerator can be passed too. An empty script
    // says that the build may draw nothing: in modes() one draw too many shows up in overrun.
    void modes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("records");
        QTest::addColumn<QList<float>>("script");
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("straight, 5 items") << 0 << u"0 0 0 0 0"_s << QList<float>{} << range(5);

        // Each pass: the entry to take out, the coin, and where it goes when the coin says so.
        // Two items: k is always 0.
        QTest::newRow("shuffle, 2 items")
            << 1 << u"0 0"_s << QList<float>{0.9f, 0.7f, 0.3f, 0.1f, 0.2f, 0.5f, 0.6f, 0.0f}
            << QList<int>{1, 0};
        QTest::newRow("shuffle, 3 items: always the first to the end")
            << 1 << u"0 0 0"_s << repeated(0.0f, 10) << QList<int>{2, 0, 1};
        {
            // The first pass takes entry 5 (entry 4 if the product were exact); the other 22
            // exchange the last two an even number of times.
            QList<float> script{elevenByFloatIsFive, 0.0f};
            // 11 × 0.95 is 10.45, so k = 10, the last entry but one, goes to the end and changes
            // places with the last. After 22 passes the two stand as before.
            for (int i = 0; i < 22; ++i)
                script << 0.95f << 0.0f;
            QTest::newRow("shuffle, the product in single precision")
                << 1 << u"0 0 0 0 0 0 0 0 0 0 0 0"_s << script
                << QList<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5};
        }
        {
            // n = 3: the taken entry goes back before position floor(1 × r).
            const QList<float> script{0.6f,  0.5f, 0.9f,  // take 1, put it first: 1 0 2
                                      0.4f,  0.8f, 0.0f,  // take 1, put it first again
                                      0.99f, 0.1f,        // take 0, to the end: 1 2 0
                                      0.2f,  0.5f, 0.99f, // take 1, before position 0: 1 2 0
                                      0.7f,  0.3f};       // take 2, to the end: 1 0 2
            QTest::newRow("shuffle, inserts") << 1 << u"0 0 0"_s << script << QList<int>{1, 0, 2};
        }

        QTest::newRow("assist, rates 0 50 100 0")
            << 2 << u"0/1/0 50/1/0 100/1/0 0/1/0"_s << QList<float>{}
            << QList<int>{0, 3, 0, 3, 1, 0, 3, 1, 2};
        QTest::newRow("assist, the important item first")
            << 2 << u"50/1/0 50/1/4"_s << QList<float>{} << QList<int>{1, 0};
        QTest::newRow("assist, equal scores: more often asked first")
            << 2 << u"50/3/0 50/7/0"_s << QList<float>{} << QList<int>{1, 0};
        QTest::newRow("assist, equal in 7 digits is equal")
            << 2 << u"100.00001/1/0 100.00002/5/0"_s << QList<float>{} << QList<int>{1, 0};
        QTest::newRow("assist, the 7th digit counts")
            << 2 << u"100.0001/1/0 100.0002/5/0"_s << QList<float>{} << QList<int>{0, 1};
        // 2.5 counts as 2 in the maximum. The keys are 90 + 2 / 3.5 × 50 = 118.57 and 0 + 2 / 1 ×
        // 50 = 100, so row 1 leads. With a maximum of 3 they would be 132.86 and 150, and row 0
        // would lead.
        QTest::newRow("assist, importance rounded half to even for the greatest")
            << 2 << u"90/1/2.5 0/1/0"_s << QList<float>{} << QList<int>{1, 0};
        QTest::newRow("assist, importance -1 sorts last")
            << 2 << u"0/1/-1 0/1/0 0/1/3"_s << QList<float>{} << QList<int>{2, 1, 2, 1, 0};
        // Importance -1 makes the divisor 0, and with a maximum of 0 the key is 0 / 0, not a
        // number, which no comparison can order. The row is still expected last, behind a rate of
        // 90.
        QTest::newRow("assist, importance -1 sorts last with no positive importance")
            << 2 << u"0/1/-1 90/1/0"_s << QList<float>{} << QList<int>{1, 0};
        QTest::newRow("assist, several at -1 keep the other keys")
            << 2 << u"0/1/-1 0/4/-1 50/1/0"_s << QList<float>{} << QList<int>{2, 1, 2, 1, 0};
        QTest::newRow("assist, one item has no queue")
            << 2 << u"50/1/0"_s << QList<float>{} << QList<int>{};

        QTest::newRow("pass check, nothing asked yet")
            << 3 << u"0/0 0/0 0/0"_s << QList<float>{} << range(3);
        // 42 is 0.7 of 60, the mean of the asked rows' rates. Row 2 was not asked and does not
        // count; with it the mean would be 40, the threshold 28, and row 1 would be in as well.
        QTest::newRow("pass check, rates 80 and 40: threshold 42")
            << 3 << u"80/3 40/5 0/0"_s << QList<float>{} << QList<int>{0};
        QTest::newRow("pass check, a rate at the threshold is asked")
            << 3 << u"100/1 38/1 42/1"_s << QList<float>{} << QList<int>{0, 2};
        QTest::newRow("pass check, rates adding up to 2")
            << 3 << u"1.5/2 0.5/2 0/0"_s << QList<float>{} << range(3);
        // The mean is 15 / 3 = 5 and the threshold 3.5, which rows 1 and 2 reach. Without row 0 it
        // would be 0.7 × 7.5 = 5.25, and row 2 would drop out.
        QTest::newRow("pass check, an asked item at rate 0 counts")
            << 3 << u"0/4 10/4 5/4"_s << QList<float>{} << QList<int>{1, 2};

        QTest::newRow("knock-through, asked 3 1 1 4")
            << 4 << u"0/3 0/1 0/1 0/4"_s << QList<float>{} << QList<int>{1, 2};
        QTest::newRow("knock-through, row 0 the least asked")
            << 4 << u"0/0 0/2 0/0"_s << QList<float>{} << QList<int>{0, 2};

        QTest::newRow("mode 5 adds nothing") << 5 << u"0 0 0"_s << QList<float>{} << QList<int>{};
        QTest::newRow("mode -1 adds nothing") << -1 << u"0 0 0"_s << QList<float>{} << QList<int>{};
    }
    void modes() {
        QFETCH(int, mode);
        QFETCH(QString, records);
        QFETCH(QList<float>, script);
        QFETCH(QList<int>, expected);
        ItemTable table;
        fillTable(table, records);
        ScriptedRandom random(script);
        const DrillQueue queue = buildQueue(table, DrillMode(mode), random);
        QCOMPARE(rowsOf(queue), expected);
        QCOMPARE(queue.length(), qint64(expected.size()));
        QCOMPARE(queue.position(), qint64(-1));
        QCOMPARE(queue.mode(), DrillMode(mode));
        QCOMPARE(queue.itemCount(), table.count());
        // Every scripted number is drawn, and not one more.
        QCOMPARE(random.drawn, script.size());
        QCOMPARE(random.overrun, 0);
    }

    void shuffleTwoItems() {
        ItemTable table;
        fillPlain(table, 2);
        for (unsigned seed = 1; seed <= 20; ++seed) {
            // Two items take 3 passes of at most 3 draws, so 9 numbers are enough for any course.
            ScriptedRandom random(randomScript(seed, false, 9));
            const QList<int> rows = rowsOf(buildQueue(table, DrillMode::Shuffle, random));
            QVERIFY2(rows == (QList<int>{0, 1}) || rows == (QList<int>{1, 0}),
                     qPrintable(u"seed %1"_s.arg(seed)));
        }
    }

    // Steps that wrap or end, and leave the queue as it was.
    void steps_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<qint64>("to");

        QTest::newRow("forward inside")
            << 0 << 5 << false << qint64(2) << true << false << qint64(3);
        QTest::newRow("backward inside")
            << 0 << 5 << false << qint64(2) << false << false << qint64(1);
        QTest::newRow("loop, straight, forward at the end")
            << 0 << 5 << true << qint64(4) << true << false << qint64(0);
        QTest::newRow("loop, straight, backward at the start")
            << 0 << 5 << true << qint64(0) << false << false << qint64(4);
        QTest::newRow("no loop, forward at the end")
            << 0 << 5 << false << qint64(4) << true << true << qint64(4);
        QTest::newRow("no loop, backward at the start")
            << 0 << 5 << false << qint64(0) << false << true << qint64(0);
        QTest::newRow("no loop, shuffle, forward at the end")
            << 1 << 4 << false << qint64(3) << true << true << qint64(3);
        QTest::newRow("no loop, shuffle, backward at the start")
            << 1 << 4 << false << qint64(0) << false << true << qint64(0);
        // The assist queue of 4 items has 2 + 3 + 4 = 9 entries, so 8 is its last position.
        QTest::newRow("loop, assist, forward at the end")
            << 2 << 4 << true << qint64(8) << true << false << qint64(0);
        QTest::newRow("loop, assist, backward at the start")
            << 2 << 4 << true << qint64(0) << false << false << qint64(8);
        QTest::newRow("no loop, assist, forward at the end")
            << 2 << 4 << false << qint64(8) << true << true << qint64(8);
        QTest::newRow("loop, pass check, forward at the end")
            << 3 << 3 << true << qint64(2) << true << false << qint64(0);
        QTest::newRow("loop, knock-through, backward at the start")
            << 4 << 3 << true << qint64(0) << false << false << qint64(2);
        QTest::newRow("unset position, forward")
            << 0 << 3 << false << qint64(-1) << true << false << qint64(0);
    }
    void steps() {
        QFETCH(int, mode);
        QFETCH(int, items);
        QFETCH(bool, loop);
        QFETCH(qint64, from);
        QFETCH(bool, forward);
        QFETCH(bool, ended);
        QFETCH(qint64, to);
        ItemTable table;
        fillPlain(table, items);
        ScriptedRandom buildRandom(randomScript(3, false, 100));
        DrillQueue queue = buildQueue(table, DrillMode(mode), buildRandom);
        // Compared again after the step: a wrap or an end may move the position but add or reorder
        // nothing.
        const QList<int> before = rowsOf(queue);
        queue.setPosition(from);
        ScriptedRandom random;
        QCOMPARE(stepQueue(queue, forward ? StepDirection::Forward : StepDirection::Backward, loop,
                           random),
                 ended);
        QCOMPARE(queue.position(), to);
        QCOMPARE(rowsOf(queue), before);
        QCOMPARE(random.drawn, 0);
    }

    void emptyAndOutside() {
        ItemTable table;
        fillPlain(table, 3);
        ScriptedRandom random;
        DrillQueue empty = buildQueue(table, DrillMode(7), random);
        for (bool loop : {false, true}) {
            QVERIFY(stepQueue(empty, StepDirection::Forward, loop, random));
            QVERIFY(stepQueue(empty, StepDirection::Backward, loop, random));
        }
        QCOMPARE(empty.position(), qint64(-1));
        QCOMPARE(empty.currentRow(), -1);

        DrillQueue queue = buildQueue(table, DrillMode::Straight, random);
        queue.setPosition(3);
        QCOMPARE(queue.position(), qint64(-1));
        QCOMPARE(queue.rowAt(3), -1);
        QCOMPARE(queue.rowAt(-1), -1);
        queue.setPosition(2);
        QCOMPARE(queue.currentRow(), 2);
    }

    // Hand-worked laps: the positions of the moves round half to even over the whole queue,
    // in single precision, and the border rule moves a repeat away.
    void shuffleLapExamples_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<QList<float>>("buildScript");
        QTest::addColumn<QString>("walk"); // f forward, b backward, with loop on
        QTest::addColumn<QList<float>>("stepScript");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<qint64>("position");

        // 3 items built as 2 0 1. The first lap starts at 3, where 1 × 0.5 + 3 rounds up to
        // 4; the second at 6, where 6.5 rounds down to 6 and the lap 1 2 0 would repeat the 1.
        QTest::newRow("forward, halves to even, border")
            << 3 << repeated(0.0f, 10) << u"ffffff"_s << repeated(0.5f, 14)
            << QList<int>{2, 0, 1, 0, 2, 1, 2, 0, 1} << qint64(6);
        // Zeros swap the lap's first two entries on each of the 7 moves, so it becomes 1 0 2. Its
        // 2 would meet the old lap's 2, and the border rule makes it 2 1 0.
        QTest::newRow("backward, border") << 3 << repeated(0.0f, 10) << u"b"_s << repeated(0.0f, 7)
                                          << QList<int>{2, 1, 0, 2, 0, 1} << qint64(2);
        QTest::newRow("backward, halves to even")
            << 3 << repeated(0.0f, 10) << u"b"_s << repeated(0.5f, 7)
            << QList<int>{2, 0, 1, 2, 0, 1} << qint64(2);
        // 4 items built as 3 0 1 2; 2 × r + 4 is exactly 4.5 in single precision.
        QTest::newRow("forward, single precision")
            << 4 << repeated(0.0f, 14) << u"ffff"_s << repeated(twoByFloatIsHalf, 9)
            << QList<int>{3, 0, 1, 2, 1, 2, 3, 0} << qint64(4);
        // Two items: every move takes the lap's first entry; the border decides the order.
        QTest::newRow("two items, forward")
            << 2 << QList<float>{0.0f, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f} << u"ff"_s
            << repeated(0.3f, 5) << QList<int>{0, 1, 0, 1} << qint64(2);
    }
    void shuffleLapExamples() {
        QFETCH(int, items);
        QFETCH(QList<float>, buildScript);
        QFETCH(QString, walk);
        QFETCH(QList<float>, stepScript);
        QFETCH(QList<int>, expected);
        QFETCH(qint64, position);
        ItemTable table;
        fillPlain(table, items);
        ScriptedRandom buildRandom(buildScript);
        DrillQueue queue = buildQueue(table, DrillMode::Shuffle, buildRandom);
        QCOMPARE(buildRandom.drawn, buildScript.size());
        queue.setPosition(0);
        ScriptedRandom random(stepScript);
        for (QChar c : walk)
            QVERIFY(!stepQueue(queue, c == u'f' ? StepDirection::Forward : StepDirection::Backward,
                               true, random));
        QCOMPARE(rowsOf(queue), expected);
        QCOMPARE(queue.position(), position);
        QCOMPARE(random.drawn, stepScript.size());
        QCOMPARE(random.overrun, 0);
    }

    // Any lap, either way: every item once, and never the item just asked at its border.
    void shuffleLapsHoldEveryItemOnce_data() {
        QTest::addColumn<int>("items");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("4") << 4;
        QTest::newRow("9") << 9;
    }
    void shuffleLapsHoldEveryItemOnce() {
        QFETCH(int, items);
        ItemTable table;
        fillPlain(table, items);
        for (unsigned seed = 1; seed <= 30; ++seed) {
            for (bool forward : {true, false}) {
                SeededRandomSource random(seed);
                DrillQueue queue = buildQueue(table, DrillMode::Shuffle, random);
                // Starts at the edge of the built lap, so that a single step has to add the next
                // one.
                queue.setPosition(forward ? items - 1 : 0);
                const int justAsked = queue.currentRow();
                QVERIFY(!stepQueue(queue,
                                   forward ? StepDirection::Forward : StepDirection::Backward, true,
                                   random));
                QCOMPARE(queue.length(), qint64(2 * items));
                const qint64 lapStart = forward ? items : 0;
                std::set<int> lap;
                for (qint64 p = lapStart; p < lapStart + items; ++p)
                    lap.insert(queue.rowAt(p));
                QCOMPARE(lap.size(), size_t(items));
                QCOMPARE(queue.position(), forward ? qint64(items) : qint64(items - 1));
                QVERIFY(queue.currentRow() != justAsked);
                // The old row is still next to the new position: a forward lap leaves it at items
                // - 1, a backward lap pushes it from 0 to items.
                QCOMPARE(queue.rowAt(forward ? items - 1 : items), justAsked);
            }
        }
    }

    // The queue against the step-by-step procedure, for many small groups and scripts.
    void shuffleMatchesReference_data() {
        QTest::addColumn<int>("items");
        for (int n = 2; n <= 12; ++n)
            QTest::newRow(qPrintable(u"%1 items"_s.arg(n))) << n;
    }
    void shuffleMatchesReference() {
        QFETCH(int, items);
        ItemTable table;
        fillPlain(table, items);
        for (unsigned seed = 1; seed <= 12; ++seed) {
            for (bool eighths : {false, true}) {
                // Walks: forward only, backward only, and back and forth over the borders.
                for (int walk = 0; walk < 3; ++walk) {
                    const QList<float> script = randomScript(seed, eighths, 4000);
                    // Both sides get their own copy of one script, so an extra or missing draw on
                    // either side shows up as different counts in drawn.
                    ScriptedRandom mine(script);
                    ScriptedRandom theirs(script);
                    DrillQueue queue = buildQueue(table, DrillMode::Shuffle, mine);
                    ReferenceQueue reference{{}, 0, items, 1};
                    reference.shuffle(theirs);
                    QCOMPARE(rowsOf(queue), reference.rows());
                    queue.setPosition(0);
                    std::mt19937 directions(seed * 7 + unsigned(walk));
                    for (int s = 0; s < 6 * items + 5; ++s) {
                        const bool forward = walk == 0 || (walk == 2 && directions() % 3 != 0);
                        const StepDirection d =
                            forward ? StepDirection::Forward : StepDirection::Backward;
                        QCOMPARE(stepQueue(queue, d, true, mine), reference.step(d, true, theirs));
                        QCOMPARE(queue.position(), reference.position);
                    }
                    QCOMPARE(rowsOf(queue), reference.rows());
                    QCOMPARE(mine.drawn, theirs.drawn);
                    QCOMPARE(mine.overrun, 0);
                }
            }
        }
    }

    void assistMatchesReference_data() {
        QTest::addColumn<int>("items");
        for (int n = 2; n <= 12; ++n)
            QTest::newRow(qPrintable(u"%1 items"_s.arg(n))) << n;
    }
    void assistMatchesReference() {
        QFETCH(int, items);
        // Few distinct values, so that ties in both keys are common.
        const QStringList rates{u"0"_s,   u"33.3"_s,      u"50"_s,        u"66.7"_s,
                                u"100"_s, u"100.00001"_s, u"100.00002"_s, u"12.5"_s};
        const QStringList asked{u"0"_s, u"1"_s, u"2"_s, u"3"_s};
        const QStringList importances{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"0.5"_s, u"2.5"_s};
        for (unsigned seed = 1; seed <= 40; ++seed) {
            std::mt19937 engine(seed);
            QString records;
            for (int i = 0; i < items; ++i)
                records += rates[engine() % rates.size()] + u'/' + asked[engine() % asked.size()] +
                           u'/' + importances[engine() % importances.size()] + u' ';
            ItemTable table;
            fillTable(table, records);
            ScriptedRandom random;
            DrillQueue queue = buildQueue(table, DrillMode::Assist, random);
            ReferenceQueue reference{{}, 0, items, 2};
            reference.assist(table);
            QCOMPARE(rowsOf(queue), reference.rows());
            // The prefixes of 2 to n rows add up to n(n + 1) / 2 - 1 entries; for n = 4 that is 9.
            QCOMPARE(queue.length(), qint64(items) * (items + 1) / 2 - 1);
            QCOMPARE(random.drawn, 0);
        }
    }

    // More than 255 items: a queue past 32,767 entries, every position where it belongs.
    void assistBeyond255Items() {
        const int n = 300;
        QString records;
        for (int i = 0; i < n; ++i)
            records += u"%1/1/0 "_s.arg(n - i); // weakest last: sorted is n - 1 down to 0
        ItemTable table;
        fillTable(table, records);
        ScriptedRandom random;
        DrillQueue queue = buildQueue(table, DrillMode::Assist, random);
        QList<int> expected;
        // The prefix of m rows starts at the lowest rate, row n - 1, and goes down to row n - m;
        // with n = 300 these are 299 298, then 299 298 297.
        for (int m = 2; m <= n; ++m)
            for (int k = 0; k < m; ++k)
                expected.push_back(n - 1 - k);
        QCOMPARE(queue.length(), qint64(45149));
        QCOMPARE(rowsOf(queue), expected);
        queue.setPosition(queue.length() - 1);
        QVERIFY(!stepQueue(queue, StepDirection::Forward, true, random));
        QCOMPARE(queue.position(), qint64(0));
        QVERIFY(!stepQueue(queue, StepDirection::Backward, true, random));
        QCOMPARE(queue.position(), qint64(45148));
        QCOMPARE(queue.currentRow(), 0);
    }

    void assistAtTheLargestGroup() {
        const int n = ItemTable::MaxItems;
        ItemTable table;
        fillPlain(table, n); // all equal: the sorted list is the row order
        ScriptedRandom random;
        const DrillQueue queue = buildQueue(table, DrillMode::Assist, random);
        // The cast makes the product 64 bits wide. The checks below look at the borders between
        // prefixes: positions 0 and 1 hold the first, 2 starts the second, and length - n starts
        // the last.
        const qint64 length = qint64(n) * (n + 1) / 2 - 1;
        QCOMPARE(queue.length(), length);
        const qint64 lastPrefix = length - n;
        QCOMPARE(queue.rowAt(0), 0);
        QCOMPARE(queue.rowAt(1), 1);
        QCOMPARE(queue.rowAt(2), 0);
        QCOMPARE(queue.rowAt(lastPrefix - 1), n - 2);
        QCOMPARE(queue.rowAt(lastPrefix), 0);
        QCOMPARE(queue.rowAt(length - 1), n - 1);
        QCOMPARE(queue.rowAt(length), -1);
    }

    // Past 32,767 entries a looping shuffle goes on adding laps of every item, and no item is
    // ever asked twice in a row.
    void loopingShuffleBeyondAnyLimit_data() {
        QTest::addColumn<bool>("forward");
        QTest::newRow("forward") << true;
        QTest::newRow("backward") << false;
    }
    void loopingShuffleBeyondAnyLimit() {
        QFETCH(bool, forward);
        const int n = 5;
        const int steps = 40000;
        ItemTable table;
        fillPlain(table, n);
        SeededRandomSource random(11);
        DrillQueue queue = buildQueue(table, DrillMode::Shuffle, random);
        queue.setPosition(forward ? 0 : n - 1);
        const StepDirection d = forward ? StepDirection::Forward : StepDirection::Backward;
        int previous = queue.currentRow();
        for (int s = 0; s < steps; ++s) {
            QVERIFY(!stepQueue(queue, d, true, random));
            QVERIFY(queue.currentRow() != previous);
            previous = queue.currentRow();
        }
        QVERIFY(queue.length() > 32767);
        // The division comes first and counts the added laps: 40000 / 5 = 8000, one for each 5
        // steps, so the length is 5 + 40000 = 40005.
        QCOMPARE(queue.length(), qint64(n) + steps / n * n);
        // Laps in front shift the positions, so the backward walk is counted from the end: 40005 -
        // 1 - 40000 = 4, the last entry of the front lap.
        QCOMPARE(queue.position(), forward ? qint64(steps) : queue.length() - 1 - steps);
        for (qint64 lap = 0; lap < queue.length(); lap += n) {
            std::set<int> rows;
            for (qint64 p = lap; p < lap + n; ++p)
                rows.insert(queue.rowAt(p));
            QCOMPARE(rows.size(), size_t(n));
        }
    }
};

QTEST_GUILESS_MAIN(TestDrillQueue)
#include "tst_drillqueue.moc"
