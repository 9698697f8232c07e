// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One drill from its first question to its end: the queue, the current entry, the working
// record, the clock and the deletion candidates, and the user's acts on them. Each act returns
// what the window must do; the window draws, animates and words it.

#include "drill/DrillClock.h"
#include "drill/DrillQueue.h"
#include "drill/DrillRecord.h"
#include "model/DeletionCandidates.h"

#include <QString>
#include <optional>

namespace tavrik {

class ItemTable;
class OptionsModel;
class RandomSource;
struct Options;

// Where a question stands. Between two questions the drill is switching (the window may be
// sliding the old question out and the new one in); once it has ended no act does anything.
enum class DrillPhase { Question, AnswerSliding, AnswerShown, Switching, Ended };

// The boxes a drill uses: one line in a large font, or long texts on several lines.
enum class BoxSet { Line = 0, Long = 1 };

// The controls an act can send the focus to.
enum class DrillControl { None, Reveal, TypedAnswer, Answer, Correct, Incorrect, End };

// What a screen reader is to be told after an act.
enum class DrillAnnouncement { None, Question, Answer, Limit };

// The message box an act opens.
enum class DrillBox { None, WholeDrillLimit, QuestionLimit };

// The animation an act starts: the answer sliding down from under the question, the judged
// question sliding out to the left, or the old question vanishing at once (次へ to the left,
// 前へ to the right) while the new one slides in.
enum class DrillMotion { None, AnswerSlide, QuestionOut, SkipForward, SkipBackward };

// Everything the drill window shows.
struct DrillScreen {
    QString number;   // Label1
    QString question; // the question box
    QString answer;   // the answer box
    QString noteLine; // bikouh
    DrillRecord record;
    bool confident = false;
    // 解答, 前へ and 次へ are shown; otherwise 正解 and 不正解.
    bool questionButtons = true;
    bool revealEnabled = false;
    bool previousEnabled = false;
    bool nextEnabled = false;
    bool judgeEnabled = false;
    bool flagEnabled = false;
    bool answerShown = false;
    bool typedAnswerShown = false;
    bool typedAnswerEditable = true;
    QString typedAnswer;
    bool clockRunning = false;
    // Counts the questions opened, so that the clock starts afresh with each.
    int showing = 0;
};

struct DrillOutcome {
    DrillControl focus = DrillControl::None;
    DrillAnnouncement announcement = DrillAnnouncement::None;
    DrillBox box = DrillBox::None;
    DrillMotion motion = DrillMotion::None;
    // The judgement this act recorded, or the one the question now shown follows.
    std::optional<Judgement> judged;
    PassedLimit limit = PassedLimit::None;
    // The drill is over: the window closes.
    bool ended = false;
};

class DrillSession {
public:
    // Reads the options afresh at every act; the table and the options outlive the session.
    DrillSession(ItemTable& items, const OptionsModel& options, RandomSource& random);

    // Builds the queue by the drill mode and opens its first entry with the clock running;
    // ended when the mode selected nothing.
    DrillOutcome begin();

    // 解答: the clock stops, the average time is taken and the answer starts to slide.
    DrillOutcome reveal();
    // The answer slide has arrived: the judgement is possible, the typed answer judged.
    DrillOutcome answerArrived();
    // A click on the answer (true: show the typed answer) or on the typed answer (false).
    DrillOutcome showTypedAnswer(bool typed);
    DrillOutcome judge(Judgement judgement);
    DrillOutcome previous();
    DrillOutcome next();
    // The window's switching slide has carried the old question out of sight: the drill
    // moves on (and may end here). Without an animation the acts do this themselves.
    DrillOutcome switchMidway();
    // The new question has slid into place.
    DrillOutcome switchFinished();
    DrillOutcome flag();
    // The right button or the menu key on 解答; only an open question switches.
    DrillOutcome switchConfident();
    // The typed-answer box's text, as the user edits it.
    void setTypedAnswer(const QString& text);
    // One tick of the 100 ms clock.
    DrillOutcome tick();
    // The box of a passed limit was closed: the time-out penalty follows.
    DrillOutcome limitBoxClosed();
    // 終了, or the window manager's close: nothing more is written.
    DrillOutcome end();

    DrillScreen screen() const;
    DrillPhase phase() const { return phase_; }
    BoxSet boxSet() const { return boxSet_; }
    const DrillQueue& queue() const { return queue_; }
    const DrillClock& clock() const { return clock_; }
    const DrillRecord& record() const { return record_; }
    bool isConfident() const { return confident_; }
    const DeletionCandidates& candidates() const { return candidates_; }
    // The typed answer matched the answer at the reveal.
    bool typedAnswerMatched() const { return typedMatched_; }

private:
    const Options& options() const;
    void showEntry();
    void commitRecord();
    // Writes the record and moves; false when the drill ended.
    bool step(StepDirection direction);
    DrillOutcome leave(StepDirection direction);
    DrillOutcome moveOn(StepDirection direction, DrillOutcome outcome);
    DrillOutcome endedOutcome(std::optional<Judgement> judged);
    DrillOutcome newQuestion(std::optional<Judgement> judged);
    void resetQuestionControls();
    DrillControl questionFocus() const;
    DrillControl judgementFocus() const;

    ItemTable& items_;
    const OptionsModel& options_;
    RandomSource& random_;
    DrillQueue queue_;
    DeletionCandidates candidates_;
    DrillRecord record_;
    DrillClock clock_;
    DrillPhase phase_ = DrillPhase::Question;
    BoxSet boxSet_ = BoxSet::Line;
    StepDirection direction_ = StepDirection::Forward;
    std::optional<Judgement> judged_;
    QString number_;
    QString question_;
    QString answer_;
    QString noteLine_;
    QString typed_;
    bool confident_ = false;
    bool typedMatched_ = false;
    bool flagEnabled_ = true;
    bool typedShown_ = false;
    bool penaltyDue_ = false;
    int showing_ = 0;
};

} // namespace tavrik
