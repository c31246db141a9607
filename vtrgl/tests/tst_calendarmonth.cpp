// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/services/calendarmonth.h"

#include <QTest>

using namespace vtrgl;

namespace {

// Checks the date arithmetic of CalendarMonth without opening a window. Dates go in as day numbers
// through day() and come back through dateOf(), so the tables can hold plain dates. The tests keep
// three things apart: the start date, which stays put, the current date, which month and year
// steps move, and the focused day, which the arrows move. pick() and cancel() decide the outcome
// and which date is the result; with neither, the month counts as closed and gives its current
// date.
qint32 day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

QDate dateOf(qint32 dayNumber) {
    return DateTime::toDate(dayNumber);
}

} // namespace

// Each slot with a _data() partner runs once for each row of that table. zeroIsToday() has no
// table, as what it expects follows from the current date.
class TestCalendarMonth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void grid_data();
    void grid();
    void navigation_data();
    void navigation();
    void arrows_data();
    void arrows();
    void results_data();
    void results();
    void zeroIsToday();
};

// Columns count from Sunday as 0. The rows used are the empty cells before the 1st plus the days,
// divided by 7 and rounded up: March 2024 has 5 + 31 = 36 cells, so 6 rows.
void TestCalendarMonth::grid_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastDay");
    QTest::addColumn<int>("rows");
    QTest::newRow("March 2024 from Friday") << QDate(2024, 3, 15) << 5 << 31 << 6;
    QTest::newRow("June 2024 from Saturday") << QDate(2024, 6, 30) << 6 << 30 << 6;
    QTest::newRow("September 2024 from Sunday") << QDate(2024, 9, 1) << 0 << 30 << 5;
    // The smallest grid: 28 days from a Sunday fill exactly four rows.
    QTest::newRow("February 2026 in four rows") << QDate(2026, 2, 28) << 0 << 28 << 4;
    QTest::newRow("leap February 2024") << QDate(2024, 2, 29) << 4 << 29 << 5;
    // The first month the calendar can reach. Its 4 + 31 = 35 cells fill five rows with none left
    // over.
    QTest::newRow("January 1801") << QDate(1801, 1, 1) << 4 << 31 << 5;
}

void TestCalendarMonth::grid() {
    QFETCH(QDate, date);
    QFETCH(int, firstColumn);
    QFETCH(int, lastDay);
    QFETCH(int, rows);

    const CalendarMonth month(DateTime::dayNumber(date));
    QCOMPARE(month.year(), date.year());
    QCOMPARE(month.month(), date.month());
    QCOMPARE(month.currentDay(), date.day());
    QCOMPARE(month.focusedDay(), date.day());
    QCOMPARE(month.lastDay(), lastDay);
    QCOMPARE(month.rowsUsed(), rows);
    // The 1st is always in the top row, so its cell number equals its column.
    QCOMPARE(month.cellOf(1), firstColumn);

    // Every day once, in the column of its weekday, in order; every other cell empty.
    int expected = 1;
    for (int cell = 0; cell < CalendarMonth::Cells; ++cell) {
        const int shown = month.dayAt(cell);
        // For March 2024, cells 0 to 4 are empty, cells 5 to 35 hold days 1 to 31, and the rest
        // are empty again.
        if (cell < firstColumn || expected > lastDay) {
            QCOMPARE(shown, 0);
            continue;
        }
        QCOMPARE(shown, expected);
        QCOMPARE(month.cellOf(shown), cell);
        // Qt numbers Monday as 1 and Sunday as 7, so the remainder by 7 puts Sunday in column 0.
        // 15 March 2024, a Friday, is in cell 19, and both sides give 5.
        QCOMPARE(QDate(date.year(), date.month(), shown).dayOfWeek() % 7,
                 cell % CalendarMonth::Columns);
        ++expected;
    }
    // Catches a grid that ends before the last day, which the checks inside the loop would not
    // notice.
    QCOMPARE(expected, lastDay + 1);
}

// "current" is the date expected after all the steps, taken in order from "start".
void TestCalendarMonth::navigation_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDate>("current");
    QTest::newRow("December forward to January")
        << QDate(2024, 12, 15) << QStringList{"month+"} << QDate(2025, 1, 15);
    QTest::newRow("January back to December")
        << QDate(2025, 1, 10) << QStringList{"month-"} << QDate(2024, 12, 10);
    // The 30th survives the trip because December and January both have one.
    QTest::newRow("across the year and back")
        << QDate(2024, 11, 30) << QStringList{"month+", "month+", "month-", "month-"}
        << QDate(2024, 11, 30);
    QTest::newRow("year forward and back")
        << QDate(2024, 3, 1) << QStringList{"year+", "year+", "year-"} << QDate(2025, 3, 1);
    // A day the month lacks becomes its last day, and stays so.
    QTest::newRow("31st into a leap February")
        << QDate(2024, 1, 31) << QStringList{"month+"} << QDate(2024, 2, 29);
    QTest::newRow("31st into April")
        << QDate(2024, 3, 31) << QStringList{"month+"} << QDate(2024, 4, 30);
    QTest::newRow("29 February a year on")
        << QDate(2024, 2, 29) << QStringList{"year+"} << QDate(2025, 2, 28);
    // The cut-down day is what carries on: 31 January becomes 28 February and then 28 March, not
    // 31 March.
    QTest::newRow("through February and on")
        << QDate(2023, 1, 31) << QStringList{"month+", "month+"} << QDate(2023, 3, 28);
    // A step that would leave the range is ignored as a whole, so the day stays the 5th as well.
    QTest::newRow("nothing before 1801")
        << QDate(1801, 1, 5) << QStringList{"month-", "year-"} << QDate(1801, 1, 5);
    // The two forward steps do nothing. The step back still works, and gives the 30th because
    // November has no 31st.
    QTest::newRow("nothing after 9999")
        << QDate(9999, 12, 31) << QStringList{"month+", "year+", "month-"} << QDate(9999, 11, 30);
}

void TestCalendarMonth::navigation() {
    QFETCH(QDate, start);
    QFETCH(QStringList, steps);
    QFETCH(QDate, current);

    CalendarMonth month(DateTime::dayNumber(start));
    for (const QString &step : steps) {
        // Any text other than the three tested here counts as a year back, so a new kind of step
        // needs its own branch.
        if (step == "month+")
            month.monthForward();
        else if (step == "month-")
            month.monthBack();
        else if (step == "year+")
            month.yearForward();
        else
            month.yearBack();
    }
    QCOMPARE(dateOf(month.currentDate()), current);
    QCOMPARE(month.year(), current.year());
    QCOMPARE(month.month(), current.month());
    QCOMPARE(month.lastDay(), current.daysInMonth());
    QCOMPARE(month.cellOf(1), QDate(current.year(), current.month(), 1).dayOfWeek() % 7);
    // Navigation takes the focus along to the current day, including when that day was cut down.
    QCOMPARE(month.focusedDay(), current.day());
    // The start date must not move, since it is what cancel() gives back.
    QCOMPARE(month.startDate(), DateTime::dayNumber(start));
}

// A move is a number of days: 1 either way for Right and Left, 7 for Down and Up.
void TestCalendarMonth::arrows_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("focused");
    // In March 2024: 31 days, the 1st a Friday.
    QTest::newRow("left on the 1st") << 1 << QList<int>{-1} << 31;
    QTest::newRow("right on the last") << 31 << QList<int>{1} << 1;
    // 27 + 7 = 34 is past the 31st, so the focus goes to the 1st; the excess is not carried on to
    // the 3rd.
    QTest::newRow("down from the last week") << 27 << QList<int>{7} << 1;
    // 3 - 7 is below 1, so the focus goes to the last day, whatever the weekday.
    QTest::newRow("up from the first week") << 3 << QList<int>{-7} << 31;
    // Goes 17, 24, 23, 24, 25.
    QTest::newRow("within the month") << 10 << QList<int>{7, 7, -1, 1, 1} << 25;
    // 24 + 7 is exactly 31, which is still in the month, so nothing wraps.
    QTest::newRow("down to the last day") << 24 << QList<int>{7} << 31;
}

void TestCalendarMonth::arrows() {
    QFETCH(int, from);
    QFETCH(QList<int>, moves);
    QFETCH(int, focused);

    CalendarMonth month(day(2024, 3, from));
    for (int move : moves)
        month.moveFocus(move);
    QCOMPARE(month.focusedDay(), focused);
    // The arrows move the focus only.
    QCOMPARE(month.currentDate(), day(2024, 3, from));
    QCOMPARE(month.result(), day(2024, 3, from));
}

// The current date is 29 April by then, because the 31st was cut to 29 in February. The outcome is
// stored as an int to fit a plain column.
void TestCalendarMonth::results_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QDate>("result");
    QTest::addColumn<int>("outcome");
    // Each starts on 31 January 2024 and goes three months forward to April.
    QTest::newRow("day 15 picked")
        << "15" << QDate(2024, 4, 15) << int(CalendarMonth::Outcome::Picked);
    QTest::newRow("cancel gives the start date")
        << "cancel" << QDate(2024, 1, 31) << int(CalendarMonth::Outcome::Cancelled);
    QTest::newRow("closed gives the current date")
        << "close" << QDate(2024, 4, 29) << int(CalendarMonth::Outcome::Closed);
    // pick() ignores the 31st: the outcome stays Closed and the result stays the current date.
    QTest::newRow("a day April lacks is not picked")
        << "31" << QDate(2024, 4, 29) << int(CalendarMonth::Outcome::Closed);
}

// "close" calls nothing, since Closed is the outcome when neither pick() nor cancel() has taken
// effect. Any other ending but "cancel" must be a day number.
void TestCalendarMonth::results() {
    QFETCH(QString, ending);
    QFETCH(QDate, result);
    QFETCH(int, outcome);

    CalendarMonth month(day(2024, 1, 31));
    month.monthForward();
    month.monthForward();
    month.monthForward();
    if (ending == "cancel")
        month.cancel();
    else if (ending != "close")
        month.pick(ending.toInt());
    QCOMPARE(int(month.outcome()), outcome);
    QCOMPARE(dateOf(month.result()), result);
}

void TestCalendarMonth::zeroIsToday() {
    const QDate today = QDate::currentDate();
    // 0 is replaced by today in the start date too, so Cancel returns today and not 0.
    CalendarMonth month(0);
    QCOMPARE(dateOf(month.startDate()), today);
    QCOMPARE(month.year(), today.year());
    QCOMPARE(month.month(), today.month());
    QCOMPARE(month.focusedDay(), today.day());
    month.monthForward();
    QCOMPARE(month.month(), today.addMonths(1).month());
    month.cancel();
    QCOMPARE(dateOf(month.result()), today);

    // A day number no calendar can show opens at today but is given back on Cancel.
    CalendarMonth invalid(-5);
    QCOMPARE(invalid.month(), today.month());
    QCOMPARE(dateOf(invalid.currentDate()), today);
    invalid.cancel();
    QCOMPARE(invalid.result(), -5);
}

QTEST_GUILESS_MAIN(TestCalendarMonth)
#include "tst_calendarmonth.moc"
