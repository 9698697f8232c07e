// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill window's two slides: the answer coming out from under the question, and the
// switching slide, in which the old question leaves and the new one enters. Each runs on a
// 10 ms timer and moves its box; positions are in 1/1440 inch inside the window.

#include "drill/DrillSession.h"

#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace tavrik {

class TickTimer;
class TickTimerFactory;

// The switching slide: the old question leaves (forward to the left, backward to the right),
// then the new one enters from the other side.
enum class SlidePhase { OutForward, InFromRight, OutBackward, InFromLeft };

class DrillSlides {
public:
    // What the slides hand back to the drill as they reach their marks.
    struct Marks {
        // The answer is in its place.
        std::function<void()> answerArrived;
        // The old question is out of sight; false when the drill ended there.
        std::function<bool()> switchMidway;
        // The new question is in the centre.
        std::function<void()> switchFinished;
    };

    // The timers are made on `owner`, the answer slide's first.
    DrillSlides(QObject& owner, TickTimerFactory& timers, Marks marks);
    ~DrillSlides();

    // The window's inner width, the boxes' size and the question's top.
    void setLayout(int innerWidth, int boxWidth, int boxHeight, int questionTop);
    // The question and answer boxes of the set in use.
    void setBoxes(QWidget* question, QWidget* answer);

    int questionLeft() const { return questionLeft_; }
    int centreLeft() const;
    double answerTop() const { return answerTop_; }
    int answerTarget() const;
    SlidePhase phase() const { return phase_; }
    bool answerSliding() const;
    bool switching() const;

    // Starts `motion`; the answer slides when `animated`, else it is at once in its place.
    void start(DrillMotion motion, bool animated);
    // The answer waits under the question for the next reveal.
    void tuckAnswer();
    void answerTick();
    void switchingTick();
    void stop();

private:
    void placeAnswer();
    void placeQuestion();

    Marks marks_;
    std::unique_ptr<TickTimer> answerTimer_;
    std::unique_ptr<TickTimer> switchingTimer_;
    QWidget* questionBox_ = nullptr;
    QWidget* answerBox_ = nullptr;
    SlidePhase phase_ = SlidePhase::OutForward;
    int innerWidth_ = 0;
    int boxWidth_ = 0;
    int boxHeight_ = 0;
    int questionTop_ = 0;
    int questionLeft_ = 0;
    double answerTop_ = 0;
};

} // namespace tavrik
