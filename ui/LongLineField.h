// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An item field that shows a long text only in part, while every edit made to what it shows
// applies to the whole text.

#include <QObject>
#include <QString>

class QLineEdit;

namespace tavrik {

// A text longer than ShownTextChars is shown as its start and RestMarker, which stands for the
// rest as one character: an edit before the marker changes the start, text typed after it goes
// after the rest, and an edit that removes the marker (such as typing over the whole selected
// text) removes the rest with it. The field then holds the whole text and its undo history is
// cleared, so that no undo can bring the marker back as a plain character.
class LongLineField : public QObject {
    Q_OBJECT
public:
    explicit LongLineField(QLineEdit& field);

    // Shows `text` from its start, with the caret at 0.
    void setText(const QString& text);
    // The whole text the field stands for, with the user's edits. Unedited, it is the text
    // given to setText itself, not a copy.
    QString text() const;
    // True while the field shows only part of its text.
    bool isPartial() const { return markerAt_ >= 0; }

private:
    void edited(const QString& now);

    QLineEdit& field_;
    // The text the field stands for; while partial, the part from restFrom_ on is not shown.
    QString whole_;
    qsizetype restFrom_ = 0;
    // Where RestMarker stands in the field; -1 when the field holds its whole text.
    qsizetype markerAt_ = -1;
    // The field's text after the last change, to find what an edit changed.
    QString shown_;
    bool edited_ = false;
};

} // namespace tavrik
