// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form7.h"

#include "ui/AccessKeys.h"
#include "ui/MainView.h"
#include "ui/ProgramIcon.h"
#include "ui/WindowPlacement.h"
#include "ui_Form7.h"

#include <QStyle>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The design's figures, in pixels at 96 dpi.
constexpr int captionsRight = 153; // the captions end here
constexpr int firstRowTop = 18;
constexpr int rowPitch = 16;
constexpr int valueHeight = 13;
constexpr int buttonTop = 99;
constexpr int buttonGap = buttonTop - (firstRowTop + 3 * rowPitch + valueHeight);
constexpr QSize buttonSize(106, 25);
constexpr int clientWidth = 366;
constexpr int bottomMargin = 8;

} // namespace

Form7::Form7(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::Form7>()) {
    ui_->setupUi(this);
    // A fixed border, no minimise or maximise button; a dialog has no task-bar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    ui_->Image1->setPixmap(programIcon().pixmap(ui_->Image1->size()));
    ui_->Text1->setText(u"Tavrik （たぶりく）"_s);
    ui_->Text2->setText(u"1.5 （2007/12/1）"_s);
    ui_->Text3->setText(u"VORN （ヴォルン）"_s);
    // The project has no web page of its own.
    ui_->Text4->setText(QString());
    // Read like captions, on the button face, yet can be selected and copied.
    for (QLineEdit* value : {ui_->Text1, ui_->Text2, ui_->Text3, ui_->Text4}) {
        QPalette p = value->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        value->setPalette(p);
        value->setCursorPosition(0);
    }
    connect(ui_->Command1, &QPushButton::clicked, this, &QDialog::close);
    pressOnAccessKeys(*this);
    ui_->Command1->setDefault(true);
    ui_->Command1->setFocus();
    layOut();
}

Form7::~Form7() = default;

void Form7::layOut() {
    // The design's rows are 16 px apart; a taller font spreads them so nothing is clipped.
    const int height = std::max(valueHeight, ui_->Text1->sizeHint().height());
    const int pitch = std::max(rowPitch, height + 3);
    const QList<std::pair<QLabel*, QLineEdit*>> rows{{ui_->Label1, ui_->Text1},
                                                     {ui_->Label7, ui_->Text2},
                                                     {ui_->Label2, ui_->Text3},
                                                     {ui_->Label3, ui_->Text4}};
    int top = firstRowTop;
    for (const auto& [caption, value] : rows) {
        caption->adjustSize();
        caption->move(captionsRight - caption->width(), top + (height - caption->height()) / 2);
        value->setGeometry(value->x(), top, value->width(), height);
        top += pitch;
    }
    const int lastBottom = top - pitch + height;

    QPushButton* button = ui_->Command1;
    QString caption = button->text();
    caption.remove(u'&');
    const int captionWidth = button->fontMetrics().horizontalAdvance(caption) +
                             2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin) + 4;
    const QSize size(std::max(buttonSize.width(), captionWidth),
                     std::max(buttonSize.height(), button->sizeHint().height()));
    // Centred in the window, as it is when the window is created.
    button->setGeometry((clientWidth - size.width()) / 2, lastBottom + buttonGap, size.width(),
                        size.height());
    setFixedSize(clientWidth, button->geometry().bottom() + 1 + bottomMargin);
}

void runVersionWindow(const MainContext& context) {
    MainView& main = context.view;
    Form7 window(&main.widget());
    // With its native window made, the frame is known where the platform tells it early.
    window.winId();
    centreOverWindow(window, main.widget());
    main.setStatusText(u"バージョン情報表示中"_s);
    window.exec();
    main.setStatusText(QString());
}

} // namespace tavrik
