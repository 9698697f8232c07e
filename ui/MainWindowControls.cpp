/*
 * Gives focus to a control looked up by name; a name that matches nothing leaves the focus alone.
 */
#include "ui/MainWindowControls.h"

#include <QListView>

using namespace Qt::StringLiterals;

namespace tavrik {

void focusMainControl(Form1& window, const QString& name) {
    QWidget* target = name == u"List1"_s ? window.list() : mainControl<QWidget>(window, name);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace tavrik
