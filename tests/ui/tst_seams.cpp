// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real message box, file and colour dialogs through a timer, to prove
// that the real implementations of the seams are wired as the program needs them.
#include "model/ColorScheme.h"
#include "support/Fakes.h"
#include "support/ModalWatchdog.h"
#include "ui/ColorChooser.h"
#include "ui/FileChooser.h"
#include "ui/Prompter.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// Runs `act` on the modal dialog of type D as soon as one is open. Until it is
// destroyed a watchdog also closes every dialog still open after a few seconds, so a
// wiring fault (an unexpected question, say) fails the test instead of blocking it.
template <typename D> class WhenShown {
public:
    // Has to be built before the call that opens the dialog: that call blocks, and the 10 ms timer
    // fires in the dialog's own event loop. A modal widget of another type is passed over and
    // polling goes on.
    explicit WhenShown(std::function<void(D*)> act) : act_(std::move(act)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
                // Stopped before act runs, because act may spin the event loop itself, as the file
                // dialog test does, and must run once.
                poll_.stop();
                acted_ = true;
                act_(d);
            }
        });
        poll_.start(10);
    }
    // True once a dialog of type D was met. Tests check it because a call that returned without
    // showing anything could otherwise pass unnoticed.
    bool acted() const { return acted_; }

private:
    std::function<void(D*)> act_;
    QTimer poll_;
    // Its own timer: a timer does not fire again while its slot runs.
    test::ModalWatchdog watchdog_;
    bool acted_ = false;
};

// Button texts carry their access key as an ampersand, so "はい(&Y)" becomes "はい(Y)". The argument
// is a copy, and the button keeps its text.
QString withoutMnemonic(QString text) {
    return text.remove(u'&');
}

} // namespace

// The shape repeats: set up a WhenShown driver, make the blocking call, then compare. The driver
// copies what it sees into locals, since the dialog may be gone once the call returns.
class SeamsTest : public QObject {
    Q_OBJECT
private slots:
    void promptShowsTheBoxAndReturnsTheButton_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("press"); // a PromptAnswer, or -1 for Escape
        QTest::addColumn<int>("expected");

        using A = PromptAnswer;
        using B = PromptButtons;
        using I = PromptIcon;
        auto row = [](const char* name, B b, A d, I i, int press, A e) {
            QTest::newRow(name) << int(b) << int(d) << int(i) << press << int(e);
        };
        row("ok", B::Ok, A::Ok, I::Information, int(A::Ok), A::Ok);
        row("ok by escape", B::Ok, A::Ok, I::Warning, -1, A::Ok);
        row("yes", B::YesNo, A::Yes, I::Question, int(A::Yes), A::Yes);
        row("no", B::YesNo, A::Yes, I::Question, int(A::No), A::No);
        // The default here is Yes, so an answer of No shows that Escape does not fall back on the
        // default button.
        row("yes/no escape is no", B::YesNo, A::Yes, I::Question, -1, A::No);
        row("cancel", B::YesNoCancel, A::No, I::Question, int(A::Cancel), A::Cancel);
        row("yes/no/cancel escape is cancel", B::YesNoCancel, A::No, I::Question, -1, A::Cancel);
        row("no icon", B::Ok, A::Ok, I::None, int(A::Ok), A::Ok);
        row("critical", B::Ok, A::Ok, I::Critical, int(A::Ok), A::Ok);
    }
    void promptShowsTheBoxAndReturnsTheButton() {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, icon);
        QFETCH(int, press);
        QFETCH(int, expected);

        QWidget owner;
        owner.show();
        owner.activateWindow();
        // The prompter is given no parent, yet the box is expected to belong to this window below.
        // It has to be the active one before the prompt opens.
        QVERIFY(QTest::qWaitForWindowActive(&owner));

        struct Seen {
            QString title, text;
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QMessageBox::StandardButtons buttons;
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
            QWidget* parent = nullptr;
        } seen;
        // Indexed by the value of PromptAnswer, both for the button to press and for the expected
        // default, so it must keep that enum's order: Ok, Yes, No, Cancel.
        const QMessageBox::StandardButton toPress[] = {QMessageBox::Ok, QMessageBox::Yes,
                                                       QMessageBox::No, QMessageBox::Cancel};
        WhenShown<QMessageBox> driver([&](QMessageBox* box) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            seen.defaultButton = box->standardButton(box->defaultButton());
            seen.parent = box->parentWidget();
            if (press < 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(toPress[press])->click();
        });

        // The text mixes \r\n line ends with a path that holds HTML tags. Its three lines must
        // come out joined by \n, with the tags still there as plain characters.
        const Prompt prompt{u"既に存在する名前です。\r\n/tmp/<b>a</b>.txt\r\n上書きしますか？"_s,
                            PromptIcon(icon), PromptButtons(buttons), PromptAnswer(defaultButton)};
        MessageBoxPrompter prompter;
        const PromptAnswer answer = prompter.ask(prompt);

        QVERIFY(driver.acted());
        QCOMPARE(int(answer), expected);
        QCOMPARE(seen.title, u"Tavrik"_s);
        // Shown as plain text, one line per line.
        QCOMPARE(seen.text, u"既に存在する名前です。\n/tmp/<b>a</b>.txt\n上書きしますか？"_s);
        QCOMPARE(seen.parent, &owner);
        // Indexed by PromptIcon; sets below is indexed by PromptButtons in the same way. A new or
        // moved enum value needs its entry here.
        const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                           QMessageBox::Question, QMessageBox::Warning,
                                           QMessageBox::Critical};
        QCOMPARE(seen.icon, icons[icon]);
        const QMessageBox::StandardButtons sets[] = {
            QMessageBox::Ok, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel};
        QCOMPARE(seen.buttons, sets[buttons]);
        QCOMPARE(seen.defaultButton, toPress[defaultButton]);
    }

    void buttonsSpeakJapanese() {
        // Installed on the application, not on a box, so it lasts beyond this line and also makes
        // Japanese the default locale, as the next check shows.
        QVERIFY2(installJapaneseTranslations(*qApp), "qtbase_ja not found (qt6-translations-l10n)");
        QCOMPARE(QLocale().language(), QLocale::Japanese);
        QStringList texts;
        WhenShown<QMessageBox> driver([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                texts.append(withoutMnemonic(b->text()));
            box->button(QMessageBox::Cancel)->click();
        });
        MessageBoxPrompter prompter;
        QCOMPARE(prompter.ask(
                     {u"x"_s, PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::Yes}),
                 PromptAnswer::Cancel);
        // The order of buttons in a box depends on the platform's style, so both lists are sorted
        // before they are compared.
        texts.sort();
        QStringList expected{u"はい(Y)"_s, u"いいえ(N)"_s, u"キャンセル"_s};
        expected.sort();
        QCOMPARE(texts, expected);

        WhenShown<QMessageBox> okDriver([&](QMessageBox* box) {
            // Replaces the three earlier texts. If no box appeared for inform(), the old list
            // would remain and the comparison with "OK" would fail.
            texts = {withoutMnemonic(box->button(QMessageBox::Ok)->text())};
            box->button(QMessageBox::Ok)->click();
        });
        prompter.inform(u"保存しました。"_s);
        QCOMPARE(texts, QStringList{u"OK"_s});
    }

    // A box's access keys (Alt with the underlined letter, or the letter alone) answer it at
    // once: the box is gone when the key returns, with no press animation in between.
    void accessKeysAnswerTheBoxAtOnce_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<int>("expected");
        QTest::newRow("Alt+N") << int(Qt::Key_N) << true << int(PromptAnswer::No);
        QTest::newRow("Alt+Y") << int(Qt::Key_Y) << true << int(PromptAnswer::Yes);
        QTest::newRow("N") << int(Qt::Key_N) << false << int(PromptAnswer::No);
    }
    void accessKeysAnswerTheBoxAtOnce() {
        QFETCH(int, key);
        QFETCH(bool, alt);
        QFETCH(int, expected);
        QVERIFY(installJapaneseTranslations(*qApp));
        bool goneAtOnce = false;
        WhenShown<QMessageBox> driver([&](QMessageBox* box) {
            // Real key presses go to the widget with the focus, so the click is sent there; the
            // box itself is used when none has it.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key),
                            alt ? Qt::AltModifier : Qt::NoModifier);
            // Read right after the key, with no waiting in between, so a button that closed the
            // box by a delayed click would be seen as still open.
            goneAtOnce = !box->isVisible();
        });
        MessageBoxPrompter prompter;
        const PromptAnswer answer = prompter.ask(
            {u"x"_s, PromptIcon::Question, PromptButtons::YesNoCancel, PromptAnswer::Yes});
        QVERIFY(driver.acted());
        QVERIFY(goneAtOnce);
        QCOMPARE(int(answer), expected);
    }

    void fileDialogsShowTheRequestAndReturnTheChoice() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString existing = dir.filePath(u"既存.txt"_s);
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The filter is a label and a pattern split by "|". The dialog is expected to get the
        // label alone, "テキストファイル(*.txt)", and to start in the directory of the last field with
        // that file selected.
        const FileRequest request{u"グループを保存"_s, u"テキストファイル(*.txt)|*.txt"_s,
                                  existing};

        struct Seen {
            QString title, directory, suffix;
            QStringList filters, selected;
            bool noOverwriteQuestion = false;
            QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        } seen;
        auto look = [&seen](QFileDialog* d) {
            seen.title = d->windowTitle();
            seen.filters = d->nameFilters();
            seen.directory = d->directory().absolutePath();
            seen.selected = d->selectedFiles();
            seen.suffix = d->defaultSuffix();
            seen.noOverwriteQuestion = d->testOption(QFileDialog::DontConfirmOverwrite);
            seen.mode = d->acceptMode();
        };
        DialogFileChooser chooser;

        // Saving over an existing file: chosen at once, no question from the dialog.
        {
            WhenShown<QFileDialog> driver([&](QFileDialog* d) {
                look(d);
                // accept() is protected in QFileDialog and public in QDialog; the virtual call
                // through the base still runs the file dialog's version.
                static_cast<QDialog*>(d)->accept();
            });
            QCOMPARE(chooser.saveFile(request), std::optional<QString>(existing));
            QVERIFY(driver.acted());
        }
        QCOMPARE(seen.title, u"グループを保存"_s);
        QCOMPARE(seen.filters, QStringList{u"テキストファイル(*.txt)"_s});
        QCOMPARE(seen.directory, QDir(dir.path()).absolutePath());
        QCOMPARE(seen.selected, QStringList{existing});
        // No default suffix, so a name typed without an extension comes back as typed: "ない" below
        // does not turn into "ない.txt".
        QCOMPARE(seen.suffix, QString());
        QVERIFY(seen.noOverwriteQuestion);
        QCOMPARE(seen.mode, QFileDialog::AcceptSave);

        // Opening a typed name that does not exist: the command, not the dialog, reports it.
        {
            WhenShown<QFileDialog> driver([&](QFileDialog* d) {
                look(d);
                // Type only once the listing is in, as a user would; it would
                // otherwise bring the start name back as the selection.
                auto* model = d->findChild<QFileSystemModel*>();
                // A failed check leaves this lambda, not the test, and the dialog stays open; the
                // watchdog then closes it.
                QVERIFY(model);
                QVERIFY(
                    QTest::qWaitFor([&] { return model->rowCount(model->index(dir.path())) > 0; }));
                QTest::qWait(20);
                // The name belongs to a widget inside Qt's own dialog, so this lookup depends on
                // how Qt builds it.
                auto* name = d->findChild<QLineEdit*>(u"fileNameEdit"_s);
                QVERIFY(name);
                name->setText(u"ない"_s);
                static_cast<QDialog*>(d)->accept();
            });
            const auto chosen = chooser.openFile({u"グループを開く"_s, request.filter, existing});
            QCOMPARE(chosen.value_or(u"(cancelled)"_s), dir.filePath(u"ない"_s));
        }
        QCOMPARE(seen.title, u"グループを開く"_s);
        QCOMPARE(seen.mode, QFileDialog::AcceptOpen);

        // Cancel.
        {
            WhenShown<QFileDialog> driver([](QFileDialog* d) { d->reject(); });
            QCOMPARE(chooser.openFile(request), std::nullopt);
            QVERIFY(driver.acted());
        }
    }

    void colourDialogStartsFromTheColourAndReturnsTheChoice() {
        QColor start;
        WhenShown<QColorDialog> driver([&](QColorDialog* d) {
            start = d->currentColor();
            // Red 1 goes to the low byte, green 2 to the next and blue 3 above them, which gives
            // 0x030201.
            d->setCurrentColor(QColor(1, 2, 3));
            d->accept();
        });
        DialogColorChooser chooser;
        // Blue FF, green C0, red C0: red is the low byte.
        QCOMPARE(chooser.choose(0xFFC0C0), std::optional<ColorValue>(0x030201));
        QVERIFY(driver.acted());
        QCOMPARE(start, QColor(192, 192, 255));

        WhenShown<QColorDialog> cancel([](QColorDialog* d) { d->reject(); });
        // 0 is a valid colour, black, so a cancelled choice has to come back as no value and not
        // as 0.
        QCOMPARE(chooser.choose(0), std::nullopt);
        QVERIFY(cancel.acted());
    }

    // The test doubles are only as good as their strictness: a forgotten window or an
    // unscripted question must fail the test, not hang it or pass it.
    void watchdogFailsAndClosesAForgottenWindow() {
        QDialog outer;
        outer.setWindowTitle(u"外"_s);
        // Declared after its parent outer, so it is destroyed first; a parent that went first
        // would try to delete a box that lives on the stack.
        QMessageBox inner(QMessageBox::Question, u"Tavrik"_s, u"終了しますか？"_s,
                          QMessageBox::Yes | QMessageBox::No, &outer);
        // Queued, so it runs inside outer.exec() and opens the box on top of outer: two nested
        // modal windows.
        QTimer::singleShot(0, &inner, &QMessageBox::exec);
        test::ModalWatchdog watchdog(std::chrono::milliseconds(200));
        // The mark covers the next check to run, which is the watchdog's own failure when it
        // closes the windows, so it stands before outer.exec(). Continue lets the comparisons
        // below still run.
        QEXPECT_FAIL("", "the watchdog fails the test that leaves a window open", Continue);
        outer.exec();
        QCOMPARE(watchdog.closed(), (QStringList{u"\"Tavrik\" (QMessageBox): 終了しますか？"_s,
                                                 u"\"外\" (QDialog)"_s}));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void strictPrompterFailsOnAnUnscriptedPrompt() {
        test::FakePrompter prompter;
        prompter.answer(PromptAnswer::Yes);
        QVERIFY(prompter.confirm(u"保存しますか？"_s));
        QVERIFY(prompter.verifyAllConsumed());

        prompter.inform(u"保存しました。"_s); // nothing scripted: answered, and remembered
        prompter.answer(PromptAnswer::No);    // and one never asked for
        // The mark applies to the check that fails inside verifyAllConsumed(); the QVERIFY around
        // it then passes, as the call returns false.
        QEXPECT_FAIL("", "an unscripted prompt fails the test", Continue);
        QVERIFY(!prompter.verifyAllConsumed());
        QVERIFY(prompter.verifyAllConsumed()); // reported once
    }
};

QTEST_MAIN(SeamsTest)
#include "tst_seams.moc"
