// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Shared base for the tests: finds controls by object name and fills the list with numbered rows.
// Its fill(int) hides the base class's fill, so tests that need particular items or a starting row
// call MainWindowFixture::fill by its full name.
struct Fixture : test::MainWindowFixture {
    template <class T = QWidget> T* find(const QString& name) const {
        // findChild matches both name and type, so a control of another class under the right name
        // also counts as missing. Callers use the result without a null check, and QVERIFY cannot
        // stand here because it expands to a bare return, so a miss ends the whole run through
        // qFatal.
        T* child = window.findChild<T*>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }
    QLineEdit* field(const QString& name) const { return find<QLineEdit>(name); }
    QString label(const QString& name) const { return find<QLabel>(name)->text(); }

    // Rows "Q1".."Qn" with answers "A1".., importance i, record i,0,0,0.
    void fill(int rows) {
        // Numbers start at 1 while rows start at 0: after fill(3), row 2 holds "Q3", "A3", "N3"
        // and importance "3". fill(0) hands over an empty vector, which gives the case of a group
        // without items.
        std::vector<Item> items;
        for (int i = 1; i <= rows; ++i) {
            const QString n = QString::number(i);
            items.push_back(Item::withEmptyRecord(u"Q"_s + n, u"A"_s + n, u"N"_s + n, n));
        }
        MainWindowFixture::fill(std::move(items));
    }
    // QVERIFY returns from this helper alone. If the window does not become active the failure is
    // recorded, but the calling test goes on to its next line.
    void showActive() { QVERIFY(MainWindowFixture::showActive()); }
};

// A key that types `text`, as a keyboard would deliver it.
void typeKey(QWidget* target, Qt::Key key, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The text is given apart from the key code, so a test can send what a keyboard delivers for a
    // control combination, such as "\x16" with Ctrl+V, or a character with no key code at all.
    QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
}

using test::focusName;

} // namespace

// Checks the main window's layout, menus, focus rules and typing rules from outside, by driving
// its controls and reading back what they show. Qt Test runs the private slots in order; a slot
// ending in _data fills a table, and the slot of the same name runs once for each row of it. Each
// run builds its own Fixture, so rows, selection and status text do not carry over, but the
// clipboard is shared by the whole process. Tests about focus call showActive() before they look,
// because a widget gets keyboard focus just in an active window.
class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the scratch settings are in place before a
    // Fixture builds a window.
    void initTestCase() { test::useScratchSettings(); }

    void controlsCarryTheirNamesAndCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Captions are compared with their "&", so this row also fixes Alt+B as the button's
        // access key, which previousAndNext relies on.
        QTest::newRow("mae") << u"mae"_s << u"前へ(&B)"_s;
        QTest::newRow("tugi") << u"tugi"_s << u"次へ(&N)"_s;
        QTest::newRow("tekiyou") << u"tekiyou"_s << u"適用(&O)"_s;
        QTest::newRow("modosu") << u"modosu"_s << u"戻す(&R)"_s;
        QTest::newRow("tuika") << u"tuika"_s << u"追加(&A)..."_s;
        QTest::newRow("sounyuu") << u"sounyuu"_s << u"挿入(&I)..."_s;
        QTest::newRow("sakujyo") << u"sakujyo"_s << u"削除(&D)..."_s;
        QTest::newRow("kuria") << u"kuria"_s << u"クリア"_s;
        QTest::newRow("koumoku0") << u"koumoku0"_s << u"問題："_s;
        QTest::newRow("koumoku1") << u"koumoku1"_s << u"解答："_s;
        QTest::newRow("koumoku2") << u"koumoku2"_s << u"備考："_s;
        QTest::newRow("koumoku3") << u"koumoku3"_s << u"重要度："_s;
        QTest::newRow("koumoku4") << u"koumoku4"_s << u"出題回数："_s;
        QTest::newRow("koumoku5") << u"koumoku5"_s << u"正解回数："_s;
        QTest::newRow("koumoku6") << u"koumoku6"_s << u"正答率："_s;
        QTest::newRow("koumoku7") << u"koumoku7"_s << u"平均所要時間："_s;
    }
    void controlsCarryTheirNamesAndCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        Fixture f;
        // The name is looked up as a plain QWidget because the table mixes two classes. Whatever
        // is not a push button is taken to be a QLabel, so new rows must name one of these two.
        QWidget* control = f.find(name);
        if (auto* button = qobject_cast<QPushButton*>(control))
            QCOMPARE(button->text(), caption);
        else
            QCOMPARE(qobject_cast<QLabel*>(control)->text(), caption);
    }

    void windowIsFixedAndTitled() {
        Fixture f;
        QCOMPARE(f.window.windowTitle(), u"Tavrik -編集-"_s);
        // Equal minimum and maximum sizes are what make a Qt window fixed, so comparing the two
        // needs no figure for the size itself.
        QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
        QVERIFY(!(f.window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(f.find<QGroupBox>(u"Frame1"_s)->title(), u"記録"_s);
        QCOMPARE(f.window.list(), f.find<QListView>(u"List1"_s));
        // These positions are relative to the parent widget. As QRect takes x, y, width and
        // height, the list spans x 9 to 231 and the frame below begins at x 252.
        QCOMPARE(f.find(u"List1"_s)->geometry(), QRect(9, 9, 223, 232));
        QCOMPARE(f.find(u"Frame1"_s)->geometry(), QRect(252, 174, 301, 100));
        QCOMPARE(f.find(u"sakujyo"_s)->pos(), QPoint(159, 246));
        QCOMPARE(f.find(u"jyuuyou"_s)->pos(), QPoint(303, 114));
        // The status bar sits just under the record frame and fills the rest of the window, with
        // a message and without one (a bar that grew with its text would push out of it).
        f.showActive();
        auto* status = f.find<QStatusBar>(u"StatusBar1"_s);
        // The frame is 100 high, so its local point (0, 100) is the first line below it. mapTo
        // turns that into window coordinates, the ones the status bar's y is given in.
        const int frameBottom = f.find(u"Frame1"_s)->mapTo(&f.window, QPoint(0, 100)).y();
        const int windowHeight = f.window.height();
        // The empty text comes both before and after the message, so the layout is checked growing
        // into a message and coming back from one.
        for (const QString& text : {QString(), u"保存しました。"_s, QString()}) {
            f.window.setStatusText(text);
            // Layout changes are applied through the event loop, so the geometry must settle
            // before it is read.
            test::settleLayouts();
            QCOMPARE(status->y() - frameBottom, 7);
            // QRect::bottom() is the last line inside the rectangle, y + height - 1, so one is
            // added to get the edge: a bar at y 290 with height 20 has bottom 309 and ends at 310.
            QCOMPARE(status->geometry().bottom() + 1, windowHeight);
            QCOMPARE(f.window.height(), windowHeight);
            QCOMPARE(f.window.centralWidget()->geometry().bottom() + 1, status->y());
        }
    }

    void menusHoldEveryItem_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items"); // name|caption|shortcut
        // The order of the strings matters, since they are compared with the menu's actions
        // position by position. An empty caption stands for a separator, and both bars must be
        // written even when nothing follows them, because the test reads three parts.
        QTest::newRow("fairu") << u"fairu|ファイル(&F)"_s
                               << QStringList{u"sinki|新規作成(&N)|Ctrl+N"_s,
                                              u"sen1||"_s,
                                              u"hiraku|開く(&O)...|Ctrl+O"_s,
                                              u"tuikayomi|追加読み込み(&D)...|Ctrl+D"_s,
                                              u"importList|インポート(&I)...|"_s,
                                              u"exportList|エクスポート(&X)...|"_s,
                                              u"sen2||"_s,
                                              u"nhozon|名前を付けて保存(&A)...|Ctrl+A"_s,
                                              u"uhozon|上書き保存(&S)|Ctrl+S"_s,
                                              u"sen3||"_s,
                                              u"syuryo|Tavrikを終了(&E)|"_s};
        QTest::newRow("hensyuu") << u"hensyuu|編集(&E)"_s
                                 << QStringList{u"kensaku|検索(&S)...|"_s,
                                                u"hsort|ソート(&O)...|"_s,
                                                u"mkirekae|問題と解答を入れ替える(&C)|"_s,
                                                u"sen4||"_s,
                                                u"allreset|全ての記録をリセットする(&R)|"_s,
                                                u"alljzero|全ての重要度を0にする(&J)|"_s};
        QTest::newRow("jikkou") << u"jikkou|実行(&R)"_s
                                << QStringList{u"skaisi|出題開始(&S)\u3000-ストレート-|F1"_s,
                                               u"sen5||"_s, u"settei|設定(&O)...|F2"_s};
        QTest::newRow("herupu") << u"herupu|ヘルプ(&H)"_s
                                << QStringList{u"listdata|データ(&D)...|"_s,
                                               u"hensyutyuh|編集中のグループ名(&N)|"_s,
                                               u"howtog|グループの編集方法(&H)...|"_s,
                                               u"howtos|解答方法(&S)...|"_s,
                                               u"versionj|バージョン情報(&V)...|"_s};
    }
    // Every menu item can be chosen from the start.
    void everyCommandIsEnabled() {
        Fixture f;
        // Names are gathered first and compared once, so a failure shows all the disabled items
        // together rather than the first one found.
        QStringList disabled;
        for (const QString& menu : {u"fairu"_s, u"hensyuu"_s, u"jikkou"_s, u"herupu"_s})
            for (const QAction* action : f.find<QMenu>(menu)->actions())
                if (!action->isSeparator() && !action->isEnabled())
                    disabled << action->objectName();
        QCOMPARE(disabled, QStringList());
    }

    void menusHoldEveryItem() {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        Fixture f;
        const QStringList m = menu.split(u'|');
        // The menu string splits in two, so "fairu|ファイル(&F)" gives the object name to look up and
        // the title to expect.
        auto* qmenu = f.find<QMenu>(m[0]);
        QCOMPARE(qmenu->title(), m[1]);
        // A QMenu can exist as a child of the window without being on the bar, so finding it by
        // name is not enough.
        QVERIFY(f.window.menuBar()->actions().contains(qmenu->menuAction()));
        const QList<QAction*> actions = qmenu->actions();
        // QCOMPARE leaves the test on a mismatch, so the loop below can index both lists with the
        // same i.
        QCOMPARE(actions.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            // split keeps empty parts: "sen1||" becomes "sen1", "" and "", a separator, while
            // "syuryo|Tavrikを終了(&E)|" ends with an empty third part.
            const QStringList item = items[i].split(u'|');
            QCOMPARE(actions[i]->objectName(), item[0]);
            QCOMPARE(actions[i]->isSeparator(), item[1].isEmpty());
            if (!item[1].isEmpty())
                QCOMPARE(actions[i]->text(), item[1]);
            // An empty string makes an empty QKeySequence, so an item listed without a shortcut
            // fails if it has one.
            QCOMPARE(actions[i]->shortcut(), QKeySequence(item[2]));
        }
    }

    void tabOrderStartsAtTheList() {
        Fixture f;
        const QStringList expected{u"List1"_s, u"tuika"_s,   u"sounyuu"_s, u"sakujyo"_s,
                                   u"mae"_s,   u"tugi"_s,    u"mondai"_s,  u"kaitou"_s,
                                   u"bikou"_s, u"jyuuyou"_s, u"modosu"_s,  u"tekiyou"_s,
                                   u"kuria"_s};
        QStringList chain;
        QWidget* w = f.find(u"List1"_s);
        do {
            // The focus chain also runs through widgets that Tab passes over, such as labels and
            // containers, so those without the Tab policy are left out.
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w->objectName();
            // The chain is a ring and normally ends back at List1. The size limit stops the walk
            // at 14 names, one more than expected, so an additional control shows up in the
            // comparison and a ring that misses List1 does not loop for long.
            w = w->nextInFocusChain();
        } while (w != f.find(u"List1"_s) && chain.size() <= expected.size());
        QCOMPARE(chain, expected);
        f.showActive();
        QCOMPARE(focusName(), u"List1"_s);
    }

    void textsAreNotClippedAndNamedForScreenReaders() {
        Fixture f;
        f.fill(120);
        // Row 119 gives "No.120", the widest number of these rows, so the label is measured with a
        // long text rather than a short one.
        f.window.selectRow(119);
        auto* label1 = f.find<QLabel>(u"Label1"_s);
        // families() returns what the font asks for, not what the system found, so this holds on a
        // machine without that font.
        QVERIFY(label1->font().families().contains(u"ＭＳ Ｐゴシック"_s));
        QCOMPARE(label1->font().pointSize(), 12);
        QVERIFY(label1->font().bold());
        for (QLabel* label : f.window.findChildren<QLabel*>()) {
            if (label->objectName() == u"statusPanel"_s)
                continue;
            // sizeHint is the room the label's present text needs in its present font, so a
            // smaller width or height would cut it.
            QVERIFY2(label->width() >= label->sizeHint().width() &&
                         label->height() >= label->sizeHint().height(),
                     qPrintable(label->objectName()));
        }
        for (QPushButton* button : f.window.findChildren<QPushButton*>()) {
            // The "&" is a marker and not drawn, so it is removed before measuring: "前へ(&B)" is
            // measured as "前へ(B)". The 8 pixels are the least room left for the button's edges.
            const QString caption = QString(button->text()).remove(u'&');
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(caption) + 8,
                     qPrintable(button->objectName()));
        }
        for (QLineEdit* field : f.window.findChildren<QLineEdit*>())
            QVERIFY2(field->height() >= field->sizeHint().height(),
                     qPrintable(field->objectName()));

        const QStringList fields{u"mondai"_s, u"kaitou"_s, u"bikou"_s, u"jyuuyou"_s};
        for (int i = 0; i < fields.size(); ++i) {
            // Captions koumoku0 to koumoku3 belong to the four fields in this order, so i = 2
            // pairs koumoku2 with bikou. The buddy link ties a caption to its field, for the
            // access key and for screen readers alike.
            auto* caption = f.find<QLabel>(u"koumoku"_s + QString::number(i));
            QCOMPARE(caption->buddy(), f.field(fields[i]));
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.field(fields[i]));
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), caption->text());
        }
        // The list has no caption label beside it in this check, so it must carry a name of its
        // own. Label1 must not: a fixed name would be read in place of its changing text.
        QVERIFY(!f.find(u"List1"_s)->accessibleName().isEmpty());
        QVERIFY(f.find(u"Label1"_s)->accessibleName().isEmpty());
    }

    // A record value is read with its caption; with no group open, by its caption alone, and
    // not by its frame's caption "記録".
    void recordValuesAreReadWithTheirCaptions() {
        Fixture f;
        const QStringList values{u"syukaisu"_s, u"seikaisu"_s, u"seitou"_s, u"heikint"_s};
        // The names are asked for again on each call, so the same lambda serves before and after
        // the rows are filled in.
        const auto names = [&] {
            QStringList out;
            for (const QString& value : values)
                out << QAccessible::queryAccessibleInterface(f.find(value))
                           ->text(QAccessible::Name);
            return out;
        };
        QCOMPARE(names(), (QStringList{u"出題回数："_s, u"正解回数："_s, u"正答率："_s,
                                       u"平均所要時間："_s}));
        QCOMPARE(test::namelessControls(f.window), QStringList());
        // One item with an empty note: importance 0, asked 5 times, 4 correct, 80 percent, 2.5
        // seconds on average. The last argument selects row 0, which makes the labels show its
        // record.
        f.MainWindowFixture::fill(
            {{u"犬"_s, u"dog"_s, {}, u"0"_s, u"5"_s, u"4"_s, u"80"_s, u"2.5"_s}}, 0);
        QCOMPARE(names(), (QStringList{u"出題回数：5"_s, u"正解回数：4"_s, u"正答率：80%"_s,
                                       u"平均所要時間：2.5秒"_s}));
        // The label's own text is still the bare value.
        QCOMPARE(f.label(u"seitou"_s), u"80%"_s);
    }

    void refreshShowsTheSelectedRow() {
        Fixture f;
        f.fill(120);
        Item item{u"  犬 "_s, u" dog"_s, u"\t動物 "_s, u" 3 "_s, u"5"_s, u"4"_s, u"80"_s, u"2.5"_s};
        // The item is replaced before the row is selected, so the selection below is what brings
        // the new values into the fields.
        f.document.items().setItem(7, item);
        f.window.selectRow(7);
        QCOMPARE(f.field(u"mondai"_s)->text(), u"犬"_s);
        QCOMPARE(f.field(u"kaitou"_s)->text(), u"dog"_s);
        QCOMPARE(f.field(u"bikou"_s)->text(), u"\t動物"_s); // spaces only are trimmed
        QCOMPARE(f.field(u"jyuuyou"_s)->text(), u"3"_s);
        QCOMPARE(f.label(u"syukaisu"_s), u"5"_s);
        QCOMPARE(f.label(u"seikaisu"_s), u"4"_s);
        // The item stores the bare "80" and the label adds the unit. The same goes for "2.5" and 秒
        // below, and the row number is shown from 1, so row 7 reads "No.8".
        QCOMPARE(f.label(u"seitou"_s), u"80%"_s);
        QCOMPARE(f.label(u"heikint"_s), u"2.5秒"_s);
        QCOMPARE(f.label(u"Label1"_s), u"No.8"_s);
        QCOMPARE(f.window.selectedRow(), 7);

        // A record of zeros shows zeros with their units. This differs from the cleared view
        // further down, where the labels are empty.
        f.window.selectRow(0);
        QCOMPARE(f.label(u"Label1"_s), u"No.1"_s);
        QCOMPARE(f.label(u"syukaisu"_s), u"0"_s);
        QCOMPARE(f.label(u"seitou"_s), u"0%"_s);
        QCOMPARE(f.label(u"heikint"_s), u"0秒"_s);
        f.window.selectRow(119);
        QCOMPARE(f.label(u"Label1"_s), u"No.120"_s);

        // Label1 stays centred between the buttons whatever its text.
        auto* label1 = f.find<QLabel>(u"Label1"_s);
        QWidget* tugi = f.find(u"tugi"_s);
        // The middle of the label is compared with the middle of the span from the left edge of
        // mae to the right edge of tugi. This comes after "No.120" was set, so a label that grew
        // to one side would fail.
        QCOMPARE(label1->x() + label1->width() / 2,
                 (f.find(u"mae"_s)->x() + tugi->x() + tugi->width()) / 2);

        f.window.clearItemView();
        for (const QString& name : {u"mondai"_s, u"kaitou"_s, u"bikou"_s, u"jyuuyou"_s})
            QCOMPARE(f.field(name)->text(), QString());
        for (const QString& name : {u"syukaisu"_s, u"seikaisu"_s, u"seitou"_s, u"heikint"_s})
            QCOMPARE(f.label(name), QString());
        QCOMPARE(f.label(u"Label1"_s), u"EMPTY"_s);

        // -1 means no row and is accepted as an argument as well as returned; previousAndNext uses
        // it to set up its cases with nothing selected.
        f.window.selectRow(-1);
        QCOMPARE(f.window.selectedRow(), -1);
    }

    // A text longer than its field shows from its first character: the caret left at the end
    // would scroll the field to the end and cut the first visible character.
    void longTextShowsItsStart() {
        Fixture f;
        const QString text = u"とても長い問題文です。"_s.repeated(12);
        // The short item is selected first, so choosing row 1 replaces a text already shown and
        // the caret has to be put back to the start.
        f.MainWindowFixture::fill({Item::withEmptyRecord(u"短い"_s, u"a"_s, {}, u"0"_s),
                                   Item::withEmptyRecord(text, text, text, u"0"_s)},
                                  0);
        f.showActive();
        f.window.selectRow(1);
        for (const QString& name : {u"mondai"_s, u"kaitou"_s, u"bikou"_s}) {
            QLineEdit* field = f.field(name);
            QCOMPARE(field->text(), text);
            QCOMPARE(field->cursorPosition(), 0);
            field->grab(); // the scroll position is settled when the field paints
            // The caret rectangle is in the field's own coordinates. With position 0 and no
            // scrolling it lies near the left edge; a quarter of the width leaves room for
            // margins.
            const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            QVERIFY2(caret.left() < field->width() / 4, qPrintable(name));
        }
    }

    void everySelectionChangeRefreshes() {
        Fixture f;
        f.fill(30);
        f.showActive();
        auto* list = f.find<QListView>(u"List1"_s);
        auto* mondai = f.field(u"mondai"_s);

        // An item view takes mouse events on its viewport, and visualRect is given in the same
        // coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(f.document.items().index(2)).center());
        QCOMPARE(f.window.selectedRow(), 2);
        QCOMPARE(mondai->text(), u"Q3"_s);

        // An unapplied edit is lost when the selection moves, by key or by a command.
        mondai->setText(u"edited"_s);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(mondai->text(), u"Q4"_s);
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(f.label(u"Label1"_s), u"No.30"_s);
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(mondai->text(), u"Q1"_s);
        QTest::keyClick(list, Qt::Key_PageDown);
        // How far Page Down goes depends on the row height, so the expected text is taken from the
        // document for whichever row was reached.
        QCOMPARE(mondai->text(), f.document.items().text(f.window.selectedRow(), Column::Question));
        QVERIFY(f.window.selectedRow() > 0);

        mondai->setText(u"edited"_s);
        // Selecting the row that is already selected does not change the selection, yet the fields
        // must still be loaded again and the edit dropped.
        f.window.selectRow(f.window.selectedRow());
        QCOMPARE(mondai->text(), f.document.items().text(f.window.selectedRow(), Column::Question));

        // The list keeps one row selected: Ctrl+click on it does not deselect.
        const int row = f.window.selectedRow();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualRect(f.document.items().index(row)).center());
        QCOMPARE(f.window.selectedRow(), row);
        // Ctrl+Space is the keyboard's way to toggle the current item, so it is held to the same
        // rule as Ctrl+click.
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(f.window.selectedRow(), row);
    }

    // The empty area below the last row is no row: a click there keeps the selected one,
    // so the commands on it still work.
    void clickBelowTheRowsKeepsTheSelection_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("click") << u"click"_s;
        QTest::newRow("right click") << u"right click"_s;
        QTest::newRow("double click") << u"double click"_s;
        QTest::newRow("press on a row, release below") << u"drag"_s;
    }
    void clickBelowTheRowsKeepsTheSelection() {
        QFETCH(QString, gesture);
        Fixture f;
        f.fill(3);
        f.window.selectRow(1);
        f.showActive();
        auto* list = f.find<QListView>(u"List1"_s);
        QWidget* area = list->viewport();
        // Five pixels above the bottom of the viewport lies below three rows. The next line
        // confirms it, as the test would mean nothing if the point fell on a row.
        const QPoint below(10, area->height() - 5);
        QVERIFY(!list->indexAt(below).isValid());
        // Focus starts in a field, so the check at the end shows that the gesture itself moved it
        // to the list.
        f.field(u"kaitou"_s)->setFocus();
        int expected = 1;
        if (gesture == u"click"_s) {
            QTest::mouseClick(area, Qt::LeftButton, {}, below);
        } else if (gesture == u"right click"_s) {
            QTest::mouseClick(area, Qt::RightButton, {}, below);
        } else if (gesture == u"double click"_s) {
            QTest::mouseDClick(area, Qt::LeftButton, {}, below);
        } else {
            // The press lands on row 2 and selects it, so here row 2 is the one to keep. Moving
            // off and letting go below the rows must not undo that.
            expected = 2;
            QTest::mousePress(area, Qt::LeftButton, {},
                              list->visualRect(f.document.items().index(2)).center());
            QTest::mouseMove(area, below);
            QTest::mouseRelease(area, Qt::LeftButton, {}, below);
        }
        QCOMPARE(f.window.selectedRow(), expected);
        // selectedRow() alone would not show a second selected row, so the selection model is
        // counted too.
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(focusName(), u"List1"_s);
        f.field(u"mondai"_s)->setText(u"edited"_s);
        // The revert button is used as proof that commands still find the row: "edited" must give
        // way to "Q2" when row 1 was kept, or "Q3" after the drag.
        f.find<QPushButton>(u"modosu"_s)->click();
        QCOMPARE(f.field(u"mondai"_s)->text(), u"Q"_s + QString::number(expected + 1));
    }

    // Each case by a click and by the button's access key from a field: either way the focus
    // ends where the command leaves it, on the button unless it moves it.
    void previousAndNext_data() {
        QTest::addColumn<bool>("accessKey");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("focus");
        const QString noItems = u"項目がありません。"_s;
        const QString edge = u"これ以上移動できません。"_s;
        for (const bool key : {false, true}) {
            // Starts a row and fills its first column, then returns it so the call can stream the
            // other six in column order. The suffix keeps the names of the two passes apart, which
            // makes 18 rows from nine cases.
            const auto row = [key](const char* name) -> QTestData& {
                return QTest::addRow("%s%s", name, key ? ", access key" : "") << key;
            };
            // With no items the command is refused, the selection stays at -1 and the focus goes
            // to the tuika button.
            row("mae, empty") << u"mae"_s << 0 << -1 << -1 << noItems << u"tuika"_s;
            row("tugi, empty") << u"tugi"_s << 0 << -1 << -1 << noItems << u"tuika"_s;
            // With rows but none selected, the buttons enter from opposite ends: mae goes to the
            // last row, 2 of 3, and tugi to the first, 0.
            row("mae, none selected") << u"mae"_s << 3 << -1 << 2 << QString() << u"mae"_s;
            row("tugi, none selected") << u"tugi"_s << 3 << -1 << 0 << QString() << u"tugi"_s;
            // At either end the row stays, the message is shown and the focus goes to the list. A
            // single row is an end as well, so tugi on row 0 of 1 is refused in the same way.
            row("mae, first") << u"mae"_s << 3 << 0 << 0 << edge << u"List1"_s;
            row("tugi, last") << u"tugi"_s << 3 << 2 << 2 << edge << u"List1"_s;
            row("mae, middle") << u"mae"_s << 3 << 1 << 0 << QString() << u"mae"_s;
            row("tugi, middle") << u"tugi"_s << 3 << 1 << 2 << QString() << u"tugi"_s;
            row("tugi, single row") << u"tugi"_s << 1 << 0 << 0 << edge << u"List1"_s;
        }
    }

    void previousAndNext() {
        QFETCH(bool, accessKey);
        QFETCH(QString, button);
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(int, expectedRow);
        QFETCH(QString, status);
        QFETCH(QString, focus);
        Fixture f;
        f.fill(rows);
        f.showActive();
        f.window.selectRow(selected);
        // An old message is put in first, so the cases that expect an empty status prove that the
        // command cleared it.
        f.window.setStatusText(u"前の表示"_s);
        if (accessKey) {
            QLineEdit* from = f.field(u"kaitou"_s);
            from->setFocus();
            QTest::keyClick(from, button == u"mae"_s ? Qt::Key_B : Qt::Key_N, Qt::AltModifier);
            // A button pressed by its access key animates and finishes later through the event
            // loop, so the status is polled here. The mouse click below is complete when it
            // returns.
            QTRY_COMPARE(f.window.statusText(), status);
        } else {
            QTest::mouseClick(f.find(button), Qt::LeftButton);
        }
        QCOMPARE(f.window.selectedRow(), expectedRow);
        QCOMPARE(f.window.statusText(), status);
        QCOMPARE(focusName(), focus);
        if (expectedRow >= 0)
            QCOMPARE(f.label(u"Label1"_s), u"No."_s + QString::number(expectedRow + 1));
        else
            QCOMPARE(f.label(u"Label1"_s), u"EMPTY"_s);
    }

    void enterMovesThroughTheFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        // Enter leads from question to answer, note, importance and then the apply button. An
        // empty question or answer holds the focus back, while spaces count as text; the note and
        // the importance may be left empty.
        QTest::newRow("question") << u"mondai"_s << u"犬"_s << u"kaitou"_s;
        QTest::newRow("question of spaces") << u"mondai"_s << u"  "_s << u"kaitou"_s;
        QTest::newRow("empty question") << u"mondai"_s << QString() << u"mondai"_s;
        QTest::newRow("answer") << u"kaitou"_s << u"dog"_s << u"bikou"_s;
        QTest::newRow("empty answer") << u"kaitou"_s << QString() << u"kaitou"_s;
        QTest::newRow("empty note") << u"bikou"_s << QString() << u"jyuuyou"_s;
        QTest::newRow("importance") << u"jyuuyou"_s << QString() << u"tekiyou"_s;
    }
    void enterMovesThroughTheFields() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        Fixture f;
        f.showActive();
        QLineEdit* edit = f.field(field);
        edit->setText(text);
        edit->setFocus();
        f.window.setStatusText(u"前の表示"_s);
        typeKey(edit, Qt::Key_Return, u"\r"_s);
        QCOMPARE(focusName(), focus);
        // Enter moves the focus and leaves the text as typed: no character is added, and the
        // question of two spaces is not trimmed.
        QCOMPARE(edit->text(), text);
        // Every key empties the status bar, except the importance field's Enter.
        QCOMPARE(f.window.statusText(), field == u"jyuuyou"_s ? u"前の表示"_s : QString());
        // Where Enter moved into another field, that field is also checked for selecting its whole
        // text on entry. The apply button is no QLineEdit, so the cast gives null and the
        // importance case skips this.
        if (focus != field) {
            QLineEdit* next = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (next) {
                next->setText(u"abc"_s);
                // Setting the focus on a widget that already has it sends no focus event, so it is
                // taken away first to make the entry happen again.
                next->clearFocus();
                next->setFocus(Qt::OtherFocusReason);
                QCOMPARE(next->selectedText(), u"abc"_s);
            }
        }
    }

    void enterOnTheApplyButtonPressesIt() {
        Fixture f;
        f.showActive();
        f.field(u"jyuuyou"_s)->setFocus();
        QSignalSpy pressed(f.find<QPushButton>(u"tekiyou"_s), &QPushButton::clicked);
        typeKey(f.field(u"jyuuyou"_s), Qt::Key_Return, u"\r"_s);
        // The first Enter takes the focus from the importance field to the button and must not
        // press it. This one goes to whatever has the focus then, so a count of 1 covers both
        // steps.
        typeKey(QApplication::focusWidget(), Qt::Key_Return, u"\r"_s);
        QCOMPARE(pressed.count(), 1);
    }

    void importanceTakesDigitsOnly_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("result"); // field text after the key on "12"
        QTest::addColumn<QString>("status"); // status text after the key on "前の表示"
        QTest::addColumn<QString>("focus");
        const QString refused = u"重要度の項目は、数字のみ入力可能です。"_s;
        const QString before = u"前の表示"_s;
        const int none = Qt::NoModifier;
        QTest::newRow("digit") << int(Qt::Key_7) << u"7"_s << none << u"127"_s << QString()
                               << u"jyuuyou"_s;
        QTest::newRow("backspace")
            << int(Qt::Key_Backspace) << u"\b"_s << none << u"1"_s << QString() << u"jyuuyou"_s;
        // A small "l" is a command in this field: it moves to the apply button, adds nothing and
        // leaves the status alone. The capital in the next row is refused like other letters.
        QTest::newRow("lower-case l")
            << int(Qt::Key_L) << u"l"_s << none << u"12"_s << before << u"tekiyou"_s;
        QTest::newRow("upper-case L") << int(Qt::Key_L) << u"L"_s << int(Qt::ShiftModifier)
                                      << u"12"_s << refused << u"jyuuyou"_s;
        QTest::newRow("letter") << int(Qt::Key_A) << u"a"_s << none << u"12"_s << refused
                                << u"jyuuyou"_s;
        QTest::newRow("minus") << int(Qt::Key_Minus) << u"-"_s << none << u"12"_s << refused
                               << u"jyuuyou"_s;
        QTest::newRow("point") << int(Qt::Key_Period) << u"."_s << none << u"12"_s << refused
                               << u"jyuuyou"_s;
        QTest::newRow("space") << int(Qt::Key_Space) << u" "_s << none << u"12"_s << refused
                               << u"jyuuyou"_s;
        // The key code is 0, so the rule has to judge the character. "３" is a digit in Unicode,
        // but just the ASCII digits are accepted.
        QTest::newRow("full-width digit")
            << 0 << u"３"_s << none << u"12"_s << refused << u"jyuuyou"_s;
        // Ctrl+V reaches the field as the control character "\x16" and is refused like a letter,
        // so the clipboard's "99" is not pasted and "12" stays.
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << u"\x16"_s << int(Qt::ControlModifier)
                                << u"12"_s << refused << u"jyuuyou"_s;
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << u"\x18"_s << int(Qt::ControlModifier)
                                << u"12"_s << refused << u"jyuuyou"_s;
        // With no text there is no character to judge, so the key passes without a message and the
        // old status stays.
        QTest::newRow("arrow key is no character")
            << int(Qt::Key_Left) << QString() << none << u"12"_s << before << u"jyuuyou"_s;
    }
    void importanceTakesDigitsOnly() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(QString, result);
        QFETCH(QString, status);
        QFETCH(QString, focus);
        Fixture f;
        f.showActive();
        // Known clipboard text makes a paste that got through visible, as "1299" rather than "12".
        QApplication::clipboard()->setText(u"99"_s);
        QLineEdit* importance = f.field(u"jyuuyou"_s);
        importance->setText(u"12"_s);
        importance->setFocus();
        // Entering the field selects all of it, and a typed digit would then replace "12".
        // Dropping the selection and moving to the end gives "127" for the digit 7.
        importance->deselect();
        importance->end(false);
        f.window.setStatusText(u"前の表示"_s);
        typeKey(importance, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(importance->text(), result);
        QCOMPARE(f.window.statusText(), status);
        QCOMPARE(focusName(), focus);
    }

    void importanceFiltersInputMethodText() {
        Fixture f;
        f.showActive();
        QLineEdit* importance = f.field(u"jyuuyou"_s);
        importance->setFocus();
        // Text from an input method arrives as a commit string and not as key presses, so a filter
        // on keys alone would miss it.
        QInputMethodEvent fullWidth;
        fullWidth.setCommitString(u"１２"_s);
        QApplication::sendEvent(importance, &fullWidth);
        QCOMPARE(importance->text(), QString());
        QCOMPARE(f.window.statusText(), u"重要度の項目は、数字のみ入力可能です。"_s);
        QInputMethodEvent digits;
        digits.setCommitString(u"34"_s);
        QApplication::sendEvent(importance, &digits);
        QCOMPARE(importance->text(), u"34"_s);
        // Accepted digits clear the refusal left by the full-width text, which shows that the
        // message does not outlive the next good input.
        QCOMPARE(f.window.statusText(), QString());
    }

    // Each committed character goes through the typing rule once: the last one decides the
    // status, and nothing after an "l" reaches the field.
    void importanceInputKeepsEachCharactersRule_data() {
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("focus");
        const QString refused = u"重要度の項目は、数字のみ入力可能です。"_s;
        // "1" and "2" go in and clear the status, then "五" is refused, so the field holds "12" and
        // the refusal is what remains. The next row has the same parts the other way round and
        // ends with an empty status.
        QTest::newRow("refused last") << u"12五"_s << u"12"_s << refused << u"jyuuyou"_s;
        QTest::newRow("refused first") << u"x12"_s << u"12"_s << QString() << u"jyuuyou"_s;
        QTest::newRow("refused in the middle") << u"1５2"_s << u"12"_s << QString() << u"jyuuyou"_s;
        // "3" is taken and clears the status, "l" moves the focus, and "4" is dropped although it
        // is a digit.
        QTest::newRow("l moves on") << u"3l4"_s << u"3"_s << QString() << u"tekiyou"_s;
        QTest::newRow("l first") << u"l5"_s << QString() << u"前の表示"_s << u"tekiyou"_s;
        // "x" leaves its refusal, and "l" moves on without touching the status, so the message is
        // still there on the apply button.
        QTest::newRow("refused, then l") << u"3xl"_s << u"3"_s << refused << u"tekiyou"_s;
    }
    void importanceInputKeepsEachCharactersRule() {
        QFETCH(QString, commit);
        QFETCH(QString, fieldAfter);
        QFETCH(QString, status);
        QFETCH(QString, focus);
        Fixture f;
        f.showActive();
        QLineEdit* importance = f.field(u"jyuuyou"_s);
        importance->setFocus();
        f.window.setStatusText(u"前の表示"_s);
        QInputMethodEvent input;
        input.setCommitString(commit);
        QApplication::sendEvent(importance, &input);
        QCOMPARE(importance->text(), fieldAfter);
        QCOMPARE(f.window.statusText(), status);
        QCOMPARE(focusName(), focus);
    }

    void textPutByCommandOrPasteIsNotFiltered() {
        Fixture f;
        f.showActive();
        QLineEdit* importance = f.field(u"jyuuyou"_s);
        importance->setText(u"x1"_s);
        QApplication::clipboard()->setText(u"-2.5"_s);
        importance->setFocus();
        importance->end(false);
        // This calls the field's paste directly, as a command would, so no key passes the typing
        // rule: "-2.5" is added after "x1". The key Ctrl+V is refused instead.
        importance->paste();
        QCOMPARE(importance->text(), u"x1-2.5"_s);
        QCOMPARE(f.window.statusText(), QString());
    }

    void focusSelectsTheWholeField() {
        Fixture f;
        f.fill(2);
        f.showActive();
        f.window.selectRow(1);
        // By Tab from the next button.
        f.find(u"tugi"_s)->setFocus();
        // Tab from tugi leads to mondai, as in the order checked by tabOrderStartsAtTheList.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(), u"mondai"_s);
        QCOMPARE(f.field(u"mondai"_s)->selectedText(), u"Q2"_s);
        // By a mouse click, which would otherwise leave just a caret.
        QLineEdit* note = f.field(u"bikou"_s);
        QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(3, note->height() / 2));
        QCOMPARE(focusName(), u"bikou"_s);
        // The press that gives the focus also places the caret, so the selection has to outlast
        // it; polling allows for one that is made after the event.
        QTRY_COMPARE(note->selectedText(), u"N2"_s);
        // By a command.
        f.find(u"List1"_s)->setFocus();
        f.field(u"kaitou"_s)->setFocus();
        QCOMPARE(f.field(u"kaitou"_s)->selectedText(), u"A2"_s);
    }

    // Focus coming back from the context menu (before its paste) or from another window
    // keeps the caret; a real move into the field selects all, so typing replaces it.
    void focusReturnKeepsTheCaret_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("selected");
        QTest::newRow("tab") << int(Qt::TabFocusReason) << u"N1"_s;
        QTest::newRow("context menu") << int(Qt::PopupFocusReason) << QString();
        QTest::newRow("window activated") << int(Qt::ActiveWindowFocusReason) << QString();
    }
    void focusReturnKeepsTheCaret() {
        QFETCH(int, reason);
        QFETCH(QString, selected);
        Fixture f;
        f.fill(1);
        f.window.selectRow(0);
        f.showActive();
        QLineEdit* note = f.field(u"bikou"_s);
        // The caret is put between "N" and "1" before the focus leaves, so there is a position to
        // come back to.
        note->setCursorPosition(1);
        f.find(u"List1"_s)->setFocus();
        note->setFocus(Qt::FocusReason(reason));
        QCOMPARE(focusName(), u"bikou"_s);
        // One turn of the event loop lets a delayed selection take place; without it a wrong one
        // could come after the check.
        QTest::qWait(0);
        QCOMPARE(note->selectedText(), selected);
        // insert replaces a selection if there is one. With the caret kept, "N1" becomes "NX1";
        // after select-all, "X" is all that is left.
        note->insert(u"X"_s);
        QCOMPARE(note->text(), selected.isEmpty() ? u"NX1"_s : u"X"_s);
    }

    // The run menu and the revert button share Alt+R: the button takes it, on every press,
    // and no menu opens.
    void altRRevertsAtOnce() {
        Fixture f;
        f.fill(2);
        f.window.selectRow(1);
        f.showActive();
        QSignalSpy reverts(f.find<QPushButton>(u"modosu"_s), &QPushButton::clicked);
        QLineEdit* note = f.field(u"bikou"_s);
        // Qt treats a key shared by two shortcuts as ambiguous and can step between them on
        // repeated presses, so a single press would not show that the button wins each time.
        for (int press = 1; press <= 3; ++press) {
            note->setText(u"edited"_s);
            note->setFocus();
            QTest::keyClick(note, Qt::Key_R, Qt::AltModifier);
            QTRY_COMPARE(reverts.count(), press);
            QCOMPARE(note->text(), u"N2"_s);
            QCOMPARE(f.window.statusText(), u"元に戻しました。"_s);
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            // The message is removed so that the next round cannot pass on the one left from this
            // round.
            f.window.setStatusText(QString());
        }
        QTest::qWait(150); // past the button's press animation: nothing more comes
        QCOMPARE(reverts.count(), 3);
    }

    void menuShortcutsWinOverTheControls() {
        Fixture f;
        f.fill(2);
        f.window.selectRow(0);
        f.showActive();
        QSignalSpy saveAs(f.find<QAction>(u"nhozon"_s), &QAction::triggered);
        // Ctrl+A means select all in a text field and can mean it in a list, so these controls
        // would compete for the key. The count of 3 below requires the menu action to win in all
        // of them.
        for (const QString& name : {u"mondai"_s, u"jyuuyou"_s, u"List1"_s}) {
            QWidget* control = f.find(name);
            control->setFocus();
            typeKey(control, Qt::Key_A, u"\x01"_s, Qt::ControlModifier);
        }
        QCOMPARE(saveAs.count(), 3);
        QCOMPARE(f.window.statusText(), QString()); // the key never reached the importance rule
    }
};

} // namespace tavrik

// Creates the application object and runs the slots. The moc output is included below because the
// Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(tavrik::TestForm1)
#include "tst_form1.moc"
