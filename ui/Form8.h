// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The statistics window: the last drill start, and the group's item count and its means over
// the asked items.

#include "ui/MainView.h"
#include "ui/ToolDialog.h"

class QLabel;
class QPushButton;

namespace tavrik {

class Form8 : public ToolDialog {
    Q_OBJECT
public:
    // Computes the figures from the group and the option record as it is created.
    explicit Form8(const MainContext& main);

private:
    QLabel* lines_[4] = {};
    QPushButton* command1_ = nullptr;
};

// The Click of listdata on the main window: shows the window modally, an empty group included.
void runStatisticsWindow(const MainContext& main);

} // namespace tavrik
