// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Announcement.h"

#include <QAccessible>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The event goes out only while accessibility is active; the callers set the name or description
// regardless, so a reader that starts later still finds it.
void notifyAccessible(QWidget* widget, QAccessible::Event kind) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, kind);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void announceIn(QWidget& window, const QString& text) {
    // Found again by its object name, so a window gets one label, reused by later calls.
    auto* label = window.findChild<QLabel*>(u"announcement"_s, Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(&window);
        label->setObjectName(u"announcement"_s);
        label->setGeometry(0, 0, 1, 1);
        label->lower();
        // A child added to a window already on screen stays hidden until shown.
        label->show();
    }
    label->setAccessibleName(text);
    notifyAccessible(label, QAccessible::NameChanged);
}

void describeAloud(QWidget& widget, const QString& description) {
    if (widget.accessibleDescription() == description)
        return;
    widget.setAccessibleDescription(description);
    notifyAccessible(&widget, QAccessible::DescriptionChanged);
}

} // namespace tavrik
