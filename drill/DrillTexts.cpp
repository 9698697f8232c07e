// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/DrillTexts.h"

#include "model/ValueRules.h"

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// Builds the number label and the note line of a drill entry. The first character of a note
// decides when it is seen, and both note functions end in withImportance, so the importance can
// stand alone.
QString withImportance(QString line, const QString& importance) {
    if (importance != u"0"_s)
        line += u"(重要度："_s + importance + u")"_s;
    return line;
}

} // namespace

QString questionNumberText(int row, int itemCount, bool timeOver) {
    QString text = u"問題No."_s + numberText(row + 1) + u" /"_s + numberText(itemCount);
    if (timeOver)
        text += u" (Time Over)"_s;
    return text;
}

QString noteLineBeforeReveal(const QString& note, const QString& importance) {
    // A note "+hint" with importance "2" gives "hint(重要度：2)"; without the plus only the bracket is
    // left.
    return withImportance(note.startsWith(u'+') ? note.mid(1) : QString(), importance);
}

QString noteLineAfterReveal(const QString& note, const QString& importance) {
    QString line = note;
    if (note.startsWith(u'+'))
        line = note.mid(1);
    else if (note.startsWith(u'-'))
        line.clear();
    return withImportance(line, importance);
}

} // namespace tavrik
