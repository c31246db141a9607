// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/datetime.h"
#include "vtrgl/records/comments.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/vendors.h"
#include "vtrgl/report/band.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr1/reports/customerlist.h"
#include "vtrr1/reports/customeroneline.h"
#include "vtrr1/reports/mailinglabels.h"
#include "vtrr1/reports/vendorlist.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrr1;
using namespace Qt::StringLiterals;

using Button = Message::Button;
using Output = ReportRun::Output;

namespace {

// Turns a calendar date into the day number that the records store.
Long day(int year, int month, int dayOfMonth) {
    return DateTime::dayNumber(QDate(year, month, dayOfMonth));
}

// Rows are appended, while Used is set from this call's names alone, so the two agree when the
// queue starts empty. An empty list adds no row and sets Used to 0, which the reports take as no
// restriction.
void markCustomers(const QStringList &names) {
    for (const QString &name : names) {
        CustPickEntry row;
        row.NAME = name;
        row.MARKED = 1;
        globals().CustQueue.rows.append(row);
    }
    globals().CustQueue.Used = Long(names.size());
}

// The text of every page without its first line, which holds the run's date and time: the
// title and headings of each page, then its body.
QStringList pageText(const PageModel &pages) {
    QStringList lines;
    for (int p = 0; p < pages.pageCount(); ++p) {
        QStringList page = pages.pages().at(p).lines();
        // The first line is dropped only when it is the run line; pages that start otherwise, such
        // as the mailing labels, are returned whole.
        if (!page.isEmpty() && page.first().startsWith(u"Run:"))
            page.removeFirst();
        lines += page;
    }
    return lines;
}

// Four customers: two active, one inactive, one active without a zip code; comments of the
// first, one of them blank.
struct Customers : ReportData {
    // The base class, and with it the test database, is constructed before this member and
    // destroyed after it, so the context has a database for its whole life.
    ThreadContext ctx{data.db()};

    Customers() {
        FileContext &store = data.context();
        // The last parameter is a callable that fills in the remaining fields before the record is
        // stored, so a customer names only what it needs and the rest stays blank.
        const auto add = [&](const char *name, bool active, const char *priceClass, const char *zip,
                             const char *credit, auto more) {
            CustomerRecord cus;
            cus.Name = QString::fromLatin1(name);
            cus.Active = active ? 1 : 0;
            cus.PRICECLASS = QString::fromLatin1(priceClass);
            cus.ZipCode = QString::fromLatin1(zip);
            cus.CREDITLIMIT = money(QString::fromLatin1(credit));
            more(cus);
            // On failure the macro returns from this lambda alone; the constructor carries on, and
            // the failure is still recorded against the running test.
            QCOMPARE_EQ(addRecord<Customer>(store, cus), Condition::Ok);
        };
        // The customers are added out of name order and out of zip code order, so a report that
        // merely kept the order of entry would not match the expected lists.
        add("Zenith Labs", true, "R", "62704", "1500.50", [](CustomerRecord &c) {
            c.ADDRESS1 = "1 Main St";
            c.CITY = "Springfield";
            c.STATE = "IL";
            c.PHONE1 = "(217)555-0100";
            c.FAX = "(217)555-0199";
            c.TAXLIC1 = "TX-1";
            c.BillTo = "Acme Holdings";
        });
        // The three-letter state and the long zip code are there for the portrait one-line list,
        // which shortens them to "NY" and "10001". This is also the one customer with a second
        // address line.
        add("Baker Supply", true, "1", "10001-2345", "2000.00", [](CustomerRecord &c) {
            c.ADDRESS1 = "12 Oak Lane";
            c.ADDRESS2 = "Suite 5";
            c.CITY = "New York";
            c.STATE = "NYC";
            c.PHONE1 = "(212)555-0101";
        });
        // The one inactive customer. Its credit limit of 0.00 produces no "Credit Limit:" line in
        // the customer list.
        add("Carter Tools", false, "R", "30301", "0.00", [](CustomerRecord &c) {
            c.ADDRESS1 = "9 Elm Rd";
            c.CITY = "Atlanta";
            c.STATE = "GA";
        });
        // The blank zip code sorts before the others, which puts this customer on the first
        // mailing label although it was added last.
        add("Acme Corp", true, "2", "", "0.00", [](CustomerRecord &c) {
            c.ADDRESS1 = "4 Pine Ave";
            c.CITY = "Peoria";
            c.STATE = "IL";
        });
        const auto comment = [&](Long id, Long date, Long time, const char *notes) {
            CommentsRecord cmt;
            cmt.CmtID = id;
            cmt.Customer = "Zenith Labs";
            cmt.CMTDATE = date;
            cmt.CMTTIME = time;
            cmt.Notes = QString::fromLatin1(notes);
            QCOMPARE_EQ(addRecord<Comments>(store, cmt), Condition::Ok);
        };
        comment(1, day(2024, 1, 5), 0, "Oldest note");
        // The ids do not follow the dates: id 2 is the newest and id 3 lies between the other two.
        // Newest-first output therefore has to come from the date, not from the id.
        comment(2, day(2024, 3, 2), 3600001, "Newest note");
        // Blanks only, dated between the two real notes, so a failure to skip it would show up in
        // the middle of the comments.
        comment(3, day(2024, 2, 1), 0, "   ");
    }

    // Runs a report to its end and returns its text. If the run ends with an output other than the
    // expected one, the result is a single line such as "output 2", so the caller's comparison
    // fails and shows which output came instead.
    QStringList run(ReportDescription &description, Output expected = Output::Preview) {
        ReportRun run(ctx, description);
        const Output output = run.runToEnd();
        // The page model is read after closing, so close(false) must leave the pages in place.
        run.close(false);
        if (output != expected)
            return {u"output %1"_s.arg(int(output))};
        return pageText(run.pages());
    }
};

} // namespace

// Qt Test pairs a slot ending in _data with the slot of the same name without it and runs the
// latter once for each row. A renamed test needs its data slot renamed too.
class TstCustomerReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settings_data();
    void settings();
    void customerList_data();
    void customerList();
    void customerListEmpty();
    void mailingLabels();
    void oneLineList_data();
    void oneLineList();
    void vendorList_data();
    void vendorList();
    void vendorOptionsExcludeEachOther();
    void windowsOpenWithTheirDefaults();
};

// Each report's place in the run: records per tick, printer and company-defaults checks,
// closing blank band, preview question, progress shown as a bar.
void TstCustomerReports::settings_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("perTick");
    QTest::addColumn<bool>("printerCheck");
    QTest::addColumn<bool>("defaultsCheck");
    QTest::addColumn<bool>("closingBand");
    QTest::addColumn<bool>("askPreview");
    // The customer list stands apart from the others: 15 records a tick, a printer check and no
    // closing blank band. The mailing labels differ in another way, asking about the preview and
    // skipping the company defaults check.
    QTest::newRow("CustListReport") << "CustListReport" << 15 << true << true << false << false;
    QTest::newRow("CustMailLblReport")
        << "CustMailLblReport" << 25 << false << false << true << true;
    QTest::newRow("Cust1LineReport") << "Cust1LineReport" << 25 << false << true << true << false;
    QTest::newRow("Cust1LineReportLandscape")
        << "Cust1LineReportLandscape" << 25 << false << true << true << false;
    QTest::newRow("VendorListReport") << "VendorListReport" << 25 << false << true << true << false;
    QTest::newRow("VendorListReportLandscape")
        << "VendorListReportLandscape" << 25 << false << true << true << false;
}

void TstCustomerReports::settings() {
    QFETCH(QString, report);
    QFETCH(int, perTick);
    QFETCH(bool, printerCheck);
    QFETCH(bool, defaultsCheck);
    QFETCH(bool, closingBand);
    QFETCH(bool, askPreview);
    TempData data;
    ThreadContext ctx(data.db());
    CustomerList list(ctx);
    MailingLabels labels(ctx);
    CustomerOneLine portrait(ctx, false);
    CustomerOneLine landscape(ctx, true);
    VendorList vendors(ctx, false);
    VendorList vendorsLandscape(ctx, true);
    // The reports are built first and stay in scope, because the list holds only pointers into
    // them. Searching it by procedure name also proves that each name in the data rows belongs to
    // a report.
    const QList<const ReportDescription *> all{
        &list.description,      &labels.description,  &portrait.description,
        &landscape.description, &vendors.description, &vendorsLandscape.description};
    const auto found = std::find_if(all.cbegin(), all.cend(), [&](const ReportDescription *d) {
        return d->procedure == report;
    });
    // Ends the test before the iterator is dereferenced when no report has the row's name.
    QVERIFY(found != all.cend());
    const ReportDescription &d = **found;
    QCOMPARE(d.recordsPerTick, perTick);
    QCOMPARE(d.printerCheck, printerCheck);
    QCOMPARE(d.companyDefaultsCheck, defaultsCheck);
    QCOMPARE(d.closingBlankBand, closingBand);
    QCOMPARE(d.askPreview, askPreview);
    QCOMPARE(d.progress, ReportDescription::Progress::Bar);
    // The page must be wider than it is high exactly for the names that end in "Landscape"; the
    // comparison fails in both directions.
    QCOMPARE(d.pageSize.width() > d.pageSize.height(), report.endsWith(u"Landscape"));
}

void TstCustomerReports::customerList_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("priceClass");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<QStringList>("expected");
    const QStringList heading{"Customer List", "Name  Phone#  Fax#"};
    // The time is formatted through the same picture code as the report, so the row checks where
    // the time stands and not how 3600001 is written.
    const QString newest = u"Comments:  3/02/2024 "_s +
                           ReportPicture::shown(qint64(3600001), u"t7") + u" : Newest note"_s;
    // The limit stored as "1500.50" prints as 1500.5, without its trailing zero.
    const QStringList zenith{"Zenith Labs  (217)555-0100  (217)555-0199",
                             "1 Main St",
                             "Springfield  IL  62704",
                             "Tax License 1:  TX-1",
                             "Price Class:  R",
                             "Credit Limit:  1500.5",
                             "Bill To:  Acme Holdings"};
    const QStringList baker{
        "Baker Supply  (212)555-0101", "12 Oak Lane",     "Suite 5",
        "New York  NYC  10001-2345",   "Price Class:  1", "Credit Limit:  2000"};
    const QStringList carter{"Carter Tools", "9 Elm Rd", "Atlanta  GA  30301", "Price Class:  R"};
    const QStringList acme{"Acme Corp", "4 Pine Ave", "Peoria  IL", "Price Class:  2"};
    // Class "A" lets customers of classes 2, 1 and R through together. Zenith Labs comes last in
    // name order, so its comments end the list; the older note, stored with time 0, shows a blank
    // where the time would stand.
    QTest::newRow("active, every class, comments")
        << "ACTIV"
        << "A" << true << QStringList()
        << heading + acme + baker + zenith + QStringList{newest, "1/05/2024  : Oldest note"};
    // Carter Tools is inactive and still appears, because "ALL" covers both states; the class
    // alone removes the other two.
    QTest::newRow("all of class R") << "ALL"
                                    << "R" << false << QStringList() << heading + carter + zenith;
    QTest::newRow("inactive") << "DEAD"
                              << "A" << false << QStringList() << heading + carter;
    // A pick matches whatever its letter case and trailing blanks. The type and class let all four
    // customers through, so the two missing ones are left out by the picks.
    QTest::newRow("picked, case as links compare")
        << "ALL"
        << "A" << false << QStringList{"BAKER SUPPLY", "Carter Tools  "}
        << heading + baker + carter;
}

// Information lines as the customer has them, comments newest first with blank ones skipped and
// "Comments:" once; the type, class and picks restrict the customers.
void TstCustomerReports::customerList() {
    QFETCH(QString, type);
    QFETCH(QString, priceClass);
    QFETCH(bool, comments);
    QFETCH(QStringList, picked);
    QFETCH(QStringList, expected);
    Customers f;
    globals().CustType = type;
    globals().PriceClass = priceClass;
    globals().PrintComments = comments ? 1 : 0;
    markCustomers(picked);
    // Stands in for the user, so that a message raised during the run is answered and recorded
    // without waiting for a click.
    ScriptedAnswerer answers;
    CustomerList report(f.ctx);
    report.description.printerCheck = false; // no printer here
    QCOMPARE(f.run(report.description), expected);
}

void TstCustomerReports::customerListEmpty() {
    Customers f;
    // The only inactive customer is of class R, so asking for inactive customers of class 1
    // matches nobody.
    globals().CustType = u"DEAD"_s;
    globals().PriceClass = u"1"_s;
    ScriptedAnswerer answers;
    CustomerList report(f.ctx);
    report.description.printerCheck = false;
    // An empty result also confirms the output kind: had it not been None, run() would have
    // returned its "output" line.
    QVERIFY(f.run(report.description, Output::None).isEmpty());
    QCOMPARE(answers.texts(), QStringList{"Nothing to Preview."});
    QCOMPARE(answers.captions(), QStringList{"NOTE..."});
}

// Every customer of the type in zip-code text order, a blank zip code first, three across;
// the price class restricts them.
void TstCustomerReports::mailingLabels() {
    Customers f;
    globals().CustType = u"ALL"_s;
    globals().PriceClass = u"A"_s;
    ScriptedAnswerer answers;
    // The answer has to be queued before the run, since this report asks whether to preview.
    answers.answer(Button::Yes, u"Preview"_s);
    MailingLabels report(f.ctx);
    ReportRun run(f.ctx, report.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    QCOMPARE(run.pages().pageCount(), 1);
    // The zip code order is blank, 10001-2345, 30301, 62704, so the fourth customer starts a
    // second row. Only Baker Supply has a second address line, and the three city lines still
    // print level with each other below it.
    QCOMPARE(
        run.pages().pages().at(0).lines(),
        (QStringList{"Acme Corp  Baker Supply  Carter Tools", "4 Pine Ave  12 Oak Lane  9 Elm Rd",
                     "Suite 5", "Peoria, IL  New York, NYC  10001-2345  Atlanta, GA  30301",
                     "Zenith Labs", "1 Main St", "Springfield, IL  62704"}));
    run.close(false);

    // The same report object is run a second time with another class, which shows that the class
    // is read for each run. The question comes again and needs a second answer.
    globals().PriceClass = u"R"_s;
    answers.answer(Button::Yes, u"Preview"_s);
    QCOMPARE(f.run(report.description),
             (QStringList{"Carter Tools  Zenith Labs", "9 Elm Rd  1 Main St",
                          "Atlanta, GA  30301  Springfield, IL  62704"}));
    // Trailing blanks of the city and state must be gone before the comma and the zip code are
    // joined on.
    QCOMPARE(MailingLabels::cityLine(u"Springfield  "_s, u"IL "_s, u"62704"_s),
             u"Springfield, IL  62704"_s);
}

// Both rows list the same three customers. Blank fields add no text to a line, so in landscape
// Zenith Labs shows its fax directly after its phone, with nothing for the extension and second
// phone between them.
void TstCustomerReports::oneLineList_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("portrait") << false
                              << QStringList{"Customer 1-Line List",
                                             "Name  Address  City  ST  Zip  Phone",
                                             "Baker Supply  12 Oak Lane  New York  NY  10001  "
                                             "(212)555-0101",
                                             "Carter Tools  9 Elm Rd  Atlanta  GA  30301",
                                             "Zenith Labs  1 Main St  Springfield  IL  62704  "
                                             "(217)555-0100",
                                             "Total Customers:  3"};
    QTest::newRow("landscape") << true
                               << QStringList{
                                      "Customer 1-Line List",
                                      "Name  Address  City  ST  Zip  Phone  Ext  Phone 2  Fax",
                                      "Baker Supply  12 Oak Lane  New York  NYC  10001-2345  "
                                      "(212)555-0101",
                                      "Carter Tools  9 Elm Rd  Atlanta  GA  30301",
                                      "Zenith Labs  1 Main St  Springfield  IL  62704  "
                                      "(217)555-0100  (217)555-0199",
                                      "Total Customers:  3"};
}

// Three picked customers of all types: three lines and their count; the portrait list shows two
// letters of the state and five of the zip code, and no price class restricts it.
void TstCustomerReports::oneLineList() {
    QFETCH(bool, landscape);
    QFETCH(QStringList, expected);
    Customers f;
    globals().CustType = u"ALL"_s;
    // Baker Supply has class 1 and is still expected, which proves that this report ignores the
    // class.
    globals().PriceClass = u"R"_s;
    // Acme Corp is not marked, so its absence from the expected lines comes from the picks, as the
    // type lets it through.
    markCustomers({u"Baker Supply"_s, u"Carter Tools"_s, u"Zenith Labs"_s});
    ScriptedAnswerer answers;
    CustomerOneLine report(f.ctx, landscape);
    QCOMPARE(f.run(report.description), expected);
}

void TstCustomerReports::vendorList_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("oneLiner");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("rules");
    const QStringList heading{"Vendor List", "Name  Address  City  ST  Zip  Phone"};
    const QString alpha = u"Alpha Parts  5 Dock St  Chicago  IL  60601  (312)555-0111"_s;
    // The record holds "IND"; the portrait list cuts it to two letters.
    const QString beta = u"Beta Metals  7 Mill Rd  Gary  IN  46401"_s;
    const QString gamma = u"Gamma Gone  1 Old Rd  Nowhere  OH"_s;
    // Beta Metals has neither terms nor comments, so its own line stands alone even with comments
    // asked for. Three rules are expected: one for the headings and one for each of the two
    // vendors.
    QTest::newRow("active with comments")
        << "ACTIV" << false << true
        << heading + QStringList{alpha, "Terms:  Net 30", "Comments:  Call before noon", beta,
                                 "Vendor Count:  2"}
        << 3;
    QTest::newRow("active") << "ACTIV" << false << false
                            << heading +
                                   QStringList{alpha, "Terms:  Net 30", beta, "Vendor Count:  2"}
                            << 3;
    // The terms of Alpha Parts disappear along with the vendor rules, leaving the single rule of
    // the headings.
    QTest::newRow("one line each")
        << "ALL" << true << false << heading + QStringList{alpha, beta, gamma, "Vendor Count:  3"}
        << 1;
    // Comments are asked for but this vendor has none, so no "Comments:" line may appear. One
    // vendor and the headings make two rules.
    QTest::newRow("inactive") << "DEAD" << false << true
                              << heading + QStringList{gamma, "Vendor Count:  1"} << 2;
}

// Terms and comments under a vendor unless one line each is asked for, comments only when
// asked; the count is of the vendors listed.
void TstCustomerReports::vendorList() {
    QFETCH(QString, type);
    QFETCH(bool, oneLiner);
    QFETCH(bool, comments);
    QFETCH(QStringList, expected);
    QFETCH(int, rules);
    ReportData data;
    ThreadContext ctx(data.data.db());
    const auto add = [&](const char *name, bool active, auto more) {
        VendorsRecord ven;
        ven.Name = QString::fromLatin1(name);
        ven.Active = active ? 1 : 0;
        more(ven);
        QCOMPARE_EQ(addRecord<Vendors>(data.data.context(), ven), Condition::Ok);
    };
    // Beta Metals is stored before Alpha Parts, so the expected name order cannot come from the
    // order of entry.
    add("Beta Metals", true, [](VendorsRecord &v) {
        v.ADD1 = "7 Mill Rd";
        v.CITY = "Gary";
        v.STATE = "IND";
        v.ZIPCODE = "46401";
    });
    // The only vendor with terms, comments and a phone number; the rows check these optional lines
    // through it.
    add("Alpha Parts", true, [](VendorsRecord &v) {
        v.ADD1 = "5 Dock St";
        v.CITY = "Chicago";
        v.STATE = "IL";
        v.ZIPCODE = "60601";
        v.PHONE1 = "(312)555-0111";
        v.TERMS = "Net 30";
        v.Comments = QString("Call before noon");
    });
    add("Gamma Gone", false, [](VendorsRecord &v) {
        v.ADD1 = "1 Old Rd";
        v.CITY = "Nowhere";
        v.STATE = "OH";
    });
    globals().CustType = type;
    globals().OneLiner = oneLiner ? 1 : 0;
    globals().PrintComments = comments ? 1 : 0;
    ScriptedAnswerer answers;
    VendorList report(ctx, false);
    // The run is made here directly because the test needs the page items as well as the text, to
    // count the drawn rules.
    ReportRun run(ctx, report.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    QCOMPARE(pageText(run.pages()), expected);
    // The headings' rule, and one closing each vendor unless one line each was asked for.
    int lines = 0;
    // Looks at the first page alone, which is enough for a list this short; a longer one would
    // need the other pages counted too.
    for (const PageItem &item : run.pages().pages().at(0).items)
        lines += item.kind == PageItem::Kind::Line ? 1 : 0;
    QCOMPARE(lines, rules);
    run.close(false);
}

// "1-Line Report" hides "Print Comments" and "Print Comments" hides "1-Line Report"; each shows
// the other again when it is cleared.
void TstCustomerReports::vendorOptionsExcludeEachOther() {
    ReportData data;
    ThreadContext ctx(data.data.db());
    // The task stays pending while the window is open, so the test goes on and drives the window
    // itself. Keeping it in a variable lets the guard below wait for its end.
    QCoro::Task<> task = runSelection(ctx, vendorListSelection());
    SelectionWindow *window = nullptr;
    // The window may take some turns of the event loop to appear. The search both finds it and
    // stores it in window, and a timeout ends the test before the pointer is used.
    QVERIFY(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((window = qobject_cast<SelectionWindow *>(w)) && w->isVisible())
                return true;
        return false;
    }));
    // Runs on every way out from here on, failed checks included. Locals are destroyed in reverse
    // order, so the window is closed and the task waited for while ctx and data still exist.
    const auto closeWindow = qScopeGuard([&] {
        window->close();
        QVERIFY(QTest::qWaitFor([&] { return task.isReady(); }));
    });
    // The indexes are the positions in the description's list of checks: 0 is the one-line report
    // and 1 the comments.
    QCheckBox *oneLine = window->checkBox(0);
    QCheckBox *comments = window->checkBox(1);
    // A box answers on its mark and its text, not on the room beside them.
    const auto click = [](QCheckBox *box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    };
    // A click reaches the global at once, without waiting for the window to be printed or closed.
    click(comments);
    QCOMPARE(globals().PrintComments, Byte(1));
    QVERIFY(!oneLine->isVisible());
    click(comments);
    QVERIFY(oneLine->isVisible());
    QTest::qWait(20); // the layout places the box shown again
    // The comments were cleared by the click before, so PrintComments must still be 0 once its box
    // is hidden.
    click(oneLine);
    QCOMPARE(globals().OneLiner, Byte(1));
    QCOMPARE(globals().PrintComments, Byte(0));
    QVERIFY(!comments->isVisible());
    QTest::qWait(20);
    click(oneLine);
    // The box comes back unmarked, so hiding and showing it does not turn the option on.
    QVERIFY(comments->isVisible());
    QVERIFY(!comments->isChecked());
}

// Opening resets what the window's row says, for every window; the vendor marks stay.
void TstCustomerReports::windowsOpenWithTheirDefaults() {
    // Gives each value something other than its default, so that a reset left out by a window
    // would be seen. It is called again before each state is opened, because the previous one has
    // already reset the globals.
    const auto dirty = [] {
        Globals &g = globals();
        g.CustType = u"ALL"_s;
        g.PriceClass = u"3"_s;
        g.OneLiner = g.PrintComments = g.Landscape = 1;
        g.VenQueue.Used = 1;
    };
    dirty();
    // The state is opened without a window, which exercises the resets alone.
    SelectionState vendors(vendorListSelection());
    vendors.open();
    QCOMPARE(globals().CustType.str(), u"ACTIV"_s);
    // The three options are unsigned bytes, so their sum is 0 only when each of them is 0.
    QCOMPARE(globals().OneLiner + globals().PrintComments + globals().Landscape, 0);
    QCOMPARE(globals().VenQueue.Used, 1);

    dirty();
    SelectionState oneLine(cust1LineSelection());
    // This selection keeps its Landscape choice among the state's own values and not in the
    // globals, so dirty() does not reach it and it has to be set here.
    oneLine.own().insert(u"Landscape"_s, u"1"_s);
    oneLine.open();
    QCOMPARE(globals().CustType.str(), u"ACTIV"_s);
    QCOMPARE(globals().PriceClass.str(), u"3"_s); // the one-line lists have no class
    QVERIFY(!oneLine.checked(0));

    // Both customer selections share the same defaults, including the reset of the class to "A",
    // which the one-line selection above leaves alone.
    for (const SelectionDescription *d : {&custListSelection(), &custMailLblSelection()}) {
        dirty();
        SelectionState state(*d);
        state.open();
        QCOMPARE(globals().CustType.str(), u"ACTIV"_s);
        QCOMPARE(globals().PriceClass.str(), u"A"_s);
        QCOMPARE(state.description().emptyOnClose, QList<PickListKind>{PickListKind::Customers});
    }
}

// Supplies main() with a QApplication, which the window test needs. The moc file has to be
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstCustomerReports)
#include "tst_customerreports.moc"
