// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window's commands and the windows it opens may do to it: a narrow, typed view.

#include <QString>

class QWidget;

namespace tavrik {

class GroupDocument;
class OptionsModel;
struct Services;

// The item view's four fields.
enum class MainField { Question, Answer, Note, Importance };

// The controls a command may move the focus to.
enum class MainControl { List, Question, Answer, Note, Importance, Add };

class MainView {
public:
    virtual ~MainView() = default;

    // -1 while no row is selected.
    virtual int selectedRow() const = 0;
    // Selects `row` (the item view is refreshed) or clears the selection for -1 or a row
    // outside the table.
    virtual void selectRow(int row) = 0;
    // Fills the item view from the selected row; nothing while none is selected.
    virtual void refreshItemView() = 0;
    // Empties the fields and records and shows "EMPTY".
    virtual void clearItemView() = 0;

    virtual QString fieldText(MainField field) const = 0;
    virtual void setFieldText(MainField field, const QString& text) = 0;
    // Selects the whole text of a field, which may have had the focus already and so gets no
    // focus-in that would select it.
    virtual void selectFieldText(MainField field) = 0;
    // Puts the texts into the record labels (times asked, times correct, correct rate,
    // average time), each label sized to its text.
    virtual void showRecordTexts(const QString& timesAsked, const QString& timesCorrect,
                                 const QString& correctRate, const QString& averageTime) = 0;

    virtual QString statusText() const = 0;
    virtual void setStatusText(const QString& text) = 0;

    virtual void focusControl(MainControl control) = 0;

    // The window itself: the parent and placement reference of the windows it opens.
    virtual QWidget& widget() = 0;
};

// Everything a command of the main window works on.
struct MainContext {
    GroupDocument& document;
    OptionsModel& options;
    Services& services;
    MainView& view;
};

// A command on an empty group is refused: the status says so and the add button takes the
// focus. True when the group is empty.
bool refuseEmptyGroup(const MainContext& context);

// Asks `question` unless the user turned confirmations off (kndr); true to go on.
bool confirmUnlessSkipped(const MainContext& context, const QString& question);

} // namespace tavrik
