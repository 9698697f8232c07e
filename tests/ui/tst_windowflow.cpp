// SPDX-License-Identifier: GPL-3.0-or-later
// The program ends only through the main window's close: windows that come and go around a
// hidden main window, real message boxes among them, never end it on their own.

#include "model/GroupDocument.h"
#include "model/ItemTable.h"
#include "model/Options.h"
#include "storage/SettingsStore.h"
#include "support/Fakes.h"
#include "support/MainWindowFixture.h"
#include "support/ModalWatchdog.h"
#include "ui/Form1.h"
#include "ui/Form6.h"
#include "ui/Prompter.h"
#include "ui/Services.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Notes every request to end the event loop, and keeps the loop running for the test.
class QuitWatch : public QObject {
public:
    QuitWatch() { qApp->installEventFilter(this); }
    ~QuitWatch() override { qApp->removeEventFilter(this); }
    bool quitRequested = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit) {
            quitRequested = true;
            return true;
        }
        return false;
    }
};

// Answers every real message box that comes up with its default button, and notes its text.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer() {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == last_)
                return;
            last_ = box;
            texts << box->text();
            QAbstractButton* button = box->defaultButton();
            if (!button)
                button = box->buttons().value(0);
            button->click();
        });
        poll_.start(10);
    }
    QStringList texts;

private:
    QTimer poll_;
    QPointer<QMessageBox> last_;
};

QWidget* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

QPushButton* button(QWidget* window, const QString& name) {
    return window ? window->findChild<QPushButton*>(name) : nullptr;
}

} // namespace

class WindowFlowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::useScratchSettings(); }

    // Five items; candidates 2, 3 and 5 flagged in a drill; in the deletion window 3 is
    // unselected and the others deleted with real boxes answered. The program goes on, the
    // window stays with the one entry left, and closing it brings the main window back.
    void deletingSomeCandidatesAfterADrillKeepsTheProgram() {
        test::RealBoxesWindow wired;
        Form1& window = wired.window;
        OptionsModel& options = wired.options;
        GroupDocument& document = wired.document;
        window.startUp();
        Options o = options.values();
        o.anime = false;
        o.memo = false;
        options.setValues(o);
        const QStringList numbers{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s};
        std::vector<Item> items;
        for (const QString& n : numbers)
            items.push_back(Item::withEmptyRecord(n, n, {}, u"0"_s));
        document.items().replaceAll(std::move(items));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QuitWatch quit;
        BoxAnswerer boxes;
        test::ModalWatchdog watchdog(std::chrono::seconds(10));
        QStringList failures;
        int remaining = -1;
        bool mainShownAtTheEnd = false;
        auto check = [&](bool ok, const char* what) {
            if (!ok)
                failures << QString::fromLatin1(what);
            return ok;
        };

        QTimer::singleShot(0, [&] {
            window.findChild<QAction*>(u"skaisi"_s)->trigger();
            QWidget* drill = topLevel(u"Form2"_s);
            if (!check(drill, "the drill window opened")) {
                QCoreApplication::exit(1);
                return;
            }
            // Straight order: 1 … 5. Flag 2, 3 and 5, and end the drill on item 5.
            for (int item = 1; item <= 5; ++item) {
                if (item == 2 || item == 3 || item == 5)
                    button(drill, u"Command6"_s)->click();
                if (item < 5)
                    button(drill, u"Command3"_s)->click();
            }
            button(drill, u"Command7"_s)->click();
            auto* deletion = qobject_cast<Form6*>(topLevel(u"Form6"_s));
            if (!check(deletion, "the deletion window opened")) {
                QCoreApplication::exit(1);
                return;
            }
            QListView* list = deletion->list();
            // Ctrl+click on "3：三" unselects it.
            const QModelIndex three = list->model()->index(1, 0);
            check(three.data().toString() == u"3：三"_s, "the second entry is 3：三");
            list->selectionModel()->select(three, QItemSelectionModel::Deselect);
            button(deletion, u"Command1"_s)->click(); // はい, then OK
            QTimer::singleShot(50, [&, deletion = QPointer<Form6>(deletion)] {
                if (check(deletion && deletion->isVisible(), "the deletion window stays open")) {
                    remaining = deletion->candidates().count();
                    button(deletion, u"Command2"_s)->click();
                }
                mainShownAtTheEnd = window.isVisible();
                QCoreApplication::exit(0);
            });
        });
        QCOMPARE(QApplication::exec(), 0);

        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; "_s)));
        QVERIFY2(!quit.quitRequested, "a window's close asked the program to end");
        QCOMPARE(boxes.texts, (QStringList{u"問題を削除します。実行しますか？"_s,
                                           u"問題をグループから削除しました。"_s}));
        QCOMPARE(remaining, 1);
        QCOMPARE(document.items().count(), 3);
        QVERIFY(mainShownAtTheEnd);
        QVERIFY(watchdog.closed().isEmpty());
    }
};

QTEST_MAIN(WindowFlowTest)
#include "tst_windowflow.moc"
