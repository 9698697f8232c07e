// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form1.h"

#include "model/Clock.h"
#include "model/ColorScheme.h"
#include "model/GroupDocument.h"
#include "model/Options.h"
#include "model/ValueRules.h"
#include "storage/RecoveryKeeper.h"
#include "ui/AccessKeys.h"
#include "ui/DrillHost.h"
#include "ui/EditCommands.h"
#include "ui/FieldRules.h"
#include "ui/FileCommands.h"
#include "ui/Form10.h"
#include "ui/Form2.h"
#include "ui/Form3.h"
#include "ui/Form5.h"
#include "ui/Form6.h"
#include "ui/Form7.h"
#include "ui/Form8.h"
#include "ui/Form9.h"
#include "ui/HelpTexts.h"
#include "ui/ListCommands.h"
#include "ui/LongLineField.h"
#include "ui/Prompter.h"
#include "ui/RecordCommands.h"
#include "ui/Services.h"
#include "ui/StatusPanel.h"
#include "ui/TickTimer.h"
#include "ui/WindowPlacement.h"
#include "ui_Form1.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QStyle>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Layout figures, in pixels at 96 dpi.
constexpr int clientWidth = 562;
// The gap of 100 twips between the record frame and the status bar.
constexpr int gapBelowFrame = 7;

const QString cannotMove = u"これ以上移動できません。"_s;

QColor toQColor(ColorValue v) {
    return QColor(redOf(v), greenOf(v), blueOf(v));
}

// The caption of the drill start menu item names the mode it starts.
QString drillMenuCaption(int mode) {
    const QString name = mode >= 0 && mode < modeNames().size() ? modeNames()[mode] : QString();
    return u"出題開始(&S)\u3000-"_s + name + u"-"_s;
}

// Keeps a label's right edge and top where the layout put them while letting it
// grow to its text, so no caption is clipped in a wider fallback font.
void growLabelLeftwards(QLabel* label, int minHeight) {
    const QRect r = label->geometry();
    const QSize hint = label->sizeHint();
    const int width = std::max(r.width(), hint.width());
    const int height = std::max({r.height(), hint.height(), minHeight});
    label->setGeometry(r.right() + 1 - width, r.top(), width, height);
}

// The width a button needs to show its caption unclipped.
int captionWidth(const QPushButton& button) {
    QString caption = button.text();
    caption.remove(u'&');
    return button.fontMetrics().horizontalAdvance(caption) +
           2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) + 4;
}

} // namespace

Form1::Form1(Services& services, OptionsModel& options, GroupDocument& document, QWidget* parent)
    : QMainWindow(parent), services_(services), options_(options), document_(document),
      ui_(std::make_unique<Ui::Form1>()), drillTimers_(&QtTickTimerFactory::instance()) {
    ui_->setupUi(this);
    // The program ends through this window's close alone (the exit path or the system's). Qt
    // would otherwise quit when the last window without a parent closes: after a drill the main
    // window is hidden and the deletion window is its child, so closing a box over it ended
    // the program unsaved.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A fixed border without a maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    statusPanel_ = addStatusPanel(*ui_->StatusBar1, u"statusPanel"_s);
    // A long text must not widen the fixed window.
    statusPanel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // The separators carry names too, so the menus can be checked item by item.
    int separator = 0;
    for (QMenu* menu : {ui_->fairu, ui_->hensyuu, ui_->jikkou, ui_->herupu})
        for (QAction* action : menu->actions())
            if (action->isSeparator())
                action->setObjectName(u"sen"_s + QString::number(++separator));

    ui_->List1->setModel(&document_.items());
    ui_->List1->setSelectionMode(QAbstractItemView::SingleSelection);
    ui_->List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_->List1->setUniformItemSizes(true);
    ui_->List1->setAccessibleName(u"問題の一覧"_s);
    ui_->List1->installEventFilter(this);
    ui_->List1->viewport()->installEventFilter(this);
    // 実行(&R) and 戻す(&R) share Alt+R; both see its shortcut, so the button can take it.
    menuBar()->installEventFilter(this);
    ui_->modosu->installEventFilter(this);
    connect(ui_->List1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Form1::selectionChanged);

    QFont labelFont = ui_->Label1->font();
    labelFont.setFamilies({u"ＭＳ Ｐゴシック"_s, u"MS PGothic"_s, u"Noto Sans CJK JP"_s});
    labelFont.setPointSize(12);
    labelFont.setBold(true);
    ui_->Label1->setFont(labelFont);

    int fieldIndex = 0;
    for (QLineEdit* field : {ui_->mondai, ui_->kaitou, ui_->bikou, ui_->jyuuyou}) {
        fieldTexts_[fieldIndex++] = new LongLineField(*field);
        QPalette p = field->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        field->setPalette(p);
        field->installEventFilter(this);
    }
    // A focused button is pressed by Enter, as the importance field's rule expects.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
    // Access keys press at once; previous and next leave the focus on their button, also
    // when pressed by Alt+B or Alt+N.
    pressOnAccessKeys(*this);
    pressOnAccessKey(*ui_->mae, AccessKeyFocus::OnButton);
    pressOnAccessKey(*ui_->tugi, AccessKeyFocus::OnButton);

    layOut();
    clearItemView();
    settingsWindow_ = std::make_unique<Form3>(services_, options_);
    connectCommands();
    // Whoever changes the options (start-up, the settings window), this window follows.
    connect(&options_, &OptionsModel::changed, this, &Form1::followOptions);
    followOptions();
    ui_->List1->setFocus();
}

Form1::~Form1() {
    // A drill still running when the program ends goes first: it works on the document.
    delete drill_;
    // The document may outlive the window, or go before its child widgets: detach the list
    // from it first.
    ui_->List1->selectionModel()->disconnect(this);
    ui_->List1->setModel(nullptr);
}

void Form1::layOut() {
    // Fields and captions take at least the height their font needs.
    const QList<QLineEdit*> fields{ui_->mondai, ui_->kaitou, ui_->bikou, ui_->jyuuyou};
    const QList<QLabel*> captions{ui_->koumoku0, ui_->koumoku1, ui_->koumoku2, ui_->koumoku3};
    for (int i = 0; i < fields.size(); ++i) {
        QLineEdit* field = fields[i];
        const QRect r = field->geometry();
        field->setGeometry(r.left(), r.top(), r.width(),
                           std::max(r.height(), field->sizeHint().height()));
        QLabel* caption = captions[i];
        caption->setGeometry(caption->x(), field->y(), caption->width(), field->height());
        growLabelLeftwards(caption, field->height());
    }
    for (QLabel* caption : {ui_->koumoku4, ui_->koumoku5, ui_->koumoku6, ui_->koumoku7})
        growLabelLeftwards(caption, 0);
    // The style's preferred button width has a large minimum; only the caption counts.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const int needed = captionWidth(*button);
        if (needed > button->width())
            button->resize(needed, button->height());
    }

    // Window height: the status bar sits just under the record frame.
    const QRect frame = ui_->Frame1->geometry();
    const int clientHeight = frame.bottom() + 1 + gapBelowFrame;
    ui_->centralwidget->setFixedSize(clientWidth, clientHeight);
    const int height =
        menuBar()->sizeHint().height() + clientHeight + ui_->StatusBar1->minimumHeight();
    setFixedSize(clientWidth, height);
    placeLabel1();
}

void Form1::placeLabel1() {
    QLabel* label = ui_->Label1;
    label->adjustSize();
    const int centre = (ui_->mae->x() + ui_->tugi->x() + ui_->tugi->width()) / 2;
    label->move(centre - label->width() / 2, label->y());
}

void Form1::connectCommands() {
    // Each command runs on this window's context.
    const auto run = [this](void (*command)(const MainContext&)) {
        return [this, command] { command(context()); };
    };
    connect(ui_->sinki, &QAction::triggered, this, run(newGroup));
    connect(ui_->hiraku, &QAction::triggered, this, run(openGroup));
    connect(ui_->tuikayomi, &QAction::triggered, this, run(appendGroup));
    connect(ui_->importList, &QAction::triggered, this, run(importList));
    connect(ui_->exportList, &QAction::triggered, this, run(exportList));
    connect(ui_->nhozon, &QAction::triggered, this, run(saveGroupAs));
    connect(ui_->uhozon, &QAction::triggered, this, run(overwriteSave));
    connect(ui_->syuryo, &QAction::triggered, this, &QWidget::close);
    connect(ui_->mkirekae, &QAction::triggered, this, run(swapQuestionsAndAnswers));
    connect(ui_->allreset, &QAction::triggered, this, run(resetAllRecords));
    connect(ui_->alljzero, &QAction::triggered, this, run(setAllImportancesToZero));
    connect(ui_->kensaku, &QAction::triggered, this, run(runSearchWindow));
    connect(ui_->hsort, &QAction::triggered, this, run(runSortWindow));
    connect(ui_->listdata, &QAction::triggered, this, run(runStatisticsWindow));
    connect(ui_->skaisi, &QAction::triggered, this, &Form1::startDrill);
    connect(ui_->settei, &QAction::triggered, this, &Form1::openSettingsWindow);
    connect(ui_->hensyutyuh, &QAction::triggered, this,
            [this] { setStatusText(groupNameStatus(document_.currentPath())); });
    connect(ui_->howtog, &QAction::triggered, this,
            [this] { services_.prompter.inform(editingHelpText()); });
    connect(ui_->howtos, &QAction::triggered, this,
            [this] { services_.prompter.inform(answeringHelpText()); });
    connect(ui_->versionj, &QAction::triggered, this, run(runVersionWindow));

    connect(ui_->mae, &QPushButton::clicked, this, &Form1::previousClicked);
    connect(ui_->tugi, &QPushButton::clicked, this, &Form1::nextClicked);
    connect(ui_->tekiyou, &QPushButton::clicked, this, run(applyEdit));
    connect(ui_->modosu, &QPushButton::clicked, this, run(revertEdit));
    connect(ui_->tuika, &QPushButton::clicked, this,
            [this] { runAddInsertDialog(context(), AddInsertMode::Add); });
    connect(ui_->sounyuu, &QPushButton::clicked, this,
            [this] { runAddInsertDialog(context(), AddInsertMode::Insert); });
    connect(ui_->sakujyo, &QPushButton::clicked, this, run(runDeletionWindow));
    connect(ui_->kuria, &QPushButton::clicked, this, run(clearSelectedRecord));
}

QListView* Form1::list() const {
    return ui_->List1;
}

int Form1::selectedRow() const {
    const QModelIndexList rows = ui_->List1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void Form1::selectRow(int row) {
    QItemSelectionModel* selection = ui_->List1->selectionModel();
    selecting_ = true;
    if (row < 0 || row >= document_.items().count()) {
        selection->clear();
        selecting_ = false;
        return;
    }
    const QModelIndex index = document_.items().index(row);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ui_->List1->scrollTo(index);
    selecting_ = false;
    refreshItemView();
}

void Form1::selectionChanged() {
    if (selecting_)
        return;
    if (selectedRow() >= 0)
        refreshItemView();
}

void Form1::refreshItemView() {
    const int r = selectedRow();
    if (r < 0)
        return;
    const Item& item = document_.items().at(r);
    longText(*ui_->mondai).setText(trimSpaces(item.question));
    longText(*ui_->kaitou).setText(trimSpaces(item.answer));
    longText(*ui_->bikou).setText(trimSpaces(item.note));
    longText(*ui_->jyuuyou).setText(trimSpaces(item.importance));
    showRecordTexts(item.timesAsked, item.timesCorrect, item.correctRate + u"%"_s,
                    item.averageTime + u"秒"_s);
    ui_->Label1->setText(u"No."_s + QString::number(r + 1));
    placeLabel1();
}

void Form1::clearItemView() {
    for (QLineEdit* field : {ui_->mondai, ui_->kaitou, ui_->bikou, ui_->jyuuyou})
        longText(*field).setText(QString());
    showRecordTexts({}, {}, {}, {});
    ui_->Label1->setText(u"EMPTY"_s);
    placeLabel1();
}

void Form1::showRecordTexts(const QString& timesAsked, const QString& timesCorrect,
                            const QString& correctRate, const QString& averageTime) {
    struct RecordLabel {
        QLabel* label;
        const QLabel* caption;
        const QString& text;
    };
    const RecordLabel labels[]{{ui_->syukaisu, ui_->koumoku4, timesAsked},
                               {ui_->seikaisu, ui_->koumoku5, timesCorrect},
                               {ui_->seitou, ui_->koumoku6, correctRate},
                               {ui_->heikint, ui_->koumoku7, averageTime}};
    for (const auto& [label, caption, text] : labels) {
        label->setText(text);
        // Read with its caption, and by it alone while empty: an empty label would be read by
        // its frame's caption, four times "記録".
        label->setAccessibleName(caption->text() + text);
        // Placed by hand, not by a layout: only this keeps a longer text unclipped. The
        // value sits on its caption's line, whatever height the font gives it.
        label->adjustSize();
        label->move(label->x(), caption->y() + (caption->height() - label->height()) / 2);
    }
}

QLineEdit* Form1::field(MainField field) const {
    switch (field) {
    case MainField::Question:
        return ui_->mondai;
    case MainField::Answer:
        return ui_->kaitou;
    case MainField::Note:
        return ui_->bikou;
    case MainField::Importance:
        return ui_->jyuuyou;
    }
    return ui_->mondai;
}

LongLineField& Form1::longText(QLineEdit& field) const {
    const QLineEdit* fields[]{ui_->mondai, ui_->kaitou, ui_->bikou, ui_->jyuuyou};
    return *fieldTexts_[std::find(std::begin(fields), std::end(fields), &field) - fields];
}

QString Form1::fieldText(MainField field) const {
    return longText(*this->field(field)).text();
}

void Form1::setFieldText(MainField field, const QString& text) {
    longText(*this->field(field)).setText(text);
}

void Form1::selectFieldText(MainField field) {
    this->field(field)->selectAll();
}

void Form1::focusControl(MainControl control) {
    QWidget* target = nullptr;
    switch (control) {
    case MainControl::List:
        target = ui_->List1;
        break;
    case MainControl::Question:
        target = ui_->mondai;
        break;
    case MainControl::Answer:
        target = ui_->kaitou;
        break;
    case MainControl::Note:
        target = ui_->bikou;
        break;
    case MainControl::Importance:
        target = ui_->jyuuyou;
        break;
    case MainControl::Add:
        target = ui_->tuika;
        break;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

QString Form1::statusText() const {
    return statusPanel_->text();
}

void Form1::setStatusText(const QString& text) {
    statusPanel_->setText(text);
}

void Form1::followOptions() {
    QPalette p = ui_->List1->palette();
    p.setColor(QPalette::Base, toQColor(options_.schemeBackColor()));
    p.setColor(QPalette::Text, toQColor(options_.schemeForeColor()));
    ui_->List1->setPalette(p);
    ui_->skaisi->setText(drillMenuCaption(options_.values().mode));
}

void Form1::startDrill() {
    if (drill_)
        return;
    drill_ = Form2::start(DrillHost{context(), *drillTimers_});
}

Form2* Form1::drillWindow() const {
    return qobject_cast<Form2*>(drill_.data());
}

void Form1::openSettingsWindow() {
    Form3& settings = *settingsWindow_;
    // With its native window made, the frame is known where the platform tells it early.
    settings.winId();
    // Kept over this window by the window manager, as a child dialog would be.
    settings.windowHandle()->setTransientParent(windowHandle());
    centreOverWindow(settings, *this);
    setStatusText(u"設定変更中"_s);
    settings.exec();
    setStatusText(QString());
}

void Form1::previousClicked() {
    if (refuseEmptyGroup(context()))
        return;
    const int r = selectedRow();
    if (r == 0) {
        setStatusText(cannotMove);
        ui_->List1->setFocus();
        return;
    }
    selectRow(r < 0 ? document_.items().count() - 1 : r - 1);
    setStatusText(QString());
}

void Form1::nextClicked() {
    if (refuseEmptyGroup(context()))
        return;
    const int r = selectedRow();
    if (r == document_.items().count() - 1) {
        setStatusText(cannotMove);
        ui_->List1->setFocus();
        return;
    }
    selectRow(r < 0 ? 0 : r + 1);
    setStatusText(QString());
}

bool Form1::fieldKeyPress(QLineEdit* field, QKeyEvent& event) {
    if (!typesCharacter(event))
        return false;
    if (field == ui_->jyuuyou)
        return importanceKeyPress(event, *ui_->tekiyou,
                                  [this](const QString& text) { setStatusText(text); });
    setStatusText(QString());
    if (!isEnter(event))
        return false;
    if (field == ui_->mondai || field == ui_->kaitou) {
        if (field->text().isEmpty())
            return false;
        (field == ui_->mondai ? ui_->kaitou : ui_->bikou)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    ui_->jyuuyou->setFocus(Qt::OtherFocusReason);
    return true;
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar() || watched == ui_->modosu)
        return sharedAccessKey(*event);
    if (watched == ui_->List1)
        return listEvent(*event);
    if (watched == ui_->List1->viewport())
        return listMouseEvent(*event);
    if (auto* field = qobject_cast<QLineEdit*>(watched))
        return fieldEvent(*field, *event);
    return false;
}

bool Form1::sharedAccessKey(QEvent& event) {
    // An ambiguous access key would go to the menu and the button by turns, and the
    // button would only take the focus: the button is pressed at once instead.
    if (event.type() != QEvent::Shortcut)
        return false;
    const auto& shortcut = static_cast<QShortcutEvent&>(event);
    if (!shortcut.isAmbiguous() || shortcut.key() != QKeySequence::mnemonic(ui_->modosu->text()))
        return false;
    pressFromKeyboard(*ui_->modosu, AccessKeyFocus::Stays);
    return true;
}

bool Form1::listEvent(QEvent& event) {
    if (event.type() != QEvent::KeyPress)
        return false;
    auto& key = static_cast<QKeyEvent&>(event);
    if (handleListKey(context(), key))
        return true;
    // A single-selection list always keeps its selected row.
    return key.key() == Qt::Key_Space && (key.modifiers() & Qt::ControlModifier);
}

bool Form1::listMouseEvent(QEvent& event) {
    const QEvent::Type type = event.type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto& mouse = static_cast<QMouseEvent&>(event);
    const QModelIndex index = ui_->List1->indexAt(mouse.position().toPoint());
    // A single-selection list always keeps its selected row: a click on the empty
    // area below the rows would drop it, as would a Ctrl+click on it.
    if (type == QEvent::MouseButtonRelease) {
        const bool swallow = pressSwallowed_ && !index.isValid();
        pressSwallowed_ = false;
        return swallow;
    }
    pressSwallowed_ = !index.isValid() || ((mouse.modifiers() & Qt::ControlModifier) &&
                                           ui_->List1->selectionModel()->isSelected(index));
    return pressSwallowed_;
}

bool Form1::fieldEvent(QLineEdit& field, QEvent& event) {
    switch (event.type()) {
    case QEvent::FocusIn:
        selectAllOnFocusIn(field, static_cast<QFocusEvent&>(event));
        return false;
    case QEvent::ShortcutOverride: {
        // The menu's shortcuts (Ctrl+A among them) win over the field's own keys.
        auto& key = static_cast<QKeyEvent&>(event);
        const QKeySequence pressed(key.keyCombination());
        for (QAction* action : findChildren<QAction*>())
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed)
                return true;
        return false;
    }
    case QEvent::KeyPress:
        return fieldKeyPress(&field, static_cast<QKeyEvent&>(event));
    case QEvent::InputMethod: {
        auto& input = static_cast<QInputMethodEvent&>(event);
        if (&field == ui_->jyuuyou)
            return importanceInput(input, *ui_->jyuuyou, *ui_->tekiyou,
                                   [this](const QString& text) { setStatusText(text); });
        if (!input.commitString().isEmpty())
            setStatusText(QString());
        return false;
    }
    default:
        return false;
    }
}

} // namespace tavrik
