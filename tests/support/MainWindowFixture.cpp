/*
 * Sets up a main window over the fakes and reads back what it holds and shows. Tests change the
 * document or the options, which the window was built on, so questions() looks at the document
 * while text() looks at the widgets. The free functions report focus and missing accessible names,
 * and push pending layout requests through.
 */
#include "support/MainWindowFixture.h"

#include "ui/ProgramIcon.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrik::test {

QString useScratchSettings() {
    static QTemporaryDir dir;
    // The initialiser runs on the first call only; later calls just return the same path. If the
    // directory could not be made, qFatal ends the run before the settings path is set.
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
    document.items().replaceAll(std::move(items));
    window.selectRow(selected);
}

bool MainWindowFixture::showActive() {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

void MainWindowFixture::setKndr(bool on) {
    // Changes a copy of the current values, so the other options keep theirs.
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

QStringList namelessControls(QWidget& window) {
    QStringList out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Tests the tab bit, so StrongFocus (tab and click) passes while ClickFocus is skipped.
        // findChildren also descends into dialogs parented to the window; the second test leaves
        // those out.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->window() != &window)
            continue;
        const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            out << w->objectName();
    }
    return out;
}

} // namespace tavrik::test
