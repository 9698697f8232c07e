// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListCommands.h"

#include "model/GroupDocument.h"
#include "ui/MainView.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Delete: no confirmation; the item that took the deleted one's place is selected,
// or the new last item when the deleted one was last.
bool deleteSelected(const MainContext& c) {
    const int row = c.view.selectedRow();
    if (row < 0)
        return false;
    ItemTable& items = c.document.items();
    items.remove(row);
    if (items.isEmpty()) {
        c.view.selectRow(-1);
        c.view.clearItemView();
        c.view.setStatusText(u"空になりました。"_s);
        return true;
    }
    c.view.selectRow(std::min(row, items.count() - 1));
    return true;
}

// Ctrl+Up / Ctrl+Down: the item trades places with its neighbour and stays selected.
// The key is consumed even at the ends so the list never moves the selection itself.
bool moveSelected(const MainContext& c, int step) {
    const int row = c.view.selectedRow();
    if (row < 0)
        return false;
    const int target = row + step;
    if (target < 0 || target >= c.document.items().count())
        return true;
    c.document.items().swapWithNext(std::min(row, target));
    c.view.selectRow(target);
    return true;
}

} // namespace

bool handleListKey(const MainContext& c, QKeyEvent& event) {
    if (event.key() == Qt::Key_Delete)
        return deleteSelected(c);

    // Keypad arrows carry the keypad flag; they count as the same keys.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (held != Qt::ControlModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Up:
        return moveSelected(c, -1);
    case Qt::Key_Down:
        return moveSelected(c, +1);
    default:
        return false;
    }
}

} // namespace tavrik
