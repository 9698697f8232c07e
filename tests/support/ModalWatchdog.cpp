// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ModalWatchdog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrik::test {

namespace {

QString describe(const QWidget& window) {
    QString text = u"\""_s + window.windowTitle() + u"\" ("_s +
                   QString::fromLatin1(window.metaObject()->className()) + u')';
    if (const auto* box = qobject_cast<const QMessageBox*>(&window))
        text += u": "_s + box->text();
    return text;
}

} // namespace

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds limit) : limit_(limit) {
    connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::bite);
    timer_.start(limit_);
}

void ModalWatchdog::bite() {
    QStringList names;
    // Innermost first, so each exec() hands back to the one it was opened from. A window
    // that refuses to close is hidden, which ends its modality too.
    for (int left = 16; left > 0; --left) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        names << describe(*modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
    if (names.isEmpty())
        return;
    closed_ += names;
    // Whatever opens next, say from the code the closing let go on, gets less time.
    timer_.start(std::chrono::milliseconds(200));
    const QString message = u"a modal window was still open after "_s +
                            QString::number(limit_.count()) + u" ms and was closed: "_s +
                            names.join(u", "_s);
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(message));
}

} // namespace tavrik::test
