// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/report/pagerenderer.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/pdffiles.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr1/reports/salesreports.h"
#include "vtrr1/reports/salesselect.h"
#include "vtrr1/reports/salestaxcoll.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrr1;

using Button = Message::Button;
using Output = ReportRun::Output;
using State = ReportRun::State;

Q_DECLARE_METATYPE(vtrgl::SalesAnalysis::Settings)

namespace {

// Records and globals hold dates as day numbers, so the tests can make an inverted range by plain
// subtraction, such as HiDate1 = LowDate1 - 1.
Long day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

// Both amounts are text that add() parses, the quantity through money() and the cost with four
// decimals. A line adds quantity times cost to the order cost: {"8.00", "12.5000"} gives 100.00.
struct Line {
    const char *qty;
    const char *cost;
};

// The tests fill this by position in braces, so the order of the fields is part of its use. A new
// field belongs at the end, with a default, or the existing initialisers shift.
struct Order {
    QString customer;
    QString salesperson;
    Long date = 0;
    const char *subTotal = "0.00";
    QList<Line> lines;
    const char *discount = "0.00";
    const char *surcharge = "0.00";
    // "I" makes the order an invoice and gives it an invoice number in add(). The tests use "Q"
    // for a quotation, which the reports must leave out.
    QString status = QStringLiteral("I");
    // Runs after add() has set the common fields and before the record is written, so it can add
    // fields such as the taxes or override what was set.
    std::function<void(OrdersRecord &)> more = {};
};

// Invoices of January 2025 and what the sales reports need around them: the company, the
// range in the globals and no picks.
struct Fixture : ReportData {
    // The base class is built before this member and destroyed after it, so the database that the
    // context refers to exists for the context's whole life.
    ThreadContext ctx{data.db()};
    // Goes on counting over several add() calls, so that order numbers stay unique. In picks() the
    // order of the second call becomes number 3, invoice 1003.
    Long lastOrder = 0;
    Long lastLine = 0;

    // The constructor sets the range, so a test that wants another one has to set the globals
    // after it has built its Fixture.
    Fixture() {
        globals().LowDate1 = day(2025, 1, 1);
        globals().HiDate1 = day(2025, 1, 31);
    }

    // Writes the orders and their lines in one transaction. A failed check returns from here
    // before the commit, so the commit is reached only when every record was added.
    void add(const QList<Order> &orders) {
        auto &ord = openedFile<Orders>(data.context());
        auto &ite = openedFile<ItemsOrd>(data.context());
        Transaction transaction(ord.database());
        for (const Order &o : orders) {
            // The file object has one record buffer for all orders. Without the clear, a field
            // that only some orders set, such as TAX1EXEMPT from the hook, would carry over to the
            // next one.
            ord.clear();
            ord.rec().OrdNum = ++lastOrder;
            ord.rec().Status = o.status;
            ord.rec().InvoiceNum = o.status == u"I" ? 1000 + lastOrder : 0;
            ord.rec().OrdDate = o.date;
            ord.rec().CustName = o.customer;
            ord.rec().Salesperson = o.salesperson;
            ord.rec().REFERENCE = QStringLiteral("Ref %1").arg(lastOrder);
            ord.rec().SUBTOTAL = money(o.subTotal);
            ord.rec().DISCOUNT = money(o.discount);
            ord.rec().SURCHARGE = money(o.surcharge);
            if (o.more)
                o.more(ord.rec());
            QCOMPARE_EQ(ord.add(), Condition::Ok);
            for (const Line &l : o.lines) {
                ite.clear();
                ite.rec().IteNum = ++lastLine;
                // lastOrder was already raised for the order just written, so it is the link from
                // the line to its order.
                ite.rec().OrdNum = lastOrder;
                ite.rec().QTY = money(l.qty);
                ite.rec().COST = Decimal::fromString(QString::fromLatin1(l.cost), 4);
                QCOMPARE_EQ(ite.add(), Condition::Ok);
            }
        }
        transaction.commit();
        ord.close();
        ite.close();
    }

    void addCustomer(const QString &name) {
        CustomerRecord cus;
        cus.Name = name;
        auto &file = openedFile<Customer>(data.context());
        // A fresh CustomerRecord replaces the whole buffer, so all fields but the name have their
        // defaults, whatever the buffer held before.
        file.rec() = cus;
        QCOMPARE_EQ(file.add(), Condition::Ok);
        file.close();
    }

    void addSalesperson(const QString &initials, const QString &name) {
        auto &file = openedFile<Salesmen>(data.context());
        file.clear();
        file.rec().Initials = initials;
        file.rec().Name = name;
        QCOMPARE_EQ(file.add(), Condition::Ok);
        file.close();
    }

    // The sales by customer fixture: Acme's cost 100.00 on 150.00 with a discount and a
    // surcharge, Zenith's 300.00 on 330.00.
    void acmeAndZenith() {
        // On a new Fixture these become invoices 1001 and 1002. The margin is profit over cost,
        // not over sales: Acme has (150.00 - 100.00) / 100.00 = 50 %, Zenith 30.00 / 300.00 = 10
        // %.
        addCustomer("Acme");
        addCustomer("Zenith");
        add({{"Acme", "JD", day(2025, 1, 10), "150.00", {{"8.00", "12.5000"}}, "10.00", "5.00"},
             {"Zenith", "KL", day(2025, 1, 12), "330.00", {{"3.00", "100.0000"}}}});
    }

    // The answerer is not used in the body. Asking for it makes the caller create one before the
    // run starts, and the caller can then check which messages came up.
    PageModel run(const SalesAnalysis::Settings &settings, ScriptedAnswerer &,
                  Output expected = Output::Preview) {
        // Declared before the run, and so destroyed after it, because the run is given this
        // object's description.
        SalesAnalysis analysis(ctx, settings);
        ReportRun run(ctx, analysis.description);
        // On failure QCOMPARE does a plain return, which does not compile in a function that
        // returns a PageModel. The lambda gives it a void function to leave; the failure is
        // recorded, and the pages are still taken and the run closed.
        [&] { QCOMPARE(run.runToEnd(), expected); }();
        PageModel pages = run.takePages();
        run.close(false);
        return pages;
    }
};

// The lines of every page below the column headings.
QStringList body(const PageModel &pages, const QString &lastHeading) {
    QStringList lines;
    for (const Page &page : pages.pages()) {
        const QStringList all = page.lines();
        // The heading must equal a whole line. On a page without it indexOf gives -1, so mid(0)
        // keeps every line of that page and the comparison shows the page header as well.
        lines += all.mid(all.indexOf(lastHeading) + 1);
    }
    return lines;
}

// Page lines appear as their cells joined by two spaces, with blank cells left out. The headings
// here and the expected lines in the tests are written in that form.
const QString profitHeading = QStringLiteral("Sub Total  Order Cost  Profit  Margin");
const QString taxHeading = QStringLiteral("Taxable  Exempt  Non-Taxable  Rate  Tax  Order Total");

// Tax 1: 200.00 taxable and 50.00 not, 12.50 at 6.25 %; tax 2: 100.00 taxable and 40.00
// exempt, 2.00 at 2 %.
void taxes(OrdersRecord &ord) {
    // The amounts agree with their rates: 200.00 at 6.25 % is 12.50 and 100.00 at 2 % is 2.00.
    // EXEMPT1 and NONTAXABLE2 are left at their defaults, so that a mix-up of the two taxes shows
    // in the results.
    ord.SLSTAXABLE1 = money("200.00");
    ord.NONTAXABLE1 = money("50.00");
    ord.SALESTAX1 = money("12.50");
    ord.SLSTAXRATE1 = Decimal::fromString(u"6.25", 4);
    ord.SLSTAXABLE2 = money("100.00");
    ord.EXEMPT2 = money("40.00");
    ord.SALESTAX2 = money("2.00");
    ord.SLSTAXRATE2 = Decimal::fromString(u"2", 4);
}

// Used counts the marked rows and must be kept in step with them by hand. An empty name list
// leaves an empty queue with Used at 0, which the reports take as no restriction.
void mark(PickQueue<CustPickEntry> &queue, const QStringList &names) {
    queue.clear();
    for (const QString &name : names) {
        CustPickEntry row;
        row.NAME = name;
        row.MARKED = 1;
        queue.rows.append(row);
        ++queue.Used;
    }
}

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot with the same name and
// "_data". Most tests write orders through a Fixture, run a report and compare the text of its
// pages; the window tests drive a SelectionState or a real window. All share the globals, so a
// test sets the ones it depends on after building its Fixture, or after globals().init() when it
// has none.
class TstSalesReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void descriptions_data();
    void descriptions();
    void salesByCustomer_data();
    void salesByCustomer();
    void salesByCustomerAsPdf();
    void salesWindowsOpen_data();
    void salesWindowsOpen();
    void taxWindow();
    void salesBySalesperson();
    void oneGroupPerCustomer();
    void salesByDate();
    void picks();
    void range_data();
    void range();
    void readErrors_data();
    void readErrors();
    void orderTax_data();
    void orderTax();
    void salesTax();
    void salesTaxCustomers_data();
    void salesTaxCustomers();
};

void TstSalesReports::descriptions_data() {
    QTest::addColumn<QString>("procedure");
    // The names are compared letter for letter with the procedure of each description, so the
    // capitals of the last row matter.
    QTest::newRow("SalesTaxCollReport") << "SalesTaxCollReport";
    QTest::newRow("SalesByDateReport") << "SalesByDateReport";
    QTest::newRow("SalesByCustReport") << "SalesByCustReport";
    QTest::newRow("SALESBYSPREPORT") << "SALESBYSPREPORT";
}

// Their rows of the run's table: 25 records a tick, no printer check, the company defaults
// checked, a closing blank band, always previewed, with the bar.
void TstSalesReports::descriptions() {
    QFETCH(QString, procedure);
    Fixture f;
    SalesTaxColl tax(f.ctx, "Tax 1", "Invoices");
    SalesAnalysis byDate(f.ctx, vtrr1::salesByDate());
    SalesAnalysis byCustomer(f.ctx, vtrr1::salesByCustomer());
    SalesAnalysis bySalesperson(f.ctx, vtrr1::salesBySalesperson());
    // The list points into the four objects above, which therefore have to stay alive until the
    // checks are done.
    const QList<const ReportDescription *> all{&tax.description, &byDate.description,
                                               &byCustomer.description, &bySalesperson.description};
    const auto d = std::find_if(all.begin(), all.end(), [&](const ReportDescription *one) {
        return one->procedure == procedure;
    });
    // On failure this leaves the test, so the end iterator is not dereferenced below.
    QVERIFY(d != all.end());
    QCOMPARE((*d)->recordsPerTick, 25);
    QCOMPARE((*d)->printerCheck, false);
    QCOMPARE((*d)->companyDefaultsCheck, true);
    QCOMPARE((*d)->closingBlankBand, true);
    QCOMPARE((*d)->askPreview, false);
    QCOMPARE((*d)->progress, ReportDescription::Progress::Bar);
}

void TstSalesReports::salesByCustomer_data() {
    QTest::addColumn<bool>("useDiscount");
    QTest::addColumn<QStringList>("expected");
    // Grand margin here: 80.00 / 400.00 = 20 %, where the mean of the two customers' margins would
    // be 30 %.
    QTest::newRow("stored sub totals")
        << false
        << QStringList{"Customer:  Acme",
                       "1/10/2025  1001  Acme  Ref 1",
                       "$150.00  $100.00  $50.00  50.00%",
                       "Customer Totals:  $150.00  $100.00  $50.00  50.00%",
                       "Customer:  Zenith",
                       "1/12/2025  1002  Zenith  Ref 2",
                       "$330.00  $300.00  $30.00  10.00%",
                       "Customer Totals:  $330.00  $300.00  $30.00  10.00%",
                       "Grand Totals:  $480.00  $400.00  $80.00  20.00%"};
    // The grand margin comes from the sums, not from the orders' margins.
    QTest::newRow("include order discount")
        << true
        << QStringList{"Customer:  Acme",
                       "1/10/2025  1001  Acme  Ref 1",
                       "$140.00  $100.00  $40.00  40.00%",
                       "Customer Totals:  $140.00  $100.00  $40.00  40.00%",
                       "Customer:  Zenith",
                       "1/12/2025  1002  Zenith  Ref 2",
                       "$330.00  $300.00  $30.00  10.00%",
                       "Customer Totals:  $330.00  $300.00  $30.00  10.00%",
                       "Grand Totals:  $470.00  $400.00  $70.00  17.50%"};
}

void TstSalesReports::salesByCustomer() {
    QFETCH(bool, useDiscount);
    QFETCH(QStringList, expected);
    Fixture f;
    f.acmeAndZenith();
    globals().UseDiscount = useDiscount ? 1 : 0;
    ScriptedAnswerer answers;
    const PageModel pages = f.run(vtrr1::salesByCustomer(), answers);
    QCOMPARE(body(pages, profitHeading), expected);
    QCOMPARE(answers.captions(), QStringList());
    QCOMPARE(pages.pages().first().lines().mid(2, 2),
             (QStringList{"Sales by Customer", "1/01/2025 to 1/31/2025"}));
    // Only the two ends of the first line are compared; what stands between them is left open.
    QVERIFY(pages.pages().first().lines().first().startsWith("Run:  "));
    QVERIFY(pages.pages().first().lines().first().endsWith("  Acme Supply  Page:  1"));
}

// From the window: the options cleared on opening, "Include Order Discount" ticked, Print, the
// preview saved as a PDF file; Cancel then closes the window and empties no pick list.
void TstSalesReports::salesByCustomerAsPdf() {
    Fixture f;
    f.acmeAndZenith();
    // Both options start at 1, so that finding them at 0 further down proves that opening the
    // window cleared them.
    globals().UseDiscount = 1;
    globals().UseSurcharge = 1;
    // Marking both customers filters nothing out of the report, but gives Cancel a count of 2 that
    // it must leave alone.
    mark(globals().CustQueue, {"Acme", "Zenith"});
    const QString pdf = f.data.folder() + "/sales.pdf";
    // setPdfFileChooser returns the chooser it replaces. The guard puts that one back on every way
    // out, also when a check fails, and runs before the path that the temporary chooser captured
    // by reference is destroyed.
    const auto restorePdf =
        qScopeGuard([old = ReportPreview::setPdfFileChooser([&](QWidget *, const QString &) {
                         return pdf;
                     })]() mutable { ReportPreview::setPdfFileChooser(std::move(old)); });
    // Set only after the awaited window procedure has returned, so waiting for it proves that
    // Cancel ended the procedure and did not just hide the window.
    bool done = false;
    SystemThread::start(f.data.db(), "SalesByCustSelect", [&](ThreadContext &ctx) -> QCoro::Task<> {
        co_await SalesByCustSelect(ctx);
        done = true;
    });
    const auto shown = [](const QString &name) -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() &&
                (w->objectName() == name || (name.isEmpty() && qobject_cast<ReportPreview *>(w))))
                return w;
        return nullptr;
    };
    QPointer<SelectionWindow> window;
    // The window appears some time after the start, so the search, the cast and the assignment are
    // repeated until they give a window or the time runs out.
    QTRY_VERIFY((window = qobject_cast<SelectionWindow *>(shown("SalesByCustSelect"))));
    QCOMPARE(window->windowTitle(), "Sales Report by Customer Selection");
    QCOMPARE(window->dateEntry(0)->text(), "1/01/2025");
    QCOMPARE(globals().UseDiscount, Byte(0));
    QCOMPARE(globals().UseSurcharge, Byte(0));
    QVERIFY(!window->checkBox(0)->isChecked());
    // Near the left edge the click lands on the box itself. The middle of a wide check box can lie
    // beyond its label, where a click does nothing.
    QTest::mouseClick(window->checkBox(0), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(globals().UseDiscount, Byte(1));

    QCOMPARE(window->printButton()->text(), "P&rint");
    QTest::mouseClick(window->printButton(), Qt::LeftButton);
    QPointer<ReportPreview> preview;
    QTRY_VERIFY((preview = qobject_cast<ReportPreview *>(shown({}))));
    QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
    // The window counts as printing until its preview is closed, so the wait below needs this
    // click first.
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(!window->isPrinting());
    QVERIFY(window->isVisible());

    QCOMPARE(window->closeButton()->text(), "Cancel");
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(done);
    QCOMPARE(globals().CustQueue.Used, 2);

    const QString text = pdfText(pdf);
    // The layout of text taken from a PDF is not compared, only that each piece occurs. "$140.00"
    // shows that the tick in the window reached the report, as Acme's stored sub total is 150.00.
    for (const char *printed :
         {"Customer:", "Acme", "Zenith", "Customer Totals:", "$140.00", "$100.00", "$40.00",
          "40.00%", "$330.00", "$300.00", "$30.00", "10.00%", "Grand Totals:", "$470.00", "$400.00",
          "$70.00", "17.50%"})
        QVERIFY2(text.contains(printed), printed);
    QCOMPARE(text.count("Customer Totals:"), 2);
}

void TstSalesReports::salesWindowsOpen_data() {
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("title");
    QTest::newRow("by date") << "SalesByDateSelect"
                             << "Sales Report by Date Selection";
    QTest::newRow("by customer") << "SalesByCustSelect"
                                 << "Sales Report by Customer Selection";
    QTest::newRow("by salesperson") << "SalesBySpSelect"
                                    << "Sales Report by Salesperson Selection";
}

// Opening clears the two options and keeps the range; neither opening nor Cancel empties a
// pick list.
void TstSalesReports::salesWindowsOpen() {
    QFETCH(QString, procedure);
    QFETCH(QString, title);
    const QList<const SelectionDescription *> all{&salesByDateSelect(), &salesByCustSelect(),
                                                  &salesBySpSelect()};
    const auto d = std::find_if(all.begin(), all.end(), [&](const SelectionDescription *one) {
        return one->procedure == procedure;
    });
    QVERIFY(d != all.end());
    QCOMPARE((*d)->title, title);
    QCOMPARE((*d)->dates.at(0).calendarTitle, "Select Sales Begin Date");
    QCOMPARE((*d)->dates.at(1).calendarTitle, "Select Sales End Date");
    // There is no Fixture here to set up the globals, so values left by an earlier test are
    // cleared first.
    globals().init();
    globals().LowDate1 = day(2025, 1, 1);
    globals().HiDate1 = day(2025, 1, 31);
    globals().UseDiscount = globals().UseSurcharge = 1;
    mark(globals().CustQueue, {"Acme"});
    // Only the count is set, without rows, because the test looks at nothing but whether the count
    // survives.
    globals().SPQueue.Used = 1;
    // The state is driven without a window: open() and closeButton() stand for what the user does.
    SelectionState state(**d);
    state.open();
    QCOMPARE(globals().UseDiscount, Byte(0));
    QCOMPARE(globals().UseSurcharge, Byte(0));
    QCOMPARE(globals().LowDate1, day(2025, 1, 1));
    QCOMPARE(globals().HiDate1, day(2025, 1, 31));
    state.closeButton();
    QCOMPARE(globals().CustQueue.Used, 1);
    QCOMPARE(globals().SPQueue.Used, 1);
}

// The tax window starts on this month up to today with "Tax 1", refuses an end before the
// begin, and its Close empties the customer picks.
void TstSalesReports::taxWindow() {
    ScriptedAnswerer answers;
    globals().init();
    // Old dates and a mark are set on purpose: opening must replace this range, unlike in the
    // other sales windows, but keep the mark until Close.
    globals().LowDate1 = day(2020, 5, 5);
    globals().HiDate1 = day(2020, 5, 6);
    mark(globals().CustQueue, {"Acme"});
    const SelectionDescription &d = salesTaxCollRptSelect();
    QCOMPARE(d.title, "Sales Tax Collected Reports");
    SelectionState state(d);
    state.open();
    const QDate today = QDate::currentDate();
    QCOMPARE(globals().LowDate1, day(today.year(), today.month(), 1));
    QCOMPARE(globals().HiDate1, DateTime::today());
    QCOMPARE(state.own().value("Tax"), "Tax 1");
    QCOMPARE(int(state.checkPrint().kind), int(SelectionState::Refusal::Kind::None));

    // The smallest inverted range, with the end one day before the begin.
    globals().HiDate1 = globals().LowDate1 - 1;
    const SelectionState::Refusal refused = state.checkPrint();
    QCOMPARE(int(refused.kind), int(SelectionState::Refusal::Kind::Date));
    // Index 0 is the begin date, so the refusal points at the first of the two entries.
    QCOMPARE(refused.index, 0);
    QCOMPARE(answers.captions(), QStringList{"ERROR"});
    QCOMPARE(answers.last().text, "Beginning Date cannot be later than Ending Date");

    // Neither opening nor the refused print has touched the picks, so it is the Close below that
    // empties them.
    QCOMPARE(globals().CustQueue.Used, 1);
    state.closeButton();
    QCOMPARE(globals().CustQueue.Used, 0);
}

void TstSalesReports::salesBySalesperson() {
    Fixture f;
    f.addCustomer("Acme");
    f.addCustomer("Zenith");
    f.addSalesperson("JD", "Jane Doe");
    // The four orders cover a salesperson on file, the same one in small letters, one without a
    // record and a blank one. The last has no lines, so its cost is 0.00 and its margin is left
    // blank, not divided by zero.
    f.add({{"Acme", "JD", day(2025, 1, 10), "100.00", {{"1.00", "50.0000"}}},
           {"Zenith", "jd", day(2025, 1, 11), "200.00", {{"1.00", "150.0000"}}},
           {"Gone Customer", "ZZ", day(2025, 1, 12), "300.00", {{"1.00", "200.0000"}}},
           {"Acme", "", day(2025, 1, 13), "50.00", {}}});
    ScriptedAnswerer answers;
    const PageModel pages = f.run(vtrr1::salesBySalesperson(), answers);
    // Orders without a salesperson are a group of their own; "jd" is JD's; an order whose
    // salesperson or customer record is missing is still a sale, with a blank name.
    const QStringList expected{"Salesperson:",
                               "1/13/2025  1004  Acme  Ref 4",
                               "$50.00  $0.00  $50.00",
                               "Salesperson Totals:  $50.00  $0.00  $50.00",
                               "Salesperson:  JD  Jane Doe",
                               "1/10/2025  1001  Acme  Ref 1",
                               "$100.00  $50.00  $50.00  100.00%",
                               "1/11/2025  1002  Zenith  Ref 2",
                               "$200.00  $150.00  $50.00  33.33%",
                               "Salesperson Totals:  $300.00  $200.00  $100.00  50.00%",
                               "Salesperson:  ZZ",
                               "1/12/2025  1003  Gone Customer  Ref 3",
                               "$300.00  $200.00  $100.00  50.00%",
                               "Salesperson Totals:  $300.00  $200.00  $100.00  50.00%",
                               "Grand Totals:  $650.00  $400.00  $250.00  62.50%"};
    QCOMPARE(body(pages, profitHeading), expected);
    QCOMPARE(pages.pages().first().lines().at(2), "Sales by SalesPerson");
}

// Names that a link takes for one customer are one group, headed by the first order's name.
void TstSalesReports::oneGroupPerCustomer() {
    Fixture f;
    // No customer records are added, so the grouping can rest only on the names in the orders. The
    // earliest order is "Acme", which gives the heading, and the total is 10.00 + 20.00 + 30.00.
    f.add({{"Acme", "", day(2025, 1, 10), "10.00", {}},
           {"ACME", "", day(2025, 1, 11), "20.00", {}},
           {"acme", "", day(2025, 1, 12), "30.00", {}}});
    ScriptedAnswerer answers;
    const QStringList lines = body(f.run(vtrr1::salesByCustomer(), answers), profitHeading);
    QCOMPARE(lines.filter("Customer"),
             (QStringList{"Customer:  Acme", "Customer Totals:  $60.00  $0.00  $60.00"}));
}

void TstSalesReports::salesByDate() {
    Fixture f;
    // The orders are written out of date order, so the expected lines also prove the sorting.
    // December 31 and February 1 lie one day outside the range, and Acme's discount and surcharge
    // stay out of the 150.00 because both options are off.
    f.add({{"Zenith", "", day(2025, 1, 31), "330.00", {{"3.00", "100.0000"}}},
           {"Acme", "", day(2025, 1, 1), "150.00", {{"8.00", "12.5000"}}, "10.00", "5.00"},
           {"Acme", "", day(2024, 12, 31), "999.00", {}},
           {"Acme", "", day(2025, 1, 15), "777.00", {}, "0.00", "0.00", "Q"},
           {"Baker", "", day(2025, 2, 1), "888.00", {}}});
    ScriptedAnswerer answers;
    const PageModel pages = f.run(vtrr1::salesByDate(), answers);
    // Both ends of the range are in it; a quotation is not.
    const QStringList expected{"1/01/2025  1002  Acme  Ref 2", "$150.00  $100.00  $50.00  50.00%",
                               "1/31/2025  1001  Zenith  Ref 1", "$330.00  $300.00  $30.00  10.00%",
                               "Grand Totals:  $480.00  $400.00  $80.00  20.00%"};
    QCOMPARE(body(pages, profitHeading), expected);
}

// Marks made in another window, the customers' with another letter case.
void TstSalesReports::picks() {
    Fixture f;
    f.acmeAndZenith();
    // This order passes the customer pick but not the salesperson pick. Only invoice 1001 passes
    // both, which shows that the two lists narrow the report together.
    f.add({{"ACME", "KL", day(2025, 1, 20), "10.00", {}}});
    mark(globals().CustQueue, {"acme"});
    SPPickEntry jd;
    jd.INITIALS = "jd";
    jd.MARKED = 1;
    // Filled by hand, as mark() takes only the queue of customers. Rows and Used have to agree
    // here too.
    globals().SPQueue.rows = {jd};
    globals().SPQueue.Used = 1;
    ScriptedAnswerer answers;
    const QStringList lines = body(f.run(vtrr1::salesByDate(), answers), profitHeading);
    QCOMPARE(lines.filter("/2025"), QStringList{"1/10/2025  1001  Acme  Ref 1"});
}

void TstSalesReports::range_data() {
    QTest::addColumn<Long>("low");
    QTest::addColumn<Long>("high");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("inverted") << day(2025, 1, 31) << day(2025, 1, 1) << QStringList{"ERROR"}
                              << QStringList{};
    // Begin and end on the same day is a valid range, and it holds just Zenith's order of January
    // 12.
    QTest::newRow("one day") << day(2025, 1, 12) << day(2025, 1, 12) << QStringList{}
                             << QStringList{"Customer:  Zenith"};
    // As when no window set them yet: the single day 0, an empty run with its headings.
    QTest::newRow("both 0") << Long(0) << Long(0) << QStringList{} << QStringList{};
}

void TstSalesReports::range() {
    QFETCH(Long, low);
    QFETCH(Long, high);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, lines);
    Fixture f;
    f.acmeAndZenith();
    globals().LowDate1 = low;
    globals().HiDate1 = high;
    ScriptedAnswerer answers;
    const bool inverted = high < low;
    // An inverted range is refused with a message and gives no output. An empty but valid range
    // still gives a preview of one page.
    const PageModel pages =
        f.run(vtrr1::salesByCustomer(), answers, inverted ? Output::None : Output::Preview);
    QCOMPARE(answers.captions(), captions);
    if (inverted) {
        QCOMPARE(answers.last().text, "End Date must be equal to or greater than Beginning Date");
        QVERIFY(pages.isEmpty());
        return;
    }
    QCOMPARE(pages.pageCount(), 1);
    // With its colon the filter finds the group headings but not "Customer Totals:".
    QCOMPARE(body(pages, profitHeading).filter("Customer:"), lines);
    // The grand totals are printed only when at least one order was listed.
    QCOMPARE(pages.text().contains("Grand Totals:"), !lines.isEmpty());
}

void TstSalesReports::readErrors_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("joined customer") << "customer";
    QTest::newRow("order lines") << "lines";
}

// A read failing after a page was made ends the run with the warning naming the file, and the
// pages so far are marked incomplete.
void TstSalesReports::readErrors() {
    QFETCH(QString, file);
    Fixture f;
    f.addCustomer("Acme");
    QList<Order> orders;
    // The day runs from 1 to 28 and starts again, which keeps all 120 orders inside January.
    for (int i = 0; i < 120; ++i)
        orders.append({"Acme", "", day(2025, 1, 1 + i % 28), "10.00", {{"1.00", "4.0000"}}});
    f.add(orders);
    ScriptedAnswerer answers;
    // Yes is the scripted reply to the second message, the one titled "Question" that follows the
    // read error.
    answers.answer(Button::Yes, "Question");
    SalesAnalysis analysis(f.ctx, vtrr1::salesByCustomer());
    ReportRun run(f.ctx, analysis.description);
    // The run is stepped by hand in the order start, open, tick, finish, because the test has to
    // break a file between two ticks.
    QVERIFY(run.start());
    QVERIFY(run.open());
    // At 25 records a tick, stopping once 90 are reached leaves some of the 120 orders unread, so
    // a later tick still has to read.
    while (run.recordsProcessed() < 90 && run.tick()) {
    }
    // The two branches have different types, so one is cast to the common base for the conditional
    // to give a RecordFile reference. Both come from the context that the run reads with.
    RecordFile &failing = file == "customer" ? static_cast<RecordFile &>(f.ctx.file<Customer>())
                                             : f.ctx.file<ItemsOrd>();
    // Closing the file behind the run's back is what makes its next read fail.
    QCOMPARE(failing.close(), Condition::Ok);
    while (run.tick()) {
    }
    run.finish();
    QCOMPARE(answers.captions(), (QStringList{"Record Retrieval Error", "Question"}));
    QVERIFY(answers.texts().first().contains(failing.def().physicalName));
    QCOMPARE(run.state(), State::Partial);
    QVERIFY(run.pages().isIncomplete());
    // The run stopped at the error and did not carry on with the rest of the orders.
    QVERIFY(run.recordsProcessed() < 120);
    run.close(false);
}

void TstSalesReports::orderTax_data() {
    QTest::addColumn<int>("tax");
    QTest::addColumn<bool>("exempt1");
    QTest::addColumn<bool>("exempt2");
    QTest::addColumn<QString>("licence");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("total");
    // The flag of the other tax is set here and in the tax 2 row below that has exempt1; an empty
    // text shows that it is ignored.
    QTest::newRow("tax 1") << 1 << false << true << "TX-99"
                           << ""
                           << "262.50";
    QTest::newRow("tax 1 exempt, licence") << 1 << true << false << "TX-99"
                                           << "Exempt: TX-99"
                                           << "262.50";
    QTest::newRow("tax 1 exempt, blank licence") << 1 << true << false << ""
                                                 << "Exempt"
                                                 << "262.50";
    QTest::newRow("tax 2 from its own fields") << 2 << true << false << "TX-99"
                                               << ""
                                               << "102.00";
    QTest::newRow("tax 2 exempt, licence") << 2 << false << true << "TX-99"
                                           << "Exempt: TX-99"
                                           << "102.00";
    // "Exempt: " takes 8 of the 25 characters, which leaves 17 for the licence, so the text ends
    // at Q, the 17th letter.
    QTest::newRow("licence cut to the text's 25 characters")
        << 1 << true << false << "ABCDEFGHIJKLMNOPQRST"
        << "Exempt: ABCDEFGHIJKLMNOPQ"
        << "262.50";
}

void TstSalesReports::orderTax() {
    QFETCH(int, tax);
    QFETCH(bool, exempt1);
    QFETCH(bool, exempt2);
    QFETCH(QString, licence);
    QFETCH(QString, text);
    QFETCH(QString, total);
    OrdersRecord ord;
    taxes(ord);
    ord.TAX1EXEMPT = exempt1 ? 1 : 0;
    ord.TAX2EXEMPT = exempt2 ? 1 : 0;
    (tax == 1 ? ord.TAXLIC1 : ord.TAXLIC2) = licence;
    const OrderTax t = vtrr1::orderTax(ord, tax);
    QCOMPARE(t.exemptText, text);
    // Tax 1 gives 200.00 + 50.00 + 12.50 = 262.50, whether the order is flagged exempt or not. Tax
    // 2 gives 100.00 + 2.00 = 102.00, without the exempt 40.00.
    QCOMPARE(t.orderTotal, money(total));
    QCOMPARE(t.rate, Decimal::fromString(tax == 1 ? u"6.25" : u"2", 4));
    // The exempt amount comes from the order's own field and not from the flag, so it stays 0.00
    // for tax 1 even in the rows flagged exempt.
    QCOMPARE(t.exempt, money(tax == 1 ? "0.00" : "40.00"));
}

void TstSalesReports::salesTax() {
    Fixture f;
    // Baker's order differs from Acme's only in the exemption: the text is added in front, the
    // amounts stay the same. The totals are therefore twice one order, 2 x 262.50 = 525.00, and
    // their line has no rate.
    f.add(
        {{"Acme", "", day(2025, 1, 10), "250.00", {}, "0.00", "0.00", "I", taxes},
         {"Acme", "", day(2025, 1, 11), "250.00", {}, "0.00", "0.00", "Q", taxes},
         {"Baker", "", day(2025, 1, 12), "250.00", {}, "0.00", "0.00", "I", [](OrdersRecord &ord) {
              taxes(ord);
              ord.TAX1EXEMPT = 1;
              ord.TAXLIC1 = "TX-99";
          }}});
    ScriptedAnswerer answers;
    SalesTaxColl report(f.ctx, "Tax 1", "Invoices");
    ReportRun run(f.ctx, report.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    const QStringList lines = run.pages().pages().first().lines();
    QCOMPARE(lines.mid(2, 2),
             (QStringList{"Sales Tax Report", "1/01/2025 to 1/31/2025  Type:  Tax 1"}));
    // The quotation is not an invoice.
    const QStringList expected{"1/10/2025  1001  Acme  Ref 1",
                               "$200.00  $0.00  $50.00  6.2500%  $12.50  $262.50",
                               "1/12/2025  1003  Baker  Ref 3",
                               "Exempt: TX-99  $200.00  $0.00  $50.00  6.2500%  $12.50  $262.50",
                               "Totals  $400.00  $0.00  $100.00  $25.00  $525.00"};
    QCOMPARE(body(run.pages(), taxHeading), expected);
    run.close(false);
}

void TstSalesReports::salesTaxCustomers_data() {
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("listed");
    // The first number says how many names to mark and the second how many orders must be listed.
    // With 0 the queue is empty and all 210 take part; -1 is a signal to the test to invert the
    // range.
    QTest::newRow("201 marked") << 201 << 201;
    QTest::newRow("one of them marked") << 1 << 1;
    QTest::newRow("none in use") << 0 << 210;
    QTest::newRow("no invoice in the range: headings only") << -1 << 0;
}

// Every marked customer takes part, as links compare names.
void TstSalesReports::salesTaxCustomers() {
    QFETCH(int, marked);
    QFETCH(int, listed);
    Fixture f;
    QList<Order> orders;
    QStringList names;
    for (int i = 0; i < 210; ++i) {
        // Padding to three digits makes the order of the names the same as the order of the
        // numbers, from 000 to 209.
        const QString name = QStringLiteral("Customer %1").arg(i, 3, 10, QChar(u'0'));
        orders.append({name, "", day(2025, 1, 1 + i % 28), "1.00", {}, "0.00", "0.00", "I", taxes});
        // The marks are in capitals while the orders are not, so they match only if letter case is
        // ignored.
        names.append(name.toUpper());
    }
    f.add(orders);
    // The last ones in name order are the ones a short list would drop.
    if (marked < 0)
        globals().HiDate1 = globals().LowDate1 - 1;
    else
        mark(globals().CustQueue, names.mid(210 - marked));
    ScriptedAnswerer answers;
    SalesTaxColl report(f.ctx, "Tax 1", "Invoices");
    ReportRun run(f.ctx, report.description);
    // Even the inverted range ends in a preview here, with headings only, while the reports by
    // customer refuse it with a message.
    QCOMPARE(run.runToEnd(), Output::Preview);
    const QStringList lines = body(run.pages(), taxHeading);
    QCOMPARE(lines.filter("/2025").size(), listed);
    // The marks are taken from the end of the list, so customer 209 is among them for 201 marks as
    // well as for one. A list cut short would lose it.
    QCOMPARE(lines.filter("Customer 209").size(), listed > 0 ? 1 : 0);
    // The body joins all pages, so a single hit means that the totals are printed once at the end
    // and not on each page.
    QCOMPARE(lines.filter("Totals").size(), listed > 0 ? 1 : 0);
    run.close(false);
}

// Sets up the QApplication that the window tests need. The include after it brings in the
// meta-object code, which a Q_OBJECT class defined in a .cpp file requires.
QTEST_MAIN(TstSalesReports)
#include "tst_salesreports.moc"
