// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window on the fakes, for the tests of the windows and the commands behind it.

#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "storage/SettingsStore.h"
#include "support/Fakes.h"
#include "ui/Form1.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

#include <QStringList>
#include <vector>

namespace tavrik::test {

// A main window with the real message boxes (and fakes for the rest); the settings go where
// QSettings points.
struct RealBoxesWindow {
    MessageBoxPrompter prompter;
    FakeFileChooser files;
    FakeColorChooser colors;
    FakeClock clock;
    FakeRandomSource random;
    SettingsStore settings;
    Services services{prompter, files, colors, clock, random, settings};
    OptionsModel options;
    GroupDocument document;
    Form1 window{services, options, document};
};

// Points the settings store at a scratch directory kept for the rest of the run, so no test
// reads or writes the real configuration. Safe to call again; returns the directory.
QString useScratchSettings();

struct MainWindowFixture {
    // Every prompt the test did not script fails it.
    ~MainWindowFixture() { prompter.verifyAllConsumed(); }

    // First, so the store below opens in the scratch directory.
    struct ScratchSettings {
        ScratchSettings() { useScratchSettings(); }
    } scratch;
    // Every window carries the program's icon, as in the program.
    struct ProgramLook {
        ProgramLook();
    } look;
    FakePrompter prompter;
    FakeFileChooser files;
    FakeColorChooser colors;
    FakeClock clock;
    FakeRandomSource random;
    SettingsStore settings;
    Services services{prompter, files, colors, clock, random, settings};
    OptionsModel options;
    GroupDocument document;
    Form1 window{services, options, document};

    // Puts `items` into the table and selects `selected` (-1: none).
    void fill(std::vector<Item> items, int selected = -1);
    // Shows the window and waits until it is the active one; false when it never was.
    [[nodiscard]] bool showActive();
    void setKndr(bool on);
    QStringList questions();
    // The text of the main window's field or label `name`; "<missing name>" when there is none.
    QString text(const QString& name) const;
    // The main window's own control `name`, not one of a dialog parented to it.
    template <class T = QWidget> T* control(const QString& name) const {
        for (T* w : window.findChildren<T*>(name))
            if (w->window() == &window)
                return w;
        return nullptr;
    }
};

// The objectName of the focused widget, empty when none has the focus.
QString focusName();

// The objectNames of the controls in `window` that a screen reader would announce without a
// name of their own: a control the keyboard reaches with no name (a drop-down list counts as
// named only by a caption, since its name is its current entry), an option button whose group
// has no name, and a shown label that is empty and so is read by its frame's caption.
QStringList namelessControls(QWidget& window);

// Delivers the layout requests that a change of a widget's size hint posts; each round takes
// them one parent further up, to the window.
void settleLayouts();

} // namespace tavrik::test
