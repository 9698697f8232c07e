// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sort window: reorders the whole group by importance, times asked or correct rate, or
// reverses or shuffles it.

#include "model/GroupSort.h"
#include "ui/MainView.h"
#include "ui/ToolDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tavrik {

class Form10 : public ToolDialog {
    Q_OBJECT
public:
    // Starts with "重要度" and "昇順", the instruction set.
    explicit Form10(const MainContext& main);

    // The Click of Command1: asks (unless kndr), then sorts with the main window disabled.
    void runSort();

private:
    void methodChanged(int index);
    void arrangeControls();

    MainContext main_;
    QLabel* label1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    // The option buttons' group, which a screen reader names them by.
    QWidget* choices_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

// "重要度が低い順番", "現在の逆の順番", "ランダム", ...; the direction only counts for the
// three key methods.
QString sortPhrase(SortMethod method, SortDirection direction);

// The Click of hsort on the main window. With fewer than two items it only says so and moves the
// focus to tuika; otherwise it shows the window modally over the main window.
void runSortWindow(const MainContext& main);

} // namespace tavrik
