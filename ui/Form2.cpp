#include "ui/Form2.h"

#include "model/Clock.h"
#include "model/ColorScheme.h"
#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "model/TimeTexts.h"
#include "ui/Form11.h"
#include "ui/Form6.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/TickTimer.h"
#include "ui/WindowPlacement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The window's rules give sizes and distances in 1/1440 inch; 15 of them make one pixel.
constexpr int TwipsPerPixel = 15;
int px(double twips) {
    return int(std::lround(twips / TwipsPerPixel));
}
int twips(int pixels) {
    return pixels * TwipsPerPixel;
}

// Design figures of the window, in 1/1440 inch.
constexpr int InnerWidth = 6180; // 6270 outer, less the fixed border
constexpr int Label1Left = 315, Label1Top = 315;
constexpr int BoxWidth = 5595, BoxHeight = 495;
constexpr int NoteWidth = 5550, NoteHeight = 195;
constexpr int Command1Width = 1860, Command1Height = 465;
constexpr int MoveWidth = 1500, MoveHeight = 375;
constexpr int JudgeWidth = 1770, JudgeHeight = 465;
constexpr int Command6Left = 4590, Command6Width = 1275, Command6Height = 330;
constexpr int Command7Left = 4500, Command7Width = 1410, Command7Height = 600;
constexpr int FrameLeft = 315, FrameWidth = 3840, FrameHeight = 1500;
constexpr int CaptionLeft = 90, CaptionWidth = 1410, CaptionHeight = 240, ValueLeft = 1575;
constexpr int RecordTops[] = {270, 540, 810, 1080};

// The two animations' steps, in 1/1440 inch per tick.
constexpr int SlideOutStep = 300, SlideInStep = 200;

const QString revealCaption = u"解答(&X)"_s;
const QString confidentRevealCaption = u"自信ありで解答(&X)"_s;
const QString correctCaption = u"正解(&Z)"_s;
const QString confidentCorrectCaption = u"もちろん正解(&Z)"_s;

QString limitMessage(PassedLimit limit) {
    return limit == PassedLimit::WholeDrill
               ? u"全体制限時間を超えました。ここから先は全体制限時間をカウントしません。"_s
               : u"個別制限時間を超えました。"_s;
}

QString judgementText(Judgement judgement) {
    return judgement == Judgement::Correct ? u"正解を記録しました。"_s
                                           : u"不正解を記録しました。"_s;
}

QFont gothic(double points, bool bold) {
    QFont font;
    font.setFamilies({u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"Noto Sans CJK JP"_s});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QColor toQColor(ColorValue v) {
    return QColor(redOf(v), greenOf(v), blueOf(v));
}

// The width, in 1/1440 inch, a button needs to show its caption unclipped.
int captionTwips(const QPushButton& button, const QString& caption) {
    QString text = caption;
    text.remove(u'&');
    return twips(button.fontMetrics().horizontalAdvance(text) +
                 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) + 4);
}

// The height of one laid-out line of Japanese and Latin text: a CJK fallback font can make a
// line taller than the font's own metrics say.
int textLineHeight(const QFont& font) {
    QTextLayout layout(u"漢字かなカナAg"_s, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();
    return std::max(QFontMetrics(font).lineSpacing(), int(std::ceil(line.height())));
}

void setGeometryTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

bool isRightButton(const QEvent* event, QEvent::Type type) {
    return event->type() == type &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

bool isShownAndEnabled(const QWidget* w) {
    return !w->isHidden() && w->isEnabled();
}

// A plain top-level widget would be a "client" to a screen reader; these two are windows.
QAccessibleInterface* windowAccessible(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() &&
        (className == u"tavrik::Form2"_s || className == u"tavrik::Form11"_s))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

void notifyAccessible(QWidget* widget, QAccessible::Event kind) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, kind);
    QAccessible::updateAccessibility(&event);
}

// Says `text` to a screen reader through a label of `window` whose name is the text: out of
// sight but not hidden, so that the change of its name is sent.
void announceIn(QWidget& window, const QString& text) {
    auto* label = window.findChild<QLabel*>(u"announcement"_s, Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(&window);
        label->setObjectName(u"announcement"_s);
        label->setGeometry(0, 0, 1, 1);
        label->lower();
        label->show();
    }
    label->setAccessibleName(text);
    notifyAccessible(label, QAccessible::NameChanged);
}

void describe(QWidget* widget, const QString& description) {
    if (widget->accessibleDescription() == description)
        return;
    widget->setAccessibleDescription(description);
    notifyAccessible(widget, QAccessible::DescriptionChanged);
}

} // namespace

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
    if (first.ended) {
        host.main.view.widget().show();
        delete drill;
        host.main.services.prompter.ask(
            {u"出題する問題を絞り込んだ結果、該当する問題が１問もありませんでした。"_s,
             PromptIcon::None, PromptButtons::Ok, PromptAnswer::Ok});
        return nullptr;
    }
    drill->begin();
    drill->act(first);
    return drill;
}

Form2::Form2(DrillHost host)
    : QWidget(nullptr), host_(std::move(host)),
      session_(host_.main.document.items(), host_.main.options, host_.main.services.random) {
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

    answerSlide_ = host_.timers.create(*this, 10, [this] { answerSlideTick(); });
    switchingSlide_ = host_.timers.create(*this, 10, [this] { switchingTick(); });
    clockTimer_ = host_.timers.create(*this, 100, [this] { clockTick(); });

    createControls();
    layOut();
    previousButton_->setEnabled(options().loop);
}

Form2::~Form2() {
    delete memo_;
}

void Form2::createControls() {
    numberLabel_ = new QLabel(this);
    numberLabel_->setObjectName(u"Label1"_s);

    const QFont large = gothic(18, true);
    const QFont small = gothic(9.75, false);
    const QString boxNames[] = {u"Text1"_s, u"Text2"_s};
    const QString accessibleNames[] = {u"問題"_s, u"解答"_s};
    for (size_t k = 0; k < 2; ++k) {
        auto* line = new QLineEdit(this);
        line->setObjectName(boxNames[k] + u"_0"_s);
        line->setReadOnly(true);
        line->setAlignment(Qt::AlignCenter);
        line->setFont(large);
        line->setAccessibleName(accessibleNames[k]);

        auto* multi = new QPlainTextEdit(this);
        multi->setObjectName(boxNames[k] + u"_1"_s);
        multi->setReadOnly(true);
        multi->setFont(small);
        multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Long texts wrap onto the next line, also within a word longer than the box.
        multi->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        multi->setAccessibleName(accessibleNames[k]);
        multi->hide();
        (k == 0 ? questionBoxes_ : answerBoxes_) = {line, multi};
    }
    answerBoxes_[0]->hide();
    for (size_t s = 0; s < 2; ++s) {
        auto* typed = new QLineEdit(this);
        typed->setObjectName(u"Text3_"_s + QString::number(s));
        typed->setFont(s == 0 ? large : small);
        if (s == 0)
            typed->setAlignment(Qt::AlignCenter);
        typed->setAccessibleName(u"回答欄"_s);
        typed->hide();
        typedAnswerBoxes_[s] = typed;
        // Enter is not typed into the box: it takes the focus to 解答.
        connect(typed, &QLineEdit::returnPressed, this, [this] {
            if (isShownAndEnabled(revealButton_))
                revealButton_->setFocus(Qt::OtherFocusReason);
        });
        connect(typed, &QLineEdit::textChanged, this, [this, typed](const QString& text) {
            if (typed == typedAnswerBox())
                session_.setTypedAnswer(text);
        });
        typed->installEventFilter(this);
    }
    // The answer slides out from under the question, over the typed answer.
    for (QWidget* w : std::initializer_list<QWidget*>{typedAnswerBoxes_[0], typedAnswerBoxes_[1],
                                                      answerBoxes_[0], answerBoxes_[1],
                                                      questionBoxes_[0], questionBoxes_[1]})
        w->raise();
    answerBoxes_[0]->installEventFilter(this);
    static_cast<QPlainTextEdit*>(answerBoxes_[1])->viewport()->installEventFilter(this);

    noteLine_ = new QLabel(this);
    noteLine_->setObjectName(u"bikouh"_s);
    noteLine_->setTextFormat(Qt::PlainText);

    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Enter (and Space) on a focused button presses it, also outside a dialog.
        b->setAutoDefault(true);
        b->installEventFilter(this);
        return b;
    };
    revealButton_ = button(u"Command1"_s, revealCaption);
    previousButton_ = button(u"Command2"_s, u"前へ(&Z)"_s);
    nextButton_ = button(u"Command3"_s, u"次へ(&C)"_s);
    correctButton_ = button(u"Command4"_s, correctCaption);
    incorrectButton_ = button(u"Command5"_s, u"不正解(&X)"_s);
    flagButton_ = button(u"Command6"_s, u"削除候補(&D)"_s);
    endButton_ = button(u"Command7"_s, u"終了(&E)"_s);
    correctButton_->hide();
    incorrectButton_->hide();

    recordFrame_ = new QGroupBox(u"記録"_s, this);
    recordFrame_->setObjectName(u"Frame1"_s);
    const QString captionTexts[] = {u"出題回数："_s, u"正解回数："_s, u"正答率："_s,
                                    u"平均所要時間："_s};
    const QString valueNames[] = {u"syukaisu"_s, u"seikaisu"_s, u"seitou"_s, u"heikint"_s};
    for (size_t i = 0; i < 4; ++i) {
        auto* caption = new QLabel(captionTexts[i], recordFrame_);
        caption->setObjectName(u"koumoku"_s + QString::number(i + 4));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        recordCaptions_[i] = caption;
        auto* value = new QLabel(recordFrame_);
        value->setObjectName(valueNames[i]);
        value->setTextFormat(Qt::PlainText);
        recordLabels_[i] = value;
    }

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

// The load step's layout, worked out in 1/1440 inch. Heights grow to what the fonts need, so
// no text is clipped in a font other than the one the design was drawn with.
void Form2::layOut() {
    innerWidth_ = InnerWidth;
    boxWidth_ = BoxWidth;
    boxHeight_ = std::max({BoxHeight, twips(questionBoxes_[0]->sizeHint().height()),
                           twips(typedAnswerBoxes_[0]->sizeHint().height())});
    if (options().sorlm) {
        // The long-text boxes are there to show a few lines at once: at least two full lines
        // of their font, whatever its line height, with the rest of the window moved down.
        const auto* box = static_cast<const QPlainTextEdit*>(questionBoxes_[1]);
        const int margins =
            2 * box->frameWidth() + 2 * int(std::ceil(box->document()->documentMargin()));
        boxHeight_ = std::max({boxHeight_, twips(2 * textLineHeight(box->font()) + margins),
                               twips(typedAnswerBoxes_[1]->sizeHint().height())});
    }

    numberLabel_->setText(u"問題No.0 /0"_s);
    numberLabel_->adjustSize();
    numberLabel_->move(px(Label1Left), px(Label1Top));
    const int label1Bottom = Label1Top + twips(numberLabel_->height());

    questionLeft_ = centreLeftTwips();
    questionTop_ = label1Bottom + 50;
    for (QWidget* box : {questionBoxes_[0], answerBoxes_[0], questionBoxes_[1], answerBoxes_[1]})
        setGeometryTwips(box, questionLeft_, questionTop_, boxWidth_, boxHeight_);
    answerTop_ = questionTop_;

    const int noteHeight = std::max(NoteHeight, twips(noteLine_->fontMetrics().height()));
    const int noteTop = questionTop_ + boxHeight_ + 50 + boxHeight_ + 50;
    setGeometryTwips(noteLine_, questionLeft_, noteTop, NoteWidth, noteHeight);

    for (QLineEdit* typed : typedAnswerBoxes_)
        setGeometryTwips(typed, centreLeftTwips(), answerTargetTwips(), boxWidth_, boxHeight_);

    // Buttons are as wide as their longest caption needs; 解答 and 正解 have two each.
    const int c1Width = std::max({Command1Width, captionTwips(*revealButton_, revealCaption),
                                  captionTwips(*revealButton_, confidentRevealCaption)});
    const int judgeWidth =
        std::max({JudgeWidth, captionTwips(*correctButton_, confidentCorrectCaption),
                  captionTwips(*incorrectButton_, incorrectButton_->text())});
    const int moveWidth =
        std::max({MoveWidth, captionTwips(*previousButton_, previousButton_->text()),
                  captionTwips(*nextButton_, nextButton_->text())});
    const int c1Top = noteTop + noteHeight + 50;
    setGeometryTwips(revealButton_, (innerWidth_ - c1Width) / 2, c1Top, c1Width, Command1Height);
    setGeometryTwips(previousButton_, questionLeft_, c1Top, moveWidth, MoveHeight);
    setGeometryTwips(nextButton_, questionLeft_ + boxWidth_ - moveWidth, c1Top, moveWidth,
                     MoveHeight);
    setGeometryTwips(correctButton_, innerWidth_ / 2 - judgeWidth - 10, c1Top, judgeWidth,
                     JudgeHeight);
    setGeometryTwips(incorrectButton_, innerWidth_ / 2 + 10, c1Top, judgeWidth, JudgeHeight);

    const int frameTop = c1Top + Command1Height + 200;
    setGeometryTwips(recordFrame_, FrameLeft, frameTop, FrameWidth, FrameHeight);
    for (size_t i = 0; i < 4; ++i) {
        const int height = std::max(CaptionHeight, twips(recordCaptions_[i]->sizeHint().height()));
        const int width = std::max(CaptionWidth, twips(recordCaptions_[i]->sizeHint().width()));
        // Right-aligned captions grow to the left.
        setGeometryTwips(recordCaptions_[i], CaptionLeft + CaptionWidth - width, RecordTops[i],
                         width, height);
        recordLabels_[i]->move(px(ValueLeft), px(RecordTops[i]));
    }

    const int frameBottom = frameTop + FrameHeight;
    const int c6Width = std::max(Command6Width, captionTwips(*flagButton_, flagButton_->text()));
    const int c7Width = std::max(Command7Width, captionTwips(*endButton_, endButton_->text()));
    const int c7Top = frameBottom - 50 - Command7Height;
    setGeometryTwips(endButton_, Command7Left, c7Top, c7Width, Command7Height);
    setGeometryTwips(flagButton_, Command6Left, c7Top - 100 - Command6Height, c6Width,
                     Command6Height);

    setFixedSize(px(innerWidth_), px(frameBottom + 200));
}

int Form2::centreLeftTwips() const {
    return innerWidth_ / 2 - boxWidth_ / 2;
}

int Form2::answerTargetTwips() const {
    return questionTop_ + boxHeight_ + 40;
}

const Options& Form2::options() const {
    return host_.main.options.values();
}

QWidget* Form2::questionBox() const {
    return questionBoxes_[size_t(session_.boxSet())];
}

QWidget* Form2::answerBox() const {
    return answerBoxes_[size_t(session_.boxSet())];
}

QLineEdit* Form2::typedAnswerBox() const {
    return typedAnswerBoxes_[size_t(session_.boxSet())];
}

QString Form2::boxText(const QWidget* box) const {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return static_cast<const QPlainTextEdit*>(box)->toPlainText();
}

void Form2::setBoxText(QWidget* box, const QString& text) {
    if (boxText(box) == text)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
        // A text wider than the box shows from its start.
        line->setCursorPosition(0);
        return;
    }
    static_cast<QPlainTextEdit*>(box)->setPlainText(text);
}

bool Form2::answerSlideActive() const {
    return answerSlide_->isActive();
}
bool Form2::switchingActive() const {
    return switchingSlide_->isActive();
}
bool Form2::clockActive() const {
    return clockTimer_->isActive();
}

void Form2::begin() {
    const Options& o = options();
    const size_t set = size_t(session_.boxSet());
    for (size_t s = 0; s < 2; ++s) {
        questionBoxes_[s]->setVisible(s == set);
        answerBoxes_[s]->hide();
        typedAnswerBoxes_[s]->setVisible(s == set && o.jsaiten);
    }
    for (QWidget* box : {questionBox(), answerBox(), static_cast<QWidget*>(typedAnswerBox())}) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, toQColor(host_.main.options.schemeBackColor()));
        p.setColor(QPalette::Text, toQColor(host_.main.options.schemeForeColor()));
        box->setPalette(p);
    }
    showScreen(session_.screen(), DrillControl::None);

    Options values = o;
    values.saisyuu = drillStartText(host_.main.services.clock.now());
    host_.main.options.setValues(values);

    show();
    activateWindow();
    if (options().memo) {
        memo_ = new Form11(this);
        // Placed before it is shown, so it does not jump, and again once its frame is known.
        placeMemo();
        memo_->show();
        placeMemo();
        // The drill keeps the keyboard.
        activateWindow();
    }
    host_.main.view.setStatusText(QString());
}

void Form2::placeMemo() {
    const QRect drill = frameGeometry();
    const QSize memo = memo_->frameGeometry().size();
    memo_->move(drill.left() + drill.width() - memo.width() + px(200),
                drill.top() + drill.height() - memo.height() + px(200));
}

void Form2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        centreOverWindow(*this, host_.main.view.widget());
    }
}

void Form2::act(const DrillOutcome& outcome) {
    if (!ended_)
        present(session_, outcome, *this);
}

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

void Form2::showScreen(const DrillScreen& s, DrillControl focus) {
    if (numberLabel_->text() != s.number) {
        numberLabel_->setText(s.number);
        numberLabel_->adjustSize();
    }
    setBoxText(questionBox(), s.question);
    setBoxText(answerBox(), s.answer);
    showNoteLine(s.noteLine);
    showRecord(s.record);
    revealButton_->setText(s.confident ? confidentRevealCaption : revealCaption);
    correctButton_->setText(s.confident ? confidentCorrectCaption : correctCaption);
    QLineEdit* typed = typedAnswerBox();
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
    if (s.questionButtons) {
        // The answer waits under the question for the next reveal.
        answerTop_ = questionTop_;
        placeAnswerBox();
    }

    if (!s.clockRunning) {
        clockTimer_->stop();
    } else if (!clockTimer_->isActive() || clockShowing_ != s.showing) {
        clockTimer_->start();
        clockShowing_ = s.showing;
    }
}

void Form2::showNoteLine(const QString& note) {
    if (noteLine_->toolTip() == note && !note.isEmpty())
        return;
    // The line is one line high: a note of several lines (a hand-edited file) shows them side
    // by side, cut short with "…" when it is too long; the tool tip holds all of it.
    QString line = note;
    line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    noteLine_->setText(
        noteLine_->fontMetrics().elidedText(line, Qt::ElideRight, noteLine_->width()));
    noteLine_->setToolTip(note);
}

void Form2::showRecord(const DrillRecord& record) {
    const QString texts[] = {record.timesAsked, record.timesCorrect, record.correctRate + u"%"_s,
                             record.averageTime + u"秒"_s};
    for (size_t i = 0; i < 4; ++i) {
        QLabel* label = recordLabels_[i];
        if (label->text() == texts[i])
            continue;
        label->setText(texts[i]);
        label->adjustSize();
        const QLabel* caption = recordCaptions_[i];
        label->move(label->x(), caption->y() + (caption->height() - label->height()) / 2);
    }
}

void Form2::announce(const DrillOutcome& outcome, const DrillScreen& s) {
    const QString judged = outcome.judged ? judgementText(*outcome.judged) : QString();
    const QString note = s.noteLine.isEmpty() ? QString() : u"　"_s + s.noteLine;
    QString text;
    switch (outcome.announcement) {
    case DrillAnnouncement::Question:
    case DrillAnnouncement::Limit: {
        // What a screen reader says on reaching 解答 or the typed-answer box, too.
        const QString question = s.number + u"　問題："_s + s.question + note;
        describe(revealButton_, question);
        describe(typedAnswerBox(), question);
        text = outcome.announcement == DrillAnnouncement::Limit ? limitMessage(outcome.limit)
                                                                : judged + question;
        break;
    }
    case DrillAnnouncement::Answer: {
        QString answer = u"解答："_s + s.answer;
        if (options().jsaiten)
            answer += u"　"_s + s.typedAnswer;
        answer += note;
        describe(correctButton_, answer);
        describe(incorrectButton_, answer);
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
    if (hadKeyboard && hadKeyboard == memo_.data() && memo_->isVisible())
        memo_->activateWindow();
    else if (isVisible())
        activateWindow();
}

void Form2::startMotion(DrillMotion motion) {
    switch (motion) {
    case DrillMotion::AnswerSlide:
        answerTop_ = options().anime ? questionTop_ : answerTargetTwips();
        placeAnswerBox();
        answerSlide_->start();
        return;
    case DrillMotion::SkipForward:
    case DrillMotion::SkipBackward:
        // The old question vanishes at once; only the new one slides in.
        questionLeft_ = motion == DrillMotion::SkipForward ? -boxWidth_ : innerWidth_;
        placeQuestionBox();
        slidePhase_ =
            motion == DrillMotion::SkipForward ? SlidePhase::OutForward : SlidePhase::OutBackward;
        switchingSlide_->start();
        return;
    case DrillMotion::QuestionOut:
        slidePhase_ = SlidePhase::OutForward;
        switchingSlide_->start();
        return;
    case DrillMotion::None:
        return;
    }
}

void Form2::placeAnswerBox() {
    answerBox()->move(px(questionLeft_), px(answerTop_));
}

void Form2::placeQuestionBox() {
    questionBox()->move(px(questionLeft_), px(questionTop_));
}

void Form2::answerSlideTick() {
    if (ended_)
        return;
    const int target = answerTargetTwips();
    if (target > answerTop_) {
        answerTop_ += (target - answerTop_) / 10;
        if (answerTop_ >= questionTop_ + boxHeight_ + 30)
            answerTop_ = target;
        placeAnswerBox();
        return;
    }
    answerSlide_->stop();
    act(session_.answerArrived());
}

void Form2::switchingTick() {
    if (ended_)
        return;
    const int centre = centreLeftTwips();
    const auto midway = [this](int left, SlidePhase next) {
        act(session_.switchMidway());
        if (ended_)
            return false;
        questionLeft_ = left;
        slidePhase_ = next;
        return true;
    };
    const auto finish = [this] {
        questionLeft_ = centreLeftTwips();
        switchingSlide_->stop();
        placeQuestionBox();
        act(session_.switchFinished());
    };
    switch (slidePhase_) {
    case SlidePhase::OutForward:
        if (questionLeft_ + boxWidth_ > 0)
            questionLeft_ -= SlideOutStep;
        else if (!midway(innerWidth_, SlidePhase::InFromRight))
            return;
        break;
    case SlidePhase::InFromRight:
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
    placeQuestionBox();
}

void Form2::clockTick() {
    // No tick while a limit's box is open: its event loop must not count on, nor open a
    // second box.
    if (ended_ || inLimitBox_)
        return;
    const DrillOutcome outcome = session_.tick();
    if (outcome.box != DrillBox::None)
        act(outcome);
}

void Form2::closeDrill() {
    if (ended_)
        return;
    ended_ = true;
    answerSlide_->stop();
    switchingSlide_->stop();
    clockTimer_->stop();
    delete memo_;

    std::vector<int> rows;
    for (int p = 0; p < session_.candidates().count(); ++p)
        rows.push_back(session_.candidates().at(p).number - 1);
    if (!rows.empty())
        successor_ = showDeletionWindowAfterDrill(host_.main, *this, std::move(rows));
    if (!successor_) {
        successor_ = &host_.main.view.widget();
        if (host_.main.view.selectedRow() < 0)
            host_.main.view.selectRow(0);
        host_.main.view.refreshItemView();
        host_.main.view.setStatusText(QString());
        host_.main.view.widget().show();
        host_.main.view.widget().activateWindow();
    }
    hide();
    deleteLater();
}

void Form2::closeEvent(QCloseEvent* event) {
    event->ignore();
    act(session_.end());
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::Shortcut) {
            // The two button sets share their access keys and only one is ever shown: the
            // key goes to the shown one, pressed at once rather than after a delay. The act
            // moves the focus itself, in one step.
            const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
            for (QPushButton* b : {revealButton_, previousButton_, nextButton_, correctButton_,
                                   incorrectButton_, flagButton_, endButton_}) {
                if (isShownAndEnabled(b) && QKeySequence::mnemonic(b->text()) == key) {
                    b->click();
                    break;
                }
            }
            return true;
        }
        // The focus waits on 終了 while the questions change over; Enter or Space pressed on
        // there to reach the next question must not end the drill.
        if (button == endButton_ && switchingSlide_->isActive() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                return true;
        }
        if (button == revealButton_) {
            if (isRightButton(event, QEvent::MouseButtonRelease))
                rightPressed_ = false;
            // Each press of the right button switches, also the second of a quick pair, which
            // may come as a double click alone or after its press.
            const bool press = isRightButton(event, QEvent::MouseButtonPress);
            if (press || (isRightButton(event, QEvent::MouseButtonDblClick) && !rightPressed_)) {
                rightPressed_ = true;
                act(session_.switchConfident());
                return true;
            }
            // The menu key does from the keyboard what the right button does.
            if (event->type() == QEvent::ContextMenu &&
                static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
                act(session_.switchConfident());
                return true;
            }
        }
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    if (watched == answerBoxes_[0] ||
        watched == static_cast<QPlainTextEdit*>(answerBoxes_[1])->viewport())
        act(session_.showTypedAnswer(true));
    else if (watched == typedAnswerBoxes_[0] || watched == typedAnswerBoxes_[1])
        act(session_.showTypedAnswer(false));
    return false;
}

} // namespace tavrik
