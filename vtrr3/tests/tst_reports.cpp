// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/records/vendors.h"
#include "vtrgl/records/venprods.h"
#include "vtrgl/report/pagerenderer.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/pdffiles.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrr3/reports/custbill.h"
#include "vtrr3/reports/paymentsreceived.h"
#include "vtrr3/reports/printaging.h"
#include "vtrr3/reports/prodanalysis.h"
#include "vtrr3/reports/quoteprintdetail.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrr3;

using Output = ReportRun::Output;

namespace {

// Runs the reports against a scratch database and compares the text lines of their pages, or of
// the PDF made from them. A test fills the files through Fixture, sets the date range or order
// number in the globals or the thread context, builds the report and passes its description to
// Fixture::run(). Payments are queued first and written when the run starts, the other records at
// once. A ScriptedAnswerer set up before the run collects the boxes it shows, so a test can also
// tell which message ended it or that there was none.
Decimal money(const char *text) {
    return Decimal::fromString(QString::fromLatin1(text), 2);
}

Long day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

// The base part is built first, so its `data` is ready when ctx is opened on the database.
struct Fixture : ReportData {
    ThreadContext ctx{data.db()};

    // The globals are reached without the fixture and outlive it; initialising them here keeps the
    // dates of one test out of the next.
    Fixture() { globals().init(); }

    void company(const std::function<void(DefaultsRecord &)> &change) {
        FileUse use(ctx);
        File<Defaults> &def = use.use<Defaults>();
        // The defaults are read into the file's buffer first; change() edits that buffer and put()
        // writes it back, so fields that a test leaves alone keep their values.
        QCOMPARE(GETCOMPANYDEFAULTS(ctx, 1), 0);
        change(def.rec());
        QCOMPARE(def.put(), Condition::Ok);
    }
    void noCompany() {
        FileUse use(ctx);
        File<Defaults> &def = use.use<Defaults>();
        // The record has to be read before it can be removed, as remove() works on the current
        // one.
        QCOMPARE(GETCOMPANYDEFAULTS(ctx, 1), 0);
        QCOMPARE(def.remove(), Condition::Ok);
    }
    void customer(const char *name, const char *address = "1 Main St", const char *address2 = "") {
        CustomerRecord cus;
        cus.Name = name;
        cus.ADDRESS1 = address;
        cus.ADDRESS2 = address2;
        cus.CITY = "Peoria";
        cus.STATE = "IL";
        cus.ZipCode = "61602";
        cus.PHONE1 = "(309)555-0199";
        cus.FAX = "(309)555-0198";
        QCOMPARE(addRecord<Customer>(data.context(), cus), Condition::Ok);
    }
    void charge(const char *customer, Long date, const char *unpaid, Long invoice = 0,
                const char *reason = "Charge") {
        ChargesRecord chg;
        // Counted up per fixture, so that charges alike in customer and date still get different
        // ids.
        chg.Id = ++m_charges;
        chg.Customer = customer;
        chg.Date = date;
        chg.InvoiceNum = invoice;
        chg.REASON = reason;
        chg.AMOUNT = money(unpaid);
        // The unpaid balance equals the amount, as for a charge on which nothing has been paid; it
        // is the balance that gets aged.
        chg.UNPAIDBAL = money(unpaid);
        QCOMPARE(addRecord<Charges>(data.context(), chg), Condition::Ok);
    }
    // Queues a payment and returns it for further fields such as COMMENTS. The reference points
    // into the list, so it must be filled before the next payment() call, which may move the
    // elements, and before addPayments() empties the list.
    PaymentsRecord &payment(const char *customer, Long date, const char *amount,
                            const char *unapplied, const char *method = "Check") {
        PaymentsRecord pay;
        pay.Id = ++m_payments;
        pay.Customer = customer;
        pay.Date = date;
        pay.Method = method;
        pay.AMOUNT = money(amount);
        pay.UNAPPAMT = money(unapplied);
        // Marked as applied only when nothing is left over: 25.00 with 0.00 unapplied gives 1,
        // 100.00 with 40.00 unapplied gives 0.
        pay.Applied = pay.UNAPPAMT.value().isZero() ? 1 : 0;
        m_added.append(pay);
        return m_added.last();
    }
    // Writes the payments made with payment().
    void addPayments() {
        for (const PaymentsRecord &pay : std::as_const(m_added))
            QCOMPARE(addRecord<Payments>(data.context(), pay), Condition::Ok);
        // Emptied so that a second run in the same test does not add the same ids again.
        m_added.clear();
    }

    // Writes the queued payments, runs the report to its end and hands back the pages. `expected`
    // is how the run should end: Preview when there are pages to show, None when it is empty or
    // broken off.
    PageModel run(const ReportDescription &description, Output expected = Output::Preview) {
        addPayments();
        ReportRun run(ctx, description);
        // A failing QCOMPARE does a plain return, which a function with a result cannot have; the
        // lambda takes that return. The failure is still recorded, and the run is closed as usual.
        [&] { QCOMPARE(run.runToEnd(), expected); }();
        // The pages are moved into a local before the run is closed, so they outlast it.
        PageModel pages = run.takePages();
        run.close(false);
        return pages;
    }

private:
    Long m_charges = 0;
    Long m_payments = 0;
    QList<PaymentsRecord> m_added;
};

QStringList allLines(const PageModel &pages) {
    QStringList lines;
    for (const Page &page : pages.pages())
        lines += page.lines();
    return lines;
}

// Finds the first text item that matches as a whole and returns a pointer into `page`, valid as
// long as the page is. Null when there is none.
const PageItem *find(const Page &page, const QString &text) {
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

} // namespace

// Qt Test calls the private slots as tests, in the order of their declaration.
// productAnalysis_data() is not a test of its own: it supplies the rows with which
// productAnalysis() is run.
class TstReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statement();
    void statementsByCustomer();
    void paymentsUnreadable();
    void agingSummary();
    void paymentsReceived();
    void wideTotalsPrintWhole();
    void buildTicket();
    void productAnalysis_data();
    void productAnalysis();
    void productAnalysisReadError();
    void asPdf();
};

// On 30 June 2024, for charges up to 31 May.
void TstReports::statement() {
    Fixture f;
    f.company([](DefaultsRecord &def) {
        // Two address lines, the city line and the phone line fill the block's four lines, so the
        // fax and e-mail set below must not show up in the expected page.
        def.ADD1 = "100 Main Street";
        def.ADD2 = "Suite 4";
        def.CITY = "Springfield";
        def.STATE = "IL";
        def.ZIPCODE = "62701";
        def.PHONE1 = "(217)555-0100";
        def.PHONE2 = "(217)555-0101";
        def.FAX = "(217)555-0102";
        def.EMAIL = "sales@acme.example";
        def.BillingComments = QString("Thank you.");
        def.Bill30Comments = QString("Your account is past due.");
        def.Bill90Comments = QString("Your account is seriously past due.");
    });
    f.customer("Baker Supply");
    OrdersRecord order;
    order.OrdNum = 7;
    order.InvoiceNum = 1001;
    order.Status = "I";
    // The charge with invoice 1001 is described by this reference, not by its own reason
    // "Invoice".
    order.REFERENCE = "Spring order";
    QCOMPARE(addRecord<Orders>(f.data.context(), order), Condition::Ok);
    // The ages are counted to 30 June and sit on the limits: 31 May is 30 days old and still
    // Current, while 1 May is 60 days old and still +30. 15 March, at 107 days, is +90.
    f.charge("Baker Supply", day(2024, 5, 31), "100.00", 1001, "Invoice");
    f.charge("Baker Supply", day(2024, 5, 1), "100.00", 0, "Service call");
    f.charge("Baker Supply", day(2024, 3, 15), "50.00", 0, "Parts");
    f.charge("Baker Supply", day(2024, 6, 10), "75.00", 0, "After the end date");
    // Dated after the end date, yet applied, since the date limits charges and not payments. The
    // 120.00 takes the 50.00 of +90, finds +60 empty and takes 70.00 of the 100.00 in +30. That
    // leaves 100.00 Current, 30.00 in +30 and 130.00 due.
    f.payment("Baker Supply", day(2024, 6, 20), "120.00", "120.00").COMMENTS = "On account";
    globals().HiDate1 = day(2024, 5, 31);

    CustomerStatements statements(f.ctx);
    // A fixed aging day keeps the buckets the same whenever the test is run.
    statements.charges.agedOn = day(2024, 6, 30);
    ScriptedAnswerer answers;
    const PageModel pages = f.run(statements.description);
    QCOMPARE(answers.captions(), QStringList());
    QCOMPARE(pages.pageCount(), 1);
    // The printed date is the real day even though the aging day is fixed, so it has to be worked
    // out here.
    const QString date = ReportPicture::shown(qint64(DateTime::today()), u"d2");
    const QStringList expected = {
        "Statement  Make Check Payable to:  Acme Supply",
        "100 Main Street",
        "Suite 4",
        "Springfield, IL  62701",
        "Date:  " + date,
        "(217)555-0100 - (217)555-0101",
        "Baker Supply",
        "1 Main St",
        "Peoria, IL  61602",
        "Date  Invoice#  Description  Amount  Balance Due",
        "3/15/2024  0  Parts  $50.00  $50.00",
        "5/01/2024  0  Service call  $100.00  $100.00",
        "5/31/2024  1001  Spring order  $100.00  $100.00",
        "Payments to Apply",
        "Date  Method  Comments  Amount  Unused",
        "6/20/2024  Check  On account  $120.00  $120.00",
        "Current  +30 Days  +60 Days  +90 Days  Total Due",
        "$100.00  $30.00  $0.00  $0.00  $130.00",
        "Negative Value Indicates Credit",
        "Your account is past due.",
        "Customer:  Baker Supply",
        "Total Due:  $130.00",
        "Payment Amount:  __________________________",
        "Please return this coupon with payment",
    };
    // Compares the whole page, so an extra line fails as well as a missing one. The past due text
    // is the 30-day comment, because +30 is the oldest bucket still holding money.
    QCOMPARE(pages.pages().first().lines(), expected);
    // The coupon stands at its place near the foot of the page.
    QCOMPARE(find(pages.pages().first(), "Customer:")->rect.top(), 8740 + 150);
}

void TstReports::statementsByCustomer() {
    Fixture f;
    f.customer("Acme", "1 Main St", "Unit 9");
    // Customers without charges between them are passed over.
    f.customer("Baker Co", "2 Side St");
    // Has a customer record and a payment but no charge, so it must get no page.
    f.customer("Dixon", "3 Back St");
    const Long today = DateTime::today();
    globals().HiDate1 = today;
    // One customer whatever the letter case its charges and payments name it with.
    f.charge("Acme", today - 100, "40.00");
    // Current gets this 60.00 and +90 the 40.00 from 100 days ago. The payment of 30.00 goes to
    // the oldest first, which leaves 10.00 in +90 and 70.00 due.
    f.charge("ACME", today - 5, "60.00");
    f.charge("acme", today - 2, "0.00", 0, "Nothing owed");
    f.payment("acme", today - 1, "30.00", "30.00");
    // Payments alone make no statement.
    f.payment("Dixon", today - 1, "10.00", "10.00");
    // Without its customer record the statement goes by the charge's name, payments and all.
    f.charge("Zeta Works", today - 40, "25.00");
    // The charge is 40 days old and stands in +30, so 25.00 less 5.00 leaves 20.00 there. The
    // payment's name differs in letter case from the charge's, and no customer record joins the
    // two.
    f.payment("zeta works", today, "5.00", "5.00");
    ScriptedAnswerer answers;
    CustomerStatements statements(f.ctx);
    const PageModel pages = f.run(statements.description);
    QCOMPARE(pages.pageCount(), 2);
    const QStringList acme = pages.pages().at(0).lines();
    // A single heading shows that the three spellings were not split into several statements.
    QCOMPARE(acme.filter("Customer:"), QStringList{"Customer:  Acme"});
    // A charge with nothing unpaid is still listed, though it adds nothing to the buckets.
    QVERIFY(acme.contains(ReportPicture::shown(qint64(today - 2), u"d2") +
                          "  0  Nothing owed  $0.00  $0.00"));
    // filter() counts lines, not hits: the payment's line holds $30.00 twice, as amount and as
    // unused.
    QCOMPARE(acme.filter("$30.00").size(), 1); // the payment, applied once
    QVERIFY(acme.contains("$60.00  $0.00  $0.00  $10.00  $70.00"));
    QVERIFY(acme.contains("Total Due:  $70.00"));
    const QStringList zeta = pages.pages().at(1).lines();
    QCOMPARE(zeta.filter("Customer:"), QStringList{"Customer:  Zeta Works"});
    QVERIFY(zeta.contains("$0.00  $20.00  $0.00  $0.00  $20.00"));
    // The leading blank matters: " St" finds street lines such as "1 Main St" but not a line that
    // begins with "Statement".
    QCOMPARE(zeta.filter(" St").size(), 0);
    const qsizetype street = acme.indexOf("1 Main St");
    QVERIFY(street > 0);
    // The second address line stands between the street and the city when it is filled; a blank
    // one leaves no gap, as the page in statement() shows.
    QCOMPARE(acme.mid(street, 3), (QStringList{"1 Main St", "Unit 9", "Peoria, IL  61602"}));
    QCOMPARE(allLines(pages).filter("Dixon").size(), 0);
}

void TstReports::paymentsUnreadable() {
    Fixture f;
    const Long today = DateTime::today();
    globals().HiDate1 = today;
    f.charge("Acme", today, "40.00");
    f.charge("Baker", today, "60.00");
    f.payment("Acme", today, "10.00", "10.00");
    // Written here, ahead of the loop, so that run() finds an empty queue in both passes and does
    // not touch the file that the first pass closed.
    f.addPayments();
    // Statements and aging summary both apply the payments at a customer's end, so both have to
    // stop in the same way.
    for (const bool summary : {false, true}) {
        ScriptedAnswerer answers;
        CustomerStatements statements(f.ctx);
        AgingSummary aging(f.ctx);
        // The cast gives both arms one reference type, so `d` is the report's own description and
        // the pick set below reaches the run.
        ReportDescription &d =
            summary ? static_cast<ReportDescription &>(aging.description) : statements.description;
        // The payments file goes away under the run before the first customer ends.
        d.pick = [&] {
            f.ctx.file<Payments>().close();
            return true;
        };
        // No output is expected although charges were read: figures without their payments would
        // be too high.
        const PageModel pages = f.run(d, Output::None);
        QCOMPARE(answers.captions(), QStringList{"ERROR"});
        QCOMPARE(answers.last().text, "Payments file not open");
        QCOMPARE(f.ctx.GlobalResponse, 2);
    }
    // The wording for a locked file is checked on the function itself, with a status made up for
    // it, as no run here meets a held record.
    QCOMPARE(paymentsReadError({Condition::RecordHeld, 0, {}}), "Payments file locked");
}

void TstReports::agingSummary() {
    Fixture f;
    const Long today = DateTime::today();
    globals().HiDate1 = today;
    f.customer("A Corp");
    f.customer("B Corp");
    f.charge("A Corp", today - 120, "100.00", 0, "Old work");
    f.charge("B Corp", today - 95, "40.00", 0, "Older work");
    f.charge("B Corp", today - 3, "50.00", 0, "New work");
    // Takes the 40.00 of +90 first and the other 30.00 from Current, which leaves B Corp 20.00
    // Current and nothing older.
    f.payment("B Corp", today - 1, "70.00", "70.00");
    AgingSummary summary(f.ctx);
    ScriptedAnswerer answers;
    const PageModel pages = f.run(summary.description);
    QVERIFY(pages.landscape());
    const QString shownDay = ReportPicture::shown(qint64(today - 1), u"d2");
    const QStringList lines = pages.pages().first().lines();
    const qsizetype first = lines.indexOf("Customer:  A Corp");
    QVERIFY(first > 0);
    // Compares everything from the first customer to the end of the page. The payment is printed
    // as a negative charge, and the grand totals add the customers' remaining figures: 20.00
    // Current and 100.00 in +90 make 120.00.
    QCOMPARE(lines.mid(first),
             (QStringList{
                 "Customer:  A Corp",
                 ReportPicture::shown(qint64(today - 120), u"d2") + "  Old work  $100.00",
                 "$0.00  $0.00  $0.00  $100.00  $100.00",
                 "Customer:  B Corp",
                 ReportPicture::shown(qint64(today - 95), u"d2") + "  Older work  $40.00",
                 ReportPicture::shown(qint64(today - 3), u"d2") + "  New work  $50.00",
                 shownDay + "  Check  $70.00  $-70.00",
                 "$20.00  $0.00  $0.00  $0.00  $20.00",
                 "Grand Totals:  $20.00  $0.00  $0.00  $100.00  $120.00",
             }));
    QVERIFY(lines.contains("Date  Description or Payment Method  Payment  Charge  Current  "
                           "+30 Days  +60 Days  +90 Days  Total Due"));

    // Nothing passes: neither customer nor grand totals, and nothing to preview.
    globals().HiDate1 = today - 200;
    // A new answerer for the second run, so that its list holds only the boxes of that run.
    ScriptedAnswerer empty;
    AgingSummary none(f.ctx);
    // The oldest charge is 120 days old and the end date 200 days back, so no charge passes, and B
    // Corp's payment alone brings up no customer.
    QVERIFY(f.run(none.description, Output::None).isEmpty());
    QCOMPARE(empty.captions(), QStringList{"NOTE..."});
}

void TstReports::paymentsReceived() {
    Fixture f;
    f.payment("Baker", day(2024, 3, 2), "25.00", "0.00", "Cash").COMMENTS = "Counter sale";
    // Only part of this payment is unapplied, but the report sums whole amounts, so it counts with
    // 100.00 and not with 40.00.
    PaymentsRecord &check = f.payment("Acme", day(2024, 3, 5), "100.00", "40.00", "Check");
    check.CHECKNUM = "1234";
    check.BANKID = "FNB";
    // Entered after the check though dated before it: the expected order comes from method and
    // date, not from the ids.
    PaymentsRecord &card = f.payment("Acme", day(2024, 3, 1), "30.00", "0.00", "Credit");
    card.CCNUM = "4111111111111111";
    card.EXPDATE = day(2026, 12, 1);
    card.CCAUTH = "A1B2";
    // Has no bank id, so its line ends in a bare "BankID#".
    f.payment("Acme", day(2024, 3, 9), "5.00", "5.00", "Check").CHECKNUM = "1235";
    // The key orders methods without letter case, and the groups go with it.
    f.payment("Acme", day(2024, 3, 7), "6.00", "0.00", "CHECK").COMMENTS = "Wire";
    f.payment("Acme", day(2024, 4, 1), "99.00", "99.00", "Cash"); // after the range
    Globals &glo = globals();
    glo.LowDate1 = day(2024, 3, 1);
    glo.HiDate1 = day(2024, 3, 31);
    PaymentsReceived report(f.ctx);
    ScriptedAnswerer answers;
    const PageModel pages = f.run(report.description);
    const QStringList lines = pages.pages().first().lines();
    QVERIFY(lines.contains("3/01/2024 to 3/31/2024"));
    const qsizetype first = lines.indexOf("Payment Method:  Cash");
    QVERIFY(first > 0);
    // "CHECK" is grouped with "Check" but prints its comment "Wire", because paymentText()
    // compares the method with letter case. The group adds 100.00, 6.00 and 5.00 to 111.00, and
    // with 25.00 cash and 30.00 by card the run comes to 166.00. Masking leaves the last four
    // characters, so the four of the authorisation show whole.
    QCOMPARE(lines.mid(first), (QStringList{
                                   "Payment Method:  Cash",
                                   "3/02/2024  Baker  Counter sale  $25.00",
                                   "Total:  $25.00",
                                   "Payment Method:  Check",
                                   "3/05/2024  Acme  Check# 1234, BankID# FNB  $100.00",
                                   "3/07/2024  Acme  Wire  $6.00",
                                   "3/09/2024  Acme  Check# 1235, BankID#  $5.00",
                                   "Total:  $111.00",
                                   "Payment Method:  Credit",
                                   "3/01/2024  Acme  Card# ************1111, Exp. ***2026, "
                                   "Auth# A1B2  $30.00",
                                   "Total:  $30.00",
                                   "Grand Total:  $166.00",
                               }));

    // A range that ends before it begins reads nothing and says nothing of the dates.
    glo.LowDate1 = day(2024, 3, 31);
    // Now the end lies before the beginning; the payments of the first run are still in the file,
    // so an empty result can only come from the range.
    glo.HiDate1 = day(2024, 3, 1);
    ScriptedAnswerer inverted;
    PaymentsReceived none(f.ctx);
    QVERIFY(f.run(none.description, Output::None).isEmpty());
    // The one box is the note also shown for an empty aging summary, with no word about the range
    // itself.
    QCOMPARE(inverted.captions(), QStringList{"NOTE..."});
}

// Sums past the width of the payments' own fields print every digit.
void TstReports::wideTotalsPrintWhole() {
    Fixture f;
    // Eleven digits stand before the point; two such payments need twelve.
    f.payment("Acme", day(2024, 3, 2), "99999999999.99", "0.00", "Cash");
    f.payment("Acme", day(2024, 3, 3), "99999999999.99", "0.00", "Cash");
    globals().LowDate1 = day(2024, 3, 1);
    globals().HiDate1 = day(2024, 3, 31);
    PaymentsReceived report(f.ctx);
    ScriptedAnswerer answers;
    const QStringList lines = f.run(report.description).pages().first().lines();
    // The two payments share one method, so the group's total and the grand total are the same
    // sum.
    QVERIFY(lines.contains("Total:  $199,999,999,999.98"));
    QVERIFY(lines.contains("Grand Total:  $199,999,999,999.98"));
}

void TstReports::buildTicket() {
    Fixture f;
    // The ticket carries no company data: it prints without the company's record.
    f.noCompany();
    f.customer("Baker Supply");
    SalesmenRecord sp;
    // The order names its salesperson by these initials; the ticket prints the name and not the
    // initials.
    sp.Initials = "PJ";
    sp.Name = "Pat Jones";
    QCOMPARE(addRecord<Salesmen>(f.data.context(), sp), Condition::Ok);
    OrdersRecord order;
    order.OrdNum = 12;
    order.Status = "Q";
    order.OrdDate = day(2024, 3, 1);
    order.CustName = "Baker Supply";
    order.Salesperson = "PJ";
    order.LISTSUB = money("40.00");
    order.DISCOUNT = money("4.00");
    // Must stay out of the result: sold for is 40.00 less 4.00, so 36.00, with no shipping in it.
    order.SHIPPING = money("9.00");
    order.Notes = QString("Rush job");
    QCOMPARE(addRecord<Orders>(f.data.context(), order), Condition::Ok);
    const auto line = [&](Long iteNum, Long ordNum, const char *part, const char *qty,
                          const char *cost) {
        ItemsOrdRecord ite;
        ite.IteNum = iteNum;
        ite.OrdNum = ordNum;
        ite.PartNum = part;
        ite.DESCRIPTION = QString::fromLatin1(part) + " part";
        ite.QTY = money(qty);
        // Costs carry four decimals, unlike the other amounts, and are printed with all four.
        ite.COST = Decimal::fromString(QString::fromLatin1(cost), 4);
        QCOMPARE(addRecord<ItemsOrd>(f.data.context(), ite), Condition::Ok);
    };
    // Two at 10.00 and one at 7.50 give the estimated cost of 27.50. Against 36.00 that is a
    // profit of 8.50; the line of order 13 would show at once as 5.00 more cost.
    line(1, 12, "W-1", "2.00", "10.0000");
    line(2, 12, "B-2", "1.00", "7.5000");
    line(3, 13, "X-9", "5.00", "1.0000"); // another order's
    for (const char *part : {"W-1", "B-2"}) {
        ProductsRecord prd;
        prd.PartNum = part;
        QCOMPARE(addRecord<Products>(f.data.context(), prd), Condition::Ok);
    }
    // "Gone Vendor" is left out on purpose; a product link further down names it.
    for (const char *name : {"Nuts Inc", "Bolts Ltd"}) {
        VendorsRecord ven;
        ven.Name = name;
        ven.PHONE1 = "(800)555-0100";
        ven.EXTENSION = "12";
        QCOMPARE(addRecord<Vendors>(f.data.context(), ven), Condition::Ok);
    }
    Long vprId = 0;
    const auto venProd = [&](const char *part, const char *vendor, const char *venPart) {
        VenProdsRecord vpr;
        vpr.VPRId = ++vprId;
        vpr.PartNum = part;
        vpr.Vendor = vendor;
        vpr.VenPartNum = venPart;
        QCOMPARE(addRecord<VenProds>(f.data.context(), vpr), Condition::Ok);
    };
    // The links are numbered in the order of these calls, and W-1's vendors are expected on the
    // ticket in that order.
    venProd("W-1", "Nuts Inc", "NI-1");
    venProd("w-1", "bolts ltd", "BL-1");   // linked as names link, without letter case
    venProd("B-2", "Gone Vendor", "GV-2"); // ends the part's vendors
    // This vendor exists, but it comes after the missing one and so must not be printed: B-2's
    // line is followed directly by the estimated cost.
    venProd("B-2", "Nuts Inc", "NI-2");
    // The ticket takes its order from the thread context, so the number has to be set before the
    // run.
    f.ctx.OrdNum = 12;

    BuildTicket ticket(f.ctx);
    ScriptedAnswerer answers;
    const PageModel pages = f.run(ticket.description);
    QCOMPARE(answers.captions(), QStringList());
    const QStringList lines = pages.pages().first().lines();
    // The page's first line is skipped; all that follows is compared to the end.
    QCOMPARE(lines.mid(1), (QStringList{
                               "Order Detail Ticket (Build Ticket)",
                               "Customer:  Baker Supply  Phone#:  (309)555-0199",
                               "Salesperson:  Pat Jones  Fax#:  (309)555-0198",
                               "Order Date:  3/01/2024",
                               "Qty  Part#  Description  Cost",
                               "2.00  W-1  W-1 part  $10.0000",
                               "Vendor:  Nuts Inc  Phone#:  (800)555-0100  Ext.  12",
                               "Vendor Part#:  NI-1",
                               "Vendor:  Bolts Ltd  Phone#:  (800)555-0100  Ext.  12",
                               "Vendor Part#:  BL-1",
                               "1.00  B-2  B-2 part  $7.5000",
                               "Estimated Cost:  $27.50  Comments:  Rush job",
                               "Sold For:  $36.00",
                               "Profit:  $8.50",
                           }));

    // An order without lines prints nothing.
    f.ctx.OrdNum = 77;
    ScriptedAnswerer empty;
    BuildTicket none(f.ctx);
    QVERIFY(f.run(none.description, Output::None).isEmpty());
}

void TstReports::productAnalysis_data() {
    // Each row runs productAnalysis() once, with a fixture of its own. The same sales back both
    // rows: "D" sums the lines' totals (50.00 and 30.00) and "Q" their quantities (2.00 and 1.00).
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QStringList>("values"); // March 2024, February 2025, the total
    QTest::addColumn<QString>("subtitle");
    QTest::newRow("dollars") << "D" << QStringList{"50.00", "30.00", "80.00"}
                             << "03/2024 - 02/2025, Showing Dollars";
    QTest::newRow("quantity") << "Q" << QStringList{"2.00", "1.00", "3.00"}
                              << "03/2024 - 02/2025, Showing Qty Sold";
}

void TstReports::productAnalysis() {
    QFETCH(QString, measure);
    QFETCH(QStringList, values);
    QFETCH(QString, subtitle);
    Fixture f;
    // Z-2 gets no sale at all and still has to print, with thirteen zeros.
    for (const char *part : {"W-1", "Z-2"}) {
        ProductsRecord prd;
        prd.PartNum = part;
        prd.Group = "Widgets";
        prd.Description = QString::fromLatin1(part) + " widget";
        QCOMPARE(addRecord<Products>(f.data.context(), prd), Condition::Ok);
    }
    const auto sale = [&](Long ordNum, const char *status, Long date, const char *part,
                          const char *qty, const char *total) {
        // Adds an order with a single line; the order's number also serves as the line's id, so it
        // must differ from call to call.
        OrdersRecord ord;
        ord.OrdNum = ordNum;
        ord.Status = status;
        ord.OrdDate = date;
        ord.CustName = "Acme";
        QCOMPARE(addRecord<Orders>(f.data.context(), ord), Condition::Ok);
        ItemsOrdRecord ite;
        ite.IteNum = ordNum;
        ite.OrdNum = ordNum;
        ite.PartNum = part;
        ite.QTY = money(qty);
        ite.TOTAL = money(total);
        QCOMPARE(addRecord<ItemsOrd>(f.data.context(), ite), Condition::Ok);
    };
    // The last day of the first month, which belongs to column 0.
    sale(1, "I", day(2024, 3, 31), "W-1", "2.00", "50.00");
    // Falls in the twelfth month and names the part in lower case, yet has to count for W-1.
    sale(2, "I", day(2025, 2, 2), "w-1", "1.00", "30.00");
    sale(3, "Q", day(2024, 4, 2), "W-1", "9.00", "900.00"); // quoted only
    sale(4, "I", day(2024, 2, 29), "W-1", "4.00", "40.00"); // before the period
    // A line whose order is gone counts for nothing.
    ItemsOrdRecord orphan;
    // No order has this number, so the line has neither a date nor a status to be counted by.
    orphan.IteNum = 99;
    orphan.OrdNum = 99;
    orphan.PartNum = "W-1";
    orphan.QTY = money("3.00");
    orphan.TOTAL = money("3.00");
    QCOMPARE(addRecord<ItemsOrd>(f.data.context(), orphan), Condition::Ok);
    Globals &glo = globals();
    glo.LowDate1 = day(2024, 3, 15); // as typed: the run takes its whole month
    // Left at 0 for the run to fill in; the checks below expect the last day of February 2025.
    glo.HiDate1 = 0;
    glo.Dollars = measure;

    ProductSalesAnalysis analysis(f.ctx);
    ScriptedAnswerer answers;
    const PageModel pages = f.run(analysis.description);
    QVERIFY(pages.landscape());
    QCOMPARE(DateTime::toDate(glo.LowDate1), QDate(2024, 3, 1));
    QCOMPARE(DateTime::toDate(glo.HiDate1), QDate(2025, 2, 28));
    const QStringList lines = pages.pages().first().lines();
    QVERIFY(lines.contains(subtitle));
    QVERIFY(lines.contains("03/2024  04/2024  05/2024  06/2024  07/2024  08/2024  09/2024  "
                           "10/2024  11/2024  12/2024  01/2025  02/2025  Total"));
    // The ten months between March 2024 and February 2025, in which nothing counted was sold.
    const QString zeros = QStringList(10, "0.00").join("  ");
    const QString w1 = values.at(0) + "  " + zeros + "  " + values.at(1) + "  " + values.at(2);
    const qsizetype at = lines.indexOf("W-1  Widgets  W-1 widget");
    QVERIFY(at > 0);
    // The row that closes the page, over all products, equals W-1's, because Z-2 adds only zeros.
    // The quoted order, the one before the period and the orphan line would each change it.
    QCOMPARE(lines.mid(at), (QStringList{"W-1  Widgets  W-1 widget", w1, "Z-2  Widgets  Z-2 widget",
                                         QStringList(13, "0.00").join("  "), w1}));
}

// A read of the order lines that fails leaves no total short: the run ends as a read error.
void TstReports::productAnalysisReadError() {
    Fixture f;
    ProductsRecord prd;
    prd.PartNum = "W-1";
    QCOMPARE(addRecord<Products>(f.data.context(), prd), Condition::Ok);
    globals().LowDate1 = day(2024, 3, 1);
    ProductSalesAnalysis analysis(f.ctx);
    // pick runs before the order lines are read, so closing the file here makes that read fail
    // while the products are still there.
    analysis.description.pick = [&] {
        f.ctx.file<ItemsOrd>().close();
        return true;
    };
    ScriptedAnswerer answers;
    QVERIFY(f.run(analysis.description, Output::None).isEmpty());
    QCOMPARE(answers.captions(), QStringList{"Record Retrieval Error"});
    // The message has to name the file that failed, not just say that a read did.
    QVERIFY(answers.texts().first().contains("itemsord.tps"));

    // Without a begin date there is no period to run.
    globals().LowDate1 = 0;
    ProductSalesAnalysis undated(f.ctx);
    ScriptedAnswerer none;
    QVERIFY(f.run(undated.description, Output::None).isEmpty());
    // No box at all, unlike a run that finds no records and shows its note.
    QCOMPARE(none.captions(), QStringList());
}

// What a user gets as PDF from the preview.
void TstReports::asPdf() {
    Fixture f;
    const Long today = DateTime::today();
    globals().HiDate1 = today;
    f.customer("Baker Supply");
    // Ten days old and without a payment, so the balance due and the total due are both 80.00.
    f.charge("Baker Supply", today - 10, "80.00", 0, "Repair work");
    CustomerStatements statements(f.ctx);
    ScriptedAnswerer answers;
    const QString statementPdf = f.data.folder() + "/statement.pdf";
    QVERIFY(PageRenderer::savePdf(f.run(statements.description), statementPdf));
    const QString statement = pdfText(statementPdf);
    // Only single texts are looked for, since the order in which a PDF gives back its text need
    // not follow the lines of the page.
    for (const char *text : {"Statement", "Repair work", "Total Due:", "$80.00",
                             "Please return this coupon with payment"})
        QVERIFY2(statement.contains(text), text);

    OrdersRecord order;
    order.OrdNum = 5;
    // With no discount set, sold for is the full 30.00. Three at 4.25 cost 12.75, which leaves the
    // profit of 17.25 looked for below.
    order.LISTSUB = money("30.00");
    QCOMPARE(addRecord<Orders>(f.data.context(), order), Condition::Ok);
    ItemsOrdRecord ite;
    ite.IteNum = 1;
    ite.OrdNum = 5;
    ite.PartNum = "GEAR-7";
    ite.DESCRIPTION = "Gear";
    ite.QTY = money("3.00");
    ite.COST = Decimal::fromString(u"4.2500", 4);
    QCOMPARE(addRecord<ItemsOrd>(f.data.context(), ite), Condition::Ok);
    f.ctx.OrdNum = 5;
    BuildTicket ticket(f.ctx);
    const QString ticketPdf = f.data.folder() + "/ticket.pdf";
    QVERIFY(PageRenderer::savePdf(f.run(ticket.description), ticketPdf));
    const QString text = pdfText(ticketPdf);
    // The cost is looked for with four decimals and the sums with two, as the ticket prints them.
    for (const char *shown : {"Order Detail Ticket (Build Ticket)", "GEAR-7", "$4.2500",
                              "Estimated Cost:", "$12.75", "Sold For:", "$30.00", "$17.25"})
        QVERIFY2(text.contains(shown), shown);
}

// Supplies main(). The test class is declared in this source file and not in a header, so the moc
// output for its Q_OBJECT has to be included after it.
QTEST_MAIN(TstReports)

#include "tst_reports.moc"
