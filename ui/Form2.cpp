// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form2.h"

#include "model/Clock.h"
#include "model/ColorScheme.h"
#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "model/ShownText.h"
#include "model/TimeTexts.h"
#include "ui/Announcement.h"
#include "ui/Form2Units.h"
#include "ui/Form6.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/ShownBoxText.h"
#include "ui/TickTimer.h"
#include "ui/WindowHints.h"
#include "ui/WindowPlacement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace tavrik {

using namespace drillwindow;

namespace {

// Used for both the message box and the spoken text, so the two say the same.
QString limitMessage(PassedLimit limit) {
    return limit == PassedLimit::WholeDrill
               ? u"全体制限時間を超えました。ここから先は全体制限時間をカウントしません。"_s
               : u"個別制限時間を超えました。"_s;
}

QString judgementText(Judgement judgement) {
    return judgement == Judgement::Correct ? u"正解を記録しました。"_s
                                           : u"不正解を記録しました。"_s;
}

QColor toQColor(ColorValue v) {
    return QColor(redOf(v), greenOf(v), blueOf(v));
}

// A plain top-level widget would be a "client" to a screen reader; these two are windows.
QAccessibleInterface* windowAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Qt asks the factory with a class name and an object; nullptr leaves the object to the other
    // factories and Qt's defaults.
    if (widget && widget->isWindow() &&
        (className == u"tavrik::Form2"_s || className == u"tavrik::Form11"_s))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

// Returns nullptr when no drill runs. Otherwise the window deletes itself at the end of
// closeDrill, so the caller must not delete it and should expect the pointer to go stale.
Form2* Form2::start(DrillHost host) {
    const int n = host.main.document.items().count();
    if (n < 2) {
        host.main.view.setStatusText(n == 0 ? u"項目がありません。"_s
                                            : u"項目が少なすぎます。最低でも２項目必要です。"_s);
        host.main.view.focusControl(MainControl::Add);
        return nullptr;
    }
    auto* drill = new Form2(host);
    host.main.view.widget().hide();
    const DrillOutcome first = drill->session_.begin();
    // The session can end at once when its narrowing leaves no question. The drill window has not
    // been shown yet, so it can be deleted directly. `host` is this function's own copy, the drill
    // holding another, and stays usable for the message after the delete.
    if (first.ended) {
        host.main.view.widget().show();
        delete drill;
        host.main.services.prompter.ask(
            {u"出題する問題を絞り込んだ結果、該当する問題が１問もありませんでした。"_s,
             PromptIcon::None, PromptButtons::Ok, PromptAnswer::Ok});
        return nullptr;
    }
    // begin() has to precede act(): it gives the slides their boxes and shows the window on which
    // the first outcome is then played out.
    drill->begin();
    drill->act(first);
    return drill;
}

// session_ and slides_ are built from host_, not from the moved-from parameter, so host_ must be
// declared before them: members are initialised in the order of declaration.
Form2::Form2(DrillHost host)
    : QWidget(nullptr), host_(std::move(host)),
      session_(host_.main.document.items(), host_.main.options, host_.main.services.random),
      memoKeeper_(*this), slides_(*this, host_.timers, slideMarks()), inputFilter_(inputActs()) {
    // The static local runs the installation once per process, however many drills are started.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(u"Form2"_s);
    setWindowTitle(u"Tavrik -出題-"_s);
    // Fixed border and no control box: the drill ends only through its own commands.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The main window is hidden during a drill; closing this one must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A window manager may draw its buttons all the same; closing then is 終了 (closeEvent).
    askForTitleWithoutButtons(*this, false);

    // The interval is in milliseconds, so the session's clock advances about ten times a second
    // while showScreen keeps the timer running.
    clockTimer_ = host_.timers.create(*this, 100, [this] { clockTick(); });

    createControls();
    wire();
    layOut();
    previousButton_->setEnabled(options().loop);
}

Form2::~Form2() {
    // After a normal end closeDrill has already closed the memo, so close() must bear a second
    // call. A drill deleted directly in start() comes here without closeDrill.
    memoKeeper_.close();
}

// Where the slides reach their marks, the session moves on.
DrillSlides::Marks Form2::slideMarks() {
    return {[this] { act(session_.answerArrived()); },
            [this] {
                // act() may end the drill here, so the slides are told whether it still runs
                // before they go on with the second half.
                act(session_.switchMidway());
                return !ended_;
            },
            [this] { act(session_.switchFinished()); }};
}

DrillInputFilter::Acts Form2::inputActs() {
    return {[this] { act(session_.switchConfident()); },
            [this](bool typed) { act(session_.showTypedAnswer(typed)); },
            [this] { return slides_.switching(); }};
}

// The user's acts go to the session.
void Form2::wire() {
    for (QLineEdit* typed : typedAnswerBoxes_) {
        // Enter is not typed into the box: it takes the focus to 解答.
        connect(typed, &QLineEdit::returnPressed, this, [this] {
            // Enter only moves the focus and reveals nothing by itself. The button is hidden while
            // the judging buttons stand in its place, and then the focus stays where it is.
            if (!revealButton_->isHidden() && revealButton_->isEnabled())
                revealButton_->setFocus(Qt::OtherFocusReason);
        });
        connect(typed, &QLineEdit::textChanged, this, [this, typed](const QString& text) {
            // Both boxes are connected, but only the one of the current box set may feed the
            // session. showScreen's own setText comes through here too and hands the screen's text
            // back to the session.
            if (typed == typedAnswerBox())
                session_.setTypedAnswer(text);
        });
    }
    // The buttons change nothing on the window themselves: each asks the session for an outcome,
    // and act() carries it out.
    connect(revealButton_, &QPushButton::clicked, this, [this] { act(session_.reveal()); });
    connect(previousButton_, &QPushButton::clicked, this, [this] { act(session_.previous()); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { act(session_.next()); });
    connect(correctButton_, &QPushButton::clicked, this,
            [this] { act(session_.judge(Judgement::Correct)); });
    connect(incorrectButton_, &QPushButton::clicked, this,
            [this] { act(session_.judge(Judgement::Incorrect)); });
    connect(flagButton_, &QPushButton::clicked, this, [this] { act(session_.flag()); });
    connect(endButton_, &QPushButton::clicked, this, [this] { act(session_.end()); });
}

const Options& Form2::options() const {
    return host_.main.options.values();
}

QWidget* Form2::questionBox() const {
    // The session picks one of two sets of boxes, and its value serves directly as the index, here
    // and in the two functions below.
    return questionBoxes_[size_t(session_.boxSet())];
}

QWidget* Form2::answerBox() const {
    return answerBoxes_[size_t(session_.boxSet())];
}

QLineEdit* Form2::typedAnswerBox() const {
    return typedAnswerBoxes_[size_t(session_.boxSet())];
}

bool Form2::clockActive() const {
    return clockTimer_->isActive();
}

void Form2::begin() {
    const Options& o = options();
    const size_t set = size_t(session_.boxSet());
    // Set before showScreen, which may ask the slides to tuck the answer away and so needs them to
    // know the boxes.
    slides_.setBoxes(questionBox(), answerBox());
    for (size_t s = 0; s < 2; ++s) {
        // The set not in use stays hidden for the whole drill. The answer box of the other one
        // starts hidden too, until a screen of the session shows it.
        questionBoxes_[s]->setVisible(s == set);
        answerBoxes_[s]->hide();
        typedAnswerBoxes_[s]->setVisible(s == set && o.jsaiten);
    }
    // Only the set in use is coloured. The cast gives the braced list a single element type,
    // without which the loop would not compile.
    for (QWidget* box : {questionBox(), answerBox(), static_cast<QWidget*>(typedAnswerBox())}) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, toQColor(host_.main.options.schemeBackColor()));
        p.setColor(QPalette::Text, toQColor(host_.main.options.schemeForeColor()));
        box->setPalette(p);
    }
    // Filled in before show(), so the window first appears with its question in place; None leaves
    // the focus alone.
    showScreen(session_.screen(), DrillControl::None);

    // `o` refers to the options in force, so the start time goes into a copy, which is then set as
    // a whole through the model.
    Options values = o;
    values.saisyuu = drillStartText(host_.main.services.clock.now());
    host_.main.options.setValues(values);

    show();
    activateWindow();
    // The memo is opened after the drill window has been shown and activated, as it is a tool
    // window of that one.
    if (options().memo)
        memoKeeper_.open();
    host_.main.view.setStatusText(QString());
}

void Form2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is placed at its first show only. Spontaneous events come from the window system,
    // for example on restoring a minimized window, and must not move it.
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        // The callback can be run again once the frame's size is known, so it guards against a
        // main window that is gone by then and keeps the present position.
        const QPointer<QWidget> main(&host_.main.view.widget());
        placeByOuterSize(*this, [this, main](QSize outer) {
            if (!main)
                return frameGeometry().topLeft();
            memoKeeper_.followDrill();
            const QScreen* screen = main->screen() ? main->screen() : this->screen();
            return centreOverWindow(outer, main->frameGeometry(),
                                    screen ? screen->size() : QSize(1024, 768));
        });
    }
}

// Outcomes of the session reach the window through here. Once the drill has ended they are
// dropped, so a late click or slide mark cannot revive a window that is waiting to be deleted.
void Form2::act(const DrillOutcome& outcome) {
    if (!ended_)
        present(session_, outcome, *this);
}

// The two boxes resolve to the current set. None gives nullptr, which showScreen takes as leaving
// the focus where it is.
QWidget* Form2::control(DrillControl which) const {
    switch (which) {
    case DrillControl::Reveal:
        return revealButton_;
    case DrillControl::TypedAnswer:
        return typedAnswerBox();
    case DrillControl::Answer:
        return answerBox();
    case DrillControl::Correct:
        return correctButton_;
    case DrillControl::Incorrect:
        return incorrectButton_;
    case DrillControl::End:
        return endButton_;
    case DrillControl::None:
        break;
    }
    return nullptr;
}

// Brings the window in line with the session's screen. It may be called repeatedly for the same
// question, so texts, visibility and the clock are compared first and touched only where they
// differ.
void Form2::showScreen(const DrillScreen& s, DrillControl focus) {
    if (numberLabel_->text() != s.number) {
        numberLabel_->setText(s.number);
        numberLabel_->adjustSize();
    }
    showInBox(*questionBox(), s.question);
    showInBox(*answerBox(), s.answer);
    showNoteLine(shownText(s.noteLine));
    showRecord(s.record);
    revealButton_->setText(s.confident ? confidentRevealCaption : revealCaption);
    correctButton_->setText(s.confident ? confidentCorrectCaption : correctCaption);
    QLineEdit* typed = typedAnswerBox();
    // QLineEdit::setText moves the cursor to the end and clears the selection and the undo
    // history, even for an equal text, so refreshing the screen would disturb the user's typing.
    if (typed->text() != s.typedAnswer)
        typed->setText(s.typedAnswer);
    typed->setReadOnly(!s.typedAnswerEditable);

    // What appears is shown before the focus moves, and what goes is hidden after, so the
    // focus goes straight to its place and never along the chain past the others.
    struct Wanted {
        QWidget* widget;
        bool visible;
        bool enabled;
    };
    // questionButtons switches between two groups: when true, 解答, previous and next are visible
    // and the judging pair is hidden; when false, the reverse. The flag button stays visible in
    // both.
    const Wanted wanted[] = {
        {revealButton_, s.questionButtons, s.revealEnabled},
        {previousButton_, s.questionButtons, s.previousEnabled},
        {nextButton_, s.questionButtons, s.nextEnabled},
        {correctButton_, !s.questionButtons, s.judgeEnabled},
        {incorrectButton_, !s.questionButtons, s.judgeEnabled},
        {flagButton_, true, s.flagEnabled},
        {answerBox(), s.answerShown, true},
        {typed, s.typedAnswerShown, true},
    };
    for (const Wanted& w : wanted) {
        // isHidden() is the widget's own state. isVisible() would be false for all of them when
        // begin() calls this before the window is shown.
        if (w.visible && w.widget->isHidden())
            w.widget->show();
        if (w.enabled && !w.widget->isEnabled())
            w.widget->setEnabled(true);
    }
    if (QWidget* target = control(focus))
        target->setFocus(Qt::OtherFocusReason);
    for (const Wanted& w : wanted) {
        if (!w.enabled && w.widget->isEnabled())
            w.widget->setEnabled(false);
        if (!w.visible && !w.widget->isHidden())
            w.widget->hide();
    }
    if (s.questionButtons)
        slides_.tuckAnswer();

    if (!s.clockRunning) {
        clockTimer_->stop();
    } else if (!clockTimer_->isActive() || clockShowing_ != s.showing) {
        // clockShowing_ remembers the showing for which the timer was started. A new showing
        // starts it again, while a further pass for the same showing leaves it running, so a
        // refresh does not put off the next tick.
        clockTimer_->start();
        clockShowing_ = s.showing;
    }
}

void Form2::showNoteLine(const QString& note) {
    // The tool tip holds the whole note and so tells what was shown last. An empty one does not
    // tell whether the line was ever set, so an empty note is always written.
    if (noteLine_->toolTip() == note && !note.isEmpty())
        return;
    // The line is one line high: a note of several lines (a hand-edited file) shows them side
    // by side, cut short with "…" when it is too long; the tool tip holds all of it.
    QString line = note;
    // The pair is replaced first: "a\r\nb" becomes "a b", whereas replacing the single characters
    // first would leave two spaces.
    line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    // The text is cut to the label's present width, so the layout must be done before the first
    // note is shown; the constructor sees to that.
    noteLine_->setText(
        noteLine_->fontMetrics().elidedText(line, Qt::ElideRight, noteLine_->width()));
    noteLine_->setToolTip(note);
}

void Form2::showRecord(const DrillRecord& record) {
    const QString texts[] = {record.timesAsked, record.timesCorrect, record.correctRate + u"%"_s,
                             record.averageTime + u"秒"_s};
    // Texts, labels and captions are matched by index, so the three arrays must keep the same
    // order.
    for (size_t i = 0; i < 4; ++i) {
        QLabel* label = recordLabels_[i];
        if (label->text() == texts[i])
            continue;
        label->setText(texts[i]);
        label->adjustSize();
        const QLabel* caption = recordCaptions_[i];
        // Centres the value on its caption's line after its size has changed. A caption at y 40
        // with height 12 and a label 20 high give 40 + (12 - 20) / 2 = 36, so a taller label rises
        // above the caption's top.
        label->move(label->x(), caption->y() + (caption->height() - label->height()) / 2);
    }
}

void Form2::announce(const DrillOutcome& outcome, const DrillScreen& s) {
    // A judgement is joined to the question that follows and said as one text, so neither
    // announcement cuts off the other.
    const QString judged = outcome.judged ? judgementText(*outcome.judged) : QString();
    // What is said is bounded as what is shown: a field of millions of characters is not read out.
    const QString note = s.noteLine.isEmpty() ? QString() : u"　"_s + shownText(s.noteLine);
    QString text;
    switch (outcome.announcement) {
    case DrillAnnouncement::Question:
    case DrillAnnouncement::Limit: {
        // What a screen reader says on reaching 解答 or the typed-answer box, too.
        const QString question = s.number + u"　問題："_s + shownText(s.question) + note;
        describeAloud(*revealButton_, question);
        describeAloud(*typedAnswerBox(), question);
        text = outcome.announcement == DrillAnnouncement::Limit ? limitMessage(outcome.limit)
                                                                : judged + question;
        break;
    }
    case DrillAnnouncement::Answer: {
        QString answer = u"解答："_s + shownText(s.answer);
        // The typed answer is read out for comparison only when the option shows its box.
        if (options().jsaiten)
            answer += u"　"_s + shownText(s.typedAnswer);
        answer += note;
        // Both judging buttons carry the answer, so it is heard again whichever of them is
        // reached.
        describeAloud(*correctButton_, answer);
        describeAloud(*incorrectButton_, answer);
        text = answer;
        break;
    }
    case DrillAnnouncement::None:
        // The drill ended with this judgement: said in the window that follows.
        text = judged;
        break;
    }
    announceIn(ended_ && successor_ ? *successor_ : *this, text);
}

void Form2::openBox(DrillBox box) {
    // The box comes by itself, not from a key: the window manager need not hand the keyboard
    // back afterwards, and the main window is hidden. It goes back to the drill, or to the
    // memo when the user was writing there.
    const QPointer<QWidget> hadKeyboard = QApplication::activeWindow();
    inLimitBox_ = true;
    host_.main.services.prompter.inform(limitMessage(
        box == DrillBox::WholeDrillLimit ? PassedLimit::WholeDrill : PassedLimit::Question));
    inLimitBox_ = false;
    // Closing the main window hides the drill even while this box is open, and a hidden drill must
    // not be activated.
    if (!memoKeeper_.takeKeyboardBack(hadKeyboard) && isVisible())
        activateWindow();
}

void Form2::startMotion(DrillMotion motion) {
    // The option is read at each start, so the motion follows its current value.
    slides_.start(motion, options().anime);
}

void Form2::answerSlideTick() {
    if (!ended_)
        slides_.answerTick();
}

void Form2::switchingTick() {
    if (!ended_)
        slides_.switchingTick();
}

void Form2::clockTick() {
    // No tick while a limit's box is open: its event loop must not count on, nor open a
    // second box.
    if (ended_ || inLimitBox_)
        return;
    // The session counts the time itself. A tick that passes no limit has nothing to show, so only
    // an outcome with a box goes on to act().
    const DrillOutcome outcome = session_.tick();
    if (outcome.box != DrillBox::None)
        act(outcome);
}

void Form2::closeDrill() {
    if (ended_)
        return;
    // Set before anything else, so that ticks, clicks and slide marks arriving during the steps
    // below are dropped, and a second call returns at once.
    ended_ = true;
    slides_.stop();
    clockTimer_->stop();
    memoKeeper_.close();

    std::vector<int> rows;
    // Candidate numbers count from 1 and list rows from 0: number 1 is row 0.
    for (int p = 0; p < session_.candidates().count(); ++p)
        rows.push_back(session_.candidates().at(p).number - 1);
    if (!rows.empty())
        successor_ = showDeletionWindowAfterDrill(host_.main, *this, std::move(rows));
    // Without candidates, or when no deletion window came up, the main window takes over.
    // Selecting row 0 is possible because start() required at least two items.
    if (!successor_) {
        successor_ = &host_.main.view.widget();
        if (host_.main.view.selectedRow() < 0)
            host_.main.view.selectRow(0);
        // The drill worked on the document's own items, so the view is refreshed before the window
        // is shown again.
        host_.main.view.refreshItemView();
        host_.main.view.setStatusText(QString());
        host_.main.view.widget().show();
        host_.main.view.widget().activateWindow();
    }
    hide();
    // closeDrill can run inside this object's own callbacks, such as a button's click passing
    // through act(), and they still return into it; deleting at once would pull the object from
    // under them.
    deleteLater();
}

void Form2::closeEvent(QCloseEvent* event) {
    // A close request does not close the window by itself. It becomes the session's end, and the
    // window goes through closeDrill, which hides it instead of calling close().
    event->ignore();
    act(session_.end());
}

} // namespace tavrik
