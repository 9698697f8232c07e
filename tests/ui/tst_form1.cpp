#include "model/Options.h"
#include "storage/SettingsStore.h"
#include "support/Fakes.h"
#include "ui/Form1.h"
#include "ui/Services.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace tavrik {

class TestForm1 : public QObject {
    Q_OBJECT

    struct Fixture {
        test::FakePrompter prompter;
        test::FakeFileChooser files;
        test::FakeColorChooser colors;
        test::FakeClock clock;
        test::FakeRandomSource random;
        SettingsStore settings;
        Services services{prompter, files, colors, clock, random, settings};
        OptionsModel options;
        Form1 window{services, options};
    };

    QTemporaryDir configDir_;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir_.path());
    }

    void controlsCarryTheirNames() {
        Fixture f;
        QCOMPARE(f.window.windowTitle(), u"Tavrik -編集-"_s);
        QCOMPARE(f.window.list(), f.window.findChild<QListView*>(u"List1"_s));
        for (const char* name : {"mondai", "kaitou", "bikou", "jyuuyou"})
            QVERIFY2(f.window.findChild<QLineEdit*>(QString::fromLatin1(name)), name);
        for (const char* name : {"mae", "tugi", "modosu", "tekiyou", "kuria", "tuika", "sounyuu",
                                 "sakujyo"})
            QVERIFY2(f.window.findChild<QPushButton*>(QString::fromLatin1(name)), name);
        for (const char* name : {"Label1", "syukaisu", "seikaisu", "seitou", "heikint", "koumoku0",
                                 "koumoku7"})
            QVERIFY2(f.window.findChild<QLabel*>(QString::fromLatin1(name)), name);
        QCOMPARE(f.window.findChild<QGroupBox*>(u"Frame1"_s)->title(), u"記録"_s);
        QVERIFY(f.window.findChild<QStatusBar*>(u"StatusBar1"_s));
        QCOMPARE(f.window.findChild<QLabel*>(u"Label1"_s)->text(), u"EMPTY"_s);
    }

    void statusTextStaysUntilChanged() {
        Fixture f;
        f.window.setStatusText(u"保存しました。"_s);
        QCOMPARE(f.window.statusText(), u"保存しました。"_s);
    }
};

} // namespace tavrik

QTEST_MAIN(tavrik::TestForm1)
#include "tst_form1.moc"
