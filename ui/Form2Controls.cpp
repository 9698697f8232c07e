// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form2.h"

#include "model/Options.h"
#include "ui/Form2Units.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The drill window's controls and their layout in 1/1440 inch.

namespace tavrik {

using namespace drillwindow;

namespace {

// Design figures of the window, in 1/1440 inch.
constexpr int InnerWidth = 6180; // 6270 outer, less the fixed border
// Box and note heights, button widths and caption sizes here are lower bounds that layOut() raises
// with std::max when a font needs more. The other figures, among them the button heights, the
// frame's size and InnerWidth, are used as they stand.
constexpr int Label1Left = 315, Label1Top = 315;
constexpr int BoxWidth = 5595, BoxHeight = 495;
constexpr int NoteWidth = 5550, NoteHeight = 195;
constexpr int Command1Width = 1860, Command1Height = 465;
constexpr int MoveWidth = 1500, MoveHeight = 375;
constexpr int JudgeWidth = 1770, JudgeHeight = 465;
constexpr int Command6Left = 4590, Command6Width = 1275, Command6Height = 330;
constexpr int Command7Left = 4500, Command7Width = 1410, Command7Height = 600;
constexpr int FrameLeft = 315, FrameWidth = 3840, FrameHeight = 1500;
// A caption's right edge is at 90 + 1410 = 1500, which leaves 75 units (5 pixels) before the value
// beside it.
constexpr int CaptionLeft = 90, CaptionWidth = 1410, CaptionHeight = 240, ValueLeft = 1575;
constexpr int RecordTops[] = {270, 540, 810, 1080};

QFont gothic(double points, bool bold) {
    QFont font;
    // Qt takes the first family that is installed. The first two entries are the Japanese and the
    // English name of one typeface.
    font.setFamilies({u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"Noto Sans CJK JP"_s});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The width, in 1/1440 inch, a button needs to show its caption unclipped.
int captionTwips(const QPushButton& button, const QString& caption) {
    // The ampersand only marks the access key and is not drawn, so it must not count towards the
    // width.
    QString text = caption;
    text.remove(u'&');
    // The sum is made in pixels and converted once: a text of 80 with a style margin of 6 gives 80
    // + 12 + 4 = 96 pixels, or 1440 units.
    return twips(button.fontMetrics().horizontalAdvance(text) +
                 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) + 4);
}

// The height of one laid-out line of Japanese and Latin text: a CJK fallback font can make a
// line taller than the font's own metrics say.
int textLineHeight(const QFont& font) {
    // The sample mixes kanji, kana and Latin letters, one with a descender, so that each font
    // needed to draw them adds to the line's height.
    QTextLayout layout(u"漢字かなカナAg"_s, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Far wider than the sample, so the text stays on one line and its height is that of a single
    // line.
    line.setLineWidth(10000);
    layout.endLayout();
    return std::max(QFontMetrics(font).lineSpacing(), int(std::ceil(line.height())));
}

// Each figure is rounded on its own, so a right edge can be a pixel off the rounded sum: left 22
// and width 22 give 1 + 1 = 2 pixels, while 44 units alone would round to 3. Positions are
// relative to the widget's parent, which for the record labels is the frame.
void setGeometryTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

} // namespace

// Gives every control its parent, which owns and deletes it, along with its font, caption and
// starting visibility. No positions are set here: layOut() works them out from these fonts,
// captions and size hints, so it needs the controls to exist first.
void Form2::createControls() {
    numberLabel_ = new QLabel(this);
    numberLabel_->setObjectName(u"Label1"_s);

    const QFont large = gothic(18, true);
    const QFont small = gothic(9.75, false);
    const QString boxNames[] = {u"Text1"_s, u"Text2"_s};
    const QString accessibleNames[] = {u"問題"_s, u"解答"_s};
    // k picks the question (0) or the answer (1); the place within each array is the box set, 0
    // for the single-line box and 1 for the multi-line one.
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
        // A bar that is always there keeps the wrapping width the same for short and long texts.
        multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Long texts wrap onto the next line, also within a word longer than the box.
        multi->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        multi->setAccessibleName(accessibleNames[k]);
        multi->hide();
        (k == 0 ? questionBoxes_ : answerBoxes_) = {line, multi};
    }
    // Of the four boxes built above, only the single-line question box is left showing.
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
        inputFilter_.watchClicks(typed, false);
    }
    // The answer slides out from under the question, over the typed answer.
    for (QWidget* w : std::initializer_list<QWidget*>{typedAnswerBoxes_[0], typedAnswerBoxes_[1],
                                                      answerBoxes_[0], answerBoxes_[1],
                                                      questionBoxes_[0], questionBoxes_[1]})
        w->raise();
    inputFilter_.watchClicks(answerBoxes_[0], true);
    // Mouse events over a QPlainTextEdit's text arrive at its viewport, not at the edit itself.
    // The cast relies on the loop above having put the multi-line box second.
    inputFilter_.watchClicks(static_cast<QPlainTextEdit*>(answerBoxes_[1])->viewport(), true);

    noteLine_ = new QLabel(this);
    noteLine_->setObjectName(u"bikouh"_s);
    // Without this a QLabel guesses the format, and a note that looks like markup would be
    // rendered instead of shown literally.
    noteLine_->setTextFormat(Qt::PlainText);

    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Enter (and Space) on a focused button presses it, also outside a dialog.
        b->setAutoDefault(true);
        return b;
    };
    revealButton_ = button(u"Command1"_s, revealCaption);
    previousButton_ = button(u"Command2"_s, u"前へ(&Z)"_s);
    nextButton_ = button(u"Command3"_s, u"次へ(&C)"_s);
    correctButton_ = button(u"Command4"_s, correctCaption);
    incorrectButton_ = button(u"Command5"_s, u"不正解(&X)"_s);
    flagButton_ = button(u"Command6"_s, u"削除候補(&D)"_s);
    endButton_ = button(u"Command7"_s, u"終了(&E)"_s);
    // These two share the place of 解答 and the access keys of other buttons: X with 解答, Z with 前へ.
    // Showing both holders of a key at once would make that key ambiguous.
    correctButton_->hide();
    incorrectButton_->hide();
    inputFilter_.watchButtons({revealButton_, previousButton_, nextButton_, correctButton_,
                               incorrectButton_, flagButton_, endButton_},
                              revealButton_, endButton_);

    recordFrame_ = new QGroupBox(u"記録"_s, this);
    recordFrame_->setObjectName(u"Frame1"_s);
    const QString captionTexts[] = {u"出題回数："_s, u"正解回数："_s, u"正答率："_s,
                                    u"平均所要時間："_s};
    const QString valueNames[] = {u"syukaisu"_s, u"seikaisu"_s, u"seitou"_s, u"heikint"_s};
    // One index ties together a caption, its value label and its entry in RecordTops, so the text
    // and name lists must keep the same order.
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
}

// The load step's layout, worked out in 1/1440 inch. Heights grow to what the fonts need, so
// no text is clipped in a font other than the one the design was drawn with.
void Form2::layOut() {
    // The answer line needs no measuring of its own, as it has the same font and kind of box as
    // the question line.
    int boxHeight = std::max({BoxHeight, twips(questionBoxes_[0]->sizeHint().height()),
                              twips(typedAnswerBoxes_[0]->sizeHint().height())});
    if (options().sorlm) {
        // The long-text boxes are there to show a few lines at once: at least two full lines
        // of their font, whatever its line height, with the rest of the window moved down.
        const auto* box = static_cast<const QPlainTextEdit*>(questionBoxes_[1]);
        // Frame and document margin count on both sides, in pixels. With a line height of 20, a
        // frame of 1 and a margin of 4, the box needs 2 * 20 + 10 = 50 pixels, or 750 units, more
        // than the design's 495.
        const int margins =
            2 * box->frameWidth() + 2 * int(std::ceil(box->document()->documentMargin()));
        boxHeight = std::max({boxHeight, twips(2 * textLineHeight(box->font()) + margins),
                              twips(typedAnswerBoxes_[1]->sizeHint().height())});
    }

    // A placeholder text gives the label its height, from which everything below is placed.
    numberLabel_->setText(u"問題No.0 /0"_s);
    numberLabel_->adjustSize();
    numberLabel_->move(px(Label1Left), px(Label1Top));
    const int label1Bottom = Label1Top + twips(numberLabel_->height());

    const int questionTop = label1Bottom + 50;
    // slides_ must have these figures before centreLeft() and answerTarget() are read below.
    slides_.setLayout(InnerWidth, BoxWidth, boxHeight, questionTop);
    const int left = slides_.centreLeft();
    for (QWidget* box : {questionBoxes_[0], answerBoxes_[0], questionBoxes_[1], answerBoxes_[1]})
        setGeometryTwips(box, left, questionTop, BoxWidth, boxHeight);

    const int noteHeight = std::max(NoteHeight, twips(noteLine_->fontMetrics().height()));
    // Leaves room for two boxes under each other, question and answer, each followed by a gap of
    // 50. With questionTop 545 and boxHeight 495 the note starts at 1635.
    const int noteTop = questionTop + boxHeight + 50 + boxHeight + 50;
    setGeometryTwips(noteLine_, left, noteTop, NoteWidth, noteHeight);

    for (QLineEdit* typed : typedAnswerBoxes_)
        setGeometryTwips(typed, left, slides_.answerTarget(), BoxWidth, boxHeight);

    // Buttons are as wide as their longest caption needs; 解答 and 正解 have two each.
    const int c1Width = std::max({Command1Width, captionTwips(*revealButton_, revealCaption),
                                  captionTwips(*revealButton_, confidentRevealCaption)});
    // The plain 正解 caption is contained in the longer one, so measuring the longer covers both.
    // One shared width keeps the pair symmetrical about the centre.
    const int judgeWidth =
        std::max({JudgeWidth, captionTwips(*correctButton_, confidentCorrectCaption),
                  captionTwips(*incorrectButton_, incorrectButton_->text())});
    const int moveWidth =
        std::max({MoveWidth, captionTwips(*previousButton_, previousButton_->text()),
                  captionTwips(*nextButton_, nextButton_->text())});
    const int c1Top = noteTop + noteHeight + 50;
    setGeometryTwips(revealButton_, (InnerWidth - c1Width) / 2, c1Top, c1Width, Command1Height);
    setGeometryTwips(previousButton_, left, c1Top, moveWidth, MoveHeight);
    setGeometryTwips(nextButton_, left + BoxWidth - moveWidth, c1Top, moveWidth, MoveHeight);
    // At the design width of 1770 this button spans 1310 to 3080 and its partner 3100 to 4870, a
    // gap of 20 around the centre at 3090.
    setGeometryTwips(correctButton_, InnerWidth / 2 - judgeWidth - 10, c1Top, judgeWidth,
                     JudgeHeight);
    setGeometryTwips(incorrectButton_, InnerWidth / 2 + 10, c1Top, judgeWidth, JudgeHeight);

    const int frameTop = c1Top + Command1Height + 200;
    setGeometryTwips(recordFrame_, FrameLeft, frameTop, FrameWidth, FrameHeight);
    for (size_t i = 0; i < 4; ++i) {
        const int height = std::max(CaptionHeight, twips(recordCaptions_[i]->sizeHint().height()));
        // A caption needing 1500 starts at 90 + 1410 - 1500 = 0, so its right edge stays at 1500.
        const int width = std::max(CaptionWidth, twips(recordCaptions_[i]->sizeHint().width()));
        // Right-aligned captions grow to the left.
        setGeometryTwips(recordCaptions_[i], CaptionLeft + CaptionWidth - width, RecordTops[i],
                         width, height);
        recordLabels_[i]->move(px(ValueLeft), px(RecordTops[i]));
    }

    const int frameBottom = frameTop + FrameHeight;
    const int c6Width = std::max(Command6Width, captionTwips(*flagButton_, flagButton_->text()));
    const int c7Width = std::max(Command7Width, captionTwips(*endButton_, endButton_->text()));
    // These two buttons are stacked upwards from the frame's bottom: 終了 starts 850 below the
    // frame's top and 削除候補 420 below it.
    const int c7Top = frameBottom - 50 - Command7Height;
    setGeometryTwips(endButton_, Command7Left, c7Top, c7Width, Command7Height);
    setGeometryTwips(flagButton_, Command6Left, c7Top - 100 - Command6Height, c6Width,
                     Command6Height);

    // Only the height follows the fonts, through frameBottom; the width stays at 6180 / 15 = 412
    // pixels.
    setFixedSize(px(InnerWidth), px(frameBottom + 200));
}

} // namespace tavrik
