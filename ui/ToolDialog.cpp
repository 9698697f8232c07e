// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ToolDialog.h"

#include "model/ColorScheme.h"
#include "model/Options.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrik {

// Gives dialogs their placement, Enter handling, sizing and scheme colours. The sizing steps build
// on each other's geometry: place sets the controls, fitGroupAround then shrinks a group to its
// placed members, and fitAround comes last because it reads where every direct child ended up.
// Colouring is separate: applySchemeColors fills a control's palette and, for a drop-down list,
// installs a style that paints from that palette.
ToolDialog::ToolDialog(QWidget& over) : QDialog(&over), over_(&over) {
    // A dialog parented to the main window has no task-bar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setSizeGripEnabled(false);
}

// A spontaneous show comes from the window system, as when a minimised window is restored, and
// leaves the dialog where the user has moved it.
void ToolDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only now is the frame known.
    if (over_ && !event->spontaneous())
        centreOverWindow(*this, *over_);
}

void ToolDialog::keyPressEvent(QKeyEvent* event) {
    // Enter on the numeric keypad arrives with KeypadModifier, so both keys must pass this test.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
                button->click();
            // Accepted even when no button has the focus, so that QDialog, which would look for a
            // default button, never sees a plain Enter. Other keys, Escape among them, still reach
            // it.
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void ToolDialog::place(QWidget& control, int left, int top, int width, int height) {
    QSize need = control.sizeHint();
    // A style's size hint for a button may include a minimum width far beyond a short caption, so
    // the caption's own width replaces it.
    if (auto* button = qobject_cast<QPushButton*>(&control))
        need.setWidth(buttonCaptionWidth(*button));
    // The top-left corner stays fixed and growth goes right and down: a button designed 60 wide
    // whose caption needs 72 becomes 72 wide.
    control.setGeometry(left, top, std::max(width, need.width()), std::max(height, need.height()));
}

// Members at (20,30) sized 100x20 and at (20,60) sized 80x20 unite to a 100x50 area at (20,30).
// They move to (0,0) and (0,30) and the group takes that area, so nothing shifts on screen. A
// second call changes nothing.
void ToolDialog::fitGroupAround(QWidget& group) {
    const QList<QWidget*> members = group.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QRect around;
    for (const QWidget* member : members)
        around = around.united(member->geometry());
    // Needs the finished union, hence a second loop: moving members while uniting would mix old
    // and new positions.
    for (QWidget* member : members)
        member->move(member->pos() - around.topLeft());
    group.setGeometry(around.translated(group.pos()));
}

void ToolDialog::fitAround(int width, int height, int margin) {
    int right = 0;
    int bottom = 0;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child window's position is not relative to the dialog. A status bar is left out too,
        // so room for it has to come from the height or margin passed in.
        if (child->isWindow() || qobject_cast<QStatusBar*>(child))
            continue;
        // QRect::right() is left + width - 1, so a child at 200 that is 90 wide gives 289 + 1 =
        // 290; with a margin of 10 the dialog is at least 300 wide.
        right = std::max(right, child->geometry().right() + 1);
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    setFixedSize(std::max(width, right + margin), std::max(height, bottom + margin));
}

int buttonCaptionWidth(const QPushButton& button) {
    QString caption = button.text();
    caption.remove(u'&');
    // A caption 50 pixels wide with a button margin of 6 gives 50 + 12 + 4 = 66.
    return button.fontMetrics().horizontalAdvance(caption) +
           2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) + 4;
}

namespace {

// Replaces only the face of a non-editable drop-down list; everything else, the list's current
// text included, goes on to the underlying style.
class FlatComboStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (control != CC_ComboBox || !combo || combo->editable) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QColor back = option->palette.color(QPalette::Button);
        const QColor fore = option->palette.color(QPalette::ButtonText);
        painter->save();
        painter->fillRect(option->rect, back);
        painter->setPen(fore);
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than its rectangle each way, so 100x24 is
        // drawn as 99x23 to keep the right and bottom edges inside.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        if (option->state & State_HasFocus) {
            // A second line inside the first: the focus shows in the scheme's colours too.
            painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
        }
        // A copy, since the caller's option is const. Three roles get the text colour because
        // styles differ in which one they draw the arrow with.
        QStyleOption arrow(*option);
        arrow.rect = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        arrow.palette.setColor(QPalette::ButtonText, fore);
        arrow.palette.setColor(QPalette::WindowText, fore);
        arrow.palette.setColor(QPalette::Text, fore);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
        painter->restore();
    }
};

} // namespace

void drawFaceFlat(QComboBox& combo) {
    // Colours may be applied again and again; without this test each call would add another style
    // object to the list.
    if (dynamic_cast<FlatComboStyle*>(combo.style()))
        return;
    // Not owned by the widget: kept as its child, so it goes with it.
    auto* style = new FlatComboStyle;
    style->setParent(&combo);
    combo.setStyle(style);
}

void applySchemeColors(QWidget& control, const OptionsModel& options) {
    const auto color = [](ColorValue v) { return QColor(redOf(v), greenOf(v), blueOf(v)); };
    const QColor back = color(options.schemeBackColor());
    const QColor fore = color(options.schemeForeColor());
    // Starting from the control's present palette keeps the roles not set here, such as the
    // selection colours.
    QPalette palette = control.palette();
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, fore);
    auto* combo = qobject_cast<QComboBox*>(&control);
    if (combo) {
        // Closed, the list is drawn as a button; open, its entries as a menu's.
        for (QPalette::ColorRole role : {QPalette::Button, QPalette::Window})
            palette.setColor(role, back);
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText})
            palette.setColor(role, fore);
    }
    control.setPalette(palette);
    if (combo) {
        // The open list is a view of its own and is given the palette directly.
        combo->view()->setPalette(palette);
        drawFaceFlat(*combo);
    }
}

} // namespace tavrik
