// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"
#include "support/ModalWatchdog.h"
#include "ui/Form5.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Drives the add/insert dialog Form5 against a real main window and checks what both show and what
// the document then holds. A new fixture is built before every test row and torn down after it,
// and teardown also checks the fake prompter's leftovers. Tests that look at the dialog itself
// open it without blocking, fill its four fields, press the store button and compare status,
// items, selection and focus. Tests of the main window's own route go through runAddInsertDialog,
// which blocks, so their steps are queued on a timer beforehand. Replies to prompts have to be
// queued before the press that raises them.
Item item(const QString& question, const QString& answer) {
    // Note empty and importance "0" are also what the dialog stores when those two fields are left
    // blank, so these items compare equal to stored ones.
    return Item::withEmptyRecord(question, answer, QString(), u"0"_s);
}

// The order of the pairs becomes the row order, which the tests rely on for their row numbers.
std::vector<Item> items(std::initializer_list<std::pair<QString, QString>> pairs) {
    std::vector<Item> out;
    for (const auto& [q, a] : pairs)
        out.push_back(item(q, a));
    return out;
}

using test::focusName;

} // namespace

// Makes PromptAnswer known to the meta-type system that carries test table values, as samenessScan
// has a column of it. The macro has to stand outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(tavrik::PromptAnswer)

class TestForm5 : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::MainWindowFixture> env_;
    // Built from the window's context, so it has to go before env_ does. Members are destroyed in
    // reverse order, and cleanup() keeps the same order by hand.
    std::unique_ptr<Form5> dialog_;

    // These accessors dereference env_, so they are valid only between init() and cleanup().
    Form1& window() { return env_->window; }
    test::FakePrompter& prompter() { return env_->prompter; }
    template <class T> T* mainControl(const QString& name) { return env_->control<T>(name); }

    // Opens the dialog modally without blocking and waits until it has the focus.
    void open(AddInsertMode mode) {
        dialog_ = std::make_unique<Form5>(window().context(), mode);
        dialog_->open();
        dialog_->activateWindow();
        // Focus checks mean nothing until the window system has activated the dialog. A failing
        // QVERIFY leaves only this helper: the failure is recorded, but the calling test runs on.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog_.get(); }));
    }
    // Looks the control up by object name and type together, so a name that belongs to another
    // widget type gives null. It searches dialog_, so open() must have run first.
    template <class T = QLineEdit> T* control(const QString& name) {
        return dialog_->findChild<T*>(name);
    }
    // Sets the texts directly, not through key events, so the typing rules of the fields are not
    // exercised here. Arguments left out empty their fields.
    void fill(const QString& question, const QString& answer, const QString& note = {},
              const QString& importance = {}) {
        control(u"mondai"_s)->setText(question);
        control(u"kaitou"_s)->setText(answer);
        control(u"bikou"_s)->setText(note);
        control(u"jyuuyou"_s)->setText(importance);
    }
    // Returns the texts in the order fill() takes them: question, answer, note, importance.
    QStringList fields() {
        QStringList out;
        for (const QString& name : {u"mondai"_s, u"kaitou"_s, u"bikou"_s, u"jyuuyou"_s})
            out << control(name)->text();
        return out;
    }
    void pressStore() {
        // click() does not move the focus by itself as a mouse press would. Tests that look at the
        // focus after a store need the button to have had it.
        control<QPushButton>(u"Command1"_s)->setFocus();
        control<QPushButton>(u"Command1"_s)->click();
    }

    // Runs the dialog from the main window, as its buttons do, and `script` in it once it is
    // open; closes it afterwards whatever the script did. False when it never opened.
    bool runFromMainWindow(AddInsertMode mode, const std::function<void(Form5*)>& script) {
        bool ran = false;
        test::ModalWatchdog watchdog;
        // Queued before the blocking call below, so it fires inside the event loop which the
        // dialog runs.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<Form5*>(QApplication::activeModalWidget());
            // The cast gives null when no modal widget is up or when it is another one; ran then
            // stays false.
            QVERIFY(dialog);
            // A failed check inside the script merely returns from the script. Without this guard
            // the dialog would stay open and runAddInsertDialog would not return.
            auto closeAnyway = qScopeGuard([dialog] { dialog->close(); });
            // Set before the script runs, so the result tells only that the dialog opened. Failed
            // checks in the script are recorded by Qt Test on their own.
            ran = true;
            script(dialog);
        });
        runAddInsertDialog(window().context(), mode);
        return ran;
    }

private slots:
    // Runs once, before init() builds the first window, so the windows of these tests come up
    // after the settings have been switched.
    void initTestCase() { test::useScratchSettings(); }
    void init() {
        env_ = std::make_unique<test::MainWindowFixture>();
        QVERIFY(env_->showActive());
    }
    // Runs after each data row, not just after each test function, so no row inherits items,
    // selection or queued replies from the one before.
    void cleanup() {
        dialog_.reset();
        QCOMPARE(prompter().unexpected, QStringList());
        // A reply still queued here means that a prompt the test counted on was not asked.
        QCOMPARE(prompter().answers.size(), size_t(0));
        env_.reset();
    }

    // The whole road from the add button: status while open, placement, a store, closing.
    void addThroughTheMainWindow() {
        // The dialog belongs to runAddInsertDialog here and dialog_ is empty, so control(), fill()
        // and pressStore() cannot be used; the script looks the widgets up in the dialog it is
        // handed.
        QVERIFY(runFromMainWindow(AddInsertMode::Add, [&](Form5* dialog) {
            QCOMPARE(dialog->windowTitle(), u"Tavrik -追加-"_s);
            QCOMPARE(dialog->findChild<QPushButton*>(u"Command1"_s)->text(), u"追加(&V)"_s);
            QCOMPARE(window().statusText(), u"追加作業中"_s);
            QCOMPARE(dialog->statusText(), QString());
            QVERIFY(dialog->findChild<QCheckBox*>(u"Check1"_s)->isChecked());
            QVERIFY(dialog->findChild<QCheckBox*>(u"Check2"_s)->isChecked());
            QCOMPARE(dialog->focusWidget()->objectName(), u"mondai"_s);
            const QScreen* screen = window().screen();
            // The frame sizes are compared, title bar and borders included, since pos() is also
            // the corner of the frame.
            QCOMPARE(dialog->pos(), centreOverWindow(dialog->frameGeometry().size(),
                                                     window().frameGeometry(), screen->size()));

            // The message comes into the status bar without moving the dialog's bottom edge.
            const QRect before = dialog->geometry();
            const auto* bar = dialog->findChild<QStatusBar*>(u"StatusBar1"_s);
            // QRect::bottom() is top + height - 1, so a bar that touches the lower edge of a
            // dialog 300 pixels high ends at 299.
            QCOMPARE(bar->geometry().bottom(), dialog->height() - 1);
            dialog->findChild<QLineEdit*>(u"mondai"_s)->setText(u"りんご"_s);
            dialog->findChild<QLineEdit*>(u"kaitou"_s)->setText(u"apple"_s);
            dialog->findChild<QPushButton*>(u"Command1"_s)->click();
            QCOMPARE(dialog->statusText(), u"追加しました。"_s);
            // A new status text can cause a later layout pass. Comparing before it has run would
            // miss a dialog that grows or shifts afterwards.
            test::settleLayouts();
            QCOMPARE(dialog->geometry(), before);
            QCOMPARE(bar->geometry().bottom(), dialog->height() - 1);
            // The document started empty, so the added item is row 0, and the main window has to
            // show it while the dialog is still open.
            QCOMPARE(window().selectedRow(), 0);
            QCOMPARE(mainControl<QLineEdit>(u"mondai"_s)->text(), u"りんご"_s);
            dialog->findChild<QPushButton*>(u"Command2"_s)->click();
        }));
        // The working status lasts only as long as the dialog; once the call returns, the main
        // window's status is empty again.
        QCOMPARE(window().statusText(), QString());
        QCOMPARE(env_->document.items().count(), 1);
        QCOMPARE(env_->document.items().at(0),
                 Item::withEmptyRecord(u"りんご"_s, u"apple"_s, QString(), u"0"_s));
    }

    void insertThroughTheMainWindow() {
        // Insert mode needs both an item and a selected row, otherwise the dialog does not open;
        // insertRefused covers those cases.
        env_->document.items().replaceAll(items({{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}));
        window().selectRow(1);
        QVERIFY(runFromMainWindow(AddInsertMode::Insert, [&](Form5* dialog) {
            QCOMPARE(dialog->windowTitle(), u"Tavrik -挿入-"_s);
            QCOMPARE(dialog->findChild<QPushButton*>(u"Command1"_s)->text(), u"挿入(&V)"_s);
            QCOMPARE(window().statusText(), u"挿入作業中"_s);
        }));
        QCOMPARE(window().statusText(), QString());
    }

    // Each refusal sends the focus to where the user can mend it: the add button when there is
    // nothing to insert before, the list when only the selection is missing.
    void insertRefused_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty group") << true << u"項目がありません。"_s << u"tuika"_s;
        QTest::newRow("no row selected")
            << false << u"挿入する位置が選択されていません。"_s << u"List1"_s;
    }
    void insertRefused() {
        QFETCH(bool, empty);
        QFETCH(QString, status);
        QFETCH(QString, focus);
        if (!empty)
            env_->document.items().replaceAll(items({{u"a"_s, u"1"_s}}));
        // Row -1 clears the selection, which is what separates the second case from a permitted
        // insert.
        window().selectRow(-1);
        // Parks the focus on a control that neither row expects, so the check at the end proves
        // that it was moved.
        mainControl<QLineEdit>(u"mondai"_s)->setFocus();
        // Closes a dialog that should not have opened, so the test fails instead of hanging.
        bool opened = false;
        QTimer guard;
        connect(&guard, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        // An interval of 0 without single shot fires on every turn of the event loop, so a dialog
        // is caught whenever it appears.
        guard.start(0);
        runAddInsertDialog(window().context(), AddInsertMode::Insert);
        guard.stop();
        QVERIFY(!opened);
        QCOMPARE(window().statusText(), status);
        QCOMPARE(focusName(), focus);
    }

    // A field counts as blank when it holds only spaces and tabs, although storing strips just the
    // spaces. A lone tab is therefore refused as an answer, while a tab inside or ahead of other
    // text is kept.
    void blankFieldRefused_data() {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("focus");
        QTest::newRow("question empty")
            << QString() << u"a"_s << u"問題が入力されていません。"_s << u"mondai"_s;
        QTest::newRow("question spaces")
            << u"   "_s << u"a"_s << u"問題が入力されていません。"_s << u"mondai"_s;
        QTest::newRow("answer spaces")
            << u"q"_s << u"  "_s << u"解答が入力されていません。"_s << u"kaitou"_s;
        QTest::newRow("question tabs and spaces")
            << u" \t \t"_s << u"a"_s << u"問題が入力されていません。"_s << u"mondai"_s;
        QTest::newRow("answer tab")
            << u"q"_s << u"\t"_s << u"解答が入力されていません。"_s << u"kaitou"_s;
    }
    void blankFieldRefused() {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(QString, status);
        QFETCH(QString, focus);
        open(AddInsertMode::Add);
        // The note is filled too, so the comparison of all fields below shows that a refusal keeps
        // everything as typed, untrimmed.
        fill(question, answer, u"n"_s);
        pressStore();
        QCOMPARE(dialog_->statusText(), status);
        QCOMPARE(focusName(), focus);
        QCOMPARE(env_->document.items().count(), 0);
        QCOMPARE(fields(), QStringList({question, answer, u"n"_s, QString()}));
    }

    // Outer spaces go, tabs and inner spaces stay, the importance becomes a number.
    void storedValues_data() {
        // Both lists hold question, answer, note and importance in that order, the order in which
        // fill() and withEmptyRecord() take them.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("trim spaces only")
            << QStringList{u"  a\tb  "_s, u" x  y "_s, u"\t note "_s, u" 3 "_s}
            << QStringList{u"a\tb"_s, u"x  y"_s, u"\t note"_s, u"3"_s};
        // U+3000 counts as white space for QString::trimmed(), so trimming with that call would
        // break this row. The blank importance is stored as "0".
        QTest::newRow("ideographic space kept")
            << QStringList{u"\u3000問\u3000"_s, u"答"_s, QString(), QString()}
            << QStringList{u"\u3000問\u3000"_s, u"答"_s, QString(), u"0"_s};
        QTest::newRow("leading zeros") << QStringList{u"q"_s, u"a"_s, QString(), u"007"_s}
                                       << QStringList{u"q"_s, u"a"_s, QString(), u"7"_s};
    }
    void storedValues() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, stored);
        open(AddInsertMode::Add);
        fill(typed[0], typed[1], typed[2], typed[3]);
        pressStore();
        QCOMPARE(env_->document.items().count(), 1);
        QCOMPARE(env_->document.items().at(0),
                 Item::withEmptyRecord(stored[0], stored[1], stored[2], stored[3]));
        // A successful store empties the fields and puts the focus back on the question, ready for
        // the next item in the same dialog.
        QCOMPARE(fields(), QStringList({QString(), QString(), QString(), QString()}));
        QCOMPARE(focusName(), u"mondai"_s);
    }

    // Each insert lands at the selection, which then moves onto the new item.
    void insertsStackAboveTheSelection() {
        env_->document.items().replaceAll(
            items({{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}, {u"C"_s, u"3"_s}}));
        window().selectRow(1);
        open(AddInsertMode::Insert);
        fill(u"X"_s, u"x"_s);
        pressStore();
        QCOMPARE(dialog_->statusText(), u"挿入しました。"_s);
        QCOMPARE(window().selectedRow(), 1);
        fill(u"Y"_s, u"y"_s);
        pressStore();
        // Starting from A B C with row 1 selected, X goes in at 1 and gives A X B C. The selection
        // is now on X, so Y also goes in at 1 and gives A Y X B C.
        QCOMPARE(env_->questions(), QStringList({u"A"_s, u"Y"_s, u"X"_s, u"B"_s, u"C"_s}));
        QCOMPARE(window().selectedRow(), 1);
        QCOMPARE(mainControl<QLineEdit>(u"mondai"_s)->text(), u"Y"_s);
    }

    void samenessScan_data() {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<PromptAnswer>("reply");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selected");

        // Rows 0..7; row 3 shares the question "dog", row 7 is "Dog"/"inu" whole.
        const QString sameQuestionOf3 = u"既に同じ問題の項目が存在します。\r\n\r\nNo.4\r\n"
                                        u"\u3000問題：dog\r\n\u3000解答：犬\r\n\r\n"
                                        u"この項目と置き換えますか？"_s;
        const QStringList rows{u"q0"_s, u"q1"_s, u"q2"_s, u"dog"_s,
                               u"q4"_s, u"q5"_s, u"q6"_s, u"Dog"_s};
        QStringList appended = rows;
        appended << u"DOG"_s;

        // Row 7 matches in both fields, but the scan goes from the top and stops at row 3, whose
        // question matches regardless of case. So the user is asked about No.4, counted from 1,
        // and No appends the item as row 8 after rows 0 to 7.
        QTest::newRow("first match wins, No stores as new")
            << false << u"DOG"_s << u"inu"_s << PromptAnswer::No << sameQuestionOf3 << appended
            << 8;
        QStringList replaced = rows;
        replaced[3] = u"DOG"_s;
        // The typed spaces are gone both for the comparison and in the stored question, and the
        // selection moves from row 5 to the replaced row 3.
        QTest::newRow("Yes replaces in place")
            << false << u" DOG "_s << u"いぬ"_s << PromptAnswer::Yes << sameQuestionOf3 << replaced
            << 3;
        // Neither the rows nor the selection change, so row 5 stays selected.
        QTest::newRow("Cancel stores nothing")
            << false << u"DOG"_s << u"いぬ"_s << PromptAnswer::Cancel << sameQuestionOf3 << rows
            << 5;
        QStringList insertedAt5 = rows;
        insertedAt5.insert(5, u"cat"_s);
        // No question matches "cat", but the answer equals that of row 6 apart from case, hence
        // No.7. No inserts the item at the selected row 5 and pushes the matched row down to 6.
        QTest::newRow("answer match")
            << true << u"cat"_s << u"Q6-ANSWER"_s << PromptAnswer::No
            << u"既に同じ解答の項目が存在します。\r\n\r\nNo.7\r\n\u3000問題：q6\r\n"
               u"\u3000解答：q6-answer\r\n\r\nこの項目と置き換えますか？"_s
            << insertedAt5 << 5;
        QStringList replacedInInsert = rows;
        replacedInInsert[6] = u"cat"_s;
        // Yes overwrites row 6 where it stands. Nothing goes in at the selected row 5, and the
        // selection moves to 6.
        QTest::newRow("replace in insert mode keeps the count")
            << true << u"cat"_s << u"q6-answer"_s << PromptAnswer::Yes
            << u"既に同じ解答の項目が存在します。\r\n\r\nNo.7\r\n\u3000問題：q6\r\n"
               u"\u3000解答：q6-answer\r\n\r\nこの項目と置き換えますか？"_s
            << replacedInInsert << 6;
    }
    void samenessScan() {
        QFETCH(bool, insert);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(PromptAnswer, reply);
        QFETCH(QString, prompt);
        QFETCH(QStringList, after);
        QFETCH(int, selected);

        std::vector<Item> rows;
        for (int i = 0; i < 8; ++i)
            rows.push_back(item(u"q%1"_s.arg(i), u"q%1-answer"_s.arg(i)));
        rows[3] = item(u"dog"_s, u"犬"_s);
        rows[7] = item(u"Dog"_s, u"inu"_s);
        // Records with values other than zero let the checks below tell a record that was kept
        // from a fresh one.
        for (Item& r : rows) {
            r.timesAsked = u"4"_s;
            r.timesCorrect = u"3"_s;
            r.correctRate = u"75"_s;
            r.averageTime = u"2.5"_s;
        }
        env_->document.items().replaceAll(rows);
        window().selectRow(5);

        open(insert ? AddInsertMode::Insert : AddInsertMode::Add);
        fill(question, answer, u"note"_s, u"2"_s);
        // Has to come before the press, since the prompt is raised while the click is being
        // handled.
        prompter().answer(reply);
        pressStore();

        QCOMPARE(prompter().asked.size(), size_t(1));
        QCOMPARE(prompter().asked[0], (Prompt{prompt, PromptIcon::Question,
                                              PromptButtons::YesNoCancel, PromptAnswer::No}));
        QCOMPARE(env_->questions(), after);
        QCOMPARE(window().selectedRow(), selected);
        // Holds for all three replies, Cancel included, unlike the refused duplicate, which leaves
        // the focus on the button.
        QCOMPARE(focusName(), u"mondai"_s);
        if (reply == PromptAnswer::Cancel) {
            QCOMPARE(fields(), QStringList({question, answer, u"note"_s, u"2"_s}));
            return;
        }
        QCOMPARE(fields(), QStringList({QString(), QString(), QString(), QString()}));
        // The expected selection doubles as the index of the stored item, because a store selects
        // what it wrote, whether appended, inserted or replaced.
        const Item& stored = env_->document.items().at(selected);
        QCOMPARE(stored.note, u"note"_s);
        QCOMPARE(stored.importance, u"2"_s);
        if (reply == PromptAnswer::Yes) {
            // The record stays with the replaced row; nothing is announced.
            QCOMPARE(stored.timesAsked, u"4"_s);
            QCOMPARE(stored.averageTime, u"2.5"_s);
            QCOMPARE(dialog_->statusText(), QString());
        } else {
            // Answering No makes a new item, so its record starts at zero even though a similar
            // item has one.
            QCOMPARE(stored.timesAsked, u"0"_s);
            QCOMPARE(stored.correctRate, u"0"_s);
        }
    }

    // The main view is refilled even when the replaced row was selected already, and the next
    // insert goes where the replace left the selection.
    void replaceMovesTheInsertionPoint() {
        env_->document.items().replaceAll(
            items({{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}, {u"c"_s, u"3"_s}}));
        window().selectRow(2);
        open(AddInsertMode::Insert);
        fill(u"C"_s, u"three"_s);
        prompter().answer(PromptAnswer::Yes);
        pressStore();
        // The selection was on row 2 before and after, so a refill tied to a change of selection
        // would still show "c" and "3".
        QCOMPARE(window().selectedRow(), 2);
        QCOMPARE(mainControl<QLineEdit>(u"mondai"_s)->text(), u"C"_s);
        QCOMPARE(mainControl<QLineEdit>(u"kaitou"_s)->text(), u"three"_s);

        fill(u"A"_s, u"one"_s);
        prompter().answer(PromptAnswer::Yes);
        pressStore();
        QCOMPARE(window().selectedRow(), 0);
        fill(u"new"_s, u"item"_s);
        pressStore();
        // Replacing "a" moved the selection from row 2 to row 0, so "new" goes in at 0, ahead of
        // "A". It matches no item, so no reply is queued for it.
        QCOMPARE(env_->questions(), QStringList({u"new"_s, u"A"_s, u"b"_s, u"C"_s}));
        QCOMPARE(window().selectedRow(), 0);
    }

    void duplicateRefused_data() {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("accessKey");
        QTest::addColumn<QString>("text");
        const QString added = u"既に同一の項目が存在しています。追加できませんでした。"_s;
        const QString inserted = u"既に同一の項目が存在しています。挿入できませんでした。"_s;
        // Only the text differs between the modes; both refuse when question and answer match the
        // same row.
        QTest::newRow("add") << false << false << added;
        QTest::newRow("insert") << true << false << inserted;
        // Pressed from a field by its access key, the button takes the focus as a click gives it.
        QTest::newRow("add, Alt+V") << false << true << added;
        QTest::newRow("insert, Alt+V") << true << true << inserted;
    }
    void duplicateRefused() {
        QFETCH(bool, insert);
        QFETCH(bool, accessKey);
        QFETCH(QString, text);
        // Full-width and accented letters have cases too; 𐐀 takes two UTF-16 units.
        env_->document.items().replaceAll(
            items({{u"x"_s, u"y"_s}, {u"Apple Été 𐐀"_s, u"Ｒｉｎｇｏ"_s}}));
        window().selectRow(0);
        open(insert ? AddInsertMode::Insert : AddInsertMode::Add);
        // Matches row 1 once the outer spaces are dropped and case is ignored. 𐐨 is the small form
        // of 𐐀, so a comparison going one UTF-16 unit at a time would not see them as equal.
        fill(u"  aPPLE éTÉ 𐐨"_s, u"ＲＩＮＧＯ "_s, u"n"_s);
        prompter().answer(PromptAnswer::Ok);
        if (accessKey) {
            // Starts in a field, so the final focus check shows that the access key itself moved
            // the focus to the button.
            control(u"kaitou"_s)->setFocus();
            QTest::keyClick(control(u"kaitou"_s), Qt::Key_V, Qt::AltModifier);
            // Keeps the event loop running until the prompt has been asked, so the test does not
            // depend on the press being handled within keyClick().
            QTRY_COMPARE(prompter().asked.size(), size_t(1));
        } else {
            pressStore();
        }
        QCOMPARE(prompter().asked.size(), size_t(1));
        QCOMPARE(prompter().asked[0],
                 (Prompt{text, PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok}));
        QCOMPARE(env_->document.items().count(), 2);
        // The selection stays on row 0 and does not jump to the duplicate in row 1.
        QCOMPARE(window().selectedRow(), 0);
        QCOMPARE(fields(), QStringList({u"  aPPLE éTÉ 𐐨"_s, u"ＲＩＮＧＯ "_s, u"n"_s, QString()}));
        QCOMPARE(focusName(), u"Command1"_s);
    }

    // A full group takes no new item, but an existing one can still be replaced.
    void fullGroup() {
        std::vector<Item> rows(size_t(ItemTable::MaxItems), item(u"q"_s, u"a"_s));
        // Only the last row differs from the others, so a match on "last" can mean no row but
        // MaxItems - 1.
        rows.back() = item(u"last"_s, u"end"_s);
        env_->document.items().replaceAll(std::move(rows));
        window().selectRow(2);
        open(AddInsertMode::Insert);
        // Matches nothing, so no prompt comes up and the limit alone turns it away.
        fill(u"new"_s, u"item"_s);
        pressStore();
        QCOMPARE(dialog_->statusText(), u"これ以上追加できません。"_s);
        QCOMPARE(env_->document.items().count(), ItemTable::MaxItems);
        QCOMPARE(window().selectedRow(), 2);
        QCOMPARE(fields(), QStringList({u"new"_s, u"item"_s, QString(), QString()}));

        // Matches the last row apart from case. The replacement goes through with the group full,
        // so the limit must not be applied before the search for a similar item.
        fill(u"LAST"_s, u"fin"_s);
        prompter().answer(PromptAnswer::Yes);
        pressStore();
        QCOMPARE(env_->document.items().count(), ItemTable::MaxItems);
        QCOMPARE(env_->document.items().at(ItemTable::MaxItems - 1).answer, u"fin"_s);
        QCOMPARE(window().selectedRow(), ItemTable::MaxItems - 1);
    }

    // Each row puts a text into one field, presses Enter there and names the control that should
    // get the focus. The two flags are the states of Check1, for the note, and Check2, for the
    // importance.
    void enterRoutes_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noteOn");
        QTest::addColumn<bool>("importanceOn");
        QTest::addColumn<QString>("to");
        QTest::newRow("question empty") << u"mondai"_s << QString() << true << true << u"mondai"_s;
        // Enter asks only whether the field is empty, so one space gets past it, while the store
        // button refuses the same text as blank.
        QTest::newRow("question one space") << u"mondai"_s << u" "_s << true << true << u"kaitou"_s;
        QTest::newRow("answer empty") << u"kaitou"_s << QString() << true << true << u"kaitou"_s;
        QTest::newRow("answer, note on") << u"kaitou"_s << u"a"_s << true << false << u"bikou"_s;
        // With the note switched off the route skips that field and goes on to the importance.
        // With both off it ends at the store button.
        QTest::newRow("answer, note off") << u"kaitou"_s << u"a"_s << false << true << u"jyuuyou"_s;
        QTest::newRow("answer, both off")
            << u"kaitou"_s << u"a"_s << false << false << u"Command1"_s;
        // The note may stay empty, unlike question and answer. Leaving it depends on the
        // importance switch alone; its own switch being off makes no difference.
        QTest::newRow("note empty") << u"bikou"_s << QString() << false << true << u"jyuuyou"_s;
        QTest::newRow("note, importance off")
            << u"bikou"_s << u"n"_s << true << false << u"Command1"_s;
        QTest::newRow("importance") << u"jyuuyou"_s << u"3"_s << true << true << u"Command1"_s;
    }
    void enterRoutes() {
        QFETCH(QString, from);
        QFETCH(QString, text);
        QFETCH(bool, noteOn);
        QFETCH(bool, importanceOn);
        QFETCH(QString, to);
        open(AddInsertMode::Add);
        control<QCheckBox>(u"Check1"_s)->setChecked(noteOn);
        control<QCheckBox>(u"Check2"_s)->setChecked(importanceOn);
        QLineEdit* field = control(from);
        field->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(focusName(), to);
        QCOMPARE(field->text(), text);
        // By default a QDialog passes Enter in a line edit on to its default button. Here Enter
        // may only move the focus, neither storing nor closing.
        QCOMPARE(env_->document.items().count(), 0);
        QVERIFY(dialog_->isVisible());
        if (QLineEdit* target = control(to); target && !target->text().isEmpty())
            QVERIFY(target->selectedText() == target->text());
    }

    // Question, Enter, answer, Enter, Enter: the last Enter presses the store button.
    void enterChainStoresWithSwitchesOff() {
        open(AddInsertMode::Add);
        control<QCheckBox>(u"Check1"_s)->setChecked(false);
        control<QCheckBox>(u"Check2"_s)->setChecked(false);
        // Relies on the question having the focus when the dialog opens. Later keys go to
        // whichever widget has the focus, so a wrong step in the chain shows up in the stored
        // item.
        QTest::keyClicks(control(u"mondai"_s), u"cat"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), u"neko"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(env_->document.items().count(), 1);
        QCOMPARE(env_->document.items().at(0).answer, u"neko"_s);
        QCOMPARE(focusName(), u"mondai"_s);
        QCOMPARE(fields(), QStringList({QString(), QString(), QString(), QString()}));
        // Escape closes the dialog as its 終了 button does; what was stored stays.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog_->isVisible());
        QCOMPARE(env_->document.items().count(), 1);
    }

    void switches_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("offText");
        QTest::addColumn<QString>("onText");
        QTest::newRow("note") << u"Check1"_s << u"ENTERキーによる備考欄の入力をOFFにしました。"_s
                              << u"ENTERキーによる備考欄の入力をONにしました。"_s;
        QTest::newRow("importance")
            << u"Check2"_s << u"ENTERキーによる重要度欄の入力をOFFにしました。"_s
            << u"ENTERキーによる重要度欄の入力をONにしました。"_s;
    }
    void switches() {
        QFETCH(QString, box);
        QFETCH(QString, offText);
        QFETCH(QString, onText);
        open(AddInsertMode::Add);
        // Gives the question some text, so that the selection made when the focus returns can be
        // seen.
        control(u"mondai"_s)->setText(u"typed"_s);
        auto* check = control<QCheckBox>(box);
        // Both boxes start checked, so the first toggle turns the switch off.
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->isChecked());
        QCOMPARE(dialog_->statusText(), offText);
        QCOMPARE(focusName(), u"mondai"_s);
        QCOMPARE(control(u"mondai"_s)->selectedText(), u"typed"_s);
        // Toggling the box sent the focus back to the question, so it has to be returned before
        // Space can reach the box.
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(check->isChecked());
        QCOMPARE(dialog_->statusText(), onText);
        QCOMPARE(focusName(), u"mondai"_s);
    }

    // The importance field is left out because its keys follow rules of their own; see
    // importanceKeys.
    void typingEmptiesStatus_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("question") << u"mondai"_s;
        QTest::newRow("answer") << u"kaitou"_s;
        QTest::newRow("note") << u"bikou"_s;
    }
    void typingEmptiesStatus() {
        QFETCH(QString, field);
        open(AddInsertMode::Add);
        QLineEdit* edit = control(field);
        edit->setFocus();
        dialog_->setStatusText(u"追加しました。"_s);
        // A cursor key brings no text, so the message has to survive it.
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(dialog_->statusText(), u"追加しました。"_s);
        // The character has no key code, so the event carries it as text under Key_unknown.
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, u"語"_s,
                            Qt::NoModifier);
        QCOMPARE(dialog_->statusText(), QString());
        QCOMPARE(edit->text(), u"語"_s);
    }

    void importanceKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("focus");
        const QString refusal = u"重要度の項目は、数字のみ入力可能です。"_s;
        const QString before = u"before"_s;
        // The field starts as "1" with the caret at its end, so an accepted 7 makes "17" and also
        // empties the status.
        QTest::newRow("digit") << int(Qt::Key_7) << u"7"_s << u"17"_s << QString() << u"jyuuyou"_s;
        QTest::newRow("backspace")
            << int(Qt::Key_Backspace) << u"\b"_s << QString() << QString() << u"jyuuyou"_s;
        // The letter l works as a command: it is not inserted, leaves the status alone and moves
        // the focus to the store button.
        QTest::newRow("letter l") << int(Qt::Key_L) << u"l"_s << u"1"_s << before << u"Command1"_s;
        QTest::newRow("letter") << int(Qt::Key_A) << u"a"_s << u"1"_s << refusal << u"jyuuyou"_s;
        QTest::newRow("minus") << int(Qt::Key_Minus) << u"-"_s << u"1"_s << refusal << u"jyuuyou"_s;
        // Unicode counts this character as a digit too, so a test with QChar::isDigit() would let
        // it in; only 0 to 9 may pass.
        QTest::newRow("full-width digit")
            << int(Qt::Key_unknown) << u"５"_s << u"1"_s << refusal << u"jyuuyou"_s;
        // Ctrl+V arrives as the control character 0x16 and is refused like a letter, so nothing is
        // pasted.
        QTest::newRow("ctrl+v") << int(Qt::Key_V) << u"\x16"_s << u"1"_s << refusal << u"jyuuyou"_s;
    }
    void importanceKeys() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, fieldAfter);
        QFETCH(QString, status);
        QFETCH(QString, focus);
        open(AddInsertMode::Add);
        QLineEdit* field = control(u"jyuuyou"_s);
        field->setText(u"1"_s);
        field->setFocus();
        // Getting the focus selects the whole text. Without dropping that selection, the digit 7
        // would replace the "1" and give "7" instead of "17".
        field->deselect();
        field->end(false);
        dialog_->setStatusText(u"before"_s);
        const auto modifiers = text == u"\x16"_s ? Qt::ControlModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::KeyAction::Click, field, Qt::Key(key), text, modifiers);
        QCOMPARE(field->text(), fieldAfter);
        QCOMPARE(dialog_->statusText(), status);
        QCOMPARE(focusName(), focus);
    }

    // Composed text is filtered character by character, as typed keys are.
    void importanceThroughInputMethod_data() {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("focus");
        const QString refusal = u"重要度の項目は、数字のみ入力可能です。"_s;
        QTest::newRow("digits") << u"42"_s << u"42"_s << QString() << u"jyuuyou"_s;
        QTest::newRow("full-width digit") << u"５"_s << QString() << refusal << u"jyuuyou"_s;
        // The last character decides the status: ５ is refused, then 2 is accepted and empties the
        // message again. In the next row the refused character comes last, so its message stays.
        QTest::newRow("mixed") << u"1５2"_s << u"12"_s << QString() << u"jyuuyou"_s;
        QTest::newRow("mixed, refused last") << u"12五"_s << u"12"_s << refusal << u"jyuuyou"_s;
        // Processing stops at l: the 3 is kept, the focus moves to the store button and the 4 is
        // dropped.
        QTest::newRow("l moves on") << u"3l4"_s << u"3"_s << QString() << u"Command1"_s;
    }
    void importanceThroughInputMethod() {
        QFETCH(QString, commit);
        QFETCH(QString, fieldAfter);
        QFETCH(QString, status);
        QFETCH(QString, focus);
        open(AddInsertMode::Add);
        QLineEdit* field = control(u"jyuuyou"_s);
        field->setFocus();
        dialog_->setStatusText(u"before"_s);
        QInputMethodEvent input;
        input.setCommitString(commit);
        // sendEvent() delivers the event before it returns, so the results can be checked straight
        // away.
        QApplication::sendEvent(field, &input);
        QCOMPARE(field->text(), fieldAfter);
        QCOMPARE(dialog_->statusText(), status);
        QCOMPARE(focusName(), focus);
    }

    // The two Enter switches have no caption; a screen reader still has to say what they are.
    void everyControlHasAName() {
        open(AddInsertMode::Add);
        // Comparing with an empty list, not just a count, makes a failure print what was found.
        QCOMPARE(test::namelessControls(*dialog_), QStringList());
    }

    // Alt with the underlined letter works from inside a field, whatever its typing rule.
    void accessKeys() {
        open(AddInsertMode::Add);
        fill(u"q"_s, u"a"_s);
        QLineEdit* importance = control(u"jyuuyou"_s);
        // The strictest field is used on purpose: a plain v would be refused here, while Alt+V has
        // to get through to the button.
        importance->setFocus();
        QTest::keyClick(importance, Qt::Key_V, Qt::AltModifier);
        // Pressed at once, with no animation in between.
        QCOMPARE(env_->document.items().count(), 1);
        QCOMPARE(dialog_->statusText(), u"追加しました。"_s);
        // The store has moved the focus to the question, so the second access key is tried from a
        // different field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        QVERIFY(!dialog_->isVisible());
    }

    void mouseFocusSelectsWholeText() {
        open(AddInsertMode::Add);
        QLineEdit* answer = control(u"kaitou"_s);
        answer->setText(u"answer"_s);
        QTest::mouseClick(answer, Qt::LeftButton, {}, QPoint(5, answer->height() / 2));
        QCOMPARE(focusName(), u"kaitou"_s);
        // The selection may be made only after the click has been handled, so the check is
        // repeated until it holds or times out.
        QTRY_COMPARE(answer->selectedText(), u"answer"_s);
    }

    // Focus coming back from the context menu (before its paste) or from another window
    // keeps the caret; a real move into the field selects all, so typing replaces it.
    void focusReturnKeepsTheCaret_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("selected");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << u"answer"_s;
        QTest::newRow("command") << int(Qt::OtherFocusReason) << u"answer"_s;
        // An empty expected selection stands for a caret left where it was, at position 3.
        QTest::newRow("context menu") << int(Qt::PopupFocusReason) << QString();
        QTest::newRow("window activated") << int(Qt::ActiveWindowFocusReason) << QString();
    }
    void focusReturnKeepsTheCaret() {
        QFETCH(int, reason);
        QFETCH(QString, selected);
        open(AddInsertMode::Add);
        QLineEdit* answer = control(u"kaitou"_s);
        answer->setText(u"answer"_s);
        answer->setCursorPosition(3);
        // Takes the focus away first; setting it on a field that already has it would not bring a
        // new focus event with the given reason.
        control(u"mondai"_s)->setFocus();
        answer->setFocus(Qt::FocusReason(reason));
        QCOMPARE(focusName(), u"kaitou"_s);
        // Lets events already queued run, so a selection made late is seen before the comparison.
        QTest::qWait(0);
        QCOMPARE(answer->selectedText(), selected);
        answer->insert(u"X"_s);
        // insert() replaces a selection, so a fully selected "answer" becomes "X", while a caret
        // kept at 3 splits it into "ans" and "wer" around the X.
        QCOMPARE(answer->text(), selected.isEmpty() ? u"ansXwer"_s : u"X"_s);
    }

    void tabOrderAndSelectAll() {
        open(AddInsertMode::Add);
        // All four fields hold text, otherwise an empty selection would equal an empty field and
        // prove nothing.
        fill(u"q"_s, u"answer"_s, u"note"_s, u"12"_s);
        control(u"mondai"_s)->setFocus();
        QStringList order{focusName()};
        // There are eight controls in the chain, so the eighth Tab has to come back to the
        // question; with the starting point that makes nine names.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << focusName();
            if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                QCOMPARE(edit->selectedText(), edit->text());
        }
        QCOMPARE(order,
                 QStringList({u"mondai"_s, u"kaitou"_s, u"bikou"_s, u"jyuuyou"_s, u"Command1"_s,
                              u"Command2"_s, u"Check1"_s, u"Check2"_s, u"mondai"_s}));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestForm5)
#include "tst_form5.moc"
