// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/records.h"
#include "vtrgl/tests/support/chargesreport.h"
#include "vtrgl/tests/support/formwindows.h"
#include "vtrgl/tests/support/pdffiles.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/kit/systemthread.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtru1/powindows/poreport.h"
#include "vtru1/powindows/powindows.h"
#include "vtru1/purchasing/porules.h"

#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace vtrgl;
using namespace vtrgl::test;
using namespace vtru1;
using Button = Message::Button;
using Output = ReportRun::Output;

namespace {

// Purchase order 7 of the vendor "Acme Parts": 3 of part A at 2.50 and 2 of part B at 10.00,
// whose product is gone, with 5.00 shipping. The company prints every letterhead line; its
// second address line is blank.
struct Fixture : ReportData {
    // A second context on the same database: the print runs through this one while the rows are
    // written through the folder's own. `data` belongs to the base, so it exists before this
    // member is built.
    ThreadContext ctx{data.db()};

    Fixture() {
        auto &def = openedFile<Defaults>(data.context());
        // The company record is there already, so the first one is read by its key and rewritten
        // with put; the other files get new records with add.
        def.set(Defaults::byCompanyNum);
        QCOMPARE(def.next(), Condition::Ok);
        def.rec().COMPANYNAME = "Our Firm";
        def.rec().ADD1 = "12 Main St";
        def.rec().CITY = "Springfield";
        def.rec().STATE = "IL";
        def.rec().ZIPCODE = "62701";
        def.rec().PHONE1 = "(217)555-0100";
        def.rec().PHONE2 = "(217)555-0101";
        def.rec().FAX = "(217)555-0102";
        def.rec().MODEM = "(217)555-0103";
        def.rec().EMAIL = "buy@our.example";
        def.rec().PRINTNAME = def.rec().PRINTADDRESS = def.rec().PRINTPHONE = 1;
        def.rec().PRINTEMAIL = 1;
        def.rec().POComment = QString("Send invoices to accounts.");
        QCOMPARE(def.put(), Condition::Ok);

        auto &prd = openedFile<Products>(data.context());
        prd.clear();
        prd.rec().PartNum = "A";
        prd.rec().Description = "Hinge, brass";
        QCOMPARE(prd.add(), Condition::Ok);

        auto &po = openedFile<PO>(data.context());
        po.clear();
        po.rec().PoNum = 7;
        po.rec().Status = "Open";
        po.rec().Vendor = "Acme Parts";
        po.rec().SHIPTO = "Our Firm";
        po.rec().ADDRESS = "12 Main St";
        po.rec().CITYSTZIP = "Springfield, IL 62701";
        po.rec().SHIPAMT = money("5.00");
        // Written by hand, so it has to agree with the items and the shipping: 3 x 2.50 + 2 x
        // 10.00 + 5.00 = 32.50. Change an amount here and this total and the expected lines change
        // with it.
        po.rec().ORDERTOTAL = money("32.50");
        po.rec().Comments = QString("Deliver by the back door.");
        QCOMPARE(po.add(), Condition::Ok);
        addItem(1, "A", "AC-100", "3", "2.50");
        addItem(2, "B", "AC-200", "2", "10.00");
    }
    void addItem(Long poiNum, const QString &part, const QString &venPart, const QString &qty,
                 const QString &cost) {
        auto &poi = openedFile<POItems>(data.context());
        poi.clear();
        poi.rec().PoiNum = poiNum;
        poi.rec().PoNum = 7;
        poi.rec().PartNum = part;
        poi.rec().VenPartNum = venPart;
        poi.rec().QTY = money(qty);
        poi.rec().Cost = money(cost);
        poi.rec().LINECOST = poLineCost(money(qty), money(cost));
        QCOMPARE(poi.add(), Condition::Ok);
    }
    // Kept out of the constructor so that missingVendor can print an order whose vendor has no
    // record. The name must match the order's Vendor. Only the company gets a second address line,
    // which together with its attention line uses up the room for the telephones.
    void addVendor(bool company) {
        auto &ven = openedFile<Vendors>(data.context());
        ven.clear();
        ven.rec().Name = "Acme Parts";
        ven.rec().COMPANY = company ? 1 : 0;
        ven.rec().FirstName = "Ann";
        ven.rec().LastName = "Lee";
        ven.rec().ADD1 = "40 Mill Rd";
        ven.rec().ADD2 = company ? "Unit 7" : "";
        ven.rec().CITY = "Peoria";
        ven.rec().STATE = "IL";
        // The longer ZIP code lets the test see it cut: the print shows 61602 and the rest must
        // not appear.
        ven.rec().ZIPCODE = "61602-1234";
        ven.rec().PHONE1 = "(309)555-0200";
        ven.rec().PHONE2 = "(309)555-0201";
        QCOMPARE(ven.add(), Condition::Ok);
    }
    // Runs the print to its pages, answering the warning about a missing default printer.
    PageModel print(ScriptedAnswerer &answers, Output expected) {
        // Scripted before the run starts, because the warning comes up while runToEnd is working.
        answers.answer(Button::Yes, "WARNING!");
        PurchaseOrderPrint po(ctx, 7);
        ReportRun run(ctx, po.description);
        // QCOMPARE leaves its function with a plain return, which does not compile in a method
        // returning a PageModel. Inside the lambda a mismatch is recorded as a failure and the
        // method still goes on to take the pages and close the run.
        [&] { QCOMPARE(run.runToEnd(), expected); }();
        PageModel pages = run.takePages();
        run.close(false);
        return pages;
    }
};

// Collapses the blanks between columns to one, so that an expected row can be written with single
// spaces whatever the column positions are.
QStringList lines(const PageModel &pages) {
    QStringList out;
    for (const QString &line : pages.text().split(u'\n'))
        out.append(line.simplified());
    return out;
}

} // namespace

class TstPOPrint : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printedOrder_data();
    void printedOrder();
    void missingVendor();
    void previewedAndSavedAsPdf();
};

// Both rows store the same names, telephones and ZIP code; the COMPANY switch and the second
// address line differ. The dropped texts prove that a person gets no attention line and that the
// company's telephones give way.
void TstPOPrint::printedOrder_data() {
    QTest::addColumn<bool>("company");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("person") << false
                            << QStringList{"Peoria, IL 61602", "(309)555-0200 (309)555-0201"}
                            << QStringList{"ATTN: Ann Lee", "Unit 7", "61602-1234"};
    QTest::newRow("company") << true << QStringList{"Unit 7", "Peoria, IL 61602", "ATTN: Ann Lee"}
                             << QStringList{"(309)555-0200", "61602-1234"};
}

// The letterhead with every switch on and no second address line, the vendor block, every
// item (one without its product, its description blank) and the totals.
void TstPOPrint::printedOrder() {
    QFETCH(bool, company);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, dropped);
    Fixture f;
    f.addVendor(company);
    ScriptedAnswerer answers;
    const PageModel pages = f.print(answers, Output::Preview);
    QCOMPARE(answers.captions(), QStringList{"WARNING!"});
    QCOMPARE(pages.pageCount(), 1);
    const QStringList text = lines(pages);
    // Joined into one string, contains() finds a text anywhere in a line. On the list `text` it
    // matches whole lines, which the item rows below rely on.
    const QString all = text.join(u'\n');
    for (const char *line :
         {"Our Firm", "12 Main St", "Springfield, IL 62701", "(217)555-0100 (217)555-0101",
          "FAX: (217)555-0102", "MODEM: (217)555-0103", "Purchase Order", "PO# 7",
          "Vendor:", "Ship To:", "Acme Parts", "40 Mill Rd", "Send invoices to accounts."})
        QVERIFY2(all.contains(line), line);
    for (const QString &line : std::as_const(printed))
        QVERIFY2(all.contains(line), qPrintable(line));
    for (const QString &line : std::as_const(dropped))
        QVERIFY2(!all.contains(line), qPrintable(line));
    // No free letterhead line is left for the e-mail address.
    QVERIFY(!all.contains("buy@our.example"));
    // A whole line must match here, so an extra or missing column fails. Line costs are 3 x 2.50 =
    // 7.50 and 2 x 10.00 = 20.00; the second row has nothing between part number and price because
    // part B has no product to describe it.
    QVERIFY(text.contains("3.00 AC-100 Hinge, brass $2.50 $7.50"));
    QVERIFY(text.contains("2.00 AC-200 $10.00 $20.00"));
    for (const char *total : {"SubTotal: $27.50", "Shipping: $5.00", "Order Total: $32.50",
                              "Deliver by the back door."})
        QVERIFY2(all.contains(total), total);
}

// Without addVendor the order names a vendor that no record has. The run then ends with
// Output::None, and the error follows the printer warning.
void TstPOPrint::missingVendor() {
    Fixture f;
    ScriptedAnswerer answers;
    const PageModel pages = f.print(answers, Output::None);
    QCOMPARE(answers.captions(), (QStringList{"WARNING!", "Error"}));
    QCOMPARE(answers.last().text, "Referential Integrity error finding Vendor Information");
    QCOMPARE(answers.last().icon, Message::Icon::Exclamation);
}

// From a window's thread: previewed, saved as a PDF and closed; the order is as it was.
void TstPOPrint::previewedAndSavedAsPdf() {
    Fixture f;
    f.addVendor(false);
    const QString pdf = f.data.folder() + "/po.pdf";
    // The initializer of `old` installs the test's chooser at once and keeps the previous one. The
    // guard puts that back on every way out, including the early return of a failed check. `pdf`
    // is declared before the guard because the chooser refers to it.
    const auto restorePdf =
        qScopeGuard([old = ReportPreview::setPdfFileChooser([&](QWidget *, const QString &) {
                         return pdf;
                     })]() mutable { ReportPreview::setPdfFileChooser(std::move(old)); });
    ScriptedAnswerer answers;
    // Scripted only where this machine has no default printer, as the warning depends on that
    // here.
    if (QPrinterInfo::defaultPrinterName().isEmpty())
        answers.answer(Button::Yes, "WARNING!");
    bool done = false;
    // The coroutine writes to the local `done`, so the test waits for it before going on.
    SystemThread::start(f.data.db(), "BrowsePOs", [&](ThreadContext &ctx) -> QCoro::Task<> {
        co_await PurchaseOrderReport(ctx, 7);
        done = true;
    });
    ReportPreview *preview = waitFor<ReportPreview>("Purchase Order 7");
    QVERIFY(preview);
    // The PDF is saved while the preview is still open; the close button comes second because it
    // ends the preview.
    QTest::mouseClick(preview->pdfButton(), Qt::LeftButton);
    QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(done);

    const QString text = pdfText(pdf);
    // This text has not been through simplified(), so the total's label and its amount are looked
    // for separately.
    for (const char *line :
         {"Purchase Order", "PO# 7", "Acme Parts", "40 Mill Rd", "Peoria, IL 61602", "AC-100",
          "Hinge, brass", "AC-200", "Order Total:", "$32.50"})
        QVERIFY2(text.contains(line), line);
}

QTEST_MAIN(TstPOPrint)
#include "tst_poprint.moc"
