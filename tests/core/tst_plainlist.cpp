// SPDX-License-Identifier: GPL-3.0-or-later
// Plain lists in and out: encodings, separators, quoting, headers and every refusal.

#include "storage/Cp932.h"
#include "storage/PlainList.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Checks reading a plain list from bytes or a file and writing one back. Each _data method fills a
// table whose columns the method of the same base name fetches by name, so names and types must
// agree in both. Import and refusal rows go straight to parseList, while the export test writes a
// file in a temporary folder, compares its bytes and reads it again with readListFile. Items are
// compared as the joined text that described() makes.
Q_DECLARE_METATYPE(ListEncoding)
Q_DECLARE_METATYPE(ListImportStatus)
Q_DECLARE_METATYPE(ListFormat)

namespace {

// The byte-order mark comes out with the first encode(). That call returns an object still tied to
// the encoder, so the conversion to QByteArray has to happen here, while the encoder is alive.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Each item as "question|answer|note|importance".
QStringList described(const std::vector<Item>& items) {
    QStringList out;
    for (const Item& item : items) {
        // An empty note leaves two bars side by side, as in "q|a||0". The expected strings rely on
        // no field holding a bar itself.
        out.append(QStringList{item.question, item.answer, item.note, item.importance}.join(u'|'));
        // Import must leave these at "0". Any other value adds a suffix that no expected row
        // carries, so the comparison fails.
        if (item.timesAsked != u"0"_s || item.timesCorrect != u"0"_s || item.averageTime != u"0"_s)
            out.back() += u" (with a record)"_s;
    }
    return out;
}

} // namespace

class PlainListTest : public QObject {
    Q_OBJECT

private slots:
    void import_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<ListEncoding>("encoding");
        QTest::addColumn<char16_t>("separator");
        // Shared by the rows that differ only in encoding, separator or line ends. Neither line
        // gives an importance, so "0" is expected.
        const QStringList two{u"りんご|apple||0"_s, u"犬|dog||0"_s};
        const QString text = u"りんご,apple\r\n犬,dog\r\n"_s;
        QTest::newRow("UTF-8") << text.toUtf8() << two << ListEncoding::Utf8 << u',';
        QTest::newRow("UTF-8 with a byte-order mark")
            << "\xEF\xBB\xBF" + text.toUtf8() << two << ListEncoding::Utf8 << u',';
        QTest::newRow("UTF-16 little-endian") << utf16(text, QStringConverter::Utf16LE) << two
                                              << ListEncoding::Utf16LittleEndian << u',';
        QTest::newRow("UTF-16 big-endian") << utf16(text, QStringConverter::Utf16BE) << two
                                           << ListEncoding::Utf16BigEndian << u',';
        // The bytes start with 0x82, which cannot begin a UTF-8 character, so the encoding has to
        // be found without a byte-order mark.
        QTest::newRow("Shift_JIS")
            << Cp932::encode(text).bytes << two << ListEncoding::Cp932 << u',';
        QTest::newRow("tabs") << u"りんご\tapple\n犬\tdog"_s.toUtf8() << two << ListEncoding::Utf8
                              << u'\t';
        // A lone carriage return ends a row here, as a lone line feed does in the row of tabs
        // above.
        QTest::newRow("semicolons")
            << u"りんご;apple\r犬;dog\r"_s.toUtf8() << two << ListEncoding::Utf8 << u';';
        // The first line holds two commas and one tab, so simply taking the more frequent
        // character would choose wrongly.
        QTest::newRow("tabs, with commas in the fields")
            << "a, b\tc, d\ne\tf, g\n"_ba << QStringList{u"a, b|c, d||0"_s, u"e|f, g||0"_s}
            << ListEncoding::Utf8 << u'\t';
        // Importance is the leading number of its column: "007" gives 7, " 12abc" gives 12, and
        // "abc" gives 0. Columns after the fourth are dropped.
        QTest::newRow("note and importance, extra columns ignored")
            << "q,a,n,7,x,y\nq2,a2,,007\nq3,a3,n3, 12abc\nq4,a4,n4,abc\n"_ba
            << QStringList{u"q|a|n|7"_s, u"q2|a2||7"_s, u"q3|a3|n3|12"_s, u"q4|a4|n4|0"_s}
            << ListEncoding::Utf8 << u',';
        // Inside quotes a doubled quote becomes one, and CR LF or a lone CR becomes a single line
        // feed.
        QTest::newRow("quoted separator, doubled quotes, line breaks")
            << "\"a,b\",\"say \"\"hi\"\"\"\n\"two\r\nlines\",\"three\rlines\nhere\"\n"_ba
            << QStringList{u"a,b|say \"hi\"||0"_s, u"two\nlines|three\nlines\nhere||0"_s}
            << ListEncoding::Utf8 << u',';
        // A quote opens a quoted field only at the field's start; after the 5 it is ordinary text
        // and needs no partner.
        QTest::newRow("quotes inside an unquoted field stay")
            << "5\" disk;floppy\n3\" disk;small\n"_ba
            << QStringList{u"5\" disk|floppy||0"_s, u"3\" disk|small||0"_s} << ListEncoding::Utf8
            << u';';
        QTest::newRow("an empty quoted note")
            << "q,a,\"\",3\n"_ba << QStringList{u"q|a||3"_s} << ListEncoding::Utf8 << u',';
        QTest::newRow("spaces trimmed, tabs kept")
            << "  q  ;  a\tb  ;  n  \nq2;a2\n"_ba << QStringList{u"q|a\tb|n|0"_s, u"q2|a2||0"_s}
            << ListEncoding::Utf8 << u';';
        // The first data line has two commas and one tab, and the tab named in the hash line
        // decides. Once a data row has been read, a line starting with a hash is an item.
        QTest::newRow("hash lines at the top, one naming the separator")
            << "#separator:tab\n#html:true\n#columns:Front\tBack\nq,1\ta,1\n#not a header\tx\n"_ba
            << QStringList{u"q,1|a,1||0"_s, u"#not a header|x||0"_s} << ListEncoding::Utf8 << u'\t';
        // The record columns 5, 4, 80 and 1.5 must be ignored; described() would mark the item if
        // they were taken over.
        QTest::newRow("a header row of the export's names")
            << u"問題,解答,備考,重要度,出題回数,正解回数,正答率,平均所要時間\r\nq,a,n,2,5,4,80,1.5\r\n"_s
                   .toUtf8()
            << QStringList{u"q|a|n|2"_s} << ListEncoding::Utf8 << u',';
        QTest::newRow("a header row in English")
            << "Question\tAnswer\nq\ta\n"_ba << QStringList{u"q|a||0"_s} << ListEncoding::Utf8
            << u'\t';
        QTest::newRow("column names below the first row are items")
            << "q,a\nquestion,answer\n"_ba << QStringList{u"q|a||0"_s, u"question|answer||0"_s}
            << ListEncoding::Utf8 << u',';
        QTest::newRow("HTML tags are text")
            << "<b>bold</b>,<br>&amp;\n"_ba << QStringList{u"<b>bold</b>|<br>&amp;||0"_s}
            << ListEncoding::Utf8 << u',';
        // A row whose fields are all empty or blank is skipped rather than refused for its missing
        // question. The last row counts without a line end.
        QTest::newRow("blank rows skipped")
            << "\r\nq,a\r\n\r\n,,\r\n  \r\nq2,a2"_ba << QStringList{u"q|a||0"_s, u"q2|a2||0"_s}
            << ListEncoding::Utf8 << u',';
        // Empty input is a successful read of no items, reported as UTF-8 with commas.
        QTest::newRow("nothing") << QByteArray() << QStringList() << ListEncoding::Utf8 << u',';
        QTest::newRow("a header alone")
            << u"問題,解答\r\n"_s.toUtf8() << QStringList() << ListEncoding::Utf8 << u',';
    }
    void import() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, items);
        QFETCH(ListEncoding, encoding);
        QFETCH(char16_t, separator);
        const ListImportOutcome outcome = parseList(bytes, ItemTable::MaxItems);
        // QCOMPARE leaves the method on failure, so a refused list shows its status before any
        // difference in items.
        QCOMPARE(outcome.status, ListImportStatus::Read);
        QCOMPARE(described(outcome.items), items);
        QCOMPARE(outcome.encoding, encoding);
        QCOMPARE(outcome.separator, separator);
    }

    void refusal_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("room");
        QTest::addColumn<ListImportStatus>("status");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("character");
        // The line reported is where the quote opened, 2, not the end of the input where the
        // search for its partner stops.
        QTest::newRow("a quote left open")
            << "q,a\n\"q2,a2\nq3,a3\n"_ba << 10 << ListImportStatus::OpenQuote << 2 << QString();
        QTest::newRow("no question")
            << "q,a\n  ,a2\n"_ba << 10 << ListImportStatus::EmptyQuestion << 2 << QString();
        QTest::newRow("no answer")
            << "#h\nq,\t\n"_ba << 10 << ListImportStatus::EmptyAnswer << 2 << QString();
        QTest::newRow("one column")
            << "q\n"_ba << 10 << ListImportStatus::EmptyAnswer << 1 << QString();
        // 笑 can be encoded and is passed over; the emoji is reported whole, although it takes two
        // UTF-16 units.
        QTest::newRow("a character Shift_JIS lacks")
            << u"q,a\nq2,笑😀\n"_s.toUtf8() << 10 << ListImportStatus::Unencodable << 2 << u"😀"_s;
        QTest::newRow("...on the second line of a field")
            << u"q,\"a\nb\",\"n\nx\r\n\u00e9\"\n"_s.toUtf8() << 10 << ListImportStatus::Unencodable
            << 4 << u"\u00e9"_s;
        QTest::newRow("UTF-8 cut inside a character")
            << "\xEF\xBB\xBFq,a\nb,\xE3\x81"_ba << 10 << ListImportStatus::InvalidText << 2
            << QString();
        // 0xC3 alone is a valid half-width katakana in Shift_JIS, so the mark must rule out
        // falling back to that encoding.
        QTest::newRow("bad UTF-8 after its byte-order mark")
            << "\xEF\xBB\xBFq,a\n\xC3\n"_ba << 10 << ListImportStatus::InvalidText << 2
            << QString();
        // 0x82 cannot start a UTF-8 character, and in Shift_JIS it needs a second byte that a line
        // feed cannot be.
        QTest::newRow("neither UTF-8 nor Shift_JIS")
            << "q,a\nq2,\x82\n"_ba << 10 << ListImportStatus::InvalidText << 2 << QString();
        QTest::newRow("UTF-16 of an odd length")
            << "\xFF\xFEq\0,\0a\0\n"_ba << 10 << ListImportStatus::InvalidText << 1 << QString();
        QTest::newRow("no room for the third row")
            << "a,1\nb,2\nc,3\n"_ba << 2 << ListImportStatus::TableFull << 3 << QString();
    }
    void refusal() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, room);
        QFETCH(ListImportStatus, status);
        QFETCH(int, line);
        QFETCH(QString, character);
        const ListImportOutcome outcome = parseList(bytes, room);
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.line, line);
        QCOMPARE(outcome.character, character);
        // A refusal is all or nothing: even with TableFull on the third row, the two rows that
        // fitted are not handed back.
        QVERIFY(outcome.items.empty());
    }

    void exportWritesEveryFieldWithItsQuoting_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // A field is quoted only if it holds the separator, a quote or a line break, so the tab in
        // "tab\there" stays bare here and is quoted in the tab-separated row, while "a,b" goes the
        // other way. Rows end in CR LF, but a line feed within a field is kept.
        QTest::newRow("CSV")
            << u"list.csv"_s
            << "\xEF\xBB\xBF"_ba +
                   u"問題,解答,備考,重要度,出題回数,正解回数,正答率,平均所要時間\r\n"
                   u"りんご,apple,,2,3,2,66.7,1.5\r\n"
                   u"\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",0,0,0,0,0\r\n"
                   u"tab\there,x,,0,0,0,0,0\r\n"_s.toUtf8();
        QTest::newRow("tab-separated")
            << u"list.TSV"_s
            << "\xEF\xBB\xBF"_ba +
                   u"問題\t解答\t備考\t重要度\t出題回数\t正解回数\t正答率\t平均所要時間\r\n"
                   u"りんご\tapple\t\t2\t3\t2\t66.7\t1.5\r\n"
                   u"a,b\t\"say \"\"hi\"\"\"\t\"two\nlines\"\t0\t0\t0\t0\t0\r\n"
                   u"\"tab\there\"\tx\t\t0\t0\t0\t0\t0\r\n"_s.toUtf8();
    }
    void exportWritesEveryFieldWithItsQuoting() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        Item recorded = Item::withEmptyRecord(u"りんご"_s, u"apple"_s, {}, u"2"_s);
        recorded.timesAsked = u"3"_s;
        recorded.timesCorrect = u"2"_s;
        recorded.correctRate = u"66.7"_s;
        recorded.averageTime = u"1.5"_s;
        const std::vector<Item> items{
            recorded, Item::withEmptyRecord(u"a,b"_s, u"say \"hi\""_s, u"two\nlines"_s, u"0"_s),
            Item::withEmptyRecord(u"tab\there"_s, u"x"_s, {}, u"0"_s)};
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Only the path tells the writer which format to use, so the upper-case extension of
        // list.TSV is tested as well.
        QVERIFY(writeListFile(items, path).written);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);

        // And back: the same questions, answers, notes and importances, with empty records.
        const ListImportOutcome back = readListFile(path, ItemTable::MaxItems);
        QCOMPARE(back.status, ListImportStatus::Read);
        QCOMPARE(described(back.items),
                 (QStringList{u"りんご|apple||2"_s, u"a,b|say \"hi\"|two\nlines|0"_s,
                              u"tab\there|x||0"_s}));
    }

    void formatFollowsTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ListFormat>("format");
        QTest::newRow(".csv") << u"a.csv"_s << ListFormat::Csv;
        QTest::newRow(".tsv") << u"a.tsv"_s << ListFormat::Tsv;
        // The extension is matched without regard to case, and .txt means tabs.
        QTest::newRow(".TXT") << u"a.TXT"_s << ListFormat::Tsv;
        QTest::newRow("no extension") << u"a"_s << ListFormat::Csv;
    }
    void formatFollowsTheName() {
        QFETCH(QString, name);
        QFETCH(ListFormat, format);
        QCOMPARE(listFormatFor(name), format);
    }

    void unreadableFileSaysWhy() {
        QTemporaryDir dir;
        const ListImportOutcome missing = readListFile(dir.filePath(u"gone.csv"_s), 10);
        QCOMPARE(missing.status, ListImportStatus::CannotOpen);
        // The expected text comes from strerror because the system's wording can vary with the
        // locale.
        QCOMPARE(missing.detail, QString::fromLocal8Bit(std::strerror(ENOENT)));
        // A folder given in place of a file must be refused with the same status as a missing
        // file.
        QCOMPARE(readListFile(dir.path(), 10).status, ListImportStatus::CannotOpen);
        // The parent folders do not exist and the writer must not create them; an empty list does
        // not excuse it from reporting the failure.
        const ListWriteOutcome refused = writeListFile({}, dir.filePath(u"no/such/folder.csv"_s));
        QVERIFY(!refused.written);
        QVERIFY(!refused.reason.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PlainListTest)
#include "tst_plainlist.moc"
