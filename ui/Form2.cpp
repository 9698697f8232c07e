#include "ui/Form2.h"

#include "drill/DrillTexts.h"
#include "model/Clock.h"
#include "model/ColorScheme.h"
#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "model/RandomSource.h"
#include "model/ShownText.h"
#include "model/TimeTexts.h"
#include "ui/Form11.h"
#include "ui/Form6.h"
#include "ui/Prompter.h"
#include "ui/ShownBoxText.h"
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

void announce(QWidget* widget, QAccessible::Event kind) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, kind);
    QAccessible::updateAccessibility(&event);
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
    drill->queue_ = buildQueue(host.main.document.items(), host.main.options.values().mode,
                               host.main.services.random);
    if (drill->queue_.isEmpty()) {
        host.main.view.widget().show();
        delete drill;
        host.main.services.prompter.ask(
            {u"出題する問題を絞り込んだ結果、該当する問題が１問もありませんでした。"_s,
             PromptIcon::None, PromptButtons::Ok, PromptAnswer::Ok});
        return nullptr;
    }
    drill->begin();
    return drill;
}

Form2::Form2(DrillHost host) : QWidget(nullptr), host_(std::move(host)) {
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

    timer1_ = host_.timers.create(*this, 10, [this] { timer1Tick(); });
    timer2_ = host_.timers.create(*this, 10, [this] { timer2Tick(); });
    timer3_ = host_.timers.create(*this, 100, [this] { timer3Tick(); });

    createControls();
    layOut();
    clock_.reset();
    confident_ = false;
    command2_->setEnabled(options().loop);
}

Form2::~Form2() {
    delete memo_;
}

void Form2::createControls() {
    label1_ = new QLabel(this);
    label1_->setObjectName(u"Label1"_s);

    const QFont large = gothic(18, true);
    const QFont small = gothic(9.75, false);
    const QString boxNames[] = {u"Text1"_s, u"Text2"_s};
    const QString accessibleNames[] = {u"問題"_s, u"解答"_s};
    for (int k = 0; k < 2; ++k) {
        auto* line = new QLineEdit(this);
        line->setObjectName(boxNames[k] + u"_0"_s);
        line->setReadOnly(true);
        line->setAlignment(Qt::AlignCenter);
        line->setFont(large);
        line->setAccessibleName(accessibleNames[k]);
        lineBoxes_[size_t(k)] = line;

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
        longBoxes_[size_t(k)] = multi;
    }
    lineBoxes_[1]->hide();
    for (int s = 0; s < 2; ++s) {
        auto* typed = new QLineEdit(this);
        typed->setObjectName(u"Text3_"_s + QString::number(s));
        typed->setFont(s == 0 ? large : small);
        if (s == 0)
            typed->setAlignment(Qt::AlignCenter);
        typed->setAccessibleName(u"回答欄"_s);
        typed->hide();
        text3_[size_t(s)] = typed;
        // Enter is not typed into the box: it takes the focus to 解答.
        connect(typed, &QLineEdit::returnPressed, this, [this] {
            if (isShownAndEnabled(command1_))
                command1_->setFocus(Qt::OtherFocusReason);
        });
        typed->installEventFilter(this);
    }
    // The answer slides out from under the question, over the typed answer.
    for (QWidget* w : std::initializer_list<QWidget*>{text3_[0], text3_[1], lineBoxes_[1],
                                                      longBoxes_[1], lineBoxes_[0], longBoxes_[0]})
        w->raise();
    lineBoxes_[1]->installEventFilter(this);
    longBoxes_[1]->viewport()->installEventFilter(this);

    bikouh_ = new QLabel(this);
    bikouh_->setObjectName(u"bikouh"_s);
    bikouh_->setTextFormat(Qt::PlainText);

    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Enter (and Space) on a focused button presses it, also outside a dialog.
        b->setAutoDefault(true);
        b->installEventFilter(this);
        return b;
    };
    command1_ = button(u"Command1"_s, revealCaption);
    command2_ = button(u"Command2"_s, u"前へ(&Z)"_s);
    command3_ = button(u"Command3"_s, u"次へ(&C)"_s);
    command4_ = button(u"Command4"_s, correctCaption);
    command5_ = button(u"Command5"_s, u"不正解(&X)"_s);
    command6_ = button(u"Command6"_s, u"削除候補(&D)"_s);
    command7_ = button(u"Command7"_s, u"終了(&E)"_s);
    command4_->hide();
    command5_->hide();

    frame1_ = new QGroupBox(u"記録"_s, this);
    frame1_->setObjectName(u"Frame1"_s);
    const QString captionTexts[] = {u"出題回数："_s, u"正解回数："_s, u"正答率："_s,
                                    u"平均所要時間："_s};
    const QString valueNames[] = {u"syukaisu"_s, u"seikaisu"_s, u"seitou"_s, u"heikint"_s};
    for (size_t i = 0; i < 4; ++i) {
        auto* caption = new QLabel(captionTexts[i], frame1_);
        caption->setObjectName(u"koumoku"_s + QString::number(i + 4));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        captions_[i] = caption;
        auto* value = new QLabel(frame1_);
        value->setObjectName(valueNames[i]);
        value->setTextFormat(Qt::PlainText);
        recordLabels_[i] = value;
    }

    connect(command1_, &QPushButton::clicked, this, &Form2::reveal);
    connect(command2_, &QPushButton::clicked, this, [this] { leave(StepDirection::Backward); });
    connect(command3_, &QPushButton::clicked, this, [this] { leave(StepDirection::Forward); });
    connect(command4_, &QPushButton::clicked, this, [this] { judge(Judgement::Correct); });
    connect(command5_, &QPushButton::clicked, this, [this] { judge(Judgement::Incorrect); });
    connect(command6_, &QPushButton::clicked, this, &Form2::flagCandidate);
    connect(command7_, &QPushButton::clicked, this, &Form2::endDrill);
}

// The load step's layout, worked out in 1/1440 inch. Heights grow to what the fonts need, so
// no text is clipped in a font other than the one the design was drawn with.
void Form2::layOut() {
    innerWidth_ = InnerWidth;
    boxWidth_ = BoxWidth;
    boxHeight_ = std::max({BoxHeight, twips(lineBoxes_[0]->sizeHint().height()),
                           twips(text3_[0]->sizeHint().height())});
    if (options().sorlm) {
        // The long-text boxes are there to show a few lines at once: at least two full lines
        // of their font, whatever its line height, with the rest of the window moved down.
        const QPlainTextEdit* box = longBoxes_[0];
        const int margins =
            2 * box->frameWidth() + 2 * int(std::ceil(box->document()->documentMargin()));
        boxHeight_ = std::max({boxHeight_, twips(2 * textLineHeight(box->font()) + margins),
                               twips(text3_[1]->sizeHint().height())});
    }

    label1_->setText(u"問題No.0 /0"_s);
    label1_->adjustSize();
    label1_->move(px(Label1Left), px(Label1Top));
    const int label1Bottom = Label1Top + twips(label1_->height());

    questionLeft_ = centreLeftTwips();
    questionTop_ = label1Bottom + 50;
    for (QWidget* box :
         {static_cast<QWidget*>(lineBoxes_[0]), static_cast<QWidget*>(lineBoxes_[1]),
          static_cast<QWidget*>(longBoxes_[0]), static_cast<QWidget*>(longBoxes_[1])})
        setGeometryTwips(box, questionLeft_, questionTop_, boxWidth_, boxHeight_);
    answerTop_ = questionTop_;

    const int noteHeight = std::max(NoteHeight, twips(bikouh_->fontMetrics().height()));
    const int noteTop = questionTop_ + boxHeight_ + 50 + boxHeight_ + 50;
    setGeometryTwips(bikouh_, questionLeft_, noteTop, NoteWidth, noteHeight);

    for (QLineEdit* typed : text3_)
        setGeometryTwips(typed, centreLeftTwips(), answerTargetTwips(), boxWidth_, boxHeight_);

    // Buttons are as wide as their longest caption needs; 解答 and 正解 have two each.
    const int c1Width = std::max({Command1Width, captionTwips(*command1_, revealCaption),
                                  captionTwips(*command1_, confidentRevealCaption)});
    const int judgeWidth = std::max({JudgeWidth, captionTwips(*command4_, confidentCorrectCaption),
                                     captionTwips(*command5_, command5_->text())});
    const int moveWidth = std::max({MoveWidth, captionTwips(*command2_, command2_->text()),
                                    captionTwips(*command3_, command3_->text())});
    const int c1Top = noteTop + noteHeight + 50;
    setGeometryTwips(command1_, (innerWidth_ - c1Width) / 2, c1Top, c1Width, Command1Height);
    setGeometryTwips(command2_, questionLeft_, c1Top, moveWidth, MoveHeight);
    setGeometryTwips(command3_, questionLeft_ + boxWidth_ - moveWidth, c1Top, moveWidth,
                     MoveHeight);
    setGeometryTwips(command4_, innerWidth_ / 2 - judgeWidth - 10, c1Top, judgeWidth, JudgeHeight);
    setGeometryTwips(command5_, innerWidth_ / 2 + 10, c1Top, judgeWidth, JudgeHeight);

    const int frameTop = c1Top + Command1Height + 200;
    setGeometryTwips(frame1_, FrameLeft, frameTop, FrameWidth, FrameHeight);
    for (size_t i = 0; i < 4; ++i) {
        const int height = std::max(CaptionHeight, twips(captions_[i]->sizeHint().height()));
        const int width = std::max(CaptionWidth, twips(captions_[i]->sizeHint().width()));
        // Right-aligned captions grow to the left.
        setGeometryTwips(captions_[i], CaptionLeft + CaptionWidth - width, RecordTops[i], width,
                         height);
        recordLabels_[i]->move(px(ValueLeft), px(RecordTops[i]));
    }

    const int frameBottom = frameTop + FrameHeight;
    const int c6Width = std::max(Command6Width, captionTwips(*command6_, command6_->text()));
    const int c7Width = std::max(Command7Width, captionTwips(*command7_, command7_->text()));
    const int c7Top = frameBottom - 50 - Command7Height;
    setGeometryTwips(command7_, Command7Left, c7Top, c7Width, Command7Height);
    setGeometryTwips(command6_, Command6Left, c7Top - 100 - Command6Height, c6Width,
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
    return boxSet_ == 0 ? static_cast<QWidget*>(lineBoxes_[0])
                        : static_cast<QWidget*>(longBoxes_[0]);
}

QWidget* Form2::answerBox() const {
    return boxSet_ == 0 ? static_cast<QWidget*>(lineBoxes_[1])
                        : static_cast<QWidget*>(longBoxes_[1]);
}

QLineEdit* Form2::typedAnswerBox() const {
    return text3_[size_t(boxSet_)];
}

QString Form2::boxText(const QWidget* box) const {
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->text();
    return static_cast<const QPlainTextEdit*>(box)->toPlainText();
}

void Form2::setBoxText(QWidget* box, const QString& text) {
    showInBox(*box, text);
}

bool Form2::timer1Active() const {
    return timer1_->isActive();
}
bool Form2::timer2Active() const {
    return timer2_->isActive();
}
bool Form2::timer3Active() const {
    return timer3_->isActive();
}

void Form2::begin() {
    const Options& o = options();
    boxSet_ = o.sorlm ? 1 : 0;
    for (int s = 0; s < 2; ++s) {
        (s == 0 ? static_cast<QWidget*>(lineBoxes_[0]) : longBoxes_[0])->setVisible(s == boxSet_);
        (s == 0 ? static_cast<QWidget*>(lineBoxes_[1]) : longBoxes_[1])->hide();
        text3_[size_t(s)]->setVisible(s == boxSet_ && o.jsaiten);
    }
    for (QWidget* box : {questionBox(), answerBox(), static_cast<QWidget*>(typedAnswerBox())}) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, toQColor(host_.main.options.schemeBackColor()));
        p.setColor(QPalette::Text, toQColor(host_.main.options.schemeForeColor()));
        box->setPalette(p);
    }

    queue_.setPosition(0);
    applyPreviousRule();
    showEntry();

    Options values = o;
    values.saisyuu = drillStartText(host_.main.services.clock.now());
    host_.main.options.setValues(values);

    show();
    activateWindow();
    if (options().memo) {
        memo_ = new Form11(this);
        // Placed before it is shown, so it does not jump, and again once its frame is known.
        const auto placeMemo = [this] {
            const QRect drill = frameGeometry();
            const QSize memo = memo_->frameGeometry().size();
            memo_->move(drill.left() + drill.width() - memo.width() + px(200),
                        drill.top() + drill.height() - memo.height() + px(200));
        };
        placeMemo();
        memo_->show();
        placeMemo();
        // The drill keeps the keyboard.
        activateWindow();
    }
    clock_.startQuestion();
    timer3_->start();
    host_.main.view.setStatusText(QString());
    focusForNewQuestion();
}

void Form2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        centreOverWindow(*this, host_.main.view.widget());
    }
}

void Form2::showEntry() {
    const int r = queue_.currentRow();
    const Item& item = host_.main.document.items().at(r);
    setNumberLabel(
        questionNumberText(r, host_.main.document.items().count(), clock_.drillTenths == -1));

    // Drawn at every showing, whatever the options, so the stream of numbers does not depend
    // on them.
    const float draw = host_.main.services.random.next();
    const bool swapped = options().rirekae && draw <= 0.3f;
    setBoxText(questionBox(), swapped ? item.answer : item.question);
    setBoxText(answerBox(), swapped ? item.question : item.answer);

    noteText_ = shownText(noteLineBeforeReveal(item.note, item.importance));
    showNoteLine();

    record_ = DrillRecord::of(item);
    showRecord();
    command6_->setEnabled(!candidates_.containsNumber(r + 1));

    describeQuestion();
    lastJudgement_.clear();
}

void Form2::showNoteLine() {
    // The line is one line high: a note of several lines (a hand-edited file) shows them side
    // by side, cut short with "…" when it is too long; the tool tip holds all of it.
    QString line = noteText_;
    line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    bikouh_->setText(bikouh_->fontMetrics().elidedText(line, Qt::ElideRight, bikouh_->width()));
    bikouh_->setToolTip(noteText_);
}

void Form2::describeQuestion() {
    const QString description = questionDescription();
    describe(command1_, description);
    describe(typedAnswerBox(), description);
}

QString Form2::questionDescription() const {
    QString text = lastJudgement_ + label1_->text() + u"　問題："_s + boxText(questionBox());
    if (!noteText_.isEmpty())
        text += u"　"_s + noteText_;
    return text;
}

void Form2::describe(QWidget* widget, const QString& description) {
    if (widget->accessibleDescription() == description)
        return;
    widget->setAccessibleDescription(description);
    announce(widget, QAccessible::DescriptionChanged);
}

void Form2::setNumberLabel(const QString& text) {
    label1_->setText(text);
    label1_->adjustSize();
    // The name is the shown text itself, so a screen reader hears each change.
    label1_->setAccessibleName(text);
    announce(label1_, QAccessible::NameChanged);
}

void Form2::showRecord() {
    const QString texts[] = {record_.timesAsked, record_.timesCorrect, record_.correctRate + u"%"_s,
                             record_.averageTime + u"秒"_s};
    for (size_t i = 0; i < 4; ++i) {
        QLabel* label = recordLabels_[i];
        label->setText(texts[i]);
        label->adjustSize();
        const QLabel* caption = captions_[i];
        label->move(label->x(), caption->y() + (caption->height() - label->height()) / 2);
    }
}

void Form2::commitRecord() {
    const int r = queue_.currentRow();
    Item item = host_.main.document.items().at(r);
    record_.writeTo(item);
    if (!(item == host_.main.document.items().at(r)))
        host_.main.document.items().setItem(r, std::move(item));
}

bool Form2::stepDrill() {
    commitRecord();

    if (slideState_ == 0 || slideState_ == 2) {
        const StepDirection direction =
            slideState_ == 0 ? StepDirection::Forward : StepDirection::Backward;
        if (stepQueue(queue_, direction, options().loop, host_.main.services.random)) {
            timer1_->stop();
            timer2_->stop();
            timer3_->stop();
            endDrill();
            return false;
        }
    }
    showEntry();
    return true;
}

void Form2::endDrill() {
    if (ended_)
        return;
    ended_ = true;
    timer1_->stop();
    timer2_->stop();
    timer3_->stop();
    clock_.reset();
    delete memo_;

    std::vector<int> rows;
    for (int p = 0; p < candidates_.count(); ++p)
        rows.push_back(candidates_.at(p).number - 1);
    if (rows.empty() || !showDeletionWindowAfterDrill(host_.main, *this, std::move(rows))) {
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
    endDrill();
}

void Form2::toggleConfident() {
    confident_ = !confident_;
    command1_->setText(confident_ ? confidentRevealCaption : revealCaption);
    command4_->setText(confident_ ? confidentCorrectCaption : correctCaption);
}

void Form2::resetCaptions() {
    command1_->setText(revealCaption);
    command4_->setText(correctCaption);
    confident_ = false;
}

void Form2::reveal() {
    if (!isShownAndEnabled(command1_))
        return;
    timer3_->stop();
    record_ = revealRecord(record_, clock_.questionTenths);
    showRecord();

    command1_->hide();
    command2_->hide();
    command3_->hide();
    command4_->setEnabled(false);
    command5_->setEnabled(false);
    command4_->show();
    command5_->show();
    typedAnswerBox()->setReadOnly(true);

    answerTop_ = questionTop_;
    if (!options().anime)
        answerTop_ = answerTargetTwips();
    placeAnswerBox();
    answerBox()->show();
    // The focus waits on the answer, which a screen reader then reads out.
    answerBox()->setFocus(Qt::OtherFocusReason);
    timer1_->start();
}

void Form2::placeAnswerBox() {
    answerBox()->move(px(questionLeft_), px(answerTop_));
}

void Form2::placeQuestionBox() {
    questionBox()->move(px(questionLeft_), px(questionTop_));
}

void Form2::timer1Tick() {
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
    timer1_->stop();
    completeReveal();
}

void Form2::completeReveal() {
    const Item& item = host_.main.document.items().at(queue_.currentRow());
    noteText_ = shownText(noteLineAfterReveal(item.note, item.importance));
    showNoteLine();
    command4_->setEnabled(true);
    command5_->setEnabled(true);

    QString description = u"解答："_s + boxText(answerBox());
    if (options().jsaiten) {
        QLineEdit* typed = typedAnswerBox();
        typedMatched_ = typedAnswerMatches(typed->text(), wholeBoxText(*answerBox()));
        typed->setText(typedAnswerText(typed->text()));
        description += u"　"_s + typed->text();
    }
    if (!noteText_.isEmpty())
        description += u"　"_s + noteText_;
    describe(command4_, description);
    describe(command5_, description);
    if (options().jsaiten)
        (typedMatched_ ? command4_ : command5_)->setFocus(Qt::OtherFocusReason);
    typedAnswerBox()->hide();
}

void Form2::showTypedAnswer(bool typed) {
    if (!isShownAndEnabled(command4_))
        return;
    if (typed && !options().jsaiten)
        return;
    typedAnswerBox()->setVisible(typed);
    answerBox()->setVisible(!typed);
    (typedMatched_ ? command4_ : command5_)->setFocus(Qt::OtherFocusReason);
}

// The answer goes back under the question, and 解答, 前へ and 次へ take the judgement's place.
void Form2::backToQuestionButtons() {
    answerBox()->hide();
    answerTop_ = questionTop_;
    placeAnswerBox();
    command1_->show();
    command2_->show();
    command3_->show();
    command4_->hide();
    command5_->hide();
}

void Form2::judge(Judgement judgement) {
    if (!isShownAndEnabled(command4_))
        return;
    backToQuestionButtons();

    record_ = judgeRecord(record_, judgement, confident_, options().jamiss);
    showRecord();
    resetCaptions();
    lastJudgement_ =
        judgement == Judgement::Correct ? u"正解を記録しました。"_s : u"不正解を記録しました。"_s;
    if (options().jsaiten) {
        QLineEdit* typed = typedAnswerBox();
        typed->clear();
        typed->setReadOnly(false);
        typed->show();
    }
    command7_->setFocus(Qt::OtherFocusReason);
    slideState_ = 0;
    command6_->setEnabled(false);

    if (options().anime) {
        // The judgement is final now: ending the drill during the slide keeps it.
        commitRecord();
        setMoveButtonsEnabled(false);
        timer2_->start();
        return;
    }
    if (!stepDrill())
        return;
    clock_.startQuestion();
    timer3_->start();
    setMoveButtonsEnabled(true);
    applyPreviousRule();
    focusForNewQuestion();
}

void Form2::leave(StepDirection direction) {
    const bool forward = direction == StepDirection::Forward;
    if (!isShownAndEnabled(forward ? command3_ : command2_))
        return;
    timer3_->stop();
    backToQuestionButtons();
    resetCaptions();

    command7_->setFocus(Qt::OtherFocusReason);
    slideState_ = forward ? 0 : 2;
    command6_->setEnabled(false);
    typedAnswerBox()->clear();

    if (options().anime) {
        // The old question vanishes at once; only the new one slides in.
        questionLeft_ = forward ? -boxWidth_ : innerWidth_;
        placeQuestionBox();
        // A penalty already taken stays, also when the drill ends before the next question.
        commitRecord();
        setMoveButtonsEnabled(false);
        timer2_->start();
        return;
    }
    if (!stepDrill())
        return;
    setMoveButtonsEnabled(true);
    applyPreviousRule();
    clock_.startQuestion();
    timer3_->start();
    focusForNewQuestion();
}

void Form2::timer2Tick() {
    if (ended_)
        return;
    const int centre = centreLeftTwips();
    switch (slideState_) {
    case 0:
        if (questionLeft_ + boxWidth_ > 0) {
            questionLeft_ -= SlideOutStep;
        } else {
            if (!stepDrill())
                return;
            questionLeft_ = innerWidth_;
            slideState_ = 1;
        }
        break;
    case 1:
        if (questionLeft_ >= centre + SlideInStep)
            questionLeft_ -= SlideInStep;
        else
            finishSwitching();
        break;
    case 2:
        if (questionLeft_ < innerWidth_) {
            questionLeft_ += SlideInStep;
        } else {
            if (!stepDrill())
                return;
            questionLeft_ = -boxWidth_;
            slideState_ = 3;
        }
        break;
    case 3:
        if (questionLeft_ <= centre - SlideInStep)
            questionLeft_ += SlideInStep;
        else
            finishSwitching();
        break;
    default:
        timer2_->stop();
        break;
    }
    placeQuestionBox();
}

void Form2::finishSwitching() {
    questionLeft_ = centreLeftTwips();
    timer2_->stop();
    clock_.startQuestion();
    timer3_->start();
    setMoveButtonsEnabled(true);
    applyPreviousRule();
    focusForNewQuestion();
}

void Form2::setMoveButtonsEnabled(bool enabled) {
    command1_->setEnabled(enabled);
    command2_->setEnabled(enabled);
    command3_->setEnabled(enabled);
}

// 前へ is off exactly on the first entry of a drill that does not loop.
void Form2::applyPreviousRule() {
    command2_->setEnabled(options().loop || queue_.position() != 0);
}

void Form2::focusForNewQuestion() {
    if (options().jsaiten)
        typedAnswerBox()->setFocus(Qt::OtherFocusReason);
    else
        command1_->setFocus(Qt::OtherFocusReason);
}

void Form2::flagCandidate() {
    // The button turns itself off; the focus goes back to what the question waits for, not on
    // along the chain to 終了.
    if (isShownAndEnabled(command1_))
        focusForNewQuestion();
    else if (isShownAndEnabled(command4_) && options().jsaiten)
        (typedMatched_ ? command4_ : command5_)->setFocus(Qt::OtherFocusReason);
    else if (!command4_->isHidden())
        answerBox()->setFocus(Qt::OtherFocusReason);
    command6_->setEnabled(false);
    const int r = queue_.currentRow();
    if (candidates_.containsNumber(r + 1)) {
        host_.main.services.prompter.warn(u"既に削除候補に登録済の問題です。"_s);
        return;
    }
    candidates_.add(r, host_.main.document.items().at(r).question);
}

void Form2::timer3Tick() {
    // No tick while a limit's box is open: its event loop must not count on, nor open a
    // second box.
    if (ended_ || inClockTick_)
        return;
    const PassedLimit passed = tickClock(clock_, options().time1, options().time2);
    if (passed == PassedLimit::None)
        return;
    setNumberLabel(label1_->text() + limitMark(passed));
    describeQuestion();
    const QPointer<Form2> self(this);
    // The box comes by itself, not from a key: the window manager need not hand the keyboard
    // back afterwards, and the main window is hidden. It goes back to the drill, or to the
    // memo when the user was writing there.
    const QPointer<QWidget> hadKeyboard = QApplication::activeWindow();
    inClockTick_ = true;
    host_.main.services.prompter.inform(limitMessage(passed));
    if (!self)
        return;
    inClockTick_ = false;
    if (hadKeyboard && hadKeyboard == memo_.data() && memo_->isVisible())
        memo_->activateWindow();
    else if (isVisible())
        activateWindow();
    record_ = timeOutPenalty(record_, options().tover);
    showRecord();
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::Shortcut) {
            // The two button sets share their access keys and only one is ever shown: the
            // key goes to the shown one, pressed at once rather than after a delay.
            const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
            for (QPushButton* b :
                 {command1_, command2_, command3_, command4_, command5_, command6_, command7_}) {
                if (isShownAndEnabled(b) && QKeySequence::mnemonic(b->text()) == key) {
                    b->setFocus(Qt::ShortcutFocusReason);
                    b->click();
                    break;
                }
            }
            return true;
        }
        // The focus waits on 終了 while the questions change over; Enter or Space pressed on
        // there to reach the next question must not end the drill.
        if (button == command7_ && timer2_->isActive() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
                return true;
        }
        if (button == command1_) {
            if (event->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                toggleConfident();
                return true;
            }
            // The menu key does from the keyboard what the right button does.
            if (event->type() == QEvent::ContextMenu &&
                static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
                toggleConfident();
                return true;
            }
        }
        return false;
    }
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    if (watched == lineBoxes_[1] || watched == longBoxes_[1]->viewport())
        showTypedAnswer(true);
    else if (watched == text3_[0] || watched == text3_[1])
        showTypedAnswer(false);
    return false;
}

} // namespace tavrik
