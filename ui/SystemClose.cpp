#include "ui/SystemClose.h"

#include "ui/Form1.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace tavrik {

void closeForSystem(Form1& window) {
    window.closeForSystem();
    if (!window.isVisible())
        return;
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!question)
        return;
    // The question's own event loop must end before the window can close again.
    question->reject();
    QPointer<Form1> target(&window);
    QTimer::singleShot(0, &window, [target] {
        if (target && target->isVisible())
            target->closeForSystem();
    });
}

} // namespace tavrik
