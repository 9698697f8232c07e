// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search window: finds the next item, from the main list's selection down, whose question
// or answer holds a text, and selects it. It lives for the whole run; closing only hides it.

#include "model/ItemSearch.h"
#include "ui/MainView.h"
#include "ui/ToolDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace tavrik {

class Form9 : public ToolDialog {
    Q_OBJECT
public:
    explicit Form9(const MainContext& main);

    // The Click of Command1.
    void search();

    bool continueBelow() const { return continueBelow_; }
    SearchRequest request() const;
    QString statusText() const;

    // Gives the search text the scheme colours.
    void applySchemeColors();
    // The search text takes the focus, its whole text selected (at every opening and after
    // every search).
    void focusSearchText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every way of closing ends here: the window is only hidden.
    void done(int result) override;

private:
    void arrangeControls();
    void setStatusText(const QString& text);

    MainContext main_;
    bool continueBelow_ = false;
    QLabel* label1_ = nullptr;
    // The option buttons' group, which a screen reader names them by.
    QWidget* choices_ = nullptr;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    QLabel* statusPanel_ = nullptr;
};

// The window's status line for the outcome of a request.
QString searchStatusText(const SearchRequest& request, const SearchOutcome& outcome);

// The Click of kensaku on the main window. On an empty group it only says so and moves the
// focus to tuika; otherwise it shows the window (made at the first use) modally.
void runSearchWindow(const MainContext& main);

} // namespace tavrik
