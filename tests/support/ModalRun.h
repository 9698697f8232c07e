// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives a window that a command shows modally: the script runs inside the window's own event
// loop, and the modal watchdog closes whatever is left open, so a fault fails instead of hanging.

#include <QDialog>
#include <QString>
#include <functional>

namespace tavrik::test {

struct ModalRun {
    bool opened = false;     // a dialog of the expected kind came up
    bool modal = false;      // it was application- or window-modal
    bool leftOpen = false;   // still visible after the script; closed by the run
    bool timedOut = false;   // the watchdog had to close something (the test has failed)
    QString statusWhileOpen; // what `status` returned when the dialog came up
};

// Calls `open`, which should show a modal dialog of type D; once it is up runs `script` on it,
// then rejects it if the script left it open. `status`, when given, is read as it comes up.
template <class D>
ModalRun runModal(const std::function<void()>& open, const std::function<void(D&)>& script,
                  const std::function<QString()>& status = {});

ModalRun runModalDialog(const std::function<void()>& open,
                        const std::function<bool(QDialog&)>& isWanted,
                        const std::function<void(QDialog&)>& script,
                        const std::function<QString()>& status);

template <class D>
ModalRun runModal(const std::function<void()>& open, const std::function<void(D&)>& script,
                  const std::function<QString()>& status) {
    return runModalDialog(
        open, [](QDialog& d) { return qobject_cast<D*>(&d) != nullptr; },
        [&script](QDialog& d) {
            if (script)
                script(static_cast<D&>(d));
        },
        status);
}

} // namespace tavrik::test
