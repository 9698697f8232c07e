// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dates and times as the program writes them: plain numbers, no leading zeros, kanji units.

#include <QDateTime>
#include <QString>

namespace tavrik {

// The start-up status text: "12月1日9時5分".
QString startUpTimeText(const QDateTime& time);

// The last drill start (saisyuu): "2007年12月1日9時5分3秒".
QString drillStartText(const QDateTime& time);

} // namespace tavrik
