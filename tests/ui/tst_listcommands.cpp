// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"
#include "ui/ListCommands.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Drives Delete and Ctrl+arrow on the main window's list, then checks the stored order, the
// selected row and the displayed fields. Each test, and each row of a data-driven test, starts
// with a new fixture from init(), fills it through load() and normally sends keys with press(),
// which goes by way of the list widget. Where the question is whether a key was consumed, the test
// calls handleListKey() directly, because the widget does not pass on its return value. Items are
// numbered by their starting row, so an expected order is simply a list of numbers.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Item n carries n in every column, so any row shows at once whether its
// columns still belong together.
Item numbered(int n) {
    const QString s = QString::number(n);
    return Item{u"q"_s + s, u"a"_s + s, u"n"_s + s, s, s, s, s, s};
}

std::vector<Item> numberedItems(int count) {
    std::vector<Item> items;
    for (int n = 0; n < count; ++n)
        items.push_back(numbered(n));
    return items;
}

// Questions q<n> in the given order.
QStringList questionsOf(std::initializer_list<int> order) {
    QStringList out;
    for (int n : order)
        out << u"q"_s + QString::number(n);
    return out;
}

} // namespace

class ListCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> fixture;
    // Points into the fixture and owns nothing; valid only between init() and cleanup().
    Form1* window = nullptr;

    QString text(const QString& name) const { return fixture->text(name); }

    // Right after loading, item n sits in row n, so a test can use the selected row as the item's
    // number too. Passing -1 leaves nothing selected.
    void load(int count, int selected) { fixture->fill(numberedItems(count), selected); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->list(), key, modifiers);
    }

    // The view shows item n as row `row` would.
    void verifyViewShows(int n, int row) {
        const QString s = QString::number(n);
        QCOMPARE(text(u"mondai"_s), u"q"_s + s);
        QCOMPARE(text(u"kaitou"_s), u"a"_s + s);
        QCOMPARE(text(u"bikou"_s), u"n"_s + s);
        QCOMPARE(text(u"jyuuyou"_s), s);
        QCOMPARE(text(u"syukaisu"_s), s);
        QCOMPARE(text(u"seikaisu"_s), s);
        QCOMPARE(text(u"seitou"_s), s + u"%"_s);
        QCOMPARE(text(u"heikint"_s), s + u"秒"_s);
        // The label counts from 1 while rows count from 0: item 5 moved to row 4 shows "q5" with
        // "No.5".
        QCOMPARE(text(u"Label1"_s), u"No."_s + QString::number(row + 1));
    }

private slots:
    // Runs once before the first init(), so the scratch settings are in place before a window is
    // built.
    void initTestCase() { test::useScratchSettings(); }

    void init() {
        fixture = std::make_unique<test::MainWindowFixture>();
        window = &fixture->window;
        QVERIFY(fixture->showActive());
    }

    void cleanup() {
        // Checked after every test, so a prompt raised by any key press fails the test that caused
        // it.
        QVERIFY2(fixture->prompter.asked.empty(), "the list keys never ask");
        window = nullptr;
        fixture.reset();
    }

    void deleteSelectsTheFollowingItem_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("shown"); // the item the view shows afterwards
        QTest::addColumn<int>("row");   // and the row selected

        using M = Qt::KeyboardModifiers;
        // Deleting row 1 of 0, 1, 2, 3 lets item 2 slide up, so the selected row stays 1 and the
        // view shows item 2. Only when the last row goes does the row number drop: with row 3
        // deleted, row 2 is the new end.
        QTest::newRow("middle") << 4 << 1 << M() << questionsOf({0, 2, 3}) << 2 << 1;
        QTest::newRow("first") << 4 << 0 << M() << questionsOf({1, 2, 3}) << 1 << 0;
        QTest::newRow("last selects new last") << 4 << 3 << M() << questionsOf({0, 1, 2}) << 2 << 2;
        // Delete works the same under the modifiers tried here, unlike the arrows, which move an
        // item only with Ctrl.
        QTest::newRow("ctrl") << 4 << 1 << M(Qt::ControlModifier) << questionsOf({0, 2, 3}) << 2
                              << 1;
        QTest::newRow("shift") << 4 << 1 << M(Qt::ShiftModifier) << questionsOf({0, 2, 3}) << 2
                               << 1;
        QTest::newRow("ctrl+shift+alt")
            << 4 << 2 << M(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
            << questionsOf({0, 1, 3}) << 3 << 2;
        QTest::newRow("keypad") << 4 << 1 << M(Qt::KeypadModifier) << questionsOf({0, 2, 3}) << 2
                                << 1;
    }
    void deleteSelectsTheFollowingItem() {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, after);
        QFETCH(int, shown);
        QFETCH(int, row);

        load(count, selected);
        // Text set beforehand reveals both a new message and a cleared status; an empty status
        // would hide the clearing.
        window->setStatusText(u"前の表示"_s);
        press(Qt::Key_Delete, modifiers);

        QCOMPARE(fixture->questions(), after);
        QCOMPARE(window->selectedRow(), row);
        verifyViewShows(shown, row);
        // Nothing is reported while items remain.
        QCOMPARE(window->statusText(), u"前の表示"_s);
        QCOMPARE(window->focusWidget(), window->list());
    }

    void deletingTheOnlyItemEmptiesTheView() {
        load(1, 0);
        press(Qt::Key_Delete);

        QVERIFY(fixture->document.items().isEmpty());
        QCOMPARE(window->selectedRow(), -1);
        QCOMPARE(window->statusText(), u"空になりました。"_s);
        QCOMPARE(text(u"Label1"_s), u"EMPTY"_s);
        QCOMPARE(window->focusWidget(), window->list());
        // The percentage and seconds fields must lose their "%" and "秒" as well, not just the
        // number. A null QString equals an empty one in this comparison.
        for (const QString& name : {u"mondai"_s, u"kaitou"_s, u"bikou"_s, u"jyuuyou"_s,
                                    u"syukaisu"_s, u"seikaisu"_s, u"seitou"_s, u"heikint"_s})
            QCOMPARE(text(name), QString());
    }

    void deleteWithoutSelectionDoesNothing() {
        load(3, -1);
        // A direct call shows that the key is reported as not handled; the press() after it sends
        // the same key through the list and must change nothing either.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QVERIFY(!handleListKey(window->context(), key));
        press(Qt::Key_Delete);
        QCOMPARE(fixture->questions(), questionsOf({0, 1, 2}));
        QCOMPARE(window->statusText(), QString());
    }

    void ctrlArrowMovesTheItem_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("row"); // where the moved item ends, selected

        using M = Qt::KeyboardModifiers;
        const M ctrl(Qt::ControlModifier);
        // Qt adds KeypadModifier to arrows from the numeric keypad, and on macOS to arrow keys in
        // general, so Ctrl has to be recognised with that flag present.
        const M keypadCtrl(Qt::ControlModifier | Qt::KeypadModifier);
        // The item trades places with its neighbour and the selection follows it: item 5 in row 5
        // swaps with item 4 and ends in row 4.
        QTest::newRow("up from 5")
            << Qt::Key_Up << ctrl << 5 << questionsOf({0, 1, 2, 3, 5, 4, 6, 7}) << 4;
        QTest::newRow("down from 0")
            << Qt::Key_Down << ctrl << 0 << questionsOf({1, 0, 2, 3, 4, 5, 6, 7}) << 1;
        QTest::newRow("up to the top")
            << Qt::Key_Up << ctrl << 1 << questionsOf({1, 0, 2, 3, 4, 5, 6, 7}) << 0;
        QTest::newRow("down to the bottom")
            << Qt::Key_Down << ctrl << 6 << questionsOf({0, 1, 2, 3, 4, 5, 7, 6}) << 7;
        QTest::newRow("keypad up")
            << Qt::Key_Up << keypadCtrl << 3 << questionsOf({0, 1, 3, 2, 4, 5, 6, 7}) << 2;
        QTest::newRow("keypad down")
            << Qt::Key_Down << keypadCtrl << 3 << questionsOf({0, 1, 2, 4, 3, 5, 6, 7}) << 4;
        // At the ends nothing moves, and neither does the selection.
        QTest::newRow("up on first")
            << Qt::Key_Up << ctrl << 0 << questionsOf({0, 1, 2, 3, 4, 5, 6, 7}) << 0;
        QTest::newRow("down on last")
            << Qt::Key_Down << ctrl << 7 << questionsOf({0, 1, 2, 3, 4, 5, 6, 7}) << 7;
    }
    void ctrlArrowMovesTheItem() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, selected);
        QFETCH(QStringList, after);
        QFETCH(int, row);

        load(8, selected);
        // Sent through the list, so its own arrow handling would show if the key got through.
        press(key, modifiers);

        QCOMPARE(fixture->questions(), after);
        QCOMPARE(window->selectedRow(), row);
        // The window's selected row and the list's own current index are read separately, since
        // the list acting on the arrow as well could move one away from the other.
        QCOMPARE(window->list()->currentIndex().row(), row);
        // The item number is still the old row, because the item was loaded there; only the "No."
        // label depends on the new row.
        verifyViewShows(selected, row);
        QCOMPARE(window->statusText(), QString());
        QCOMPARE(window->focusWidget(), window->list());
    }

    // Only Ctrl alone moves; with any other modifier the arrow is left to the list.
    void otherModifiersMoveNothing_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        using M = Qt::KeyboardModifiers;
        QTest::newRow("plain up") << Qt::Key_Up << M();
        QTest::newRow("plain down") << Qt::Key_Down << M();
        QTest::newRow("ctrl+shift up") << Qt::Key_Up << M(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("ctrl+alt down") << Qt::Key_Down << M(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("ctrl+meta down")
            << Qt::Key_Down << M(Qt::ControlModifier | Qt::MetaModifier);
        QTest::newRow("shift down") << Qt::Key_Down << M(Qt::ShiftModifier);
        QTest::newRow("ctrl left") << Qt::Key_Left << M(Qt::ControlModifier);
    }
    void otherModifiersMoveNothing() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);

        // The middle row has neighbours on both sides, so a wrongly accepted key would visibly
        // change the order in either direction.
        load(5, 2);
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QVERIFY(!handleListKey(window->context(), event));
        QCOMPARE(fixture->questions(), questionsOf({0, 1, 2, 3, 4}));
    }

    void ctrlArrowWithoutSelectionMovesNothing() {
        load(3, -1);
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
            QVERIFY(!handleListKey(window->context(), event));
        }
        QCOMPARE(fixture->questions(), questionsOf({0, 1, 2}));
    }

    void plainArrowsStillChangeTheSelection() {
        load(5, 2);
        // The selection goes from 2 to 3, back to 2 and then to 1, and the displayed fields have
        // to follow it.
        press(Qt::Key_Down);
        QCOMPARE(window->selectedRow(), 3);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QCOMPARE(window->selectedRow(), 1);
        verifyViewShows(1, 1);
    }

    // Every row keeps its own columns together through moves and deletions.
    void movesAndDeletionsKeepItemsWhole() {
        load(6, 0);
        // The order after each step, with the selected row: 1 0 2 3 4 5 (1), 1 2 0 3 4 5 (2),
        // delete 0: 1 2 3 4 5 (2), 1 3 2 4 5 (1), plain Down selects item 2 (2), 1 3 4 2 5 (3),
        // delete 2: 1 3 4 5 (3), 1 3 5 4 (2). Each step acts on the row the previous one left
        // selected, so changing one step changes all that follow.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } steps[] = {
            {Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Down, Qt::ControlModifier},
            {Qt::Key_Delete, Qt::NoModifier},    {Qt::Key_Up, Qt::ControlModifier},
            {Qt::Key_Down, Qt::NoModifier},      {Qt::Key_Down, Qt::ControlModifier},
            {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_Up, Qt::ControlModifier},
        };
        for (const auto& step : steps)
            press(step.key, step.modifiers);

        QCOMPARE(fixture->questions(), questionsOf({1, 3, 5, 4}));
        for (const Item& item : fixture->document.items().items()) {
            const QString n = item.importance;
            // Each row is checked against the number in its own importance column; the order was
            // compared above. The outer parentheses keep the commas inside the braces from
            // splitting the macro's arguments.
            QCOMPARE(item, (Item{u"q"_s + n, u"a"_s + n, u"n"_s + n, n, n, n, n, n}));
        }
        QCOMPARE(window->selectedRow(), 2);
        verifyViewShows(5, 2);
    }

    // An unapplied edit in the view gives way to the moved item's stored values.
    void moveRefreshesAnEditedView() {
        load(3, 1);
        window->findChild<QLineEdit*>(u"mondai"_s)->setText(u"打ちかけ"_s);
        press(Qt::Key_Up, Qt::ControlModifier);
        // The typed text must not reach the stored item on the way: item 1 arrives in row 0 still
        // holding "q1".
        QCOMPARE(fixture->document.items().at(0).question, u"q1"_s);
        verifyViewShows(1, 0);
    }
};

// Supplies a main() with a QApplication, which the widgets need.
QTEST_MAIN(ListCommandsTest)
#include "tst_listcommands.moc"
