// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/calendarmonth.h"
#include "vtrgl/services/threadcontext.h"

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace vtrgl {

// The calendar's window over a CalendarMonth it does not own. Its controls are named for
// tests: "day0" to "day41" row by row, "monthBack", "monthName", "monthForward", "yearBack",
// "year", "yearForward" and "cancel". A day button or Cancel ends the call and closes it.
class VTRGL_EXPORT CalendarWindow : public QWidget {
    Q_OBJECT
public:
    CalendarWindow(CalendarMonth &month, const QString &title, QWidget *parent = nullptr);

    const CalendarMonth &month() const { return m_month; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(const QKeyEvent *event);
    void navigate(void (CalendarMonth::*step)());
    void moveFocus(int days);
    void showMonth();
    void focusDay();
    void pick(int cell);

    CalendarMonth &m_month;
    QList<QPushButton *> m_days;
    QLabel *m_monthName = nullptr;
    QLabel *m_year = nullptr;
};

// The system's date picker on the caller's thread: shows the month of `date` (0: today) under
// the title in GLO:CalendarTitle and returns the day picked, the date it was called with on
// Cancel, or the date it was left on when closed otherwise. GlobalResponse is 1 for a picked
// day, 2 otherwise.
VTRGL_EXPORT QCoro::Task<Long> DATESELECT(ThreadContext &ctx, Long date);

} // namespace vtrgl
