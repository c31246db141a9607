// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/applied.h"
#include "vtrgl/records/charges.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/records/itemsord.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/payments.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/serials.h"
#include "vtrgl/services/companydefaults.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/pdffiles.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr1/reports/quoteprint.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrr1;

using Button = Message::Button;
using Output = ReportRun::Output;

namespace {

Decimal money(const char *text) {
    return Decimal::fromString(QString::fromLatin1(text), 2);
}

// Date fields in the records hold a day number, not a QDate, so every date a test stores goes
// through this conversion.
Long day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

// An invoice of two lines for a company customer who is billed through another one: a
// product with comments and two serial numbers, a line without a product but with its own
// comment, and a charge paid in part by a cash down payment applied in two rows and a card.
struct Fixture : ReportData {
    // Built from the base's data, which C++ constructs before this member. The fixture's records
    // are added through data.context(), while the print and the change helpers below work on this
    // context, over the same database.
    ThreadContext ctx{data.db()};

    Fixture() {
        FileContext &store = data.context();
        // The company's name is not among the fields set here. The letterhead tests still expect
        // "Acme Supply", so that name comes from the defaults record that ReportData starts with.
        company([](DefaultsRecord &def) {
            def.ADD1 = "100 Main Street";
            def.ADD2 = "Suite 4";
            def.CITY = "Springfield";
            def.STATE = "IL";
            def.ZIPCODE = "62701";
            def.PHONE1 = "(217)555-0100";
            def.PHONE2 = "(217)555-0101";
            def.FAX = "(217)555-0102";
            def.EMAIL = "sales@acme.example";
            def.WEBADR = "www.acme.example";
            // One switch for each part of the letterhead, all on here. letterhead() sets them one
            // by one from its data rows.
            def.PRINTNAME = def.PRINTADDRESS = def.PRINTPHONE = def.PRINTEMAIL = def.PRINTWWW = 1;
            // With "C" the unit prices are expected at two decimals, as in $100.00. unitPrice()
            // goes through the other settings.
            def.ROUNDPC = "C";
            // With this at 1 the invoice is expected to end with the "generated with" line and the
            // referral number. The tests that set it to 0 expect the bare page number as the last
            // line.
            def.INVOICEAD = 1;
            def.InvComments = QString("Thank you for your business.");
        });

        CustomerRecord baker;
        baker.Name = "Baker Supply";
        baker.COMPANY = 1;
        baker.FNAME = "Dana";
        baker.LNAME = "Baker";
        baker.ADDRESS1 = "12 Oak Lane";
        baker.CITY = "Peoria";
        baker.STATE = "IL";
        baker.ZipCode = "61602";
        baker.PHONE1 = "(309)555-0199";
        baker.PHONE2 = "(309)555-0198";
        // BillTo refers to the other customer by name, so it must match the Name of the holdings
        // record below exactly. This is what makes the two address blocks of the invoice differ:
        // shipped to Baker Supply, billed to Baker Holdings.
        baker.BillTo = "Baker Holdings";
        QCOMPARE_EQ(addRecord<Customer>(store, baker), Condition::Ok);
        // Has no first or last name, so its address block is expected to end with a bare "ATTN:".
        // Its phone number appears in none of the expected blocks: a bill-to taken from another
        // customer prints without phones, whereas a customer billed itself prints them.
        CustomerRecord holdings;
        holdings.Name = "Baker Holdings";
        holdings.COMPANY = 1;
        holdings.ADDRESS1 = "1 Tower Plaza";
        holdings.ADDRESS2 = "Floor 9";
        holdings.CITY = "Chicago";
        holdings.STATE = "IL";
        holdings.ZipCode = "60601";
        holdings.PHONE1 = "(312)555-0142";
        QCOMPARE_EQ(addRecord<Customer>(store, holdings), Condition::Ok);

        ProductsRecord widget;
        widget.PartNum = "WIDGET-1";
        widget.Description = "Widget";
        // Expected under the first order line, which has no comment of its own.
        widget.Comments = QString("Heavy-duty widget, zinc plated.");
        QCOMPARE_EQ(addRecord<Products>(store, widget), Condition::Ok);

        OrdersRecord order;
        order.OrdNum = 12;
        order.InvoiceNum = 1005;
        order.Status = "I";
        order.OrdDate = day(2024, 3, 1);
        order.CustName = "Baker Supply";
        order.SHIPVIA = "UPS Ground";
        order.SHIPTRAK = "1Z999";
        order.TERMS = "Net 30";
        order.PONUM = "PO-77";
        order.Notes = QString("Deliver to dock 2");
        // The order's figures agree with each other: 250.00 less the 10% discount of 25.00 is
        // 225.00, tax is 8.25% of the undiscounted 250.00, 20.625 rounded to 20.63, and 225.00 +
        // 20.63 + 7.50 shipping gives the total of 253.13. Change one and the others, the charge
        // below and the expected texts have to follow.
        order.LISTSUB = money("250.00");
        order.SUBTOTAL = money("250.00");
        order.DISCOUNTPCT = money("10.00");
        order.DISCOUNT = money("25.00");
        order.SLSTAXRATE1 = Decimal::fromString(u"8.25", 4);
        order.SLSTAXABLE1 = money("250.00");
        order.SALESTAX1 = money("20.63");
        order.SHIPPING = money("7.50");
        order.TOTAL = money("253.13");
        order.DOWNPAYMENT = money("50.00");
        QCOMPARE_EQ(addRecord<Orders>(store, order), Condition::Ok);

        // The two line totals, 200.00 and 50.00, add up to the order's subtotal. WIDGET-1 has a
        // product record and SVC has none, so the second line must print from the order line
        // alone.
        addLine(1, 12, "WIDGET-1", "Widget, large", "2.00", "100.00", "200.00");
        addLine(2, 12, "SVC", "Installation", "1.00", "50.00", "50.00", "Installed on site by Pat");
        for (const char *serial : {"SN-0001", "SN-0002"}) {
            SerialsRecord ser;
            ser.IteNum = 1;
            ser.SerialNumber = serial;
            QCOMPARE_EQ(addRecord<Serials>(store, ser), Condition::Ok);
        }

        ChargesRecord charge;
        charge.Id = 1;
        charge.Customer = "Baker Supply";
        // The charge is tied to the order by invoice number. invoiceWithoutCharge() moves the
        // order to another number to break that tie.
        charge.InvoiceNum = 1005;
        charge.Date = day(2024, 3, 1);
        charge.AMOUNT = money("253.13");
        // What is left after the four applications below: 30.00 + 20.00 + 30.00 + 5.00 = 85.00,
        // and 253.13 - 85.00 = 168.13.
        charge.UNPAIDBAL = money("168.13");
        QCOMPARE_EQ(addRecord<Charges>(store, charge), Condition::Ok);

        PaymentsRecord cash;
        cash.Id = 1;
        cash.Customer = "Baker Supply";
        cash.Applied = 1;
        cash.Date = day(2024, 3, 1);
        cash.Method = "Cash";
        cash.AMOUNT = money("50.00");
        QCOMPARE_EQ(addRecord<Payments>(store, cash), Condition::Ok);
        PaymentsRecord card;
        card.Id = 2;
        card.Customer = "Baker Supply";
        card.Applied = 1;
        card.Date = day(2024, 3, 15);
        card.Method = "Credit";
        // The print must mask the card's details: the number is expected as twelve asterisks and
        // 1111, the expiry of December 2026 as *2/26, and the authorization as ****C3D4.
        card.CCNUM = "4111111111111111";
        card.EXPDATE = day(2026, 12, 1);
        card.CCAUTH = "A1B2C3D4";
        card.AMOUNT = money("30.00");
        QCOMPARE_EQ(addRecord<Payments>(store, card), Condition::Ok);

        // Splits the 50.00 cash payment in two. The print lists applications, not payments, so
        // this one payment gives two lines, of $30.00 and $20.00, with the same date and method.
        apply(1, 1, "30.00");
        apply(1, 1, "20.00");
        apply(2, 1, "30.00");
        // Its payment is gone: the amount still counts, the line does not print.
        apply(99, 1, "5.00");

        // The print takes the order to print from the thread's OrdNum, and so does the order()
        // helper. A test that wants another order changes this number before it calls print().
        ctx.OrdNum = 12;
    }

    // Changes the company defaults record as the company defaults access loads it.
    void company(const std::function<void(DefaultsRecord &)> &change) {
        FileUse use(ctx);
        File<Defaults> &def = use.use<Defaults>();
        // Leaves the defaults record current in this thread's Defaults file and returns 0 on
        // success. That is why change can edit def.rec() and put() can write it back without a get
        // here.
        QCOMPARE(GETCOMPANYDEFAULTS(ctx, 1), 0);
        change(def.rec());
        QCOMPARE(def.put(), Condition::Ok);
    }

    // Reads a customer by name, lets the test change the record and writes it back. The record is
    // cleared first so that nothing but the name is set when it serves as the key.
    void customer(const QString &name, const std::function<void(CustomerRecord &)> &change) {
        FileUse use(ctx);
        File<Customer> &cus = use.use<Customer>();
        cus.clear();
        cus.rec().Name = name;
        QCOMPARE(cus.get(Customer::byName), Condition::Ok);
        change(cus.rec());
        QCOMPARE(cus.put(), Condition::Ok);
    }

    // Changes the order that ctx.OrdNum points at, which is the one print() will read. Called
    // after OrdNum has been moved to a number without an order, its get would fail.
    void order(const std::function<void(OrdersRecord &)> &change) {
        FileUse use(ctx);
        File<Orders> &ord = use.use<Orders>();
        ord.clear();
        ord.rec().OrdNum = ctx.OrdNum;
        QCOMPARE(ord.get(Orders::byOrdNum), Condition::Ok);
        change(ord.rec());
        QCOMPARE(ord.put(), Condition::Ok);
    }

    // Quantity and total are kept at two decimals and the price at four. The total is stored as
    // given and not worked out from the other two, so the caller passes it already rounded: 10.00
    // at 12.3456 is 123.456, passed as 123.46.
    void addLine(Long iteNum, Long ordNum, const char *part, const char *description,
                 const char *qty, const char *price, const char *total,
                 const QString &comments = {}) {
        ItemsOrdRecord ite;
        ite.IteNum = iteNum;
        ite.OrdNum = ordNum;
        ite.PartNum = part;
        ite.DESCRIPTION = description;
        ite.QTY = money(qty);
        ite.PRICE = Decimal::fromString(QString::fromLatin1(price), 4);
        ite.TOTAL = money(total);
        ite.Comments = comments;
        QCOMPARE_EQ(addRecord<ItemsOrd>(data.context(), ite), Condition::Ok);
    }

    // Links a payment to a charge for part or all of its amount. Neither id is looked up, which
    // lets the fixture add a row for payment 99, a payment that does not exist.
    void apply(Long payId, Long chgId, const char *amount) {
        AppliedRecord app;
        app.PayId = payId;
        app.ChgId = chgId;
        app.AMOUNT = money(amount);
        QCOMPARE_EQ(addRecord<Applied>(data.context(), app), Condition::Ok);
    }

    // Runs the print to its pages, answering the warning about the missing default printer.
    PageModel print(ScriptedAnswerer &answers, Output expected = Output::Preview) {
        // The answer has to be waiting before the run starts, because the warning comes up inside
        // runToEnd().
        answers.answer(Button::Yes, "WARNING!");
        QuotePrint quotePrint(ctx);
        ReportRun run(ctx, quotePrint.description);
        // On failure QCOMPARE leaves the function with a plain return, which does not compile in
        // one that returns a PageModel. The lambda gives it a void function to leave, and the run
        // is still closed afterwards.
        [&] { QCOMPARE(run.runToEnd(), expected); }();
        PageModel pages = run.takePages();
        run.close(false);
        return pages;
    }
};

// Texts of the items that start at `x` (from the page's left edge), top to bottom, between
// the tops `from` (included) and `to`.
QStringList column(const Page &page, qreal x, qreal from, qreal to) {
    // The pointers refer to items inside the page, so the page must outlive this list. The texts
    // returned are separate strings.
    QList<const PageItem *> items;
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Kind::Text && item.rect.left() == x && item.rect.top() >= from &&
            item.rect.top() < to && !item.text.isEmpty())
            items.append(&item);
    // The sort is stable, so items at the same height keep the order in which the page holds them.
    // The left edge is compared exactly above, so x must be the very coordinate used by the
    // layout.
    std::stable_sort(items.begin(), items.end(), [](const PageItem *a, const PageItem *b) {
        return a->rect.top() < b->rect.top();
    });
    QStringList texts;
    for (const PageItem *item : items)
        texts.append(item->text);
    return texts;
}

// Returns the first text item that equals the text in full, not one that merely contains it, or
// nullptr when there is none. The pointer belongs to the page. Callers that go on to use the
// item's position or font rely on the text being there.
const PageItem *find(const Page &page, const QString &text) {
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

constexpr qreal leftMargin = 500;
// Left edge of the ship-to block, 4300 from the page's edge. The bill-to block starts at the left
// margin, so column() can read the two blocks apart although they share the same heights.
constexpr qreal shipToX = leftMargin + 3800;

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills the table for the
// slot of the same name, which then runs once per row, so the names must stay paired. Each test
// builds its own Fixture, so changes to the records do not carry over.
class TstQuotePrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void invoice();
    void quotation();
    void letterhead_data();
    void letterhead();
    void unitPrice_data();
    void unitPrice();
    void addresses_data();
    void addresses();
    void productCommentCut();
    void invoiceWithoutCharge();
    void filtersLeftOnLinkedFiles();
    void endsWithoutPages_data();
    void endsWithoutPages();
    void productUnreadable_data();
    void productUnreadable();
    void fromOrderForm();
};

void TstQuotePrint::invoice() {
    Fixture f;
    ScriptedAnswerer answers;
    const PageModel pages = f.print(answers);
    QCOMPARE(answers.captions(), QStringList{"WARNING!"});
    QCOMPARE(pages.pageCount(), 1);
    // In these lines, texts at the same height are joined from left to right with two spaces. The
    // address blocks therefore run into each other: "Chicago, IL 60601  ATTN: Dana Baker" is the
    // fourth bill-to line beside the third ship-to line.
    const QStringList expected = {
        "Acme Supply  Invoice",
        "100 Main Street",
        "Invoice# 1005",
        "Suite 4",
        "Springfield, IL 62701",
        "March 1, 2024",
        "(217)555-0100 - (217)555-0101 - Fax (217)555-0102",
        "sales@acme.example",
        "www.acme.example",
        "Bill To:  Ship To:",
        "Baker Holdings  Baker Supply",
        "1 Tower Plaza  12 Oak Lane",
        "Floor 9  Peoria, IL 61602",
        "Chicago, IL 60601  ATTN: Dana Baker",
        "ATTN:  (309)555-0199 - (309)555-0198",
        "Qty.  Part#  Description  Unit Price  Ext.",
        "2.00  WIDGET-1  Widget, large  $100.00  $200.00",
        "Heavy-duty widget, zinc plated.",
        "Serial #:  SN-0001",
        "Serial #:  SN-0002",
        "1.00  SVC  Installation  $50.00  $50.00",
        "Installed on site by Pat",
        "Shipped Via:  UPS Ground  Sub Total:  $250.00",
        "Shipment Track#:  1Z999  Shipping:  $7.50",
        "Terms:  Net 30  Handling:  $0.00",
        "Purchase Order#:  PO-77  COD:  $0.00",
        "Comments:  Deliver to dock 2  Discount:  10.00%  $25.00",
        "Surcharge:  0.00%  $0.00",
        "Sales Tax 1:  8.2500%  $20.63",
        "Sales Tax 2:  0.0000%  $0.00",
        "Order Total:  $253.13",
        // Both applications of the cash payment and the card; the application whose payment
        // is gone counts in the payments only.
        "Payments:  $85.00",
        "Balance Due:  $168.13",
        "Payment Information  Amount",
        "3/01/2024  Cash  $30.00",
        "3/01/2024  Cash  $20.00",
        "3/15/2024  Credit Card# ************1111  Exp: *2/26  Auth# ****C3D4  $30.00",
        "Thank you for your business.",
        "Dana Baker  Date",
        "This Invoice was generated with Vantorra.  Page:  1",
        "Referral # " + f.data.installation().referralNumber(),
    };
    QCOMPARE(pages.pages().first().lines(), expected);
    QCOMPARE(pages.title(), "Invoice 1005");
    // The expected referral line is built from the same call, so it would match an empty number
    // too. The length check rules that out.
    QCOMPARE(f.data.installation().referralNumber().size(), 8);
    // The letterhead's first line is the larger one.
    QCOMPARE(pages.fonts().at(find(pages.pages().first(), "Acme Supply")->font).points, 14);
}

void TstQuotePrint::filtersLeftOnLinkedFiles() {
    Fixture f;
    ScriptedAnswerer answers;
    // A list left these on the thread's files; the print reads a line's serial numbers and a
    // charge's applications whole all the same, and gives the filters back.
    const Filter noSerial = Filter().where(SER::IteNum, Filter::Compare::Equal, 999);
    const Filter noApplication = Filter().where(APP::ChgId, Filter::Compare::Equal, 999);
    // No order line or charge has the number 999. A print that kept these filters would find no
    // serial numbers and no applications, and the checks below would see no serial lines and no
    // $85.00.
    f.ctx.file<Serials>().setFilter(noSerial);
    f.ctx.file<Applied>().setFilter(noApplication);
    const QStringList lines = f.print(answers).pages().first().lines();
    QCOMPARE(lines.filter("Serial #:"), (QStringList{"Serial #:  SN-0001", "Serial #:  SN-0002"}));
    QVERIFY(lines.contains("Payments:  $85.00"));
    QCOMPARE(lines.filter("3/01/2024  Cash").size(), 2);
    // Compared after the print has closed its run: the filters must be back on the thread's files
    // exactly as they were set.
    QCOMPARE(f.ctx.file<Serials>().filter(), noSerial);
    QCOMPARE(f.ctx.file<Applied>().filter(), noApplication);
}

void TstQuotePrint::quotation() {
    Fixture f;
    // Status alone turns the invoice into a quote. The order keeps invoice number 1005 and its
    // charge, yet the title and heading must use order number 12 and nothing about payments may
    // print.
    f.order([](OrdersRecord &ord) { ord.Status = "Q"; });
    f.company([](DefaultsRecord &def) { def.INVOICEAD = 0; });
    ScriptedAnswerer answers;
    const PageModel pages = f.print(answers);
    QCOMPARE(pages.title(), "Quote 12");
    const QStringList lines = pages.pages().first().lines();
    QCOMPARE(lines.first(), "Acme Supply  Quote");
    QVERIFY(lines.contains("Quote# 12"));
    QVERIFY(lines.contains("Order Total:  $253.13"));
    // filter() matches parts of a line, so "Invoice" also rules out "Invoice# 1005", and "Payment"
    // covers both the "Payments:" total and the "Payment Information" heading.
    QCOMPARE(lines.filter("Invoice").size(), 0);
    QCOMPARE(lines.filter("Payment").size(), 0);
    QCOMPARE(lines.filter("Balance Due").size(), 0);
    QCOMPARE(lines.filter("Referral").size(), 0);
    QCOMPARE(lines.filter("generated with").size(), 0);
    QCOMPARE(lines.last(), "Page:  1");
}

void TstQuotePrint::letterhead_data() {
    QTest::addColumn<QString>("switches"); // N name, A address, P phone, E e-mail, W web
    QTest::addColumn<QStringList>("blank");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("all") << "NAPEW" << QStringList()
                         << QStringList{"Acme Supply",
                                        "100 Main Street",
                                        "Suite 4",
                                        "Springfield, IL 62701",
                                        "(217)555-0100 - (217)555-0101 - Fax (217)555-0102",
                                        "sales@acme.example",
                                        "www.acme.example"};
    // Whichever line comes first takes the place and the larger font of the name. Here that is the
    // street address.
    QTest::newRow("name off moves the rest up")
        << "APEW" << QStringList()
        << QStringList{"100 Main Street",       "Suite 4",
                       "Springfield, IL 62701", "(217)555-0100 - (217)555-0101 - Fax (217)555-0102",
                       "sales@acme.example",    "www.acme.example"};
    // A blank field must leave neither an empty line nor a leftover label: without the fax number
    // the phone line ends after the second phone, with no "Fax" text.
    QTest::newRow("blank lines left out")
        << "NAPEW" << QStringList{"ADD1", "ADD2", "FAX", "EMAIL", "WEBADR"}
        << QStringList{"Acme Supply", "Springfield, IL 62701", "(217)555-0100 - (217)555-0101"};
    QTest::newRow("phone and web only")
        << "PW" << QStringList()
        << QStringList{"(217)555-0100 - (217)555-0101 - Fax (217)555-0102", "www.acme.example"};
    QTest::newRow("none") << "" << QStringList() << QStringList();
}

// An order without lines: one page with the letterhead and the document's title only, even
// though its customer is missing.
void TstQuotePrint::letterhead() {
    QFETCH(QString, switches);
    QFETCH(QStringList, blank);
    QFETCH(QStringList, expected);
    Fixture f;
    f.company([&](DefaultsRecord &def) {
        def.PRINTNAME = switches.contains('N');
        def.PRINTADDRESS = switches.contains('A');
        def.PRINTPHONE = switches.contains('P');
        def.PRINTEMAIL = switches.contains('E');
        def.PRINTWWW = switches.contains('W');
        for (const QString &field : blank) {
            if (field == "ADD1")
                def.ADD1.clear();
            else if (field == "ADD2")
                def.ADD2.clear();
            else if (field == "FAX")
                def.FAX.clear();
            else if (field == "EMAIL")
                def.EMAIL.clear();
            else if (field == "WEBADR")
                def.WEBADR.clear();
        }
        def.INVOICEAD = 0;
    });
    // The order has no lines and names a customer who does not exist. That must still give a page
    // without an error, while endsWithoutPages() expects an error for a missing customer on an
    // order with lines.
    OrdersRecord order;
    order.OrdNum = 13;
    order.Status = "Q";
    order.OrdDate = day(2024, 7, 4);
    order.CustName = "Nobody Known";
    QCOMPARE(addRecord<Orders>(f.data.context(), order), Condition::Ok);
    f.ctx.OrdNum = 13;

    ScriptedAnswerer answers;
    const PageModel pages = f.print(answers);
    QCOMPARE(answers.captions(), QStringList{"WARNING!"});
    QCOMPARE(pages.pageCount(), 1);
    const Page &page = pages.pages().first();
    QCOMPARE(column(page, leftMargin, 0, 5000), expected);
    // The larger font belongs to the first line that prints, not to the company name. With all
    // switches off there is no such line to look up.
    if (!expected.isEmpty())
        QCOMPARE(pages.fonts().at(find(page, expected.first())->font).points, 14);
    // The document's title, number and date stand in a column of their own at 5300, so they do not
    // depend on how many letterhead lines print.
    QCOMPARE(column(page, leftMargin + 4800, 0, 5000),
             (QStringList{"Quote", "Quote# 13", "July 4, 2024"}));
    for (const char *absent : {"Bill To:", "Qty.", "Order Total:", "Date"})
        QVERIFY2(!find(page, absent), absent);
    QCOMPARE(page.lines().last(), "Page:  1");
}

void TstQuotePrint::unitPrice_data() {
    QTest::addColumn<QString>("rounding");
    QTest::addColumn<QString>("shown");
    // Rounding to whole dollars still shows the cents of the price: 12.3456 is expected as $12.35,
    // the same as with "C", and not as $12.
    QTest::newRow("whole dollars") << "D"
                                   << "$12.35";
    QTest::newRow("cents") << "C"
                           << "$12.35";
    QTest::newRow("hundredths of a cent") << "H"
                                          << "$12.3456";
    // An empty setting behaves like "H" and shows all four decimals.
    QTest::newRow("unset") << ""
                           << "$12.3456";
}

void TstQuotePrint::unitPrice() {
    QFETCH(QString, rounding);
    QFETCH(QString, shown);
    Fixture f;
    f.company([&](DefaultsRecord &def) { def.ROUNDPC = rounding; });
    f.addLine(3, 12, "BOLT", "Bolt", "10.00", "12.3456", "123.46");
    ScriptedAnswerer answers;
    const QStringList lines = f.print(answers).pages().first().lines();
    QVERIFY(lines.contains("10.00  BOLT  Bolt  " + shown + "  $123.46"));
}

void TstQuotePrint::addresses_data() {
    // The setup names the branch that addresses() takes to change the order or the customer. The
    // contact is the name expected beside "Date" in the signature line.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("shipTo");
    QTest::addColumn<QStringList>("billTo");
    QTest::addColumn<QString>("contact");

    const QStringList holdings = {"Baker Holdings", "1 Tower Plaza", "Floor 9", "Chicago, IL 60601",
                                  "ATTN:"};
    QTest::newRow("order's own ship-to")
        << "shipTo"
        << QStringList{"Warehouse 3", "9 Dock Road", "Joliet, IL 60431", "ATTN: Lee Chan",
                       "(815)555-0111"}
        << holdings << "Lee Chan";
    // Without an attention name the block has no ATTN line, and the signature falls back to the
    // customer's name, Baker Supply, although that customer has Dana Baker as a contact.
    QTest::newRow("order's ship-to without attention")
        << "shipToNoAttn"
        << QStringList{"Warehouse 3", "9 Dock Road", "Dock B", "Joliet, IL 60431", "(815)555-0111"}
        << holdings << "Baker Supply";
    const QStringList noContact = {"Baker Supply", "12 Oak Lane", "Peoria, IL 61602",
                                   "(309)555-0199 - (309)555-0198"};
    // BillTo is emptied too, so both blocks show the same customer, with phones and without an
    // ATTN line. With no contact person, the company's name goes into the signature line.
    QTest::newRow("company without contact, billed itself")
        << "noContact" << noContact << noContact << "Baker Supply";
    const QStringList person = {"Baker Supply", "12 Oak Lane", "Peoria, IL 61602",
                                "(309)555-0199 - (309)555-0198"};
    // A private customer with a contact name gets no ATTN line, but the signature still uses the
    // person, Dana Baker, and not the customer's name.
    QTest::newRow("private customer") << "private" << person << holdings << "Dana Baker";
    // A BillTo that matches no customer is no error: the bill-to block repeats the ship-to
    // customer in full, phones included.
    QTest::newRow("bill-to customer missing")
        << "billToMissing"
        << QStringList{"Baker Supply", "12 Oak Lane", "Peoria, IL 61602", "ATTN: Dana Baker",
                       "(309)555-0199 - (309)555-0198"}
        << QStringList{"Baker Supply", "12 Oak Lane", "Peoria, IL 61602", "ATTN: Dana Baker",
                       "(309)555-0199 - (309)555-0198"}
        << "Dana Baker";
}

void TstQuotePrint::addresses() {
    QFETCH(QString, setup);
    QFETCH(QStringList, shipTo);
    QFETCH(QStringList, billTo);
    QFETCH(QString, contact);
    Fixture f;
    // The prefix covers both ship-to setups. They share the address and differ in one field:
    // "shipTo" adds the attention name, "shipToNoAttn" a second address line.
    if (setup.startsWith("shipTo")) {
        f.order([&](OrdersRecord &ord) {
            ord.ST_NAME = "Warehouse 3";
            ord.ST_ADD1 = "9 Dock Road";
            ord.ST_CITY = "Joliet";
            ord.ST_STATE = "IL";
            ord.ST_ZIP = "60431";
            ord.ST_PHONE = "(815)555-0111";
            if (setup == "shipTo")
                ord.ST_ATTN = "Lee Chan";
            else
                ord.ST_ADD2 = "Dock B";
        });
    }
    // For the two ship-to setups no branch applies, and the customer is written back unchanged.
    f.customer("Baker Supply", [&](CustomerRecord &cus) {
        if (setup == "noContact") {
            cus.FNAME.clear();
            cus.LNAME.clear();
            cus.BillTo.clear();
        } else if (setup == "private") {
            cus.COMPANY = 0;
        } else if (setup == "billToMissing") {
            cus.BillTo = "Gone Corp";
        }
    });
    ScriptedAnswerer answers;
    const PageModel pages = f.print(answers);
    const Page &page = pages.pages().first();
    // column() includes its upper bound, so one unit is added to leave out the "Bill To:" and
    // "Ship To:" headings. The lower bound is excluded, which keeps the "Qty." heading row out.
    const qreal top = find(page, "Bill To:")->rect.top() + 1;
    const qreal bottom = find(page, "Qty.")->rect.top();
    QCOMPARE(column(page, shipToX, top, bottom), shipTo);
    QCOMPARE(column(page, leftMargin, top, bottom), billTo);
    const qreal signature = find(page, "Date")->rect.top();
    // A band one unit high picks the signature row alone, so the contact must stand at exactly the
    // height of "Date".
    QCOMPARE(column(page, leftMargin, signature, signature + 1), QStringList{contact});
}

void TstQuotePrint::productCommentCut() {
    Fixture f;
    {
        // The inner block ends this use of the product file before the print starts its own.
        FileUse use(f.ctx);
        File<Products> &prd = use.use<Products>();
        prd.clear();
        prd.rec().PartNum = "WIDGET-1";
        QCOMPARE(prd.get(Products::byPartNum), Condition::Ok);
        // 1000 characters end with "LAST"; the 500 after them are cut.
        prd.rec().Comments =
            QString("abcd ").repeated(199) + "LAST " + QString("CUT ").repeated(125);
        QCOMPARE(prd.put(), Condition::Ok);
    }
    ScriptedAnswerer answers;
    const PageModel pages = f.print(answers);
    const QString text = pages.text();
    QVERIFY(text.contains("LAST"));
    QVERIFY(!text.contains("CUT"));
    // All 199 words before the cut must still be there, which shows that the comment is shortened
    // at its 1000 characters and not earlier.
    QCOMPARE(text.count("abcd"), 199);
}

void TstQuotePrint::invoiceWithoutCharge() {
    Fixture f;
    // No charge carries number 1006, so there are no applications to count. Payments must show
    // zero and the balance the whole order total of 253.13; the order's own down payment of 50.00
    // is not taken off.
    f.order([](OrdersRecord &ord) { ord.InvoiceNum = 1006; });
    ScriptedAnswerer answers;
    const QStringList lines = f.print(answers).pages().first().lines();
    QVERIFY(lines.contains("Invoice# 1006"));
    QVERIFY(lines.contains("Payments:  $0.00"));
    QVERIFY(lines.contains("Balance Due:  $253.13"));
    QCOMPARE(lines.filter("Payment Information").size(), 0);
}

void TstQuotePrint::endsWithoutPages_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // The captions are compared exactly, so "ERROR" here and "Error" in the next rows are
    // different texts that the print has to keep.
    QTest::newRow("order missing") << "order"
                                   << "ERROR"
                                   << "Invalid Global Order Number";
    QTest::newRow("customer missing") << "customer"
                                      << "Error"
                                      << "Referential Integrity error finding ShipTo Information";
    QTest::newRow("no company defaults") << "defaults"
                                         << "Error"
                                         << "Please set company defaults first";
}

void TstQuotePrint::endsWithoutPages() {
    QFETCH(QString, fault);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    Fixture f;
    if (fault == "order") {
        f.ctx.OrdNum = 77;
    } else if (fault == "customer") {
        f.order([](OrdersRecord &ord) { ord.CustName = "Nobody Known"; });
    } else {
        FileUse use(f.ctx);
        File<Defaults> &def = use.use<Defaults>();
        // Loads the defaults record so that it is the current one, which remove() then deletes.
        QCOMPARE(GETCOMPANYDEFAULTS(f.ctx, 1), 0);
        QCOMPARE(def.remove(), Condition::Ok);
    }
    ScriptedAnswerer answers;
    const PageModel pages = f.print(answers, Output::None);
    QVERIFY(pages.isEmpty());
    // The printer warning comes first even in a run that ends without pages, so each case shows
    // exactly two messages.
    QCOMPARE(answers.captions(), (QStringList{"WARNING!", caption}));
    QCOMPARE(answers.last().text, text);
}

void TstQuotePrint::productUnreadable_data() {
    QTest::addColumn<bool>("firstLine");
    QTest::newRow("first line") << true;
    QTest::newRow("second line") << false;
}

// A line's product that cannot be read is a read error of the run, never a line printed as if
// it had no product.
void TstQuotePrint::productUnreadable() {
    QFETCH(bool, firstLine);
    Fixture f;
    ScriptedAnswerer answers;
    // The run is driven step by step here instead of through print(), because the product file has
    // to be closed at a chosen point between the steps.
    answers.answer(Button::Yes, "WARNING!");
    QuotePrint quotePrint(f.ctx);
    ReportRun run(f.ctx, quotePrint.description);
    QVERIFY(run.start());
    if (firstLine)
        QCOMPARE(f.ctx.file<Products>().close(), Condition::Ok);
    // open() already reads the first line's product, so it fails when the file was closed before
    // it. For the second line it must succeed; the file is closed after it and the ticks then
    // reach the read that fails.
    QCOMPARE(run.open(), !firstLine);
    if (!firstLine) {
        QCOMPARE(f.ctx.file<Products>().close(), Condition::Ok);
        // The loop needs no body: tick() does the work and returns false once the run has ended.
        while (run.tick()) {
        }
    }
    run.finish();
    QCOMPARE(answers.captions(), (QStringList{"WARNING!", "Record Retrieval Error"}));
    // The error must name the product file, so that the message is known to come from that read
    // and not from another file.
    QVERIFY(answers.last().text.contains(f.ctx.file<Products>().def().physicalName));
    QCOMPARE(run.output(), Output::None);
    run.close(false);
}

// The order form's print button: the print on the form's thread, previewed and saved as a
// PDF from the preview, then closed without printing.
void TstQuotePrint::fromOrderForm() {
    Fixture f;
    // Enough lines for a second page.
    QStringList descriptions;
    for (int i = 1; i <= 40; ++i) {
        const QString description = QString("Fitting %1").arg(i, 2, 10, QChar(u'0'));
        descriptions.append(description);
        f.addLine(10 + i, 12, "FIT", description.toLatin1().constData(), "1.00", "1.00", "1.00");
    }
    const QString pdf = f.data.folder() + "/invoice.pdf";
    QString proposed;
    // Replaces the file dialog with a function that notes the proposed name and returns the test's
    // path. It holds references to local variables, so the guard puts the previous chooser back on
    // every way out, also when a check fails and returns early.
    const auto restorePdf =
        qScopeGuard([old = ReportPreview::setPdfFileChooser([&](QWidget *, const QString &name) {
                         proposed = name;
                         return pdf;
                     })]() mutable { ReportPreview::setPdfFileChooser(std::move(old)); });
    ScriptedAnswerer answers;
    // The warning is expected only on a system without a default printer, so an answer is prepared
    // just for that case.
    if (QPrinterInfo::defaultPrinterName().isEmpty())
        answers.answer(Button::Yes, "WARNING!");
    Long ordNum = 0;
    Long response = 0;
    bool done = false;
    // Runs the print on a context of its own, as a form would. OrdNum must be set inside, since
    // the fixture's context is a different one. The results are copied out before done is set,
    // because the test reads them as soon as it sees done.
    SystemThread::start(f.data.db(), "QuoteForm1", [&](ThreadContext &ctx) -> QCoro::Task<> {
        ctx.OrdNum = 12;
        co_await QUOTEPRINT(ctx);
        ordNum = ctx.OrdNum;
        response = ctx.GlobalResponse;
        done = true;
    });

    QPointer<ReportPreview> preview;
    // QTRY_VERIFY repeats the search while it lets events run, which the print needs in order to
    // get as far as showing its preview. The QPointer turns null by itself if that window is
    // deleted.
    QTRY_VERIFY([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<ReportPreview *>(w); found && found->isVisible())
                preview = found;
        return !preview.isNull();
    }());
    // The document names itself: caption, proposed file and the PDF's title.
    QCOMPARE(preview->windowTitle(), "Invoice 1005");
    QCOMPARE(preview->pageLabel()->text(), "Page 1 of 2");
    QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
    QCOMPARE(QFileInfo(proposed).fileName(), "Invoice 1005.pdf");
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    // Closing the preview lets the awaited print return, and done is set after that. Response and
    // order number are valid only from here on.
    QTRY_VERIFY(done);
    QCOMPARE(response, 2);
    QCOMPARE(ordNum, 12);

    QCOMPARE(pdfInfo(pdf, "Title"), "Invoice 1005");
    const QString text = pdfText(pdf);
    // The document number must stand on both pages, so a heading printed on the first page alone
    // would give a count of 1.
    QCOMPARE(text.count("Invoice# 1005"), 2);
    for (const char *line : {"Widget, large", "Installation", "SN-0001", "SN-0002"})
        QVERIFY2(text.contains(line), line);
    for (const QString &description : std::as_const(descriptions))
        QVERIFY2(text.contains(description), qPrintable(description));
    for (const char *total : {"Sub Total:", "$250.00", "Order Total:", "$253.13",
                              "Payments:", "$85.00", "Balance Due:", "$168.13"})
        QVERIFY2(text.contains(total), total);
}

// Provides main() with a QApplication, which the preview window needs. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstQuotePrint)

#include "tst_quoteprint.moc"
