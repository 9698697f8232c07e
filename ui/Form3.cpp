// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Form3.h"

#include "model/ColorScheme.h"
#include "model/OptionKeys.h"
#include "model/TimeLimits.h"
#include "storage/SettingsStore.h"
#include "ui/AccessKeys.h"
#include "ui/ColorChooser.h"
#include "ui/FieldRules.h"
#include "ui/FileChooser.h"
#include "ui/Prompter.h"
#include "ui/Services.h"
#include "ui/ToolDialog.h"
#include "ui_Form3.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The window's size by its design, in pixels at 96 dpi; it grows when a font needs more.
constexpr QSize designSize(568, 386);

QColor toQColor(ColorValue v) {
    return QColor(redOf(v), greenOf(v), blueOf(v));
}

// Draws a widget in the given colours, whichever roles the style paints it with.
void paintIn(QWidget& widget, const QColor& back, const QColor& fore) {
    QPalette p = widget.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
            p.setColor(group, role, back);
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            p.setColor(group, role, fore);
    }
    widget.setPalette(p);
}

// The text a settings key starts with ("0" for the two limits: none).
QString defaultText(QStringView key) {
    const OptionKey* found = findOptionKey(key);
    const auto* text = found ? std::get_if<QString>(&found->defaultValue) : nullptr;
    return text ? *text : QString();
}

} // namespace

Form3::Form3(Services& services, OptionsModel& options, QWidget* parent)
    : QDialog(parent), services_(services), options_(options), ui_(std::make_unique<Ui::Form3>()) {
    ui_->setupUi(this);
    // A fixed border without maximise and minimise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    // Screen readers name each field by its caption.
    ui_->Label1->setBuddy(ui_->Combo1);
    ui_->Label2->setBuddy(ui_->Text1);
    ui_->Label3->setBuddy(ui_->Text2);
    ui_->Label7->setBuddy(ui_->Combo2);
    ui_->Label6->setBuddy(ui_->Text3);
    // The unit beside a limit field is heard with it.
    ui_->Text1->setAccessibleDescription(ui_->Label4->text());
    ui_->Text2->setAccessibleDescription(ui_->Label5->text());
    for (QLineEdit* field : {ui_->Text1, ui_->Text2}) {
        field->installEventFilter(this);
        // Only the digits 0 to 9 are typed here; an input method would commit others.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    showOptions();
    showSchemeColors();
    connectControls();
    pressOnAccessKeys(*this);
    connect(&options_, &OptionsModel::changed, this, [this] {
        // While the window is open its controls are the options; they change nothing else.
        if (!isVisible())
            showOptions();
        showSchemeColors();
    });

    setFixedSize(designSize.expandedTo(sizeHint()));
    // The first opening starts at the top; later ones where the user left off.
    ui_->Combo1->setFocus();
}

Form3::~Form3() = default;

void Form3::connectControls() {
    connect(ui_->Combo1, &QComboBox::currentIndexChanged, this,
            [this](int index) { edit([index](Options& o) { o.mode = index; }); });
    connect(ui_->Combo2, &QComboBox::currentIndexChanged, this, &Form3::schemeSelected);
    connect(ui_->Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        edit([&text](Options& o) { o.time1 = limitFieldText(text); });
    });
    connect(ui_->Text2, &QLineEdit::textChanged, this, [this](const QString& text) {
        edit([&text](Options& o) { o.time2 = limitFieldText(text); });
    });
    connect(ui_->Text3, &QLineEdit::textChanged, this,
            [this](const QString& text) { edit([&text](Options& o) { o.jopen = text; }); });

    const std::pair<QCheckBox*, bool Options::*> flags[]{
        {ui_->Check1, &Options::loop},     {ui_->Check2, &Options::tover},
        {ui_->Check3, &Options::jamiss},   {ui_->Check4, &Options::rirekae},
        {ui_->Check5, &Options::anime},    {ui_->Check6, &Options::memo},
        {ui_->Check7, &Options::kakunin},  {ui_->Check8, &Options::kndr},
        {ui_->Check9, &Options::reji},     {ui_->Check10, &Options::sorlm},
        {ui_->Check11, &Options::jsaiten},
    };
    for (const auto& [box, flag] : flags)
        connect(box, &QCheckBox::toggled, this,
                [this, flag](bool on) { edit([flag, on](Options& o) { o.*flag = on; }); });

    connect(ui_->Command1, &QPushButton::clicked, this, [this] {
        if (tryClose())
            done(Accepted);
    });
    connect(ui_->Command2, &QPushButton::clicked, this, &Form3::browse);
}

void Form3::showOptions() {
    const Options& o = options_.values();
    showing_ = true;
    const auto index = [](int i, int count) { return i >= 0 && i < count ? i : -1; };
    ui_->Combo1->setCurrentIndex(index(o.mode, ui_->Combo1->count()));
    // Only a real change: setting a field's text moves its caret.
    for (const auto& [field, text] :
         {std::pair{ui_->Text1, &o.time1}, std::pair{ui_->Text2, &o.time2},
          std::pair{ui_->Text3, &o.jopen}})
        if (field->text() != *text)
            field->setText(*text);
    ui_->Combo2->setCurrentIndex(index(o.iroS, ui_->Combo2->count()));
    const std::pair<QCheckBox*, bool> flags[]{
        {ui_->Check1, o.loop},    {ui_->Check2, o.tover},    {ui_->Check3, o.jamiss},
        {ui_->Check4, o.rirekae}, {ui_->Check5, o.anime},    {ui_->Check6, o.memo},
        {ui_->Check7, o.kakunin}, {ui_->Check8, o.kndr},     {ui_->Check9, o.reji},
        {ui_->Check10, o.sorlm},  {ui_->Check11, o.jsaiten},
    };
    for (const auto& [box, on] : flags)
        box->setChecked(on);
    showing_ = false;
}

void Form3::showSchemeColors() {
    const QColor back = toQColor(options_.schemeBackColor());
    const QColor fore = toQColor(options_.schemeForeColor());
    paintIn(*ui_->Combo2, back, fore);
    drawFaceFlat(*ui_->Combo2);
    // The open list is a window of its own.
    paintIn(*ui_->Combo2->view(), back, fore);
}

void Form3::edit(const std::function<void(Options&)>& change) {
    if (showing_)
        return;
    Options values = options_.values();
    change(values);
    options_.setValues(values);
}

void Form3::schemeSelected(int index) {
    if (showing_)
        return;
    edit([index](Options& o) { o.iroS = index; });
    const auto [customBack, customFore] = services_.settings.loadCustomColors();
    applyColorScheme(options_, customBack, customFore);
    if (index != 4 || !isVisible())
        return;
    Prompter& prompter = services_.prompter;
    prompter.inform(u"背景色を指定して下さい。"_s);
    if (const auto back = services_.colors.choose(options_.schemeBackColor()))
        options_.setSchemeColors(*back, options_.schemeForeColor());
    prompter.inform(u"文字色を指定して下さい。"_s);
    if (const auto fore = services_.colors.choose(options_.schemeForeColor()))
        options_.setSchemeColors(options_.schemeBackColor(), *fore);
}

void Form3::browse() {
    const auto path = services_.files.openFile(
        {u"ファイル名を指定"_s, u"テキストファイル(*.txt)|*.txt"_s, lastBrowsed_});
    if (!path)
        return;
    lastBrowsed_ = *path;
    if (path->right(4).toLower() != u".txt"_s) {
        services_.prompter.inform(u"ファイルはテキスト形式に限ります。"_s);
        return;
    }
    if (!QFileInfo(*path).isFile()) {
        services_.prompter.critical(u"指定されたファイルが存在しません。"_s);
        return;
    }
    ui_->Text3->setText(*path);
}

bool Form3::tryClose() {
    for (QLineEdit* field : {ui_->Text1, ui_->Text2}) {
        const QString normal = limitFieldText(field->text());
        if (field->text() != normal)
            field->setText(normal);
    }
    if (perQuestionLimitTooLong(ui_->Text1->text(), ui_->Text2->text())) {
        services_.prompter.inform(u"個別制限時間が、全体制限時間より長く設定されています。"_s);
        return false;
    }
    return true;
}

bool Form3::limitFieldKeyPress(QLineEdit* field, QKeyEvent& key) {
    // Escape closes the window from here as from anywhere else.
    if (!typesCharacter(key) || key.key() == Qt::Key_Escape)
        return false;
    switch (limitKeyAction(key.text(), field == ui_->Text1)) {
    case LimitKeyAction::MoveOn:
        ui_->Text2->setFocus(Qt::OtherFocusReason);
        return true;
    case LimitKeyAction::Accept:
        return false;
    case LimitKeyAction::Swallow:
        return true;
    }
    return true;
}

bool Form3::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || (field != ui_->Text1 && field != ui_->Text2))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return limitFieldKeyPress(field, static_cast<QKeyEvent&>(*event));
    if (event->type() == QEvent::FocusOut && field->text().isEmpty())
        field->setText(defaultText(field == ui_->Text1 ? u"time1" : u"time2"));
    return false;
}

void Form3::keyPressEvent(QKeyEvent* event) {
    // Enter presses only a button that has the focus (the button takes it itself); elsewhere
    // it does nothing, where a dialog would press its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Form3::closeEvent(QCloseEvent* event) {
    // Hidden, never destroyed: done() hides the window when the checks pass.
    event->ignore();
    if (tryClose())
        done(Accepted);
}

void Form3::reject() {
    if (tryClose())
        done(Accepted);
}

} // namespace tavrik
