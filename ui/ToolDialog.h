// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the search, sort and statistics windows share: a fixed border without a task-bar
// entry, placement over the main window each time they are shown, no default button, and
// the sizing that keeps their captions whole in whatever font the machine has.

#include <QDialog>
#include <QPointer>

class QComboBox;
class QPushButton;

namespace tavrik {

class OptionsModel;

class ToolDialog : public QDialog {
    Q_OBJECT
public:
    // Placed with centreOverWindow over `over` whenever it is shown; parented to it.
    explicit ToolDialog(QWidget& over);

protected:
    void showEvent(QShowEvent* event) override;
    // Enter presses the focused button and nothing else: no button is the default, so Enter in
    // a list or an option button never starts a command.
    void keyPressEvent(QKeyEvent* event) override;

    // Geometry from a design rectangle (pixels at 96 dpi), widened and heightened to the
    // control's own need; a label or check box takes its text's size when `width` is 0.
    static void place(QWidget& control, int left, int top, int width = 0, int height = 0);
    // A group whose members were placed by design rectangles as if it were the dialog (it
    // stands at the dialog's origin until then) becomes just large enough for them, which
    // keep their places in the dialog.
    static void fitGroupAround(QWidget& group);
    // Makes the dialog's client area at least `width` x `height` and large enough for every
    // child, with `margin` to the right of and below the furthest one.
    void fitAround(int width, int height, int margin);

private:
    QPointer<QWidget> over_;
};

// Width that shows a button's caption whole (access-key marker left out).
int buttonCaptionWidth(const QPushButton& button);

// Gives a text box or list (and a drop-down list, closed and open) the colour scheme's
// background and text colour.
void applySchemeColors(QWidget& control, const OptionsModel& options);

// Draws the face of a drop-down list flat in exactly its palette's button colours (background,
// and text for the text, the frame and the arrow), where the style would shade it.
void drawFaceFlat(QComboBox& combo);

} // namespace tavrik
