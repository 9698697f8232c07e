// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillSession.h"
#include "drill/DrillView.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "support/NumberedItems.h"

#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Cycles through its values; 0.9 (no swap, no lap change worth noting) when empty.
class ScriptedRandom : public RandomSource {
public:
    // The counter goes up even when there are no values, so a test can check how many draws were
    // made. The index comes from the total count: with two values, the third draw takes values[2 %
    // 2], the first one again. Replacing the values during a drill does not restart the cycle.
    float next() override {
        ++drawn;
        return values.empty() ? 0.9f : values[(drawn - 1) % values.size()];
    }
    std::vector<float> values;
    size_t drawn = 0;
};

using test::numbered;

// Takes the item by value and returns the changed copy. The text must have four parts, in the
// order in which recordOf() and stored() print them, because the parts are read by index without a
// check.
Item withRecord(Item item, const QString& record) {
    const QStringList v = record.split(u'|');
    item.timesAsked = v[0];
    item.timesCorrect = v[1];
    item.correctRate = v[2];
    item.averageTime = v[3];
    return item;
}

// Options as a short text: "anime jsaiten loop jamiss tover rirekae sorlm time1=3 time2=1
// mode=1"; anything not named is off.
Options optionsOf(const QString& text) {
    Options o;
    // Everything is switched off first, so a test's text names its whole setup and does not depend
    // on the defaults of Options.
    o.anime = o.jsaiten = o.loop = o.jamiss = o.tover = o.rirekae = o.sorlm = false;
    o.mode = 0;
    o.time1 = o.time2 = u"0"_s;
    // A misspelled word stops the program at the end of the chain. Otherwise a row could pass
    // while testing without the option it names.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The value is whatever follows the first "=", and is empty for a plain switch such as
        // "loop".
        const QString key = word.section(u'=', 0, 0), value = word.section(u'=', 1);
        if (key == u"anime"_s)
            o.anime = true;
        else if (key == u"jsaiten"_s)
            o.jsaiten = true;
        else if (key == u"loop"_s)
            o.loop = true;
        else if (key == u"jamiss"_s)
            o.jamiss = true;
        else if (key == u"tover"_s)
            o.tover = true;
        else if (key == u"rirekae"_s)
            o.rirekae = true;
        else if (key == u"sorlm"_s)
            o.sorlm = true;
        else if (key == u"time1"_s)
            o.time1 = value;
        else if (key == u"time2"_s)
            o.time2 = value;
        else if (key == u"mode"_s)
            o.mode = value.toInt();
        else
            qFatal("unknown option %s", qPrintable(word));
    }
    return o;
}

// The enum's number is the index into the list, so the names must stay in the enum's order and a
// new enumerator needs its name at the same place. The first name is empty, which is why a row can
// write QString() for "no focus": Qt compares a null and an empty string as equal.
QString nameOf(DrillControl c) {
    const char* names[] = {"", "reveal", "typed", "answer", "correct", "incorrect", "end"};
    return QString::fromLatin1(names[int(c)]);
}
QString nameOf(DrillAnnouncement a) {
    const char* names[] = {"", "question", "answer", "limit"};
    return QString::fromLatin1(names[int(a)]);
}
QString nameOf(DrillMotion m) {
    const char* names[] = {"", "answer slide", "question out", "skip forward", "skip backward"};
    return QString::fromLatin1(names[int(m)]);
}
QString nameOf(DrillBox b) {
    const char* names[] = {"", "whole drill", "question"};
    return QString::fromLatin1(names[int(b)]);
}
// Empty means that no judgement was made, which the rows must be able to tell from an incorrect
// one.
QString nameOf(std::optional<Judgement> j) {
    return !j ? QString() : *j == Judgement::Correct ? u"correct"_s : u"incorrect"_s;
}

// Which of 解答/前へ/次へ/正解/不正解/削除候補 are shown, and whether enabled: "1+ 2- 3+ 6+".
QString buttonsOf(const DrillScreen& s) {
    QStringList out;
    // A hidden button leaves no trace in the text, while a shown but disabled one gets a minus.
    // "4- 5- 6+" therefore also says that the first three are hidden.
    const auto add = [&](int k, bool shown, bool enabled) {
        if (shown)
            out << QString::number(k) + (enabled ? u'+' : u'-');
    };
    // One flag chooses between the question's three buttons and the two for judging, so the two
    // sets never appear together in this text.
    add(1, s.questionButtons, s.revealEnabled);
    add(2, s.questionButtons, s.previousEnabled);
    add(3, s.questionButtons, s.nextEnabled);
    add(4, !s.questionButtons, s.judgeEnabled);
    add(5, !s.questionButtons, s.judgeEnabled);
    add(6, true, s.flagEnabled);
    return out.join(u' ');
}

// Reads the record that the session shows. stored() gives the same layout for the table's row, and
// the two differ while a revealed answer has not been judged.
QString recordOf(const DrillRecord& r) {
    return r.timesAsked + u'|' + r.timesCorrect + u'|' + r.correctRate + u'|' + r.averageTime;
}

// A session on a group of its own, driven by scripts of acts.
struct Drill {
    ItemTable items;
    OptionsModel options;
    ScriptedRandom random;
    // The session is built from the three members above it. Members are constructed in the order
    // of declaration, so moving this line up would hand it objects that do not exist yet.
    DrillSession session{items, options, random};
    DrillOutcome last;
    // Collects the limit boxes that tick acts run into, in order, over the life of the object.
    QStringList boxes;

    // The session already exists when the group and options are filled in here. It is not started
    // either: a test calls begin() itself, after setting any random values that the first entry
    // should draw.
    Drill(std::vector<Item> group, const QString& opts) {
        items.replaceAll(std::move(group));
        options.setValues(optionsOf(opts));
    }
    Drill(int n, const QString& opts) : Drill(numbered(n), opts) {}

    // Acts, one word each: reveal arrive ok wrong next prev mid fin flag conf end showtyped
    // showanswer, type:TEXT, tick:N (a passed limit's box is closed at once), set:OPTIONS
    // (the options from here on). "slide" is "mid fin".
    DrillOutcome run(const QString& script) {
        // Only the last act's outcome is returned. A test that needs the outcome of each step
        // calls act() word by word instead.
        for (const QString& word : script.split(u' ', Qt::SkipEmptyParts))
            last = act(word);
        return last;
    }
    DrillOutcome act(const QString& word) {
        if (word == u"reveal"_s)
            return session.reveal();
        if (word == u"arrive"_s)
            return session.answerArrived();
        if (word == u"ok"_s)
            return session.judge(Judgement::Correct);
        if (word == u"wrong"_s)
            return session.judge(Judgement::Incorrect);
        if (word == u"next"_s)
            return session.next();
        if (word == u"prev"_s)
            return session.previous();
        if (word == u"mid"_s)
            return session.switchMidway();
        if (word == u"fin"_s)
            return session.switchFinished();
        // A slide's middle can end the drill. That outcome is returned at once, because a further
        // call on an ended session reports nothing and the ended flag would be lost.
        if (word == u"slide"_s) {
            const DrillOutcome mid = session.switchMidway();
            return mid.ended ? mid : session.switchFinished();
        }
        if (word == u"flag"_s)
            return session.flag();
        if (word == u"conf"_s)
            return session.switchConfident();
        if (word == u"end"_s)
            return session.end();
        if (word == u"showtyped"_s)
            return session.showTypedAnswer(true);
        if (word == u"showanswer"_s)
            return session.showTypedAnswer(false);
        // Scripts are split at spaces, so a typed space is written as an underscore:
        // "type:_apple_" enters " apple ".
        if (word.startsWith(u"type:"_s)) {
            session.setTypedAnswer(word.mid(5).replace(u'_', u' '));
            return {};
        }
        // Commas stand for the spaces between options. The whole set is replaced, so options that
        // should stay on must be named again, as in "set:loop,rirekae".
        if (word.startsWith(u"set:"_s)) {
            options.setValues(optionsOf(word.mid(4).replace(u',', u' ')));
            return {};
        }
        // One tick is a tenth of a second, so tick:43 is 4.3 s. The result is the outcome of the
        // last tick that opened a box, or an empty outcome if none did, and ordinary ticks are
        // dropped.
        if (word.startsWith(u"tick:"_s)) {
            DrillOutcome seen;
            for (int i = word.mid(5).toInt(); i > 0; --i) {
                const DrillOutcome out = session.tick();
                if (out.box != DrillBox::None) {
                    boxes << nameOf(out.box);
                    // No view is at work here, so the script itself reports the box as closed. The
                    // penalty belongs to this step: in the last test below, the reduced record
                    // shows only after the box.
                    session.limitBoxClosed();
                    seen = out;
                }
            }
            return seen;
        }
        qFatal("unknown act %s", qPrintable(word));
    }
    // Reads the table itself, so it shows what was really written back and not what the session
    // has on screen.
    QString stored(int row) const {
        const Item& i = items.at(row);
        return i.timesAsked + u'|' + i.timesCorrect + u'|' + i.correctRate + u'|' + i.averageTime;
    }
    // The row in the table, not the place in the queue. The two differ as soon as the order is
    // shuffled.
    int row() const { return session.queue().currentRow(); }
};

// Records what the view is told, in order.
struct RecordingView : DrillView {
    QStringList calls;
    std::function<void()> onBox;
    // Screens are noted with the number, record and focus only, which is enough to tell apart the
    // states before and after a step.
    void showScreen(const DrillScreen& s, DrillControl focus) override {
        calls << u"screen %1 %2 focus=%3"_s.arg(s.number, recordOf(s.record), nameOf(focus));
    }
    // Either name may be empty while the spaces stay. Expected texts therefore contain a double
    // space, as in "announce  incorrect", or end in a space, as in "announce limit ".
    void announce(const DrillOutcome& o, const DrillScreen&) override {
        calls << u"announce %1 %2"_s.arg(nameOf(o.announcement), nameOf(o.judged));
    }
    void openBox(DrillBox box) override {
        calls << u"box "_s + nameOf(box);
        if (onBox)
            onBox();
    }
    void startMotion(DrillMotion m) override { calls << u"motion "_s + nameOf(m); }
    void closeDrill() override { calls << u"close"_s; }
};

} // namespace

// Each test builds its own Drill, calls begin(), runs a script of acts and then compares the
// outcome, the screen or the table. No state passes from one test or row to the next. The scripted
// random source makes shuffles and swaps repeatable.
class TestDrillSession : public QObject {
    Q_OBJECT

private slots:
    void beginOpensTheFirstEntry_data();
    void beginOpensTheFirstEntry();
    void eachActShowsAndFocuses_data();
    void eachActShowsAndFocuses();
    void entryShowsNumberNoteAndSwap_data();
    void entryShowsNumberNoteAndSwap();
    void recordsReachTheTable_data();
    void recordsReachTheTable();
    void typedAnswerIsJudged_data();
    void typedAnswerIsJudged();
    void limits_data();
    void limits();
    void movesThroughTheQueue_data();
    void movesThroughTheQueue();
    void loopingShuffleShowsEachNewLap();
    void candidatesInOrderAndOnce();
    void endedSessionDoesNothing();
    void presentShowsInTheUsersOrder_data();
    void presentShowsInTheUsersOrder();
};

void TestDrillSession::beginOpensTheFirstEntry_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("boxSet");
    // Each of these modes must open on an entry with the same buttons when there are two items. 前へ
    // is off because the first entry has nothing before it.
    for (int mode = 0; mode <= 4; ++mode)
        QTest::addRow("mode %d, 2 items", mode)
            << u"mode=%1"_s.arg(mode) << 2 << false << u"1+ 2- 3+ 6+"_s << u"reveal"_s << 0;
    // The drill is over at once, and the test returns before it compares the buttons and focus.
    // The empty columns only fill the row.
    QTest::newRow("a mode outside the list selects nothing")
        << u"mode=7"_s << 3 << true << QString() << QString() << 0;
    QTest::newRow("loop: 前へ on from the start")
        << u"loop"_s << 3 << false << u"1+ 2+ 3+ 6+"_s << u"reveal"_s << 0;
    QTest::newRow("typed answers")
        << u"jsaiten"_s << 3 << false << u"1+ 2- 3+ 6+"_s << u"typed"_s << 0;
    QTest::newRow("long texts") << u"sorlm"_s << 3 << false << u"1+ 2- 3+ 6+"_s << u"reveal"_s << 1;
}

void TestDrillSession::beginOpensTheFirstEntry() {
    QFETCH(QString, options);
    QFETCH(int, items);
    QFETCH(bool, ended);
    QFETCH(QString, buttons);
    QFETCH(QString, focus);
    QFETCH(int, boxSet);
    Drill d(items, options);
    const DrillOutcome out = d.session.begin();
    QCOMPARE(out.ended, ended);
    // An ended drill has no entry on show, so the checks on screen, queue and clock below would
    // have nothing to look at.
    if (ended) {
        QCOMPARE(d.session.phase(), DrillPhase::Ended);
        return;
    }
    const DrillScreen s = d.session.screen();
    QCOMPARE(d.session.queue().position(), 0);
    // The expected number comes from the current row, because a shuffled mode may open on any
    // item. The queue position is 0 in every mode.
    QCOMPARE(s.number, u"問題No.%1 /%2"_s.arg(d.row() + 1).arg(items));
    QCOMPARE(buttonsOf(s), buttons);
    QCOMPARE(nameOf(out.focus), focus);
    QCOMPARE(out.announcement, DrillAnnouncement::Question);
    QCOMPARE(int(d.session.boxSet()), boxSet);
    QVERIFY(s.clockRunning);
    QVERIFY(!s.answerShown);
    // Compares the whole option text, so this holds only for a row with "jsaiten" alone. A row
    // that combines it with another option needs a different check.
    QCOMPARE(s.typedAnswerShown, options == u"jsaiten"_s);
    QCOMPARE(d.session.clock().questionTenths, 0);
    QCOMPARE(d.session.clock().drillTenths, 0);
}

// After the acts of a script: the buttons, where the focus goes, what is said, what moves.
void TestDrillSession::eachActShowsAndFocuses_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("acts");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<QString>("motion");
    QTest::addColumn<QString>("judged");
    QTest::addColumn<bool>("clock");
    QTest::addColumn<int>("number");

    // Revealing stops the clock. The judgement buttons appear but stay off until the answer has
    // arrived, so a quick second key press cannot judge an answer still on its way.
    QTest::newRow("reveal: judgement shown, off; the focus on the answer")
        << u""_s << u"reveal"_s << u"4- 5- 6+"_s << u"answer"_s << QString() << u"answer slide"_s
        << QString() << false << 1;
    QTest::newRow("answer arrived: judgement on, focus stays")
        << u""_s << u"reveal arrive"_s << u"4+ 5+ 6+"_s << QString() << u"answer"_s << QString()
        << QString() << false << 1;
    // Without anime the judgement moves on within the same act: question 2 is shown, its clock
    // runs, and the outcome carries both the new question and the judgement on the old one.
    QTest::newRow("judged, no anime: the next question at once")
        << u""_s << u"reveal arrive ok"_s << u"1+ 2+ 3+ 6+"_s << u"reveal"_s << u"question"_s
        << QString() << u"correct"_s << true << 2;
    // The number is still 1, since the item changes only at the slide's middle. The other buttons
    // are off by then, so the focus goes to 終了.
    QTest::newRow("judged, anime: all off, focus on 終了, the question slides out")
        << u"anime"_s << u"reveal arrive wrong"_s << u"1- 2- 3- 6-"_s << u"end"_s << QString()
        << u"question out"_s << u"incorrect"_s << false << 1;
    // The middle swaps in the next item, but the question buttons and the clock wait for the end
    // of the slide. Only 削除候補 works already.
    QTest::newRow("anime, midway: the next item, 削除候補 back on")
        << u"anime"_s << u"reveal arrive wrong mid"_s << u"1- 2- 3- 6+"_s << QString() << QString()
        << QString() << QString() << false << 2;
    // The judgement was made three acts earlier. The session has to remember it through the slide,
    // so that it can be announced together with the new question.
    QTest::newRow("anime, finished: the question, with the judgement said")
        << u"anime"_s << u"reveal arrive wrong slide"_s << u"1+ 2+ 3+ 6+"_s << u"reveal"_s
        << u"question"_s << QString() << u"incorrect"_s << true << 2;
    QTest::newRow("次へ, no anime") << u""_s << u"next"_s << u"1+ 2+ 3+ 6+"_s << u"reveal"_s
                                    << u"question"_s << QString() << QString() << true << 2;
    QTest::newRow("次へ, anime: the question vanishes to the left")
        << u"anime"_s << u"next"_s << u"1- 2- 3- 6-"_s << u"end"_s << QString() << u"skip forward"_s
        << QString() << false << 1;
    // The first slide must be finished before 前へ is on again, hence "slide" between the two moves.
    QTest::newRow("前へ, anime: to the right")
        << u"anime"_s << u"next slide prev"_s << u"1- 2- 3- 6-"_s << u"end"_s << QString()
        << u"skip backward"_s << QString() << false << 2;
    QTest::newRow("前へ back on the first entry: off again")
        << u""_s << u"next prev"_s << u"1+ 2- 3+ 6+"_s << u"reveal"_s << u"question"_s << QString()
        << QString() << true << 1;
    QTest::newRow("typed answers: a new question waits in the typed-answer box")
        << u"jsaiten"_s << u"next"_s << u"1+ 2+ 3+ 6+"_s << u"typed"_s << u"question"_s << QString()
        << QString() << true << 2;
    // Flagging turns off the very button that was used, so the focus needs another place. The rows
    // below show that this depends on the phase.
    QTest::newRow("削除候補 on an open question: the focus stays with the question")
        << u""_s << u"flag"_s << u"1+ 2- 3+ 6-"_s << u"reveal"_s << QString() << QString()
        << QString() << true << 1;
    QTest::newRow("削除候補 while the answer slides: the focus on the answer")
        << u""_s << u"reveal flag"_s << u"4- 5- 6-"_s << u"answer"_s << QString() << QString()
        << QString() << false << 1;
    // Nothing was typed, which counts as wrong, so the focus returns to the button that the
    // session had chosen when the answer arrived.
    QTest::newRow("削除候補, typed answer wrong: back to 不正解")
        << u"jsaiten"_s << u"reveal arrive flag"_s << u"4+ 5+ 6-"_s << u"incorrect"_s << QString()
        << QString() << QString() << false << 1;
    QTest::newRow("削除候補 while the next question slides in: 終了 keeps the focus")
        << u"anime"_s << u"reveal arrive ok mid flag"_s << u"1- 2- 3- 6-"_s << u"end"_s << QString()
        << QString() << QString() << false << 2;
    // Acts whose buttons are off or hidden do nothing.
    QTest::newRow("judging an open question") << u""_s << u"ok"_s << u"1+ 2- 3+ 6+"_s << QString()
                                              << QString() << QString() << QString() << true << 1;
    // Without "arrive" the judgement is ignored: the outcome is empty and the answer goes on
    // sliding.
    QTest::newRow("judging while the answer slides")
        << u""_s << u"reveal ok"_s << u"4- 5- 6+"_s << QString() << QString() << QString()
        << QString() << false << 1;
    QTest::newRow("前へ on the first entry without loop")
        << u""_s << u"prev"_s << u"1+ 2- 3+ 6+"_s << QString() << QString() << QString()
        << QString() << true << 1;
    QTest::newRow("次へ while the answer is shown")
        << u""_s << u"reveal arrive next"_s << u"4+ 5+ 6+"_s << QString() << QString() << QString()
        << QString() << false << 1;
    // The second item is already in place but its question is not open yet, so the reveal does
    // nothing.
    QTest::newRow("解答 during the switching slide")
        << u"anime"_s << u"next mid reveal"_s << u"1- 2- 3- 6+"_s << QString() << QString()
        << QString() << QString() << false << 2;
}

void TestDrillSession::eachActShowsAndFocuses() {
    QFETCH(QString, options);
    QFETCH(QString, acts);
    QFETCH(QString, buttons);
    QFETCH(QString, focus);
    QFETCH(QString, announced);
    QFETCH(QString, motion);
    QFETCH(QString, judged);
    QFETCH(bool, clock);
    QFETCH(int, number);
    Drill d(3, options);
    d.session.begin();
    // The outcome belongs to the last act of the script, while the screen shows the sum of all of
    // them.
    const DrillOutcome out = d.run(acts);
    const DrillScreen s = d.session.screen();
    QCOMPARE(buttonsOf(s), buttons);
    QCOMPARE(nameOf(out.focus), focus);
    QCOMPARE(nameOf(out.announcement), announced);
    QCOMPARE(nameOf(out.motion), motion);
    QCOMPARE(nameOf(out.judged), judged);
    QCOMPARE(s.clockRunning, clock);
    QCOMPARE(s.number, u"問題No.%1 /3"_s.arg(number));
    // Scripts in this table must stay inside the drill's three items.
    QVERIFY(!out.ended);
}

void TestDrillSession::entryShowsNumberNoteAndSwap_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("importance");
    QTest::addColumn<QString>("options");
    QTest::addColumn<float>("draw");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("swapped");
    QTest::newRow("hint") << u"+hint"_s << u"0"_s << u""_s << 0.0f << u"hint"_s << u"hint"_s
                          << false;
    QTest::newRow("plain note waits for the answer")
        << u"plain"_s << u"0"_s << u""_s << 0.0f << QString() << u"plain"_s << false;
    QTest::newRow("hidden note") << u"-secret"_s << u"1"_s << u""_s << 0.0f << u"(重要度：1)"_s
                                 << u"(重要度：1)"_s << false;
    QTest::newRow("importance 2") << u"plain"_s << u"2"_s << u""_s << 0.0f << u"(重要度：2)"_s
                                  << u"plain(重要度：2)"_s << false;
    // The limit is inclusive: a draw of 0.3 swaps question and answer, and 0.31 does not.
    QTest::newRow("rirekae, 0.3 swaps")
        << QString() << u"0"_s << u"rirekae"_s << 0.3f << QString() << QString() << true;
    QTest::newRow("rirekae, above 0.3")
        << QString() << u"0"_s << u"rirekae"_s << 0.31f << QString() << QString() << false;
    // The draw is low enough to swap, but without rirekae it has no effect.
    QTest::newRow("no rirekae, 0.1")
        << QString() << u"0"_s << u""_s << 0.1f << QString() << QString() << false;
}

void TestDrillSession::entryShowsNumberNoteAndSwap() {
    QFETCH(QString, note);
    QFETCH(QString, importance);
    QFETCH(QString, options);
    QFETCH(float, draw);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, swapped);
    std::vector<Item> items = numbered(20);
    // The third item gets a record of its own, which must appear unchanged whether or not the item
    // is shown swapped.
    items[2] =
        withRecord(Item::withEmptyRecord(u"q3"_s, u"a3"_s, note, importance), u"4|3|75|2.5"_s);
    Drill d(std::move(items), options);
    // Set before begin(), because the first entry already takes a draw.
    d.random.values = {draw};
    d.session.begin();
    d.run(u"next next"_s);
    DrillScreen s = d.session.screen();
    QCOMPARE(s.number, u"問題No.3 /20"_s);
    QCOMPARE(s.question, swapped ? u"a3"_s : u"q3"_s);
    QCOMPARE(s.answer, swapped ? u"q3"_s : u"a3"_s);
    QCOMPARE(s.noteLine, before);
    QCOMPARE(recordOf(s.record), u"4|3|75|2.5"_s);
    // One draw for each showing, whatever the options.
    QCOMPARE(d.random.drawn, size_t(3));
    // The note is compared again only now, as a plain note stays hidden until the answer is out.
    d.run(u"reveal arrive"_s);
    QCOMPARE(d.session.screen().noteLine, after);
}

// What each script leaves in the table's rows: "asked|correct|rate|average".
void TestDrillSession::recordsReachTheTable_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("acts");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("ended");
    // The two untouched states: a new item, and the second item with its history. Seeing one of
    // them in a result means that nothing was written to that row.
    const QString start = u"0|0|0|0"_s, second = u"3|1|33.3|5"_s;
    QTest::newRow("a new item after 4.3 s, correct")
        << u""_s << u"tick:43 reveal arrive ok"_s << QStringList{u"1|1|100|4.3"_s, second, start}
        << false;
    // The average is (3 * 5 + 9) / 4 = 6, and 1 correct of 4 asked is 25.
    QTest::newRow("second item after 9 s, wrong: average 6")
        << u""_s << u"next tick:90 reveal arrive wrong"_s
        << QStringList{start, u"4|1|25|6"_s, start} << false;
    QTest::newRow("of course correct on a first answer: 200%")
        << u""_s << u"conf reveal arrive ok"_s << QStringList{u"1|2|200|0"_s, second, start}
        << false;
    // Asked goes to 4 and jamiss takes the only correct answer away. With no time passed the
    // average is 15 / 4 = 3.75, stored as 3.8.
    QTest::newRow("confident and wrong, jamiss")
        << u"jamiss"_s << u"next conf reveal arrive wrong"_s
        << QStringList{start, u"4|0|0|3.8"_s, start} << false;
    QTest::newRow("confident and wrong, no jamiss")
        << u""_s << u"next conf reveal arrive wrong"_s << QStringList{start, u"4|1|25|3.8"_s, start}
        << false;
    QTest::newRow("confident switched twice counts once")
        << u""_s << u"conf conf reveal arrive ok"_s << QStringList{u"1|1|100|0"_s, second, start}
        << false;
    // Confidence belongs to one showing. If it survived the two moves, this would end as
    // 1|2|200|0.
    QTest::newRow("confidence ends with 次へ")
        << u""_s << u"conf next prev reveal arrive ok"_s
        << QStringList{u"1|1|100|0"_s, second, start} << false;
    // The judgement on the last item must reach the table before the session ends, or the final
    // answer would be lost.
    QTest::newRow("the last judgement is written, then the drill ends")
        << u""_s << u"next next tick:10 reveal arrive ok"_s
        << QStringList{start, second, u"1|1|100|1"_s} << true;
    QTest::newRow("次へ counts nothing, also past the end")
        << u""_s << u"tick:20 next next next"_s << QStringList{start, second, start} << true;
    // Revealing changes only the record on show. The table gets it with the judgement, so ending
    // first leaves 3|1|33.3|5 in place.
    QTest::newRow("終了 with a revealed answer keeps the old record")
        << u""_s << u"next tick:90 reveal arrive end"_s << QStringList{start, second, start}
        << true;
    // The record is written when the answer is judged and not when the slide is over, so ending in
    // between loses nothing.
    QTest::newRow("anime: judged, then 終了 during the slide keeps the judgement")
        << u"anime"_s << u"tick:50 reveal arrive ok end"_s
        << QStringList{u"1|1|100|5"_s, second, start} << true;
    // The limit is 1 s, so the 11th tick passes it. One correct answer is taken away, 1 - 1 = 0,
    // and the skip still writes that, while the asked count and average stay.
    QTest::newRow("次へ past the limit with tover keeps the penalty")
        << u"time1=1 tover"_s << u"next tick:11 next"_s << QStringList{start, u"3|0|0|5"_s, start}
        << false;
    QTest::newRow("anime: 次へ past the limit, then 終了, keeps the penalty")
        << u"anime time1=1 tover"_s << u"next slide tick:11 next end"_s
        << QStringList{start, u"3|0|0|5"_s, start} << true;
    // The penalty makes it 0 correct, and the judgement then adds one: 1 of 4 is 25. The average
    // stays at 5, because a time past the limit is not averaged in.
    QTest::newRow("past the limit with tover, then correct: the penalty stays counted")
        << u"time1=1 tover"_s << u"next tick:11 reveal arrive ok"_s
        << QStringList{start, u"4|1|25|5"_s, start} << false;
    // With loop on, 前へ from the first entry lands on the third item, so that row gets the
    // judgement.
    QTest::newRow("loop: past the last entry to the first")
        << u"loop"_s << u"prev reveal arrive ok"_s << QStringList{start, second, u"1|1|100|0"_s}
        << false;
}

void TestDrillSession::recordsReachTheTable() {
    QFETCH(QString, options);
    QFETCH(QString, acts);
    QFETCH(QStringList, rows);
    QFETCH(bool, ended);
    std::vector<Item> items = numbered(3);
    items[1] = withRecord(items[1], u"3|1|33.3|5"_s);
    Drill d(std::move(items), options);
    d.session.begin();
    d.run(acts);
    // All three rows are compared, so a record written to the wrong item fails as well.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(d.stored(row), rows[row]);
    QCOMPARE(d.session.phase() == DrillPhase::Ended, ended);
    if (ended) {
        // Ending also sets both clocks back to zero, whatever time had passed before.
        QCOMPARE(d.session.clock().questionTenths, 0);
        QCOMPARE(d.session.clock().drillTenths, 0);
    }
}

void TestDrillSession::typedAnswerIsJudged_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("shown");
    QTest::newRow("spaces and case")
        << u"_apple_"_s << u"jsaiten"_s << u"correct"_s << u"(Your.) apple "_s;
    QTest::newRow("one letter more")
        << u"Apples"_s << u"jsaiten"_s << u"incorrect"_s << u"(Your.)Apples"_s;
    QTest::newRow("nothing typed")
        << QString() << u"jsaiten"_s << u"incorrect"_s << u"(Your.)-無回答-"_s;
    // The draw of 0.1 swaps the item here, so the typed text has to match what is stored as the
    // question.
    QTest::newRow("shown swapped: the question is the answer")
        << u"りんご"_s << u"jsaiten rirekae"_s << u"correct"_s << u"(Your.)りんご"_s;
}

void TestDrillSession::typedAnswerIsJudged() {
    QFETCH(QString, typed);
    QFETCH(QString, options);
    QFETCH(QString, focus);
    QFETCH(QString, shown);
    Drill d({Item::withEmptyRecord(u"りんご"_s, u"Apple"_s, {}, u"0"_s),
             Item::withEmptyRecord(u"q2"_s, u"a2"_s, {}, u"0"_s)},
            options);
    // The low draw is set for every row, but it swaps only where rirekae is on.
    d.random.values = {0.1f};
    d.session.begin();
    d.run(u"type:"_s + typed);
    // The text can be changed only until the reveal. It is locked while the answer slides in, so
    // what gets judged is what was typed before.
    QVERIFY(d.session.screen().typedAnswerEditable);
    d.run(u"reveal"_s);
    QVERIFY(!d.session.screen().typedAnswerEditable);
    QVERIFY(d.session.screen().typedAnswerShown); // the answer slides over it
    const DrillOutcome arrived = d.run(u"arrive"_s);
    // The session compares the texts and puts the focus on the matching button, but it does not
    // judge: that still takes the act at the end of the test.
    QCOMPARE(nameOf(arrived.focus), focus);
    DrillScreen s = d.session.screen();
    QCOMPARE(s.typedAnswer, shown);
    QVERIFY(!s.typedAnswerShown && s.answerShown);
    // The answer and the typed answer take turns; the focus goes back to the chosen button.
    QCOMPARE(nameOf(d.run(u"showtyped"_s).focus), focus);
    s = d.session.screen();
    QVERIFY(s.typedAnswerShown && !s.answerShown);
    QCOMPARE(nameOf(d.run(u"showanswer"_s).focus), focus);
    s = d.session.screen();
    QVERIFY(!s.typedAnswerShown && s.answerShown);
    // Follows the suggested button and so moves to the second item, where the typed-answer box
    // must be empty and open for typing again.
    d.run(focus == u"correct"_s ? u"ok"_s : u"wrong"_s);
    s = d.session.screen();
    QCOMPARE(s.typedAnswer, QString());
    QVERIFY(s.typedAnswerShown && s.typedAnswerEditable);
}

// Ticks and the boxes they open: "whole drill" and "question" in the order they came.
void TestDrillSession::limits_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("acts");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shown");
    const QString r = u"4|2|50|7"_s;
    // Both limits are 0 here, which means none, even after 40000 ticks or 4000 s.
    QTest::newRow("no limits: no box ever")
        << u""_s << r << u"tick:40000"_s << QStringList() << u"問題No.1 /10"_s << r;
    // time1 is in seconds, so 3 means 30 ticks. The limit has to be passed and not just reached,
    // which is why the next row needs 31.
    QTest::newRow("time1 = 3: not at 3.0 s")
        << u"time1=3 tover"_s << r << u"tick:30"_s << QStringList() << u"問題No.1 /10"_s << r;
    // The record on screen goes from 4|2|50 to 4|1|25, and the average is left alone.
    QTest::newRow("time1 = 3: at 3.1 s, with the penalty")
        << u"time1=3 tover"_s << r << u"tick:31"_s << QStringList{u"question"_s}
        << u"問題No.1 /10 (Slowdown)"_s << u"4|1|25|7"_s;
    QTest::newRow("once per showing")
        << u"time1=3 tover"_s << r << u"tick:500"_s << QStringList{u"question"_s}
        << u"問題No.1 /10 (Slowdown)"_s << u"4|1|25|7"_s;
    // Without the limit the average would become (4 * 7 + 3.1) / 5 = 6.2. Past the limit the 7
    // stays.
    QTest::newRow("revealing keeps the average")
        << u"time1=3 tover"_s << r << u"tick:31 reveal arrive"_s << QStringList{u"question"_s}
        << u"問題No.1 /10 (Slowdown)"_s << u"4|1|25|7"_s;
    QTest::newRow("without tover no penalty")
        << u"time1=3"_s << r << u"tick:31"_s << QStringList{u"question"_s}
        << u"問題No.1 /10 (Slowdown)"_s << r;
    QTest::newRow("tover with no correct answer changes nothing")
        << u"time1=3 tover"_s << u"4|0|0|7"_s << u"tick:31"_s << QStringList{u"question"_s}
        << u"問題No.1 /10 (Slowdown)"_s << u"4|0|0|7"_s;
    // time2 is in minutes, so 1 means 600 ticks. Only time with an open question counts: 400 + 150
    // + 51 = 601 passes the limit, and the 5000 ticks after the first reveal do not.
    QTest::newRow("time2 = 1: counts only open questions, marks every later one")
        << u"time2=1"_s << r
        << u"tick:400 reveal tick:5000 arrive ok tick:150 reveal arrive ok tick:51"_s
        << QStringList{u"whole drill"_s} << u"問題No.3 /10 (Time Over)"_s << u"0|0|0|0"_s;
    QTest::newRow("time2: the next question is marked too")
        << u"time2=1"_s << r << u"tick:601 next"_s << QStringList{u"whole drill"_s}
        << u"問題No.2 /10 (Time Over)"_s << u"0|0|0|0"_s;
    // 60 s and 1 minute are both passed at tick 601, but a tick opens one box at most. The whole
    // drill's limit also costs a correct answer under tover: 3 becomes 2, and 2 of 4 is 50.
    QTest::newRow("both in one tick: the whole drill's first, the question's next tick")
        << u"time1=60 time2=1 tover"_s << u"4|3|75|0"_s << u"tick:601"_s
        << QStringList{u"whole drill"_s} << u"問題No.1 /10 (Time Over)"_s << u"4|2|50|0"_s;
    // The question's own limit follows one tick later with a second penalty, 2 becomes 1, and both
    // marks then stand on the label.
    QTest::newRow("both: and one tick later")
        << u"time1=60 time2=1 tover"_s << u"4|3|75|0"_s << u"tick:602"_s
        << QStringList{u"whole drill"_s, u"question"_s} << u"問題No.1 /10 (Time Over) (Slowdown)"_s
        << u"4|1|25|0"_s;
    // 55 minutes are 33000 ticks, more than a signed 16-bit count can hold, so the drill's clock
    // must be wider than that.
    QTest::newRow("time2 = 55 is reached too")
        << u"time2=55"_s << r << u"tick:33001"_s << QStringList{u"whole drill"_s}
        << u"問題No.1 /10 (Time Over)"_s << r;
}

void TestDrillSession::limits() {
    QFETCH(QString, options);
    QFETCH(QString, record);
    QFETCH(QString, acts);
    QFETCH(QStringList, boxes);
    QFETCH(QString, number);
    QFETCH(QString, shown);
    std::vector<Item> items = numbered(10);
    items[0] = withRecord(items[0], record);
    Drill d(std::move(items), options);
    d.session.begin();
    d.run(acts);
    QCOMPARE(d.boxes, boxes);
    QCOMPARE(d.session.screen().number, number);
    QCOMPARE(recordOf(d.session.screen().record), shown);
}

// Which item each step shows: the item numbers in order, "end" once the drill is over.
void TestDrillSession::movesThroughTheQueue_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("acts");
    QTest::addColumn<QString>("shown");
    QTest::newRow("straight, no loop: to the end")
        << u""_s << u"next next next"_s << u"1 2 3 end"_s;
    QTest::newRow("前へ from the second") << u""_s << u"next prev"_s << u"1 2 1"_s;
    QTest::newRow("loop: wraps both ways") << u"loop"_s << u"prev next next"_s << u"1 3 1 2"_s;
    // Each move gives two entries: the item is unchanged after 前へ or 次へ itself and changes only
    // with the slide.
    QTest::newRow("loop, anime: wraps at the slide's middle")
        << u"loop anime"_s << u"prev slide next slide"_s << u"1 1 3 3 1"_s;
    // The last word is "mid" alone, so the end is seen to come from the slide's middle and not
    // from its finish.
    QTest::newRow("anime: the end comes at the slide's middle")
        << u"anime"_s << u"next slide next slide next mid"_s << u"1 1 2 2 3 3 end"_s;
}

void TestDrillSession::movesThroughTheQueue() {
    QFETCH(QString, options);
    QFETCH(QString, acts);
    QFETCH(QString, shown);
    Drill d(3, options);
    d.session.begin();
    // The opening item goes in first, so the list is one longer than the script.
    QStringList seen{QString::number(d.row() + 1)};
    for (const QString& word : acts.split(u' ')) {
        const DrillOutcome out = d.act(word);
        // The row is read only while the drill goes on, as an ended drill has no current item to
        // name.
        seen << (out.ended ? u"end"_s : QString::number(d.row() + 1));
    }
    QCOMPARE(seen.join(u' '), shown);
}

// Passing either end of a looping shuffle drill adds a lap of every item; the label names the
// item the queue stands on, and the lap never begins with the item just left.
void TestDrillSession::loopingShuffleShowsEachNewLap() {
    Drill d(4, u"mode=1 loop"_s);
    // Fixed draws make the shuffle the same on each run. There are fewer values than draws over
    // the whole walk, so they repeat.
    d.random.values = {0.1f, 0.7f, 0.35f, 0.9f, 0.5f, 0.05f, 0.65f};
    d.session.begin();
    int previous = d.row();
    for (int step = 0; step < 12; ++step) {
        // Steps 4 and 9 go back and the others forward. The fourth 次へ leaves the first lap of four
        // items, so step 4 returns across the seam between two laps.
        d.run(step % 5 == 4 ? u"prev"_s : u"next"_s);
        const int row = d.row();
        QCOMPARE(d.session.screen().number, u"問題No.%1 /4"_s.arg(row + 1));
        QCOMPARE(d.session.screen().question, u"q%1"_s.arg(row + 1));
        // Neighbouring entries must differ in both directions, also where one lap meets the next.
        QVERIFY2(row != previous, qPrintable(u"step %1"_s.arg(step)));
        previous = row;
    }
    // Four items make a first lap of four entries, so a longer queue shows that a lap was added
    // and the old one kept.
    QVERIFY(d.session.queue().length() > 4);
    QVERIFY(d.session.phase() != DrillPhase::Ended);
}

void TestDrillSession::candidatesInOrderAndOnce() {
    Drill d(8, u"loop"_s);
    d.session.begin();
    // Walks forward until the wanted row is on show, which needs loop to get past the end and a
    // row from 0 to 7 to stop at all. A failed QVERIFY leaves only this lambda, not the whole
    // test.
    const auto flagRow = [&](int row) {
        while (d.row() != row)
            d.run(u"next"_s);
        QVERIFY(d.session.screen().flagEnabled);
        QCOMPARE(d.run(u"flag"_s).box, DrillBox::None);
        QVERIFY(!d.session.screen().flagEnabled);
    };
    flagRow(6);
    flagRow(1);
    // Shown with question and answer swapped, the entry still holds the real question.
    d.run(u"set:loop,rirekae"_s);
    // The swap is decided at each showing, so this takes effect from the next move on.
    d.random.values = {0.1f};
    // Rows are flagged in the order 6, 1, 4, yet the list below must come out by item number: 2,
    // 5, 7.
    flagRow(4);
    QCOMPARE(d.session.screen().question, u"a5"_s);
    QStringList entries;
    for (int p = 0; p < d.session.candidates().count(); ++p)
        entries << d.session.candidates().text(p);
    QCOMPARE(entries, (QStringList{u"2：q2"_s, u"5：q5"_s, u"7：q7"_s}));
    // A flagged item coming back cannot be flagged again.
    d.run(u"next next next next next next next next"_s);
    // Eight steps through a loop of eight items lead back to the row flagged last.
    QCOMPARE(d.row(), 4);
    QVERIFY(!d.session.screen().flagEnabled);
    // Sent although the button is off: the session must refuse by itself and not add the item
    // twice.
    QCOMPARE(d.run(u"flag"_s).box, DrillBox::None);
    QCOMPARE(d.session.candidates().count(), 3);
}

void TestDrillSession::endedSessionDoesNothing() {
    Drill d(2, u""_s);
    d.session.begin();
    QVERIFY(d.run(u"end"_s).ended);
    for (const QString& act : {u"reveal"_s, u"next"_s, u"flag"_s, u"end"_s, u"tick:1000"_s,
                               u"conf"_s, u"mid"_s, u"fin"_s}) {
        const DrillOutcome out = d.run(act);
        // Only the act that ends the drill reports it. If later acts did so again, a caller could
        // close the drill a second time.
        QVERIFY2(!out.ended && out.focus == DrillControl::None && out.box == DrillBox::None,
                 qPrintable(act));
    }
    // The loop also sent "conf" and "flag", so these checks show that they left nothing behind.
    QVERIFY(!d.session.isConfident());
    QCOMPARE(d.session.candidates().count(), 0);
    QCOMPARE(d.stored(0), u"0|0|0|0"_s);
}

void TestDrillSession::presentShowsInTheUsersOrder_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("act");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("judged: the next question, then its announcement")
        << u""_s << u"reveal arrive"_s << u"ok"_s
        << QStringList{u"screen 問題No.2 /2 0|0|0|0 focus=reveal"_s,
                       u"announce question correct"_s};
    // Closing comes first, so the judgement is said after the drill has gone. The double space
    // stands for the missing announcement name.
    QTest::newRow("the drill closes, then its last judgement is said")
        << u""_s << u"next reveal arrive"_s << u"wrong"_s
        << QStringList{u"close"_s, u"announce  incorrect"_s};
    // The record already counts the answer, 3 of 3, while the number is still 1, because the next
    // item waits for the slide.
    QTest::newRow("anime: the screen, then the slide")
        << u"anime"_s << u"reveal arrive"_s << u"ok"_s
        << QStringList{u"screen 問題No.1 /2 3|3|100|0 focus=end"_s, u"motion question out"_s};
    // Ten ticks reach 1.0 s without passing it, so the limit falls on the single tick under test.
    // The screen comes twice: before the box with 2|2|100, and after it with the penalty, 2|1|50.
    QTest::newRow("a limit: marked, said, the box, then the penalty")
        << u"time1=1 tover"_s << u"tick:10"_s << u"tick:1"_s
        << QStringList{u"screen 問題No.1 /2 (Slowdown) 2|2|100|0 focus="_s, u"announce limit "_s,
                       u"box question"_s, u"screen 問題No.1 /2 (Slowdown) 2|1|50|0 focus="_s};
}

void TestDrillSession::presentShowsInTheUsersOrder() {
    QFETCH(QString, options);
    QFETCH(QString, before);
    QFETCH(QString, act);
    QFETCH(QStringList, calls);
    std::vector<Item> items = numbered(2);
    // Two correct answers leave the penalty something to take away, so its effect can be seen on
    // the second screen.
    items[0] = withRecord(items[0], u"2|2|100|0"_s);
    Drill d(std::move(items), options);
    d.session.begin();
    d.run(before);
    RecordingView view;
    DrillOutcome out;
    if (act == u"tick:1"_s) {
        // Calls the session directly, because the script's tick act closes the box itself. The
        // penalty would then be counted before present() shows the first screen.
        out = d.session.tick();
    } else {
        out = d.act(act);
    }
    present(d.session, out, view);
    QCOMPARE(view.calls, calls);
}

// Defines main() for this file, so it has to be built as a test program of its own.
QTEST_APPLESS_MAIN(TestDrillSession)
#include "tst_drillsession.moc"
