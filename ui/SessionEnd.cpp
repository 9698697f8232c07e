// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SessionEnd.h"

#include "ui/Form1.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

namespace tavrik {

SessionEnd::SessionEnd(QGuiApplication& app, Form1& window) : window_(window) {
    connect(&app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { saveYourself(); });
    app.installEventFilter(this);
}

void SessionEnd::saveYourself() {
    if (window_.isClosed())
        return;
    window_.storeOrRemoveOptions();
    window_.flushRecovery();
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    // The window's own close quits once it has gone through; that quit passes.
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() ||
        window_.isClosed())
        return false;
    window_.closeForSystem();
    // The window quits by itself when its close goes through, also a close it had to put off
    // until an open question was answered.
    return true;
}

} // namespace tavrik
