// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/threadcontext.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/singleinstance.h"
#include "vtrgl/ui/list/listwindow.h"
#include "vtrgl/ui/master/vendors.h"
#include "vtru1/utilitywindows/utilitywindows.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtru1;

namespace {

struct Windows {
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;

    template <class F> File<F> &file() { return openedFile<F>(data.context()); }
    void addCustomer(const QString &name, const QString &balance) {
        File<Customer> &f = file<Customer>();
        f.clear();
        f.rec().Name = name;
        f.rec().BALANCEDUE = money(balance);
        QCOMPARE(f.add(), Condition::Ok);
    }
    QString balance(const QString &name) {
        File<Customer> &f = file<Customer>();
        f.clear();
        f.rec().Name = name;
        f.get(Customer::byName);
        return f.rec().BALANCEDUE.value().toString();
    }
    // The shown window of a procedure.
    static QWidget *window(const QString &name) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    static QPushButton *button(QWidget *window, const QString &text) {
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
    void init() { globals().init(); }
    void verifyCancelChangesNothing();
    void verifyRunsOnOk();
    void massUpdateAsksFirst();
    void deleteAllDataStopsAtTheListsFile();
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
    QCOMPARE(w.balance("Able"), "0.00");
    QCOMPARE(w.ctx.response(), Response::Cancelled);
}

void TstUtilityWindows::massUpdateAsksFirst() {
    Windows w;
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
    QVERIFY(startSingleInstance(w.data.db(), VendorBrowseLauncher.start));
    const QString list = VendorBrowseLauncher.singleInstanceName();
    QVERIFY(QTest::qWaitFor([&] { return ListWindow::running(list) != nullptr; }));

    QCoro::Task<> task = DeleteAllData(w.ctx);
    QWidget *window = Windows::window("DeleteAllData");
    QVERIFY(window);
    // "No" to the second question goes back to the window.
    w.answers.answer(Message::Button::No, "WARNING");
    QTest::mouseClick(Windows::button(window, "&Yes"), Qt::LeftButton);
    QVERIFY(window->isVisible());
    QCOMPARE(w.file<Customer>().records(), 1);
    w.answers.answer(Message::Button::Yes, "WARNING");
    QTest::mouseClick(Windows::button(window, "&Yes"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    QCOMPARE(w.answers.captions(), (QStringList{"WARNING", "WARNING", "FILE DELETE ERROR"}));
    QVERIFY(w.answers.last().text.endsWith("|vendors.tps is in use in another window."));
    QCOMPARE(w.file<Customer>().records(), 0);
    QCOMPARE(w.file<Vendors>().records(), 1);
    ListWindow::running(list)->close();
    QVERIFY(QTest::qWaitFor([&] { return ListWindow::running(list) == nullptr; }));
}

QTEST_MAIN(TstUtilityWindows)
#include "tst_utilitywindows.moc"
