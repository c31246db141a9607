// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace vtrgl {

// Dates are day numbers: day 4 is 1 January 1801, 0 means no date.
// Times are hundredths of a second after midnight counted from 1 (1 = 00:00:00.00,
// 8,640,000 = 23:59:59.99), 0 means no time.
namespace DateTime {
VTRGL_EXPORT qint32 dayNumber(const QDate &date); // 0 for an invalid or pre-1801 date
VTRGL_EXPORT QDate toDate(qint32 day);            // invalid QDate for 0 or out of range
VTRGL_EXPORT int weekday(qint32 day);             // 0 Sunday .. 6 Saturday
VTRGL_EXPORT qint32 timeNumber(const QTime &time); // 0 for an invalid time
VTRGL_EXPORT QTime toTime(qint32 time);            // invalid QTime for 0 or out of range
VTRGL_EXPORT qint32 today();
VTRGL_EXPORT qint32 clockNow();
} // namespace DateTime

} // namespace vtrgl
