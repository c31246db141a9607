// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"

#include <QDateTime>

namespace vtrgl::DateTime {

namespace {

// Day 4 is 1 January 1801, so day 0 would be 28 December 1800.
const qint64 julianOfDayZero = QDate(1800, 12, 28).toJulianDay();
const qint32 firstDay = 4;
const qint32 lastDay = static_cast<qint32>(QDate(9999, 12, 31).toJulianDay() - julianOfDayZero);
constexpr qint32 hundredthsPerDay = 8'640'000;

} // namespace

qint32 dayNumber(const QDate &date) {
    if (!date.isValid())
        return 0;
    const qint64 day = date.toJulianDay() - julianOfDayZero;
    return day < firstDay || day > lastDay ? 0 : static_cast<qint32>(day);
}

QDate toDate(qint32 day) {
    if (day < firstDay || day > lastDay)
        return QDate();
    return QDate::fromJulianDay(julianOfDayZero + day);
}

int weekday(qint32 day) {
    // Day numbers are positive where they mean a date; the modulo is kept non-negative anyway.
    return ((day % 7) + 7) % 7;
}

qint32 timeNumber(const QTime &time) {
    if (!time.isValid())
        return 0;
    return time.msecsSinceStartOfDay() / 10 + 1;
}

QTime toTime(qint32 time) {
    if (time < 1 || time > hundredthsPerDay)
        return QTime();
    return QTime::fromMSecsSinceStartOfDay((time - 1) * 10);
}

qint32 today() {
    return dayNumber(QDate::currentDate());
}

qint32 clockNow() {
    return timeNumber(QTime::currentTime());
}

} // namespace vtrgl::DateTime
