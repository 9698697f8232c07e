// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line asks of the program: a group to open, information, or a usage error.

#include "storage/FileName.h"
#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace tavrik;

// Checks three stages of reading the command line: asksForInformation on a raw argv, the
// QCommandLineParser that describeCommandLine sets up, and readCommandLine, which turns the
// parser's result into a CommandLine. QtTest runs a test once for each row of the _data function
// that shares its name, with fresh locals each time, so rows share no state. A parser has to be
// described before it parses, and readCommandLine is called only after parsing gave the expected
// success.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void information_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << QStringList{} << false;
        QTest::newRow("a file") << QStringList{u"g.txt"_s} << false;
        QTest::newRow("--help") << QStringList{u"--help"_s} << true;
        QTest::newRow("-h after a file") << QStringList{u"g.txt"_s, u"-h"_s} << true;
        QTest::newRow("--version") << QStringList{u"--version"_s} << true;
        QTest::newRow("-v") << QStringList{u"-v"_s} << true;
        // After "--" the rest are file names, so this --version must not count as a request.
        QTest::newRow("a file named --version") << QStringList{u"--"_s, u"--version"_s} << false;
        // A test for the prefix --version would wrongly answer true here.
        QTest::newRow("a look-alike") << QStringList{u"--versions"_s} << false;
    }
    void information() {
        QFETCH(QStringList, args);
        QFETCH(bool, asks);
        // The program name comes first, as main receives it, so the row "nothing" still gives a
        // count of 1. These byte arrays own the characters that argv points to and must outlive
        // the call.
        std::vector<QByteArray> bytes{"tavrik"};
        for (const QString& a : args)
            bytes.push_back(a.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        QCOMPARE(asksForInformation(int(argv.size()), argv.data()), asks);
    }

    void arguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("file"); // "-" for none
        QTest::addColumn<bool>("error");
        QTest::newRow("nothing") << QStringList{} << true << u"-"_s << false;
        QTest::newRow("one file") << QStringList{u"/home/u/単語.txt"_s} << true
                                  << u"/home/u/単語.txt"_s << false;
        // A relative name comes back absolute: in the folder /w, "-x.txt" is expected as
        // "/w/-x.txt".
        QTest::newRow("a file after --") << QStringList{u"--"_s, u"-x.txt"_s} << true
                                         << QDir::current().filePath(u"-x.txt"_s) << false;
        // The parser accepts any number of names, so parsing succeeds and readCommandLine is what
        // reports the error.
        QTest::newRow("two files") << QStringList{u"a.txt"_s, u"b.txt"_s} << true << u"-"_s << true;
        // Parsing itself fails here, so the test returns before it looks at the file and error
        // columns.
        QTest::newRow("an unknown option") << QStringList{u"--bogus"_s} << false << u"-"_s << false;
    }
    void arguments() {
        QFETCH(QStringList, args);
        QFETCH(bool, parsed);
        QFETCH(QString, file);
        QFETCH(bool, error);
        QCommandLineParser parser;
        describeCommandLine(parser);
        QCOMPARE(parser.parse(QStringList{u"tavrik"_s} + args), parsed);
        if (!parsed) {
            QVERIFY(parser.errorText().contains(u"bogus"_s));
            return;
        }
        const CommandLine line = readCommandLine(parser);
        QCOMPARE(line.file.value_or(u"-"_s), file);
        QCOMPARE(!line.error.isEmpty(), error);
    }

    // A name in Shift_JIS, as a file manager hands it over: Qt's text of it has lost its
    // bytes, argv still has them, and the group is opened by them.
    void fileNameThatIsNotUtf8_data() {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QByteArray>("expected"); // the bytes of the file named
        // Joined as bytes, because the relative name below cannot pass through a QString
        // unchanged.
        const QByteArray here = QFile::encodeName(QDir::currentPath());
        QTest::newRow("absolute") << QByteArray("/tmp/\x92\x50\x8C\xEA.txt")
                                  << QByteArray("/tmp/\x92\x50\x8C\xEA.txt");
        QTest::newRow("relative") << QByteArray("\x92\x50.txt") << here + "/\x92\x50.txt";
        QTest::newRow("UTF-8 as it was")
            << u"単語.txt"_s.toUtf8() << here + u"/単語.txt"_s.toUtf8();
    }
    void fileNameThatIsNotUtf8() {
        QFETCH(QByteArray, argument);
        QFETCH(QByteArray, expected);
        QByteArray program("tavrik");
        // Must list the same arguments in the same order as the parser's list below.
        std::vector<char*> argv{program.data(), argument.data()};
        QCommandLineParser parser;
        describeCommandLine(parser);
        QVERIFY(parser.parse({u"tavrik"_s, QString::fromLocal8Bit(argument)}));
        const CommandLine line = readCommandLine(parser, argv);
        QVERIFY(line.file);
        QCOMPARE(fileNameBytes(*line.file), expected);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
