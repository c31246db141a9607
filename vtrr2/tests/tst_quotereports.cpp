// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrr2/quotes/quoteanalysis.h"

#include <QDate>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrr2;

using Output = ReportRun::Output;

// QFETCH and addColumn carry the enum through a QVariant, which needs the type declared. The macro
// must stand outside any namespace.
Q_DECLARE_METATYPE(vtrr2::QuoteSelect)

namespace {

// Converts a calendar date to the day number that the order dates and the date range globals hold.
Long day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

Decimal money(const char *text) {
    return Decimal::fromString(QString::fromLatin1(text), 2);
}

// March 2024: a quotation with a line at cost, one without lines (no cost, so no margin), an
// invoice, and a quotation of April.
struct Fixture : ReportData {
    // Built from the database of the ReportData base, which is complete before this member is
    // initialised.
    ThreadContext ctx{data.db()};

    // Fills the files the reports read and sets March as the range. The expected lines of
    // golden_data() depend on these figures, so a change here has to be carried over there.
    Fixture() {
        FileContext &store = data.context();
        SalesmenRecord sp;
        sp.Initials = "JD";
        sp.Name = "Jane Doe";
        QCOMPARE(addRecord<Salesmen>(store, sp), Condition::Ok);
        // Order 5 is added before order 6 although its date is later, so the report by date can't
        // pass by listing the orders as they were added.
        addOrder(5, 0, "Q", day(2024, 3, 5), "Baker", "JD", "Shelving", "200.00");
        addOrder(6, 0, "Q", day(2024, 3, 1), "Adams", "", "Desk", "80.00");
        addOrder(7, 1007, "I", day(2024, 3, 3), "Adams", "JD", "Chair", "50.00");
        addOrder(8, 0, "Q", day(2024, 4, 10), "Baker", "JD", "Later", "10.00");
        // The one item line belongs to order 5: 2.00 at 50.0000 makes its cost 100.00. Against the
        // subtotal of 200.00 that leaves a profit of 100.00, a margin of 100% on the cost.
        ItemsOrdRecord ite;
        ite.IteNum = 1;
        ite.OrdNum = 5;
        ite.QTY = money("2.00");
        ite.COST = Decimal::fromString(u"50.0000", 4);
        QCOMPARE(addRecord<ItemsOrd>(store, ite), Condition::Ok);
        globals().LowDate1 = day(2024, 3, 1);
        globals().HiDate1 = day(2024, 3, 31);
    }

    // The salesperson is given by initials, which the report by salesperson matches to the
    // Salesmen record for the name. The quotations have invoice number 0.
    void addOrder(Long ordNum, Long invoiceNum, const char *status, Long date, const char *customer,
                  const char *salesperson, const char *reference, const char *subTotal) {
        OrdersRecord ord;
        ord.OrdNum = ordNum;
        ord.InvoiceNum = invoiceNum;
        ord.Status = status;
        ord.OrdDate = date;
        ord.CustName = customer;
        ord.Salesperson = salesperson;
        ord.REFERENCE = reference;
        ord.SUBTOTAL = money(subTotal);
        QCOMPARE(addRecord<Orders>(data.context(), ord), Condition::Ok);
    }

    // Runs the analysis to its end and hands back its pages. The analysis is declared before the
    // run and so outlives it, as the run works from its description.
    PageModel print(const SalesAnalysis::Settings &settings, Output expected = Output::Preview) {
        SalesAnalysis analysis(ctx, settings);
        ReportRun run(ctx, analysis.description);
        // QCOMPARE leaves the enclosing function with a plain return, which a function returning
        // pages can't compile. The lambda takes that return; after a failure the function goes on
        // and the test is still marked as failed.
        [&] { QCOMPARE(run.runToEnd(), expected); }();
        PageModel pages = run.takePages();
        run.close(false);
        return pages;
    }
};

// A name other than the first two gives the report by date.
SalesAnalysis::Settings settingsOf(const QString &report) {
    if (report == "QuotesByCustReport")
        return quotesByCustomer();
    if (report == "QuotesBySpReport")
        return quotesBySalesperson();
    return quotesByDate();
}

} // namespace

class TstQuoteReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so the dates and picks of
    // one row don't reach the next. The Fixture sets its range afterwards.
    void init() { globals().init(); }
    void golden_data();
    void golden();
    void invertedRange();
    void windowsOpenAfresh_data();
    void windowsOpenAfresh();
};

void TstQuoteReports::golden_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("lines");
    const QStringList heading = {"3/01/2024 to 3/31/2024", "Date  Quote#  Customer Name  Reference",
                                 "Sub Total  Order Cost  Profit  Margin"};
    const QStringList adams = {"3/01/2024  6  Adams  Desk", "$80.00  $0.00  $80.00"};
    const QStringList baker = {"3/05/2024  5  Baker  Shelving",
                               "$200.00  $100.00  $100.00  100.00%"};
    // The totals add both quotations: 80.00 + 200.00 = 280.00, and the profit 80.00 + 100.00 =
    // 180.00. The margin is worked out from the totals, 180.00 on a cost of 100.00, so the profit
    // of the quotation without a cost counts in it.
    const QString grand = "Grand Totals:  $280.00  $100.00  $180.00  180.00%";
    // The invoice and the quotation of April are not listed; the quotation without lines has
    // no margin, and the run goes on.
    QTest::newRow("by date") << "QuotesByDateReport"
                             << QStringList{"Quotes by Date"} + heading + adams + baker +
                                    QStringList{grand};
    QTest::newRow("by customer")
        << "QuotesByCustReport"
        << QStringList{"Quotes by Customer"} + heading + QStringList{"Customer:  Adams"} + adams +
               QStringList{"Customer Totals:  $80.00  $0.00  $80.00", "Customer:  Baker"} + baker +
               QStringList{"Customer Totals:  $200.00  $100.00  $100.00  100.00%", grand};
    // The blank salesperson sorts first and still gets a header and totals of its own; the header
    // then shows neither initials nor a name.
    QTest::newRow("by salesperson")
        << "QuotesBySpReport"
        << QStringList{"Quotes by SalesPerson"} + heading + QStringList{"Salesperson:"} + adams +
               QStringList{"Salesperson Totals:  $80.00  $0.00  $80.00",
                           "Salesperson:  JD  Jane Doe"} +
               baker +
               QStringList{"Salesperson Totals:  $200.00  $100.00  $100.00  100.00%", grand};
}

// The answerer stands ready before the run starts, and its empty message list proves that no box
// was raised.
void TstQuoteReports::golden() {
    QFETCH(QString, report);
    QFETCH(QStringList, lines);
    Fixture f;
    ScriptedAnswerer answers;
    const PageModel pages = f.print(settingsOf(report));
    QVERIFY(answers.messages().isEmpty());
    QCOMPARE(pages.pageCount(), 1);
    const QStringList all = pages.pages().first().lines();
    // The two lines above the title are left out of the comparison.
    QCOMPARE(all.mid(2), lines);
}

// The range is checked before anything is opened: no other box follows, not even the one about
// missing company defaults.
void TstQuoteReports::invertedRange() {
    Fixture f;
    {
        // The block ends the use of the file before the report runs. remove() takes no key: it
        // deletes the record that the call before it has just read.
        FileUse use(f.ctx);
        File<Defaults> &def = use.use<Defaults>();
        QCOMPARE(GETCOMPANYDEFAULTS(f.ctx, 1), 0);
        QCOMPARE(def.remove(), Condition::Ok);
    }
    // Set after the Fixture, whose constructor puts the range to the whole of March. The end is
    // one day before the beginning, the smallest inverted range.
    globals().LowDate1 = day(2024, 3, 2);
    globals().HiDate1 = day(2024, 3, 1);
    ScriptedAnswerer answers;
    QVERIFY(f.print(quotesByCustomer(), Output::None).isEmpty());
    // Comparing the whole list, not just its first entry, shows that this was the one box raised.
    QCOMPARE(answers.captions(), QStringList{"ERROR"});
    QCOMPARE(answers.texts(),
             QStringList{"End Date must be equal to or greater than Beginning Date"});
}

void TstQuoteReports::windowsOpenAfresh_data() {
    QTest::addColumn<QuoteSelect>("window");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("title");
    QTest::newRow("by date") << QuoteSelect::ByDate << "QuotesByDateSelect"
                             << "Quotes Report by Date Selection";
    QTest::newRow("by customer") << QuoteSelect::ByCustomer << "QuotesByCustSelect"
                                 << "Quotes Report by Customer Selection";
    QTest::newRow("by salesperson") << QuoteSelect::BySalesperson << "QuotesBySpSelect"
                                    << "Quotes Report by Salesperson Selection";
}

// Opening clears both options and empties every pick list of the program, a customer pick made
// in a customer window a moment ago too; the dates stay.
void TstQuoteReports::windowsOpenAfresh() {
    QFETCH(QuoteSelect, window);
    QFETCH(QString, procedure);
    QFETCH(QString, title);
    const SelectionDescription &d = quoteSelection(window);
    QCOMPARE(d.procedure, procedure);
    QCOMPARE(d.title, title);
    QCOMPARE(d.dates.size(), 2);
    QCOMPARE(d.dates.at(0).calendarTitle, "Select Quote Begin Date");
    QCOMPARE(d.dates.at(1).calendarTitle, "Select Quote End Date");
    QVERIFY(d.presets);
    // The window leaves the order of the dates to the report, which refuses an inverted range
    // itself.
    QVERIFY(!d.checksDateOrder);
    QCOMPARE(d.printText, "P&rint");
    QCOMPARE(d.closeText, "Cancel");

    // Everything that opening should clear is first set to something else, as the checks below
    // would pass on fresh globals without any clearing.
    Globals &g = globals();
    g.UseDiscount = g.UseSurcharge = 1;
    g.LowDate1 = 80000;
    g.HiDate1 = 80010;
    g.CustQueue.rows = {{Text<35>(QString("Acme")), 1}};
    g.GroupsQueue.rows = {{Text<15>(QString("HW")), 1}};
    g.VenQueue.rows = {{Text<35>(QString("Bolts Inc")), 1}};
    g.CustQueue.Used = g.GroupsQueue.Used = g.VenQueue.Used = g.PrdQueue.Used = g.SPQueue.Used = 1;
    // The globals change when the state is opened; quoteSelection() alone just describes the
    // window.
    SelectionState state(d);
    state.open();
    // QCOMPARE needs both sides to have the same type, hence the casts to Byte and Long.
    QCOMPARE(g.UseDiscount, Byte(0));
    QCOMPARE(g.UseSurcharge, Byte(0));
    QCOMPARE(g.LowDate1, Long(80000));
    QCOMPARE(g.HiDate1, Long(80010));
    for (Long used :
         {g.CustQueue.Used, g.SPQueue.Used, g.VenQueue.Used, g.PrdQueue.Used, g.GroupsQueue.Used})
        QCOMPARE(used, Long(0));
    // The rows must go too, not just the `Used` counts.
    QVERIFY(g.CustQueue.rows.isEmpty() && g.GroupsQueue.rows.isEmpty() &&
            g.VenQueue.rows.isEmpty());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// below.
QTEST_MAIN(TstQuoteReports)

#include "tst_quotereports.moc"
