// SPDX-License-Identifier: GPL-3.0-or-later
// The search window as the user meets it: the walk down the main list across searches and
// openings, the Enter and focus rules, and what it keeps while hidden.

#include "support/MainWindowFixture.h"
#include "support/ModalRun.h"
#include "ui/Form9.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Items 1..8; the questions of items 3 and 7 hold "apple".
struct Editor : test::MainWindowFixture {
    // `selected` is a row counted from 0, so the default 2 selects item 3, and -1 selects none.
    // The questions repeat after eight items, while the answers 答え1, 答え2 and so on stay distinct.
    // The last question, Apple, is written with a capital so that the walk down the list also
    // shows that case does not matter.
    explicit Editor(int selected = 2, int n = 8) {
        const QStringList questions{u"x"_s, u"y"_s, u"apple"_s,     u"z"_s,
                                    u"w"_s, u"v"_s, u"pineapple"_s, u"Apple"_s};
        std::vector<Item> items;
        for (int i = 0; i < n; ++i)
            items.push_back(
                Item::withEmptyRecord(questions[i % 8], u"答え%1"_s.arg(i + 1), {}, u"0"_s));
        fill(std::move(items), selected);
        window.show();
    }
    test::ModalRun run(const std::function<void(Form9&)>& script) {
        return test::runModal<Form9>(
            [this] { window.findChild<QAction*>(u"kensaku"_s)->trigger(); }, script,
            [this] { return window.statusText(); });
    }
};

// `name` must end in a null character, as a u"" literal does. The result is null when no child has
// both the type and the name, so renaming a control means renaming it here too.
template <class T> T* child(QWidget& w, const char16_t* name) {
    return w.findChild<T*>(QString::fromUtf16(name));
}

QString status(Form9& f) {
    return f.statusText();
}

// Types into the search text as the user would (replacing what is there) and presses 検索.
QString searchFor(Form9& f, const QString& text) {
    child<QLineEdit>(f, u"Text1")->setText(text);
    child<QPushButton>(f, u"Command1")->click();
    return status(f);
}

} // namespace

// Lets the data table of statusLines carry both types as columns. The macro specialises a Qt
// template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(SearchRequest)
Q_DECLARE_METATYPE(SearchOutcome)

class TestForm9 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::useScratchSettings(); }
    void emptyGroupIsRefused();
    // Qt Test pairs a slot ending in _data with the slot of the same name: it fills the table
    // first, then the test runs once for each row.
    void statusLines_data();
    void statusLines();
    void opensOverTheMainWindow();
    void walksDownAndNeverWraps();
    void reopeningStartsAtTheSelectionAndKeepsEverything();
    void noSelectionStartsAtTheFirstItem();
    void searchesTheAnswersExactly();
    void emptyTextAsksForOne();
    void enterMovesToTheButtonFirst();
    void focusSelectsTheWholeText();
    void searchFromTheTextLeavesItSelected();
    void everyWayOfClosingOnlyHides_data();
    void everyWayOfClosingOnlyHides();
};

void TestForm9::emptyGroupIsRefused() {
    Editor e(-1, 0);
    // An empty function will do as the script, because the window must not open and there is
    // nothing to run it in.
    QVERIFY(!e.run({}).opened);
    QCOMPARE(e.window.statusText(), u"項目がありません。"_s);
    QCOMPARE(e.window.focusWidget()->objectName(), u"tuika"_s);
    // The refusal comes before the window is even created, not by closing it again.
    QVERIFY(!e.window.findChild<Form9*>());
}

void TestForm9::opensOverTheMainWindow() {
    Editor e;
    e.options.setSchemeColors(0x00FFFF, 0x800000); // yellow back, navy text
    QString title, label, focus;
    QPoint topLeft, centred;
    QColor back, fore;
    QStringList choices;
    const test::ModalRun run = e.run([&](Form9& f) {
        title = f.windowTitle();
        label = child<QLabel>(f, u"Label1")->text();
        focus = f.focusWidget()->objectName();
        topLeft = f.frameGeometry().topLeft();
        centred = centreOverWindow(f.frameGeometry().size(), e.window.frameGeometry(),
                                   e.window.screen()->size());
        auto* text = child<QLineEdit>(f, u"Text1");
        back = text->palette().color(QPalette::Base);
        fore = text->palette().color(QPalette::Text);
        for (const char16_t* name : {u"Option1", u"Option2"}) {
            // A star marks a checked choice, so that one list holds both the captions and the
            // state at the first opening.
            auto* o = child<QRadioButton>(f, name);
            choices << o->text() + (o->isChecked() ? u"*"_s : QString());
        }
        auto* c = child<QCheckBox>(f, u"Check1");
        choices << c->text() + (c->isChecked() ? u"*"_s : QString());
        choices << child<QPushButton>(f, u"Command1")->text()
                << child<QPushButton>(f, u"Command2")->text() << status(f);
    });
    QVERIFY(run.opened);
    QVERIFY(run.modal);
    QCOMPARE(run.statusWhileOpen, u"検索作業中"_s);
    QCOMPARE(e.window.statusText(), QString());
    QCOMPARE(title, u"Tavrik -検索-"_s);
    QCOMPARE(label, u"以下で指定した文字列を、選択されている位置より下から検索します。"_s);
    QCOMPARE(choices, (QStringList{u"問題*"_s, u"解答"_s, u"完全一致のみ対象"_s, u"検索(&S)"_s,
                                   u"終了(&E)"_s, QString()}));
    QCOMPARE(focus, u"Text1"_s);
    QCOMPARE(topLeft, centred);
    // The colour numbers keep red in the lowest byte and blue in the highest: 0x00FFFF is red 255,
    // green 255, blue 0, and 0x800000 is blue 128 alone.
    QCOMPARE(back, QColor(255, 255, 0));
    QCOMPARE(fore, QColor(0, 0, 128));
}

void TestForm9::walksDownAndNeverWraps() {
    Editor e;
    QStringList lines;
    QList<int> rows;
    QStringList focus;
    e.run([&](Form9& f) {
        child<QLineEdit>(f, u"Text1")->setText(u"apple"_s);
        // One search more than there are matches, so that the last one has to run off the end of
        // the list.
        for (int i = 0; i < 4; ++i) {
            child<QPushButton>(f, u"Command1")->click();
            lines << status(f);
            rows << e.window.selectedRow();
            focus << f.focusWidget()->objectName();
        }
    });
    // The first search includes the selected item 3 itself; the later ones start below the last
    // hit. After item 8 nothing is left, and the fourth search reports that instead of coming
    // round to item 3 again.
    QCOMPARE(lines, (QStringList{u"問題No.3の問題の中に見つかりました。"_s,
                                 u"問題No.7の問題の中に見つかりました。"_s,
                                 u"問題No.8の問題の中に見つかりました。"_s,
                                 u"検索文字列は見つかりませんでした。"_s}));
    // Rows count from 0 and the numbers in the status line from 1. The search that fails leaves
    // the last hit selected.
    QCOMPARE(rows, (QList<int>{2, 6, 7, 7}));
    QCOMPARE(focus, QStringList(4, u"Text1"_s));
    // The item view follows the selection.
    QCOMPARE(e.text(u"Label1"_s), u"No.8"_s);
    QCOMPARE(e.text(u"mondai"_s), u"Apple"_s);
}

void TestForm9::reopeningStartsAtTheSelectionAndKeepsEverything() {
    Editor e;
    Form9* first = nullptr;
    e.run([&](Form9& f) {
        first = &f;
        child<QRadioButton>(f, u"Option1")->setChecked(true);
        searchFor(f, u"apple"_s);
        searchFor(f, u"apple"_s);
        QVERIFY(f.continueBelow());
    });
    QCOMPARE(e.window.selectedRow(), 6);
    QString text, line;
    // Starts as true so that the check below fails if the script ends before reading the real
    // value: a failed QCOMPARE in a lambda leaves the lambda, not the test.
    bool continuing = true;
    e.run([&](Form9& f) {
        // The same object comes back, which is why the text, the choices and the status line are
        // still there. What does not survive closing is `continueBelow`.
        QCOMPARE(&f, first);
        text = child<QLineEdit>(f, u"Text1")->selectedText();
        line = status(f);
        continuing = f.continueBelow();
        child<QCheckBox>(f, u"Check1")->setChecked(true);
        child<QRadioButton>(f, u"Option2")->setChecked(true);
        // Starts at the selected item 7 itself.
        searchFor(f, u"答え7"_s);
    });
    QCOMPARE(text, u"apple"_s);
    QCOMPARE(line, u"問題No.7の問題の中に見つかりました。"_s);
    QVERIFY(!continuing);
    // The row alone proves little, since it was 6 before. The proof is in the status line read at
    // the next opening: a search starting below item 7 would have missed 答え7 and said that nothing
    // was found.
    QCOMPARE(e.window.selectedRow(), 6);
    bool exact = false, answers = false;
    e.run([&](Form9& f) {
        exact = child<QCheckBox>(f, u"Check1")->isChecked();
        answers = child<QRadioButton>(f, u"Option2")->isChecked();
        line = status(f);
    });
    QVERIFY(exact);
    QVERIFY(answers);
    QCOMPARE(line, u"問題No.7の解答と一致しました。"_s);
}

void TestForm9::noSelectionStartsAtTheFirstItem() {
    Editor e(-1);
    QString line;
    // The capital X finds the x of item 1, so the search begins at the very first row, not below
    // it.
    e.run([&](Form9& f) { line = searchFor(f, u"X"_s); });
    QCOMPARE(line, u"問題No.1の問題の中に見つかりました。"_s);
    QCOMPARE(e.window.selectedRow(), 0);
}

void TestForm9::searchesTheAnswersExactly() {
    Editor e(0);
    QStringList lines;
    e.run([&](Form9& f) {
        child<QRadioButton>(f, u"Option2")->setChecked(true);
        child<QCheckBox>(f, u"Check1")->setChecked(true);
        // The second search depends on where the first one left off, and the operands of << are
        // evaluated from left to right since C++17, so the two run in the order written.
        lines << searchFor(f, u"答え"_s) << searchFor(f, u"答え5"_s);
        child<QCheckBox>(f, u"Check1")->setChecked(false);
        lines << searchFor(f, u"答え"_s);
    });
    // 答え is part of every answer but equal to none, so the exact search fails. 答え5 then matches
    // item 5. With the box cleared, 答え would fit item 5 again, and the answer No.6 shows that the
    // search went on below the last hit.
    QCOMPARE(lines, (QStringList{u"検索文字列は見つかりませんでした。"_s,
                                 u"問題No.5の解答と一致しました。"_s,
                                 u"問題No.6の解答の中に見つかりました。"_s}));
}

void TestForm9::emptyTextAsksForOne() {
    Editor e;
    QString line, focus;
    bool continuing = true;
    e.run([&](Form9& f) {
        // The focus starts away from the text, so that finding it there afterwards shows that the
        // search moved it.
        child<QPushButton>(f, u"Command1")->setFocus();
        line = searchFor(f, QString());
        focus = f.focusWidget()->objectName();
        continuing = f.continueBelow();
    });
    QCOMPARE(line, u"検索文字列を指定して下さい。"_s);
    QCOMPARE(focus, u"Text1"_s);
    QVERIFY(!continuing);
    // A refused search leaves the selection where it was.
    QCOMPARE(e.window.selectedRow(), 2);
}

// Enter in a filled search text moves to 検索 and a second one presses it; in an empty one it
// does nothing at all.
void TestForm9::enterMovesToTheButtonFirst() {
    Editor e;
    QStringList seen;
    e.run([&](Form9& f) {
        auto* text = child<QLineEdit>(f, u"Text1");
        // Joins the focus and the status line, so that each step shows both where Enter led and
        // whether it ran a search.
        const auto state = [&] { return f.focusWidget()->objectName() + u'|' + status(f); };
        QTest::keyClick(text, Qt::Key_Return);
        seen << state();
        text->setText(u"apple"_s);
        QTest::keyClick(text, Qt::Key_Return);
        seen << state();
        // The key goes to whichever control has the focus by now. Naming the button here would
        // press it even if the previous Enter had not moved to it.
        QTest::keyClick(f.focusWidget(), Qt::Key_Return);
        seen << state();
        // The Enter of the keypad has a key code of its own and has to follow the same two steps
        // as Return.
        QTest::keyClick(f.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        seen << state();
        QTest::keyClick(f.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        seen << state();
    });
    QCOMPARE(seen, (QStringList{u"Text1|"_s, u"Command1|"_s,
                                u"Text1|問題No.3の問題の中に見つかりました。"_s,
                                u"Command1|問題No.3の問題の中に見つかりました。"_s,
                                u"Text1|問題No.7の問題の中に見つかりました。"_s}));
    // Two of the five key presses ran a search, going from item 3 to item 7.
    QCOMPARE(e.window.selectedRow(), 6);
}

void TestForm9::focusSelectsTheWholeText() {
    Editor e;
    QString selected;
    e.run([&](Form9& f) {
        f.activateWindow();
        // Focus events reach a control in the active window. If the window does not become active
        // the script stops here, `selected` stays empty and the comparison at the end fails.
        if (!QTest::qWaitForWindowActive(&f))
            return;
        auto* text = child<QLineEdit>(f, u"Text1");
        text->setText(u"りんご"_s);
        // The focus has to leave the text first, or setting it again would be no change and cause
        // no event. The selection is cleared as well, so that what is read afterwards comes from
        // the new focus.
        child<QCheckBox>(f, u"Check1")->setFocus(Qt::TabFocusReason);
        text->deselect();
        text->setFocus(Qt::TabFocusReason);
        selected = text->selectedText();
    });
    QCOMPARE(selected, u"りんご"_s);
}

// The access key of 検索 runs the search while the text keeps the focus: it must still end
// with the whole text selected, found or not, so that typing starts a new search text.
void TestForm9::searchFromTheTextLeavesItSelected() {
    Editor e;
    QStringList selected;
    e.run([&](Form9& f) {
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f))
            return;
        auto* text = child<QLineEdit>(f, u"Text1");
        text->setFocus(Qt::TabFocusReason);
        // One text that is found and one that is not, since the two outcomes must leave the same
        // selection.
        for (const QString& typed : {u"apple"_s, u"りんご"_s}) {
            text->setText(typed);
            // On the second pass this also shows that the first search left the focus in the text.
            QVERIFY(text->hasFocus());
            // click() presses the button without giving it the focus, which is the situation the
            // access key creates.
            child<QPushButton>(f, u"Command1")->click();
            selected << status(f) + u'|' + text->selectedText();
        }
    });
    QCOMPARE(selected, (QStringList{u"問題No.3の問題の中に見つかりました。|apple"_s,
                                    u"検索文字列は見つかりませんでした。|りんご"_s}));
}

void TestForm9::everyWayOfClosingOnlyHides_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("終了 button") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
}

void TestForm9::everyWayOfClosingOnlyHides() {
    QFETCH(int, way);
    Editor e;
    // A QPointer turns null when its object is destroyed, so the check after closing can tell a
    // hidden window from a deleted one.
    QPointer<Form9> window;
    const test::ModalRun run = e.run([&](Form9& f) {
        window = &f;
        searchFor(f, u"apple"_s);
        // Leaves the focus on the button at closing, so that the next opening has to bring it back
        // to the text. Escape is also sent from here and must reach the window from the button.
        child<QPushButton>(f, u"Command1")->setFocus();
        if (way == 0)
            child<QPushButton>(f, u"Command2")->click();
        else if (way == 1)
            f.close();
        else
            QTest::keyClick(f.focusWidget(), Qt::Key_Escape);
    });
    QVERIFY(!run.leftOpen);
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    // A search had just succeeded, so this was set until closing cleared it.
    QVERIFY(!window->continueBelow());
    QCOMPARE(e.window.statusText(), QString());
    // The search hit item 3, which was selected from the start, and closing does not undo or move
    // that.
    QCOMPARE(e.window.selectedRow(), 2);
    QString focus;
    e.run([&](Form9& f) { focus = f.focusWidget()->objectName(); });
    QCOMPARE(focus, u"Text1"_s);
}

void TestForm9::statusLines_data() {
    QTest::addColumn<SearchRequest>("request");
    QTest::addColumn<SearchOutcome>("outcome");
    QTest::addColumn<QString>("line");
    const auto Q = SearchColumn::Question;
    const auto A = SearchColumn::Answer;
    // A row counted from 0: 11 appears in the lines below as No.12.
    const SearchOutcome found{SearchOutcome::Found, 11};
    QTest::newRow("question, contains")
        << SearchRequest{u"a"_s, Q, false} << found << u"問題No.12の問題の中に見つかりました。"_s;
    QTest::newRow("question, exact")
        << SearchRequest{u"a"_s, Q, true} << found << u"問題No.12の問題と一致しました。"_s;
    QTest::newRow("answer, contains")
        << SearchRequest{u"a"_s, A, false} << found << u"問題No.12の解答の中に見つかりました。"_s;
    QTest::newRow("answer, exact")
        << SearchRequest{u"a"_s, A, true} << found << u"問題No.12の解答と一致しました。"_s;
    // Without a hit the line names neither an item nor a column, and the row is -1.
    QTest::newRow("not found") << SearchRequest{u"a"_s, A, true}
                               << SearchOutcome{SearchOutcome::NotFound, -1}
                               << u"検索文字列は見つかりませんでした。"_s;
    QTest::newRow("empty text") << SearchRequest{QString(), Q, false}
                                << SearchOutcome{SearchOutcome::EmptyText, -1}
                                << u"検索文字列を指定して下さい。"_s;
}

void TestForm9::statusLines() {
    QFETCH(SearchRequest, request);
    QFETCH(SearchOutcome, outcome);
    QFETCH(QString, line);
    // The line is made from the request and the outcome alone, so its wordings are checked here
    // without opening a window.
    QCOMPARE(searchStatusText(request, outcome), line);
}

// The class with Q_OBJECT lives in this .cpp, so its generated moc code has to be included after
// it.
QTEST_MAIN(TestForm9)
#include "tst_form9.moc"
