#include "support/ModalRun.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace tavrik::test {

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
        done = true;
        poll.stop();
        run.opened = true;
        run.modal = dialog->isModal() || dialog->windowModality() != Qt::NonModal;
        if (status)
            run.statusWhileOpen = status();
        QPointer<QDialog> guard(dialog);
        script(*dialog);
        if (guard && guard->isVisible()) {
            run.leftOpen = true;
            guard->reject();
        }
    });
    poll.start(5);
    // A timer of its own: a timer does not fire again while its slot runs.
    QTimer watchdog;
    watchdog.setSingleShot(false);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            run.timedOut = true;
            d->reject();
        }
    });
    watchdog.start(10000);
    open();
    poll.stop();
    QCoreApplication::processEvents();
    return run;
}

} // namespace tavrik::test
