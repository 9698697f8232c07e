#include "ui/ListCommands.h"

#include "ui/Form1.h"

#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Delete: no confirmation; the item that took the deleted one's place is selected,
// or the new last item when the deleted one was last.
bool deleteSelected(Form1& window) {
    const int row = window.selectedRow();
    if (row < 0)
        return false;
    ItemTable& items = window.items();
    items.remove(row);
    if (items.isEmpty()) {
        window.selectRow(-1);
        window.clearItemView();
        window.setStatusText(u"空になりました。"_s);
        return true;
    }
    window.selectRow(std::min(row, items.count() - 1));
    return true;
}

// Ctrl+Up / Ctrl+Down: the item trades places with its neighbour and stays selected.
// The key is consumed even at the ends so the list never moves the selection itself.
bool moveSelected(Form1& window, int step) {
    const int row = window.selectedRow();
    if (row < 0)
        return false;
    const int target = row + step;
    if (target < 0 || target >= window.items().count())
        return true;
    window.items().swapWithNext(std::min(row, target));
    window.selectRow(target);
    return true;
}

} // namespace

bool handleListKey(Form1& window, QKeyEvent& event) {
    if (event.key() == Qt::Key_Delete)
        return deleteSelected(window);

    // Keypad arrows carry the keypad flag; they count as the same keys.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (held != Qt::ControlModifier)
        return false;
    switch (event.key()) {
    case Qt::Key_Up:
        return moveSelected(window, -1);
    case Qt::Key_Down:
        return moveSelected(window, +1);
    default:
        return false;
    }
}

} // namespace tavrik
