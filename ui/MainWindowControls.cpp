#include "ui/MainWindowControls.h"

#include "model/Options.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

#include <QListView>

using namespace Qt::StringLiterals;

namespace tavrik {

void focusMainControl(Form1& window, const QString& name) {
    QWidget* target = name == u"List1"_s ? window.list() : mainControl<QWidget>(window, name);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

bool refuseEmptyGroup(Form1& window) {
    if (!window.items().isEmpty())
        return false;
    window.setStatusText(u"項目がありません。"_s);
    focusMainControl(window, u"tuika"_s);
    return true;
}

bool confirmUnlessSkipped(Form1& window, const QString& question) {
    return window.options().values().kndr || window.services().prompter.confirm(question);
}

} // namespace tavrik
