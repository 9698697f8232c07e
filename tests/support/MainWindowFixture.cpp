// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"

#include "ui/ProgramIcon.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrik::test {

// Carries out the fixture's set-up and its queries on a live window. The settings have to be
// redirected before a store is opened, so the work sits in a static initialiser that runs on the
// first call, and later calls just return the path. At the end, namelessControls() walks the
// window's widgets and isNameless() judges each one through Qt's accessibility interfaces.
QString useScratchSettings() {
    static QTemporaryDir dir;
    // Declared after `dir`, because the initialiser needs the directory to exist. qFatal ends the
    // run rather than let tests go on with the real settings.
    static const bool set = [] {
        if (!dir.isValid())
            qFatal("no scratch directory for the settings: %s", qPrintable(dir.errorString()));
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        return true;
    }();
    Q_UNUSED(set);
    return dir.path();
}

MainWindowFixture::ProgramLook::ProgramLook() {
    QApplication::setWindowIcon(programIcon());
}

void MainWindowFixture::fill(std::vector<Item> items, int selected) {
    // The rows are replaced first, so `selected` refers to the new table.
    document.items().replaceAll(std::move(items));
    window.selectRow(selected);
}

bool MainWindowFixture::showActive() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void MainWindowFixture::setKndr(bool on) {
    // Changes a copy and hands back the whole set, which leaves the other options as they were.
    Options values = options.values();
    values.kndr = on;
    options.setValues(values);
}

QStringList MainWindowFixture::questions() {
    QStringList out;
    for (const Item& item : document.items().items())
        out << item.question;
    return out;
}

QString MainWindowFixture::text(const QString& name) const {
    // A line edit wins over a label of the same name.
    if (const auto* field = control<QLineEdit>(name))
        return field->text();
    if (const auto* label = control<QLabel>(name))
        return label->text();
    return u"<missing "_s + name + u">"_s;
}

void settleLayouts() {
    for (int round = 0; round < 8; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QString focusName() {
    const QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

namespace {

bool hasText(const QAccessibleInterface* face, QAccessible::Text kind = QAccessible::Name) {
    return face && !face->text(kind).trimmed().isEmpty();
}

// A caption the screen reader takes as the control's label (a buddy, or the frame around it).
bool hasCaption(const QAccessibleInterface& face) {
    const auto labels = face.relations(QAccessible::Label);
    return std::any_of(labels.begin(), labels.end(),
                       [](const auto& label) { return hasText(label.first); });
}

// Option buttons are told apart by their own captions, and together by their group's name.
bool inNamedGroup(const QWidget& button, const QWidget& window) {
    // Stops below the window itself, so that a window title does not pass for a group name.
    for (const QWidget* w = button.parentWidget(); w && w != &window; w = w->parentWidget())
        if (hasText(QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w))))
            return true;
    return false;
}

bool isNameless(QWidget& w, QWidget& window) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&w);
    // Labels are judged the other way round: one is reported when it has no text or accessible
    // name of its own and the interface still returns a name.
    if (auto* label = qobject_cast<QLabel*>(&w))
        return label->isVisibleTo(&window) && label->text().isEmpty() &&
               label->accessibleName().isEmpty() && hasText(face);
    // Controls that Tab cannot reach are skipped, which is also why the label test comes before
    // this one.
    if (!(w.focusPolicy() & Qt::TabFocus))
        return false;
    if (!face)
        return true;
    if (qobject_cast<QComboBox*>(&w))
        return !hasCaption(*face);
    // An option button in a named group still falls through to the last check, since it needs a
    // caption of its own as well.
    if (qobject_cast<QRadioButton*>(&w) && !inNamedGroup(w, window))
        return true;
    return !hasText(face);
}

} // namespace

QStringList namelessControls(QWidget& window) {
    QStringList out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // findChildren() also descends into dialogs parented to this window; their widgets have
        // another window() and are left out.
        if (w->window() == &window && isNameless(*w, window))
            out << w->objectName();
    }
    return out;
}

} // namespace tavrik::test
