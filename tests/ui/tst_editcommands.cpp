// SPDX-License-Identifier: GPL-3.0-or-later
// Applying the item view's fields to the selected row, and reverting them.

#include "support/MainWindowFixture.h"
#include "ui/EditCommands.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// A main window on fakes holding three items, the second one selected.
struct Editor : test::MainWindowFixture {
    // Only row 1, the selected one, carries a record (4, 3, 75, 2.5), so a test can see whether an
    // apply keeps it. Rows 0 and 2 hold the same words in half-width and full-width letters.
    // Without items the table stays empty and no row is selected.
    explicit Editor(bool withItems = true) {
        if (withItems) {
            Item first = Item::withEmptyRecord(u"Apple"_s, u"Ringo"_s, u"fruit"_s, u"2"_s);
            Item third = Item::withEmptyRecord(u"ａｐｐｌｅ"_s, u"ＲＩＮＧＯ"_s, {}, u"0"_s);
            Item second{u"dog"_s, u"inu"_s, u"animal"_s, u"5"_s, u"4"_s, u"3"_s, u"75"_s, u"2.5"_s};
            fill({first, second, third}, 1);
        }
        // A widget gets the application's focus only in an active window, so the focus checks
        // below depend on this.
        QVERIFY(showActive());
    }

    // Looks the field up by its object name. findChild gives null for a name that does not exist,
    // and the callers use the result without a check.
    QLineEdit* field(const QString& name) { return window.findChild<QLineEdit*>(name); }
    // The default note and importance are those stored in row 1, so a call with two arguments
    // changes the question and answer alone.
    void type(const QString& question, const QString& answer, const QString& note = u"animal"_s,
              const QString& importance = u"5"_s) {
        field(u"mondai"_s)->setText(question);
        field(u"kaitou"_s)->setText(answer);
        field(u"bikou"_s)->setText(note);
        field(u"jyuuyou"_s)->setText(importance);
    }
    QStringList fields() {
        return {field(u"mondai"_s)->text(), field(u"kaitou"_s)->text(), field(u"bikou"_s)->text(),
                field(u"jyuuyou"_s)->text()};
    }
    // Null when no widget of the application has the focus, which then fails a comparison with a
    // control that exists.
    QWidget* focus() const { return QApplication::focusWidget(); }
    // The list is reached through the window's accessor, the other controls by object name, so a
    // data row can name either kind in its focus column.
    QWidget* control(const QString& name) {
        return name == u"List1"_s ? window.list() : window.findChild<QWidget*>(name);
    }
};

} // namespace

// Runs applyEdit and revertEdit on the window's context and compares the table, the fields, the
// status text and the focus afterwards. Table and fields are checked separately because an apply
// can store "7" while the field still shows "007". Each test builds its own Editor, so an apply in
// one row cannot change the items of the next.
class TestEditCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void refusals_data();
    void refusals();
    void duplicateCheck_data();
    void duplicateCheck();
    void applyStoresCleanFormAndKeepsTypedText_data();
    void applyStoresCleanFormAndKeepsTypedText();
    void revertRestoresStoredFields();
};

// QtTest runs this once before the other tests, so the settings are switched before the first
// window is built.
void TestEditCommands::initTestCase() {
    test::useScratchSettings();
}

void TestEditCommands::refusals_data() {
    // True runs revertEdit, false applyEdit.
    QTest::addColumn<bool>("revert");
    QTest::addColumn<bool>("withItems");
    // -1 leaves no row selected.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("status");
    // The object name of the control that must hold the focus afterwards, resolved by
    // Editor::control.
    QTest::addColumn<QString>("focus");

    QTest::newRow("apply, empty table")
        << false << false << -1 << u"q"_s << u"a"_s << u"項目がありません。"_s << u"tuika"_s;
    QTest::newRow("apply, no row selected")
        << false << true << -1 << u"q"_s << u"a"_s << u"適用する項目が選択されていません。"_s
        << u"List1"_s;
    QTest::newRow("apply, question of spaces") << false << true << 1 << u"   "_s << u"a"_s
                                               << u"問題が入力されていません。"_s << u"mondai"_s;
    // Stored, it would be an empty question, which a saved file cannot hold.
    QTest::newRow("apply, question of tabs and spaces")
        << false << true << 1 << u"\t \t"_s << u"a"_s << u"問題が入力されていません。"_s
        << u"mondai"_s;
    QTest::newRow("apply, empty answer")
        << false << true << 1 << u"q"_s << u""_s << u"解答が入力されていません。"_s << u"kaitou"_s;
    QTest::newRow("apply, answer of a tab") << false << true << 1 << u"q"_s << u"\t"_s
                                            << u"解答が入力されていません。"_s << u"kaitou"_s;
    QTest::newRow("revert, empty table")
        << true << false << -1 << u"q"_s << u"a"_s << u"項目がありません。"_s << u"tuika"_s;
    QTest::newRow("revert, no row selected")
        << true << true << -1 << u"q"_s << u"a"_s << u"元に戻す位置が選択されていません。"_s
        << u"List1"_s;
}

void TestEditCommands::refusals() {
    QFETCH(bool, revert);
    QFETCH(bool, withItems);
    QFETCH(int, selected);
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(QString, status);
    QFETCH(QString, focus);

    Editor e(withItems);
    // Selected before typing, since showing a row fills the fields and would replace the typed
    // text.
    e.window.selectRow(selected);
    e.type(question, answer);
    // A copy, not a reference: a reference would follow the table and the comparison below could
    // not fail.
    const std::vector<Item> before = e.document.items().items();
    // No data row expects the focus here, so the later check proves that the command moved it.
    e.control(u"tekiyou"_s)->setFocus();

    (revert ? revertEdit : applyEdit)(e.window.context());

    QCOMPARE(e.window.statusText(), status);
    QCOMPARE(e.focus(), e.control(focus));
    QVERIFY(e.document.items().items() == before);
    QCOMPARE(e.window.selectedRow(), selected);
    // A refusal leaves the typed text for the user to correct; "animal" and "5" are the defaults
    // of type().
    QCOMPARE(e.fields(), QStringList({question, answer, u"animal"_s, u"5"_s}));
    QVERIFY(e.prompter.asked.empty());
}

void TestEditCommands::duplicateCheck_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("refused");
    // Row 0 holds Apple / Ringo; row 1, the selected one, dog / inu; row 2 the full-width
    // ａｐｐｌｅ / ＲＩＮＧＯ.
    QTest::newRow("unchanged row is not its own duplicate") << u"dog"_s << u"inu"_s << false;
    // Matches row 0 once letter case is ignored. The question and the answer must both match for a
    // refusal, as the last two rows show.
    QTest::newRow("other row, other letter case") << u"APPLE"_s << u"ringo"_s << true;
    QTest::newRow("other row, surrounding spaces") << u"  apple "_s << u" RINGO"_s << true;
    // Matches row 2, so ignoring case has to cover full-width letters as well.
    QTest::newRow("other row, full-width letters in other case")
        << u"ＡＰＰＬＥ"_s << u"ｒｉｎｇｏ"_s << true;
    QTest::newRow("same question only") << u"Apple"_s << u"other"_s << false;
    QTest::newRow("same answer only") << u"other"_s << u"Ringo"_s << false;
}

void TestEditCommands::duplicateCheck() {
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(bool, refused);

    Editor e;
    e.type(question, answer);
    // A marker: a refusal must leave this text and the focus set next as they are, while a
    // successful apply replaces both.
    e.window.setStatusText(u"前の表示"_s);
    e.control(u"tekiyou"_s)->setFocus();
    const std::vector<Item> before = e.document.items().items();
    if (refused)
        e.prompter.answer(PromptAnswer::Ok);

    applyEdit(e.window.context());

    if (refused) {
        const Prompt box{u"既に同一の項目が存在しています。変更を適用できませんでした。"_s,
                         PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok};
        // Checked first because front() on an empty vector is undefined; a failed QCOMPARE returns
        // from the test.
        QCOMPARE(e.prompter.asked.size(), size_t(1));
        QVERIFY(e.prompter.asked.front() == box);
        QVERIFY(e.document.items().items() == before);
        QCOMPARE(e.fields(), QStringList({question, answer, u"animal"_s, u"5"_s}));
        QCOMPARE(e.focus(), e.control(u"tekiyou"_s));
        QCOMPARE(e.window.statusText(), u"前の表示"_s);
    } else {
        QVERIFY(e.prompter.asked.empty());
        QCOMPARE(e.document.items().at(1).question, question);
        QCOMPARE(e.document.items().at(1).answer, answer);
        QCOMPARE(e.window.statusText(), u"変更を適用しました。"_s);
        QCOMPARE(e.focus(), e.control(u"List1"_s));
    }
    QCOMPARE(e.window.selectedRow(), 1);
}

void TestEditCommands::applyStoresCleanFormAndKeepsTypedText_data() {
    QTest::addColumn<QStringList>("typed");  // question, answer, note, importance
    QTest::addColumn<QStringList>("stored"); // the same four columns in the table
    QTest::addColumn<QString>("importanceShown");

    // The tab inside "ne\tw q" is dropped without leaving a gap, giving "new q", while the space
    // between the words stays. The field goes on showing "007" although the table holds "7".
    QTest::newRow("tabs and outer spaces dropped, leading zeros too")
        << QStringList{u"  ne\tw q "_s, u" 答え "_s, u"\tnote "_s, u"007"_s}
        << QStringList{u"new q"_s, u"答え"_s, u"note"_s, u"7"_s} << u"007"_s;
    // Of these rows, the one where the apply also rewrites a field: two spaces become "0" on
    // screen too.
    QTest::newRow("empty importance becomes 0 in field and table")
        << QStringList{u"cat"_s, u"neko"_s, u""_s, u"  "_s}
        << QStringList{u"cat"_s, u"neko"_s, u""_s, u"0"_s} << u"0"_s;
    // The leading digits are kept, so "12abc" is stored as "12".
    QTest::newRow("importance pasted with text keeps its number")
        << QStringList{u"cat"_s, u"neko"_s, u"n"_s, u"12abc"_s}
        << QStringList{u"cat"_s, u"neko"_s, u"n"_s, u"12"_s} << u"12abc"_s;
}

// The table takes the cleaned values and keeps the record; the fields keep what was typed
// until the row is shown again.
void TestEditCommands::applyStoresCleanFormAndKeepsTypedText() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, stored);
    QFETCH(QString, importanceShown);

    Editor e;
    e.type(typed[0], typed[1], typed[2], typed[3]);

    applyEdit(e.window.context());

    // The last four values are the record Editor gave row 1; an apply that built a new item from
    // the fields alone would lose them.
    const Item expected{stored[0], stored[1], stored[2], stored[3],
                        u"4"_s,    u"3"_s,    u"75"_s,   u"2.5"_s};
    QVERIFY(e.document.items().at(1) == expected);
    QCOMPARE(e.document.items().at(0).question, u"Apple"_s);
    QCOMPARE(e.fields(), QStringList({typed[0], typed[1], typed[2], importanceShown}));
    // Read through the list's model, so that the view is known to offer the stored question and
    // not the old one.
    QCOMPARE(e.window.list()->model()->index(1, 0).data().toString(), stored[0]);
    QCOMPARE(e.window.selectedRow(), 1);
    QCOMPARE(e.window.statusText(), u"変更を適用しました。"_s);
    QCOMPARE(e.focus(), e.control(u"List1"_s));
}

// Revert brings back what the table holds now: after an apply, the cleaned form.
void TestEditCommands::revertRestoresStoredFields() {
    Editor e;
    // Taken before the edit, because a revert must leave both labels as they were.
    const QString number = e.window.findChild<QLabel*>(u"Label1"_s)->text();
    const QString asked = e.window.findChild<QLabel*>(u"syukaisu"_s)->text();
    // All four values differ from the stored ones, so a field that the revert missed would show.
    e.type(u"x"_s, u"y"_s, u"z"_s, u"9"_s);

    revertEdit(e.window.context());

    QCOMPARE(e.fields(), QStringList({u"dog"_s, u"inu"_s, u"animal"_s, u"5"_s}));
    QCOMPARE(e.window.statusText(), u"元に戻しました。"_s);
    QCOMPARE(e.focus(), e.control(u"mondai"_s));
    QCOMPARE(e.field(u"mondai"_s)->selectedText(), u"dog"_s);
    QCOMPARE(e.window.findChild<QLabel*>(u"Label1"_s)->text(), number);
    QCOMPARE(e.window.findChild<QLabel*>(u"syukaisu"_s)->text(), asked);

    // After this apply the table holds "Cat", "neko", "pet" and "10". The revert below must bring
    // back those values, neither the typed " Cat\t" nor the earlier "dog".
    e.type(u" Cat\t"_s, u"neko "_s, u" pet"_s, u"010"_s);
    applyEdit(e.window.context());
    e.type(u"x"_s, u"y"_s, u"z"_s, u"9"_s);
    e.field(u"mondai"_s)->setFocus(); // already focused: the text must still end up selected
    revertEdit(e.window.context());

    QCOMPARE(e.fields(), QStringList({u"Cat"_s, u"neko"_s, u"pet"_s, u"10"_s}));
    QCOMPARE(e.field(u"mondai"_s)->selectedText(), u"Cat"_s);
    // The whole item is compared, so a change to the neighbour's record would be noticed too.
    QVERIFY(e.document.items().at(0) ==
            Item::withEmptyRecord(u"Apple"_s, u"Ringo"_s, u"fruit"_s, u"2"_s));
    QCOMPARE(e.window.selectedRow(), 1);
}

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
