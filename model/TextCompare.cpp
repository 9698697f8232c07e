// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TextCompare.h"

#include <utility>

namespace tavrik {

namespace {

// The code point at `i` and how many UTF-16 units it takes.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

} // namespace

bool equalIgnoringCase(QStringView a, QStringView b) {
    // Lowering never moves a code point into or out of the supplementary planes, so texts
    // of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size();) {
        const auto [x, width] = codePointAt(a, i);
        const auto [y, otherWidth] = codePointAt(b, i);
        if (width != otherWidth || (x != y && QChar::toLower(x) != QChar::toLower(y)))
            return false;
        i += width;
    }
    return true;
}

} // namespace tavrik
