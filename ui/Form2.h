// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill window: shows the drill session's question, answer and record, moves its boxes
// in the two slides (DrillSlides), runs its clock, and hands the user's acts to the session,
// also those its keys and presses mean (DrillInputFilter). The memo beside it is kept by a
// MemoKeeper.

#include "drill/DrillSession.h"
#include "drill/DrillView.h"
#include "ui/DrillHost.h"
#include "ui/DrillInputFilter.h"
#include "ui/DrillSlides.h"
#include "ui/Form11.h"
#include "ui/MemoKeeper.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrik {

class TickTimer;
struct Options;

class Form2 : public QWidget, private DrillView {
    Q_OBJECT
public:
    // The drill start (the Click of skaisi): checks the group, builds the queue and opens the
    // window over the hidden main window. Returns the window, or nullptr when no drill started
    // (too few items, or a mode that selected nothing).
    static Form2* start(DrillHost host);

    ~Form2() override;

    const DrillSession& session() const { return session_; }
    Form11* memoWindow() const { return memoKeeper_.window(); }
    SlidePhase slidePhase() const { return slides_.phase(); }

    // The three boxes of the set in use.
    QWidget* questionBox() const;
    QWidget* answerBox() const;
    QLineEdit* typedAnswerBox() const;
    // Positions the animations work in, 1/1440 inch inside the window.
    int questionLeftTwips() const { return slides_.questionLeft(); }
    int centreLeftTwips() const { return slides_.centreLeft(); }
    double answerTopTwips() const { return slides_.answerTop(); }
    int answerTargetTwips() const { return slides_.answerTarget(); }

    bool answerSlideActive() const { return slides_.answerSliding(); }
    bool switchingActive() const { return slides_.switching(); }
    bool clockActive() const;

public slots:
    // The ticks of the answer slide (10 ms), the switching slide (10 ms) and the clock
    // (100 ms).
    void answerSlideTick();
    void switchingTick();
    void clockTick();

protected:
    void showEvent(QShowEvent* event) override;
    // The window manager's close (Alt+F4) ends the drill as 終了 does.
    void closeEvent(QCloseEvent* event) override;

private:
    explicit Form2(DrillHost host);

    // DrillView
    void showScreen(const DrillScreen& screen, DrillControl focus) override;
    void announce(const DrillOutcome& outcome, const DrillScreen& screen) override;
    void openBox(DrillBox box) override;
    void startMotion(DrillMotion motion) override;
    void closeDrill() override;

    void act(const DrillOutcome& outcome);
    // Builds the controls (Form2Controls.cpp).
    void createControls();
    void wire();
    DrillSlides::Marks slideMarks();
    DrillInputFilter::Acts inputActs();
    void layOut();
    void begin();
    QWidget* control(DrillControl control) const;
    void showNoteLine(const QString& note);
    void showRecord(const DrillRecord& record);
    const Options& options() const;

    DrillHost host_;
    DrillSession session_;
    // The showing of a question the clock was last started for.
    int clockShowing_ = -1;
    // A limit's box is open.
    bool inLimitBox_ = false;
    bool ended_ = false;
    bool placed_ = false;

    QLabel* numberLabel_ = nullptr;
    std::array<QWidget*, 2> questionBoxes_{}; // Text1(0), Text1(1), by box set
    std::array<QWidget*, 2> answerBoxes_{};   // Text2(0), Text2(1)
    std::array<QLineEdit*, 2> typedAnswerBoxes_{};
    QLabel* noteLine_ = nullptr;
    QPushButton* revealButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* correctButton_ = nullptr;
    QPushButton* incorrectButton_ = nullptr;
    QPushButton* flagButton_ = nullptr;
    QPushButton* endButton_ = nullptr;
    QGroupBox* recordFrame_ = nullptr;
    std::array<QLabel*, 4> recordCaptions_{};
    std::array<QLabel*, 4> recordLabels_{}; // syukaisu, seikaisu, seitou, heikint
    // The window that takes over when the drill ends.
    QPointer<QWidget> successor_;
    MemoKeeper memoKeeper_;

    DrillSlides slides_;
    DrillInputFilter inputFilter_;
    std::unique_ptr<TickTimer> clockTimer_;
};

} // namespace tavrik
