// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The deletion window: removes items chosen from a list of "N：question" entries from the group.

#include "model/DeletionCandidates.h"
#include "ui/MainView.h"

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <optional>
#include <vector>

class QLabel;
class QListView;
class QPushButton;

namespace tavrik {

class Form6 : public QDialog {
    Q_OBJECT
public:
    // Created with an empty list. The instruction gets its after-drill first line when the main
    // window is hidden at this moment (it is hidden for the whole of a drill).
    explicit Form6(const MainContext& c);

    // The entries on offer; a drill adds its flagged items here (DeletionCandidates::add).
    DeletionCandidates& candidates() { return candidates_; }
    const DeletionCandidates& candidates() const { return candidates_; }
    QListView* list() const { return list_; }

    // Selects every entry, or only the entry at `position` (-1: none).
    void selectAllEntries();
    void selectEntry(int position);
    // The list's colours: the colour scheme's background and text colour.
    void applySchemeColors();
    // Centres the window over `other` (centreOverWindow) when it is shown, once its frame is known.
    void placeOver(QWidget& other);

    // After a drill: placed over `over`, every entry selected, shown without modality while the
    // main window stays hidden. The window deletes itself when it closes, and closing shows the
    // main window. (A drill that created the window to keep its candidates and ends with none
    // deletes it unshown.)
    void showAfterDrill(QWidget& over);

    // The Click of Command1.
    void deleteSelected();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing (Command2, the close box, Escape, a delete that empties the list)
    // ends here, so the closing steps run once.
    void done(int result) override;

private:
    void arrangeControls();
    void runClosingSteps();

    MainContext main_;
    DeletionCandidates candidates_;
    QLabel* label1_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPointer<QWidget> placeOver_;
    // After a drill: the drill window's frame as it was when the drill ended. Once that window
    // is hidden the window manager takes its frame back, and Qt then reports the bare window.
    std::optional<QRect> overFrame_;
    QSize overScreen_;
    bool closed_ = false;
};

// The Click of sakujyo on the main window: every item of the group listed, the selected item's
// entry pre-selected, shown modally; the status bar is emptied when it has closed. On an empty
// group it only reports "項目がありません。" and moves the focus to tuika.
void runDeletionWindow(const MainContext& c);

// The end of a drill that flagged items: `candidateRows` are the flagged table rows (any order;
// repeats and rows outside the table are dropped). Call it while the main window is hidden.
// Shows the window over `over` (the drill window) without modality, every entry selected, and
// returns it; the window deletes itself on closing and shows the main window again. With no
// candidate left it shows nothing and returns nullptr (the caller brings the main window back).
Form6* showDeletionWindowAfterDrill(const MainContext& c, QWidget& over,
                                    std::vector<int> candidateRows);

} // namespace tavrik
