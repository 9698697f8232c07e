// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FieldRules.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

const QString digitsOnly = u"重要度の項目は、数字のみ入力可能です。"_s;

// The accepted part of a commit, passed on to the field. The field's own filter sees it
// again and must let it through untouched: a second pass would redo the status of every
// kept character and wipe a refusal shown for the last one.
class FilteredInput : public QInputMethodEvent {
public:
    using QInputMethodEvent::QInputMethodEvent;
};

// Shows the status the action leaves; false for a refused character.
bool showActionStatus(ImportanceKeyAction action, const StatusSink& showStatus) {
    if (action == ImportanceKeyAction::Accept)
        showStatus(QString());
    else if (action == ImportanceKeyAction::Refuse)
        showStatus(digitsOnly);
    // MoveOn would also give true here, so callers deal with it beforehand.
    return action != ImportanceKeyAction::Refuse;
}

} // namespace

ImportanceKeyAction importanceKeyAction(QStringView text) {
    // The rule judges one UTF-16 unit at a time: "12" is refused as a whole although both its
    // characters are digits.
    if (text.size() != 1)
        return text.isEmpty() ? ImportanceKeyAction::Accept : ImportanceKeyAction::Refuse;
    const char16_t c = text.front().unicode();
    if (c == 13 || c == u'l')
        return ImportanceKeyAction::MoveOn;
    // Only ASCII digits pass; a full-width "５" is refused.
    if (c == 8 || (c >= u'0' && c <= u'9'))
        return ImportanceKeyAction::Accept;
    return ImportanceKeyAction::Refuse;
}

LimitKeyAction limitKeyAction(QStringView text, bool perQuestionField) {
    if (text.size() != 1)
        return text.isEmpty() ? LimitKeyAction::Accept : LimitKeyAction::Swallow;
    const char16_t c = text.front().unicode();
    // In the other field Enter and "l" fall through to Swallow.
    if (perQuestionField && (c == 13 || c == u'l'))
        return LimitKeyAction::MoveOn;
    if (c == 8 || (c >= u'0' && c <= u'9'))
        return LimitKeyAction::Accept;
    return LimitKeyAction::Swallow;
}

bool typesCharacter(const QKeyEvent& key) {
    if (key.text().isEmpty() || (key.modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Tab and Delete can carry a control character as their text, so the check for empty text does
    // not stop them.
    return key.key() != Qt::Key_Tab && key.key() != Qt::Key_Backtab && key.key() != Qt::Key_Delete;
}

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool importanceKeyPress(const QKeyEvent& key, QWidget& next, const StatusSink& showStatus) {
    if (!typesCharacter(key))
        return false;
    const ImportanceKeyAction action = importanceKeyAction(key.text());
    if (action == ImportanceKeyAction::MoveOn) {
        next.setFocus(Qt::OtherFocusReason);
        return true;
    }
    // An accepted key returns false, which leaves the typing to the field itself.
    return !showActionStatus(action, showStatus);
}

bool importanceInput(QInputMethodEvent& event, QWidget& field, QWidget& next,
                     const StatusSink& showStatus) {
    const QString commit = event.commitString();
    if (commit.isEmpty() || dynamic_cast<FilteredInput*>(&event))
        return false;
    QString kept;
    bool moveOn = false;
    // A commit of "1a2l3" keeps "12": "a" shows the refusal, "2" empties the status again, "l"
    // ends the loop and "3" is dropped.
    for (const QChar c : commit) {
        const ImportanceKeyAction action = importanceKeyAction(QStringView(&c, 1));
        if (action == ImportanceKeyAction::MoveOn) {
            moveOn = true;
            break;
        }
        if (showActionStatus(action, showStatus))
            kept += c;
    }
    if (kept != commit) {
        FilteredInput replacement(event.preeditString(), event.attributes());
        // Sent even when nothing is kept, so the field still gets the preedit text and the
        // replacement range.
        replacement.setCommitString(kept, event.replacementStart(), event.replacementLength());
        QCoreApplication::sendEvent(&field, &replacement);
    }
    // The focus leaves only after the kept text has been delivered.
    if (moveOn)
        next.setFocus(Qt::OtherFocusReason);
    return kept != commit;
}

void selectAllOnFocusIn(QLineEdit& field, const QFocusEvent& event) {
    if (event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason)
        return;
    field.selectAll();
    // A mouse press deselects after focusing, so select again once it is handled.
    QTimer::singleShot(0, &field, [&field] {
        // The focus may have moved on before the timer fires; if the field is destroyed first, Qt
        // drops the call, as the field is its context object.
        if (field.hasFocus())
            field.selectAll();
    });
}

} // namespace tavrik
