// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeTimers.h"
#include "support/MainWindowFixture.h"
#include "support/NumberedItems.h"
#include "ui/Form11.h"
#include "ui/Form2.h"
#include "ui/Form6.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

using test::numbered;

// A main window on fakes with its drill on hand-driven timers.
struct Drill : test::MainWindowFixture {
    // The drill gets its timers from here, so no time passes by itself: the tests call clockTick,
    // answerSlideTick and switchingTick directly. The factory also records the intervals the drill
    // asked for, which startOpensTheDrillInEveryMode compares.
    test::ManualTimerFactory timers;
    // A guarded pointer, because the drill window is deleted some time after it ends. It then
    // turns null, which is why the loops below test it before each tick and ended() accepts null
    // as well as hidden.
    QPointer<Form2> f;

    // The timers are handed over before any drill can start, since a drill started earlier would
    // run on real ones. The default selected of -1 is passed on to fill;
    // endingWithARevealedAnswerKeepsTheRecord passes a real row to see that it survives the drill.
    explicit Drill(std::vector<Item> items, int selected = -1) {
        window.setDrillTimers(timers);
        fill(std::move(items), selected);
        window.show();
    }
    explicit Drill(int n) : Drill(numbered(n)) {}
    // Reads the current options, lets the caller change some and writes the whole set back, so
    // later calls add to earlier ones. candidatesGoToTheDeletionWindow relies on this: it turns
    // rirekae on in the middle of a drill and keeps loop as it was.
    void set(const std::function<void(Options&)>& change) {
        Options o = options.values();
        change(o);
        options.setValues(o);
    }
    // Starts the drill through the same action the user triggers and remembers its window for the
    // other helpers. The result is null when the start is refused, so tests can put the call
    // straight into QVERIFY. The helpers that go through f without a check may be used only after
    // a successful start.
    Form2* start() {
        window.findChild<QAction*>(u"skaisi"_s)->trigger();
        f = window.drillWindow();
        return f;
    }

    // Looks a child up by object name and type. A wrong name or a type that does not match gives
    // null, and f itself must still exist. Once the drill has been deleted, neither this nor b,
    // label or number may be called.
    template <class T = QWidget> T* c(const QString& name) const { return f->findChild<T*>(name); }
    QPushButton* b(const QString& name) const { return c<QPushButton>(name); }
    QString label(const QString& name) const { return c<QLabel>(name)->text(); }
    QString number() const { return label(u"Label1"_s); }
    // The boxes of set 0 are line edits and those of set 1 plain text edits, so question() and
    // answer() work for either set. Whatever is not a QLineEdit is cast without a check: pass no
    // other kind of widget.
    static QString textOf(const QWidget* box) {
        if (const auto* line = qobject_cast<const QLineEdit*>(box))
            return line->text();
        return static_cast<const QPlainTextEdit*>(box)->toPlainText();
    }
    QString question() const { return textOf(f->questionBox()); }
    QString answer() const { return textOf(f->answerBox()); }
    // Asks the drill window for its own focus child, not the application. That answer does not
    // depend on the window being active, so tests that use only this need not wait for activation.
    // An empty string means that no child has the focus.
    QString focus() const {
        const QWidget* w = f->focusWidget();
        return w ? w->objectName() : QString();
    }
    // "asked|correct|rate|average" as the record labels show it.
    QString shownRecord() const {
        return label(u"syukaisu"_s) + u'|' + label(u"seikaisu"_s) + u'|' + label(u"seitou"_s) +
               u'|' + label(u"heikint"_s);
    }
    // Reads the item's strings as the document holds them, in the same order as shownRecord but
    // without units. A rate shown as "33.3%" is stored as "33.3", and a time shown as "5秒" as "5".
    QString stored(int row) {
        const Item& i = document.items().at(row);
        return i.timesAsked + u'|' + i.timesCorrect + u'|' + i.correctRate + u'|' + i.averageTime;
    }
    // Which of 解答/前へ/次へ/正解/不正解 are shown, and of those which are enabled: "1+ 2- 3+".
    QString buttons() const {
        // isHidden reports what was set on the button itself, where isVisible would also be false
        // whenever the window is not on the screen. Right after a reveal the result is "4- 5-":
        // the judgement pair is shown but still off, and buttons 1 to 3 are left out.
        QStringList out;
        for (int k = 1; k <= 5; ++k) {
            const QPushButton* button = b(u"Command%1"_s.arg(k));
            if (!button->isHidden())
                out << QString::number(k) + (button->isEnabled() ? u'+' : u'-');
        }
        return out.join(u' ');
    }

    // One tick stands for a tenth of a second, so tick3(43) lets 4.3 seconds pass. It stops early
    // when the drill window has been deleted.
    void tick3(int n) {
        for (int i = 0; i < n && f; ++i)
            f->clockTick();
    }
    // Runs the answer slide to its end; returns the number of ticks.
    int slide() {
        // The cap of 1000 turns a slide that never finishes into a failed check instead of a test
        // that hangs. With the animation off the reveal still needs one tick here before the
        // judgement buttons turn on.
        int ticks = 0;
        while (f && f->answerSlideActive() && ticks < 1000) {
            f->answerSlideTick();
            ++ticks;
        }
        return ticks;
    }
    // Runs the switching animation to its end.
    int settle() {
        // Works like slide() for the change of question, with the same cap. When no switching is
        // under way it does nothing, so tests can call it whether the animation is on or off.
        int ticks = 0;
        while (f && f->switchingActive() && ticks < 1000) {
            f->switchingTick();
            ++ticks;
        }
        return ticks;
    }
    // Must run to the end of the slide: the judgement buttons are disabled until then, and click()
    // on a disabled button does nothing. Tests that look at the state during the slide therefore
    // click Command1 themselves.
    void reveal() {
        b(u"Command1"_s)->click();
        slide();
    }
    // Needs a finished reveal before it. After the last question of a drill that does not loop,
    // settle() also carries the drill through to its end.
    void judge(bool correct) {
        b(correct ? u"Command4"_s : u"Command5"_s)->click();
        settle();
    }
    // One whole question: let the time run, reveal, judge. answerAfter(43, true) on an item
    // without a record stores "1|1|100|4.3".
    void answerAfter(int tenths, bool correct) {
        tick3(tenths);
        reveal();
        judge(correct);
    }
    // The window is hidden at once when the drill ends but deleted only later, so either state
    // counts as ended.
    bool ended() const { return !f || f->isHidden(); }
    // Null as long as no deletion window exists, which is also how the tests prove that a drill
    // without candidates opens none.
    Form6* deletionWindow() const { return window.findChild<Form6*>(); }
};

const QString noEntries = u"出題する問題を絞り込んだ結果、該当する問題が１問もありませんでした。"_s;

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data is not a test: it fills the table for the slot of the same name, which then runs once for
// each row.
class TestForm2 : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so the change of settings is in force before a window is
    // built.
    void initTestCase() { test::useScratchSettings(); }
    // Runs after each test and each data row. Deferred deletions are normally carried out by a
    // running event loop, which most of these tests do not have. Sending them here keeps the
    // windows of one test from still existing in the next, where a search through the top-level
    // widgets would find them.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void startRefusesTooSmallAGroup_data();
    void startRefusesTooSmallAGroup();
    void startOpensTheDrillInEveryMode_data();
    void startOpensTheDrillInEveryMode();
    void modeThatSelectsNothingShowsTheBox();
    void boxSetsAndColours_data();
    void boxSetsAndColours();
    void layoutFollowsTheRules_data();
    void layoutFollowsTheRules();
    void straightDrillWritesEachJudgementAndEnds_data();
    void straightDrillWritesEachJudgementAndEnds();
    void revealSlidesTheAnswerAndShowsTheNote_data();
    void revealSlidesTheAnswerAndShowsTheNote();
    void switchingSlidesOutAndInToTheCentre();
    void typedAnswerIsJudgedByFocus_data();
    void typedAnswerIsJudgedByFocus();
    void typedAnswerAndAnswerSwitch();
    void typedAnswerBoxTakesEnterToReveal();
    void confidentModeByTheRightButton_data();
    void confidentModeByTheRightButton();
    void confidentModeEndsWithTheQuestion();
    void rightButtonSwitchesAnEnabledRevealAtEachPress_data();
    void rightButtonSwitchesAnEnabledRevealAtEachPress();
    void focusMovesOnceAtEachAct_data();
    void focusMovesOnceAtEachAct();
    void accessKeysActOnTheShownSet();
    void keysMashedDuringTheSlidesDoNoHarm_data();
    void keysMashedDuringTheSlidesDoNoHarm();
    void questionLimitMarksAndPenalises();
    void drillLimitMarksEveryLaterQuestion();
    void clockStandsStillWhileItsBoxIsOpen();
    void limitBoxHandsTheKeyboardBack_data();
    void limitBoxHandsTheKeyboardBack();
    void nextAndPreviousWithoutCounting_data();
    void nextAndPreviousWithoutCounting();
    void candidatesGoToTheDeletionWindow();
    void deletionWindowAfterADrillTakesItsAccessKeys_data();
    void deletionWindowAfterADrillTakesItsAccessKeys();
    void flaggingLeavesTheFocusWhereTheQuestionNeedsIt_data();
    void flaggingLeavesTheFocusWhereTheQuestionNeedsIt();
    void endingWithARevealedAnswerKeepsTheRecord();
    void windowManagerCloseEndsTheDrill();
    void endingDuringTheSlideKeepsWhatWasDecided_data();
    void endingDuringTheSlideKeepsWhatWasDecided();
    void systemEndDuringADrillStoresTheOptions();
    void memoWindowAccompaniesTheDrill();
    void screenReaderHearsTheDrill();
    void programTimersRunOnTheEventLoop();
};

// The two sizes below the minimum, each with a message of its own. Two items are enough, as
// startOpensTheDrillInEveryMode shows.
void TestForm2::startRefusesTooSmallAGroup_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("status");
    QTest::newRow("empty") << 0 << u"項目がありません。"_s;
    QTest::newRow("one item") << 1 << u"項目が少なすぎます。最低でも２項目必要です。"_s;
}

void TestForm2::startRefusesTooSmallAGroup() {
    QFETCH(int, items);
    QFETCH(QString, status);
    Drill d(items);
    QVERIFY(d.showActive());
    // A refused start is reported in the status line only: no box is asked, the main window stays,
    // the focus is on tuika, and the date of the last drill keeps its initial "No Data".
    QVERIFY(!d.start());
    QCOMPARE(d.window.statusText(), status);
    QCOMPARE(test::focusName(), u"tuika"_s);
    QVERIFY(d.window.isVisible());
    QVERIFY(d.prompter.asked.empty());
    QCOMPARE(d.options.values().saisyuu, u"No Data"_s);
}

void TestForm2::startOpensTheDrillInEveryMode_data() {
    QTest::addColumn<int>("mode");
    for (int mode = 0; mode <= 4; ++mode)
        QTest::newRow(qPrintable(modeNames()[mode])) << mode;
}

// The modes may choose a different first item, so the expected texts are derived from the queue
// instead of being fixed. If the current row is 1, the label must read "問題No.2 /2" and the
// question "q2".
void TestForm2::startOpensTheDrillInEveryMode() {
    QFETCH(int, mode);
    Drill d(2);
    d.set([&](Options& o) { o.mode = mode; });
    d.window.setStatusText(u"前の表示"_s);
    // Single digits on purpose: the stored start time is written without leading zeros, so 9:05:03
    // becomes "9時5分3秒".
    d.clock.time = QDateTime(QDate(2007, 12, 1), QTime(9, 5, 3));
    QVERIFY(d.start());

    QVERIFY(d.f->isVisible());
    QVERIFY(!d.window.isVisible());
    QCOMPARE(d.f->windowTitle(), u"Tavrik -出題-"_s);
    QVERIFY(!(d.f->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(d.f->session().queue().position(), 0);
    QCOMPARE(d.number(), u"問題No.%1 /2"_s.arg(d.f->session().queue().currentRow() + 1));
    QCOMPARE(d.question(), u"q%1"_s.arg(d.f->session().queue().currentRow() + 1));
    // Exactly three timers are asked for. The 100 ms one fits the clock, which counts tenths of a
    // second; the two of 10 ms leave one for each of the two slides.
    QCOMPARE(d.timers.intervals, (std::vector<int>{10, 10, 100}));
    QVERIFY(d.f->clockActive());
    QVERIFY(!d.f->answerSlideActive() && !d.f->switchingActive());
    QCOMPARE(d.window.statusText(), QString());
    QCOMPARE(d.options.values().saisyuu, u"2007年12月1日9時5分3秒"_s);
    // The drill is centred over the main window although that window is hidden by now; its frame
    // geometry can still be read. The expected corner comes from the program's own helper, so this
    // checks which rectangles are used, not the arithmetic.
    QCOMPARE(d.f->frameGeometry().topLeft(),
             centreOverWindow(d.f->frameGeometry().size(), d.window.frameGeometry(),
                              d.window.screen()->size()));
    QCOMPARE(d.buttons(), u"1+ 2- 3+"_s);
    QCOMPARE(d.focus(), u"Command1"_s);
    QVERIFY(!d.f->memoWindow());
    QVERIFY(d.prompter.asked.empty());
}

void TestForm2::modeThatSelectsNothingShowsTheBox() {
    Drill d(3);
    // None of the modes 0 to 4 used above. No item is selected under it, which is how the test
    // gets an empty queue from a group that is large enough.
    d.set([](Options& o) { o.mode = 7; });
    bool mainShownAtTheBox = false;
    // The visibility must be noted while the box is open. After start() returns, one could no
    // longer tell whether the main window had been hidden and brought back in between.
    d.prompter.onAsk = [&](const Prompt&) { mainShownAtTheBox = d.window.isVisible(); };
    d.prompter.answer(PromptAnswer::Ok);
    QVERIFY(!d.start());
    QCOMPARE(d.prompter.asked.size(), size_t(1));
    QCOMPARE(d.prompter.asked[0],
             (Prompt{noEntries, PromptIcon::None, PromptButtons::Ok, PromptAnswer::Ok}));
    QVERIFY(mainShownAtTheBox);
    QCOMPARE(d.options.values().saisyuu, u"No Data"_s);
    // A drill window object may have been created before the queue turned out empty, so the check
    // accepts a Form2 that exists as long as it is hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Form2*>(w) || w->isHidden());
}

void TestForm2::boxSetsAndColours_data() {
    QTest::addColumn<bool>("sorlm");
    QTest::addColumn<bool>("jsaiten");
    QTest::newRow("set 0") << false << false;
    QTest::newRow("set 0, typed answers") << false << true;
    QTest::newRow("set 1") << true << false;
    QTest::newRow("set 1, typed answers") << true << true;
}

void TestForm2::boxSetsAndColours() {
    QFETCH(bool, sorlm);
    QFETCH(bool, jsaiten);
    // The sentence has 17 characters, so six copies make 102: far more than one line of the box
    // can hold, which the wrapping checks for set 1 need.
    const QString longQuestion = u"とても長い問題文がここに入ります。"_s.repeated(6);
    Drill d({Item::withEmptyRecord(longQuestion, u"a1"_s, {}, u"0"_s),
             Item::withEmptyRecord(u"q2"_s, u"a2"_s, {}, u"0"_s)});
    d.set([&](Options& o) {
        o.sorlm = sorlm;
        o.jsaiten = jsaiten;
    });
    // The scheme colours keep red in the lowest byte. 0x00FFFF is therefore red 255, green 255,
    // blue 0, and 0x800000 is blue 128 alone, the two QColor values expected further down.
    d.options.setSchemeColors(0x00FFFF, 0x800000);
    QVERIFY(d.start());
    const int set = sorlm ? 1 : 0;
    QCOMPARE(int(d.f->session().boxSet()), set);
    // Both sets exist at all times and only the chosen one is shown. The answer box is hidden in
    // either set before the reveal, and the typed answer box appears only with jsaiten.
    for (int s = 0; s < 2; ++s) {
        QCOMPARE(d.c(u"Text1_%1"_s.arg(s))->isVisible(), s == set);
        QVERIFY(d.c(u"Text2_%1"_s.arg(s))->isHidden());
        QCOMPARE(d.c(u"Text3_%1"_s.arg(s))->isVisible(), s == set && jsaiten);
    }
    QCOMPARE(d.question(), longQuestion);
    QCOMPARE(d.focus(), jsaiten ? u"Text3_%1"_s.arg(set) : u"Command1"_s);
    for (QWidget* box :
         {d.f->questionBox(), d.f->answerBox(), static_cast<QWidget*>(d.f->typedAnswerBox())}) {
        QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 0));
        QCOMPARE(box->palette().color(QPalette::Text), QColor(0, 0, 128));
    }
    if (sorlm) {
        // Long texts wrap onto several lines in the small font, with a scroll bar.
        auto* box = d.c<QPlainTextEdit>(u"Text1_1"_s);
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // The layout of a plain text edit gives its height in lines, not pixels, so a value above
        // 1 means that the text has wrapped.
        QVERIFY(box->document()->documentLayout()->documentSize().height() > 1);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(box->font().pointSizeF() < 10);
        // The box shows at least its first two lines in full, in whatever font the machine has.
        QTextCursor second(box->document());
        // Down moves by one visual line. Staying in the first block while moving proves that the
        // second line comes from wrapping and not from a line break in the text.
        QVERIFY(second.movePosition(QTextCursor::Down));
        QVERIFY(second.block() == box->document()->firstBlock()); // a wrapped line, not a block
        QVERIFY2(box->cursorRect(second).bottom() < box->viewport()->height(),
                 qPrintable(u"line bottom %1, view %2"_s.arg(box->cursorRect(second).bottom())
                                .arg(box->viewport()->height())));
        QVERIFY(box->viewport()->height() >= 2 * box->fontMetrics().lineSpacing());
    } else {
        QCOMPARE(d.c(u"Text1_0"_s)->font().pointSize(), 18);
        QVERIFY(d.c(u"Text1_0"_s)->font().bold());
    }
}

void TestForm2::layoutFollowsTheRules_data() {
    QTest::addColumn<bool>("sorlm");
    QTest::newRow("set 0") << false;
    QTest::newRow("set 1: taller boxes, the rest moved down") << true;
}

// The expected positions are pixels worked out from twips at 15 to the pixel, for example 6180 /
// 15 = 412 for the width. Where the rounding of two values can differ, the checks allow one pixel.
void TestForm2::layoutFollowsTheRules() {
    QFETCH(bool, sorlm);
    Drill d(2);
    d.set([&](Options& o) {
        o.jsaiten = true;
        o.sorlm = sorlm;
    });
    QVERIFY(d.start());
    const QRect label = d.c(u"Label1"_s)->geometry();
    const QRect q = d.f->questionBox()->geometry();
    const int inner = d.f->width();
    QCOMPARE(inner, 412); // 6180 / 15
    QCOMPARE(label.topLeft(), QPoint(21, 21));
    QCOMPARE(q.width(), 373);
    QVERIFY(q.height() >= 33);
    QVERIFY(std::abs(q.left() - (inner - q.width()) / 2) <= 1);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so the + 1 gives the
    // first row below it. The 3 after it is the gap, and the same pattern returns in the checks
    // below.
    QCOMPARE(q.top(), label.bottom() + 1 + 3);
    // The question and answer boxes of both sets share one rectangle. The answer only gets its own
    // place during the reveal, when it moves down from here.
    for (const QString& name : {u"Text1_0"_s, u"Text2_0"_s, u"Text1_1"_s, u"Text2_1"_s})
        QCOMPARE(d.c(name)->geometry(), q);
    for (const QString& name : {u"Text3_0"_s, u"Text3_1"_s}) {
        QCOMPARE(d.c(name)->size(), q.size());
        QCOMPARE(d.c(name)->pos(), QPoint(q.left(), q.bottom() + 1 + 3));
    }
    const QRect note = d.c(u"bikouh"_s)->geometry();
    QCOMPARE(note.left(), q.left());
    // The note leaves room for one more box under the question, as high as the question itself.
    // The typed answer lies there, and the revealed answer slides into the same place.
    QVERIFY(std::abs(note.top() - (q.bottom() + 1 + 3 + q.height() + 3)) <= 1);
    const QRect c1 = d.b(u"Command1"_s)->geometry();
    QVERIFY(std::abs(c1.center().x() - inner / 2) <= 1);
    QVERIFY(std::abs(c1.top() - (note.bottom() + 1 + 3)) <= 1);
    QCOMPARE(d.b(u"Command2"_s)->x(), q.left());
    QVERIFY(std::abs(d.b(u"Command3"_s)->geometry().right() - q.right()) <= 1);
    for (const QString& name : {u"Command2"_s, u"Command3"_s, u"Command4"_s, u"Command5"_s})
        QCOMPARE(d.b(name)->y(), c1.top());
    // The judgement buttons stand on either side of the middle with two pixels between them. With
    // a width of 412 the middle is 206, so Command4 ends before pixel 205 and Command5 starts at
    // 207.
    QVERIFY(std::abs(d.b(u"Command4"_s)->geometry().right() + 1 - (inner / 2 - 1)) <= 1);
    QVERIFY(std::abs(d.b(u"Command5"_s)->x() - (inner / 2 + 1)) <= 1);
    const QRect frame = d.c(u"Frame1"_s)->geometry();
    QCOMPARE(frame.size(), QSize(256, 100));
    QVERIFY(std::abs(frame.top() - (c1.bottom() + 1 + 13)) <= 1);
    QVERIFY(std::abs(d.f->height() - (frame.bottom() + 1 + 13)) <= 1);
    const QRect c7 = d.b(u"Command7"_s)->geometry();
    const QRect c6 = d.b(u"Command6"_s)->geometry();
    // The two buttons at the right are placed from the bottom up: Command7 ends 3 pixels above the
    // lower edge of the frame, and Command6 ends 7 pixels above Command7.
    QVERIFY(std::abs(c7.bottom() + 1 - (frame.bottom() + 1 - 3)) <= 1);
    QVERIFY(std::abs(c6.bottom() + 1 - (c7.top() - 7)) <= 1);
    QCOMPARE(c6.left(), 306);
    QCOMPARE(c7.left(), 300);
    // Nothing clipped: each button holds its caption, each record label its line.
    for (QPushButton* button : d.f->findChildren<QPushButton*>()) {
        QString caption = button->text();
        // The ampersand marks the access key and is not drawn, so it must not count towards the
        // width of the caption.
        caption.remove(u'&');
        QVERIFY2(button->fontMetrics().horizontalAdvance(caption) < button->width(),
                 qPrintable(button->objectName()));
        QVERIFY(button->geometry().right() < inner);
    }
    for (QLabel* caption : d.c(u"Frame1"_s)->findChildren<QLabel*>())
        QVERIFY2(caption->height() >= caption->sizeHint().height(),
                 qPrintable(caption->objectName()));
}

void TestForm2::straightDrillWritesEachJudgementAndEnds_data() {
    QTest::addColumn<bool>("anime");
    QTest::newRow("anime off") << false;
    QTest::newRow("anime on") << true;
}

// The second item starts with a record so that the averaging shows. It was asked 3 times at 5
// seconds; a wrong answer after 9 seconds gives (3 × 5 + 9) / 4 = 6 and a rate of 1 / 4 = 25,
// hence "4|1|25|6".
void TestForm2::straightDrillWritesEachJudgementAndEnds() {
    QFETCH(bool, anime);
    std::vector<Item> items = numbered(3);
    items[1].timesAsked = u"3"_s;
    items[1].timesCorrect = u"1"_s;
    items[1].correctRate = u"33.3"_s;
    items[1].averageTime = u"5"_s;
    Drill d(std::move(items));
    d.set([&](Options& o) { o.anime = anime; });
    QVERIFY(d.start());

    d.answerAfter(43, true);
    QCOMPARE(d.stored(0), u"1|1|100|4.3"_s);
    QCOMPARE(d.number(), u"問題No.2 /3"_s);
    // A new question shows the record from before this asking. Its own time and result join in
    // only at the reveal and the judgement.
    QCOMPARE(d.shownRecord(), u"3|1|33.3%|5秒"_s);
    QCOMPARE(d.buttons(), u"1+ 2+ 3+"_s);
    QVERIFY(d.f->clockActive());
    // The clock runs again, but the time of the question starts from zero. Without that, the 4.3
    // seconds of the first question would go into the average of the second.
    QCOMPARE(d.f->session().clock().questionTenths, 0);
    QVERIFY(!d.f->answerSlideActive() && !d.f->switchingActive());

    d.answerAfter(90, false);
    QCOMPARE(d.stored(1), u"4|1|25|6"_s);
    QCOMPARE(d.number(), u"問題No.3 /3"_s);

    // The last judgement is written, then the drill ends into the main window.
    d.answerAfter(10, true);
    QCOMPARE(d.stored(2), u"1|1|100|1"_s);
    QVERIFY(d.ended());
    QVERIFY(d.window.isVisible());
    // The main window comes back with the first item selected and its fields filled from the
    // updated record, so the count reads 1.
    QCOMPARE(d.window.selectedRow(), 0);
    QCOMPARE(d.text(u"mondai"_s), u"q1"_s);
    QCOMPARE(d.text(u"syukaisu"_s), u"1"_s);
    QCOMPARE(d.window.statusText(), QString());
    QVERIFY(!d.deletionWindow());
    QVERIFY(d.prompter.asked.empty());
    // Ending the drill only schedules the deletion of its window. Once that has been carried out,
    // the main window must give null instead of a dangling pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!d.window.drillWindow());
}

// The first character of a note decides how it is shown: a plus sign is dropped and the rest
// shown, a minus sign hides the text and leaves the importance. Line breaks become single spaces,
// and "\r\n" counts as one break, not two.
void TestForm2::revealSlidesTheAnswerAndShowsTheNote_data() {
    QTest::addColumn<bool>("anime");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("anime, plain note") << true << u"plain"_s << u"plain(重要度：1)"_s;
    QTest::newRow("anime, hint") << true << u"+hint"_s << u"hint(重要度：1)"_s;
    QTest::newRow("no anime, hidden note") << false << u"-secret"_s << u"(重要度：1)"_s;
    QTest::newRow("no anime, note of three lines")
        << false << u"一\r\n二\n三"_s << u"一 二 三(重要度：1)"_s;
}

void TestForm2::revealSlidesTheAnswerAndShowsTheNote() {
    QFETCH(bool, anime);
    QFETCH(QString, note);
    QFETCH(QString, shownAfter);
    Drill d({Item::withEmptyRecord(u"q1"_s, u"a1"_s, note, u"1"_s),
             Item::withEmptyRecord(u"q2"_s, u"a2"_s, {}, u"0"_s)});
    d.set([&](Options& o) { o.anime = anime; });
    QVERIFY(d.start());
    d.tick3(5);
    d.b(u"Command1"_s)->click();
    QVERIFY(!d.f->clockActive());
    // At the reveal the average already includes this asking, (0 + 0.5) / 1, while the counts stay
    // at 0 until the judgement.
    QCOMPARE(d.shownRecord(), u"0|0|0%|0.5秒"_s);
    QCOMPARE(d.buttons(), u"4- 5-"_s);
    QVERIFY(!d.f->answerBox()->isHidden());
    QCOMPARE(d.f->answerBox()->x(), d.f->questionBox()->x());
    QVERIFY(d.f->answerSlideActive());

    const int target = d.f->answerTargetTwips();
    // Where the answer starts with the animation on: level with the question. The target lies one
    // box height, times 15 for twips, and a gap of 40 twips below it. With the animation off the
    // answer is at the target from the start.
    const int questionTop = target - 40 - d.f->questionBox()->height() * 15;
    QCOMPARE(d.f->answerTopTwips(), double(anime ? questionTop : target));
    // Each tick moves a tenth of the way, and the last stretch snaps onto the target.
    double last = d.f->answerTopTwips();
    int ticks = 0;
    while (d.f->answerSlideActive() && ticks < 1000) {
        d.f->answerSlideTick();
        ++ticks;
        if (d.f->answerSlideActive()) {
            // The answer must move down with every tick and not overshoot. Resting at the target
            // is allowed, because without the animation it is there before the first tick.
            QVERIFY(d.f->answerTopTwips() > last || d.f->answerTopTwips() == target);
            QVERIFY(d.f->answerTopTwips() <= target);
            last = d.f->answerTopTwips();
            QCOMPARE(d.buttons(), u"4- 5-"_s);
        }
    }
    QCOMPARE(d.f->answerTopTwips(), double(target));
    // A step of a tenth of what is left gets smaller each time, so an animated slide takes many
    // ticks. Without the animation a single tick is still needed, since it is the tick that
    // enables the judgement buttons and shows the note.
    if (anime)
        QVERIFY(ticks > 10);
    else
        QCOMPARE(ticks, 1); // the first tick completes the reveal
    QCOMPARE(d.f->answerBox()->y(), qRound(target / 15.0));
    QCOMPARE(d.buttons(), u"4+ 5+"_s);
    QCOMPARE(d.label(u"bikouh"_s), shownAfter);
    QCOMPARE(d.answer(), u"a1"_s);
}

void TestForm2::switchingSlidesOutAndInToTheCentre() {
    Drill d(3);
    d.set([](Options& o) { o.loop = true; });
    QVERIFY(d.start());
    const int centre = d.f->centreLeftTwips();
    const int width = d.f->width() * 15;
    d.reveal();
    // A bare click instead of judge(), which would run the whole slide before its steps could be
    // looked at.
    d.b(u"Command4"_s)->click();
    QCOMPARE(d.buttons(), u"1- 2- 3-"_s);
    // The three buttons that come back are disabled during the slide, so the focus waits on
    // Command7 until the new question is in place.
    QCOMPARE(d.focus(), u"Command7"_s);
    QVERIFY(!d.f->clockActive());
    QVERIFY(!d.b(u"Command6"_s)->isEnabled());

    // Out to the left in steps of 300 from the centre; the question stays until it has gone.
    QList<int> lefts;
    while (d.f->slidePhase() == SlidePhase::OutForward) {
        QCOMPARE(d.number(), u"問題No.1 /3"_s);
        d.f->switchingTick();
        lefts << d.f->questionLeftTwips();
        QVERIFY(lefts.size() < 100);
    }
    // The question moves until the box, 373 pixels or 5595 twips wide, lies completely left of the
    // window. The tick that finds it gone puts it at the right edge with the next question, so the
    // last value is the window's width and the one before it is at most -5595.
    QCOMPARE(lefts.first(), centre - 300);
    QCOMPARE(lefts.last(), width);
    QVERIFY(lefts[lefts.size() - 2] + 5595 <= 0);
    // The judgement has reached the item at the moment the old question has gone, before the new
    // one has finished sliding in.
    QCOMPARE(d.stored(0), u"1|1|100|0"_s);
    QCOMPARE(d.number(), u"問題No.2 /3"_s);
    QVERIFY(!d.f->clockActive());
    // In from the right in steps of 200, ending exactly at the centre.
    lefts.clear();
    while (d.f->switchingActive()) {
        d.f->switchingTick();
        lefts << d.f->questionLeftTwips();
        QVERIFY(lefts.size() < 100);
    }
    // From the right edge the first step of 200 gives width - 200. The steps need not divide the
    // distance evenly, so the last one has to be cut short to end on the centre.
    QCOMPARE(lefts.first(), width - 200);
    QCOMPARE(lefts.last(), centre);
    QCOMPARE(d.f->questionBox()->x(), qRound(centre / 15.0));
    QCOMPARE(d.buttons(), u"1+ 2+ 3+"_s);
    QVERIFY(d.f->clockActive());
    QCOMPARE(d.focus(), u"Command1"_s);

    // Backward: the old question vanishes to the right, the previous one enters from the left.
    d.b(u"Command2"_s)->click();
    // Going back has no outward slide: the click alone moves the box out of sight. The first tick
    // then swaps the question and places it one box width left of the window, and the ticks after
    // that bring it in.
    QCOMPARE(d.f->questionLeftTwips(), width);
    d.f->switchingTick();
    QCOMPARE(d.f->slidePhase(), SlidePhase::InFromLeft);
    QCOMPARE(d.f->questionLeftTwips(), -5595);
    QCOMPARE(d.number(), u"問題No.1 /3"_s);
    lefts.clear();
    while (d.f->switchingActive()) {
        d.f->switchingTick();
        lefts << d.f->questionLeftTwips();
        QVERIFY(lefts.size() < 100);
    }
    QCOMPARE(lefts.first(), -5595 + 200);
    QCOMPARE(lefts.last(), centre);
    QCOMPARE(d.buttons(), u"1+ 2+ 3+"_s);
}

// The expected focus is the verdict: Command4 for a matching answer, Command5 for one that does
// not match. Spaces around the text and upper or lower case make no difference, an extra letter
// does, and an empty answer counts as wrong.
void TestForm2::typedAnswerIsJudgedByFocus_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("shown");
    QTest::newRow("spaces and case")
        << u" apple "_s << false << u"Command4"_s << u"(Your.) apple "_s;
    QTest::newRow("one letter more") << u"Apples"_s << false << u"Command5"_s << u"(Your.)Apples"_s;
    QTest::newRow("nothing typed") << QString() << false << u"Command5"_s << u"(Your.)-無回答-"_s;
    QTest::newRow("shown swapped: the question is the answer")
        << u"りんご"_s << true << u"Command4"_s << u"(Your.)りんご"_s;
}

void TestForm2::typedAnswerIsJudgedByFocus() {
    QFETCH(QString, typed);
    QFETCH(bool, swap);
    QFETCH(QString, focus);
    QFETCH(QString, shown);
    Drill d({Item::withEmptyRecord(u"りんご"_s, u"Apple"_s, {}, u"0"_s),
             Item::withEmptyRecord(u"q2"_s, u"a2"_s, {}, u"0"_s)});
    d.set([&](Options& o) {
        o.jsaiten = true;
        o.rirekae = swap;
    });
    // With rirekae on, a draw of 0.1 leads to question and answer being exchanged. The item's
    // question is then what the user has to type.
    d.random.values = {swap ? 0.1f : 0.9f};
    QVERIFY(d.start());
    QLineEdit* box = d.f->typedAnswerBox();
    QVERIFY(!box->isReadOnly());
    box->setText(typed);
    d.b(u"Command1"_s)->click();
    // The typed text is locked as soon as the reveal starts, so it cannot be corrected while the
    // answer slides into view.
    QVERIFY(box->isReadOnly());
    d.slide();
    QCOMPARE(d.focus(), focus);
    QCOMPARE(box->text(), shown);
    QVERIFY(box->isHidden());
    // The user confirms the chosen button with Enter.
    QTest::keyClick(d.b(focus), Qt::Key_Return);
    d.settle();
    QCOMPARE(d.stored(0), focus == u"Command4"_s ? u"1|1|100|0"_s : u"1|0|0|0"_s);
    QVERIFY(!box->isHidden());
    QVERIFY(!box->isReadOnly());
    QCOMPARE(box->text(), QString());
    QCOMPARE(d.focus(), u"Text3_0"_s);
}

// After the reveal the answer and the typed text share one place, so only one of them is shown and
// a click changes over. The focus has to stay on the proposed judgement, or the next Enter would
// no longer confirm it.
void TestForm2::typedAnswerAndAnswerSwitch() {
    Drill d(2);
    d.set([](Options& o) {
        o.jsaiten = true;
        o.sorlm = true;
    });
    QVERIFY(d.start());
    d.f->typedAnswerBox()->setText(u"a1"_s);
    d.reveal();
    QCOMPARE(d.focus(), u"Command4"_s);
    auto* answer = d.c<QPlainTextEdit>(u"Text2_1"_s);
    QLineEdit* typed = d.f->typedAnswerBox();
    // The click goes to the viewport because a plain text edit is a scroll area and receives its
    // mouse events there. The line edit further down is clicked directly.
    QTest::mouseClick(answer->viewport(), Qt::LeftButton);
    QVERIFY(answer->isHidden());
    QVERIFY(!typed->isHidden());
    QCOMPARE(typed->text(), u"(Your.)a1"_s);
    QCOMPARE(d.focus(), u"Command4"_s);
    QTest::mouseClick(typed, Qt::LeftButton);
    QVERIFY(!answer->isHidden());
    QVERIFY(typed->isHidden());
    QCOMPARE(d.focus(), u"Command4"_s);
}

// Enter in the typed answer box only moves the focus to Command1, and a second Enter reveals. One
// key press too many while typing thus does not give the answer away.
void TestForm2::typedAnswerBoxTakesEnterToReveal() {
    Drill d(2);
    d.set([](Options& o) { o.jsaiten = true; });
    QVERIFY(d.start());
    QLineEdit* box = d.f->typedAnswerBox();
    QTest::keyClicks(box, u"a1"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), u"a1"_s);
    QCOMPARE(d.focus(), u"Command1"_s);
    QVERIFY(d.f->answerBox()->isHidden()); // typing never reveals by itself
    QTest::keyClick(d.b(u"Command1"_s), Qt::Key_Return);
    QVERIFY(!d.f->answerBox()->isHidden());
}

// The item starts with 3 askings and 2 correct. A confident correct answer counts double, 2 + 2 =
// 4 of 4. A confident wrong one takes a correct answer away when jamiss is on, 1 of 4 or 25, and
// otherwise leaves 2 of 4 or 50.
void TestForm2::confidentModeByTheRightButton_data() {
    QTest::addColumn<bool>("correct");
    QTest::addColumn<bool>("jamiss");
    QTest::addColumn<QString>("record");
    QTest::newRow("of course correct") << true << false << u"4|4|100|0"_s;
    QTest::newRow("confident, wrong, jamiss") << false << true << u"4|1|25|0"_s;
    QTest::newRow("confident, wrong") << false << false << u"4|2|50|0"_s;
}

void TestForm2::confidentModeByTheRightButton() {
    QFETCH(bool, correct);
    QFETCH(bool, jamiss);
    QFETCH(QString, record);
    std::vector<Item> items = numbered(2);
    items[0].timesAsked = u"3"_s;
    items[0].timesCorrect = u"2"_s;
    Drill d(std::move(items));
    d.set([&](Options& o) { o.jamiss = jamiss; });
    QVERIFY(d.start());
    QPushButton* reveal = d.b(u"Command1"_s);
    QTest::mouseClick(reveal, Qt::RightButton);
    QCOMPARE(reveal->text(), u"自信ありで解答(&X)"_s);
    QCOMPARE(d.b(u"Command4"_s)->text(), u"もちろん正解(&Z)"_s);
    QVERIFY(d.f->session().isConfident());
    QVERIFY(d.f->answerBox()->isHidden()); // the right button does not reveal
    d.reveal();
    d.judge(correct);
    QCOMPARE(d.stored(0), record);
    // The mode belongs to one question: once it has been judged, both captions and the session are
    // back to normal.
    QCOMPARE(reveal->text(), u"解答(&X)"_s);
    QCOMPARE(d.b(u"Command4"_s)->text(), u"正解(&Z)"_s);
    QVERIFY(!d.f->session().isConfident());
}

void TestForm2::confidentModeEndsWithTheQuestion() {
    Drill d(3);
    QVERIFY(d.start());
    QPushButton* reveal = d.b(u"Command1"_s);
    // Two clicks cancel each other; the third turns the mode on, and the move to the next question
    // without a judgement must then turn it off.
    QTest::mouseClick(reveal, Qt::RightButton);
    QTest::mouseClick(reveal, Qt::RightButton);
    QCOMPARE(reveal->text(), u"解答(&X)"_s);
    QTest::mouseClick(reveal, Qt::RightButton);
    d.b(u"Command3"_s)->click();
    d.settle();
    QCOMPARE(reveal->text(), u"解答(&X)"_s);
    QCOMPARE(d.b(u"Command4"_s)->text(), u"正解(&Z)"_s);
    QVERIFY(!d.f->session().isConfident());
    // The menu key does it from the keyboard.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1),
                              reveal->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(reveal, &menuKey);
    QVERIFY(d.f->session().isConfident());
}

void TestForm2::rightButtonSwitchesAnEnabledRevealAtEachPress_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("confident");
    QTest::newRow("one press") << u"press"_s << true;
    // The second press of a quick pair comes as a double click.
    QTest::newRow("two presses within the double-click interval") << u"double"_s << false;
    QTest::newRow("three presses, the second a double click") << u"double press"_s << true;
    // 解答 is off while the next question slides in: the press must not carry over to it.
    QTest::newRow("on the disabled 解答 during the slide") << u"slide press"_s << false;
}

void TestForm2::rightButtonSwitchesAnEnabledRevealAtEachPress() {
    QFETCH(QString, how);
    QFETCH(bool, confident);
    Drill d(3);
    d.set([](Options& o) { o.anime = true; });
    QVERIFY(d.start());
    QPushButton* reveal = d.b(u"Command1"_s);
    // Each row is a list of steps separated by spaces, so "double press" stands for three presses.
    // An odd number leaves the mode on and an even number leaves it off.
    for (const QString& step : how.split(u' ')) {
        if (step == u"slide"_s) {
            d.reveal();
            d.b(u"Command4"_s)->click();
            // Stops once the outgoing question has gone and the next one is sliding in. Command1
            // is shown again by then but disabled, which is the state the press has to meet.
            while (d.f->slidePhase() == SlidePhase::OutForward)
                d.f->switchingTick();
            QVERIFY(d.f->switchingActive());
            QVERIFY(!reveal->isEnabled());
        } else if (step == u"double"_s) {
            // As the window system sends a quick pair: the second press comes as a double
            // click.
            QTest::mouseClick(reveal, Qt::RightButton);
            QTest::mouseDClick(reveal, Qt::RightButton);
            QTest::mouseRelease(reveal, Qt::RightButton);
        } else {
            QTest::mouseClick(reveal, Qt::RightButton);
        }
    }
    d.settle();
    QCOMPARE(d.f->session().isConfident(), confident);
    QCOMPARE(reveal->text(), confident ? u"自信ありで解答(&X)"_s : u"解答(&X)"_s);
    QCOMPARE(d.b(u"Command4"_s)->text(), confident ? u"もちろん正解(&Z)"_s : u"正解(&Z)"_s);
    QVERIFY(d.f->answerBox()->isHidden()); // the right button never reveals
}

void TestForm2::focusMovesOnceAtEachAct_data() {
    QTest::addColumn<bool>("anime");
    QTest::addColumn<bool>("jsaiten");
    QTest::addColumn<QString>("act");
    QTest::addColumn<QStringList>("focusChanges");
    QTest::newRow("reveal") << false << false << u"reveal"_s << QStringList{u"Text2_0"_s};
    QTest::newRow("reveal, anime") << true << false << u"reveal"_s << QStringList{u"Text2_0"_s};
    QTest::newRow("reveal with a typed answer: the answer, then the judgement it earned")
        << false << true << u"reveal"_s << QStringList{u"Text2_0"_s, u"Command5"_s};
    QTest::newRow("judgement") << false << false << u"judge"_s << QStringList{u"Command1"_s};
    QTest::newRow("judgement, typed answers")
        << false << true << u"judge"_s << QStringList{u"Text3_0"_s};
    QTest::newRow("judgement, anime: 終了 during the slide, then 解答")
        << true << false << u"judge"_s << QStringList{u"Command7"_s, u"Command1"_s};
    QTest::newRow("次へ: the focus stays on 解答") << false << false << u"next"_s << QStringList{};
    QTest::newRow("次へ, anime") << true << false << u"next"_s
                                 << QStringList{u"Command7"_s, u"Command1"_s};
    QTest::newRow("削除候補 by Alt+D: the focus stays")
        << false << false << u"flag"_s << QStringList{};
}

// A screen reader says every control the focus passes: at each act the focus goes straight to
// where the act sends it, never by way of the buttons that turn off or disappear.
void TestForm2::focusMovesOnceAtEachAct() {
    QFETCH(bool, anime);
    QFETCH(bool, jsaiten);
    QFETCH(QString, act);
    QFETCH(QStringList, focusChanges);
    Drill d(3);
    d.set([&](Options& o) {
        o.anime = anime;
        o.jsaiten = jsaiten;
    });
    QVERIFY(d.start());
    // QApplication::focusChanged reports the focus of the active window only, so the test must
    // wait for activation before it listens.
    d.f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.f));
    // Brings the drill into the state before the act while nobody is listening yet, so these focus
    // changes stay out of the list. With typed answers the focus starts in the text box and has to
    // be moved to Command1 first.
    if (act == u"judge"_s)
        d.reveal();
    else if (jsaiten)
        d.b(u"Command1"_s)->setFocus();
    QStringList seen;
    // The context object of the connection: when it is destroyed the lambda is disconnected. It is
    // declared after seen and so destroyed before it, which keeps a late focus change from writing
    // into a list that no longer exists.
    const QObject listening;
    QObject::connect(qApp, &QApplication::focusChanged, &listening,
                     [&](QWidget*, QWidget* now) { seen << (now ? now->objectName() : u"-"_s); });
    if (act == u"reveal"_s) {
        QTest::keyClick(d.b(u"Command1"_s), Qt::Key_Space);
        d.slide();
    } else if (act == u"judge"_s) {
        QTest::keyClick(d.f->focusWidget(), Qt::Key_Z, Qt::AltModifier);
        d.settle();
    } else if (act == u"next"_s) {
        QTest::keyClick(d.f->focusWidget(), Qt::Key_C, Qt::AltModifier);
        d.settle();
    } else {
        QTest::keyClick(d.f->focusWidget(), Qt::Key_D, Qt::AltModifier);
        QCOMPARE(d.f->session().candidates().count(), 1);
    }
    QCOMPARE(seen, focusChanges);
}

// The same letters serve both sets of buttons. X reveals or judges as wrong, and Z goes back or
// judges as correct, depending on which set is shown. The animation is off so that a change of
// question is complete as soon as the key has been handled.
void TestForm2::accessKeysActOnTheShownSet() {
    Drill d(3);
    d.set([](Options& o) { o.anime = false; });
    QVERIFY(d.start());
    d.f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.f));
    // Alt+Z on the first question of a drill that does not loop: 前へ is off, nothing happens.
    QTest::keyClick(d.f, Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(d.number(), u"問題No.1 /3"_s);
    QTest::keyClick(d.f, Qt::Key_C, Qt::AltModifier); // 次へ
    QCOMPARE(d.number(), u"問題No.2 /3"_s);
    QTest::keyClick(d.f, Qt::Key_Z, Qt::AltModifier); // 前へ
    QCOMPARE(d.number(), u"問題No.1 /3"_s);
    QTest::keyClick(d.f, Qt::Key_X, Qt::AltModifier); // 解答
    QVERIFY(!d.f->answerBox()->isHidden());
    // While the answer slides the judgement is off.
    QTest::keyClick(d.f, Qt::Key_X, Qt::AltModifier);
    QCOMPARE(d.buttons(), u"4- 5-"_s);
    d.slide();
    QTest::keyClick(d.f, Qt::Key_X, Qt::AltModifier); // 不正解
    QCOMPARE(d.stored(0), u"1|0|0|0"_s);
    QCOMPARE(d.number(), u"問題No.2 /3"_s);
    QTest::keyClick(d.f, Qt::Key_X, Qt::AltModifier);
    d.slide();
    QTest::keyClick(d.f, Qt::Key_Z, Qt::AltModifier); // 正解
    QCOMPARE(d.stored(1), u"1|1|100|0"_s);
    QCOMPARE(d.number(), u"問題No.3 /3"_s);
    // Space on the focused button presses it.
    QCOMPARE(d.focus(), u"Command1"_s);
    QTest::keyClick(d.b(u"Command1"_s), Qt::Key_Space);
    QVERIFY(!d.f->answerBox()->isHidden());
    QTest::keyClick(d.f, Qt::Key_E, Qt::AltModifier); // 終了
    QVERIFY(d.ended());
    // Ending after the reveal but before the judgement counts nothing, so the third item keeps its
    // empty record.
    QCOMPARE(d.stored(2), u"0|0|0|0"_s);
}

void TestForm2::keysMashedDuringTheSlidesDoNoHarm_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("flagged");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringList();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringList();
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << QStringList();
    QTest::newRow("Alt+X") << int(Qt::Key_X) << int(Qt::AltModifier) << QStringList();
    QTest::newRow("Alt+Z") << int(Qt::Key_Z) << int(Qt::AltModifier) << QStringList();
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier) << QStringList();
    // 削除候補 flags what is on the screen: the revealed item, then the one sliding in, once each.
    QTest::newRow("Alt+D") << int(Qt::Key_D) << int(Qt::AltModifier)
                           << QStringList{u"1：q1"_s, u"2：q2"_s};
}

// Every tick of both slides gets the key; the drill must come out of them with one reveal, one
// judgement written and the next question open.
void TestForm2::keysMashedDuringTheSlidesDoNoHarm() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, flagged);
    Drill d(3);
    d.set([](Options& o) { o.anime = true; });
    QVERIFY(d.start());
    d.f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.f));
    // The focus moves during the slides, so the target is looked up anew for each key, as a real
    // keyboard would reach it. With no focus child the key goes to the window itself.
    const auto mash = [&] {
        QWidget* target = d.f->focusWidget() ? d.f->focusWidget() : d.f.data();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    d.tick3(30);
    d.b(u"Command1"_s)->click();
    for (int i = 0; d.f->answerSlideActive() && i < 1000; ++i) {
        // The key is sent before the tick, so the first one meets the drill directly after the
        // click that started the slide.
        mash();
        d.f->answerSlideTick();
    }
    QCOMPARE(d.buttons(), u"4+ 5+"_s);
    d.b(u"Command4"_s)->click();
    for (int i = 0; d.f->switchingActive() && i < 1000; ++i) {
        mash();
        // During this slide the focus rests on Command7, the button that ends the drill. Enter and
        // Space must not press it there, or a user still hammering the key would lose the rest of
        // the drill.
        QVERIFY(!d.ended());
        d.f->switchingTick();
    }
    QVERIFY(!d.ended());
    QCOMPARE(d.number(), u"問題No.2 /3"_s);
    // The 30 ticks before the reveal are 3 seconds. A second judgement caused by the keys would
    // show up as a count above 1.
    QCOMPARE(d.stored(0), u"1|1|100|3"_s);
    QCOMPARE(d.stored(1), u"0|0|0|0"_s);
    QCOMPARE(d.buttons(), u"1+ 2+ 3+"_s);
    QStringList entries;
    for (int p = 0; p < d.f->session().candidates().count(); ++p)
        entries << d.f->session().candidates().text(p);
    QCOMPARE(entries, flagged);
    QVERIFY(d.prompter.asked.empty());
}

// With time1 at "3" the limit is 30 tenths, and it has to be exceeded: tick 30 is still within it
// and tick 31 opens the box. The penalty of tover takes one correct answer away, so 2 of 4 becomes
// 1 of 4, or 25%.
void TestForm2::questionLimitMarksAndPenalises() {
    std::vector<Item> items = numbered(10);
    items[1].timesAsked = u"4"_s;
    items[1].timesCorrect = u"2"_s;
    items[1].correctRate = u"50"_s;
    items[1].averageTime = u"7"_s;
    Drill d(std::move(items));
    d.set([](Options& o) {
        o.time1 = u"3"_s;
        o.tover = true;
    });
    QVERIFY(d.start());
    // Moves on first, so that the limit is tried on a question with a record and after a change of
    // question.
    d.b(u"Command3"_s)->click();
    d.settle();
    QCOMPARE(d.number(), u"問題No.2 /10"_s);
    d.prompter.answer(PromptAnswer::Ok);
    d.tick3(30);
    QVERIFY(d.prompter.asked.empty());
    d.tick3(1);
    QCOMPARE(d.prompter.asked.size(), size_t(1));
    QCOMPARE(d.prompter.asked[0], (Prompt{u"個別制限時間を超えました。"_s, PromptIcon::Information,
                                          PromptButtons::Ok, PromptAnswer::Ok}));
    QCOMPARE(d.number(), u"問題No.2 /10 (Slowdown)"_s);
    QCOMPARE(d.shownRecord(), u"4|1|25%|7秒"_s);
    d.tick3(100); // once per showing
    QCOMPARE(d.prompter.asked.size(), size_t(1));
    d.reveal();
    QCOMPARE(d.shownRecord(), u"4|1|25%|7秒"_s); // the average stays
    d.judge(true);
    // The judgement builds on the reduced record: 4 + 1 askings, 1 + 1 correct, 2 / 5 = 40. The
    // average stays at 7 because a question past its limit adds no time.
    QCOMPARE(d.stored(1), u"5|2|40|7"_s);
    QCOMPARE(d.number(), u"問題No.3 /10"_s); // the mark stays with its question
}

// time2 is in minutes, so "1" is 600 tenths. The ticks 400 + 150 + 50 add up across three
// questions to exactly that, which is still allowed; one more opens the box.
void TestForm2::drillLimitMarksEveryLaterQuestion() {
    Drill d(10);
    d.set([](Options& o) { o.time2 = u"1"_s; });
    QVERIFY(d.start());
    d.answerAfter(400, true);
    d.answerAfter(150, true);
    d.tick3(50);
    QVERIFY(d.prompter.asked.empty());
    d.prompter.answer(PromptAnswer::Ok);
    d.tick3(1);
    QCOMPARE(d.prompter.asked.size(), size_t(1));
    QCOMPARE(d.prompter.asked[0].text,
             u"全体制限時間を超えました。ここから先は全体制限時間をカウントしません。"_s);
    QCOMPARE(d.prompter.asked[0].icon, PromptIcon::Information);
    QCOMPARE(d.number(), u"問題No.3 /10 (Time Over)"_s);
    // The value -1 means that the time of the drill is no longer counted. That is why the 100000
    // ticks further down do not bring the box up a second time, while the mark stays on each later
    // question.
    QCOMPARE(d.f->session().clock().drillTenths, -1);
    d.answerAfter(10, true);
    QCOMPARE(d.number(), u"問題No.4 /10 (Time Over)"_s);
    d.tick3(100000);
    QCOMPARE(d.prompter.asked.size(), size_t(1));
    QVERIFY(d.prompter.unexpected.isEmpty());
}

void TestForm2::clockStandsStillWhileItsBoxIsOpen() {
    Drill d(2);
    d.set([](Options& o) { o.time1 = u"1"_s; });
    QVERIFY(d.start());
    qint64 drillTenthsInBox = 0;
    d.prompter.onAsk = [&](const Prompt&) {
        // The real timer goes on firing while the box runs its own event loop.
        for (int i = 0; i < 50; ++i)
            d.f->clockTick();
        drillTenthsInBox = d.f->session().clock().drillTenths;
    };
    d.prompter.answer(PromptAnswer::Ok);
    d.tick3(11);
    QCOMPARE(d.prompter.asked.size(), size_t(1));
    QCOMPARE(drillTenthsInBox, 11);
    QCOMPARE(d.f->session().clock().drillTenths, 11);
    d.prompter.onAsk = nullptr;
    // After the box has closed, counting goes on from 11 to 12: the ticks in between are dropped,
    // not made up for.
    d.tick3(1);
    QCOMPARE(d.f->session().clock().drillTenths, 12);
}

// The limit's box opens by itself, from the clock; once it closes, the keys must reach the
// drill again even when the window system put the focus elsewhere.
void TestForm2::limitBoxHandsTheKeyboardBack_data() {
    QTest::addColumn<bool>("inMemo");
    QTest::newRow("to the drill") << false;
    QTest::newRow("to the memo the user was writing in") << true;
}

void TestForm2::limitBoxHandsTheKeyboardBack() {
    QFETCH(bool, inMemo);
    Drill d(2);
    d.set([](Options& o) {
        o.time1 = u"1"_s;
        o.memo = true;
    });
    QVERIFY(d.start());
    QWidget* had = inMemo ? static_cast<QWidget*>(d.f->memoWindow()) : d.f.data();
    had->activateWindow();
    // Activation is carried out by the window system and may take a while, so the test waits for
    // it here and again after the box.
    QTRY_COMPARE(QApplication::activeWindow(), had);
    QWidget elsewhere;
    elsewhere.show();
    d.prompter.answer(PromptAnswer::Ok);
    d.prompter.onAsk = [&](const Prompt&) {
        elsewhere.activateWindow();
        // A failing QVERIFY returns from the lambda only. The test is marked as failed, but the
        // code after the prompt still runs.
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    };
    d.tick3(11);
    QCOMPARE(d.prompter.asked.size(), size_t(1));
    QTRY_COMPARE(QApplication::activeWindow(), had);
    if (!inMemo) {
        QTest::keyClick(d.f, Qt::Key_X, Qt::AltModifier);
        QVERIFY(!d.f->answerBox()->isHidden());
    }
}

void TestForm2::nextAndPreviousWithoutCounting_data() {
    QTest::addColumn<bool>("anime");
    QTest::addColumn<bool>("jsaiten");
    QTest::newRow("anime off") << false << false;
    QTest::newRow("anime on") << true << false;
    QTest::newRow("anime on, typed answers") << true << true;
}

void TestForm2::nextAndPreviousWithoutCounting() {
    QFETCH(bool, anime);
    QFETCH(bool, jsaiten);
    Drill d(3);
    d.set([&](Options& o) {
        o.anime = anime;
        o.jsaiten = jsaiten;
    });
    QVERIFY(d.start());
    const QString focus = jsaiten ? u"Text3_0"_s : u"Command1"_s;
    QCOMPARE(d.buttons(), u"1+ 2- 3+"_s);
    d.tick3(20);
    if (jsaiten)
        d.f->typedAnswerBox()->setText(u"typed"_s);
    d.b(u"Command3"_s)->click();
    // With the animation on the clock must stand still after the click. Without it the next
    // question is already open, and its clock is running.
    QVERIFY(!d.f->clockActive() || !anime);
    if (anime) {
        // Moving on without a judgement skips the outward slide: the box goes out of sight at
        // once, one box width to the left.
        QCOMPARE(d.f->questionLeftTwips(), -5595);
        QCOMPARE(d.buttons(), u"1- 2- 3-"_s);
        QCOMPARE(d.focus(), u"Command7"_s);
    }
    d.settle();
    QCOMPARE(d.number(), u"問題No.2 /3"_s);
    QCOMPARE(d.buttons(), u"1+ 2+ 3+"_s);
    QCOMPARE(d.focus(), focus);
    QCOMPARE(d.f->typedAnswerBox()->text(), QString());
    QVERIFY(d.f->clockActive());
    QCOMPARE(d.f->session().clock().questionTenths, 0);
    // The time of the question starts again at 0, but the 20 tenths already spent still count
    // towards the limit of the whole drill.
    QCOMPARE(d.f->session().clock().drillTenths, 20);
    d.b(u"Command2"_s)->click();
    d.settle();
    QCOMPARE(d.number(), u"問題No.1 /3"_s);
    QCOMPARE(d.buttons(), u"1+ 2- 3+"_s);
    QCOMPARE(d.focus(), focus);
    // From question 1 the three clicks lead to 2, to 3 and past the end.
    for (int i = 0; i < 3; ++i) {
        d.b(u"Command3"_s)->click();
        d.settle();
    }
    // 次へ on the last question ends the drill; nothing was counted.
    QVERIFY(d.ended());
    for (int row = 0; row < 3; ++row)
        QCOMPARE(d.stored(row), u"0|0|0|0"_s);
    QVERIFY(d.window.isVisible());
}

void TestForm2::candidatesGoToTheDeletionWindow() {
    Drill d(8);
    d.set([](Options& o) {
        o.anime = false;
        o.loop = true;
    });
    d.options.setSchemeColors(0x00FFFF, 0x800000);
    QVERIFY(d.start());
    // Flag items 7, then 2, then 5 (asked with question and answer swapped).
    auto flagRow = [&](int row) {
        while (d.f->session().queue().currentRow() != row)
            d.b(u"Command3"_s)->click();
        QVERIFY(d.b(u"Command6"_s)->isEnabled());
        d.b(u"Command6"_s)->click();
        QVERIFY(!d.b(u"Command6"_s)->isEnabled());
    };
    flagRow(6);
    flagRow(1);
    d.set([](Options& o) { o.rirekae = true; });
    d.random.values = {0.1f};
    flagRow(4);
    // The swap concerns only what is shown. The entry in the list still has the item's own
    // question, "5：q5", and the entries are sorted by item number, not by the order 7, 2, 5 in
    // which they were flagged.
    QCOMPARE(d.question(), u"a5"_s);
    QStringList entries;
    for (int p = 0; p < d.f->session().candidates().count(); ++p)
        entries << d.f->session().candidates().text(p);
    QCOMPARE(entries, (QStringList{u"2：q2"_s, u"5：q5"_s, u"7：q7"_s}));

    // Taken before the drill ends: the deletion window is centred over the place where the drill
    // was, not over the main window.
    const QRect drillFrame = d.f->frameGeometry();
    d.b(u"Command7"_s)->click();
    QVERIFY(d.ended());
    Form6* deletion = d.deletionWindow();
    QVERIFY(deletion);
    QVERIFY(deletion->isVisible());
    QVERIFY(!deletion->isModal());
    // The main window stays hidden as long as the deletion window is open and returns only when
    // that one is left.
    QVERIFY(!d.window.isVisible());
    QCOMPARE(deletion->list()->selectionModel()->selectedIndexes().size(), 3);
    QCOMPARE(deletion->candidates().text(0), u"2：q2"_s);
    QCOMPARE(deletion->list()->palette().color(QPalette::Base), QColor(255, 255, 0));
    QCOMPARE(
        deletion->frameGeometry().topLeft(),
        centreOverWindow(deletion->frameGeometry().size(), drillFrame, d.window.screen()->size()));
    QVERIFY(deletion->findChild<QLabel*>(u"Label1"_s)
                ->text()
                .startsWith(u"出題が終了しました。削除候補に挙がっている問題があります。"_s));
    deletion->findChild<QPushButton*>(u"Command2"_s)->click();
    QVERIFY(d.window.isVisible());
}

void TestForm2::deletionWindowAfterADrillTakesItsAccessKeys_data() {
    QTest::addColumn<bool>("memo");
    QTest::newRow("without the memo") << false;
    // The drill's watch on presses for the memo must end with the drill: its own access keys
    // are the deletion window's, 削除(&D) and 終了(&E).
    QTest::newRow("with the memo") << true;
}

void TestForm2::deletionWindowAfterADrillTakesItsAccessKeys() {
    QFETCH(bool, memo);
    Drill d(3);
    d.set([&](Options& o) {
        o.memo = memo;
        o.anime = false;
    });
    QVERIFY(d.start());
    // One flagged item is needed, because a drill without candidates goes straight back to the
    // main window.
    d.b(u"Command6"_s)->click();
    d.b(u"Command7"_s)->click();
    Form6* deletion = d.deletionWindow();
    QVERIFY(deletion && deletion->isVisible());
    deletion->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), deletion);
    QTest::keyClick(deletion, Qt::Key_E, Qt::AltModifier);
    QVERIFY(deletion->isHidden());
    QVERIFY(d.window.isVisible());
}

// The expected focus depends on how far the question has come: the way to the answer while it is
// open, the answer box after a reveal, and the proposed judgement with typed answers. Nothing is
// typed in the last row, which makes the answer wrong.
void TestForm2::flaggingLeavesTheFocusWhereTheQuestionNeedsIt_data() {
    QTest::addColumn<bool>("jsaiten");
    QTest::addColumn<bool>("revealed");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("focus");
    QTest::newRow("open, clicked") << false << false << false << u"Command1"_s;
    QTest::newRow("open, Alt+D") << false << false << true << u"Command1"_s;
    QTest::newRow("open, typed answers") << true << false << true << u"Text3_0"_s;
    QTest::newRow("revealed") << false << true << false << u"Text2_0"_s;
    QTest::newRow("revealed, typed answer wrong") << true << true << true << u"Command5"_s;
}

// 削除候補 turns itself off, and the focus must not drop onto 終了, where the next Enter
// would end the drill.
void TestForm2::flaggingLeavesTheFocusWhereTheQuestionNeedsIt() {
    QFETCH(bool, jsaiten);
    QFETCH(bool, revealed);
    QFETCH(bool, byKey);
    QFETCH(QString, focus);
    Drill d(3);
    d.set([&](Options& o) {
        o.anime = false;
        o.jsaiten = jsaiten;
    });
    QVERIFY(d.start());
    d.f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.f));
    if (revealed)
        d.reveal();
    // A mouse click can itself move the focus to the button it hits, while an access key leaves it
    // where it was. Both ways must end at the same place.
    if (byKey)
        QTest::keyClick(d.f, Qt::Key_D, Qt::AltModifier);
    else
        QTest::mouseClick(d.b(u"Command6"_s), Qt::LeftButton);
    QCOMPARE(d.f->session().candidates().count(), 1);
    QCOMPARE(d.focus(), focus);
    QTest::keyClick(d.f->focusWidget(), Qt::Key_Return);
    QVERIFY(!d.ended());
}

void TestForm2::endingWithARevealedAnswerKeepsTheRecord() {
    std::vector<Item> items = numbered(3);
    items[0].timesAsked = u"2"_s;
    items[0].averageTime = u"3"_s;
    Drill d(std::move(items), 2);
    QVERIFY(d.start());
    d.tick3(90);
    d.reveal();
    // The average shown at the reveal is provisional: (2 × 3 + 9) / 3 = 5. Without a judgement it
    // is not stored, and the item keeps its 3.
    QCOMPARE(d.shownRecord(), u"2|0|0%|5秒"_s);
    d.b(u"Command7"_s)->click();
    QVERIFY(d.ended());
    QCOMPARE(d.stored(0), u"2|0|0|3"_s);
    QVERIFY(d.window.isVisible());
    QCOMPARE(d.window.selectedRow(), 2); // the selection the user had stays
    QCOMPARE(d.text(u"mondai"_s), u"q3"_s);
    // The window is hidden but not deleted yet, so its state can still be read. All three timers
    // are off, and the time of the drill is back at 0.
    QVERIFY(!d.f->answerSlideActive() && !d.f->switchingActive() && !d.f->clockActive());
    QCOMPARE(d.f->session().clock().drillTenths, 0);
}

// Closing the window from outside has the same result as the button: the judged question keeps its
// record and the open one is not counted.
void TestForm2::windowManagerCloseEndsTheDrill() {
    Drill d(3);
    QVERIFY(d.start());
    d.answerAfter(10, true);
    d.f->close();
    QVERIFY(d.ended());
    QVERIFY(d.window.isVisible());
    QCOMPARE(d.stored(0), u"1|1|100|1"_s);
    QCOMPARE(d.stored(1), u"0|0|0|0"_s);
}

// For a correct answer after 5 seconds the record becomes 3 of 5, or 60, with an average of (4 × 4
// + 5) / 5 = 4.2. In the last row only the penalty applies: one correct answer less, 1 of 4 or 25,
// with the count of askings and the average unchanged.
void TestForm2::endingDuringTheSlideKeepsWhatWasDecided_data() {
    QTest::addColumn<bool>("judged");
    QTest::addColumn<bool>("byWindowManager");
    QTest::addColumn<QString>("record");
    QTest::newRow("正解, then 終了") << true << false << u"5|3|60|4.2"_s;
    QTest::newRow("正解, then the window manager's close") << true << true << u"5|3|60|4.2"_s;
    QTest::newRow("次へ past the limit, then 終了") << false << false << u"4|1|25|4"_s;
}

// A judgement (or a penalty carried out by 次へ) is decided once the old question starts to
// slide away; ending the drill before the slide reaches the next question must not lose it.
void TestForm2::endingDuringTheSlideKeepsWhatWasDecided() {
    QFETCH(bool, judged);
    QFETCH(bool, byWindowManager);
    QFETCH(QString, record);
    std::vector<Item> items = numbered(2);
    items[0].timesAsked = u"4"_s;
    items[0].timesCorrect = u"2"_s;
    items[0].correctRate = u"50"_s;
    items[0].averageTime = u"4"_s;
    Drill d(std::move(items));
    d.set([](Options& o) {
        o.anime = true;
        o.time1 = u"10"_s;
        o.tover = true;
    });
    QVERIFY(d.start());
    if (judged) {
        d.tick3(50);
        d.reveal();
        d.b(u"Command4"_s)->click();
    } else {
        d.prompter.answer(PromptAnswer::Ok);
        // time1 is 10 seconds, or 100 tenths, so tick 101 is the first one past the limit. The
        // answer to the box has to be set beforehand.
        d.tick3(101);
        d.b(u"Command3"_s)->click();
    }
    QVERIFY(d.f->switchingActive());
    // No switching tick has run yet, so the step that normally writes the record and brings the
    // next question is still to come.
    QCOMPARE(d.f->slidePhase(), SlidePhase::OutForward);
    if (byWindowManager)
        d.f->close();
    else
        d.b(u"Command7"_s)->click();
    QVERIFY(d.ended());
    QCOMPARE(d.stored(0), record);
    QCOMPARE(d.stored(1), u"0|0|0|0"_s);
    // The first field of the record is the count of askings. Finding it in the main window shows
    // that its display was refreshed after the late write.
    QCOMPARE(d.text(u"syukaisu"_s), record.section(u'|', 0, 0));
}

void TestForm2::systemEndDuringADrillStoresTheOptions() {
    {
        // Empties the stored options first, so that a date left by an earlier run cannot make the
        // last check pass. The inner scope destroys the object, and with it writes the change out,
        // before the drill is set up.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, u"tavrik"_s);
        s.clear();
    }
    Drill d(3);
    d.clock.time = QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0));
    QVERIFY(d.start());
    // The way out when the system shuts down: the drill disappears, no question is asked, and the
    // options with the new start date are stored at once.
    d.window.closeForSystem();
    QVERIFY(d.window.isClosed());
    QVERIFY(d.f->isHidden());
    QVERIFY(d.prompter.asked.empty());
    QCOMPARE(d.settings.loadOptions().saisyuu, u"2026年12月1日10時0分0秒"_s);
}

void TestForm2::memoWindowAccompaniesTheDrill() {
    Drill d(2);
    d.set([](Options& o) { o.memo = true; });
    QVERIFY(d.start());
    Form11* memo = d.f->memoWindow();
    QVERIFY(memo);
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->windowTitle(), u"Tavrik -メモ-"_s);
    QCOMPARE(memo->windowType(), Qt::Tool);
    QVERIFY(!(memo->windowFlags() & Qt::WindowCloseButtonHint));
    const QRect drill = d.f->frameGeometry();
    const QRect m = memo->frameGeometry();
    // The memo sits at the lower right corner of the drill and sticks out 13 pixels beyond its
    // right and bottom edges. For the right edge that is drill.left() + drill.width() + 13, less
    // the memo's own width.
    QCOMPARE(m.left(), drill.left() + drill.width() - m.width() + 13);
    QCOMPARE(m.top(), drill.top() + drill.height() - m.height() + 13);
    QCOMPARE(memo->text()->geometry(), memo->rect());
    memo->resize(500, 300);
    QCOMPARE(memo->text()->geometry(), QRect(0, 0, 500, 300));
    memo->text()->setPlainText(u"メモ"_s);
    memo->close();
    QVERIFY(memo->isVisible()); // only the drill's end closes it
    // A press on the drill puts the memo aside, off 削除候補 and 終了; the next press, or a key
    // on the drill, brings it back with its text.
    QWidget* label = d.c(u"Label1"_s);
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(memo->isHidden());
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(memo->isVisible());
    QTest::mouseClick(d.b(u"Command6"_s), Qt::LeftButton);
    QVERIFY(memo->isHidden());
    QCOMPARE(d.f->session().candidates().count(), 1); // the press did what it was for
    // Shift does nothing on its own, so this shows that any press of a key on the drill is enough
    // to bring the memo back.
    QTest::keyClick(d.f->focusWidget(), Qt::Key_Shift);
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->text()->toPlainText(), u"メモ"_s);
    // The memo is deleted while the click is still being handled, without waiting for the event
    // loop. The raw pointer must not be used after this.
    const QPointer<Form11> gone(memo);
    d.b(u"Command7"_s)->click();
    QVERIFY(!gone);
}

void TestForm2::screenReaderHearsTheDrill() {
    Drill d({Item::withEmptyRecord(u"りんご"_s, u"apple"_s, u"+果物"_s, u"0"_s),
             Item::withEmptyRecord(u"ねこ"_s, u"cat"_s, {}, u"0"_s)});
    d.set([](Options& o) { o.time1 = u"1"_s; });
    QVERIFY(d.start());
    // The spoken text is read from the accessible name of a label kept for this purpose. Each new
    // message replaces the one before, so only the latest can be checked.
    const auto heard = [&] { return d.c(u"announcement"_s)->accessibleName(); };
    QCOMPARE(heard(), u"問題No.1 /2　問題：りんご　果物"_s);
    QCOMPARE(d.f->questionBox()->accessibleName(), u"問題"_s);
    QCOMPARE(d.f->answerBox()->accessibleName(), u"解答"_s);
    // The same text is the description of the button that has the focus, so that it can be heard
    // again there. After the limit the description keeps the question, now with its mark, while
    // the announcement holds only the text of the box.
    QCOMPARE(d.b(u"Command1"_s)->accessibleDescription(), u"問題No.1 /2　問題：りんご　果物"_s);
    d.prompter.answer(PromptAnswer::Ok);
    d.tick3(11);
    QCOMPARE(heard(), u"個別制限時間を超えました。"_s);
    QVERIFY(d.b(u"Command1"_s)->accessibleDescription().startsWith(u"問題No.1 /2 (Slowdown)"_s));
    d.b(u"Command1"_s)->click();
    QCOMPARE(d.focus(), d.f->answerBox()->objectName());
    d.slide();
    QCOMPARE(heard(), u"解答：apple　果物"_s);
    QCOMPARE(d.b(u"Command4"_s)->accessibleDescription(), u"解答：apple　果物"_s);
    d.judge(true);
    // The confirmation and the next question are joined into one message, since a second one would
    // replace the first before it had been spoken.
    QCOMPARE(heard(), u"正解を記録しました。問題No.2 /2　問題：ねこ"_s);
    QCOMPARE(d.b(u"Command1"_s)->accessibleDescription(), u"問題No.2 /2　問題：ねこ"_s);
    // The judgement of the last question is said too, in the main window that comes back.
    d.reveal();
    d.judge(false);
    QVERIFY(d.ended());
    QCOMPARE(d.window.findChild<QLabel*>(u"announcement"_s)->accessibleName(),
             u"不正解を記録しました。"_s);
}

// Without hand-driven timers the drill runs on real ones: the clock is on once the first question
// shows, and off with the drill's end.
void TestForm2::programTimersRunOnTheEventLoop() {
    // Uses the plain fixture instead of Drill, whose constructor would put the hand-driven timers
    // in place.
    test::MainWindowFixture m;
    m.fill(numbered(2));
    m.window.show();
    m.window.startDrill();
    QPointer<Form2> f = m.window.drillWindow();
    QVERIFY(f);
    QVERIFY(f->clockActive());
    // All three timers belong to the drill window as children, so they are deleted with it.
    QCOMPARE(f->findChildren<QTimer*>().size(), 3);
    f->findChild<QPushButton*>(u"Command7"_s)->click();
    QVERIFY(!f->clockActive());
    QVERIFY(m.window.isVisible());
}

// Supplies main() with a QApplication. The class with Q_OBJECT is defined in this source file and
// not in a header, so the moc output has to be included after it.
QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
