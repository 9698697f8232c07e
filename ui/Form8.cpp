// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form8.h"

#include "model/GroupDocument.h"
#include "model/GroupStatistics.h"
#include "model/Options.h"
#include "ui/AccessKeys.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

constexpr int DesignWidth = 303; // 309 outer less the fixed border
constexpr int DesignMargin = 13;
constexpr int LineTops[4] = {18, 42, 57, 72};

// The four lines: last drill start, item count, mean correct rate, mean time.
QStringList statisticsLines(const GroupStatistics& figures, const QString& lastDrillStart) {
    return {u"最新出題開始日時："_s + lastDrillStart,
            u"問題数："_s + QString::number(figures.itemCount) + u"回"_s,
            u"平均正答率："_s + figures.meanCorrectRate + u"%"_s,
            u"平均所要時間："_s + figures.meanAverageTime + u"秒"_s};
}

} // namespace

Form8::Form8(const MainContext& main) : ToolDialog(main.view.widget()) {
    setObjectName(u"Form8"_s);
    setWindowTitle(u"Tavrik -データ-"_s);

    const QStringList texts = statisticsLines(groupStatistics(main.document.items().items()),
                                              main.options.values().saisyuu);
    int bottom = 0;
    for (int i = 0; i < 4; ++i) {
        lines_[i] = new QLabel(texts[i], this);
        lines_[i]->setObjectName(u"Label%1"_s.arg(i + 1));
        lines_[i]->setTextFormat(Qt::PlainText);
        // Each line below the one before, should the font be taller than the design's.
        place(*lines_[i], 15, std::max(LineTops[i], bottom));
        bottom = lines_[i]->geometry().bottom() + 1;
    }

    command1_ = new QPushButton(u"閉じる(&C)"_s, this);
    command1_->setObjectName(u"Command1"_s);
    connect(command1_, &QPushButton::clicked, this, &QDialog::close);
    pressOnAccessKeys(*this);
    place(*command1_, 0, std::max(96, bottom + 9), 106, 25);
    // Wider lines widen the window; the button stays centred in it.
    fitAround(DesignWidth, 0, DesignMargin);
    command1_->move((width() - command1_->width()) / 2, command1_->y());
    command1_->setFocus();
}

void runStatisticsWindow(const MainContext& main) {
    Form8 dialog(main);
    main.view.setStatusText(u"データ表示中"_s);
    dialog.exec();
    main.view.setStatusText(QString());
}

} // namespace tavrik
