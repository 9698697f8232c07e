// SPDX-License-Identifier: GPL-3.0-or-later
// Long texts: every window shows only the start of a long question, answer or note, and no
// command cuts what the item holds.
#include "model/ShownText.h"
#include "storage/GroupFile.h"
#include "support/FakeTimers.h"
#include "support/MainWindowFixture.h"
#include "ui/Form2.h"
#include "ui/Form5.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Longer than a line field takes by default (32,767), so a field that held the text itself
// would already have cut it; every position tells its own character.
QString longText(QChar first = u'a') {
    QString text;
    for (int i = 0; i < 40000; ++i)
        text += QChar(first.unicode() + i % 26);
    return text;
}

const QString marker = QString(QChar(RestMarker));

struct Editor : test::MainWindowFixture {
    Editor() {
        fill({Item::withEmptyRecord(longText(), longText(u'A'), longText(u'K'), u"3"_s),
              Item::withEmptyRecord(u"q2"_s, u"a2"_s, {}, u"0"_s)},
             0);
    }
    QLineEdit* field(const QString& name) const { return control<QLineEdit>(name); }
    void apply() {
        control<QPushButton>(u"tekiyou"_s)->click();
        QCOMPARE(text(u"statusPanel"_s), u"変更を適用しました。"_s);
    }
};

// One step of an edit in a field: a key, or text typed at the caret.
struct Step {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString typed;
};
Step key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return {k, m, {}};
}
Step type(const QString& text) {
    return {Qt::Key_unknown, Qt::NoModifier, text};
}

void run(QLineEdit& field, const QList<Step>& steps) {
    for (const Step& s : steps) {
        if (s.typed.isEmpty())
            QTest::keyClick(&field, s.key, s.modifiers);
        else
            for (QChar c : s.typed)
                QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
    }
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestLongText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::useScratchSettings(); }
    void fieldsShowTheStartOfALongText();
    void editsApplyToTheWholeText_data();
    void editsApplyToTheWholeText();
    void revertAndSaveKeepTheWholeText();
    void drillBoxesShowTheStartAndJudgeTheWholeAnswer_data();
    void drillBoxesShowTheStartAndJudgeTheWholeAnswer();
    void addDialogNamesALongItemByItsStart();
};

void TestLongText::fieldsShowTheStartOfALongText() {
    Editor e;
    const Item& item = e.document.items().at(0);
    for (const auto& [name, whole] :
         {std::pair{u"mondai"_s, item.question}, std::pair{u"kaitou"_s, item.answer},
          std::pair{u"bikou"_s, item.note}}) {
        QCOMPARE(e.field(name)->text(), whole.first(ShownTextChars) + marker);
        QCOMPARE(e.field(name)->cursorPosition(), 0);
        QCOMPARE(e.window.fieldText(name == u"mondai"_s   ? MainField::Question
                                    : name == u"kaitou"_s ? MainField::Answer
                                                          : MainField::Note),
                 whole);
    }
    // Text put into the field by other means than typing (a screen reader) replaces it all.
    e.field(u"bikou"_s)->setText(u"set"_s);
    QCOMPARE(e.window.fieldText(MainField::Note), u"set"_s);
    // A short text is shown whole, and moving on shows the next item as it is.
    e.window.selectRow(1);
    QCOMPARE(e.field(u"mondai"_s)->text(), u"q2"_s);
    QCOMPARE(e.window.fieldText(MainField::Question), u"q2"_s);
}

void TestLongText::editsApplyToTheWholeText_data() {
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("stored");
    const QString whole = longText();
    const QString start = whole.first(ShownTextChars);
    const QString rest = whole.sliced(ShownTextChars);
    QTest::newRow("unchanged") << QList<Step>{} << whole;
    QTest::newRow("typed at the start")
        << QList<Step>{key(Qt::Key_Home), type(u"X"_s)} << u"X"_s + whole;
    QTest::newRow("a character of the start deleted")
        << QList<Step>{key(Qt::Key_Home), key(Qt::Key_Right), key(Qt::Key_Right),
                       key(Qt::Key_Backspace)}
        << whole.first(1) + whole.sliced(2);
    QTest::newRow("typed just before the marker")
        << QList<Step>{key(Qt::Key_End), key(Qt::Key_Left), type(u"Y"_s)} << start + u"Y"_s + rest;
    QTest::newRow("the marker's character typed just before it")
        << QList<Step>{key(Qt::Key_End), key(Qt::Key_Left), type(marker)} << start + marker + rest;
    QTest::newRow("typed after the marker: after the rest")
        << QList<Step>{key(Qt::Key_End), type(u"Z"_s)} << whole + u"Z"_s;
    QTest::newRow("the whole shown text replaced")
        << QList<Step>{key(Qt::Key_Home), key(Qt::Key_End, Qt::ShiftModifier), type(u"新しい"_s)}
        << u"新しい"_s;
    QTest::newRow("the marker deleted: the rest goes with it")
        << QList<Step>{key(Qt::Key_End), key(Qt::Key_Left), key(Qt::Key_Delete)} << start;
    // The undo would give back the marker as a plain character, and the start alone with it.
    QTest::newRow("no undo brings the marker back")
        << QList<Step>{key(Qt::Key_End), key(Qt::Key_Backspace),
                       key(Qt::Key_Z, Qt::ControlModifier), type(u"W"_s)}
        << start + u"W"_s;
    QTest::newRow("edits before and after the marker")
        << QList<Step>{key(Qt::Key_End), type(u"Z"_s),     key(Qt::Key_Home),
                       type(u"X"_s),     key(Qt::Key_End), key(Qt::Key_Backspace)}
        << u"X"_s + whole;
}

// The question field shows the start of a long question and "…" for the rest; an edit of what
// it shows is applied to the whole question, which is never cut to what was shown.
void TestLongText::editsApplyToTheWholeText() {
    QFETCH(QList<Step>, steps);
    QFETCH(QString, stored);
    Editor e;
    QLineEdit* field = e.field(u"mondai"_s);
    run(*field, steps);
    QVERIFY(field->text().size() <= ShownTextChars + 1 + 3);
    e.apply();
    QCOMPARE(e.document.items().at(0).question.size(), stored.size());
    QCOMPARE(e.document.items().at(0).question, stored);
    // The other long fields were not touched and stay whole.
    QCOMPARE(e.document.items().at(0).answer, longText(u'A'));
    QCOMPARE(e.document.items().at(0).note, longText(u'K'));
}

// Revert shows the stored text again in part, and what is applied and saved then is whole.
void TestLongText::revertAndSaveKeepTheWholeText() {
    Editor e;
    QLineEdit* answer = e.field(u"kaitou"_s);
    run(*answer, {key(Qt::Key_Home), key(Qt::Key_End, Qt::ShiftModifier), type(u"short"_s)});
    QCOMPARE(answer->text(), u"short"_s);
    e.control<QPushButton>(u"modosu"_s)->click();
    QCOMPARE(answer->text(), longText(u'A').first(ShownTextChars) + marker);
    e.apply();

    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.txt"_s);
    QCOMPARE(writeGroupFile(e.document.items(), path).status, GroupWriteStatus::Written);
    ItemTable read;
    QCOMPARE(openGroupFile(read, path).status, GroupReadStatus::Read);
    QCOMPARE(read.at(0), e.document.items().at(0));
    QCOMPARE(read.at(0).answer, longText(u'A'));
}

void TestLongText::drillBoxesShowTheStartAndJudgeTheWholeAnswer_data() {
    QTest::addColumn<bool>("longBoxes");
    QTest::newRow("one-line boxes") << false;
    QTest::newRow("long-text boxes") << true;
}

// The drill's boxes show the start of a long question and answer, and a typed answer is judged
// against the whole answer.
void TestLongText::drillBoxesShowTheStartAndJudgeTheWholeAnswer() {
    QFETCH(bool, longBoxes);
    Editor e;
    // Long, but short enough to be typed into the typed-answer box.
    const QString answer = longText(u'A').first(5000);
    e.document.items().setText(0, Column::Answer, answer);
    test::ManualTimerFactory timers;
    e.window.setDrillTimers(timers);
    Options o = e.options.values();
    o.sorlm = longBoxes;
    o.jsaiten = true;
    e.options.setValues(o);
    e.random.values = {0.9f};
    e.window.show();
    e.window.findChild<QAction*>(u"skaisi"_s)->trigger();
    Form2* drill = e.window.drillWindow();
    QVERIFY(drill);
    const auto shown = [](const QWidget* box) {
        if (const auto* line = qobject_cast<const QLineEdit*>(box))
            return line->text();
        return static_cast<const QPlainTextEdit*>(box)->toPlainText();
    };
    QCOMPARE(shown(drill->questionBox()), longText().first(ShownTextChars) + marker);
    QCOMPARE(shown(drill->answerBox()), answer.first(ShownTextChars) + marker);
    QVERIFY(drill->findChild<QLabel*>(u"bikouh"_s)->toolTip().size() <= ShownTextChars + 1);

    drill->typedAnswerBox()->setText(answer);
    drill->findChild<QPushButton*>(u"Command1"_s)->click();
    while (drill->answerSlideActive())
        drill->answerSlideTick();
    QCOMPARE(drill->focusWidget(), drill->findChild<QPushButton*>(u"Command4"_s));
    drill->findChild<QPushButton*>(u"Command7"_s)->click();
    QCOMPARE(e.document.items().at(0).question, longText());
}

// The question whether to replace an item with the same answer names it by the start of its
// texts.
void TestLongText::addDialogNamesALongItemByItsStart() {
    Editor e;
    e.document.items().setText(0, Column::Answer, u"same"_s);
    Form5 dialog(e.window.context(), AddInsertMode::Add);
    dialog.findChild<QLineEdit*>(u"mondai"_s)->setText(u"new"_s);
    dialog.findChild<QLineEdit*>(u"kaitou"_s)->setText(u"same"_s);
    e.prompter.answer(PromptAnswer::Cancel);
    dialog.store();
    QCOMPARE(e.prompter.asked.size(), size_t(1));
    QVERIFY(e.prompter.asked[0].text.contains(u"\u3000問題："_s + longText().first(ShownTextChars) +
                                              marker));
    QCOMPARE(e.document.items().at(0).question, longText());
}

QTEST_MAIN(TestLongText)
#include "tst_longtext.moc"
