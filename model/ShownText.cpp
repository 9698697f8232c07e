// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ShownText.h"

namespace tavrik {

qsizetype shownLength(QStringView text) {
    if (text.size() <= ShownTextChars)
        return text.size();
    // Index 999 is the last unit kept; when it is the first half of a pair, only 999 units are
    // shown and the pair stays whole in the hidden part.
    return text[ShownTextChars - 1].isHighSurrogate() ? ShownTextChars - 1 : ShownTextChars;
}

QString shownText(const QString& text) {
    const qsizetype length = shownLength(text);
    if (length == text.size())
        return text;
    QString shown;
    shown.reserve(length + 1);
    shown.append(QStringView(text).first(length));
    shown.append(QChar(RestMarker));
    return shown;
}

} // namespace tavrik
