// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"
#include "ui/GroupReadReport.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace tavrik {

using Fixture = test::MainWindowFixture;

// Checks what the user sees after a group file was read, or failed to be, when opening and when
// appending. The first test hands reportGroupRead made-up outcomes and puts the table in the
// matching state itself, so each case can be had without a file. The second really reads prepared
// files and passes the result on, which ties the reader's own errors to the same messages.
class TestGroupReadReport : public QObject {
    Q_OBJECT

private slots:
    // Comes before both tests, so neither of them builds its window on the user's own settings.
    void initTestCase() { test::useScratchSettings(); }

    // The table as the reader left it: `rowsAfter` rows; the window showed row 1 of two
    // before, with the status "前の表示" and the path "old.txt".
    void reportsTheOutcome_data() {
        // The enums travel as int and are cast back in the test. rowsAfter decides how the table
        // is prepared: 0, 2, 3 or 5 rows.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("appending");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("number"); // Label1 afterwards
        QTest::addColumn<int>("readError");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");

        const QString before = u"前の表示"_s;
        const QString none;
        // Only a filler: the icon is compared only when a box is expected, and each row using this
        // value expects none.
        const int noIcon = -1;
        for (bool appending : {false, true}) {
            const QString suffix = appending ? u", append"_s : u", open"_s;
            // The pointer is good only until the next call, which overwrites the static array.
            // That is enough here, as newRow copies the name at once; holding two names at the
            // same time would not work.
            const auto name = [&](const char* base) {
                static QByteArray held;
                held = QByteArray(base) + suffix.toUtf8();
                return held.constData();
            };
            // Nothing was read in this case, so status, path and row number all stay as they were,
            // whether opening or appending.
            QTest::newRow(name("not txt"))
                << int(GroupReadStatus::NotTxt) << appending << 2
                << u"ファイルはテキスト形式に限ります。"_s << int(PromptIcon::Information) << before
                << u"old.txt"_s << u"No.2"_s << 0 << 0 << QString();
            QTest::newRow(name("missing"))
                << int(GroupReadStatus::Missing) << appending << 2
                << u"指定されたファイルが存在しません。"_s << int(PromptIcon::Critical) << before
                << u"old.txt"_s << u"No.2"_s << 0 << 0 << QString();
        }
        // Opening has already emptied the table when the error is found, hence EMPTY and a blank
        // status. The path still stays at the old file.
        QTest::newRow("format error, open")
            << int(GroupReadStatus::FormatError) << false << 0
            << u"ファイルに書式エラーがあります。"_s << int(PromptIcon::None) << none
            << u"old.txt"_s << u"EMPTY"_s << 0 << 0 << QString();
        QTest::newRow("format error, append")
            << int(GroupReadStatus::FormatError) << true << 2
            << u"ファイルに書式エラーがあります。"_s << int(PromptIcon::None) << none
            << u"old.txt"_s << u"No.2"_s << 0 << 0 << QString();
        // A read error says why, with the line where the file stopped being readable.
        const QString unreadable = u"ファイルを読み込めませんでした。\r\n"_s;
        const int warning = int(PromptIcon::Warning);
        // A line number above 0 goes in front of the reason: 12 gives "12行目：".
        QTest::newRow("invalid bytes, open")
            << int(GroupReadStatus::ReadError) << false << 0
            << unreadable + u"12行目：Shift_JISとして読めない文字があります。"_s << warning
            << u"エラー"_s << u"old.txt"_s << u"EMPTY"_s << int(GroupReadError::InvalidBytes) << 12
            << QString();
        // Appending leaves the status blank after a read error, while opening sets it to "エラー".
        QTest::newRow("table full, append")
            << int(GroupReadStatus::ReadError) << true << 2
            << unreadable + u"4行目：これ以上追加できません。"_s << warning << none << u"old.txt"_s
            << u"No.2"_s << int(GroupReadError::TableFull) << 4 << QString();
        QTest::newRow("numbers line, open")
            << int(GroupReadStatus::ReadError) << false << 0
            << unreadable + u"8行目：数値の行が正しくありません。"_s << warning << u"エラー"_s
            << u"old.txt"_s << u"EMPTY"_s << int(GroupReadError::NumbersLine) << 8 << QString();
        QTest::newRow("count overflow, append")
            << int(GroupReadStatus::ReadError) << true << 2
            << unreadable + u"14行目：数値が範囲を超えています。"_s << warning << none
            << u"old.txt"_s << u"No.2"_s << int(GroupReadError::CountOverflow) << 14 << QString();
        for (bool appending : {false, true})
            QTest::newRow(appending ? "cannot open, append" : "cannot open, open")
                << int(GroupReadStatus::ReadError) << appending << (appending ? 2 : 0)
                << unreadable + u"ファイルを開けません。：Permission denied"_s << warning
                << (appending ? none : u"エラー"_s) << u"old.txt"_s
                << (appending ? u"No.2"_s : u"EMPTY"_s) << int(GroupReadError::CannotOpen) << 0
                << u"Permission denied"_s;
        // With neither a line nor a detail, the reason stands alone.
        for (bool appending : {false, true})
            QTest::newRow(appending ? "too large, append" : "too large, open")
                << int(GroupReadStatus::ReadError) << appending << (appending ? 2 : 0)
                << unreadable + u"ファイルが大きすぎます。"_s << warning
                << (appending ? none : u"エラー"_s) << u"old.txt"_s
                << (appending ? u"No.2"_s : u"EMPTY"_s) << int(GroupReadError::TooLarge) << 0
                << QString();
        // An empty group still counts as opened, so the path changes to new.txt; the append row
        // after it keeps old.txt and the selected row.
        QTest::newRow("empty, open") << int(GroupReadStatus::Empty) << false << 0 << none << noIcon
                                     << u"指定されたグループは空でした。"_s << u"new.txt"_s
                                     << u"EMPTY"_s << 0 << 0 << QString();
        QTest::newRow("empty, append") << int(GroupReadStatus::Empty) << true << 2 << none << noIcon
                                       << u"指定されたグループは空でした。"_s << u"old.txt"_s
                                       << u"No.2"_s << 0 << 0 << QString();
        QTest::newRow("read, open") << int(GroupReadStatus::Read) << false << 3 << none << noIcon
                                    << u"既存のグループを開きました。"_s << u"new.txt"_s
                                    << u"No.1"_s << 0 << 0 << QString();
        // A successful append is the one append case that goes back to the first row. The path
        // stays, because the group being edited is still the old one.
        QTest::newRow("read, append") << int(GroupReadStatus::Read) << true << 5 << none << noIcon
                                      << u"既存のグループを追加しました。"_s << u"old.txt"_s
                                      << u"No.1"_s << 0 << 0 << QString();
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
        QFETCH(int, readError);
        QFETCH(int, line);
        QFETCH(QString, detail);
        Fixture f;
        // Row 1 of two is selected so that "No.2" afterwards means an untouched view and "No.1" a
        // reset one.
        f.fill({Item::withEmptyRecord(u"Q1"_s, u"A1"_s, {}, u"0"_s),
                Item::withEmptyRecord(u"Q2"_s, u"A2"_s, {}, u"0"_s)},
               1);
        // Stands in for the reader below: 0 empties the table, 3 replaces its rows, 5 appends
        // three to the two already there, and for 2 the loop has nothing to add.
        ItemTable& items = f.document.items();
        f.window.setStatusText(u"前の表示"_s);
        f.document.setCurrentPath(u"old.txt"_s);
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

        // The reader's result, put together by hand from the row's columns. Line and detail matter
        // to the expected text only in the read error rows.
        GroupReadOutcome outcome;
        outcome.status = GroupReadStatus(status);
        outcome.readError = GroupReadError(readError);
        outcome.line = line;
        outcome.detail = detail;
        // A box shows over the view as it will stay, never over rows that are gone.
        QString numberBehindBox;
        // Called while the prompt is being asked, which makes it possible to see what the window
        // shows behind the box.
        f.prompter.onAsk = [&](const Prompt&) {
            numberBehindBox = f.window.findChild<QLabel*>(u"Label1"_s)->text();
        };
        if (!box.isEmpty())
            f.prompter.answer(PromptAnswer::Ok);
        reportGroupRead(f.window.context(), u"new.txt"_s, outcome, appending);
        // The label must already say EMPTY when the box appears. Checking it only after the report
        // would miss a window updated once the box was closed.
        if (!box.isEmpty() && number == u"EMPTY"_s)
            QCOMPARE(numberBehindBox, number);

        if (box.isEmpty()) {
            QVERIFY(f.prompter.asked.empty());
        } else {
            // Exactly one box, compared as a whole, so a wrong icon or button set fails along with
            // a wrong text.
            QCOMPARE(f.prompter.asked.size(), size_t(1));
            QCOMPARE(f.prompter.asked[0],
                     (Prompt{box, PromptIcon(icon), PromptButtons::Ok, PromptAnswer::Ok}));
        }
        QCOMPARE(f.window.statusText(), statusText);
        QCOMPARE(f.document.currentPath(), path);
        QCOMPARE(f.window.findChild<QLabel*>(u"Label1"_s)->text(), number);
        // The field is compared with the table's own first row, since that differs: N1 after
        // opening, Q1 after appending.
        if (number == u"No.1"_s) {
            QCOMPARE(f.window.selectedRow(), 0);
            QCOMPARE(f.window.findChild<QLineEdit*>(u"mondai"_s)->text(),
                     items.text(0, Column::Question));
        }
        // With no rows left, the question field must not keep the text of the row it showed
        // before.
        if (number == u"EMPTY"_s)
            QVERIFY(f.window.findChild<QLineEdit*>(u"mondai"_s)->text().isEmpty());
    }

    // Files the reader gives up on, read through the open and append commands' own path.
    void explainsWhatStoppedTheRead_data() {
        // The expected reason includes the line number, so each row also checks where in the file
        // the reader stopped.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("appending");
        QTest::addColumn<QString>("reason");
        QTest::newRow("bytes that are not Shift_JIS")
            << u"invalid_bytes.txt"_s << false
            << u"10行目：Shift_JISとして読めない文字があります。"_s;
        QTest::newRow("numbers line with one comma")
            << u"numbers_line.txt"_s << true << u"14行目：数値の行が正しくありません。"_s;
        QTest::newRow("count beyond 32,767")
            << u"count_overflow.txt"_s << false << u"8行目：数値が範囲を超えています。"_s;
    }
    // The file is read while the arguments are being prepared, so the table is already in its
    // final state when reportGroupRead starts, just as the first test arranges it by hand.
    void explainsWhatStoppedTheRead() {
        QFETCH(QString, file);
        QFETCH(bool, appending);
        QFETCH(QString, reason);
        Fixture f;
        // One row is enough to tell the two commands apart: a failed append must leave it, a
        // failed open must not.
        f.fill({Item::withEmptyRecord(u"Q1"_s, u"A1"_s, {}, u"0"_s)}, 0);
        const QString path = QStringLiteral(TAVRIK_FIXTURES) + u"/groupread/"_s + file;
        ItemTable& items = f.document.items();
        f.prompter.answer(PromptAnswer::Ok);
        reportGroupRead(f.window.context(), path,
                        appending ? appendGroupFile(items, path) : openGroupFile(items, path),
                        appending);
        QCOMPARE(f.prompter.asked.size(), size_t(1));
        QCOMPARE(f.prompter.asked[0],
                 (Prompt{u"ファイルを読み込めませんでした。\r\n"_s + reason, PromptIcon::Warning,
                         PromptButtons::Ok, PromptAnswer::Ok}));
        QCOMPARE(f.window.statusText(), appending ? QString() : u"エラー"_s);
        QCOMPARE(items.count(), appending ? 1 : 0);
    }
};

} // namespace tavrik

QTEST_MAIN(tavrik::TestGroupReadReport)
#include "tst_form1_groupread.moc"
