// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/products.h"
#include "vtrgl/report/pagerenderer.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/services/pricing.h"
#include "vtrgl/tests/support/addrecord.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/pdffiles.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrr2/stock/stockreports.h"
#include "vtrr2/stock/stockrules.h"

#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtrr2;

using Button = Message::Button;
using Output = ReportRun::Output;
using State = ReportRun::State;
using Kind = CountSheets::Kind;

namespace {

// Goes through text and not a double, so that a value such as 99.99 is held exactly at the given
// number of places.
Decimal number(const QString &text, int places) {
    return Decimal::fromString(text, places);
}

// A product as the tables below write it. The values are positional, so the order of the fields
// matters: a new field belongs at the end, or each row has to be changed. Trailing fields that a
// row leaves out take their defaults.
struct Product {
    const char *partNum;
    const char *group;
    const char *description;
    const char *cost = "0";
    const char *msrp = "0";
    const char *onHand = "0";
    const char *onOrder = "0";
    const char *minQty = "0";
    const char *backOrder = "0";
    bool active = true;
    const char *comments = "";
};

// Turns a row into a record, prices with 4 places and quantities with 2. The class prices aren't
// set here, which is why the price list of all classes expects $0.0000 in those columns.
ProductsRecord record(const Product &p) {
    ProductsRecord prd;
    prd.PartNum = p.partNum;
    prd.Group = p.group;
    prd.Description = p.description;
    prd.Active = p.active ? 1 : 0;
    prd.COST = number(p.cost, 4);
    prd.MSRP = number(p.msrp, 4);
    prd.OnHand = number(p.onHand, 2);
    prd.OnOrder = number(p.onOrder, 2);
    prd.MinQty = number(p.minQty, 2);
    prd.ONBKORD = number(p.backOrder, 2);
    prd.Comments = QString::fromUtf8(p.comments);
    return prd;
}

// Added in this order, which the group key keeps within a group: "HW" and "hw" fall together
// and alternate. Short of their minimum: NUT-2 (4 + 5 < 10) and the inactive SAW-3.
const QList<Product> stockProducts = {
    {"BOLT-1", "HW", "Bolt", "1.2500", "1.5000", "4", "6", "10"},
    {"NUT-2", "hw", "Nut", "0.1000", "0.2500", "4", "5", "10", "3"},
    {"APP-9", "", "Suite", "80.0000", "150.0000", "0", "0", "0", "7"},
    {"SAW-3", "HW", "Saw", "12.0000", "20.0000", "1", "0", "5", "0", false,
     "Hand saw,\nfine teeth.  "},
    {"CAD-4", "SW", "CAD Program", "99.9900", "149.9900", "1", "0", "0", "0", true, "   "},
};

// HW and SW alternate, so the group key has to bring them together; within HW the hammer stays
// before the drill because it was added first, although DRL-2 is the lower part number. OLD-3 with
// none on hand and NEG-5 with -1 are there to be left out. HW comes to 3 x 1.2500 + 2 x 10.0000 =
// 23.75.
const QList<Product> costProducts = {
    {"HAM-1", "HW", "Hammer", "1.2500", "2.0000", "3"},
    {"OLD-3", "SW", "Old Disk", "5.0000", "9.0000", "0"},
    {"DRL-2", "HW", "Drill", "10.0000", "15.0000", "2"},
    {"NEG-5", "SW", "Returned", "3.0000", "4.0000", "-1"},
    {"CAD-4", "SW", "CAD Program", "99.9900", "149.9900", "1"},
};

// Holds the database of one test and runs the reports on it. Each test makes its own, adds its
// products and then prints.
struct Fixture : ReportData {
    ThreadContext ctx{data.db()};

    void add(const QList<Product> &products) {
        for (const Product &p : products)
            QCOMPARE(addRecord<Products>(data.context(), record(p)), Condition::Ok);
    }
    // For a record that needs more than a Product row can say, such as the class prices.
    void add(const ProductsRecord &prd) {
        QCOMPARE(addRecord<Products>(data.context(), prd), Condition::Ok);
    }

    // Runs the description to its pages, previewed.
    PageModel print(const ReportDescription &description, Output expected = Output::Preview) {
        // The run works from the caller's description, which must therefore live until this
        // function returns.
        ReportRun run(ctx, description);
        // The lambda takes the plain return that QCOMPARE makes on failure, which isn't allowed in
        // a function returning pages. The pages are still returned after a failed comparison.
        [&] { QCOMPARE(run.runToEnd(), expected); }();
        // The pages are moved out of the run before it is closed, so the caller can read them
        // after the run is gone.
        PageModel pages = run.takePages();
        run.close(false);
        return pages;
    }
    // Picks the report by its procedure name. The report object is a temporary in each branch; it
    // lives until the inner print() has returned, so its description stays valid for the whole
    // run. The code counts for the two catalogues and the one-class price list; the others ignore
    // it.
    PageModel print(const QString &report, const QString &code = "R") {
        if (report == "CountSheetsReport")
            return print(CountSheets(ctx, Kind::CountSheets).description);
        if (report == "CountSheetsByGrpReport")
            return print(CountSheets(ctx, Kind::CountSheetsByGrp).description);
        if (report == "InvBelowMinReport")
            return print(CountSheets(ctx, Kind::InvBelowMin).description);
        if (report == "InvBelowMinByGrpReport")
            return print(CountSheets(ctx, Kind::InvBelowMinByGrp).description);
        if (report == "PrdCatReport")
            return print(ProductCatalog(ctx, code, false).description);
        if (report == "PRDCATBYGRPREPORT")
            return print(ProductCatalog(ctx, code, true).description);
        if (report == "PriceListReport")
            return print(PriceList(ctx, code).description);
        if (report == "PriceListAllReport")
            return print(PriceListAll(ctx).description);
        // Any name not matched above runs the inventory cost, so a misspelt name shows up as the
        // wrong report and not as an error.
        return print(InventoryCost(ctx).description);
    }
};

// The page's lines below the page header's run, title and caption lines.
QStringList body(const PageModel &pages, int page = 0) {
    // Skips four lines: run, time, title and captions. The result is plain text and doesn't depend
    // on the pages it came from.
    return pages.pages().at(page).lines().mid(4);
}

// Fills the pick lists as a user would. A leading '-' gives a row that is listed but not picked:
// "-SW" becomes the row "SW" with the mark 0. Rows are appended and not replaced, so the queues
// should be empty before the call.
void mark(const QStringList &groups, const QStringList &parts) {
    auto &g = globals().GroupsQueue;
    for (const QString &group : groups)
        g.rows.append({Text<15>(group.startsWith('-') ? group.mid(1) : group),
                       Byte(group.startsWith('-') ? 0 : 1)});
    // `Used` counts the rows not picked too: {"HW", "-SW"} gives 2. An empty list gives 0, which
    // leaves that kind of pick out of play.
    g.Used = Long(groups.size());
    auto &p = globals().PrdQueue;
    for (const QString &part : parts)
        p.rows.append({Text<20>(part.startsWith('-') ? part.mid(1) : part), Text<35>(),
                       Byte(part.startsWith('-') ? 0 : 1)});
    p.Used = Long(parts.size());
}

} // namespace

// Qt Test runs the slots in the order declared here and calls a slot once for each row of the
// `_data` slot of the same name. The golden tests compare whole pages; the others take single
// rules: group breaks, shortage, picks, price codes, comments, cancelling and PDF output.
class TstStockReports : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void golden_data();
    void golden();
    void pageHeader();
    void groupBreaks_data();
    void groupBreaks();
    void belowMinimum_data();
    void belowMinimum();
    void belowMinimumNeverUnfiltered();
    void picks_data();
    void picks();
    void classCodes_data();
    void classCodes();
    void catalogComments();
    void inventoryCostCancelled();
    void savedAsPdf();
};

// Each row names a report and the page it must give. `costFixture` chooses between the two product
// tables, and `lines` begins with the captions, below the title.
void TstStockReports::golden_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("costFixture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("lines");

    // The two spaces at the end separate the last caption, which is "Count" on the count sheets
    // and "Order" on the lists of short products.
    const QString countCaptions = "Part#  Group  Description  MSRP  On Hand  On Order  Min Qty  ";
    // Sorted by part number, not in the order the products were added. An empty text leaves no gap
    // in a line, so APP-9, which has no group, goes straight on to its description.
    QTest::newRow("count sheets") << "CountSheetsReport"
                                  << "" << false << "Product Count Sheets by Part#" << true
                                  << QStringList{
                                         countCaptions + "Count",
                                         "APP-9  Suite  $150.0000  0.00  0.00  0.00",
                                         "BOLT-1  HW  Bolt  $1.5000  4.00  6.00  10.00",
                                         "CAD-4  SW  CAD Program  $149.9900  1.00  0.00  0.00",
                                         "NUT-2  hw  Nut  $0.2500  4.00  5.00  10.00",
                                         "SAW-3  HW  Saw  $20.0000  1.00  0.00  5.00"};
    // The group key puts BOLT-1, NUT-2 and SAW-3 side by side, but the break compares letter case,
    // so "HW" gets a header twice with "hw" between.
    QTest::newRow("count sheets by group")
        << "CountSheetsByGrpReport"
        << "" << false << "Product Count Sheets by Group" << true
        << QStringList{countCaptions + "Count",
                       "Group:",
                       "APP-9  Suite  $150.0000  0.00  0.00  0.00",
                       "Group:  HW",
                       "BOLT-1  HW  Bolt  $1.5000  4.00  6.00  10.00",
                       "Group:  hw",
                       "NUT-2  hw  Nut  $0.2500  4.00  5.00  10.00",
                       "Group:  HW",
                       "SAW-3  HW  Saw  $20.0000  1.00  0.00  5.00",
                       "Group:  SW",
                       "CAD-4  SW  CAD Program  $149.9900  1.00  0.00  0.00"};
    // BOLT-1 is left out because 4 + 6 just reaches its minimum of 10. APP-9 has 7 on back order
    // but a minimum of 0, so it isn't short.
    QTest::newRow("below minimum")
        << "InvBelowMinReport"
        << "" << false << "Inventory Below Minimum Qty" << true
        << QStringList{countCaptions + "Order", "NUT-2  hw  Nut  $0.2500  4.00  5.00  10.00",
                       "SAW-3  HW  Saw  $20.0000  1.00  0.00  5.00"};
    // A group shows up when one of its products is listed: the blank group and SW have no header,
    // and HW has just the one above SAW-3.
    QTest::newRow("below minimum by group")
        << "InvBelowMinByGrpReport"
        << "" << false << "Inventory Below Minimum Qty by Group" << true
        << QStringList{countCaptions + "Order", "Group:  hw",
                       "NUT-2  hw  Nut  $0.2500  4.00  5.00  10.00", "Group:  HW",
                       "SAW-3  HW  Saw  $20.0000  1.00  0.00  5.00"};
    // The MSRP column keeps its 4 places while the sale price is brought to 2, so $149.9900 stands
    // beside $149.99.
    QTest::newRow("catalog") << "PrdCatReport"
                             << "R" << false << "Product Catalog" << false
                             << QStringList{"Part#  Group  Description  MSRP  Sale Price",
                                            "APP-9  Suite  $150.0000  $150.00",
                                            "BOLT-1  HW  Bolt  $1.5000  $1.50",
                                            "CAD-4  SW  CAD Program  $149.9900  $149.99",
                                            "NUT-2  hw  Nut  $0.2500  $0.25",
                                            "SAW-3  HW  Saw  $20.0000  $20.00"};
    // Code "C" changes the last column to the cost, 12.0000 as $12.00 for SAW-3; the MSRP column
    // stays as it is.
    QTest::newRow("catalog by group") << "PRDCATBYGRPREPORT"
                                      << "C" << false << "Product Catalog by Group" << false
                                      << QStringList{"Part#  Group  Description  MSRP  Sale Price",
                                                     "Group:",
                                                     "APP-9  Suite  $150.0000  $80.00",
                                                     "Group:  HW",
                                                     "BOLT-1  HW  Bolt  $1.5000  $1.25",
                                                     "Group:  hw",
                                                     "NUT-2  hw  Nut  $0.2500  $0.10",
                                                     "Group:  HW",
                                                     "SAW-3  HW  Saw  $20.0000  $12.00",
                                                     "Group:  SW",
                                                     "CAD-4  SW  CAD Program  $149.9900  $99.99"};
    // The caption MSRP comes twice: once for the fixed column and once as the caption of the price
    // that code "R" takes.
    QTest::newRow("price list") << "PriceListReport"
                                << "R" << false << "Price List" << false
                                << QStringList{"Part#  Group  Description  MSRP  MSRP",
                                               "APP-9  Suite  $150.0000  $150.00",
                                               "BOLT-1  HW  Bolt  $1.5000  $1.50",
                                               "CAD-4  SW  CAD Program  $149.9900  $149.99",
                                               "NUT-2  hw  Nut  $0.2500  $0.25",
                                               "SAW-3  HW  Saw  $20.0000  $20.00"};
    QTest::newRow("price list, all classes")
        << "PriceListAllReport"
        << "" << false << "Price List - All Classes (Confidential)" << true
        << QStringList{
               "Part#  Description  Cost  MSRP  Class 1  Class 2  Class 3  Class 4  Class 5  Class "
               "6",
               "APP-9  Suite  $80.0000  $150.0000  $0.0000  $0.0000  $0.0000  $0.0000  $0.0000  "
               "$0.0000",
               "BOLT-1  Bolt  $1.2500  $1.5000  $0.0000  $0.0000  $0.0000  $0.0000  $0.0000  "
               "$0.0000",
               "CAD-4  CAD Program  $99.9900  $149.9900  $0.0000  $0.0000  $0.0000  $0.0000  "
               "$0.0000  $0.0000",
               "NUT-2  Nut  $0.1000  $0.2500  $0.0000  $0.0000  $0.0000  $0.0000  $0.0000  $0.0000",
               "SAW-3  Saw  $12.0000  $20.0000  $0.0000  $0.0000  $0.0000  $0.0000  $0.0000  "
               "$0.0000"};
    // On hand 0 or below is not read; the grand total adds the printed group totals.
    QTest::newRow("inventory cost")
        << "InvCostReport"
        << "" << true << "Inventory Cost by Group" << false
        << QStringList{"Part#  Group  Description  Qty On Hand  Cost Each  Cost",
                       "Group:  HW",
                       "HAM-1  HW  Hammer  3.00  $1.2500  $3.75",
                       "DRL-2  HW  Drill  2.00  $10.0000  $20.00",
                       "Group Total:  $23.75",
                       "Group:  SW",
                       "CAD-4  SW  CAD Program  1.00  $99.9900  $99.99",
                       "Group Total:  $99.99",
                       "Grand Total:  $123.74"};
}

// Runs one report on its product table and compares the title, the orientation and the text of the
// page.
void TstStockReports::golden() {
    QFETCH(QString, report);
    QFETCH(QString, code);
    QFETCH(bool, costFixture);
    QFETCH(QString, title);
    QFETCH(bool, landscape);
    QFETCH(QStringList, lines);
    Fixture f;
    f.add(costFixture ? costProducts : stockProducts);
    ScriptedAnswerer answers;
    const PageModel pages = f.print(report, code);
    QVERIFY(answers.messages().isEmpty());
    // One page is required because just the first page's lines are compared below.
    QCOMPARE(pages.pageCount(), 1);
    QCOMPARE(pages.title(), title);
    QCOMPARE(pages.landscape(), landscape);
    const QStringList all = pages.pages().first().lines();
    // The title is the third line, below the run line and the time. The comparison of the rest
    // starts right after it.
    QCOMPARE(all.at(2), title);
    QCOMPARE(all.mid(3), lines);
}

// Run date and time at the left, the company in the middle, the page number at the right, on
// every page; the title in large type.
void TstStockReports::pageHeader() {
    Fixture f;
    // Enough products to fill more than one page. The number is padded to 3 digits, "P-007", so
    // that each part number has the same length. The pointer from qPrintable() is valid until the
    // end of the statement, by which time the record has been made and added.
    for (int i = 0; i < 120; ++i)
        f.add(record({qPrintable(QString("P-%1").arg(i, 3, 10, QChar('0'))), "HW", "Part"}));
    ScriptedAnswerer answers;
    // The report is kept in a variable because the run, driven directly here, uses its description
    // until it is closed.
    CountSheets sheets(f.ctx, Kind::CountSheets);
    ReportRun run(f.ctx, sheets.description);
    QCOMPARE(run.runToEnd(), Output::Preview);
    // This refers to the run's own pages, so the run is closed after the last check and not
    // before.
    const PageModel &pages = run.pages();
    QVERIFY(pages.pageCount() > 1);
    // Date and time come from the run and not from the clock, so the test still passes when a
    // minute or midnight goes by meanwhile.
    const QString date = ReportPicture::shown(qint64(run.runDate()), u"d1");
    const QString time = ReportPicture::shown(qint64(run.runTime()), u"t3");
    for (int page = 0; page < pages.pageCount(); ++page) {
        const QStringList lines = pages.pages().at(page).lines();
        // The pages are counted from 0 but printed from 1.
        QCOMPARE(lines.at(0), QString("Run:  %1  Acme Supply  Page:  %2").arg(date).arg(page + 1));
        QCOMPARE(lines.at(1), time);
        QCOMPARE(lines.at(2), "Product Count Sheets by Part#");
    }
    const Page first = pages.pages().first();
    for (const PageItem &item : first.items)
        if (item.text == "Product Count Sheets by Part#")
            QCOMPARE(pages.fonts().at(item.font).points, 18);
    run.close(false);
}

void TstStockReports::groupBreaks_data() {
    QTest::addColumn<bool>("withProducts");
    QTest::addColumn<QStringList>("log");
    // A blank group first; every change of letter case opens a group; the last one closes at
    // the end.
    QTest::newRow("groups") << true
                            << QStringList{"H:",      "D:APP-9", "F:",      "H:HW",    "D:BOLT-1",
                                           "F:HW",    "H:hw",    "D:NUT-2", "F:hw",    "H:HW",
                                           "D:SAW-3", "F:HW",    "H:SW",    "D:CAD-4", "F:SW"};
    QTest::newRow("empty run: no header, no footer") << false << QStringList();
}

// Logs the calls instead of printing: "H:" for a header, "F:" for a footer, "D:" for a product.
// The log shows that the footer of the old group comes before the header of the new one, and each
// with its own text.
void TstStockReports::groupBreaks() {
    QFETCH(bool, withProducts);
    QFETCH(QStringList, log);
    Fixture f;
    if (withProducts)
        f.add(stockProducts);
    // The detail handler reads the current product from the same file object that the group break
    // watches.
    File<Products> &prd = f.ctx.file<Products>();
    QStringList seen;
    auto d = ReportDescription::of<Products>("Groups");
    // The break compares each product with the one before it and nothing else, so the run has to
    // follow the group key. In the order of part numbers a group would open anew each time its
    // products were interrupted by others.
    d.order = Products::byGroup;
    d.groups.append(productGroupBreak(
        prd, [&](ReportRun &, const QString &group) { seen.append("H:" + group); },
        [&](ReportRun &, const QString &group) { seen.append("F:" + group); }));
    d.detail = [&](ReportRun &) { seen.append("D:" + prd.rec().PartNum.str()); };
    ScriptedAnswerer answers;
    // The run without products is expected to end as a preview as well, with nothing logged.
    f.print(d);
    QCOMPARE(seen, log);
}

// The rows surround the boundary: a product is short when its minimum is strictly above on hand
// plus on order. With a minimum of 10, 4 + 6 is enough and 4 + 5 isn't.
void TstStockReports::belowMinimum_data() {
    QTest::addColumn<QString>("minQty");
    QTest::addColumn<QString>("onHand");
    QTest::addColumn<QString>("onOrder");
    QTest::addColumn<QString>("backOrder");
    QTest::addColumn<bool>("below");
    QTest::newRow("covered by what is on order") << "10"
                                                 << "4"
                                                 << "6"
                                                 << "0" << false;
    QTest::newRow("one short") << "10"
                               << "4"
                               << "5"
                               << "0" << true;
    QTest::newRow("a back order plays no part") << "10"
                                                << "4"
                                                << "6"
                                                << "9" << false;
    // 9.99 against 10.00 shows that the quantities are compared with their decimals and not as
    // whole numbers.
    QTest::newRow("a cent short") << "10.00"
                                  << "9.99"
                                  << "0"
                                  << "0" << true;
    QTest::newRow("no minimum") << "0"
                                << "0"
                                << "0"
                                << "0" << false;
    // With -1 on hand even a minimum of 0 is above the stock, so an oversold product counts as
    // short.
    QTest::newRow("no minimum, oversold") << "0"
                                          << "-1"
                                          << "0"
                                          << "0" << true;
}

// Checks the rule on a record in memory, without a database or a report.
void TstStockReports::belowMinimum() {
    QFETCH(QString, minQty);
    QFETCH(QString, onHand);
    QFETCH(QString, onOrder);
    QFETCH(QString, backOrder);
    QFETCH(bool, below);
    ProductsRecord prd;
    prd.MinQty = number(minQty, 2);
    prd.OnHand = number(onHand, 2);
    prd.OnOrder = number(onOrder, 2);
    prd.ONBKORD = number(backOrder, 2);
    // The qualification is needed: inside this class the plain name finds the test slot and not
    // the function under test.
    QCOMPARE(vtrr2::belowMinimum(prd), below);
}

// A filter that cannot be set up ends the run after its warning: the list of every product is
// never printed in its place.
void TstStockReports::belowMinimumNeverUnfiltered() {
    Fixture f;
    f.add(stockProducts);
    ScriptedAnswerer answers;
    CountSheets list(f.ctx, Kind::InvBelowMin);
    // The capture copies the report's own view handler before the assignment replaces it. The new
    // handler still runs it, then returns false to report that the view couldn't be set up. The
    // description must be changed before the run is made from it.
    list.description.view = [own = list.description.view](ViewOf<Products> &view) {
        own(view);
        return false;
    };
    // The run has to end without output; the default of print() would expect a preview.
    const PageModel pages = f.print(list.description, Output::None);
    QCOMPARE(answers.captions(), QStringList{"View Open Error"});
    QVERIFY(pages.isEmpty());
}

// Each row gives the picked groups, the picked products and the part numbers then listed. Rows
// with a '-' are in the queue but not picked.
void TstStockReports::picks_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QStringList>("listed");

    // With both queues empty nothing is filtered, and SAW-3 is listed although it isn't active.
    QTest::newRow("no picks: all, inactive too")
        << "CountSheetsReport" << QStringList() << QStringList()
        << QStringList{"APP-9", "BOLT-1", "CAD-4", "NUT-2", "SAW-3"};
    // The pick "HW" also takes NUT-2, whose group is "hw": picks ignore letter case, unlike the
    // group break. SW is in the queue but not picked, so CAD-4 stays out.
    QTest::newRow("groups only") << "CountSheetsReport" << QStringList{"HW", "-SW"} << QStringList()
                                 << QStringList{"BOLT-1", "NUT-2", "SAW-3"};
    // BOLT-1 passes both lists. CAD-4 is picked as a product but its group isn't, NUT-2 has the
    // right group but isn't picked, and SAW-3 is in the queue without its mark.
    QTest::newRow("groups and products: both must pass")
        << "PriceListReport" << QStringList{"HW"} << QStringList{"BOLT-1", "CAD-4", "-SAW-3"}
        << QStringList{"BOLT-1"};
    QTest::newRow("products only, without a row not picked")
        << "PrdCatReport" << QStringList() << QStringList{"CAD-4", "-APP-9"}
        << QStringList{"CAD-4"};
    // The picks narrow the list of short products and don't replace its rule: BOLT-1 is marked,
    // but 4 + 6 covers its minimum of 10.
    QTest::newRow("below minimum: a marked product not short is not listed")
        << "InvBelowMinReport" << QStringList() << QStringList{"BOLT-1", "SAW-3"}
        << QStringList{"SAW-3"};
}

void TstStockReports::picks() {
    QFETCH(QString, report);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, listed);
    Fixture f;
    f.add(stockProducts);
    // The picks have to be in the globals before the report is made and run.
    mark(groups, parts);
    ScriptedAnswerer answers;
    QStringList shown;
    for (const QString &line : body(f.print(report)))
        shown.append(line.section("  ", 0, 0));
    QCOMPARE(shown, listed);
}

void TstStockReports::classCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("price");
    QTest::newRow("class 1") << "1"
                             << "Price Class 1"
                             << "$11.00";
    // Half a cent goes up: 10.5050 becomes 10.51, where cutting off would give 10.50.
    QTest::newRow("class 2, rounded to cents") << "2"
                                               << "Price Class 2"
                                               << "$10.51";
    // A class price of 0 is a price like any other and isn't replaced by the MSRP.
    QTest::newRow("class 3 even at 0") << "3"
                                       << "Price Class 3"
                                       << "$0.00";
    QTest::newRow("class 6") << "6"
                             << "Price Class 6"
                             << "$7.00";
    QTest::newRow("cost") << "C"
                          << "Cost"
                          << "$3.33";
    // 12.3456 becomes 12.35 at 2 places. The two rows below end at the same price because their
    // codes aren't known ones.
    QTest::newRow("retail") << "R"
                            << "MSRP"
                            << "$12.35";
    QTest::newRow("blank") << ""
                           << "MSRP"
                           << "$12.35";
    QTest::newRow("lower-case c is not the cost") << "c"
                                                  << "MSRP"
                                                  << "$12.35";
    // "4x" is read as "4", so the text after the first character changes neither the caption nor
    // the price.
    QTest::newRow("first character counts") << "4x"
                                            << "Price Class 4"
                                            << "$9.00";
}

// The catalogue's sale price and the one-class price list take the same price by the code.
void TstStockReports::classCodes() {
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(QString, price);
    Fixture f;
    // Each price differs from the others, so a wrong class shows in the result.
    ProductsRecord prd = record({"P-1", "HW", "Widget", "3.3333", "12.3456"});
    // The prices of classes 1 to 6 in order. The array counts from 0 and the classes from 1, hence
    // `k - 1`: class 3 takes the third entry, "0".
    const char *classes[] = {"11.0000", "10.5050", "0", "9.0000", "8.0000", "7.0000"};
    for (int k = 1; k <= 6; ++k)
        classPriceField(prd, k) = number(classes[k - 1], 4);
    f.add(prd);
    ScriptedAnswerer answers;
    // The same line serves both reports: the MSRP with its 4 places, then the price by the code
    // with 2.
    const QString line = "P-1  HW  Widget  $12.3456  " + price;
    QCOMPARE(body(f.print("PrdCatReport", code)), QStringList{line});
    const QStringList list = f.print("PriceListReport", code).pages().first().lines();
    // Starts one line higher than body(), as the last caption depends on the code too. The
    // parentheses around the list keep the macro from taking its commas for argument separators.
    QCOMPARE(list.mid(3), (QStringList{"Part#  Group  Description  MSRP  " + caption, line}));
}

void TstStockReports::catalogComments() {
    Fixture f;
    f.add(stockProducts);
    ScriptedAnswerer answers;
    const QStringList without = body(f.print("PrdCatReport"));
    // One line for each product, the measure for the second run below.
    QCOMPARE(without.size(), 5);
    // The option is a global and not an argument of the report, so it has to be set before the
    // second run is made.
    globals().PrintComments = 1;
    // Only SAW-3 has comments; CAD-4's blanks print nothing.
    const QStringList with = body(f.print("PrdCatReport"));
    // SAW-3 is the last of the five by part number, so its comment lines end the page. The line
    // break in the comment makes two lines, and the blanks after "fine teeth." are gone.
    QCOMPARE(with.mid(4),
             (QStringList{"SAW-3  HW  Saw  $20.0000  $20.00", "Hand saw,", "fine teeth."}));
    // Five products and two comment lines. An empty line printed for the blanks of CAD-4 would
    // make it eight.
    QCOMPARE(with.size(), 7);
}

// A run cancelled part-way and previewed closes the group it was in and prints the grand total
// of the products it printed, on pages marked incomplete.
void TstStockReports::inventoryCostCancelled() {
    Fixture f;
    // Each product costs 1.0000 with 1 on hand, so a total in dollars equals the number of
    // products in it. P-000 to P-019 are in group AA, the other 130 in HW.
    for (int i = 0; i < 150; ++i)
        f.add(record({qPrintable(QString("P-%1").arg(i, 3, 10, QChar('0'))), i < 20 ? "AA" : "HW",
                      "Part", "1.0000", "2.0000", "1"}));
    ScriptedAnswerer answers;
    // The answers are queued ahead of the questions: two boxes captioned "Question" are each
    // answered with Yes.
    answers.answer(Button::Yes, "Question");
    answers.answer(Button::Yes, "Question");
    // Kept in a variable because the totals are read from the report itself at the end.
    InventoryCost report(f.ctx);
    ReportRun run(f.ctx, report.description);
    // The run is driven step by step here, in the order start, open, tick, cancel, finish, because
    // runToEnd() leaves no point at which to cancel.
    QVERIFY(run.start());
    QVERIFY(run.open());
    // The checks below expect four ticks to print 100 of the 150 products, 25 a tick. They have to
    // be worked out anew if a tick comes to read another number.
    for (int i = 0; i < 4; ++i)
        QVERIFY(run.tick());
    run.cancel();
    run.finish();
    QCOMPARE(run.state(), State::Partial);
    QCOMPARE(run.output(), Output::Preview);
    const PageModel &pages = run.pages();
    QVERIFY(pages.isIncomplete());
    const QString text = pages.text();
    QCOMPARE(text.count("Part  1.00  $1.0000  $1.00"), 100);
    // AA was complete with its 20 products; HW was cut short after 100 - 20 = 80, and its total is
    // printed all the same.
    QVERIFY(text.contains("Group Total:  $20.00"));
    QVERIFY(text.contains("Group Total:  $80.00"));
    QVERIFY(pages.pages().last().lines().contains("Grand Total:  $100.00"));
    // The report's own grand total must agree with the printed one, so it can't have counted the
    // 50 products that were not reached.
    QCOMPARE(report.totals().grand(), number("100", 2));
    run.close(false);
}

// Reads the text back out of the saved files, which shows that the pages reach the PDF as text and
// not just as a picture.
void TstStockReports::savedAsPdf() {
    Fixture f;
    f.add(costProducts);
    ScriptedAnswerer answers;
    const QString cost = f.data.folder() + "/cost.pdf";
    QVERIFY(PageRenderer::savePdf(f.print("InvCostReport"), cost, "Inventory Cost by Group"));
    const QString costText = pdfText(cost);
    // Captions and amounts are looked for one by one, so the check doesn't depend on how the
    // extraction spaces a line.
    for (const char *text :
         {"Inventory Cost by Group", "Group Total:", "23.75", "99.99", "Grand Total:", "123.74"})
        QVERIFY2(costText.contains(text), text);

    const QString list = f.data.folder() + "/list.pdf";
    // Code "C" should give the caption "Cost" and the cost of CAD-4, 99.9900, as $99.99.
    QVERIFY(PageRenderer::savePdf(f.print("PriceListReport", "C"), list, "Price List"));
    const QString listText = pdfText(list);
    for (const char *text : {"Price List", "Cost", "CAD Program", "$99.99"})
        QVERIFY2(listText.contains(text), text);
    // PDF sizes are in points, 72 to the inch: 612 x 792 is 8.5 x 11 inches, Letter paper upright.
    QVERIFY(pdfInfo(list, "Page size").startsWith("612 x 792"));
}

QTEST_MAIN(TstStockReports)

#include "tst_stockreports.moc"
