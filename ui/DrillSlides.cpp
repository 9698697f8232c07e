// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DrillSlides.h"

#include "ui/Form2Units.h"
#include "ui/TickTimer.h"

#include <QWidget>

namespace tavrik {

using namespace drillwindow;

namespace {
// The steps, in 1/1440 inch per tick.
constexpr int SlideOutStep = 300, SlideInStep = 200;
} // namespace

DrillSlides::DrillSlides(QObject& owner, TickTimerFactory& timers, Marks marks)
    : marks_(std::move(marks)), answerTimer_(timers.create(owner, 10, [this] { answerTick(); })),
      switchingTimer_(timers.create(owner, 10, [this] { switchingTick(); })) {}

// Defined here because the header only declares TickTimer, and unique_ptr needs the whole type to
// delete it.
DrillSlides::~DrillSlides() = default;

// Resets both positions, the question to the centre and the answer under it, but moves no box:
// that waits for the next place call.
void DrillSlides::setLayout(int innerWidth, int boxWidth, int boxHeight, int questionTop) {
    innerWidth_ = innerWidth;
    boxWidth_ = boxWidth;
    boxHeight_ = boxHeight;
    questionTop_ = questionTop;
    questionLeft_ = centreLeft();
    answerTop_ = questionTop_;
}

void DrillSlides::setBoxes(QWidget* question, QWidget* answer) {
    questionBox_ = question;
    answerBox_ = answer;
}

int DrillSlides::centreLeft() const {
    return innerWidth_ / 2 - boxWidth_ / 2;
}

int DrillSlides::answerTarget() const {
    return questionTop_ + boxHeight_ + 40;
}

bool DrillSlides::answerSliding() const {
    return answerTimer_->isActive();
}

bool DrillSlides::switching() const {
    return switchingTimer_->isActive();
}

void DrillSlides::start(DrillMotion motion, bool animated) {
    switch (motion) {
    case DrillMotion::AnswerSlide:
        // Without animation the timer still runs: its first tick finds the answer at its target
        // and reports the arrival, so answerArrived comes by the same path either way.
        answerTop_ = animated ? questionTop_ : answerTarget();
        placeAnswer();
        answerTimer_->start();
        return;
    case DrillMotion::SkipForward:
    case DrillMotion::SkipBackward:
        // The old question vanishes at once; only the new one slides in.
        questionLeft_ = motion == DrillMotion::SkipForward ? -boxWidth_ : innerWidth_;
        placeQuestion();
        phase_ =
            motion == DrillMotion::SkipForward ? SlidePhase::OutForward : SlidePhase::OutBackward;
        switchingTimer_->start();
        return;
    // Leaves from wherever the question stands now.
    case DrillMotion::QuestionOut:
        phase_ = SlidePhase::OutForward;
        switchingTimer_->start();
        return;
    case DrillMotion::None:
        return;
    }
}

void DrillSlides::tuckAnswer() {
    answerTop_ = questionTop_;
    placeAnswer();
}

void DrillSlides::stop() {
    answerTimer_->stop();
    switchingTimer_->stop();
}

void DrillSlides::placeAnswer() {
    answerBox_->move(px(questionLeft_), px(answerTop_));
}

void DrillSlides::placeQuestion() {
    questionBox_->move(px(questionLeft_), px(questionTop_));
}

// Each tick covers a tenth of the distance left, so the slide slows down and would never quite
// arrive; within 10 units of the target it jumps there. With a box 2000 high the way is 2040 and
// the first step 204. The tick after the jump stops the timer and reports.
void DrillSlides::answerTick() {
    const int target = answerTarget();
    if (target > answerTop_) {
        answerTop_ += (target - answerTop_) / 10;
        if (answerTop_ >= questionTop_ + boxHeight_ + 30)
            answerTop_ = target;
        placeAnswer();
        return;
    }
    answerTimer_->stop();
    marks_.answerArrived();
}

void DrillSlides::switchingTick() {
    const int centre = centreLeft();
    const auto midway = [this](int left, SlidePhase next) {
        // When the drill ended there, position and phase stay as they are and the tick moves no
        // box.
        if (!marks_.switchMidway())
            return false;
        questionLeft_ = left;
        phase_ = next;
        return true;
    };
    const auto finish = [this] {
        questionLeft_ = centreLeft();
        // Stopped before the mark is called, so switching() is already false inside
        // switchFinished.
        switchingTimer_->stop();
        placeQuestion();
        marks_.switchFinished();
    };
    switch (phase_) {
    case SlidePhase::OutForward:
        // With a window 9000 wide and a box of 6000, the question starts at 1500 and is at -6000
        // after 25 ticks; the 26th calls the midway mark and puts it at 9000, just past the right
        // edge.
        if (questionLeft_ + boxWidth_ > 0)
            questionLeft_ -= SlideOutStep;
        else if (!midway(innerWidth_, SlidePhase::InFromRight))
            return;
        break;
    case SlidePhase::InFromRight:
        // Steps only while a whole step fits, so the centre is never overshot: from 9000 towards
        // 1500 the last step ends at 1600, and the next tick sets 1500 exactly.
        if (questionLeft_ >= centre + SlideInStep)
            questionLeft_ -= SlideInStep;
        else
            return finish();
        break;
    case SlidePhase::OutBackward:
        if (questionLeft_ < innerWidth_)
            questionLeft_ += SlideInStep;
        else if (!midway(-boxWidth_, SlidePhase::InFromLeft))
            return;
        break;
    case SlidePhase::InFromLeft:
        if (questionLeft_ <= centre - SlideInStep)
            questionLeft_ += SlideInStep;
        else
            return finish();
        break;
    }
    placeQuestion();
}

} // namespace tavrik
