// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr3/windows/selections.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrr3;

namespace {

Long day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

// A mark in every pick list, as other windows may have left them.
void markEveryList() {
    Globals &glo = globals();
    glo.CustQueue.rows = {{Text<35>(QStringLiteral("Acme")), 1}};
    glo.CustQueue.Used = 1;
    glo.PrdQueue.rows = {{Text<20>(QStringLiteral("W-1")), {}, 1}};
    glo.PrdQueue.Used = 1;
    glo.GroupsQueue.rows = {{Text<15>(QStringLiteral("Widgets")), 1}};
    glo.GroupsQueue.Used = 1;
    glo.VenQueue.Used = 1;
    glo.SPQueue.Used = 1;
}

Long usedLists() {
    const Globals &glo = globals();
    return glo.CustQueue.Used + glo.PrdQueue.Used + glo.GroupsQueue.Used + glo.VenQueue.Used +
           glo.SPQueue.Used;
}

// One selection window running on the test's thread.
struct Opened : ReportData {
    ThreadContext ctx{data.db()};
    std::optional<QCoro::Task<>> task;
    SelectionWindow *window = nullptr;

    // Fresh globals first: the test sets what other windows left before it opens.
    void open(QCoro::Task<> (*start)(ThreadContext &), const QString &title) {
        task.emplace(start(ctx));
        window = waitFor<SelectionWindow>(title);
    }
    ~Opened() {
        if (task && !task->isReady() && window)
            window->close();
        static_cast<void>(QTest::qWaitFor([&] { return !task || task->isReady(); }));
    }
};

} // namespace

class TstSelections : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endDateWindows_data();
    void endDateWindows();
    void productAnalysisWindow();
    void paymentsReceivedWindow();
};

void TstSelections::endDateWindows_data() {
    QTest::addColumn<void *>("start");
    QTest::addColumn<QString>("title");
    QTest::newRow("billing") << reinterpret_cast<void *>(CustBillSelect)
                             << "Customer Billing Selection";
    QTest::newRow("aging") << reinterpret_cast<void *>(PrintAgingSelect) << "Print Aging Selection";
}

// Every opening sets the end date to the last day of the previous month; the customer type is
// left as it was; Close empties the customer picks.
void TstSelections::endDateWindows() {
    QFETCH(void *, start);
    QFETCH(QString, title);
    Opened o;
    globals().HiDate1 = day(2020, 1, 1);
    globals().CustType = "DEAD";
    markEveryList();
    o.open(reinterpret_cast<QCoro::Task<> (*)(ThreadContext &)>(start), title);
    QVERIFY(o.window);
    const QDate today = QDate::currentDate();
    const Long expected = day(today.year(), today.month(), 1) - 1;
    QCOMPARE(globals().HiDate1, expected);
    QCOMPARE(o.window->dateEntry(0)->text(), Picture::formatDate(expected, u"d2"));
    QCOMPARE(o.window->dateEntry(0)->toolTip(), "End Date Range Selection");
    QCOMPARE(globals().CustType.str(), "DEAD");
    QCOMPARE(o.window->pickButton(0)->text(), "Pick C&ustomers");
    QCOMPARE(o.window->printButton()->text(), "&Print");
    QCOMPARE(usedLists(), 5);
    QTest::mouseClick(o.window->closeButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return o.task->isReady(); }));
    QCOMPARE(globals().CustQueue.Used, 0);
    QCOMPARE(usedLists(), 4);
}

// The begin date typed is taken to the first of its month and the end date follows, a year
// on; the window starts with every pick list empty and totals dollars.
void TstSelections::productAnalysisWindow() {
    Opened o;
    globals().Dollars = "Q";
    globals().UseDiscount = 1;
    markEveryList();
    o.open(ProdAnalysisSelect, "Product Analysis Report Selection");
    QVERIFY(o.window);
    QCOMPARE(usedLists(), 0);
    QCOMPARE(globals().Dollars.str(), "D");
    QCOMPARE(globals().UseDiscount, 0);
    QVERIFY(o.window->choiceGroup(0)->button(0)->isChecked());
    QVERIFY(o.window->dateEntry(1)->isReadOnly());
    QCOMPARE(o.window->closeButton()->text(), "Cancel");
    QCOMPARE(o.window->printButton()->text(), "P&rint");
    QVERIFY(o.window->findChild<QLabel *>() != nullptr);

    QLineEdit *begin = o.window->dateEntry(0);
    begin->setFocus();
    begin->selectAll();
    QTest::keyClicks(begin, "3/15/2024");
    QTest::keyClick(begin, Qt::Key_Tab);
    QCOMPARE(globals().LowDate1, day(2024, 3, 1));
    QCOMPARE(globals().HiDate1, day(2025, 2, 28));
    QCOMPARE(begin->text(), "3/01/2024");
    QCOMPARE(o.window->dateEntry(1)->text(), "2/28/2025");

    // Without a begin date nothing runs and the keyboard goes to it.
    globals().LowDate1 = 0;
    o.window->redisplay();
    o.window->closeButton()->setFocus();
    ScriptedAnswerer answers;
    QTest::mouseClick(o.window->printButton(), Qt::LeftButton);
    QTRY_COMPARE(o.window->focusWidget(), begin);
    QCOMPARE(answers.captions(), QStringList());
}

// Opening clears the pick lists and the sales options; Print runs the report, which finds
// nothing in a range that ends before it begins.
void TstSelections::paymentsReceivedWindow() {
    Opened o;
    globals().UseSurcharge = 1;
    markEveryList();
    o.open(PaymentsReceivedSelect, "Payments Received by Pay Type");
    QVERIFY(o.window);
    QCOMPARE(usedLists(), 0);
    QCOMPARE(globals().UseSurcharge, 0);
    QVERIFY(o.window->presetButton(DatePreset::LastMonth));
    QCOMPARE(o.window->closeButton()->text(), "Cancel");
    globals().LowDate1 = day(2024, 3, 31);
    globals().HiDate1 = day(2024, 3, 1);
    ScriptedAnswerer answers;
    QTest::mouseClick(o.window->printButton(), Qt::LeftButton);
    QTRY_COMPARE(answers.captions(), QStringList{"NOTE..."});
    QTRY_VERIFY(!o.window->isPrinting());
    QTest::mouseClick(o.window->closeButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return o.task->isReady(); }));
}

QTEST_MAIN(TstSelections)

#include "tst_selections.moc"
