// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainView.h"

#include "model/GroupDocument.h"
#include "model/Options.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

using namespace Qt::StringLiterals;

namespace tavrik {

// Holds two checks for commands to make before acting, one on the group's items and one on the
// user's consent.
bool refuseEmptyGroup(const MainContext& context) {
    if (!context.document.items().isEmpty())
        return false;
    context.view.setStatusText(u"項目がありません。"_s);
    context.view.focusControl(MainControl::Add);
    return true;
}

// With kndr set, || stops before the prompter, so no box appears.
bool confirmUnlessSkipped(const MainContext& context, const QString& question) {
    return context.options.values().kndr || context.services.prompter.confirm(question);
}

} // namespace tavrik
