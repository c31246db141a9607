// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/inifile.h"
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/vendors.h"
#include "vtru1/utilitywindows/utilitywindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtru1;

namespace {

// Runs five utility procedures the way a user would and checks what they leave behind in the data
// files, the globals and the ini file. A test adds its records, calls the procedure and gets a
// coroutine task back. A window the procedure opens is already up when that call returns, so the
// test finds it by object name at once and drives it with mouse clicks. It then keeps the event
// loop turning until the task is ready before it checks the final state. A scripted Yes or No has
// to be queued before the call or click that raises the question.
struct Windows {
    // Must stay above ctx: members are built in declaration order, and ctx takes its database from
    // here.
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;

    template <class F> File<F> &file() { return openedFile<F>(data.context()); }
    // Has to return void, because QCOMPARE leaves a function with a plain return when it fails.
    void addCustomer(const QString &name, const QString &balance) {
        File<Customer> &f = file<Customer>();
        f.clear();
        f.rec().Name = name;
        f.rec().BALANCEDUE = money(balance);
        QCOMPARE(f.add(), Condition::Ok);
    }
    // Looks the customer up again by the name key, so the result is what the file holds after a
    // run and not what addCustomer put in the record.
    QString balance(const QString &name) {
        File<Customer> &f = file<Customer>();
        f.clear();
        f.rec().Name = name;
        f.get(Customer::byName);
        return f.rec().BALANCEDUE.value().toString();
    }
    // The shown window of a procedure.
    static QWidget *window(const QString &name) {
        // Hidden windows are passed over, so a null result also means that a window was closed or
        // did not open. Some tests rely on that.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    static QPushButton *button(QWidget *window, const QString &text) {
        // The text must match in full, including the ampersand of the shortcut, as in "&Ok".
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

} // namespace

class TstUtilityWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test slot, so the globals are initialised again whatever the
    // previous test set in them.
    void init() { globals().init(); }
    void verifyCancelChangesNothing();
    void verifyRunsOnOk();
    void massUpdateAsksFirst();
    void deleteAllDataStopsAtTheListsFile();
    void tipWindowKeepsItsSettingsOnlyOnClose();
    void alarmWindowShowsTheEventItWasStartedFor();
};

void TstUtilityWindows::verifyCancelChangesNothing() {
    Windows w;
    w.addCustomer("Able", "12.00");
    QCoro::Task<> task = VerifyARFiles(w.ctx);
    QWidget *window = Windows::window("VerifyARFiles");
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), "Analyze AR files");
    QTest::mouseClick(Windows::button(window, "Cancel"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    QCOMPARE(w.balance("Able"), "12.00");
    QVERIFY(w.answers.messages().isEmpty());
}

void TstUtilityWindows::verifyRunsOnOk() {
    Windows w;
    w.addCustomer("Able", "12.00");
    QCoro::Task<> task = VerifyARFiles(w.ctx);
    QWidget *window = Windows::window("VerifyARFiles");
    QVERIFY(window);
    QTest::mouseClick(Windows::button(window, "&Ok"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    QCOMPARE(w.answers.captions(), QStringList{"DONE"});
    QCOMPARE(w.answers.last().text, "Analysis complete");
    // The 12.00 was typed straight into the customer with no other record added to support it, and
    // the run brings it down to 0.00. In the cancel test the same customer keeps 12.00.
    QCOMPARE(w.balance("Able"), "0.00");
    // The response is Cancelled even after a completed run, so it does not tell Ok from Cancel.
    QCOMPARE(w.ctx.response(), Response::Cancelled);
}

void TstUtilityWindows::massUpdateAsksFirst() {
    Windows w;
    // Queued before the call because the warning comes up before any window does.
    w.answers.answer(Message::Button::No, "WARNING");
    QCoro::Task<> task = MassUpdatePriceClasses(w.ctx);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    QCOMPARE(w.answers.captions(), QStringList{"WARNING"});
    QCOMPARE(w.answers.last().defaultButton, Message::Button::No);

    // Without company defaults the run stops before its window opens.
    w.answers.clear();
    w.answers.answer(Message::Button::Yes, "WARNING");
    task = MassUpdatePriceClasses(w.ctx);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    QCOMPARE(w.answers.texts().last(), "Please set company defaults first");
    QVERIFY(!Windows::window("MassUpdatePriceClasses"));
}

// The vendor list of another window keeps its file: the customers go, the rest stays.
void TstUtilityWindows::deleteAllDataStopsAtTheListsFile() {
    Windows w;
    w.addCustomer("Able", "1.00");
    File<Vendors> &vendors = w.file<Vendors>();
    vendors.clear();
    vendors.rec().Name = "Supplier";
    QCOMPARE(vendors.add(), Condition::Ok);
    // The list runs as a window of its own and holds the vendor file open, which is what makes the
    // deletion fail there later.
    QVERIFY(startSingleInstance(w.data.db(), VendorBrowseLauncher.start));
    const QString list = VendorBrowseLauncher.singleInstanceName();
    QVERIFY(QTest::qWaitFor([&] { return ListWindow::running(list) != nullptr; }));

    QCoro::Task<> task = DeleteAllData(w.ctx);
    QWidget *window = Windows::window("DeleteAllData");
    QVERIFY(window);
    // "No" to the second question goes back to the window.
    w.answers.answer(Message::Button::No, "WARNING");
    QTest::mouseClick(Windows::button(window, "&Yes"), Qt::LeftButton);
    // No wait is needed here: the warning is raised and answered within the click.
    QVERIFY(window->isVisible());
    QCOMPARE(w.file<Customer>().records(), 1);
    w.answers.answer(Message::Button::Yes, "WARNING");
    QTest::mouseClick(Windows::button(window, "&Yes"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    // The captions add up over both clicks: one warning answered No, one answered Yes, then a
    // single error at the vendor file.
    QCOMPARE(w.answers.captions(), (QStringList{"WARNING", "WARNING", "FILE DELETE ERROR"}));
    QVERIFY(w.answers.last().text.endsWith("|vendors.tps is in use in another window."));
    QCOMPARE(w.file<Customer>().records(), 0);
    QCOMPARE(w.file<Vendors>().records(), 1);
    // The list is closed and waited for here, so that it is gone before w and its database are
    // destroyed.
    ListWindow::running(list)->close();
    QVERIFY(QTest::qWaitFor([&] { return ListWindow::running(list) == nullptr; }));
}

void TstUtilityWindows::tipWindowKeepsItsSettingsOnlyOnClose() {
    Windows w;
    IniFile::setDefaultPathOverride(w.data.folder() + "/nimbral.ini");
    // Clears the override even when a failed check returns early, so later tests do not inherit a
    // path into this test's folder.
    const auto restoreIni = qScopeGuard([] { IniFile::setDefaultPathOverride({}); });
    for (Long id = 1; id <= 5; ++id) {
        File<TipOfDay> &tips = w.file<TipOfDay>();
        tips.clear();
        tips.rec().TipID = id;
        tips.rec().Comment = QString("tip %1").arg(id);
        QCOMPARE(tips.add(), Condition::Ok);
    }
    globals().MessageOfDay = 1;
    // Starts on the last of the five tips, so the first Next has to wrap round to tip 1.
    globals().MODPosition = 5;
    QStringList seen;
    // Set by run for each window and read by next, so next may only be called from inside a
    // closing callback.
    QPlainTextEdit *text = nullptr;
    // Opens the tip window, notes the tip it starts on, then hands over to closing, which must end
    // the window or the wait for the task fails.
    const auto run = [&](const std::function<void(QWidget *)> &closing) {
        QCoro::Task<> task = DisplayTipOfDay(w.ctx);
        QWidget *window = Windows::window("DisplayTipOfDay");
        QVERIFY(window);
        text = window->findChild<QPlainTextEdit *>();
        seen << text->toPlainText();
        closing(window);
        QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    };
    const auto next = [&](QWidget *window) {
        QTest::mouseClick(Windows::button(window, "&Next >>>"), Qt::LeftButton);
        seen << text->toPlainText();
    };
    run([&](QWidget *window) {
        next(window);
        next(window);
        QTest::mouseClick(Windows::button(window, "&Close"), Qt::LeftButton);
    });
    QCOMPARE(seen, (QStringList{"tip 5", "tip 1", "tip 2"}));
    // The saved position is one past the tip last shown: tip 2 was on screen, so 3 is stored.
    QCOMPARE(IniFile().value("Defaults", "MODPosition"), "3");
    QCOMPARE(IniFile().value("Defaults", "TipOfDay"), "True");
    // The close box keeps nothing.
    run([&](QWidget *window) {
        next(window);
        window->close();
    });
    // Tips 3 and 4 were shown, yet the ini file still says 3. The position in memory has moved on
    // all the same, since the next run opens on tip 5.
    QCOMPARE(IniFile().value("Defaults", "MODPosition"), "3");
    run([&](QWidget *window) {
        window->findChild<QCheckBox *>()->setChecked(false);
        QTest::mouseClick(Windows::button(window, "&Close"), Qt::LeftButton);
    });
    QCOMPARE(IniFile().value("Defaults", "TipOfDay"), "False");
    // Saved after tip 5 as 6, one past the last record, without wrapping at this point.
    QCOMPARE(IniFile().value("Defaults", "MODPosition"), "6");
    QCOMPARE(seen, (QStringList{"tip 5", "tip 1", "tip 2", "tip 3", "tip 4", "tip 5"}));
    QCOMPARE(globals().MessageOfDay, 0);
}

void TstUtilityWindows::alarmWindowShowsTheEventItWasStartedFor() {
    Windows w;
    File<Schedule> &events = w.file<Schedule>();
    events.clear();
    events.rec().SchID = 7;
    events.rec().ACTION = "Call Able";
    events.rec().ALARMDATE = 80'000;
    QCOMPARE(events.add(), Condition::Ok);

    // An event gone meanwhile shows nothing.
    globals().CurrentAlarmID = 8;
    QCoro::Task<> task = ALARMWINDOW(w.ctx);
    // Ready without any wait, as no window was opened. The pending alarm number is cleared even
    // so.
    QVERIFY(task.isReady());
    QCOMPARE(globals().CurrentAlarmID, 0);
    QVERIFY(!Windows::window("ALARMWINDOW"));

    // Event 8 does not exist and event 7 does, so a window can only appear if the start argument
    // wins over the global.
    globals().CurrentAlarmID = 8;
    w.ctx.startArgument = 7;
    task = ALARMWINDOW(w.ctx);
    QCOMPARE(globals().CurrentAlarmID, 0);
    QWidget *window = Windows::window("ALARMWINDOW");
    QVERIFY(window);
    QStringList fields;
    for (QLineEdit *field : window->findChildren<QLineEdit *>())
        fields << field->text();
    QVERIFY(fields.contains("Call Able"));
    QTest::mouseClick(Windows::button(window, "&Open Item"), Qt::LeftButton);
    UpdateForm *form = nullptr;
    // The form is polled for, as it may open only after the click has returned. By then the alarm
    // window is hidden, and the task ends once Escape has closed the form.
    QVERIFY(QTest::qWaitFor([&] { return (form = openForm()) != nullptr; }));
    QVERIFY(!window->isVisible());
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    QCOMPARE(w.ctx.response(), Response::Cancelled);
}

// Supplies a main with the application object that widgets need. The moc output is included below
// it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstUtilityWindows)
#include "tst_utilitywindows.moc"
