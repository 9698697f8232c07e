// SPDX-License-Identifier: GPL-3.0-or-later
// Every window but the drill's, as the keyboard and a screen reader meet it: access keys that
// press their button at once, and a name for every control.

#include "support/MainWindowFixture.h"
#include "ui/Form10.h"
#include "ui/Form3.h"
#include "ui/Form5.h"
#include "ui/Form6.h"
#include "ui/Form7.h"
#include "ui/Form8.h"
#include "ui/Form9.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

struct Editor : test::MainWindowFixture {
    explicit Editor(bool withGroup = true) {
        if (withGroup)
            fill({Item::withEmptyRecord(u"犬"_s, u"dog"_s, {}, u"1"_s),
                  Item::withEmptyRecord(u"猫"_s, u"cat"_s, {}, u"2"_s)},
                 0);
    }

    // The window `name` names, built as its command builds it; the main window and the
    // settings window are this fixture's own.
    QWidget& open(const QString& name) {
        if (name == u"main"_s)
            return window;
        if (name == u"settings"_s)
            return window.settingsWindow();
        const MainContext c = window.context();
        if (name == u"add"_s)
            owned = std::make_unique<Form5>(c, AddInsertMode::Add);
        else if (name == u"deletion"_s)
            owned = std::make_unique<Form6>(c);
        else if (name == u"version"_s)
            owned = std::make_unique<Form7>(&window);
        else if (name == u"statistics"_s)
            owned = std::make_unique<Form8>(c);
        else if (name == u"search"_s)
            owned = std::make_unique<Form9>(c);
        else if (name == u"sort"_s)
            owned = std::make_unique<Form10>(c);
        if (!owned)
            qFatal("no window %s", qPrintable(name));
        return *owned;
    }

    std::unique_ptr<QWidget> owned;
};

void everyWindow() {
    QTest::addColumn<QString>("window");
    for (const char* name :
         {"main", "settings", "add", "deletion", "version", "statistics", "search", "sort"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::useScratchSettings(); }

    // Qt's own access key shows the button down and clicks it 100 ms later: here the click has
    // come when the key returns, before any timer could run.
    void accessKeysPressAtOnce_data() { everyWindow(); }
    void accessKeysPressAtOnce() {
        QFETCH(QString, window);
        Editor e;
        e.window.show();
        QWidget& w = e.open(window);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QStringList pressed;
        for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
            if (button->shortcut().isEmpty() || button->window() != &w || !button->isVisible())
                continue;
            // Only the press is under test, not the command behind it.
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            QSignalSpy clicks(button, &QAbstractButton::clicked);
            QWidget* focus = QApplication::focusWidget();
            QTest::keySequence(focus ? focus : &w, button->shortcut());
            QVERIFY2(clicks.count() == 1, qPrintable(button->objectName()));
            QVERIFY(!button->isDown());
            pressed << button->shortcut().toString();
        }
        QVERIFY(!pressed.isEmpty());
        if (window == u"main"_s) {
            // 前へ and 次へ, and 戻す, whose Alt+R the run menu shares.
            for (const QString& key : {u"Alt+B"_s, u"Alt+N"_s, u"Alt+R"_s})
                QVERIFY2(pressed.contains(key), qPrintable(pressed.join(u' ')));
        }
        w.hide();
    }

    // With the main window fresh, no group open: every control, option button group and record
    // value has a name of its own.
    void everyControlHasAName_data() { everyWindow(); }
    void everyControlHasAName() {
        QFETCH(QString, window);
        Editor e(false);
        QCOMPARE(test::namelessControls(e.open(window)), QStringList());
    }

    // The check itself catches what a screen reader would read wrongly: a drop-down list with
    // no caption (its name is its current entry, whatever accessibleName says), option buttons
    // in no named group, an empty value read by its frame's caption.
    void namelessControlsSeesBorrowedNames() {
        QWidget window;
        auto* list = new QComboBox(&window);
        list->setObjectName(u"list"_s);
        list->addItems({u"重要度"_s, u"出題回数"_s});
        list->setAccessibleName(u"ソート方法"_s);
        auto* captioned = new QComboBox(&window);
        captioned->setObjectName(u"captioned"_s);
        captioned->addItem(u"黒"_s);
        (new QLabel(u"配色："_s, &window))->setBuddy(captioned);
        auto* up = new QRadioButton(u"昇順"_s, &window);
        up->setObjectName(u"up"_s);
        auto* group = new QWidget(&window);
        group->setAccessibleName(u"順序"_s);
        (new QRadioButton(u"問題"_s, group))->setObjectName(u"grouped"_s);
        auto* frame = new QGroupBox(u"記録"_s, &window);
        (new QLabel(frame))->setObjectName(u"empty"_s);
        (new QLabel(u"5"_s, frame))->setObjectName(u"value"_s);
        (new QLineEdit(&window))->setObjectName(u"field"_s);
        QCOMPARE(test::namelessControls(window),
                 (QStringList{u"list"_s, u"up"_s, u"empty"_s, u"field"_s}));
    }

    // The unit of a limit field is read with it.
    void limitFieldsCarryTheirUnits() {
        Editor e(false);
        Form3& settings = e.window.settingsWindow();
        const auto read = [&](const char16_t* name, QAccessible::Text kind) {
            return QAccessible::queryAccessibleInterface(
                       settings.findChild<QLineEdit*>(QString::fromUtf16(name)))
                ->text(kind);
        };
        QCOMPARE(read(u"Text1", QAccessible::Name), u"個別制限時間"_s);
        QCOMPARE(read(u"Text1", QAccessible::Description), u"(秒) 0で無制限"_s);
        QCOMPARE(read(u"Text2", QAccessible::Name), u"全体制限時間"_s);
        QCOMPARE(read(u"Text2", QAccessible::Description), u"(分) 0で無制限"_s);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
