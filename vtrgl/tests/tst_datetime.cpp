// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"

#include <QTest>

using namespace vtrgl;

// Checks the conversion of Qt dates and times to plain 32-bit numbers and back. Day numbers count
// up from 4 for 1 January 1801, so that the remainder by 7 is the weekday with Sunday as 0; time
// numbers count hundredths of a second, starting from 1 at midnight. In both schemes 0 stands for
// no value. Slots ending in _data fill a table that Qt Test feeds row by row to the slot of the
// same name; the others walk long ranges, probe the limits or read the system clock.
class TestDateTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dayNumber_data();
    void dayNumber();
    void firstMarch2024IsAFriday();
    void outOfRange();
    void leapYears_data();
    void leapYears();
    void roundTripEveryDay();
    void weekdays_data();
    void weekdays();
    void timeNumber_data();
    void timeNumber();
    void timeOutOfRange();
    void roundTripEveryMinute();
    void clock();
};

void TestDateTime::dayNumber_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint32>("day");
    // Counted by hand: 199 years from 1801 with 48 leap days (1900 is not one) give
    // 1 January 2000 = 4 + 72,635 + 48; 24 years more with 6 leap days, then January and a
    // leap February, give 1 March 2024.
    QTest::newRow("1 Jan 1801") << QDate(1801, 1, 1) << 4;
    QTest::newRow("2 Jan 1801") << QDate(1801, 1, 2) << 5;
    // 1801 has 365 days, so its last day is 4 + 364 = 368 and the next year opens at 369.
    QTest::newRow("31 Dec 1801") << QDate(1801, 12, 31) << 368;
    QTest::newRow("1 Jan 1802") << QDate(1802, 1, 1) << 369;
    QTest::newRow("1 Jan 2000") << QDate(2000, 1, 1) << 72687;
    QTest::newRow("1 Mar 2024") << QDate(2024, 3, 1) << 81513;
    QTest::newRow("29 Feb 2024") << QDate(2024, 2, 29) << 81512;
    // The last date that has a number; outOfRange checks that 2994627, one more, gives no date.
    QTest::newRow("31 Dec 9999") << QDate(9999, 12, 31) << 2994626;
}

void TestDateTime::dayNumber() {
    QFETCH(QDate, date);
    QFETCH(qint32, day);
    // The fixed number is compared first because a round trip alone would miss an offset shared by
    // both conversions.
    QCOMPARE(DateTime::dayNumber(date), day);
    QCOMPARE(DateTime::toDate(day), date);
}

void TestDateTime::firstMarch2024IsAFriday() {
    const qint32 day = DateTime::dayNumber(QDate(2024, 3, 1));
    QCOMPARE(day, 81513);
    // 81513 = 7 * 11644 + 5, so the weekday falls out of the number itself. Moving the starting
    // value 4 would break this.
    QCOMPARE(day % 7, 5);
    QCOMPARE(DateTime::weekday(day), 5); // 0 Sunday .. 5 Friday
    QCOMPARE(QDate(2024, 3, 1).dayOfWeek(), int(Qt::Friday));
}

void TestDateTime::outOfRange() {
    QCOMPARE(DateTime::dayNumber(QDate()), 0);
    // One day before the first date and, on the next line, one day after the last: both give 0,
    // just as an invalid QDate does.
    QCOMPARE(DateTime::dayNumber(QDate(1800, 12, 31)), 0);
    QCOMPARE(DateTime::dayNumber(QDate(10000, 1, 1)), 0);
    QVERIFY(!DateTime::toDate(0).isValid());
    QVERIFY(!DateTime::toDate(3).isValid());
    QVERIFY(!DateTime::toDate(-1).isValid());
    QVERIFY(!DateTime::toDate(2994627).isValid());
}

void TestDateTime::leapYears_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");
    QTest::newRow("1804") << 1804 << true;
    QTest::newRow("1900") << 1900 << false;
    QTest::newRow("1999") << 1999 << false;
    QTest::newRow("2000") << 2000 << true;
    QTest::newRow("2023") << 2023 << false;
    QTest::newRow("2024") << 2024 << true;
    QTest::newRow("2100") << 2100 << false;
    QTest::newRow("2400") << 2400 << true;
}

void TestDateTime::leapYears() {
    QFETCH(int, year);
    QFETCH(bool, leap);
    // The length of February shows in the gap between these two days: 2 when 29 February lies
    // between them, otherwise 1.
    const qint32 feb28 = DateTime::dayNumber(QDate(year, 2, 28));
    const qint32 mar1 = DateTime::dayNumber(QDate(year, 3, 1));
    QCOMPARE(mar1 - feb28, leap ? 2 : 1);
    QCOMPARE(DateTime::toDate(feb28 + 1), leap ? QDate(year, 2, 29) : QDate(year, 3, 1));
    const qint32 jan1 = DateTime::dayNumber(QDate(year, 1, 1));
    const qint32 nextJan1 = DateTime::dayNumber(QDate(year + 1, 1, 1));
    QCOMPARE(nextJan1 - jan1, leap ? 366 : 365);
}

void TestDateTime::roundTripEveryDay() {
    // Every day from the lower bound to the end of 2200: consecutive numbers are consecutive
    // dates, the weekday follows the number, and the round trip is exact.
    QDate date(1801, 1, 1);
    const QDate end(2200, 12, 31);
    qint32 expected = 4;
    // The expected number is counted here, independently of dayNumber. The 400 years make one full
    // Gregorian leap cycle of 146,097 days, so the last number is 146100.
    for (; date <= end; date = date.addDays(1), ++expected) {
        const qint32 day = DateTime::dayNumber(date);
        if (day != expected)
            QFAIL(qPrintable(QStringLiteral("%1 gave %2, expected %3")
                                 .arg(date.toString(Qt::ISODate))
                                 .arg(day)
                                 .arg(expected)));
        if (DateTime::toDate(day) != date)
            QFAIL(qPrintable(QStringLiteral("day %1 does not come back").arg(day)));
        // Qt numbers Monday 1 to Sunday 7; the remainder by 7 turns Sunday into 0 and leaves the
        // other days alone.
        if (DateTime::weekday(day) != date.dayOfWeek() % 7)
            QFAIL(qPrintable(QStringLiteral("wrong weekday for day %1").arg(day)));
    }
}

void TestDateTime::weekdays_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("weekday");
    QTest::newRow("1 Jan 1801 Thursday") << QDate(1801, 1, 1) << 4;
    QTest::newRow("3 Jan 1801 Saturday") << QDate(1801, 1, 3) << 6;
    QTest::newRow("4 Jan 1801 Sunday") << QDate(1801, 1, 4) << 0;
    QTest::newRow("1 Jan 2000 Saturday") << QDate(2000, 1, 1) << 6;
    QTest::newRow("1 Mar 2024 Friday") << QDate(2024, 3, 1) << 5;
}

void TestDateTime::weekdays() {
    QFETCH(QDate, date);
    QFETCH(int, weekday);
    QCOMPARE(DateTime::weekday(DateTime::dayNumber(date)), weekday);
}

void TestDateTime::timeNumber_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<qint32>("number");
    QTest::newRow("midnight") << QTime(0, 0) << 1;
    QTest::newRow("one hundredth") << QTime(0, 0, 0, 10) << 2;
    QTest::newRow("one second") << QTime(0, 0, 1) << 101;
    QTest::newRow("noon") << QTime(12, 0) << 4320001;
    // 14:05:30 is 50,730 seconds, so 5,073,000 hundredths, plus 25 for the quarter second, plus 1
    // because midnight is 1.
    QTest::newRow("14:05:30.25") << QTime(14, 5, 30, 250) << 5073026;
    QTest::newRow("last hundredth") << QTime(23, 59, 59, 990) << 8640000;
}

void TestDateTime::timeNumber() {
    QFETCH(QTime, time);
    QFETCH(qint32, number);
    QCOMPARE(DateTime::timeNumber(time), number);
    // Exact only because the rows hold whole hundredths; finer milliseconds are lost, as
    // timeOutOfRange shows.
    QCOMPARE(DateTime::toTime(number), time);
}

void TestDateTime::timeOutOfRange() {
    QCOMPARE(DateTime::timeNumber(QTime()), 0);
    QVERIFY(!DateTime::toTime(0).isValid());
    QVERIFY(!DateTime::toTime(-5).isValid());
    QVERIFY(!DateTime::toTime(8640001).isValid());
    // Milliseconds below a hundredth are dropped, not rounded.
    QCOMPARE(DateTime::timeNumber(QTime(0, 0, 0, 19)), 2);
}

void TestDateTime::roundTripEveryMinute() {
    for (int minute = 0; minute < 24 * 60; ++minute) {
        // The seconds reuse the minute value so that all three parts vary: minute 61 becomes
        // 01:01:01 and must give (3660 + 1) * 100 + 1 = 366101.
        const QTime t(minute / 60, minute % 60, minute % 60);
        const qint32 n = DateTime::timeNumber(t);
        QCOMPARE(n, (minute * 60 + minute % 60) * 100 + 1);
        QCOMPARE(DateTime::toTime(n), t);
    }
}

void TestDateTime::clock() {
    // The date is read before and after the call, so a run that crosses midnight between the
    // readings still passes.
    const qint32 before = DateTime::dayNumber(QDate::currentDate());
    const qint32 day = DateTime::today();
    const qint32 after = DateTime::dayNumber(QDate::currentDate());
    QVERIFY(day == before || day == after);
    // Needs a system clock set later than 1 March 2024.
    QVERIFY(day > 81513);
    const qint32 now = DateTime::clockNow();
    QVERIFY(now >= 1 && now <= 8640000);
}

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
