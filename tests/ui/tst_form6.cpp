// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MainWindowFixture.h"
#include "support/ModalWatchdog.h"
#include "ui/Form6.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tavrik;

namespace {

// A main window on fakes, holding items "q1".."qn".
struct Editor : test::MainWindowFixture {
    // Questions count from 1 while rows count from 0, so "q5" sits at row 4. The tests below lean
    // on this offset when they pair a row number with a text. With n = 0 the loop adds nothing and
    // the group is empty.
    explicit Editor(int n, bool kndr = false) {
        std::vector<Item> items;
        for (int i = 1; i <= n; ++i)
            items.push_back(Item::withEmptyRecord(u"q%1"_s.arg(i), u"a%1"_s.arg(i), {}, u"0"_s));
        fill(std::move(items));
        setKndr(kndr);
        window.show();
    }

    QString shownNumber() const { return control<QLabel>(u"Label1"_s)->text(); }
    QString shownQuestion() const { return control<QLineEdit>(u"mondai"_s)->text(); }
    // "No.4 q4": the number and the question the main window shows.
    QString shownView() const { return shownNumber() + u' ' + shownQuestion(); }
    // "Question|YesNo|Yes|text" for each prompt asked, so a mismatch reads plainly.
    QStringList prompts() const {
        // The three tables are indexed by the integer value of the prompter's enums, so their
        // order has to match the order of the enumerators. An enumerator added to one of those
        // enums needs an entry here, or the lookup reads the wrong word or runs past the end of
        // the array.
        static const char* icons[] = {"None", "Information", "Question", "Warning", "Critical"};
        static const char* buttons[] = {"Ok", "YesNo", "YesNoCancel"};
        static const char* answers[] = {"Ok", "Yes", "No", "Cancel"};
        QStringList out;
        for (const Prompt& p : prompter.asked)
            out << QString::fromLatin1(icons[int(p.icon)]) + u'|' +
                       QString::fromLatin1(buttons[int(p.buttons)]) + u'|' +
                       QString::fromLatin1(answers[int(p.defaultButton)]) + u'|' + p.text;
        return out;
    }
};

// Reads the entries through the candidates model in list order, so the result covers rows scrolled
// out of view as well.
QStringList entriesOf(const Form6& f) {
    QStringList out;
    for (int p = 0; p < f.candidates().count(); ++p)
        out << f.candidates().text(p);
    return out;
}

QList<int> selectedPositions(const Form6& f) {
    QList<int> out;
    for (const QModelIndex& i : f.list()->selectionModel()->selectedIndexes())
        out << i.row();
    // The selection model promises no order for its indexes; sorting lets the tests compare
    // against a plain ascending list.
    std::sort(out.begin(), out.end());
    return out;
}

// Positions are rows of the candidate list. They equal item rows only while the list holds every
// item, as it does when opened from the main window.
void selectPositions(Form6& f, const QList<int>& positions) {
    QItemSelectionModel* s = f.list()->selectionModel();
    // The window may open with the main window's row preselected. Since Select adds to what is
    // there, that row would be deleted along with the requested ones if it were not cleared first.
    s->clearSelection();
    for (int p : positions)
        s->select(f.candidates().index(p), QItemSelectionModel::Select);
}

QPushButton* button(Form6& f, const char16_t* name) {
    return f.findChild<QPushButton*>(QString::fromUtf16(name));
}

// All three flags stay false when no window opened, so a test has to check one of them before it
// trusts values that its script was meant to fill in.
struct Run {
    bool opened = false;
    bool modal = false;
    bool stayedOpen = false; // still open after the script
};

// Opens the window with the main window's 削除 button and runs `script` in it; closes it with 終了
// afterwards if the script left it open.
Run runEditorWindow(Editor& e, const std::function<void(Form6&)>& script) {
    Run run;
    test::ModalWatchdog watchdog;
    // Ties the timer to this call. It is declared after run and so destroyed before it, which
    // cancels a timer that has not fired yet and keeps the lambda from writing to a dead local.
    QObject context;
    // Has to be queued before the click: a modal window holds the click in its own event loop
    // until it closes, and the zero timer fires inside that loop.
    QTimer::singleShot(0, &context, [&] {
        auto* f = qobject_cast<Form6*>(QApplication::activeModalWidget());
        // Reached when the button opened nothing. The timer then fires from processEvents() below,
        // and run.opened stays false.
        if (!f)
            return;
        run.opened = true;
        run.modal = f->isModal();
        script(*f);
        // Taken before the fallback click, so it tells whether the script itself, or a deletion
        // that emptied the list, closed the window. The Form6 object must still exist at this
        // point even if it has closed.
        run.stayedOpen = f->isVisible();
        // Without this the modal loop would go on running and the click on the main window's
        // button would not return.
        if (run.stayedOpen)
            button(*f, u"Command2")->click();
    });
    e.window.findChild<QPushButton*>(u"sakujyo"_s)->click();
    // If the button opened no window, the click returns with the timer still pending. This lets it
    // run, so the refusal is observed and not merely assumed.
    QCoreApplication::processEvents();
    return run;
}

// Splits at CR LF only. A text joined with bare line feeds comes back as one element and fails the
// line comparisons.
QStringList lines(const QString& text) {
    return text.split(u"\r\n"_s);
}

const QString editorLine1 = u"削除する問題を選択して下さい。"_s;
const QString editorLine2 =
    u"※メインウィンドウで削除する問題を選択して、Deleteキーを押すことでも削除できます。"_s;
const QString drillLine = u"出題が終了しました。削除候補に挙がっている問題があります。"_s;

// The expected strings follow the layout built by Editor::prompts(): icon, button set, default
// button, text. A change of default button therefore fails these tests just as a change of wording
// does.
const QString confirmPrompt = u"Question|YesNo|Yes|問題を削除します。実行しますか？"_s;
const QString deletedPrompt = u"Information|Ok|Ok|問題をグループから削除しました。"_s;
const QString emptiedPrompt =
    u"Information|Ok|Ok|削除候補が空になりました。メイン画面に戻ります。"_s;
const QString noneSelectedPrompt = u"Warning|Ok|Ok|削除候補が１つも選択されていません。"_s;

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the table
// for the test of the same name. Each test builds its own Editor, so items, queued answers and
// window state do not carry over from one to the next.
class TestForm6 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensWithEveryItem_data();
    void opensWithEveryItem();
    void opensScrolledOnlyAsFarAsNeeded_data();
    void opensScrolledOnlyAsFarAsNeeded();
    void emptyGroupIsRefusedInTheStatusBar();
    void everyControlHasAName();
    void deletingRenumbersTheRest();
    void deletingFromAnEmptyListOnlyWarns();
    void promptsAndOutcomes_data();
    void promptsAndOutcomes();
    void deletingEverythingEmptiesTheItemView();
    void mainSelectionAcrossDeletions_data();
    void mainSelectionAcrossDeletions();
    void everyWayOfClosingRunsTheClosingSteps_data();
    void everyWayOfClosingRunsTheClosingSteps();
    void layoutFollowsTheInstruction_data();
    void layoutFollowsTheInstruction();
    void afterDrillReviewsTheCandidates();
    void afterDrillDeleteEmptyingTheListShowsTheMainWindow();
    void afterDrillWithoutCandidatesShowsNothing();
};

void TestForm6::initTestCase() {
    test::useScratchSettings();
}

void TestForm6::opensWithEveryItem_data() {
    QTest::addColumn<int>("mainRow");
    QTest::addColumn<QList<int>>("preselected");
    QTest::newRow("no row selected") << -1 << QList<int>{};
    QTest::newRow("first row") << 0 << QList<int>{0};
    QTest::newRow("fourth row") << 3 << QList<int>{3};
}

void TestForm6::opensWithEveryItem() {
    QFETCH(int, mainRow);
    QFETCH(QList<int>, preselected);
    Editor e(5);
    // This text contains the same full-width colon that separates number and question in an entry.
    // The expected "5：12：りんご" shows that the number is put in front and the text is left whole.
    e.document.items().setText(4, Column::Question, u"12：りんご"_s);
    // The colours carry red in the lowest byte: 0x00FFFF gives red 255, green 255, blue 0, and
    // 0x800000 gives blue 128 alone. The QColor checks at the end spell out the same values in
    // red, green, blue order.
    e.options.setSchemeColors(0x00FFFF, 0x800000); // yellow back, navy text
    e.window.selectRow(mainRow);

    // Results are copied out of the script and checked after the window has closed. A failing
    // QCOMPARE inside the lambda would return from the lambda alone and let the test carry on.
    QStringList entries, instruction;
    QList<int> selected;
    QString title;
    QColor back, fore;
    QPoint topLeft, centred;
    const Run run = runEditorWindow(e, [&](Form6& f) {
        topLeft = f.frameGeometry().topLeft();
        centred = centreOverWindow(f.frameGeometry().size(), e.window.frameGeometry(),
                                   e.window.screen()->size());
        entries = entriesOf(f);
        selected = selectedPositions(f);
        instruction = lines(f.findChild<QLabel*>(u"Label1"_s)->text());
        title = f.windowTitle();
        back = f.list()->palette().color(QPalette::Base);
        fore = f.list()->palette().color(QPalette::Text);
    });

    QVERIFY(run.opened);
    QVERIFY(run.modal);
    QCOMPARE(title, u"Tavrik -削除-"_s);
    QCOMPARE(topLeft, centred);
    QCOMPARE(entries,
             (QStringList{u"1：q1"_s, u"2：q2"_s, u"3：q3"_s, u"4：q4"_s, u"5：12：りんご"_s}));
    // With no row selected in the main window (-1) nothing is preselected; otherwise the one
    // selected row is.
    QCOMPARE(selected, preselected);
    QCOMPARE(instruction, (QStringList{editorLine1, editorLine2}));
    QCOMPARE(back, QColor(255, 255, 0));
    QCOMPARE(fore, QColor(0, 0, 128));
    QVERIFY(e.prompter.asked.empty());
    QCOMPARE(e.window.statusText(), QString());
}

// The main window's selected row is shown, and the list scrolls no further than that takes:
// a row already in view leaves it at the top, one further down becomes the last row shown.
void TestForm6::opensScrolledOnlyAsFarAsNeeded_data() {
    QTest::addColumn<int>("mainRow");
    QTest::newRow("row in view from the top") << 4;
    QTest::newRow("row far down") << 150;
    QTest::newRow("last row") << 199;
}

void TestForm6::opensScrolledOnlyAsFarAsNeeded() {
    QFETCH(int, mainRow);
    Editor e(200);
    e.window.selectRow(mainRow);
    int topRow = -1;
    QList<int> shown;
    const Run run = runEditorWindow(e, [&](Form6& f) {
        QListView* list = f.list();
        // A point just inside the top left corner of the viewport, which gives the first row on
        // view.
        topRow = list->indexAt(QPoint(2, 2)).row();
        // Counts a row only if its whole rectangle lies in the viewport, so a row cut off at the
        // bottom edge is left out.
        for (int p = 0; p < f.candidates().count(); ++p)
            if (list->viewport()->rect().contains(list->visualRect(f.candidates().index(p))))
                shown << p;
    });
    QVERIFY(run.opened);
    // Guards the data as well: with at least six rows on view, row 4 is sure to take the
    // unscrolled branch below.
    QVERIFY(shown.size() > 5);
    QVERIFY(shown.contains(mainRow));
    // The number of full rows on view decides which rule applies. If ten fit, row 4 needs no
    // scrolling and the top row stays 0, while row 150 has to be the last one shown, with row 141
    // at the top.
    if (mainRow < shown.size())
        QCOMPARE(topRow, 0);
    else
        QCOMPARE(shown.last(), mainRow);
}

void TestForm6::emptyGroupIsRefusedInTheStatusBar() {
    Editor e(0);
    QApplication::setActiveWindow(&e.window);
    // The script is empty because it is not expected to run; the helper still looks for a modal
    // window once the click has returned.
    const Run run = runEditorWindow(e, [](Form6&) {});
    QVERIFY(!run.opened);
    QCOMPARE(e.window.statusText(), u"項目がありません。"_s);
    QCOMPARE(e.window.focusWidget(), e.window.findChild<QPushButton*>(u"tuika"_s));
    QVERIFY(e.prompter.asked.empty());
}

// The list has no caption of its own; a screen reader still has to say what it holds.
void TestForm6::everyControlHasAName() {
    Editor e(2);
    // Starts with a dummy entry so that a window that failed to open cannot pass for one without
    // nameless controls.
    QStringList nameless{u"not run"_s};
    const Run run = runEditorWindow(e, [&](Form6& f) { nameless = test::namelessControls(f); });
    QVERIFY(run.opened);
    QCOMPARE(nameless, QStringList());
}

void TestForm6::deletingRenumbersTheRest() {
    Editor e(12);
    // Answers are queued in the order the boxes appear: first the question, then the report of the
    // deletion.
    e.prompter.answer(PromptAnswer::Yes);
    e.prompter.answer(PromptAnswer::Ok);
    QStringList entries;
    QList<int> selectedAfter;
    int mainListRows = -1;
    const Run run = runEditorWindow(e, [&](Form6& f) {
        selectPositions(f, {4, 8}); // items 5 and 9
        button(f, u"Command1")->click();
        entries = entriesOf(f);
        selectedAfter = selectedPositions(f);
        // Read while the deletion window is still open, since the point is that the main list is
        // updated before closing.
        mainListRows = e.window.list()->model()->rowCount();
    });

    QVERIFY(run.stayedOpen);
    QCOMPARE(e.prompts(), (QStringList{confirmPrompt, deletedPrompt}));
    // Numbers are recomputed from the new positions: q6 moves up one place to 5, and q10 moves up
    // two, past both deleted items, to 8.
    QCOMPARE(entries,
             (QStringList{u"1：q1"_s, u"2：q2"_s, u"3：q3"_s, u"4：q4"_s, u"5：q6"_s, u"6：q7"_s,
                          u"7：q8"_s, u"8：q10"_s, u"9：q11"_s, u"10：q12"_s}));
    QVERIFY(selectedAfter.isEmpty());
    // The main list behind the window has lost the rows already.
    QCOMPARE(mainListRows, 10);
    QCOMPARE(e.questions(), (QStringList{u"q1"_s, u"q2"_s, u"q3"_s, u"q4"_s, u"q6"_s, u"q7"_s,
                                         u"q8"_s, u"q10"_s, u"q11"_s, u"q12"_s}));
}

void TestForm6::deletingFromAnEmptyListOnlyWarns() {
    Editor e(3);
    // Built directly and given no candidates, so the list is empty although the group has three
    // items. No window is shown, hence the direct call to deleteSelected().
    Form6 f(e.window.context());
    e.prompter.answer(PromptAnswer::Ok);
    f.deleteSelected();
    // An empty list is reported without asking for confirmation first, unlike a filled list with
    // nothing selected, which does ask when kndr is off.
    QCOMPARE(e.prompts(), QStringList{u"Warning|Ok|Ok|削除候補がありません。"_s});
    QCOMPARE(e.document.items().count(), 3);
}

void TestForm6::promptsAndOutcomes_data() {
    // Column names and types must agree with the QFETCH lines of the test, and each row supplies
    // its values in this order.
    QTest::addColumn<bool>("kndr");
    QTest::addColumn<QList<int>>("select");
    QTest::addColumn<QList<PromptAnswer>>("answers");
    QTest::addColumn<QStringList>("expectedPrompts");
    QTest::addColumn<int>("itemsLeft");
    QTest::addColumn<bool>("stayedOpen");

    using A = PromptAnswer;
    QTest::newRow("confirmed") << false << QList<int>{1} << QList<A>{A::Yes, A::Ok}
                               << QStringList{confirmPrompt, deletedPrompt} << 2 << true;
    QTest::newRow("declined") << false << QList<int>{1} << QList<A>{A::No}
                              << QStringList{confirmPrompt} << 3 << true;
    // The question comes before the selection is looked at.
    QTest::newRow("nothing selected")
        << false << QList<int>{} << QList<A>{A::Yes, A::Ok}
        << QStringList{confirmPrompt, noneSelectedPrompt} << 3 << true;
    // With kndr on the confirmation is skipped, so one answer is enough. Positions 0 and 2 of
    // three go, which leaves one item.
    QTest::newRow("kndr: no question")
        << true << QList<int>{0, 2} << QList<A>{A::Ok} << QStringList{deletedPrompt} << 1 << true;
    QTest::newRow("kndr, nothing selected")
        << true << QList<int>{} << QList<A>{A::Ok} << QStringList{noneSelectedPrompt} << 3 << true;
    // Emptying the list raises a third box after the report, and the window then closes by itself.
    QTest::newRow("list emptied") << false << QList<int>{0, 1, 2} << QList<A>{A::Yes, A::Ok, A::Ok}
                                  << QStringList{confirmPrompt, deletedPrompt, emptiedPrompt} << 0
                                  << false;
}

void TestForm6::promptsAndOutcomes() {
    QFETCH(bool, kndr);
    QFETCH(QList<int>, select);
    QFETCH(QList<PromptAnswer>, answers);
    QFETCH(QStringList, expectedPrompts);
    QFETCH(int, itemsLeft);
    QFETCH(bool, stayedOpen);

    Editor e(3, kndr);
    for (PromptAnswer a : answers)
        e.prompter.answer(a);
    int entriesLeft = -1;
    const Run run = runEditorWindow(e, [&](Form6& f) {
        selectPositions(f, select);
        button(f, u"Command1")->click();
        // Read after the click, which in the last row has already closed the window, so the
        // candidate list has to outlive the close.
        entriesLeft = f.candidates().count();
    });

    QCOMPARE(e.prompts(), expectedPrompts);
    QVERIFY(e.prompter.unexpected.isEmpty());
    QCOMPARE(e.document.items().count(), itemsLeft);
    // The window lists the whole group here, so the list and the document have to shrink together.
    QCOMPARE(entriesLeft, itemsLeft);
    QCOMPARE(run.stayedOpen, stayedOpen);
}

void TestForm6::deletingEverythingEmptiesTheItemView() {
    Editor e(4, true);
    e.window.selectRow(2);
    e.prompter.answer(PromptAnswer::Ok);
    e.prompter.answer(PromptAnswer::Ok);
    // Behind each box the main window already shows the empty group.
    QStringList behindBoxes;
    // Runs for each box as it is asked, which is the moment a user would see the main window
    // behind it.
    e.prompter.onAsk = [&](const Prompt&) { behindBoxes << e.shownView(); };
    const Run run = runEditorWindow(e, [&](Form6& f) {
        f.list()->selectAll();
        button(f, u"Command1")->click();
    });

    QVERIFY(run.opened);
    QVERIFY(!run.stayedOpen);
    QCOMPARE(e.prompts(), (QStringList{deletedPrompt, emptiedPrompt}));
    // The trailing space comes from shownView(), which joins the number and an empty question with
    // a space.
    QCOMPARE(behindBoxes, (QStringList{u"EMPTY "_s, u"EMPTY "_s}));
    QVERIFY(e.document.items().isEmpty());
    QCOMPARE(e.window.selectedRow(), -1);
    QCOMPARE(e.shownNumber(), u"EMPTY"_s);
    QCOMPARE(e.shownQuestion(), QString());
    QCOMPARE(e.window.statusText(), QString());
}

void TestForm6::mainSelectionAcrossDeletions_data() {
    QTest::addColumn<int>("mainRow");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<QString>("expectedQuestion");
    // What the main window shows behind the box that reports the deletion, while the window is
    // still open: true to the table already, never an old number over a moved item.
    QTest::addColumn<QString>("behindBox");

    // The deleted item gives way at once to the first, which closing would select anyway.
    QTest::newRow("selected item deleted") << 4 << QList<int>{4} << 0 << u"q1"_s << u"No.1 q1"_s;
    // Row 6 holds q7. One row above it goes, so the same item is now at row 5 and shows as No.6.
    QTest::newRow("item above deleted") << 6 << QList<int>{2} << 5 << u"q7"_s << u"No.6 q7"_s;
    QTest::newRow("item below deleted") << 2 << QList<int>{8} << 2 << u"q3"_s << u"No.3 q3"_s;
    // No box appears when nothing is deleted, so the captured view stays empty. Closing then
    // selects the first row because none was selected.
    QTest::newRow("nothing selected, nothing deleted")
        << -1 << QList<int>{} << 0 << u"q1"_s << QString();
    QTest::newRow("selected, nothing deleted") << 9 << QList<int>{} << 9 << u"q10"_s << QString();
    // Deleting every other item above: the table is rebuilt in one step.
    QList<int> everyOther;
    // Takes positions 0, 2, up to 196, which is 99 rows. Row 199 keeps its item q200 and moves to
    // 199 - 99 = 100, shown as No.101.
    for (int p = 0; p < 198; p += 2)
        everyOther << p;
    QTest::newRow("99 scattered above")
        << 199 << everyOther << 100 << u"q200"_s << u"No.101 q200"_s;
}

void TestForm6::mainSelectionAcrossDeletions() {
    QFETCH(int, mainRow);
    QFETCH(QList<int>, deleted);
    QFETCH(int, expectedRow);
    QFETCH(QString, expectedQuestion);
    QFETCH(QString, behindBox);

    Editor e(200, true);
    e.window.selectRow(mainRow);
    // Puts a text in place so that the empty status text at the end proves that it was cleared.
    e.window.setStatusText(u"変更を適用しました。"_s);
    // An answer is queued only when a box will come: with nothing to delete, the script leaves
    // without pressing Command1 and the helper closes the window.
    if (!deleted.isEmpty())
        e.prompter.answer(PromptAnswer::Ok);
    QString shownBehindBox;
    // Keeps the view from the latest box. One box is expected per row of data, since kndr skips
    // the question and the list of 200 is not emptied.
    e.prompter.onAsk = [&](const Prompt&) { shownBehindBox = e.shownView(); };
    runEditorWindow(e, [&](Form6& f) {
        if (deleted.isEmpty())
            return;
        selectPositions(f, deleted);
        button(f, u"Command1")->click();
    });

    QCOMPARE(shownBehindBox, behindBox);
    QCOMPARE(e.document.items().count(), 200 - int(deleted.size()));
    QCOMPARE(e.window.selectedRow(), expectedRow);
    QCOMPARE(e.shownQuestion(), expectedQuestion);
    QCOMPARE(e.shownNumber(), u"No.%1"_s.arg(expectedRow + 1));
    QCOMPARE(e.window.statusText(), QString());
}

void TestForm6::everyWayOfClosingRunsTheClosingSteps_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("終了") << 0;
    QTest::newRow("close box") << 1;
    QTest::newRow("Escape") << 2;
}

void TestForm6::everyWayOfClosingRunsTheClosingSteps() {
    QFETCH(int, way);
    // No row is selected beforehand, so finding row 0 selected afterwards shows that the closing
    // steps ran.
    Editor e(3);
    e.window.setStatusText(u"x"_s);
    bool closed = false;
    runEditorWindow(e, [&](Form6& f) {
        if (way == 0)
            button(f, u"Command2")->click();
        else if (way == 1)
            f.close();
        else
            QTest::keyClick(f.list(), Qt::Key_Escape);
        // Checked inside the script, before the helper's fallback click could close the window and
        // hide a way of closing that did nothing.
        closed = !f.isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(e.window.selectedRow(), 0);
    QCOMPARE(e.shownNumber(), u"No.1"_s);
    QCOMPARE(e.window.statusText(), QString());
    QVERIFY(e.prompter.asked.empty());
}

void TestForm6::layoutFollowsTheInstruction_data() {
    QTest::addColumn<bool>("mainHidden");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("editor") << false << 2;
    QTest::newRow("after a drill") << true << 3;
}

void TestForm6::layoutFollowsTheInstruction() {
    QFETCH(bool, mainHidden);
    QFETCH(int, lineCount);
    Editor e(3);
    // The hidden main window is what makes the instruction gain the drill line, giving three lines
    // in place of two.
    if (mainHidden)
        e.window.hide();
    // The form is measured without being shown, so the layout has to be complete when the
    // constructor returns.
    Form6 f(e.window.context());
    auto* label1 = f.findChild<QLabel*>(u"Label1"_s);
    auto* label2 = f.findChild<QLabel*>(u"Label2"_s);
    auto* label3 = f.findChild<QLabel*>(u"Label3"_s);
    auto* command1 = button(f, u"Command1");
    auto* command2 = button(f, u"Command2");
    const QRect list = f.list()->geometry();

    QCOMPARE(lines(label1->text()).size(), lineCount);
    QCOMPARE(label2->text(), u"Ctrl＋クリック： 個別選択"_s);
    QCOMPARE(label3->text(), u"Shift＋クリック： 範囲選択"_s);
    QCOMPARE(command1->text(), u"削除(&D)"_s);
    QCOMPARE(command2->text(), u"終了(&E)"_s);

    // Distances of 200, 100, 50 and 300 twips: 13.3, 6.7, 3.3 and 20 pixels.
    const auto near = [](int actual, double expected) {
        return std::abs(actual - expected) <= 1.0;
    };
    // Position plus height gives the first pixel below the label. QRect::bottom() would be one
    // less and shift each distance by a pixel.
    const int labelBottom = label1->y() + label1->height();
    QVERIFY(near(list.top() - labelBottom, 13.33));
    // The list has the same size with two or three instruction lines; room for the extra line has
    // to come from the window's height.
    QCOMPARE(list.size(), QSize(277, 184));
    // The button ends level with the list, and the two hint labels are stacked upwards from it,
    // Label3 right above the button and Label2 above that.
    QCOMPARE(command1->y() + command1->height(), list.y() + list.height());
    QCOMPARE(command2->y(), command1->y());
    QVERIFY(near(command1->y() - (label3->y() + label3->height()), 6.67));
    QVERIFY(near(label3->y() - (label2->y() + label2->height()), 3.33));
    QVERIFY(near(f.height() - (list.y() + list.height()), 20));

    // Nothing clipped: every text fits its label, every control fits the window.
    for (QLabel* label : {label1, label2, label3}) {
        // The size hint follows the font in use, so this catches a label whose fixed size is too
        // small for its text.
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->height() >= label->sizeHint().height());
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{label1, label2, label3, command1, command2, f.list()})
        QVERIFY2(f.rect().contains(w->geometry()), qPrintable(w->objectName()));
    QCOMPARE(f.minimumSize(), f.maximumSize()); // fixed border
}

void TestForm6::afterDrillReviewsTheCandidates() {
    Editor e(8);
    e.window.hide();
    QWidget drill;
    drill.setGeometry(80, 60, 600, 420);
    drill.show();

    // Candidates are item rows in any order: {6, 1} is listed as items 2 and 7, ascending, with
    // both selected. The QPointer turns null when the window is deleted, which the end of the test
    // relies on.
    QPointer<Form6> f = showDeletionWindowAfterDrill(e.window.context(), drill, {6, 1});
    QVERIFY(f);
    QVERIFY(f->isVisible());
    // No modal loop is involved, so this test clicks the buttons directly and does without
    // runEditorWindow().
    QCOMPARE(f->windowModality(), Qt::NonModal);
    QVERIFY(e.window.isHidden());
    QCOMPARE(entriesOf(*f), (QStringList{u"2：q2"_s, u"7：q7"_s}));
    QCOMPARE(selectedPositions(*f), (QList<int>{0, 1}));
    QCOMPARE(lines(f->findChild<QLabel*>(u"Label1"_s)->text()),
             (QStringList{drillLine, editorLine1, editorLine2}));
    const QSize screen = drill.screen()->size();
    QCOMPARE(f->frameGeometry().topLeft(),
             centreOverWindow(f->frameGeometry().size(), drill.frameGeometry(), screen));

    // The drill window goes away first; the deletion window has to work on without it.
    drill.close();
    e.window.setStatusText(u"x"_s);
    button(*f, u"Command2")->click();
    QVERIFY(e.window.isVisible());
    QCOMPARE(e.window.selectedRow(), 0);
    QCOMPARE(e.shownNumber(), u"No.1"_s);
    QCOMPARE(e.window.statusText(), QString());
    // Deferred deletion waits for an event loop, and none is running here. Sending those events by
    // hand lets the test see the window go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f); // discarded with its list
    QCOMPARE(e.document.items().count(), 8);
}

void TestForm6::afterDrillDeleteEmptyingTheListShowsTheMainWindow() {
    Editor e(8);
    // Row 7 holds q8. Rows 6 and 1 are deleted above it, so it ends at 7 - 2 = 5, even though the
    // main window was hidden during the deletion.
    e.window.selectRow(7);
    e.window.hide();
    QWidget drill;
    drill.show();
    QPointer<Form6> f = showDeletionWindowAfterDrill(e.window.context(), drill, {6, 1});
    e.prompter.answer(PromptAnswer::Yes);
    e.prompter.answer(PromptAnswer::Ok);
    e.prompter.answer(PromptAnswer::Ok);
    drill.close();
    // Confirms that closing the drill does not bring the main window back, so its later appearance
    // is due to the emptied list.
    QVERIFY(e.window.isHidden());

    button(*f, u"Command1")->click(); // both pre-selected

    QCOMPARE(e.prompts(), (QStringList{confirmPrompt, deletedPrompt, emptiedPrompt}));
    QVERIFY(e.window.isVisible());
    QCOMPARE(e.questions(), (QStringList{u"q1"_s, u"q3"_s, u"q4"_s, u"q5"_s, u"q6"_s, u"q8"_s}));
    QCOMPARE(e.window.selectedRow(), 5);
    QCOMPARE(e.shownQuestion(), u"q8"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f);
}

void TestForm6::afterDrillWithoutCandidatesShowsNothing() {
    Editor e(3);
    e.window.hide();
    QWidget drill;
    QCOMPARE(showDeletionWindowAfterDrill(e.window.context(), drill, {}), nullptr);
    // With three items the valid rows are 0 to 2. Both 3 and -1 are dropped, which leaves no
    // candidates and gives the same null result as an empty list.
    QCOMPARE(showDeletionWindowAfterDrill(e.window.context(), drill, {3, -1}), nullptr);
    // Nothing is shown in this case, not even the main window, so bringing it back is left to the
    // caller.
    QVERIFY(e.window.isHidden());
    QVERIFY(e.window.findChildren<Form6*>().isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestForm6)
#include "tst_form6.moc"
