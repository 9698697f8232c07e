// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LongLineField.h"

#include "model/ShownText.h"

#include <QLineEdit>
#include <algorithm>

namespace tavrik {

LongLineField::LongLineField(QLineEdit& field) : QObject(&field), field_(field) {
    connect(&field_, &QLineEdit::textEdited, this, &LongLineField::edited);
    // Text put in by other means (a screen reader's editing) replaces the whole text. Only such
    // text differs from shown_ here: textEdited comes first, and setText notes its text first.
    connect(&field_, &QLineEdit::textChanged, this, [this](const QString& now) {
        if (now == shown_)
            return;
        markerAt_ = -1;
        whole_.clear();
        shown_ = now;
    });
}

void LongLineField::setText(const QString& text) {
    whole_ = text;
    edited_ = false;
    const qsizetype shown = shownLength(text);
    if (shown == text.size()) {
        restFrom_ = text.size();
        markerAt_ = -1;
        shown_ = text;
    } else {
        restFrom_ = shown;
        markerAt_ = shown;
        shown_ = shownText(text);
    }
    field_.setText(shown_);
    // A text wider than the field shows its start, not its end.
    field_.setCursorPosition(0);
}

QString LongLineField::text() const {
    if (!isPartial())
        return field_.text();
    if (!edited_)
        return whole_;
    const QStringView shown(shown_);
    const QStringView rest = QStringView(whole_).sliced(restFrom_);
    QString text;
    text.reserve(shown.size() - 1 + rest.size());
    text.append(shown.first(markerAt_));
    text.append(rest);
    text.append(shown.sliced(markerAt_ + 1));
    return text;
}

void LongLineField::edited(const QString& now) {
    if (!isPartial()) {
        shown_ = now;
        return;
    }
    edited_ = true;
    const QStringView before(shown_);
    const QStringView after(now);
    const qsizetype shorter = std::min(before.size(), after.size());
    // The edit replaced before[from, before.size() - kept) by after[from, after.size() - kept).
    // Where the texts alone leave that open (typing the marker's own character beside it), the
    // caret, which stands at the end of what was typed or pasted, settles it.
    qsizetype kept = 0;
    const qsizetype keptAtMost = std::min(shorter, after.size() - field_.cursorPosition());
    while (kept < keptAtMost && before[before.size() - 1 - kept] == after[after.size() - 1 - kept])
        ++kept;
    qsizetype from = 0;
    while (from < shorter - kept && before[from] == after[from])
        ++from;
    const qsizetype replacedEnd = before.size() - kept;

    if (markerAt_ >= from && markerAt_ < replacedEnd) {
        // The marker went, and the rest with it: the field now holds all there is.
        markerAt_ = -1;
        whole_.clear();
        shown_ = now;
        const int caret = field_.cursorPosition();
        field_.setText(now);
        field_.setCursorPosition(caret);
        return;
    }
    if (markerAt_ >= replacedEnd)
        markerAt_ += after.size() - before.size();
    shown_ = now;
}

} // namespace tavrik
