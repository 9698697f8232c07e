#pragma once
// The drill window: asks the items of the drill queue one by one, reveals and judges the
// answers, and writes each judged record into the group.

#include "drill/DrillClock.h"
#include "drill/DrillQueue.h"
#include "drill/DrillRecord.h"
#include "model/DeletionCandidates.h"
#include "ui/DrillHost.h"
#include "ui/Form11.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavrik {

class TickTimer;
struct Options;

class Form2 : public QWidget {
    Q_OBJECT
public:
    // The drill start (the Click of skaisi): checks the group, builds the queue and opens the
    // window over the hidden main window. Returns the window, or nullptr when no drill started
    // (too few items, or a mode that selected nothing).
    static Form2* start(DrillHost host);

    ~Form2() override;

    const DrillQueue& queue() const { return queue_; }
    int boxSet() const { return boxSet_; }
    int slideState() const { return slideState_; }
    bool isConfident() const { return confident_; }
    const DrillClock& clock() const { return clock_; }
    // The working copy of the current item's record, as the record labels show it.
    const DrillRecord& record() const { return record_; }
    const DeletionCandidates& candidates() const { return candidates_; }
    Form11* memoWindow() const { return memo_; }

    // The three boxes of the set in use.
    QWidget* questionBox() const;
    QWidget* answerBox() const;
    QLineEdit* typedAnswerBox() const;
    // Positions the animations work in, 1/1440 inch inside the window.
    int questionLeftTwips() const { return questionLeft_; }
    int centreLeftTwips() const;
    double answerTopTwips() const { return answerTop_; }
    int answerTargetTwips() const;

    bool timer1Active() const;
    bool timer2Active() const;
    bool timer3Active() const;

public slots:
    // The ticks of the answer slide (10 ms), the switching animation (10 ms) and the clock
    // (100 ms).
    void timer1Tick();
    void timer2Tick();
    void timer3Tick();

protected:
    void showEvent(QShowEvent* event) override;
    // The window manager's close (Alt+F4) ends the drill as 終了 does.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Form2(DrillHost host);

    void createControls();
    void layOut();
    void begin();

    void showEntry();
    // Leaves the question: writes the record into its row and moves by slideState. False when
    // the drill ended.
    bool stepDrill();
    // Writes the record labels into the current item's row.
    void commitRecord();
    void endDrill();

    void toggleConfident();
    void reveal();
    void completeReveal();
    void judge(Judgement judgement);
    void leave(StepDirection direction);
    void finishSwitching();
    void showTypedAnswer(bool typed);
    void flagCandidate();

    void resetCaptions();
    void backToQuestionButtons();
    void setMoveButtonsEnabled(bool enabled);
    void applyPreviousRule();
    void focusForNewQuestion();
    void setNumberLabel(const QString& text);
    void showRecord();
    void showNoteLine();
    void placeQuestionBox();
    void placeAnswerBox();
    void describe(QWidget* widget, const QString& description);
    // What a screen reader says on reaching 解答 or the typed-answer box.
    void describeQuestion();
    QString questionDescription() const;
    QString boxText(const QWidget* box) const;
    void setBoxText(QWidget* box, const QString& text);
    const Options& options() const;

    DrillHost host_;
    DrillQueue queue_;
    DeletionCandidates candidates_;
    DrillRecord record_;
    DrillClock clock_;
    int boxSet_ = 0;
    int slideState_ = 0;
    bool confident_ = false;
    // The typed answer matched at the reveal: the focus goes back to 正解, else to 不正解.
    bool typedMatched_ = false;
    // The last judgement, said with the next question.
    QString lastJudgement_;
    // A limit's box is open.
    bool inClockTick_ = false;
    bool ended_ = false;
    bool placed_ = false;

    QLabel* label1_ = nullptr;
    std::array<QLineEdit*, 2> lineBoxes_{};      // Text1(0), Text2(0)
    std::array<QPlainTextEdit*, 2> longBoxes_{}; // Text1(1), Text2(1)
    std::array<QLineEdit*, 2> text3_{};
    QLabel* bikouh_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command4_ = nullptr;
    QPushButton* command5_ = nullptr;
    QPushButton* command6_ = nullptr;
    QPushButton* command7_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QLabel*, 4> captions_{};
    std::array<QLabel*, 4> recordLabels_{}; // syukaisu, seikaisu, seitou, heikint
    QPointer<Form11> memo_;

    std::unique_ptr<TickTimer> timer1_;
    std::unique_ptr<TickTimer> timer2_;
    std::unique_ptr<TickTimer> timer3_;

    // Layout, in 1/1440 inch inside the window.
    int innerWidth_ = 0;
    int boxWidth_ = 0;
    int boxHeight_ = 0;
    int questionTop_ = 0;
    int questionLeft_ = 0;
    double answerTop_ = 0;
    QString noteText_;
};

} // namespace tavrik
