#include "model/Options.h"
#include "storage/SettingsStore.h"
#include "support/Fakes.h"
#include "ui/Form1.h"
#include "ui/GroupReadReport.h"
#include "ui/Services.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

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

} // namespace

class TestGroupReadReport : public QObject {
    Q_OBJECT

    QTemporaryDir configDir_;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir_.path());
    }

    // The table as the reader left it: `rowsAfter` rows; the window showed row 1 of two
    // before, with the status "前の表示" and the path "old.txt".
    void reportsTheOutcome_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("appending");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("number"); // Label1 afterwards

        const QString before = u"前の表示"_s;
        const QString none;
        const int noIcon = -1;
        for (bool appending : {false, true}) {
            const QString suffix = appending ? u", append"_s : u", open"_s;
            const auto name = [&](const char* base) {
                static QByteArray held;
                held = QByteArray(base) + suffix.toUtf8();
                return held.constData();
            };
            QTest::newRow(name("not txt"))
                << int(GroupReadStatus::NotTxt) << appending << 2
                << u"ファイルはテキスト形式に限ります。"_s << int(PromptIcon::Information) << before
                << u"old.txt"_s << u"No.2"_s;
            QTest::newRow(name("missing"))
                << int(GroupReadStatus::Missing) << appending << 2
                << u"指定されたファイルが存在しません。"_s << int(PromptIcon::Critical) << before
                << u"old.txt"_s << u"No.2"_s;
        }
        QTest::newRow("format error, open")
            << int(GroupReadStatus::FormatError) << false << 0
            << u"ファイルに書式エラーがあります。"_s << int(PromptIcon::None) << none
            << u"old.txt"_s << u"EMPTY"_s;
        QTest::newRow("format error, append")
            << int(GroupReadStatus::FormatError) << true << 2
            << u"ファイルに書式エラーがあります。"_s << int(PromptIcon::None) << none
            << u"old.txt"_s << u"No.2"_s;
        QTest::newRow("read error, open") << int(GroupReadStatus::ReadError) << false << 0 << none
                                          << noIcon << u"エラー"_s << u"old.txt"_s << u"EMPTY"_s;
        QTest::newRow("read error, append") << int(GroupReadStatus::ReadError) << true << 2 << none
                                            << noIcon << none << u"old.txt"_s << u"No.2"_s;
        QTest::newRow("empty, open")
            << int(GroupReadStatus::Empty) << false << 0 << none << noIcon
            << u"指定されたグループは空でした。"_s << u"new.txt"_s << u"EMPTY"_s;
        QTest::newRow("empty, append")
            << int(GroupReadStatus::Empty) << true << 2 << none << noIcon
            << u"指定されたグループは空でした。"_s << u"old.txt"_s << u"No.2"_s;
        QTest::newRow("read, open")
            << int(GroupReadStatus::Read) << false << 3 << none << noIcon
            << u"既存のグループを開きました。"_s << u"new.txt"_s << u"No.1"_s;
        QTest::newRow("read, append")
            << int(GroupReadStatus::Read) << true << 5 << none << noIcon
            << u"既存のグループを追加しました。"_s << u"old.txt"_s << u"No.1"_s;
    }
    void reportsTheOutcome() {
        QFETCH(int, status);
        QFETCH(bool, appending);
        QFETCH(int, rowsAfter);
        QFETCH(QString, box);
        QFETCH(int, icon);
        QFETCH(QString, statusText);
        QFETCH(QString, path);
        QFETCH(QString, number);
        Fixture f;
        ItemTable& items = f.window.items();
        items.append(Item::withEmptyRecord(u"Q1"_s, u"A1"_s, {}, u"0"_s));
        items.append(Item::withEmptyRecord(u"Q2"_s, u"A2"_s, {}, u"0"_s));
        f.window.selectRow(1);
        f.window.setStatusText(u"前の表示"_s);
        f.window.setCurrentPath(u"old.txt"_s);
        // What the reader would have done to the table.
        if (rowsAfter == 0)
            items.clear();
        else if (rowsAfter == 3)
            items.replaceAll({Item::withEmptyRecord(u"N1"_s, u"A"_s, {}, u"0"_s),
                              Item::withEmptyRecord(u"N2"_s, u"A"_s, {}, u"0"_s),
                              Item::withEmptyRecord(u"N3"_s, u"A"_s, {}, u"0"_s)});
        else
            while (items.count() < rowsAfter)
                items.append(Item::withEmptyRecord(u"N"_s, u"A"_s, {}, u"0"_s));

        GroupReadOutcome outcome;
        outcome.status = GroupReadStatus(status);
        reportGroupRead(f.window, u"new.txt"_s, outcome, appending);

        if (box.isEmpty()) {
            QVERIFY(f.prompter.asked.empty());
        } else {
            QCOMPARE(f.prompter.asked.size(), size_t(1));
            QCOMPARE(f.prompter.asked[0],
                     (Prompt{box, PromptIcon(icon), PromptButtons::Ok, PromptAnswer::Ok}));
        }
        QCOMPARE(f.window.statusText(), statusText);
        QCOMPARE(f.window.currentPath(), path);
        QCOMPARE(f.window.findChild<QLabel*>(u"Label1"_s)->text(), number);
        if (number == u"No.1"_s) {
            QCOMPARE(f.window.selectedRow(), 0);
            QCOMPARE(f.window.findChild<QLineEdit*>(u"mondai"_s)->text(),
                     items.text(0, Column::Question));
        }
        if (number == u"EMPTY"_s)
            QVERIFY(f.window.findChild<QLineEdit*>(u"mondai"_s)->text().isEmpty());
    }
};

} // namespace tavrik

QTEST_MAIN(tavrik::TestGroupReadReport)
#include "tst_form1_groupread.moc"
