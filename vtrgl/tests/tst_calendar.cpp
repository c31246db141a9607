// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/ui/kit/calendar.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;

namespace {

// Runs DATESELECT as a coroutine against a real CalendarWindow, sends the window keys and clicks,
// and checks the date that comes back and the response left in the thread's context. start()
// launches the call and finds its window among the application's top-level widgets, since the call
// itself hands out no pointer. drive() turns one text step into an event on that window. The
// outcome arrives in m_result and m_done, so a test waits for m_done before it reads the result.
// init() and cleanup() give each test its own data and context.
QCoro::Task<> callCalendar(ThreadContext &ctx, Long date, Long &result, bool &done) {
    result = co_await DATESELECT(ctx, date);
    // Set after the result, so whoever sees done as true can read the result.
    done = true;
}

// Only a visible window counts, so a calendar that is closed but not yet destroyed is passed over.
// Gives null when none is open.
CalendarWindow *openCalendar() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *calendar = qobject_cast<CalendarWindow *>(w); calendar && calendar->isVisible())
            return calendar;
    return nullptr;
}

// Looks a day up by its label, not its cell, since the cell of a day shifts from month to month.
// Hidden cells are skipped, and a day the month lacks gives null.
QPushButton *dayButton(CalendarWindow *window, int dayOfMonth) {
    for (auto *button : window->findChildren<QPushButton *>())
        if (button->objectName().startsWith("day") && button->isVisible() &&
            button->text() == QString::number(dayOfMonth))
            return button;
    return nullptr;
}

// A step is a key ("PgDown", "Ctrl+PgUp", "Left"), "click:<control>", "day:<n>" or "close".
void drive(CalendarWindow *window, const QString &step) {
    if (step == "close") {
        window->close();
    } else if (step.startsWith("click:")) {
        // Cuts off the six characters of "click:", so "click:cancel" finds the button whose object
        // name is "cancel".
        auto *button = window->findChild<QPushButton *>(step.mid(6));
        QVERIFY2(button, qPrintable(step));
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (step.startsWith("day:")) {
        QPushButton *button = dayButton(window, step.mid(4).toInt());
        QVERIFY2(button, qPrintable(step));
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        // Only the first key combination is used: "Ctrl+PgDown" becomes Page Down with the Ctrl
        // modifier.
        const QKeyCombination key = QKeySequence(step)[0];
        QVERIFY2(key.key() != Qt::Key_unknown, qPrintable(step));
        // Keys go where the user's would: to the focused button.
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
}

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void window();
    void choices_data();
    void choices();

private:
    // Calls the calendar as a procedure on the thread does; returns its window.
    CalendarWindow *start(Long date);

    // Declared before the context, which is built on this database, so that it is destroyed after
    // it.
    std::unique_ptr<TempData> m_data;
    std::unique_ptr<ThreadContext> m_ctx;
    // Holds the call while the calendar is open. The call refers to m_ctx, m_result and m_done, so
    // these must stay in place until it ends.
    QCoro::Task<> m_task;
    Long m_result = 0;
    // Starts as true so that cleanup() does not wait for a call when a test ends before start().
    bool m_done = true;
};

void TestCalendar::init() {
    m_data = std::make_unique<TempData>();
    QVERIFY(m_data->ok());
    m_ctx = std::make_unique<ThreadContext>(m_data->db(), "calendar");
}

// Also closes a calendar that a failed check left open, since a failed check returns from the test
// at once.
void TestCalendar::cleanup() {
    if (CalendarWindow *calendar = openCalendar())
        calendar->close();
    // The call ends after its window, and must not outlive the thread's context.
    QTRY_VERIFY(m_done);
    // The reverse of the order in init(): the context goes before the database it was given.
    m_ctx.reset();
    m_data.reset();
}

CalendarWindow *TestCalendar::start(Long date) {
    // Reset before the call, because the coroutine runs inside it up to its first wait. The window
    // has to be up by then, as it is looked for straight afterwards.
    m_done = false;
    m_result = 0;
    m_task = callCalendar(*m_ctx, date, m_result, m_done);
    return openCalendar();
}

void TestCalendar::window() {
    globals().CalendarTitle = "Select Alarm Date";
    CalendarWindow *calendar = start(DateTime::dayNumber(QDate(2026, 2, 11)));
    QVERIFY(calendar);
    QCOMPARE(calendar->windowTitle(), "Select Alarm Date");
    QStringList headings;
    // The weekday headings are the labels without an object name; the month and year labels have
    // one and are checked separately.
    for (auto *label : calendar->findChildren<QLabel *>())
        if (label->objectName().isEmpty())
            headings << label->text();
    QCOMPARE(headings, (QStringList{"S", "M", "Tu", "W", "Th", "F", "Sa"}));
    QCOMPARE(calendar->findChild<QLabel *>("monthName")->text(), "February");
    QCOMPARE(calendar->findChild<QLabel *>("year")->text(), "2026");

    // February 2026 starts on Sunday and fills four rows; the current day is focused and marked.
    for (int cell = 0; cell < CalendarMonth::Cells; ++cell) {
        auto *button = calendar->findChild<QPushButton *>(QString("day%1").arg(cell));
        QVERIFY(button);
        // Day n sits in cell n - 1 here, so the 11th is cell 10, and cells from 28 on are hidden
        // and blank.
        QCOMPARE(button->isVisible(), cell < 28);
        QCOMPARE(button->text(), cell < 28 ? QString::number(cell + 1) : QString());
        QCOMPARE(button->font().bold(), cell == 10);
    }
    QCOMPARE(calendar->focusWidget(), dayButton(calendar, 11));

    for (const QString name : {"monthBack", "monthForward", "yearBack", "yearForward"})
        QCOMPARE(calendar->findChild<QPushButton *>(name)->text(),
                 name.endsWith("Back") ? "<<" : ">>");
    QCOMPARE(calendar->findChild<QPushButton *>("cancel")->text(), "&Cancel");

    drive(calendar, "close");
    QTRY_VERIFY(m_done);
    QCOMPARE(m_result, DateTime::dayNumber(QDate(2026, 2, 11)));
}

// "shown" is the month and year on display just before the last step, and an empty one is not
// checked. The response is 1 when a day is picked, and 2 for Cancel, Escape or closing the window.
void TestCalendar::choices_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("result");
    QTest::addColumn<int>("response");
    QTest::newRow("day 15 after three months on")
        << QDate(2024, 11, 20) << QStringList{"PgDown", "PgDown", "PgDown", "day:15"}
        << "February 2025" << QDate(2025, 2, 15) << 1;
    QTest::newRow("cancel after navigating")
        << QDate(2024, 3, 10) << QStringList{"PgDown", "Ctrl+PgDown", "click:cancel"}
        << "April 2025" << QDate(2024, 3, 10) << 2;
    QTest::newRow("Escape is Cancel") << QDate(2024, 3, 10) << QStringList{"PgDown", "Esc"}
                                      << "April 2024" << QDate(2024, 3, 10) << 2;
    // Closing keeps the date navigated to, where Cancel goes back to the start: 31 January becomes
    // 29 February, the last day of that month.
    QTest::newRow("closed after navigating") << QDate(2024, 1, 31) << QStringList{"PgDown", "close"}
                                             << "February 2024" << QDate(2024, 2, 29) << 2;
    QTest::newRow("Enter after an arrow wraps") << QDate(2024, 3, 1) << QStringList{"Left", "Enter"}
                                                << "March 2024" << QDate(2024, 3, 31) << 1;
    // Down from the 27th would be the 34th, so it wraps to the 1st. Up from there wraps to the
    // 31st, and Left gives the 30th.
    QTest::newRow("Down wraps and Up comes back")
        << QDate(2024, 3, 27) << QStringList{"Down", "Up", "Left", "Return"} << "March 2024"
        << QDate(2024, 3, 30) << 1;
    QTest::newRow("arrows do not change the current date")
        << QDate(2024, 3, 27) << QStringList{"Right", "close"} << "March 2024" << QDate(2024, 3, 27)
        << 2;
    // Goes from 29 February 2024 to 28 February 2025, 28 January 2025, 28 January 2024 and 28
    // February 2024, where the 1st is picked.
    QTest::newRow("year and month buttons")
        << QDate(2024, 2, 29)
        << QStringList{"click:yearForward", "click:monthBack", "Ctrl+PgUp", "click:monthForward",
                       "day:1"}
        << "February 2024" << QDate(2024, 2, 1) << 1;
    // No month is expected here because it depends on the day the test runs.
    QTest::newRow("0 is today") << QDate() << QStringList{"PgUp", "click:cancel"} << QString()
                                << QDate::currentDate() << 2;
}

void TestCalendar::choices() {
    QFETCH(QDate, date);
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QDate, result);
    QFETCH(int, response);

    CalendarWindow *calendar = start(DateTime::dayNumber(date));
    QVERIFY(calendar);

    for (const QString &step : steps) {
        // The month is read before the last step because that step closes the window. Steps are
        // compared by text, so the last step of a row must not occur earlier in it.
        if (step == steps.last() && !shown.isEmpty()) {
            const QString month = calendar->findChild<QLabel *>("monthName")->text() + ' ' +
                                  calendar->findChild<QLabel *>("year")->text();
            QCOMPARE(month, shown);
        }
        drive(calendar, step);
    }
    QTRY_VERIFY(m_done);
    QVERIFY(!openCalendar());
    QCOMPARE(DateTime::toDate(m_result), result);
    QCOMPARE(m_ctx->GlobalResponse, response);
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
