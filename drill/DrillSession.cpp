// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillSession.h"

#include "drill/DrillTexts.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "model/RandomSource.h"

namespace tavrik {

// Runs one drill as a state machine: an act changes the working state and returns an outcome for
// the window, and an act turned away by its phase check returns an empty one. A question goes from
// open through the sliding answer to the shown answer; a judgement there, or a skip while it is
// open, moves the queue on. New figures gather in record_ and reach the table only through
// commitRecord, which has to run before the queue moves, since it writes to the current row.
DrillSession::DrillSession(ItemTable& items, const OptionsModel& options, RandomSource& random)
    : items_(items), options_(options), random_(random) {}

const Options& DrillSession::options() const {
    return options_.values();
}

DrillOutcome DrillSession::begin() {
    queue_ = buildQueue(items_, DrillMode(options().mode), random_);
    if (queue_.isEmpty())
        return endedOutcome(std::nullopt);
    boxSet_ = options().sorlm ? BoxSet::Long : BoxSet::Line;
    // showEntry reads the clock for the number label and the queue position for the item, so both
    // are set before it runs.
    clock_.reset();
    confident_ = false;
    queue_.setPosition(0);
    showEntry();
    return newQuestion(std::nullopt);
}

void DrillSession::showEntry() {
    const int r = queue_.currentRow();
    const Item& item = items_.at(r);
    number_ = questionNumberText(r, items_.count(), clock_.drillTenths == -1);
    // Drawn at every showing, whatever the options, so the stream of numbers does not depend
    // on them.
    const float draw = random_.next();
    // With rirekae on, a draw of 0.25 swaps the two texts and 0.31 does not; the item in the table
    // keeps its own order.
    const bool swapped = options().rirekae && draw <= 0.3f;
    question_ = swapped ? item.answer : item.question;
    answer_ = swapped ? item.question : item.answer;
    noteLine_ = noteLineBeforeReveal(item.note, item.importance);
    record_ = DrillRecord::of(item);
    // Candidates are looked up by a number counted from 1, so row 4 is asked for as 5. An entry
    // already flagged comes round again with its flag off.
    flagEnabled_ = !candidates_.containsNumber(r + 1);
}

void DrillSession::commitRecord() {
    const int r = queue_.currentRow();
    Item item = items_.at(r);
    record_.writeTo(item);
    // An unchanged item is not set again, so the second commit of an animated move leaves the
    // table alone if the record is still the same.
    if (!(item == items_.at(r)))
        items_.setItem(r, std::move(item));
}

bool DrillSession::step(StepDirection direction) {
    commitRecord();
    // stepQueue returns true when the drill is over, the reverse of this method's result. The
    // commit stands before it because showEntry replaces record_.
    if (stepQueue(queue_, direction, options().loop, random_))
        return false;
    showEntry();
    return true;
}

DrillControl DrillSession::questionFocus() const {
    return options().jsaiten ? DrillControl::TypedAnswer : DrillControl::Reveal;
}

DrillControl DrillSession::judgementFocus() const {
    return typedMatched_ ? DrillControl::Correct : DrillControl::Incorrect;
}

// Nothing is committed here: figures held only in record_ are dropped, while the judgement is
// passed on so that it can still be announced.
DrillOutcome DrillSession::endedOutcome(std::optional<Judgement> judged) {
    phase_ = DrillPhase::Ended;
    clock_.reset();
    DrillOutcome out;
    out.ended = true;
    out.judged = judged;
    return out;
}

DrillOutcome DrillSession::newQuestion(std::optional<Judgement> judged) {
    phase_ = DrillPhase::Question;
    clock_.startQuestion();
    ++showing_;
    DrillOutcome out;
    out.focus = questionFocus();
    out.announcement = DrillAnnouncement::Question;
    out.judged = judged;
    return out;
}

DrillOutcome DrillSession::reveal() {
    if (phase_ != DrillPhase::Question)
        return {};
    // The average is taken before judgeRecord raises the times asked: 3 asked at 4.0 seconds and
    // now 80 tenths give (4.0 * 3 + 8.0) / 4 = 5.0.
    record_ = revealRecord(record_, clock_.questionTenths);
    phase_ = DrillPhase::AnswerSliding;
    DrillOutcome out;
    out.motion = DrillMotion::AnswerSlide;
    // The focus waits on the answer, which a screen reader then reads out.
    out.focus = DrillControl::Answer;
    return out;
}

DrillOutcome DrillSession::answerArrived() {
    if (phase_ != DrillPhase::AnswerSliding)
        return {};
    const Item& item = items_.at(queue_.currentRow());
    noteLine_ = noteLineAfterReveal(item.note, item.importance);
    phase_ = DrillPhase::AnswerShown;
    typedShown_ = false;
    DrillOutcome out;
    out.announcement = DrillAnnouncement::Answer;
    if (options().jsaiten) {
        // Compared before typed_ is rewritten, because the shown form carries the "(Your.)"
        // prefix.
        typedMatched_ = typedAnswerMatches(typed_, answer_);
        typed_ = typedAnswerText(typed_);
        out.focus = judgementFocus();
    }
    return out;
}

DrillOutcome DrillSession::showTypedAnswer(bool typed) {
    if (phase_ != DrillPhase::AnswerShown || (typed && !options().jsaiten))
        return {};
    typedShown_ = typed;
    DrillOutcome out;
    out.focus = judgementFocus();
    return out;
}

// judge has to read confident_ before calling this. The flag stays off until showEntry decides it
// for the next entry.
void DrillSession::resetQuestionControls() {
    confident_ = false;
    typed_.clear();
    typedShown_ = false;
    flagEnabled_ = false;
}

DrillOutcome DrillSession::moveOn(StepDirection direction, DrillOutcome outcome) {
    // With the animation the queue moves later, in switchMidway, and the new question opens in
    // switchFinished. Without it both happen in this call, and the outcome of newQuestion, which
    // has no motion, is returned instead.
    if (options().anime) {
        // Decided now: ending the drill during the slide keeps the judgement (or a penalty
        // already taken).
        commitRecord();
        direction_ = direction;
        judged_ = outcome.judged;
        phase_ = DrillPhase::Switching;
        outcome.focus = DrillControl::End;
        return outcome;
    }
    if (!step(direction))
        return endedOutcome(outcome.judged);
    return newQuestion(outcome.judged);
}

DrillOutcome DrillSession::judge(Judgement judgement) {
    if (phase_ != DrillPhase::AnswerShown)
        return {};
    record_ = judgeRecord(record_, judgement, confident_, options().jamiss);
    resetQuestionControls();
    DrillOutcome out;
    out.judged = judgement;
    out.motion = DrillMotion::QuestionOut;
    return moveOn(StepDirection::Forward, out);
}

DrillOutcome DrillSession::leave(StepDirection direction) {
    if (phase_ != DrillPhase::Question)
        return {};
    // Without loop the first entry has nothing before it; asking the screen keeps this refusal in
    // step with the button's state.
    if (direction == StepDirection::Backward && !screen().previousEnabled)
        return {};
    resetQuestionControls();
    DrillOutcome out;
    out.motion =
        direction == StepDirection::Forward ? DrillMotion::SkipForward : DrillMotion::SkipBackward;
    return moveOn(direction, out);
}

DrillOutcome DrillSession::previous() {
    return leave(StepDirection::Backward);
}

DrillOutcome DrillSession::next() {
    return leave(StepDirection::Forward);
}

DrillOutcome DrillSession::switchMidway() {
    if (phase_ != DrillPhase::Switching)
        return {};
    if (!step(direction_))
        return endedOutcome(judged_);
    return {};
}

DrillOutcome DrillSession::switchFinished() {
    if (phase_ != DrillPhase::Switching)
        return {};
    const std::optional<Judgement> judged = judged_;
    judged_.reset();
    return newQuestion(judged);
}

DrillOutcome DrillSession::flag() {
    if (phase_ == DrillPhase::Ended || !flagEnabled_)
        return {};
    flagEnabled_ = false;
    DrillOutcome out;
    // The button turns itself off; the focus goes to what the question waits for, not on
    // along the chain to 終了.
    switch (phase_) {
    case DrillPhase::Question:
        out.focus = questionFocus();
        break;
    case DrillPhase::AnswerShown:
        out.focus = options().jsaiten ? judgementFocus() : DrillControl::Answer;
        break;
    case DrillPhase::AnswerSliding:
        out.focus = DrillControl::Answer;
        break;
    // Switching gets here once switchMidway has shown the new entry and its flag is on; the check
    // at the top has already turned Ended away.
    case DrillPhase::Switching:
    case DrillPhase::Ended:
        out.focus = DrillControl::End;
        break;
    }
    // The button is on only for an item not listed yet, so the entry is always new.
    const int r = queue_.currentRow();
    candidates_.add(r, items_.at(r).question);
    return out;
}

DrillOutcome DrillSession::switchConfident() {
    if (phase_ == DrillPhase::Question)
        confident_ = !confident_;
    return {};
}

void DrillSession::setTypedAnswer(const QString& text) {
    typed_ = text;
}

DrillOutcome DrillSession::tick() {
    // The clock runs only while a question is open.
    if (phase_ != DrillPhase::Question)
        return {};
    const PassedLimit passed = tickClock(clock_, options().time1, options().time2);
    if (passed == PassedLimit::None)
        return {};
    number_ += limitMark(passed);
    // The penalty is only noted here; limitBoxClosed takes it.
    penaltyDue_ = true;
    DrillOutcome out;
    out.limit = passed;
    out.announcement = DrillAnnouncement::Limit;
    out.box =
        passed == PassedLimit::WholeDrill ? DrillBox::WholeDrillLimit : DrillBox::QuestionLimit;
    return out;
}

DrillOutcome DrillSession::limitBoxClosed() {
    // Clearing the mark keeps a repeated call from taking the penalty twice. With tover on, 5
    // correct of 10 asked becomes 4, a rate of 40.
    if (penaltyDue_ && phase_ != DrillPhase::Ended) {
        penaltyDue_ = false;
        record_ = timeOutPenalty(record_, options().tover);
    }
    return {};
}

DrillOutcome DrillSession::end() {
    if (phase_ == DrillPhase::Ended)
        return {};
    // A revealed answer not yet judged loses its new average; during an animated switch the record
    // is already in the table.
    return endedOutcome(std::nullopt);
}

DrillScreen DrillSession::screen() const {
    const Options& o = options();
    DrillScreen s;
    s.number = number_;
    s.question = question_;
    s.answer = answer_;
    s.noteLine = noteLine_;
    s.record = record_;
    s.confident = confident_;
    s.typedAnswer = typed_;
    s.showing = showing_;
    s.flagEnabled = flagEnabled_ && phase_ != DrillPhase::Ended;
    switch (phase_) {
    case DrillPhase::Question:
        s.revealEnabled = s.nextEnabled = true;
        s.previousEnabled = o.loop || queue_.position() != 0;
        s.typedAnswerShown = o.jsaiten;
        s.clockRunning = true;
        break;
    case DrillPhase::AnswerSliding:
        s.questionButtons = false;
        s.answerShown = true;
        s.typedAnswerShown = o.jsaiten;
        s.typedAnswerEditable = false;
        break;
    case DrillPhase::AnswerShown:
        s.questionButtons = false;
        s.judgeEnabled = true;
        // The answer and the typed answer take turns here, so exactly one of them is shown.
        s.answerShown = !typedShown_;
        s.typedAnswerShown = typedShown_;
        s.typedAnswerEditable = false;
        break;
    case DrillPhase::Switching:
        s.typedAnswerShown = o.jsaiten;
        break;
    case DrillPhase::Ended:
        break;
    }
    return s;
}

} // namespace tavrik
