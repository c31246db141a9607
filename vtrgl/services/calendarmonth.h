// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QtGlobal>

namespace vtrgl {

// One call of the calendar without its window: the start and current dates (day numbers), the
// shown month as a 6 x 7 grid of days from Sunday, the focused day, the navigation and the
// result. Days of the month are 1 to lastDay(); cells are numbered row by row from 0.
class VTRGL_EXPORT CalendarMonth {
public:
    static constexpr int Rows = 6;
    static constexpr int Columns = 7;
    static constexpr int Cells = Rows * Columns;

    enum class Outcome { Closed, Picked, Cancelled };

    // `date` 0 opens at today, which is then the start date. A day number no calendar can show
    // keeps the start date as given but shows today.
    explicit CalendarMonth(qint32 date);

    qint32 startDate() const { return m_start; }
    qint32 currentDate() const;
    int month() const { return m_month; }
    int year() const { return m_year; }
    int currentDay() const { return m_day; }
    int focusedDay() const { return m_focused; }
    int lastDay() const { return m_lastDay; }

    // The day shown in a cell, 0 for an empty one; and the cell of a day of the shown month.
    int dayAt(int cell) const;
    int cellOf(int day) const { return m_firstCell + day - 1; }
    // Rows that hold a day: 4 to 6.
    int rowsUsed() const;

    // The shown month or year one back or forward, keeping the day; the focus goes to it.
    // Nothing moves past the first or last year a day number can hold.
    void monthBack() { showMonth(m_year, m_month - 1); }
    void monthForward() { showMonth(m_year, m_month + 1); }
    void yearBack() { showMonth(m_year - 1, m_month); }
    void yearForward() { showMonth(m_year + 1, m_month); }

    // Moves the focus by `days` (negative: back). Past the first day it lands on the last one
    // and past the last day on the first. The current date stays.
    void moveFocus(int days);
    void setFocusedDay(int day);

    // Ends the call: a day of the shown month picked, or Cancel.
    void pick(int day);
    void cancel() { m_outcome = Outcome::Cancelled; }
    Outcome outcome() const { return m_outcome; }
    // Picked: that day; cancelled: the start date; closed otherwise: the current date.
    qint32 result() const;

private:
    void showMonth(int year, int month);

    qint32 m_start = 0;
    qint32 m_picked = 0;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_focused = 0;
    int m_lastDay = 0;
    int m_firstCell = 0;
    Outcome m_outcome = Outcome::Closed;
};

} // namespace vtrgl
