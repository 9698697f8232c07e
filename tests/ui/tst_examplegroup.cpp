// SPDX-License-Identifier: GPL-3.0-or-later
// The example group the package ships beside the user's guide: it opens without a word from
// the program, it is byte for byte what a save would write, and the guide quotes it as it is.

#include "storage/Cp932.h"
#include "storage/GroupFile.h"
#include "support/FileBytes.h"
#include "support/MainWindowFixture.h"
#include "ui/FileCommands.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

const QString Example = QStringLiteral(TAVRIK_DOCS "/examples/japanese-english.txt");
const QString Guide = QStringLiteral(TAVRIK_DOCS "/guide.md");

} // namespace

class TestExampleGroup : public QObject {
    Q_OBJECT

private slots:
    // As a new user does it: a fresh start with the default options, then 開く.
    void opensWithoutAMessage() {
        test::MainWindowFixture e; // fails on any prompt it was not told of
        QVERIFY(e.showActive());
        e.files.answer(Example);

        openGroup(e.window.context());

        QVERIFY(e.prompter.asked.empty());
        QCOMPARE(e.document.currentPath(), Example);
        const std::vector<Item>& items = e.document.items().items();
        QVERIFY(items.size() >= 5);
        bool hint = false;
        bool hidden = false;
        bool important = false;
        for (const Item& item : items) {
            QCOMPARE(item.timesAsked, u"0"_s);
            QCOMPARE(item.timesCorrect, u"0"_s);
            QCOMPARE(item.averageTime, u"0"_s);
            hint = hint || item.note.startsWith(u'+');
            hidden = hidden || item.note.startsWith(u'-');
            important = important || item.importance != u"0"_s;
        }
        // The guide explains these with the example.
        QVERIFY(hint && hidden && important);
    }

    void isWhatASaveWrites() {
        ItemTable table;
        QCOMPARE(openGroupFile(table, Example).status, GroupReadStatus::Read);
        const GroupEncoding saved = encodeGroupFile(table.items());
        QCOMPARE(saved.outcome.status, GroupWriteStatus::Written);
        QCOMPARE(saved.bytes, test::readAll(Example));
    }

    // The block after "The example begins:" is the file's first lines.
    void guideQuotesTheExample() {
        const QStringList guide = QString::fromUtf8(test::readAll(Guide)).split(u'\n');
        qsizetype start = 0;
        while (start < guide.size() && !guide[start].endsWith(u"The example begins:"_s))
            ++start;
        start += 2; // past the empty line
        QVERIFY(start < guide.size());
        QStringList quoted;
        for (qsizetype i = start; i < guide.size(); ++i) {
            if (guide[i].startsWith(u"    "_s))
                quoted.append(guide[i].mid(4));
            else if (guide[i].isEmpty() && i + 1 < guide.size() &&
                     guide[i + 1].startsWith(u"    "_s))
                quoted.append(QString());
            else
                break;
        }
        QVERIFY(quoted.size() > 3);
        const DecodeResult decoded = Cp932::decode(test::readAll(Example));
        QVERIFY(decoded.ok);
        const QStringList file = decoded.text.split(u"\r\n"_s);
        QCOMPARE(file.mid(0, quoted.size()), quoted);
    }
};

QTEST_MAIN(TestExampleGroup)
#include "tst_examplegroup.moc"
