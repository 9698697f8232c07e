// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TimeTexts.h"

using namespace Qt::StringLiterals;

namespace tavrik {

namespace {

// The part both texts share; it leaves out year and seconds, which drillStartText puts around it.
QString monthToMinute(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    // QString::number neither pads nor follows the user's locale, so 09:05 gives "9時5分" on every
    // system.
    return QString::number(date.month()) + u"月"_s + QString::number(date.day()) + u"日"_s +
           QString::number(clock.hour()) + u"時"_s + QString::number(clock.minute()) + u"分"_s;
}

} // namespace

QString startUpTimeText(const QDateTime& time) {
    return monthToMinute(time);
}

QString drillStartText(const QDateTime& time) {
    return QString::number(time.date().year()) + u"年"_s + monthToMinute(time) +
           QString::number(time.time().second()) + u"秒"_s;
}

} // namespace tavrik
