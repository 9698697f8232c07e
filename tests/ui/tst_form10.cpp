// SPDX-License-Identifier: GPL-3.0-or-later
// The sort window as the user meets it: refusals, the question, the main window during and
// after the sort, and the window's own controls.

#include "model/GroupSort.h"
#include "support/MainWindowFixture.h"
#include "support/ModalRun.h"
#include "ui/Form10.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Items A, B, C, D with importances 3, 1, 2, 1, times asked 0, 5, 5, 2 and rates 66.9, 66.6,
// 70, 0.
struct Editor : test::MainWindowFixture {
    // Each item takes its importance, count and rate from the arrays by index modulo 4, so A gets
    // 3, 0 and 66.9. With more than two items the window starts on row 2, item C; tests can then
    // tell a kept selection (row 2) from the one a finished sort sets (row 0).
    explicit Editor(int n = 4) {
        const QStringList importance{u"3"_s, u"1"_s, u"2"_s, u"1"_s};
        const QStringList asked{u"0"_s, u"5"_s, u"5"_s, u"2"_s};
        const QStringList rate{u"66.9"_s, u"66.6"_s, u"70"_s, u"0"_s};
        std::vector<Item> items;
        for (int i = 0; i < n; ++i) {
            Item item = Item::withEmptyRecord(QString(QChar(u'A' + i)), u"a"_s + QChar(u'A' + i),
                                              {}, importance[i % 4]);
            item.timesAsked = asked[i % 4];
            item.correctRate = rate[i % 4];
            items.push_back(item);
        }
        fill(std::move(items), n > 2 ? 2 : -1);
        window.show();
    }
    void openSort() { window.findChild<QAction*>(u"hsort"_s)->trigger(); }
    // The script runs while the sort window is open, so whatever a test wants to know about that
    // window has to be read inside it. The last argument lets the helper sample the main window's
    // status during the same time.
    test::ModalRun run(const std::function<void(Form10&)>& script) {
        return test::runModal<Form10>([this] { openSort(); }, script,
                                      [this] { return window.statusText(); });
    }
    // Folds icon, buttons and default answer into a one-character prefix, so a single string
    // comparison checks the whole prompt. A box that differs in just one of the three gets
    // "other:" and fails against an expected "?" text.
    QStringList prompts() const {
        QStringList out;
        for (const Prompt& p : prompter.asked)
            out << (p.icon == PromptIcon::Question && p.buttons == PromptButtons::YesNo &&
                            p.defaultButton == PromptAnswer::Yes
                        ? u"?"_s
                        : u"other:"_s) +
                       p.text;
        return out;
    }
};

// The name and the type must both match, since findChild returns null otherwise and the callers
// use the result directly.
template <class T> T* child(QWidget& w, const char16_t* name) {
    return w.findChild<T*>(QString::fromUtf16(name));
}

} // namespace

// Every window test builds its own Editor, so no selection, answer or sorted order passes from one
// to the next. The tests trigger the main window's action, act in the sort window through a
// script, then check the main window once the run has returned.
class TestForm10 : public QObject {
    Q_OBJECT
private slots:
    // Runs before every other slot, so the scratch settings are in place before the first main
    // window is built.
    void initTestCase() { test::useScratchSettings(); }
    void phrases();
    void tooFewItemsAreRefused_data();
    void tooFewItemsAreRefused();
    void opensFreshOverTheMainWindow();
    void keylessMethodsDisableTheDirection();
    void sorts_data();
    void sorts();
    void mainWindowWaitsDuringTheSort();
    void answeringNoKeepsTheWindow();
    void closingWithoutSortEmptiesTheStatus_data();
    void closingWithoutSortEmptiesTheStatus();
    void enterOnlyPressesTheFocusedButton();
};

void TestForm10::tooFewItemsAreRefused_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("status");
    QTest::newRow("none") << 0 << u"項目がありません。"_s;
    QTest::newRow("one") << 1 << u"項目が１つしかありません。"_s;
}

// A refusal is told by the status text alone: no sort window, no prompt, and the focus ends on the
// control named tuika. The script is empty because it is never meant to be reached.
void TestForm10::tooFewItemsAreRefused() {
    QFETCH(int, items);
    QFETCH(QString, status);
    Editor e(items);
    const test::ModalRun run = e.run({});
    QVERIFY(!run.opened);
    QCOMPARE(e.window.statusText(), status);
    QCOMPARE(e.window.focusWidget()->objectName(), u"tuika"_s);
    QVERIFY(e.prompter.asked.empty());
}

// Opens the window twice and looks at it with the same lambda. The first run alters both choices
// after looking, so a window that remembered them would show up in the second look.
void TestForm10::opensFreshOverTheMainWindow() {
    Editor e;
    // Black and white read the same whichever end of the number holds red, so the colour checks
    // below do not depend on the byte order.
    e.options.setSchemeColors(0x000000, 0xFFFFFF); // black back, white text
    QString title, label;
    QStringList methods;
    QPoint topLeft, centred;
    QColor back, fore, popupBack;
    bool ascending = false;
    QString focus;
    const auto look = [&](Form10& f) {
        title = f.windowTitle();
        label = child<QLabel>(f, u"Label1")->text();
        auto* combo = child<QComboBox>(f, u"Combo1");
        // The second look reuses this list; without clearing, its last entry would still be right
        // but the rest would pile up.
        methods.clear();
        for (int i = 0; i < combo->count(); ++i)
            methods << combo->itemText(i);
        // The chosen method goes in as a sixth entry after the five offered ones, which is why the
        // second run checks only methods.last().
        methods << combo->currentText();
        ascending = child<QRadioButton>(f, u"Option1")->isChecked() &&
                    !child<QRadioButton>(f, u"Option2")->isChecked();
        // Closed it is drawn as a button, open as a menu.
        back = combo->palette().color(QPalette::Button);
        popupBack = combo->view()->palette().color(QPalette::Window);
        fore = combo->palette().color(QPalette::ButtonText);
        topLeft = f.frameGeometry().topLeft();
        // Worked out while the window is open, because it needs the real frame size, and compared
        // after the run.
        centred = centreOverWindow(f.frameGeometry().size(), e.window.frameGeometry(),
                                   e.window.screen()->size());
        focus = f.focusWidget()->objectName();
    };
    const test::ModalRun first = e.run([&](Form10& f) {
        look(f);
        // Change everything; the next opening must not see it.
        child<QComboBox>(f, u"Combo1")->setCurrentIndex(2);
        child<QRadioButton>(f, u"Option2")->setChecked(true);
    });
    QVERIFY(first.opened);
    QVERIFY(first.modal);
    QCOMPARE(first.statusWhileOpen, u"ソート方法指定中"_s);
    QCOMPARE(title, u"Tavrik -ソート-"_s);
    QCOMPARE(label, u"ソート（並べ替え）の方法を指定して下さい。\r\n"
                    u"※ソートを実行すると、並び順は元に戻せません。"_s);
    QCOMPARE(methods, (QStringList{u"重要度"_s, u"出題回数"_s, u"正答率"_s, u"逆順"_s,
                                   u"ランダム"_s, u"重要度"_s}));
    QVERIFY(ascending);
    QCOMPARE(topLeft, centred);
    QCOMPARE(back, QColor(Qt::black));
    QCOMPARE(popupBack, QColor(Qt::black));
    QCOMPARE(fore, QColor(Qt::white));
    QCOMPARE(focus, u"Combo1"_s);

    const test::ModalRun second = e.run(look);
    QVERIFY(second.opened);
    QCOMPARE(methods.last(), u"重要度"_s);
    QVERIFY(ascending);
    // Command1 was not pressed in either run, so the changed choices must not have touched the
    // rows.
    QCOMPARE(e.questions(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
}

void TestForm10::keylessMethodsDisableTheDirection() {
    Editor e;
    QList<bool> enabled;
    bool descending = false;
    e.run([&](Form10& f) {
        auto* combo = child<QComboBox>(f, u"Combo1");
        auto* up = child<QRadioButton>(f, u"Option1");
        auto* down = child<QRadioButton>(f, u"Option2");
        // Descending is chosen before any switch, so the last check proves that disabling and
        // enabling the buttons does not reset the choice.
        down->setChecked(true);
        // Starts at 3 because the window opens on 0 and setting the same index again would signal
        // no change. The order passes from a keyless method (3, 4) to a keyed one twice, and from
        // keyed to keyless once.
        for (int i : {3, 0, 4, 2, 1}) {
            combo->setCurrentIndex(i);
            enabled << (up->isEnabled() && down->isEnabled());
            // The && above gives false even if just one button is disabled, so this comparison is
            // what shows that the two go together.
            QCOMPARE(up->isEnabled(), down->isEnabled());
        }
        descending = down->isChecked();
    });
    QCOMPARE(enabled, (QList<bool>{false, true, false, true, true}));
    QVERIFY(descending);
}

// The method number serves both as the index in the combo box and as the SortMethod value. An
// empty question means that no prompt may appear.
void TestForm10::sorts_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("kndr");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("order");
    const QString ask = u"にソートします。実行しますか？"_s;
    // Importances 3, 1, 2, 1 give B and D the same key, and B stays first because it stood first.
    QTest::newRow("importance up") << 0 << false << false << u"重要度が低い順番"_s + ask
                                   << QStringList{u"B"_s, u"D"_s, u"C"_s, u"A"_s};
    // Equal keys keep their order here too: B is still before D, so descending is not simply the
    // ascending result turned round.
    QTest::newRow("importance down") << 0 << true << false << u"重要度が高い順番"_s + ask
                                     << QStringList{u"A"_s, u"C"_s, u"B"_s, u"D"_s};
    QTest::newRow("times asked up") << 1 << false << false << u"出題回数が少ない順番"_s + ask
                                    << QStringList{u"A"_s, u"D"_s, u"B"_s, u"C"_s};
    QTest::newRow("times asked down") << 1 << true << false << u"出題回数が多い順番"_s + ask
                                      << QStringList{u"B"_s, u"C"_s, u"D"_s, u"A"_s};
    // A at 66.9 and B at 66.6 differ only after the decimal point. Compared as whole numbers they
    // would tie and A would stay ahead of B.
    QTest::newRow("rate up") << 2 << false << false << u"正答率が低い順番"_s + ask
                             << QStringList{u"D"_s, u"B"_s, u"A"_s, u"C"_s};
    QTest::newRow("rate down, no question with kndr")
        << 2 << true << true << QString() << QStringList{u"C"_s, u"A"_s, u"B"_s, u"D"_s};
    QTest::newRow("reverse, direction ignored") << 3 << true << false << u"現在の逆の順番"_s + ask
                                                << QStringList{u"D"_s, u"C"_s, u"B"_s, u"A"_s};
    // The draws 0.5, 0, 0.9 move rows 1, 0, 2 to the end in turn, 13 times.
    QTest::newRow("random") << 4 << false << false << u"ランダム"_s + ask
                            << QStringList{u"A"_s, u"C"_s, u"D"_s, u"B"_s};
}

void TestForm10::sorts() {
    QFETCH(int, method);
    QFETCH(bool, descending);
    QFETCH(bool, kndr);
    QFETCH(QString, question);
    QFETCH(QStringList, order);
    Editor e;
    e.setKndr(kndr);
    e.random.values = {0.5f, 0.0f, 0.9f};
    // With kndr set no answer is queued, since the sort must then start without asking.
    if (!kndr)
        e.prompter.answer(PromptAnswer::Yes);
    // A copy, because the sort rearranges the table and the old rows are needed for the comparison
    // below.
    std::vector<Item> before = e.document.items().items();

    const test::ModalRun run = e.run([&](Form10& f) {
        child<QComboBox>(f, u"Combo1")->setCurrentIndex(method);
        // The button is set for Reverse and Random as well, although it is disabled there;
        // setChecked works on a disabled button, which lets the reverse row show that the
        // direction is ignored.
        child<QRadioButton>(f, descending ? u"Option2" : u"Option1")->setChecked(true);
        child<QPushButton>(f, u"Command1")->click();
    });
    QVERIFY(run.opened);
    QVERIFY(!run.leftOpen);
    QCOMPARE(e.prompts(), question.isEmpty() ? QStringList() : QStringList{u"?"_s + question});
    QVERIFY(e.prompter.unexpected.isEmpty());
    QCOMPARE(e.questions(), order);
    // Whole items move, and the window agrees with the core's order.
    test::FakeRandomSource again;
    again.values = {0.5f, 0.0f, 0.9f};
    // Each entry is the old row that belongs at that place: for "importance up" it is 1, 3, 2, 0,
    // which reads B, D, C, A. The second source holds the same three values, so the random case
    // can be worked out again.
    const std::vector<int> expected =
        sortOrder(before, SortMethod(method),
                  descending ? SortDirection::Descending : SortDirection::Ascending, again);
    for (size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(e.document.items().at(int(i)), before[size_t(expected[i])]);
    // Only the random method may draw: thirteen times for these four items, and not at all for the
    // others.
    QCOMPARE(e.random.drawn, method == 4 ? size_t(13) : size_t(0));

    QCOMPARE(e.window.statusText(), u"ソートが完了しました。"_s);
    QCOMPARE(e.window.selectedRow(), 0);
    QCOMPARE(e.text(u"Label1"_s), u"No.1"_s);
    QCOMPARE(e.text(u"mondai"_s), order.first());
    QCOMPARE(e.window.focusWidget()->objectName(), u"List1"_s);
    QVERIFY(e.window.isEnabled());
    // Finding no Form10 among the children means the window was destroyed, not just hidden.
    QVERIFY(!e.window.findChild<Form10*>());
}

// Records the texts a label was drawn with.
class PaintedTexts : public QObject {
public:
    // The label must outlive this object, which keeps a reference to it. In the test the label
    // belongs to the Editor declared earlier, so it is destroyed later.
    explicit PaintedTexts(QLabel& label) : label_(label) { label.installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &label_ && event->type() == QEvent::Paint)
            texts << label_.text();
        // False passes the event on, so the label is still painted as usual.
        return false;
    }

private:
    QLabel& label_;
};

// While the rows move the main window takes no input and says so, on the screen before the
// first row moves, since no event is handled until the sort ends; the sort window is gone.
void TestForm10::mainWindowWaitsDuringTheSort() {
    Editor e;
    e.setKndr(true);
    // These start with the values that fail, so the test cannot pass if the signal below never
    // comes.
    bool enabled = true;
    bool sortWindowShown = true;
    QString status;
    QStringList paintedBefore;
    int layouts = 0;
    PaintedTexts painted(*e.window.findChild<QLabel*>(u"statusPanel"_s));
    // The signal is handled directly, just before the rows move, which is the only moment to
    // sample this state: by the time run() returns the window is enabled again.
    connect(&e.document.items(), &ItemTable::layoutAboutToBeChanged, this, [&] {
        ++layouts;
        enabled = e.window.isEnabled();
        status = e.window.statusText();
        paintedBefore = painted.texts;
        const auto* f = e.window.findChild<Form10*>();
        sortWindowShown = f && f->isVisible();
    });
    e.run([&](Form10& f) {
        // Drops what was painted earlier, so the list holds only paints between the click and the
        // first moving row.
        painted.texts.clear();
        child<QPushButton>(f, u"Command1")->click();
    });
    QCOMPARE(layouts, 1);
    QVERIFY(!enabled);
    QVERIFY(!sortWindowShown);
    QCOMPARE(status, u"ソート中..."_s);
    QVERIFY2(paintedBefore.contains(u"ソート中..."_s), qPrintable(paintedBefore.join(u'|')));
    QVERIFY(e.window.isEnabled());
}

void TestForm10::answeringNoKeepsTheWindow() {
    Editor e;
    e.prompter.answer(PromptAnswer::No);
    bool stillShown = false;
    int method = -1;
    bool descending = false;
    QString status;
    const test::ModalRun run = e.run([&](Form10& f) {
        child<QComboBox>(f, u"Combo1")->setCurrentIndex(1);
        child<QRadioButton>(f, u"Option2")->setChecked(true);
        child<QPushButton>(f, u"Command1")->click();
        // Read inside the script, because the helper's run ends with the window gone.
        stillShown = f.isVisible();
        method = child<QComboBox>(f, u"Combo1")->currentIndex();
        descending = child<QRadioButton>(f, u"Option2")->isChecked();
        status = e.window.statusText();
    });
    QVERIFY(run.leftOpen);
    QVERIFY(stillShown);
    QCOMPARE(method, 1);
    QVERIFY(descending);
    QCOMPARE(status, u"ソート方法指定中"_s);
    QCOMPARE(e.prompts(), QStringList{u"?出題回数が多い順番にソートします。実行しますか？"_s});
    QCOMPARE(e.questions(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    // Still the row the Editor chose; a sort would have moved the selection to row 0.
    QCOMPARE(e.window.selectedRow(), 2);
    QCOMPARE(e.window.statusText(), QString());
}

void TestForm10::closingWithoutSortEmptiesTheStatus_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("終了 button") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
}

void TestForm10::closingWithoutSortEmptiesTheStatus() {
    QFETCH(int, way);
    Editor e;
    const test::ModalRun run = e.run([&](Form10& f) {
        if (way == 0)
            child<QPushButton>(f, u"Command2")->click();
        else if (way == 1)
            f.close();
        else
            QTest::keyClick(&f, Qt::Key_Escape);
    });
    QVERIFY(run.opened);
    QVERIFY(!run.leftOpen);
    // Shows that the status was set while the window was open, so the empty text checked next was
    // cleared and not merely never written.
    QCOMPARE(run.statusWhileOpen, u"ソート方法指定中"_s);
    QCOMPARE(e.window.statusText(), QString());
    QCOMPARE(e.window.selectedRow(), 2);
    QVERIFY(!e.window.findChild<Form10*>());
}

// No button is the default: Enter in the method list starts nothing, Enter on a button presses it.
void TestForm10::enterOnlyPressesTheFocusedButton() {
    Editor e;
    // With the question switched off, one Enter on Command1 carries the sort through to its end.
    e.setKndr(true);
    bool openAfterEnterInList = false;
    const test::ModalRun run = e.run([&](Form10& f) {
        auto* combo = child<QComboBox>(f, u"Combo1");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Return);
        openAfterEnterInList = f.isVisible();
        auto* start = child<QPushButton>(f, u"Command1");
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
    });
    QVERIFY(openAfterEnterInList);
    QVERIFY(!run.leftOpen);
    // The finished status proves that Enter ran the sort, which a window that had only closed
    // would not show.
    QCOMPARE(e.window.statusText(), u"ソートが完了しました。"_s);
}

void TestForm10::phrases() {
    const auto up = SortDirection::Ascending;
    const auto down = SortDirection::Descending;
    QCOMPARE(sortPhrase(SortMethod::Importance, up), u"重要度が低い順番"_s);
    QCOMPARE(sortPhrase(SortMethod::Importance, down), u"重要度が高い順番"_s);
    QCOMPARE(sortPhrase(SortMethod::TimesAsked, up), u"出題回数が少ない順番"_s);
    QCOMPARE(sortPhrase(SortMethod::TimesAsked, down), u"出題回数が多い順番"_s);
    QCOMPARE(sortPhrase(SortMethod::CorrectRate, up), u"正答率が低い順番"_s);
    QCOMPARE(sortPhrase(SortMethod::CorrectRate, down), u"正答率が高い順番"_s);
    // These two methods have no key to order by, so both directions must give the same words.
    for (SortDirection d : {up, down}) {
        QCOMPARE(sortPhrase(SortMethod::Reverse, d), u"現在の逆の順番"_s);
        QCOMPARE(sortPhrase(SortMethod::Random, d), u"ランダム"_s);
    }
}

QTEST_MAIN(TestForm10)
#include "tst_form10.moc"
