// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/FileName.h"
#include "storage/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace tavrik;
using ColorPair = std::pair<ColorValue, ColorValue>;

// Checks that options, window position and custom colours survive the trip through an ini file on
// disk, and that damaged or missing content falls back to defaults. The user-scope path of
// QSettings is pointed at a fresh directory before a store is built, so the store and the helpers
// that write or read raw content meet at the same file. The tests put content there as bytes or
// through a save, then load it through a newly built store and compare with a default Options
// changed field by field. The later tests cover the other direction: which text a save leaves in
// the file, and what removal takes away.
class SettingsStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // Has to name the file the store opens under the path set in init(); if the two drift apart,
    // the tests that write raw bytes would be loading an empty store.
    QString filePath() const { return dir_->filePath(u"tavrik.conf"_s); }

    // A failed QVERIFY returns from this helper, not from the test that called it: the failure is
    // recorded, but the caller goes on. The local QFile is closed on return, so a store built
    // afterwards sees the complete content.
    void writeFile(const QByteArray& bytes) {
        QFile f(filePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // What another reader of the file sees, as text.
    QString stored(const QString& key) const {
        // Opened apart from the store, so the text comes back without the store's range checks. A
        // missing key gives an empty string.
        QSettings s(filePath(), QSettings::IniFormat);
        return s.value(key).toString();
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so rows of one
    // table do not see each other's file. Replacing dir_ also deletes the directory of the
    // previous run.
    void init() {
        // A fresh directory per test: QSettings caches files by path within a process.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        // setPath() has no effect on QSettings objects that already exist, so it must run before
        // the first store of a test is built.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_->path());
    }

    void emptyStoreGivesDefaults() {
        SettingsStore store;
        QCOMPARE(store.loadOptions(), Options{});
        const Options o = store.loadOptions();
        // The defaults are spelled out as well, because a comparison with Options{} would still
        // pass if a default in the struct itself were changed.
        QCOMPARE(o.mode, 0);
        QCOMPARE(o.iroS, 0);
        QCOMPARE(o.time1, u"0"_s);
        QCOMPARE(o.time2, u"0"_s);
        QVERIFY(o.anime && o.kakunin);
        QVERIFY(!o.loop && !o.tover && !o.jamiss && !o.rirekae && !o.memo && !o.kndr && !o.reji &&
                !o.sorlm && !o.jsaiten);
        QCOMPARE(o.saisyuu, u"No Data"_s);
        const StoredWindowPosition pos = store.loadWindowPosition();
        // Each half can be absent, which keeps "nothing stored" apart from a stored 0.
        QVERIFY(!pos.left && !pos.top);
        QCOMPARE(store.loadCustomColors(), ColorPair(0xFFFFFF, 0));
    }

    // `taken` says whether the text is accepted as the value of `key`; where it is false, the
    // default has to remain. The limits come in pairs: mode 4 is taken and 5 is not, colour 255 is
    // taken and 16777216 (0x1000000, one more than 0xFFFFFF) is not.
    void storedValueIsReadOrLeavesDefault_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");

        QTest::newRow("mode in range") << u"mode"_s << u"4"_s << true;
        QTest::newRow("mode with spaces") << u"mode"_s << u" 2 "_s << true;
        QTest::newRow("mode past the list") << u"mode"_s << u"5"_s << false;
        QTest::newRow("mode negative") << u"mode"_s << u"-1"_s << false;
        QTest::newRow("mode not a number") << u"mode"_s << u"abc"_s << false;
        QTest::newRow("mode number then text") << u"mode"_s << u"2x"_s << false;
        QTest::newRow("mode empty") << u"mode"_s << u""_s << false;
        QTest::newRow("iroS past the list") << u"iroS"_s << u"7"_s << false;
        // A valid number that no int can hold. Converting such a double to int before checking its
        // range is undefined in C++.
        QTest::newRow("iroS huge") << u"iroS"_s << u"1e300"_s << false;
        QTest::newRow("flag 1") << u"loop"_s << u"1"_s << true;
        QTest::newRow("flag 2") << u"loop"_s << u"2"_s << false;
        QTest::newRow("flag text") << u"loop"_s << u"yes"_s << false;
        QTest::newRow("colour in range") << u"iroB"_s << u"255"_s << true;
        QTest::newRow("colour past 24 bits") << u"iroB"_s << u"16777216"_s << false;
        QTest::newRow("colour negative") << u"iroF"_s << u"-1"_s << false;
        // nan compares false with both ends of a range, so a check that asks "below the minimum or
        // above the maximum" would let it pass.
        QTest::newRow("colour nan") << u"iroF"_s << u"nan"_s << false;
    }
    void storedValueIsReadOrLeavesDefault() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, taken);
        {
            // The inner scope matters: the destructor of `raw` writes the value to disk, and that
            // has to happen before the store is built.
            QSettings raw(filePath(), QSettings::IniFormat);
            raw.setValue(u"settei/"_s + key, text);
        }
        SettingsStore store;
        const Options o = store.loadOptions();
        const Options d;
        const auto [back, fore] = store.loadCustomColors();
        if (key == u"mode"_s)
            QCOMPARE(o.mode, taken ? text.trimmed().toInt() : d.mode);
        else if (key == u"iroS"_s)
            QCOMPARE(o.iroS, taken ? text.toInt() : d.iroS);
        else if (key == u"loop"_s)
            QCOMPARE(o.loop, taken ? true : d.loop);
        else if (key == u"iroB"_s) {
            QCOMPARE(o.iroB, taken ? text.toUInt() : d.iroB);
            // The custom pair is loaded by a different method, yet it has to accept or refuse the
            // same texts as loadOptions().
            QCOMPARE(back, o.iroB);
        } else if (key == u"iroF"_s) {
            QCOMPARE(o.iroF, taken ? text.toUInt() : d.iroF);
            QCOMPARE(fore, o.iroF);
        }
        // One bad value never disturbs the others.
        Options rest = o;
        // The fields a row may have changed are put back to their defaults, so one comparison
        // covers the rest of the record. A new key in the table needs its own line here, or its
        // accepted rows fail.
        rest.mode = d.mode;
        rest.iroS = d.iroS;
        rest.loop = d.loop;
        rest.iroB = d.iroB;
        rest.iroF = d.iroF;
        QCOMPARE(rest, d);
    }

    void handWrittenTextsAreTakenAsWritten() {
        // Three readings that are easy to lose: QSettings splits an unquoted comma into a list,
        // yet the path must come back whole; an empty time1 is a value and does not turn into the
        // default "0"; and the bytes after 2026 are UTF-8 and must decode to the character
        // expected below.
        writeFile("[settei]\njopen=/tmp/a,b.txt\ntime1=\nsaisyuu=2026\xe5\xb9\xb4\n");
        const Options o = SettingsStore().loadOptions();
        QCOMPARE(o.jopen, u"/tmp/a,b.txt"_s);
        QCOMPARE(o.time1, u""_s);
        QCOMPARE(o.saisyuu, u"2026年"_s);
    }

    // A file name that is not UTF-8, as the system holds it: written by hand in another
    // encoding, or chosen on the command line and stored by the program.
    void startUpFileNotInUtf8SurvivesTheStore_data() {
        // `file` is the complete content to load, `name` the exact bytes the path must still have
        // after loading and after saving.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("name");
        // The second byte of a Shift_JIS character can be in the ASCII range, as 0x65, 0x58 and
        // 0x67 are here, so the name mixes bytes that are invalid as UTF-8 with ordinary letters.
        const QByteArray shiftJis("/tmp/\x83\x65\x83\x58\x83\x67.txt");
        QTest::newRow("hand-written Shift_JIS") << "[settei]\njopen=" + shiftJis + "\n" << shiftJis;
        // Also has CRLF line ends and blanks around the equals sign, none of which may end up in
        // the name.
        QTest::newRow("a stray byte")
            << QByteArray("[settei]\r\njopen = /tmp/\xff.txt\r\n") << QByteArray("/tmp/\xff.txt");
        QTest::newRow("utf-8 stays text") << QByteArray("[settei]\njopen=/tmp/\xe3\x81\x82.txt\n")
                                          << QByteArray("/tmp/\xe3\x81\x82.txt");
    }
    void startUpFileNotInUtf8SurvivesTheStore() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, name);
        writeFile(file);
        const Options loaded = SettingsStore().loadOptions();
        // jopen is a QString, so the comparison goes through fileNameBytes() to judge the name by
        // its bytes and not by how it was decoded.
        QCOMPARE(fileNameBytes(loaded.jopen), name);
        SettingsStore().save(loaded, 0, 0, 0, 0);
        QCOMPARE(fileNameBytes(SettingsStore().loadOptions().jopen), name);
        // A plain name is stored as the text it is, as before.
        QFile f(filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Decoding and encoding again returns the same bytes just for valid UTF-8, since stray
        // bytes turn into replacement characters. So `plain` is true for the last row, where the
        // raw line must be in the file, and false for the other two, where it must not be.
        const bool plain = QString::fromUtf8(name).toUtf8() == name;
        QCOMPARE(f.readAll().contains("jopen=" + name + "\n"), plain);
    }

    // Keys under a hand-edited header such as "[settei/" cannot be read: they leave the
    // defaults, never disturb the keys that can be read, and are gone after the next save, so
    // what is stored reads back as it was.
    void headerWithASeparatorLeavesItsKeysAtDefaults_data() {
        QTest::addColumn<QByteArray>("file");
        // The mode=3 under the damaged header must not override the mode=2 read before it.
        QTest::newRow("slash") << QByteArray("[settei]\nmode=2\n[settei/\nloop=1\nmode=3\n");
        QTest::newRow("backslash") << QByteArray("[settei]\nmode=2\n[settei\\\nloop=1\n");
        QTest::newRow("slash closed") << QByteArray("[settei]\nmode=2\n[settei/]\nloop=1\n");
        QTest::newRow("leading slash") << QByteArray("[settei]\nmode=2\n[/settei]\nloop=1\n");
    }
    void headerWithASeparatorLeavesItsKeysAtDefaults() {
        QFETCH(QByteArray, file);
        // A well-formed section after the damaged one shows that reading recovers at the next
        // header, and that keys foreign to the store outlive a save.
        writeFile(file + "[Other]\nkept=yes\n");
        Options expected;
        expected.mode = 2;
        const Options loaded = SettingsStore().loadOptions();
        QCOMPARE(loaded, expected);
        SettingsStore().save(loaded, loaded.iroB, loaded.iroF, 0, 0);
        QCOMPARE(SettingsStore().loadOptions(), expected);
        QCOMPARE(stored(u"Other/kept"_s), u"yes"_s);
        // A key with an empty part, such as settei//loop or /settei/loop, would be the trace of a
        // damaged header. allKeys() returns its list by value, so the loop is not affected by the
        // end of the temporary QSettings.
        for (const QString& key : QSettings(filePath(), QSettings::IniFormat).allKeys())
            QVERIFY2(!key.contains(u"//"_s) && !key.startsWith(u'/'), qPrintable(key));
    }

    // Whatever a hand-edited file holds, what was read of it is what the next start reads after
    // a save.
    void handEditedFileReadsBackAfterASave_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("a section twice, keys twice")
            << QByteArray("[settei]\nme=2\niroB=167715\n[settei]\nmode=4\niroB=\xff\xff[settei]\n");
        QTest::newRow("a key twice in one section") << QByteArray("[settei]\nmode=1\nmode=3\n");
        QTest::newRow("stray bytes in a number") << QByteArray("[settei]\niroS=4\niroF=\x80\n");
        // QSettings gives a leading @ a meaning of its own, marking typed values such as
        // @ByteArray(...), and writes a literal one as @@. Texts that combine it with stray bytes
        // go through both kinds of escaping.
        QTest::newRow("an escaped @ before a stray byte")
            << QByteArray("[settei]\ntime1=\\@@@\xba\xbf@x\n");
        QTest::newRow("a leading @ before a stray byte")
            << QByteArray("[settei]\njopen=@@/tmp/\xff.txt\n");
    }
    void handEditedFileReadsBackAfterASave() {
        QFETCH(QByteArray, file);
        writeFile(file);
        // No fixed values are expected: the first reading is the reference, and the save must not
        // change what the next reading gives. The loaded colours are handed back to save() for the
        // same reason.
        const Options loaded = SettingsStore().loadOptions();
        SettingsStore().save(loaded, loaded.iroB, loaded.iroF, 0, 0);
        QCOMPARE(SettingsStore().loadOptions(), loaded);
    }

    void windowPositionNeedsANumber() {
        // The halves are judged separately: the unreadable f1left stays absent while f1top is
        // kept, negative and with its fraction.
        writeFile("[WinPos]\nf1left=abc\nf1top=-1234.5\n");
        const StoredWindowPosition pos = SettingsStore().loadWindowPosition();
        QVERIFY(!pos.left);
        QVERIFY(pos.top);
        QCOMPARE(*pos.top, -1234.5);
    }

    void corruptFileNeverStopsLoading_data() {
        QTest::addColumn<QByteArray>("bytes");
        // The length is passed because the bytes begin with a zero, at which the constructor would
        // otherwise stop and give an empty array.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01[\x00]=\n\x80\x81", 11);
        QTest::newRow("broken section") << QByteArray("[settei\nmode=3\n[=\n==\n");
        QTest::newRow("no equals") << QByteArray("[settei]\nmode\nkakunin\n");
        QTest::newRow("invalid UTF-8")
            << QByteArray("[settei]\njopen=\xc3\x28\xa0\xa1.txt\nmode=2\n");
        QTest::newRow("unterminated quote") << QByteArray("[settei]\njopen=\"abc\nmode=1\n");
    }
    void corruptFileNeverStopsLoading() {
        QFETCH(QByteArray, bytes);
        writeFile(bytes);
        SettingsStore store;
        const Options o = store.loadOptions();
        // How much of a damaged file is still readable is left open; what counts is that both list
        // positions stay within 0 to 4.
        QVERIFY(o.mode >= 0 && o.mode < 5);
        QVERIFY(o.iroS >= 0 && o.iroS < 5);
        // The result does not matter here, just that the call returns.
        store.loadWindowPosition();

        // And the options of this run still reach the next one.
        Options mine;
        mine.mode = 3;
        mine.jopen = u"/tmp/g.txt"_s;
        store.save(mine, 0xFFFFFF, 0, 100, 200);
        const Options next = SettingsStore().loadOptions();
        QCOMPARE(next.mode, 3);
        QCOMPARE(next.jopen, u"/tmp/g.txt"_s);
    }

    void storeInADirectoryIsHarmless() {
        // A directory where the file should be: nothing can be read or written, nothing breaks.
        QVERIFY(QDir(dir_->path()).mkdir(u"tavrik.conf"_s));
        SettingsStore store;
        QCOMPARE(store.loadOptions(), Options{});
        store.save(Options{}, 0xFFFFFF, 0, 1, 2);
        store.removeAll();
        // The directory is empty, so a removal that also accepts directories would succeed; it has
        // to be still there.
        QVERIFY(QFileInfo(filePath()).isDir());
    }

    // A pipe (or a link to one) in the store's place would hang the reading at start-up, and
    // a save would put a file over it: the store runs on the defaults and leaves it alone.
    void storeThatIsNoFileIsLeftAlone_data() {
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("pipe") << false;
        QTest::newRow("link to a pipe") << true;
    }
    void storeThatIsNoFileIsLeftAlone() {
        QFETCH(bool, throughALink);
        // For a link the pipe gets a name of its own and the store's path points to it; otherwise
        // the pipe itself takes the store's place.
        const QString pipe = throughALink ? dir_->filePath(u"pipe"_s) : filePath();
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (throughALink)
            QVERIFY(QFile::link(pipe, filePath()));

        // Nothing opens the pipe for writing, so a store that tried to read it would show up as a
        // hanging test, not as a failed comparison.
        SettingsStore store;
        QCOMPARE(store.loadOptions(), Options{});
        QVERIFY(!store.loadWindowPosition().left);
        QCOMPARE(store.loadCustomColors(), ColorPair(0xFFFFFF, 0));
        Options o;
        o.mode = 2;
        o.iroS = 4;
        store.save(o, 1, 2, 10, 20);
        store.removeAll();

        QCOMPARE(QFileInfo(filePath()).isSymLink(), throughALink);
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
        // QDir::System is needed for a pipe to be listed. Comparing the complete listing also
        // catches temporary or lock files left behind by the save.
        QCOMPARE(
            QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            throughALink ? QStringList({u"pipe"_s, u"tavrik.conf"_s})
                         : QStringList{u"tavrik.conf"_s});
    }

    void storedForms() {
        Options o;
        o.mode = 3;
        o.iroS = 4;
        o.time1 = u"15"_s;
        o.time2 = u"0"_s;
        o.jopen = u"/home/user/単語, 2026/英単語.txt"_s;
        o.loop = true;
        o.anime = false;
        o.saisyuu = u"2026年12月1日9時5分3秒"_s;
        SettingsStore().save(o, 0xFFC0C0, 0x0000FF, 1234.56789, -150);

        QCOMPARE(stored(u"WinPos/f1left"_s), u"1234.568"_s); // single precision, 7 digits
        QCOMPARE(stored(u"WinPos/f1top"_s), u"-150"_s);
        QCOMPARE(stored(u"settei/mode"_s), u"3"_s);
        QCOMPARE(stored(u"settei/iroS"_s), u"4"_s);
        // Colours are stored in decimal: 0xFFC0C0 is 255 * 65536 + 192 * 256 + 192 = 16761024.
        // They are the colours passed to save(), not the ones in `o`.
        QCOMPARE(stored(u"settei/iroB"_s), u"16761024"_s);
        QCOMPARE(stored(u"settei/iroF"_s), u"255"_s);
        QCOMPARE(stored(u"settei/time1"_s), u"15"_s);
        QCOMPARE(stored(u"settei/loop"_s), u"1"_s);
        QCOMPARE(stored(u"settei/anime"_s), u"0"_s);
        QCOMPARE(stored(u"settei/kakunin"_s), u"1"_s);
        QCOMPARE(stored(u"settei/jsaiten"_s), u"0"_s);

        // Read back, the record is the one stored (custom colours from the scheme).
        SettingsStore again;
        Options expected = o;
        // With iroS at 4 the colours passed to save() become the stored custom pair, while `o`
        // still has its own defaults.
        expected.iroB = 0xFFC0C0;
        expected.iroF = 0x0000FF;
        QCOMPARE(again.loadOptions(), expected);
        const StoredWindowPosition pos = again.loadWindowPosition();
        QVERIFY(pos.left && pos.top);
        // The stored text is what counts: 1234.56789 went in, and the value rounded to seven
        // digits comes back.
        QCOMPARE(*pos.left, 1234.568);
        QCOMPARE(*pos.top, -150.0);
    }

    void textsSurviveTheRoundTrip_data() {
        // The rows hold what an ini file treats specially: list commas, trimmed blanks, quotes,
        // escapes, comment and section marks, and a line end inside the value.
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << u"/tmp/a,b/c.txt"_s;
        QTest::newRow("spaces at ends") << u"  /tmp/x.txt "_s;
        QTest::newRow("quote and backslash") << u"C:\\\"q\"\\x.txt"_s;
        QTest::newRow("ini syntax") << u"#;=[settei]\n"_s;
        QTest::newRow("japanese") << u"/ホーム/グループ　一.txt"_s;
    }
    void textsSurviveTheRoundTrip() {
        QFETCH(QString, text);
        Options o;
        // The same text goes into three keys, so escaping has to work for the other texts as well
        // as for the path.
        o.jopen = text;
        o.time1 = text;
        o.saisyuu = text;
        SettingsStore().save(o, 0, 0, 0, 0);
        const Options back = SettingsStore().loadOptions();
        QCOMPARE(back.jopen, text);
        QCOMPARE(back.time1, text);
        QCOMPARE(back.saisyuu, text);
    }

    void customColoursKeptUnlessSchemeIsCustom() {
        writeFile("[settei]\niroB=123\niroF=456\n");
        Options o;
        o.iroS = 1; // black: its colours are not the custom pair
        // The colours of the black scheme are passed in, but with iroS at 1 the 123 and 456
        // already in the file must stay.
        SettingsStore().save(o, 0x000000, 0xC0C0C0, 0, 0);
        QCOMPARE(stored(u"settei/iroB"_s), u"123"_s);
        QCOMPARE(stored(u"settei/iroF"_s), u"456"_s);
        QCOMPARE(SettingsStore().loadCustomColors(), ColorPair(123, 456));
    }

    void removeAllDeletesTheWholeEntry() {
        // Sections the store does not use are put in first, to show that removal takes the
        // complete file and not just the store's own keys.
        writeFile("[General]\nother=1\n[Unknown]\nkey=2\n");
        SettingsStore store;
        Options o;
        o.mode = 2;
        o.reji = true;
        store.save(o, 0, 0, 10, 20);
        // Makes sure there is a file to delete, since the check after removeAll() would otherwise
        // prove nothing.
        QVERIFY(QFile::exists(filePath()));
        store.removeAll();
        QVERIFY(!QFile::exists(filePath()));

        SettingsStore next;
        QCOMPARE(next.loadOptions(), Options{});
        QVERIFY(!next.loadWindowPosition().left);
        // QSettings shares its data per path within a process, so a fresh object would reveal keys
        // that outlived the file in memory.
        QVERIFY(QSettings(filePath(), QSettings::IniFormat).allKeys().isEmpty());
    }

    void removeAllOnEmptyStore() {
        SettingsStore store;
        store.removeAll();
        // Removing from an empty store must not create the file as a side effect.
        QVERIFY(!QFile::exists(filePath()));
        QCOMPARE(SettingsStore().loadOptions(), Options{});
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
