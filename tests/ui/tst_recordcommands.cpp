// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"
#include "ui/RecordCommands.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tavrik;

using Command = void (*)(const MainContext&);
// Registers the function pointer type with Qt's meta-type system, through which QTest stores the
// cells of a data table and QFETCH reads them.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(PromptAnswer)

namespace {

// The arguments go into Item's braces in the order given, so this order has to follow Item's own.
Item item(const QString& question, const QString& answer, const QString& note,
          const QString& importance, const QString& asked, const QString& correct,
          const QString& rate, const QString& time) {
    return Item{question, answer, note, importance, asked, correct, rate, time};
}

// The rates agree with the counts: 3 right of 4 asked is 75, 1 of 2 is 50, 9 of 10 is 90. Row 1
// has no note and an importance that is 0 from the start, so zeroing the importances shows in rows
// 0 and 2. Tests call this again for an untouched copy and edit it into the expected result.
std::vector<Item> sample() {
    return {
        item(u"犬"_s, u"dog"_s, u"動物"_s, u"3"_s, u"4"_s, u"3"_s, u"75"_s, u"2.5"_s),
        item(u"猫"_s, u"cat"_s, QString(), u"0"_s, u"2"_s, u"1"_s, u"50"_s, u"4"_s),
        item(u"鳥"_s, u"bird"_s, u"空"_s, u"12"_s, u"10"_s, u"9"_s, u"90"_s, u"1.2"_s),
    };
}

// The tests compare a whole Prompt, so icon, button set and the default Yes are checked together
// with the text.
Prompt question(const QString& text) {
    return {text, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::Yes};
}

} // namespace

// Calls the record commands as free functions on a real window's context, then compares the
// document, the fields, the status text, the focus and the prompts. init() builds a new window for
// every test row, and cleanup() fails a row that asked too much or too little, so the answers have
// to be scripted before the command runs.
class RecordCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::MainWindowFixture> fixture;
    Form1* window = nullptr;
    // The status text each prompt was shown over.
    QStringList statusesAtPrompts;

    QString text(const QString& name) const { return fixture->text(name); }
    void type(const QString& field, const QString& value) {
        window->findChild<QLineEdit*>(field)->setText(value);
    }
    QStringList record() const {
        return {text(u"syukaisu"_s), text(u"seikaisu"_s), text(u"seitou"_s), text(u"heikint"_s)};
    }
    // The record labels too narrow for their text.
    QStringList clippedRecordLabels() const {
        // Collects names instead of a flag, so a failed comparison with an empty list prints which
        // label is cut off.
        QStringList out;
        for (const QString& name : {u"syukaisu"_s, u"seikaisu"_s, u"seitou"_s, u"heikint"_s}) {
            const auto* label = fixture->control<QLabel>(name);
            if (label->width() < label->sizeHint().width())
                out << name;
        }
        return out;
    }
    // QWidget::focusWidget() gives the child that last took the focus inside this window, which
    // stays known even while the window is not the active one. No focus reads as an empty name.
    QString focusName() const {
        QWidget* focus = window->focusWidget();
        return focus ? focus->objectName() : QString();
    }
    void setKndr(bool on) { fixture->setKndr(on); }
    // Rows count from 0; -1 loads the sample with no row selected.
    void load(int selected) { fixture->fill(sample(), selected); }
    // Moves the focus away from the list so a command's own focus move shows.
    void focusElsewhere() {
        window->findChild<QLineEdit*>(u"bikou"_s)->setFocus();
        // QCOMPARE returns from this helper alone: a failure marks the test as failed, but the
        // caller runs on.
        QCOMPARE(focusName(), u"bikou"_s);
    }

private slots:
    void initTestCase() { test::useScratchSettings(); }

    void init() {
        statusesAtPrompts.clear();
        fixture = std::make_unique<test::MainWindowFixture>();
        window = &fixture->window;
        // A command returns only after its question is answered, so the status text shown during
        // the question has to be read here, from inside the prompt.
        fixture->prompter.onAsk = [this](const Prompt&) {
            statusesAtPrompts << window->statusText();
        };
        QVERIFY(fixture->showActive());
    }

    // The prompter is part of the fixture, so its checks come before the reset. Leftover answers
    // count as a failure because they mean that a question the test expected did not come. A
    // failed check returns early; the next init() then replaces the fixture.
    void cleanup() {
        const test::FakePrompter& prompter = fixture->prompter;
        QVERIFY2(prompter.unexpected.isEmpty(), qPrintable(prompter.unexpected.join(u" / "_s)));
        QVERIFY2(prompter.answers.empty(), "a scripted answer was not asked for");
        window = nullptr;
        fixture.reset();
    }

    // The four commands share one refusal. With no items, clearing one record also reports the
    // empty group, not the missing selection that clearOneNeedsASelection() covers.
    void emptyGroupIsRefused_data() {
        QTest::addColumn<Command>("command");
        QTest::newRow("swap") << Command(swapQuestionsAndAnswers);
        QTest::newRow("reset all") << Command(resetAllRecords);
        QTest::newRow("importances") << Command(setAllImportancesToZero);
        QTest::newRow("clear one") << Command(clearSelectedRecord);
    }
    void emptyGroupIsRefused() {
        QFETCH(Command, command);
        focusElsewhere();
        command(window->context());
        QCOMPARE(window->statusText(), u"項目がありません。"_s);
        QCOMPARE(focusName(), u"tuika"_s);
        QVERIFY(fixture->document.items().isEmpty());
        QVERIFY(fixture->prompter.asked.empty());
    }

    // The clearing commands ask unless kndr is set; No changes nothing.
    void clearingCommandsConfirm_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("kndr");
        QTest::addColumn<PromptAnswer>("answer");
        QTest::addColumn<QString>("statusWhileAsking");
        QTest::addColumn<QString>("done");

        const QString all = u"全ての問題の記録をクリアします。実行しますか？"_s;
        const QString zero = u"全ての問題の重要度を0にします。実行しますか？"_s;
        const QString one = u"この問題の記録をクリアします。実行しますか？"_s;
        const QString allDone = u"全ての記録をクリアしました。"_s;
        const QString zeroDone = u"全ての重要度を0にしました。"_s;
        const QString oneDone = u"記録をクリアしました。"_s;
        const auto yes = PromptAnswer::Yes;
        const auto no = PromptAnswer::No;
        // Clearing one record leaves the status text standing while it asks.
        const QString kept = u"前の表示"_s;
        QTest::newRow("reset all yes")
            << Command(resetAllRecords) << all << false << yes << QString() << allDone;
        QTest::newRow("reset all no")
            << Command(resetAllRecords) << all << false << no << QString() << allDone;
        // With kndr on nothing is asked, but the row still carries Yes, since the answer column
        // also decides which outcome is checked.
        QTest::newRow("reset all kndr")
            << Command(resetAllRecords) << all << true << yes << QString() << allDone;
        QTest::newRow("importances yes")
            << Command(setAllImportancesToZero) << zero << false << yes << QString() << zeroDone;
        QTest::newRow("importances no")
            << Command(setAllImportancesToZero) << zero << false << no << QString() << zeroDone;
        QTest::newRow("importances kndr")
            << Command(setAllImportancesToZero) << zero << true << yes << QString() << zeroDone;
        QTest::newRow("clear one yes")
            << Command(clearSelectedRecord) << one << false << yes << kept << oneDone;
        QTest::newRow("clear one no")
            << Command(clearSelectedRecord) << one << false << no << kept << oneDone;
        QTest::newRow("clear one kndr")
            << Command(clearSelectedRecord) << one << true << yes << kept << oneDone;
    }
    void clearingCommandsConfirm() {
        QFETCH(Command, command);
        QFETCH(QString, prompt);
        QFETCH(bool, kndr);
        QFETCH(PromptAnswer, answer);
        QFETCH(QString, statusWhileAsking);
        QFETCH(QString, done);

        setKndr(kndr);
        // Row 1 has a record to clear, and rows 0 and 2 have importances above 0, so each of the
        // three commands has something to change and the "!= before" check below can hold.
        load(1);
        const std::vector<Item> before = fixture->document.items().items();
        // A known text has to stand before the command, or a command that empties the status could
        // not be told from one that keeps it.
        window->setStatusText(u"前の表示"_s);
        focusElsewhere();
        // An answer scripted for a row that asks nothing would stay unused and fail cleanup().
        if (!kndr)
            fixture->prompter.answer(answer);

        command(window->context());

        if (kndr) {
            QVERIFY(fixture->prompter.asked.empty());
        } else {
            QCOMPARE(fixture->prompter.asked.size(), size_t(1));
            QCOMPARE(fixture->prompter.asked[0], question(prompt));
            QCOMPARE(statusesAtPrompts, QStringList{statusWhileAsking});
        }
        if (answer == PromptAnswer::No) {
            QVERIFY(fixture->document.items().items() == before);
            // After No the status is empty even for clearing one record, which kept "前の表示" while
            // it asked. The focus stays where it was.
            QCOMPARE(window->statusText(), QString());
            QCOMPARE(focusName(), u"bikou"_s);
        } else {
            QVERIFY(fixture->document.items().items() != before);
            QCOMPARE(window->statusText(), done);
            QCOMPARE(focusName(), u"List1"_s);
        }
    }

    void resetAllClearsEveryRecord() {
        setKndr(true);
        load(-1);
        resetAllRecords(window->context());
        std::vector<Item> expected = sample();
        for (Item& i : expected)
            i.clearRecord();
        QVERIFY(fixture->document.items().items() == expected);
        // Shown even though no item is selected.
        QCOMPARE(record(), (QStringList{u"0"_s, u"0"_s, u"0%"_s, u"0秒"_s}));
        QCOMPARE(clippedRecordLabels(), QStringList());
        QCOMPARE(window->selectedRow(), -1);
    }

    void allImportancesBecomeZero() {
        setKndr(true);
        load(2);
        type(u"jyuuyou"_s, u"77"_s); // typed, not applied: overwritten
        type(u"bikou"_s, u"書きかけ"_s);
        setAllImportancesToZero(window->context());
        std::vector<Item> expected = sample();
        for (Item& i : expected)
            i.importance = u"0"_s;
        QVERIFY(fixture->document.items().items() == expected);
        QCOMPARE(text(u"jyuuyou"_s), u"0"_s);
        QCOMPARE(text(u"bikou"_s), u"書きかけ"_s);
        QCOMPARE(window->selectedRow(), 2);
    }

    void importanceFieldShowsZeroWithoutSelection() {
        setKndr(true);
        load(-1);
        setAllImportancesToZero(window->context());
        QCOMPARE(text(u"jyuuyou"_s), u"0"_s);
        QCOMPARE(window->selectedRow(), -1);
    }

    void clearOneTouchesOnlyTheSelectedRecord() {
        setKndr(true);
        load(2);
        clearSelectedRecord(window->context());
        std::vector<Item> expected = sample();
        expected[2].clearRecord();
        QVERIFY(fixture->document.items().items() == expected);
        QCOMPARE(record(), (QStringList{u"0"_s, u"0"_s, u"0%"_s, u"0秒"_s}));
        QCOMPARE(clippedRecordLabels(), QStringList());
        QCOMPARE(text(u"Label1"_s), u"No.3"_s);
    }

    void clearOneNeedsASelection() {
        // The group has items here, so the refusal differs from the empty one: another message,
        // and the focus goes to the list rather than to "tuika". No question comes first.
        load(-1);
        focusElsewhere();
        clearSelectedRecord(window->context());
        QCOMPARE(window->statusText(), u"記録をクリアする項目が選択されていません。"_s);
        QCOMPARE(focusName(), u"List1"_s);
        QVERIFY(fixture->document.items().items() == sample());
        QVERIFY(fixture->prompter.asked.empty());
    }

    // Swap never asks, keeps note, importance and record with the row, and
    // leaves an unapplied note and importance in their fields.
    void swapExchangesQuestionAndAnswer_data() {
        QTest::addColumn<bool>("kndr");
        QTest::newRow("kndr off") << false;
        QTest::newRow("kndr on") << true;
    }
    void swapExchangesQuestionAndAnswer() {
        QFETCH(bool, kndr);
        setKndr(kndr);
        load(1);
        // The fields drop surrounding spaces but keep a stored tab, as the view always does.
        fixture->document.items().setText(1, Column::Answer, u" cat\t "_s);
        type(u"mondai"_s, u"書きかけの問題"_s);
        type(u"bikou"_s, u"書きかけの備考"_s);
        type(u"jyuuyou"_s, u"42"_s);
        focusElsewhere();

        swapQuestionsAndAnswers(window->context());

        std::vector<Item> expected = sample();
        expected[1].answer = u" cat\t "_s;
        std::vector<Item> original = expected;
        for (Item& i : expected)
            std::swap(i.question, i.answer);
        QVERIFY(fixture->document.items().items() == expected);
        QCOMPARE(window->selectedRow(), 1);
        // Row 1's answer " cat\t " is now its question. The field drops the space on both ends and
        // keeps the tab, which plain trimming would remove too; the list below shows the stored
        // text in full.
        QCOMPARE(text(u"mondai"_s), u"cat\t"_s);
        QCOMPARE(text(u"kaitou"_s), u"猫"_s);
        QCOMPARE(text(u"bikou"_s), u"書きかけの備考"_s);
        QCOMPARE(text(u"jyuuyou"_s), u"42"_s);
        QCOMPARE(window->list()->model()->index(1, 0).data().toString(), u" cat\t "_s);
        QCOMPARE(window->statusText(), u"入れ替えました。"_s);
        QCOMPARE(focusName(), u"List1"_s);
        QVERIFY(fixture->prompter.asked.empty());

        // A second swap must restore the rows exactly, spaces included, which would fail if the
        // trimmed field text were written back to the document.
        swapQuestionsAndAnswers(window->context());
        QVERIFY(fixture->document.items().items() == original);
    }

    void swapWithoutSelectionShowsTheFirstRow() {
        load(-1);
        // Unlike resetAllRecords() and setAllImportancesToZero(), which leave the selection at -1,
        // swap selects row 0 and fills the fields and record labels from it.
        swapQuestionsAndAnswers(window->context());
        QCOMPARE(window->selectedRow(), 0);
        QCOMPARE(text(u"mondai"_s), u"dog"_s);
        QCOMPARE(text(u"kaitou"_s), u"犬"_s);
        QCOMPARE(text(u"bikou"_s), u"動物"_s);
        QCOMPARE(text(u"jyuuyou"_s), u"3"_s);
        QCOMPARE(record(), (QStringList{u"4"_s, u"3"_s, u"75%"_s, u"2.5秒"_s}));
        QCOMPARE(text(u"Label1"_s), u"No.1"_s);
        QCOMPARE(window->statusText(), u"入れ替えました。"_s);
    }
};

QTEST_MAIN(RecordCommandsTest)
#include "tst_recordcommands.moc"
