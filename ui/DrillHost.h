#pragma once
// What a drill needs of the main window and the program, gathered in one place so the drill
// window depends on nothing else of the main window.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tavrik {

class ItemTable;
class OptionsModel;
class Prompter;
class Clock;
class RandomSource;
class TickTimerFactory;

struct DrillHost {
    ItemTable& items;
    OptionsModel& options;
    Prompter& prompter;
    Clock& clock;
    RandomSource& random;
    TickTimerFactory& timers;
    // The main window, hidden while the drill runs.
    QWidget& mainWindow;

    std::function<int()> selectedRow;
    // Selects a row of the main list; its item view follows.
    std::function<void(int)> selectRow;
    std::function<void()> refreshItemView;
    std::function<void(const QString&)> setStatusText;
    std::function<void()> focusAddButton;
    // The end of a drill that flagged items: the deletion window over `over` with these table
    // rows, shown without modality; it brings the main window back when it closes. False when
    // it showed nothing.
    std::function<bool(QWidget& over, std::vector<int> rows)> showDeletionWindow;
};

} // namespace tavrik
