// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/calendarmonth.h"

#include "vtrgl/core/datetime.h"

#include <QDate>
#include <algorithm>

namespace vtrgl {

namespace {

// Every day of these years has a day number.
constexpr int firstYear = 1801;
constexpr int lastYear = 9999;

} // namespace

CalendarMonth::CalendarMonth(qint32 date)
    : m_start(date == 0 ? DateTime::today() : date) {
    QDate shown = DateTime::toDate(m_start);
    if (!shown.isValid())
        shown = DateTime::toDate(DateTime::today());
    m_day = shown.day();
    showMonth(shown.year(), shown.month());
}

void CalendarMonth::showMonth(int year, int month) {
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    if (year < firstYear || year > lastYear)
        return;
    m_year = year;
    m_month = month;
    const QDate first(year, month, 1);
    m_lastDay = first.daysInMonth();
    // A day the month lacks (the 31st into April, the 30th into February) becomes the month's
    // last day, so the current date always lies in the shown month.
    m_day = std::min(m_day, m_lastDay);
    m_focused = m_day;
    m_firstCell = DateTime::weekday(DateTime::dayNumber(first));
}

qint32 CalendarMonth::currentDate() const {
    return DateTime::dayNumber(QDate(m_year, m_month, m_day));
}

int CalendarMonth::dayAt(int cell) const {
    const int day = cell - m_firstCell + 1;
    return day >= 1 && day <= m_lastDay ? day : 0;
}

int CalendarMonth::rowsUsed() const {
    return cellOf(m_lastDay) / Columns + 1;
}

void CalendarMonth::moveFocus(int days) {
    const int day = m_focused + days;
    if (day < 1)
        m_focused = m_lastDay;
    else if (day > m_lastDay)
        m_focused = 1;
    else
        m_focused = day;
}

void CalendarMonth::setFocusedDay(int day) {
    if (day >= 1 && day <= m_lastDay)
        m_focused = day;
}

void CalendarMonth::pick(int day) {
    if (day < 1 || day > m_lastDay)
        return;
    m_picked = DateTime::dayNumber(QDate(m_year, m_month, day));
    m_outcome = Outcome::Picked;
}

qint32 CalendarMonth::result() const {
    switch (m_outcome) {
    case Outcome::Picked:
        return m_picked;
    case Outcome::Cancelled:
        return m_start;
    case Outcome::Closed:
        break;
    }
    return currentDate();
}

} // namespace vtrgl
