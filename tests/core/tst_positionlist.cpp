// SPDX-License-Identifier: GPL-3.0-or-later
// The position list must behave exactly like a vector under any mix of inserts and removes.

#include "model/PositionList.h"

#include <QtTest>
#include <random>

using namespace tavrik;

// Drives a PositionList and a std::vector through the same random inserts and removals, comparing
// along the way and in full at the end. A short fixed sequence empties a list and fills it again.
// The last test repeats remove-and-reinsert moves on a long list and also bounds its peak block
// count.
class TestPositionList : public QObject {
    Q_OBJECT

private slots:
    void matchesVector_data() {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("steps");
        QTest::newRow("empty start") << 0 << 2000;
        QTest::newRow("one block") << 100 << 2000;
        QTest::newRow("many blocks") << 5000 << 20000;
    }
    void matchesVector() {
        QFETCH(int, initial);
        QFETCH(int, steps);
        std::vector<int> reference(initial);
        for (int i = 0; i < initial; ++i)
            reference[i] = i;
        PositionList<int> list(reference);
        // The fixed seed gives the same sequence on every run, so a failure can be repeated.
        std::mt19937 gen(7);
        for (int s = 0; s < steps; ++s) {
            // An empty reference forces an insert, which also keeps the modulo by its size below
            // from dividing by zero.
            bool remove = !reference.empty() && gen() % 2;
            if (remove) {
                std::size_t pos = gen() % reference.size();
                int expected = reference[pos];
                reference.erase(reference.begin() + pos);
                QCOMPARE(list.removeAt(pos), expected);
            } else {
                // The extra 1 admits the position just past the last entry: with three entries,
                // pos runs from 0 to 3.
                std::size_t pos = gen() % (reference.size() + 1);
                // The initial values stop at initial - 1, so each inserted value is new and a
                // misplaced entry cannot hide behind an equal one.
                reference.insert(reference.begin() + pos, s + initial);
                list.insert(pos, s + initial);
            }
            QCOMPARE(list.size(), reference.size());
            if (!reference.empty()) {
                std::size_t probe = gen() % reference.size();
                QCOMPARE(list.at(probe), reference[probe]);
            }
        }
        QCOMPARE(list.values(), reference);
    }

    void emptiesAndRefills() {
        PositionList<int> list(std::vector<int>{1, 2, 3});
        list.removeAt(1);
        list.removeAt(0);
        list.removeAt(0);
        QVERIFY(list.empty());
        list.push_back(9);
        list.insert(0, 8);
        QCOMPARE(list.values(), (std::vector<int>{8, 9}));
    }

    // The shuffles take an entry out anywhere and put it at one end, over and over: the
    // blocks must not thin out, or every look-up walks more of them.
    void shufflingMovesKeepTheBlocksFull_data() {
        QTest::addColumn<bool>("toFront");
        QTest::newRow("to the end") << false;
        QTest::newRow("to the front") << true;
    }
    void shufflingMovesKeepTheBlocksFull() {
        QFETCH(bool, toFront);
        const std::size_t n = 32767;
        std::vector<int> reference(n);
        for (std::size_t i = 0; i < n; ++i)
            reference[i] = int(i);
        PositionList<int> list(reference);
        std::mt19937 gen(3);
        std::size_t mostBlocks = 0;
        for (std::size_t move = 0; move < 3 * n + 1; ++move) {
            const std::size_t pos = gen() % (n - 1);
            const int value = list.removeAt(pos);
            reference.erase(reference.begin() + std::ptrdiff_t(pos));
            // The size is read after the removal, so it is the end position of the shortened list.
            list.insert(toFront ? 0 : list.size(), value);
            reference.insert(toFront ? reference.begin() : reference.end(), value);
            // Taking the peak catches thinning that later moves would undo. The limit below works
            // out as 65534 / 256 + 2 = 257, against 128 blocks if packed full.
            mostBlocks = std::max(mostBlocks, list.blockCount());
        }
        QCOMPARE(list.values(), reference);
        // Full blocks hold 256; no more than about twice the blocks that would take.
        QVERIFY2(mostBlocks <= 2 * n / 256 + 2, qPrintable(QString::number(mostBlocks)));
    }
};

QTEST_APPLESS_MAIN(TestPositionList)
#include "tst_positionlist.moc"
