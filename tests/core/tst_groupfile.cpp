// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/Cp932.h"
#include "storage/FileName.h"
#include "storage/GroupFile.h"
#include "storage/GroupReadAhead.h"
#include "support/FileBytes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <semaphore>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Exercises reading, appending and writing of group files against real files in a temporary
// directory that is replaced before each test. Helpers build a file as lines, encode it as CP932
// and write it; the group is then loaded into an ItemTable and compared as text with one joined
// string per item. Opening is tested both directly and through a GroupReadAhead started earlier,
// which must give the same outcome. The failure tests pin down what survives: a failed open leaves
// the table empty or untouched depending on the status, a failed append keeps its items, and a
// refused or failed save keeps the file on disk. The metatype declarations let these types be
// columns of the test data.
Q_DECLARE_METATYPE(tavrik::GroupReadStatus)
Q_DECLARE_METATYPE(tavrik::GroupReadError)
Q_DECLARE_METATYPE(tavrik::GroupWriteStatus)
Q_DECLARE_METATYPE(tavrik::Item)

namespace {

const QString Header1 = u"///Tavrik（単語帳データ）"_s;
const QString Header2 = u"///書式が決まっている為、手動で書き換えることはお勧めしません。"_s;

QStringList header() {
    return {Header1, Header2, QString()};
}

QStringList record(const QString& q, const QString& a, const QString& note = u"備考"_s,
                   const QString& importance = u"1"_s, const QString& numbers = u"3,2,4.5"_s) {
    return {u"Q:"_s + q, u"A:"_s + a, note, importance, numbers, QString()};
}

QByteArray encoded(const QString& text) {
    // A text that cannot be encoded ends the whole run, so that a mistake in a fixture is not
    // taken for a fault of the reader.
    const EncodeResult e = Cp932::encode(text);
    if (!e.ok)
        qFatal("fixture text not encodable");
    return e.bytes;
}

// Each line followed by the given line end, as CP932 bytes.
QByteArray fileBytes(const QStringList& lines, const QString& eol = u"\r\n"_s) {
    QString text;
    for (const QString& line : lines)
        text += line + eol;
    return encoded(text);
}

// One item as "question|answer|note|importance|asked|correct|rate|average".
QString describe(const Item& item) {
    return QStringList{item.question,   item.answer,       item.note,        item.importance,
                       item.timesAsked, item.timesCorrect, item.correctRate, item.averageTime}
        .join(u'|');
}

QStringList describe(const ItemTable& table) {
    QStringList out;
    for (const Item& item : table.items())
        out << describe(item);
    return out;
}

// The rate is fixed at 0 because a file does not hold it: the numbers line has only asked, correct
// and average, and the rate is worked out on reading.
Item makeItem(const QString& q, const QString& a, const QString& note = {},
              const QString& importance = u"0"_s, const QString& asked = u"0"_s,
              const QString& correct = u"0"_s, const QString& average = u"0"_s) {
    return Item{q, a, note, importance, asked, correct, u"0"_s, average};
}

using test::readAll;
using test::writeBytes;

const QString OneItem = u"問題|解答|備考|1|3|2|66.7|4.5"_s;

} // namespace

class TestGroupFile : public QObject {
    Q_OBJECT
private slots:
    void init();

    void reads_data();
    void reads();
    void readAheadServesItsOwnFileOnce();
    void anotherFileDoesNotWaitForTheReadAhead();
    void fileGoneBeforeTheOpenLeavesTheGroup();
    void readsFixture();
    void namesAndExistence_data();
    void namesAndExistence();
    void openFailureEmptiesTable_data();
    void openFailureEmptiesTable();
    void appendAddsOrKeepsTable_data();
    void appendAddsOrKeepsTable();
    void fullTable();
    void refusesAHugeFile();
    void readTextsBehaveAsTheirOwn();
    void opensANameThatIsNotUtf8();
    void readsLinesAcrossThePiecesRead_data();
    void readsLinesAcrossThePiecesRead();

    void writesExactBytes();
    void roundTrip();
    void refusesUnwritableItem_data();
    void refusesUnwritableItem();
    void namesTheFirstFault_data();
    void namesTheFirstFault();
    void failedWriteKeepsOldFile();
    void writeIntoMissingDirectory();
    void writesThroughALink();
    void refusesToWriteOverANonFile_data();
    void refusesToWriteOverANonFile();

private:
    // Only builds the name; nothing is created, so tests can also use it for files that must be
    // absent.
    QString path(const QString& name) const { return dir_->filePath(name); }
    // Returns the path so that a call can stand directly as an argument. It stops with qFatal
    // because QVERIFY returns without a value and cannot be used in a function that returns one.
    // Calls with the default name share one file.
    QString fixture(const QByteArray& bytes, const QString& name = u"g.txt"_s) {
        const QString p = path(name);
        if (!writeBytes(p, bytes))
            qFatal("cannot write fixture");
        return p;
    }

    std::unique_ptr<QTemporaryDir> dir_;
};

// Qt Test calls this before each test function and again before each data row. Assigning the new
// directory destroys the old one with its files, so the tests that list the directory see only
// what they made themselves.
void TestGroupFile::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestGroupFile::reads_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<GroupReadStatus>("status");
    // The line at fault, counted from 1 and including the header lines; 0 when there is no fault
    // to place.
    QTest::addColumn<int>("line");
    QTest::addColumn<GroupReadError>("error");
    QTest::addColumn<QStringList>("items");

    using S = GroupReadStatus;
    using E = GroupReadError;
    const QStringList h = header();
    const QStringList one = record(u"問題"_s, u"解答"_s);

    QTest::newRow("one item") << fileBytes(h + one) << S::Read << 0 << E::None
                              << QStringList{OneItem};
    QTest::newRow("header lines alone")
        << fileBytes(h) << S::Empty << 0 << E::None << QStringList();
    QTest::newRow("empty file") << QByteArray() << S::Empty << 0 << E::None << QStringList();
    // The header is skipped by position, three lines whatever they hold, so a line starting with
    // "Q:" there begins no record.
    QTest::newRow("header holds anything") << fileBytes(QStringList{u"Q:x"_s, u""_s, u"A:"_s} + one)
                                           << S::Read << 0 << E::None << QStringList{OneItem};
    // Tabs are removed everywhere, spaces only at the ends: the question keeps its inner space,
    // while "a\tb" in the note becomes "ab". In the importance " 1 2abc" the spaces are passed
    // over and the number stops at the first letter, giving 12.
    QTest::newRow("fields sanitized")
        << fileBytes(h + record(u" \t問 題\t "_s, u"\t解答  "_s, u"  a\tb  "_s, u" 1 2abc"_s,
                                u"\t3 ,2, 4.50"_s))
        << S::Read << 0 << E::None << QStringList{u"問 題|解答|ab|12|3|2|66.7|4.5"_s};
    QTest::newRow("numbers: fourth field ignored")
        << fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"3,2,4.5,9"_s)) << S::Read << 0
        << E::None << QStringList{u"q|a||0|3|2|66.7|4.5"_s};
    // 2.5 goes to 2 and 3.5 to 4, so the rate is 4 of 2, or 200. The exponent form 1E1 reads as 10
    // and an importance of "-0" as plain 0.
    QTest::newRow("numbers: counts round half to even")
        << fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"-0"_s, u"2.5,3.5,1E1"_s)) << S::Read << 0
        << E::None << QStringList{u"q|a||0|2|4|200|10"_s};
    // With nothing asked the rate is set to 0 instead of dividing by zero. The empty third field
    // and the importance "x" both read as 0 and are no error.
    QTest::newRow("numbers: none asked gives rate 0")
        << fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"x"_s, u"0,5,"_s)) << S::Read << 0
        << E::None << QStringList{u"q|a||0|0|5|0|0"_s};
    // The counts cover the signed 16-bit range, and the rate follows the formula even for values
    // that make no sense: -32768 of 32767 is -100.003, shown as -100.
    QTest::newRow("numbers: limits")
        << fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"32767,-32768,0"_s)) << S::Read << 0
        << E::None << QStringList{u"q|a||0|32767|-32768|-100|0"_s};
    // Each count at both ends of its range and one past them.
    for (const auto& [line, read] : {std::pair{u"32767,1,0"_s, u"32767|1|0"_s},
                                     {u"32768,1,0"_s, QString()},
                                     {u"-32768,1,0"_s, u"-32768|1|0"_s},
                                     {u"-32769,1,0"_s, QString()},
                                     {u"1,32767,0"_s, u"1|32767|3276700"_s},
                                     {u"1,32768,0"_s, QString()},
                                     {u"1,-32768,0"_s, u"1|-32768|-3276800"_s},
                                     {u"1,-32769,0"_s, QString()}}) {
        // For -32768 asked and 1 correct the rate is about -0.003, which has to come out as "0"
        // and not as "-0".
        const QByteArray bytes = fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"0"_s, line));
        if (read.isEmpty())
            QTest::addRow("numbers: %s overflows", qPrintable(line))
                << bytes << S::ReadError << 8 << E::CountOverflow << QStringList();
        else
            QTest::addRow("numbers: %s", qPrintable(line))
                << bytes << S::Read << 0 << E::None << QStringList{u"q|a||0|"_s + read + u"|0"_s};
    }
    QTest::newRow("last separator missing")
        << fileBytes(h + one.mid(0, 5)) << S::Read << 0 << E::None << QStringList{OneItem};
    // Four bytes less takes away the separator's line end and that of the numbers line, so the
    // file stops right after "4.5".
    QTest::newRow("no line end at the end")
        << fileBytes(h + one).chopped(4) << S::Read << 0 << E::None << QStringList{OneItem};
    // A record counts once its numbers line is there. With one to four of its lines it is dropped
    // without an error and the items before it are kept.
    for (int kept = 1; kept <= 4; ++kept) {
        QTest::addRow("file ends after line %d of a record", kept)
            << fileBytes(h + one + one.mid(0, kept)) << S::Read << 0 << E::None
            << QStringList{OneItem};
    }
    QTest::newRow("lone CR ends a line")
        << fileBytes(h + one, u"\r"_s) << S::Read << 0 << E::None << QStringList{OneItem};
    // Without a single CR the whole file is one line. That line belongs to the header, so the
    // group is empty and not malformed.
    QTest::newRow("lone LF does not")
        << fileBytes(h + one, u"\n"_s) << S::Empty << 0 << E::None << QStringList();
    QTest::newRow("LF kept inside a field")
        << fileBytes(h + record(u"a\nb"_s, u"c"_s, u"d\ne"_s)) << S::Read << 0 << E::None
        << QStringList{u"a\nb|c|d\ne|1|3|2|66.7|4.5"_s};

    QTest::newRow("Q: alone") << fileBytes(h + record(u""_s, u"a"_s)) << S::FormatError << 4
                              << E::None << QStringList();
    // The check for an empty question comes after the tabs and outer spaces are gone, so a blank
    // question fails just as a bare "Q:" does.
    QTest::newRow("question blank after sanitizing")
        << fileBytes(h + record(u" \t "_s, u"a"_s)) << S::FormatError << 4 << E::None
        << QStringList();
    QTest::newRow("lower-case q") << fileBytes(h + QStringList{u"q:x"_s} + one.mid(1))
                                  << S::FormatError << 4 << E::None << QStringList();
    QTest::newRow("full-width colon") << fileBytes(h + QStringList{u"Q：x"_s} + one.mid(1))
                                      << S::FormatError << 4 << E::None << QStringList();
    QTest::newRow("A: alone") << fileBytes(h + record(u"q"_s, u""_s)) << S::FormatError << 5
                              << E::None << QStringList();
    QTest::newRow("answer blank after sanitizing")
        << fileBytes(h + record(u"q"_s, u"\t"_s)) << S::FormatError << 5 << E::None
        << QStringList();
    QTest::newRow("A line without its tag")
        << fileBytes(h + QStringList{u"Q:q"_s, u"a"_s} + one.mid(2)) << S::FormatError << 5
        << E::None << QStringList();
    QTest::newRow("separator holds a space")
        << fileBytes(h + one.mid(0, 5) + QStringList{u" "_s} + one) << S::FormatError << 9
        << E::None << QStringList();
    QTest::newRow("second record bad") << fileBytes(h + one + record(u""_s, u"a"_s))
                                       << S::FormatError << 10 << E::None << QStringList();
    QTest::newRow("no header lines")
        << fileBytes(one + one) << S::FormatError << 4 << E::None << QStringList();

    // Two commas are the minimum. A missing one is an error, while an empty field after the second
    // comma reads as 0.
    QTest::newRow("numbers line with one comma")
        << fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"3,2"_s)) << S::ReadError << 8
        << E::NumbersLine << QStringList();
    QTest::newRow("numbers line without comma")
        << fileBytes(h + one + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"3"_s)) << S::ReadError << 14
        << E::NumbersLine << QStringList();
    QTest::newRow("times asked overflow")
        << fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"40000,0,0"_s)) << S::ReadError << 8
        << E::CountOverflow << QStringList();
    // The range is checked after rounding: 32767.5 goes to the even 32768, one past the limit.
    QTest::newRow("times asked rounds past the limit")
        << fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"32767.5,0,0"_s)) << S::ReadError
        << 8 << E::CountOverflow << QStringList();
    QTest::newRow("times correct overflow")
        << fileBytes(h + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"1,-32769,0"_s)) << S::ReadError
        << 8 << E::CountOverflow << QStringList();
    // 1E400 is beyond the largest double, about 1.8E308. It must still be reported as a count out
    // of range, not as a malformed numbers line.
    QTest::newRow("huge count") << fileBytes(h +
                                             record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"1E400,0,0"_s))
                                << S::ReadError << 8 << E::CountOverflow << QStringList();

    QByteArray badNote = fileBytes(h + one);
    badNote.replace(encoded(u"備考"_s), QByteArray("\x94\xF5\x85\x40"));
    QTest::newRow("invalid bytes in a note")
        << badNote << S::ReadError << 6 << E::InvalidBytes << QStringList();
    // The line has no "Q:" either, but the undecodable bytes are what gets reported, not the
    // missing tag.
    QTest::newRow("invalid byte opens a line")
        << fileBytes(h + one) + QByteArray("\x85\x40") << S::ReadError << 10 << E::InvalidBytes
        << QStringList();
    // A record cut short would be dropped silently, yet the broken character in its only line is
    // still an error.
    QTest::newRow("lead byte cut off by the end")
        << fileBytes(h + one) + QByteArray("Q:\x82") << S::ReadError << 10 << E::InvalidBytes
        << QStringList();
    // The CR after the lead byte must not be taken as its second byte. Otherwise the line would
    // not end there and the later lines would be counted wrongly.
    QTest::newRow("lead byte cut off by the line end")
        << fileBytes(h) + QByteArray("Q:\x82\r\n") + fileBytes(one.mid(1)) << S::ReadError << 4
        << E::InvalidBytes << QStringList();
    // The header lines are never looked at: a mark of another encoding there refuses nothing.
    QTest::newRow("invalid bytes in the header lines")
        << QByteArray("\xEF\xBB\xBF\x85\x40\r\n\x81\x7F\r\n\x82\r\n") + fileBytes(one) << S::Read
        << 0 << E::None << QStringList{OneItem};
    QTest::newRow("header line ends in a lone carriage return")
        << QByteArray("\xFF\r\xFF\r\n\xFF\r") + fileBytes(one) << S::Read << 0 << E::None
        << QStringList{OneItem};
    QTest::newRow("file ends inside the header lines")
        << QByteArray("\xFF\r\n\xFF") << S::Empty << 0 << E::None << QStringList();
    QTest::newRow("invalid bytes after the header lines keep their line number")
        << QByteArray("\xFF\r\n\xFF\r\n\r\n") + fileBytes(one) + QByteArray("\x85\x40")
        << S::ReadError << 10 << E::InvalidBytes << QStringList();
    // The reading stops at whichever fault comes first.
    QTest::newRow("format error before invalid bytes")
        << fileBytes(h + record(u""_s, u"a"_s)) + QByteArray("\x85\x40") << S::FormatError << 4
        << E::None << QStringList();
}

void TestGroupFile::reads() {
    QFETCH(QByteArray, bytes);
    QFETCH(GroupReadStatus, status);
    QFETCH(int, line);
    QFETCH(GroupReadError, error);
    QFETCH(QStringList, items);

    const QString p = fixture(bytes);
    // Opened at once, and read ahead on another thread then taken over: the same either way.
    for (const bool ahead : {false, true}) {
        ItemTable table;
        // The table starts with an item of its own, so each row also shows that it is gone
        // afterwards, whether the open succeeded, found an empty group or failed.
        table.append(makeItem(u"old"_s, u"old"_s));
        GroupReadAhead readAhead;
        if (ahead)
            readAhead.start(p);
        // Where start() was not called, open() reads the file itself, which makes the first pass
        // of the loop the plain case.
        const GroupReadOutcome o = readAhead.open(table, p);
        QCOMPARE(o.status, status);
        QCOMPARE(o.line, line);
        QCOMPARE(o.readError, error);
        // The number of items read is 0 after an error, even when good records came before the
        // fault.
        QCOMPARE(o.itemsRead, int(items.size()));
        QCOMPARE(describe(table), items);
    }
}

// A file gone between the existence check and the open is missing like any other: the group
// in the table stays, as nothing was read to replace it.
void TestGroupFile::fileGoneBeforeTheOpenLeavesTheGroup() {
    ItemTable table;
    table.append(makeItem(u"old"_s, u"old"_s));
    // The moment between the check and the open cannot be hit reliably with a real file, so the
    // result of such a read is built by hand and passed to the step that puts a group into the
    // table.
    WholeGroup gone;
    gone.outcome.status = GroupReadStatus::Missing;
    QCOMPARE(takeWholeGroup(table, std::move(gone)).status, GroupReadStatus::Missing);
    QCOMPARE(describe(table), QStringList{u"old|old||0|0|0|0|0"_s});
}

// A read ahead serves only its own file, and only once.
void TestGroupFile::readAheadServesItsOwnFileOnce() {
    const QString first = fixture(fileBytes(header() + record(u"一"_s, u"1"_s)), u"first.txt"_s);
    const QString second = fixture(fileBytes(header() + record(u"二"_s, u"2"_s)), u"second.txt"_s);
    GroupReadAhead readAhead;
    readAhead.start(first);
    ItemTable table;
    // The read ahead holds the first file, but the second is asked for. Its question shows that
    // the path is compared and the waiting result is not simply handed over.
    QCOMPARE(readAhead.open(table, second).status, GroupReadStatus::Read);
    QCOMPARE(table.count(), 1);
    QCOMPARE(table.items().front().question, u"二"_s);

    readAhead.start(first);
    QCOMPARE(readAhead.open(table, first).status, GroupReadStatus::Read);
    QCOMPARE(table.count(), 1);
    QCOMPARE(table.items().front().question, u"一"_s);
    // The file changes after the read ahead has been used up. A result kept for a second open
    // would show the old question.
    QVERIFY(writeBytes(first, fileBytes(header() + record(u"新"_s, u"new"_s))));
    QCOMPARE(readAhead.open(table, first).status, GroupReadStatus::Read);
    QCOMPARE(table.count(), 1);
    QCOMPARE(table.items().front().question, u"新"_s); // read again, now
}

namespace {

// Starts at zero, so the read on the other thread stops at the gate until the test releases it.
std::binary_semaphore readAheadGate{0};
// Set on the reading thread and looked at by the test, hence atomic.
std::atomic<bool> readAheadDone{false};

// A read ahead that takes until the test lets it end (or a while, should the test fail).
WholeGroup slowRead(const QString& path) {
    (void)readAheadGate.try_acquire_for(std::chrono::seconds(20));
    WholeGroup group = readWholeGroup(path);
    // Set only once the file has been read. While it is false, an open that has already returned
    // cannot have waited for this read.
    readAheadDone = true;
    return group;
}

} // namespace

// A file named on the command line in place of the start-up file is read at once: its open
// does not wait for the read ahead of the start-up file, whose result is then never used.
void TestGroupFile::anotherFileDoesNotWaitForTheReadAhead() {
    const QString startUp = fixture(fileBytes(header() + record(u"一"_s, u"1"_s)), u"jopen.txt"_s);
    const QString named = fixture(fileBytes(header() + record(u"二"_s, u"2"_s)), u"named.txt"_s);
    // The flag is global, so it is cleared before the thread starts.
    readAheadDone = false;
    {
        // The inner block ends the life of the GroupReadAhead before the last check, since its
        // destructor is what waits for the thread.
        GroupReadAhead readAhead(slowRead);
        readAhead.start(startUp);
        ItemTable table;
        QCOMPARE(readAhead.open(table, named).status, GroupReadStatus::Read);
        // The gate is still closed here, so the open came back while the read of the start-up file
        // was pending.
        QVERIFY(!readAheadDone);
        QCOMPARE(table.items().front().question, u"二"_s);
        // Released only after the check above, and before the block ends: the destructor would
        // otherwise sit out the 20 seconds of the gate.
        readAheadGate.release();
        // Asked later for the start-up file after all, it reads it afresh.
        QVERIFY(writeBytes(startUp, fileBytes(header() + record(u"新"_s, u"new"_s))));
        // The start-up file has been rewritten since the read ahead was started for it. Opening
        // another file in between gave up that result, so the new contents must appear.
        QCOMPARE(readAhead.open(table, startUp).status, GroupReadStatus::Read);
        QCOMPARE(table.items().front().question, u"新"_s);
    }
    QVERIFY(readAheadDone); // the end waited for it
}

// A file as another program might have left it: NEC-selected kanji, half-width kana, the
// wave dash written as 81 60, the last record without its separator line.
void TestGroupFile::readsFixture() {
    ItemTable table;
    const GroupReadOutcome o =
        openGroupFile(table, QStringLiteral(TAVRIK_FIXTURES "/groupfile/kanji.txt"));
    QCOMPARE(o.status, GroupReadStatus::Read);
    // The bytes 81 60 are read as the full-width tilde, the character CP932 gives them. The rate
    // 60 is 3 of 5, and the second item counts although its separator line is absent.
    QCOMPARE(describe(table),
             (QStringList{u"纊髙|ｶﾀｶﾅ|～①㈱|2|5|3|60|1.2"_s, u"＼|~\\|－|0|0|0|0|0"_s}));
}

void TestGroupFile::namesAndExistence_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("make"); // "file", "dir", "fifo" or "" for nothing
    QTest::addColumn<GroupReadStatus>("status");
    using S = GroupReadStatus;
    QTest::newRow("upper-case .TXT") << u"G.TXT"_s << u"file"_s << S::Read;
    QTest::newRow("mixed-case .Txt") << u"g.Txt"_s << u"file"_s << S::Read;
    QTest::newRow("name .text") << u"g.text"_s << u"file"_s << S::NotTxt;
    QTest::newRow("txt without a dot") << u"gtxt"_s << u"file"_s << S::NotTxt;
    QTest::newRow("txt not last") << u"g.txt.bak"_s << u"file"_s << S::NotTxt;
    // The name is judged before the file is looked for, so an absent file with a wrong ending is
    // NotTxt and not Missing.
    QTest::newRow("missing .text is refused by name") << u"none.text"_s << u""_s << S::NotTxt;
    QTest::newRow("missing file") << u"none.txt"_s << u""_s << S::Missing;
    QTest::newRow("directory named like a group") << u"dir.txt"_s << u"dir"_s << S::Missing;
    // Only a regular file counts as present. Opening a pipe for reading would block until
    // something opened it for writing.
    QTest::newRow("pipe named like a group") << u"pipe.txt"_s << u"fifo"_s << S::Missing;
}

void TestGroupFile::namesAndExistence() {
    QFETCH(QString, name);
    QFETCH(QString, make);
    QFETCH(GroupReadStatus, status);
    const QString p = path(name);
    if (make == u"file")
        QVERIFY(writeBytes(p, fileBytes(header() + record(u"問題"_s, u"解答"_s))));
    else if (make == u"dir")
        QVERIFY(QDir().mkdir(p));
    else if (make == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);

    for (bool append : {false, true}) {
        ItemTable table;
        table.append(makeItem(u"old"_s, u"old"_s));
        GroupReadAhead readAhead;
        // Started for each kind of path, so a read ahead also has to cope with a directory or a
        // pipe without hanging. When appending, its result goes unused.
        readAhead.start(p);
        const GroupReadOutcome o = append ? appendGroupFile(table, p) : readAhead.open(table, p);
        QCOMPARE(o.status, status);
        // Appending adds one item to the old one and makes 2; opening replaces the old one and
        // leaves 1. For NotTxt and Missing both calls leave the table alone.
        if (status == GroupReadStatus::Read)
            QCOMPARE(table.count(), append ? 2 : 1);
        else
            QCOMPARE(describe(table), QStringList{u"old|old||0|0|0|0|0"_s});
    }
}

void TestGroupFile::openFailureEmptiesTable_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Each row puts a good record before the bad one, so that there is something a careless reader
    // could leave in the table.
    QTest::newRow("format error after good items")
        << fileBytes(header() + record(u"q"_s, u"a"_s) + record(u""_s, u"a"_s));
    QTest::newRow("read error after good items") << fileBytes(
        header() + record(u"q"_s, u"a"_s) + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"1,2"_s));
}

// Never a partial group: an overwrite-save would write it over the file being edited.
void TestGroupFile::openFailureEmptiesTable() {
    QFETCH(QByteArray, bytes);
    ItemTable table;
    table.append(makeItem(u"old"_s, u"old"_s));
    const GroupReadOutcome o = openGroupFile(table, fixture(bytes));
    QVERIFY(o.status == GroupReadStatus::FormatError || o.status == GroupReadStatus::ReadError);
    QCOMPARE(o.itemsRead, 0);
    // Unlike a missing file or a refused name, which keep the old item, a file found to be faulty
    // costs the open its old group as well.
    QVERIFY(table.isEmpty());
}

void TestGroupFile::appendAddsOrKeepsTable_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<GroupReadStatus>("status");
    QTest::addColumn<QStringList>("added");
    const QStringList h = header();
    QTest::newRow("two items") << fileBytes(h + record(u"問題"_s, u"解答"_s) +
                                            record(u"q2"_s, u"a2"_s, u""_s, u"0"_s, u"0,0,0"_s))
                               << GroupReadStatus::Read
                               << QStringList{OneItem, u"q2|a2||0|0|0|0|0"_s};
    QTest::newRow("empty group") << fileBytes(h) << GroupReadStatus::Empty << QStringList();
    // The replacement turns "A:a" into "a", so the second record fails at its answer line after a
    // good first one.
    QTest::newRow("format error") << fileBytes(
                                         h + record(u"q"_s, u"a"_s) +
                                         record(u"q"_s, u"a"_s).replaceInStrings(u"A:a"_s, u"a"_s))
                                  << GroupReadStatus::FormatError << QStringList();
    QTest::newRow("read error") << fileBytes(h +
                                             record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"99999,0,0"_s))
                                << GroupReadStatus::ReadError << QStringList();
    QTest::newRow("invalid bytes") << fileBytes(h + record(u"q"_s, u"a"_s)) + QByteArray("\x85\x40")
                                   << GroupReadStatus::ReadError << QStringList();
}

// Appending adds after the items held; any failure keeps them exactly as they were.
void TestGroupFile::appendAddsOrKeepsTable() {
    QFETCH(QByteArray, bytes);
    QFETCH(GroupReadStatus, status);
    QFETCH(QStringList, added);
    ItemTable table;
    table.append(makeItem(u"old1"_s, u"a"_s));
    table.append(makeItem(u"old2"_s, u"a"_s));
    const QStringList before = describe(table);
    // The spies watch what a view of the table would be told: one insertion for all the added
    // items together, and no reset. When nothing is added there is no signal at all.
    QSignalSpy resets(&table, &ItemTable::modelReset);
    QSignalSpy inserts(&table, &ItemTable::rowsInserted);

    const GroupReadOutcome o = appendGroupFile(table, fixture(bytes));
    QCOMPARE(o.status, status);
    QCOMPARE(o.itemsRead, int(added.size()));
    // For the failing rows "added" is empty, so this demands exactly the two old items, even where
    // a good record came before the fault.
    QCOMPARE(describe(table), before + added);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserts.count(), added.isEmpty() ? 0 : 1);
}

// 32,767 items fit; one more is a read error at the "Q:" line of the item that does not fit.
void TestGroupFile::fullTable() {
    const int max = ItemTable::MaxItems;
    QString text = header().join(u"\r\n"_s) + u"\r\n"_s;
    // Six lines per item, as the line formulas below rely on. The number in the question tells the
    // items apart.
    for (int i = 1; i <= max; ++i)
        text += u"Q:問%1\r\nA:答\r\n\r\n0\r\n0,0,0\r\n\r\n"_s.arg(i);
    const QString full = fixture(encoded(text), u"full.txt"_s);
    const QString over =
        fixture(encoded(text + u"Q:あふれ\r\nA:x\r\n\r\n0\r\n0,0,0\r\n"_s), u"over.txt"_s);

    ItemTable table;
    GroupReadOutcome o = openGroupFile(table, full);
    QCOMPARE(o.status, GroupReadStatus::Read);
    QCOMPARE(table.count(), max);
    QCOMPARE(table.at(max - 1).question, u"問%1"_s.arg(max));

    o = openGroupFile(table, over);
    QCOMPARE(o.status, GroupReadStatus::ReadError);
    QCOMPARE(o.readError, GroupReadError::TableFull);
    // The item too many starts after three header lines and 6 lines for each of the 32,767 before
    // it: 3 + 196602 + 1 = 196606.
    QCOMPARE(o.line, 3 + 6 * max + 1);
    QVERIFY(table.isEmpty());

    table.append(makeItem(u"old"_s, u"old"_s));
    o = appendGroupFile(table, full);
    QCOMPARE(o.status, GroupReadStatus::ReadError);
    QCOMPARE(o.readError, GroupReadError::TableFull);
    QCOMPARE(o.line, 3 + 6 * (max - 1) + 1);
    QCOMPARE(table.count(), 1);

    // A record that the end of the file cuts short is dropped, so it needs no room.
    const QString cut = u"Q:途中\r\nA:x\r\n\r\n0\r\n"_s;
    // Cuts the last complete item off and puts the four-line remnant in its place. The file then
    // holds max - 1 items, which with the old one fill the table exactly.
    const qsizetype lastItem = text.lastIndexOf(u"Q:"_s);
    const QString almost = fixture(encoded(text.first(lastItem) + cut), u"almost.txt"_s);
    o = appendGroupFile(table, almost);
    QCOMPARE(o.status, GroupReadStatus::Read);
    QCOMPARE(o.itemsRead, max - 1);
    QCOMPARE(table.count(), max);
    // All places are taken when the remnant is met. The table must not be reported as full at its
    // "Q:" line, because the record never completes.
    o = openGroupFile(table, fixture(encoded(text + cut), u"cut.txt"_s));
    QCOMPARE(o.status, GroupReadStatus::Read);
    QCOMPARE(table.count(), max);
}

// Each question, answer and note read from a file changes, grows and outlives the others as a
// string of its own.
void TestGroupFile::readTextsBehaveAsTheirOwn() {
    ItemTable table;
    QCOMPARE(openGroupFile(table, fixture(fileBytes(header() + record(u"問題"_s, u"解答"_s) +
                                                    record(u"q"_s, u"a"_s, u""_s))))
                 .status,
             GroupReadStatus::Read);
    QString answer = table.at(0).answer;
    // The copy is lengthened and then changed in place. Neither may reach the item in the table,
    // nor the question and note read from the same record.
    answer.append(u"と長い追記"_s);
    answer[0] = u'回';
    table.setText(0, Column::Question, table.at(0).question + u"！"_s);
    QCOMPARE(describe(table.at(0)), u"問題！|解答|備考|1|3|2|66.7|4.5"_s);
    QCOMPARE(answer, u"回答と長い追記"_s);
    QCOMPARE(describe(table.at(1)), u"q|a||1|3|2|66.7|4.5"_s);

    // Each outlives the table and the other strings, and grows on its own.
    QString note = table.at(0).note;
    QString question = table.at(1).question;
    // Clearing the table and the answer removes other holders of the texts. The note and question
    // kept above must still be whole when they are changed next.
    table.clear();
    answer.clear();
    note.append(QString(100, u'長'));
    question.prepend(u"前"_s);
    QCOMPARE(note, u"備考"_s + QString(100, u'長'));
    QCOMPARE(question, u"前q"_s);
}

// A name made on another system (here 単語.txt in Shift_JIS) is found by its bytes.
void TestGroupFile::opensANameThatIsNotUtf8() {
    const QByteArray name = QFile::encodeName(dir_->path()) + "/\x92\x50\x8C\xEA.txt";
    const QByteArray bytes = fileBytes(header() + record(u"問題"_s, u"解答"_s));
    // The file is made by a plain system call from the raw bytes, so that only fileNameFromBytes
    // stands between the name and the reader. O_EXCL makes the call fail if the name already
    // exists.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    QCOMPARE(::close(fd), 0);

    const QString path = fileNameFromBytes(name);
    QVERIFY(groupFileExists(path));
    ItemTable table;
    QCOMPARE(openGroupFile(table, path).status, GroupReadStatus::Read);
    QCOMPARE(appendGroupFile(table, path).status, GroupReadStatus::Read);
    // The open gives one item and the append the same one again, so both ways of reading find the
    // file by this name.
    QCOMPARE(describe(table), (QStringList{OneItem, OneItem}));

    // Saving under that name writes that file, or refuses: it never makes a second file with a
    // changed name beside it (the listing shows only names that are UTF-8).
    if (writeGroupFile(table, path).status == GroupWriteStatus::Written) {
        // Read back through a descriptor opened from the raw bytes, which shows that the save
        // reached this very file. AutoCloseHandle lets the QFile close it.
        QFile written;
        QVERIFY(written.open(::open(name.constData(), O_RDONLY), QIODevice::ReadOnly,
                             QFileDevice::AutoCloseHandle));
        QCOMPARE(written.readAll(),
                 fileBytes(header() + record(u"問題"_s, u"解答"_s) + record(u"問題"_s, u"解答"_s)));
    }
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 0);
}

// The file is read a piece at a time (64 KiB first): a line end or a two-byte character may
// fall across the end of a piece, and a line may be longer than a piece. The first question is
// "a" up to a byte offset, then a number of 漢 (two bytes each).
void TestGroupFile::readsLinesAcrossThePiecesRead_data() {
    // The byte offset, counted from the start of the file, at which the run of "a" stops; 0 means
    // no such run.
    QTest::addColumn<int>("asciiTo");
    QTest::addColumn<int>("kanji");
    const int piece = 64 * 1024;
    // The CR becomes the byte at offset 65535, the last of the first piece, and the LF the first
    // byte of the next. The two must still count as one line end.
    QTest::newRow("CR ends a piece, its LF begins the next") << piece - 1 << 0;
    QTest::newRow("CR begins a piece") << piece << 0;
    // The first byte of 漢 is the last of the piece and its second byte opens the next one, so the
    // halves have to be joined before decoding.
    QTest::newRow("a character across two pieces") << piece - 1 << 2;
    // 196,608 characters of two bytes are 393,216 bytes, six times the size of the first piece.
    QTest::newRow("a line longer than two pieces") << 0 << 3 * piece;
}

void TestGroupFile::readsLinesAcrossThePiecesRead() {
    QFETCH(int, asciiTo);
    QFETCH(int, kanji);
    // The "Q:" is part of the start, so its two bytes are counted when the length of the run is
    // worked out below.
    const QByteArray start = fileBytes(header()) + "Q:";
    const QString question =
        QString(std::max(0, asciiTo - int(start.size())), u'a') + QString(kanji, u'漢');
    // The question line is already given by the start and the question, so the first line of the
    // record is left out with mid(1).
    const QByteArray bytes = start +
                             fileBytes(QStringList{question} + record(u"q"_s, u"解答"_s).mid(1)) +
                             fileBytes(record(u"問題"_s, u"解答"_s));
    // Checks the fixture itself: if the header changed in length without the run following, the
    // line end or the character would no longer lie on the boundary and the row would prove
    // nothing.
    if (asciiTo > 0)
        QCOMPARE(bytes.mid(asciiTo, 2), kanji ? encoded(u"漢"_s) : QByteArray("\r\n"));
    ItemTable table;
    QCOMPARE(openGroupFile(table, fixture(bytes)).status, GroupReadStatus::Read);
    QCOMPARE(describe(table), (QStringList{question + u"|解答|備考|1|3|2|66.7|4.5"_s, OneItem}));
}

// A file past the limit is refused before a byte is read (a sparse one: large, yet cheap).
// Opening it empties the group as any read error does; appending keeps the group.
void TestGroupFile::refusesAHugeFile() {
    const QString p = fixture(fileBytes(header() + record(u"問題"_s, u"解答"_s)), u"huge.txt"_s);
    // One byte past the limit. Resizing extends the file without writing data, and the valid
    // record at its start shows that the size alone decides.
    QVERIFY(QFile::resize(p, MaxGroupFileBytes + 1));
    for (bool append : {false, true}) {
        ItemTable table;
        table.append(makeItem(u"old"_s, u"old"_s));
        GroupReadAhead readAhead;
        readAhead.start(p);
        const GroupReadOutcome o = append ? appendGroupFile(table, p) : readAhead.open(table, p);
        QCOMPARE(o.status, GroupReadStatus::ReadError);
        QCOMPARE(o.readError, GroupReadError::TooLarge);
        // No line was looked at, so there is none to name.
        QCOMPARE(o.line, 0);
        QCOMPARE(o.itemsRead, 0);
        QCOMPARE(table.count(), append ? 1 : 0);
    }
}

// The exact bytes: fixed header, CR LF everywhere, numbers in their plain forms, the
// question, answer and note as held, a look-alike for the wave dash and the yen sign.
void TestGroupFile::writesExactBytes() {
    ItemTable table;
    // The importance " 02.50x" is written as 2.5 and the average 4.50 as 4.5, while the note keeps
    // its space and tab: texts are sanitized when read, not when written.
    table.append(
        makeItem(u"纊髙〜"_s, u"ｶﾀｶﾅ ¥"_s, u" 備考\t"_s, u" 02.50x"_s, u"3"_s, u"2"_s, u"4.50"_s));
    // An empty importance is written as 0, and the numbers "-0", "1e1" and ".5" as 0, 10 and 0.5.
    table.append(makeItem(u"＼"_s, u"~\\"_s, u""_s, u""_s, u"-0"_s, u"1e1"_s, u".5"_s));
    const QString p = path(u"out.txt"_s);
    const GroupWriteOutcome o = writeGroupFile(table, p);
    QCOMPARE(o.status, GroupWriteStatus::Written);

    const QByteArray expected =
        fileBytes(header()) + encoded(u"Q:纊髙～\r\nA:ｶﾀｶﾅ ￥\r\n 備考\t\r\n2.5\r\n3,2,4.5\r\n\r\n"
                                      u"Q:＼\r\nA:~\\\r\n\r\n0\r\n0,10,0.5\r\n\r\n"_s);
    QCOMPARE(readAll(p), expected);
    // The last record is followed by its separator too, so the file ends in two line ends.
    QVERIFY(expected.endsWith("\r\n\r\n"));
    // The expected bytes come from the program's own encoder, so these checks compare against
    // bytes spelled out by hand: 81 60 for the wave dash, 81 8F for the yen sign. The tilde and
    // backslash stay single bytes.
    QVERIFY(expected.contains(QByteArray("\x81\x60\r\n", 4)));
    QVERIFY(expected.contains(QByteArray("\x81\x8F\r\n", 4)));
    QVERIFY(expected.contains(QByteArray("A:~\\\r\n")));
}

// Written and read back: the same items up to the normalisations. A file read and written
// again is the same bytes.
void TestGroupFile::roundTrip() {
    ItemTable table;
    table.append(makeItem(u"日本語の問題"_s, u"答え①"_s, u"\t メモ "_s, u"3.25"_s, u"10"_s, u"7"_s,
                          u"12.3"_s));
    table.append(makeItem(u"a\nb"_s, u"ｶﾅ"_s, u""_s, u"-1"_s, u"0"_s, u"4"_s, u"0"_s));
    const QString first = path(u"first.txt"_s);
    QCOMPARE(writeGroupFile(table, first).status, GroupWriteStatus::Written);

    ItemTable back;
    QCOMPARE(openGroupFile(back, first).status, GroupReadStatus::Read);
    // The rate appears although none was written: 7 of 10 is 70, and 4 correct with none asked is
    // 0. The note loses its tab and outer spaces on the way back, and the LF inside the question
    // survives because only a CR ends a line.
    QCOMPARE(describe(back), (QStringList{u"日本語の問題|答え①|メモ|3.25|10|7|70|12.3"_s,
                                          u"a\nb|ｶﾅ||-1|0|4|0|0"_s}));

    const QString fixtureFile = QStringLiteral(TAVRIK_FIXTURES "/groupfile/kanji.txt");
    for (const QString& source : {first, fixtureFile}) {
        ItemTable read;
        QCOMPARE(openGroupFile(read, source).status, GroupReadStatus::Read);
        const QString again = path(u"again.txt"_s);
        QCOMPARE(writeGroupFile(read, again).status, GroupWriteStatus::Written);
        ItemTable reread;
        QCOMPARE(openGroupFile(reread, again).status, GroupReadStatus::Read);
        QCOMPARE(describe(reread), describe(read));
        // The source may still change in the first save, as the fixture does by gaining its last
        // separator. From then on the bytes have to stay the same, so the second and third files
        // are compared.
        const QString third = path(u"third.txt"_s);
        QCOMPARE(writeGroupFile(reread, third).status, GroupWriteStatus::Written);
        QCOMPARE(readAll(third), readAll(again));
    }
}

void TestGroupFile::refusesUnwritableItem_data() {
    QTest::addColumn<Item>("bad");
    QTest::addColumn<GroupWriteStatus>("status");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("character");
    using W = GroupWriteStatus;
    QTest::newRow("accent in the answer")
        << makeItem(u"q"_s, u"caf\u00E9"_s) << W::Unencodable << int(Column::Answer) << u"é"_s;
    QTest::newRow("hangul in the question")
        << makeItem(u"한"_s, u"a"_s) << W::Unencodable << int(Column::Question) << u"한"_s;
    // The character is reported whole, as a surrogate pair and not as one half of it.
    QTest::newRow("emoji in the note") << makeItem(u"q"_s, u"a"_s, u"ok \U0001F600"_s)
                                       << W::Unencodable << int(Column::Note) << u"\U0001F600"_s;
    // CP932 has a CR, but it would end the line when read back and push every later line of the
    // record out of place. It is therefore refused like a character that cannot be written.
    QTest::newRow("carriage return in the note")
        << makeItem(u"q"_s, u"a"_s, u"x\ry"_s) << W::Unencodable << int(Column::Note) << u"\r"_s;
    // The writer applies the reader's idea of empty: a question that would be blank after
    // sanitizing is refused, as the file could not be opened again.
    QTest::newRow("question of a tab")
        << makeItem(u"\t"_s, u"a"_s) << W::EmptyField << int(Column::Question) << QString();
    QTest::newRow("empty answer") << makeItem(u"q"_s, u""_s) << W::EmptyField << int(Column::Answer)
                                  << QString();
}

// Refused before any byte on disk changes, naming the item and the character.
void TestGroupFile::refusesUnwritableItem() {
    QFETCH(Item, bad);
    QFETCH(GroupWriteStatus, status);
    QFETCH(int, column);
    QFETCH(QString, character);
    const QByteArray old = fileBytes(header() + record(u"前"_s, u"前"_s));
    const QString existing = fixture(old, u"old.txt"_s);
    const QString absent = path(u"new.txt"_s);

    ItemTable table;
    table.append(makeItem(u"一"_s, u"二"_s));
    // The bad item stands between two good ones, so the number reported must be 2, counted from 1.
    table.append(bad);
    table.append(makeItem(u"三"_s, u"四"_s));
    // Tried over an existing file and for a new one: the first must keep its bytes, the second
    // must not appear.
    for (const QString& p : {existing, absent}) {
        const GroupWriteOutcome o = writeGroupFile(table, p);
        QCOMPARE(o.status, status);
        QCOMPARE(o.itemNumber, 2);
        QCOMPARE(int(o.column), column);
        QCOMPARE(o.character, character);
    }
    QCOMPARE(readAll(existing), old);
    QVERIFY(!QFileInfo::exists(absent));
    // Hidden files are listed as well, so a temporary file left behind by the refused save would
    // show up here.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.txt"_s});
}

void TestGroupFile::namesTheFirstFault_data() {
    QTest::addColumn<QStringList>("items"); // "question|answer|note" each
    QTest::addColumn<GroupWriteStatus>("status");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("character");
    using W = GroupWriteStatus;
    const int q = int(Column::Question), a = int(Column::Answer), n = int(Column::Note);
    // The first item is good, the second has a character that cannot be written and the third an
    // empty answer. Looking for empty fields in all items before encoding any would name item 3.
    QTest::newRow("a character before an empty answer")
        << QStringList{u"一|二|"_s, u"한|二|"_s, u"一||"_s} << W::Unencodable << 2 << q << u"한"_s;
    QTest::newRow("an empty question before a character")
        << QStringList{u" |二|"_s, u"한|二|"_s} << W::EmptyField << 1 << q << QString();
    QTest::newRow("a character before a carriage return")
        << QStringList{u"一|二|café"_s, u"一|二|x\ry"_s} << W::Unencodable << 1 << n << u"é"_s;
    // Fields are checked in the order question, answer, note, so the blank answer wins over the
    // note's character.
    QTest::newRow("in one item, the empty answer before the note's character")
        << QStringList{u"一|\t|한"_s} << W::EmptyField << 1 << a << QString();
    QTest::newRow("in one item, the question's character before the note's return")
        << QStringList{u"한|二|x\ry"_s} << W::Unencodable << 1 << q << u"한"_s;
    QTest::newRow("in one field, the character first")
        << QStringList{u"一|a한b\rc|"_s} << W::Unencodable << 1 << a << u"한"_s;
    // Together with the row before it this rules out a separate search for returns: whichever of
    // the two comes first in the text is named.
    QTest::newRow("in one field, the return first")
        << QStringList{u"一|a\rb한c|"_s} << W::Unencodable << 1 << a << u"\r"_s;
}

// Several faults at once: the box names the first item at fault (and in it the first field,
// and in that the first character), whichever kind of fault each is.
void TestGroupFile::namesTheFirstFault() {
    QFETCH(QStringList, items);
    QFETCH(GroupWriteStatus, status);
    QFETCH(int, number);
    QFETCH(int, column);
    QFETCH(QString, character);
    ItemTable table;
    for (const QString& item : items) {
        // Each text needs both bars, even with an empty note, since three parts are taken by
        // index.
        const QStringList f = item.split(u'|');
        table.append(makeItem(f[0], f[1], f[2]));
    }
    const GroupWriteOutcome o = writeGroupFile(table, path(u"g.txt"_s));
    QCOMPARE(o.status, status);
    QCOMPARE(o.itemNumber, number);
    QCOMPARE(int(o.column), column);
    QCOMPARE(o.character, character);
    QVERIFY(!QFile::exists(path(u"g.txt"_s)));
}

// A write that fails halfway (the file size limit stands in for a full disk) keeps the old
// file byte for byte and reports the system's reason.
void TestGroupFile::failedWriteKeepsOldFile() {
    const QByteArray old = fileBytes(header() + record(u"前"_s, u"前"_s));
    const QString p = fixture(old, u"old.txt"_s);
    ItemTable table;
    // An item here takes 42 bytes, so 2000 of them make about 84,000, far past the limit of 4096
    // set below.
    for (int i = 0; i < 2000; ++i)
        table.append(makeItem(u"新しい問題"_s, u"新しい解答"_s));

    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that can be reported.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays, as an ordinary process could not raise
    // it again.
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcome is kept and checked only after the limit and the handler are restored. A failing
    // QCOMPARE returns at once and would leave both in place for the remaining tests.
    const GroupWriteOutcome o = writeGroupFile(table, p);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(o.status, GroupWriteStatus::IoError);
    QVERIFY(!o.reason.isEmpty());
    QCOMPARE(readAll(p), old);
    // The unfinished new file must be gone too, hidden or not.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.txt"_s});

    // Without the limit the same write replaces the file.
    QCOMPARE(writeGroupFile(table, p).status, GroupWriteStatus::Written);
    // Shows that the group is larger than the limit, so it was the limit that stopped the first
    // write.
    QVERIFY(readAll(p).size() > 4096);
}

void TestGroupFile::writeIntoMissingDirectory() {
    const QString plain = fixture(QByteArray("x"), u"plain.txt"_s);
    ItemTable table;
    table.append(makeItem(u"q"_s, u"a"_s));
    // Two ways for the directory to be absent: a plain file stands in its place, or nothing does.
    // Saving creates no directories, and the plain file keeps its contents.
    for (const QString& p : {plain + u"/g.txt"_s, path(u"no/such/g.txt"_s)}) {
        const GroupWriteOutcome o = writeGroupFile(table, p);
        QCOMPARE(o.status, GroupWriteStatus::IoError);
        QVERIFY(!o.reason.isEmpty());
    }
    QCOMPARE(readAll(plain), QByteArray("x"));
}

// Saving a group reached through a symbolic link replaces the target's contents and keeps
// both the link and the target's permissions.
void TestGroupFile::writesThroughALink() {
    const QString target = fixture(QByteArray("old"), u"target.txt"_s);
    QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Read back instead of comparing with the flags set above, as QFileInfo also reports those of
    // the current user.
    const QFileDevice::Permissions permissions = QFileInfo(target).permissions();
    const QString link = path(u"link.txt"_s);
    QVERIFY(QFile::link(target, link));
    ItemTable table;
    table.append(makeItem(u"q"_s, u"a"_s));
    QCOMPARE(writeGroupFile(table, link).status, GroupWriteStatus::Written);
    // A rename onto the link's own path would put a regular file in its place, so the save has to
    // resolve the link first.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(target),
             fileBytes(header() + record(u"q"_s, u"a"_s, u""_s, u"0"_s, u"0,0,0"_s)));
    QCOMPARE(QFileInfo(target).permissions(), permissions);
}

void TestGroupFile::refusesToWriteOverANonFile_data() {
    QTest::addColumn<QString>("make"); // "fifo", "link to fifo" or "dir"
    QTest::newRow("pipe") << u"fifo"_s;
    QTest::newRow("link to a pipe") << u"link to fifo"_s;
    QTest::newRow("directory") << u"dir"_s;
}

// Saving onto a pipe, a device or a directory would replace it by a file (the save renames
// over its target): refused, and the thing stays as it was.
void TestGroupFile::refusesToWriteOverANonFile() {
    QFETCH(QString, make);
    const QString target = path(u"g.txt"_s);
    // For the plain pipe both names are the same; for the link the pipe gets a name of its own and
    // the target becomes a link to it.
    const QString pipe = make == u"link to fifo"_s ? path(u"pipe"_s) : target;
    if (make == u"dir"_s)
        QVERIFY(QDir().mkdir(target));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    if (pipe != target)
        QVERIFY(QFile::link(pipe, target));
    // QDir::System is needed for pipes to be listed. Compared again at the end, the listing shows
    // that nothing was removed and no temporary file stayed.
    const QStringList before =
        QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

    ItemTable table;
    table.append(makeItem(u"q"_s, u"a"_s));
    const GroupWriteOutcome o = writeGroupFile(table, target);
    QCOMPARE(o.status, GroupWriteStatus::IoError);
    // The fault tells this refusal apart from a failed write, which has the same IoError status.
    QCOMPARE(o.fault, AtomicWriteError::NotRegularFile);
    QCOMPARE(QFileInfo(target).isSymLink(), pipe != target);
    QCOMPARE(QFileInfo(target).isDir(), make == u"dir"_s);
    // QFileInfo follows links here, so this also covers a pipe reached through one.
    QVERIFY(!QFileInfo(target).isFile());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             before);
}

// The guiless form creates a QCoreApplication, so no display is needed to run these tests.
QTEST_GUILESS_MAIN(TestGroupFile)
#include "tst_groupfile.moc"
