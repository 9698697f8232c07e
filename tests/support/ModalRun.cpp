// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalRun.h"

#include "support/ModalWatchdog.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace tavrik::test {

// A 5 ms timer polls while open() blocks in the dialog's own event loop. The first visible modal
// dialog that isWanted() accepts gets the script; other windows are left to the watchdog, which
// exists only around open().
ModalRun runModalDialog(const std::function<void()>& open,
                        const std::function<bool(QDialog&)>& isWanted,
                        const std::function<void(QDialog&)>& script,
                        const std::function<QString()>& status) {
    ModalRun run;
    bool done = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (done || !dialog || !dialog->isVisible() || !isWanted(*dialog))
            return;
        // Set before the script, which may run an event loop of its own: a tick there must not
        // start it twice.
        done = true;
        poll.stop();
        run.opened = true;
        run.modal = dialog->isModal() || dialog->windowModality() != Qt::NonModal;
        if (status)
            run.statusWhileOpen = status();
        // The script may delete the dialog, so afterwards only this guarded pointer is used.
        QPointer<QDialog> guard(dialog);
        script(*dialog);
        if (guard && guard->isVisible()) {
            run.leftOpen = true;
            guard->reject();
        }
    });
    poll.start(5);
    const ModalWatchdog watchdog;
    open();
    poll.stop();
    QCoreApplication::processEvents();
    run.timedOut = !watchdog.closed().isEmpty();
    return run;
}

} // namespace tavrik::test
