// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/reports/customerlist.h"

#include "vtrgl/records/comments.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/report/listheading.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrgl/ui/report/selectionwindow.h"
#include "vtrr1/tr.h"

#include <limits>

namespace vtrr1 {

using namespace vtrgl;
using namespace Qt::StringLiterals;

namespace {

// Prints a block of several lines for each customer that passes the filters and picks, and
// describes the selection window that starts the run. The window's choices go into the shared
// globals, where the view hook and customer() read them back. customer() prints the address band
// from the thread's record buffer, then information() and comments() add bands below it. The
// constants here fix the columns that headings and details share.
constexpr qreal width = 7500;
constexpr qreal phoneX = 3700;
constexpr qreal faxX = 5500;
constexpr qreal infoX = 3700; // right of the address column
constexpr int infoLength = 60;
constexpr int commentLength = 2430;

} // namespace

void restrictByCustomerType(ViewOf<Customer> &view) {
    // Trailing blanks are trimmed before the comparison, which is case-sensitive: "activ" would
    // add no condition and list both kinds.
    const QString type = rightTrimmed(globals().CustType);
    if (type == u"ACTIV")
        view.where(CUS::Active, Filter::Compare::NotEqual, 0);
    else if (type == u"DEAD")
        view.where(CUS::Active, Filter::Compare::Equal, 0);
}

// Strips zeros from the end, then a point left bare: "1500.50" becomes "1500.5", and "2000.00"
// becomes "2000." and then "2000". Text without a point is left alone, or "2000" would shrink to
// "2".
QString CustomerList::plainNumber(const Decimal &value) {
    QString text = value.toString();
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

CustomerList::CustomerList(ThreadContext &ctx)
    : description(ReportDescription::of<Customer>(u"CustListReport"_s))
    , m_ctx(ctx) {
    auto &d = description;
    d.recordsPerTick = 15;
    d.printerCheck = true;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = false;
    d.order = Customer::byName;
    // comments() reads this second file. It is declared for every run, even with PrintComments
    // off.
    d.otherFiles = [](FileUse &use) { use.use<Comments>(); };
    d.view = [](ViewOf<Customer> &view) {
        restrictByCustomerType(view);
        const QString priceClass = rightTrimmed(globals().PriceClass);
        // "A" stands for all classes and adds no condition. An empty class is not "A", so it does
        // restrict the view.
        if (priceClass != u"A")
            view.where(CUS::PRICECLASS, Filter::Compare::Equal, priceClass);
        return true;
    };
    d.start = [this](ReportRun &run) {
        // The pick hook depends on m_picked and the page heading on m_company, so both must be set
        // before either is used.
        m_picked = PickIndex::of(PickListKind::Customers);
        m_company = m_ctx.file<Defaults>().rec().COMPANYNAME;
        run.pages().setTitle(Tr::tr("Customer List"));
        return true;
    };
    d.pick = [this] { return m_picked.picked(m_ctx.file<Customer>().rec().Name); };
    d.detail = [this](ReportRun &run) { customer(run); };
    d.pageHeader = [this](Band &band, ReportRun &run) {
        listHeading(band, run, width, m_company, Tr::tr("Customer List"),
                    {{Tr::tr("Name"), 0}, {Tr::tr("Phone#"), phoneX}, {Tr::tr("Fax#"), faxX}});
    };
}

void CustomerList::customer(ReportRun &run) {
    const CustomerRecord &cus = m_ctx.file<Customer>().rec();
    Band band = run.band(0);
    band.font(ReportFont());
    // Taken after the font is set, since the row offsets and the band height below are multiples
    // of it.
    const qreal line = band.lineHeight();
    band.field(0, 0, phoneX - 100, cus.Name.str(), u"s35");
    band.field(phoneX, 0, faxX - phoneX, cus.PHONE1.str(), u"s13");
    band.field(faxX, 0, width - faxX, cus.FAX.str(), u"s13");
    band.field(0, line, phoneX - 100, cus.ADDRESS1.str(), u"s35");
    band.field(0, 2 * line, phoneX - 100, cus.ADDRESS2.str(), u"s35");
    // City, state and zip share the fourth row, with gaps of 50: 0 to 1600, 1650 to 2050, 2100 to
    // 3100.
    band.field(0, 3 * line, 1600, cus.CITY.str(), u"s20");
    band.field(1650, 3 * line, 400, cus.STATE.str(), u"s3");
    band.field(2100, 3 * line, 1000, cus.ZipCode.str(), u"s10");
    // Always four rows high, so a blank second address line leaves an empty row.
    band.setHeight(4 * line);
    run.print(band);

    if (!cus.TAXLIC1.isBlank())
        information(run, Tr::tr("Tax License 1:  ") + cus.TAXLIC1.str());
    if (!cus.TAXLIC2.isBlank())
        information(run, Tr::tr("Tax License 2:  ") + cus.TAXLIC2.str());
    information(run, Tr::tr("Price Class:  ") + cus.PRICECLASS.str());
    // A limit of zero or below prints no line, whereas the price class above is printed even when
    // blank.
    if (cus.CREDITLIMIT.value() > Decimal::fromScaled(0, 2))
        information(run, Tr::tr("Credit Limit:  ") + plainNumber(cus.CREDITLIMIT.value()));
    if (!cus.BillTo.isBlank())
        information(run, Tr::tr("Bill To:  ") + cus.BillTo.str());
    if (globals().PrintComments != 0)
        comments(run);

    Band separator = run.band(90);
    separator.line(0, 30, width, 30);
    run.print(separator);
}

void CustomerList::information(ReportRun &run, const QString &line) const {
    Band band = run.band(0);
    band.font(ReportFont());
    // The label counts towards the 60 characters: "Price Class:  " takes 14 and leaves 46 for the
    // value.
    band.text(infoX, 0, width - infoX, line.left(infoLength));
    band.setHeight(band.lineHeight());
    run.print(band);
}

void CustomerList::comments(ReportRun &run) const {
    constexpr qreal textX = 1100;
    auto &file = m_ctx.file<Comments>();
    // Named so that it lives until the function returns; an unnamed temporary would be destroyed
    // at the end of this statement.
    const Unfiltered whole(file);
    const QString customer = m_ctx.file<Customer>().rec().Name.str();
    // The key holds a customer's comments newest first: start above the newest date and time,
    // since a blank date and time would place the start after them all.
    file.clear();
    file.rec().Customer = customer;
    file.rec().CMTDATE = std::numeric_limits<Long>::max();
    file.rec().CMTTIME = std::numeric_limits<Long>::max();
    if (file.setAt(Comments::ByCustomer) != Condition::Ok)
        return;
    bool first = true;
    // The key runs on into other customers' comments, so the loop stops at the first record whose
    // customer differs, ignoring case, or when no record can be read.
    while (file.next() == Condition::Ok &&
           sameText(file.rec().Customer, customer, Qt::CaseInsensitive)) {
        const CommentsRecord &cmt = file.rec();
        const QString notes = cmt.Notes.str();
        // Skipped before first is cleared, so the "Comments:" label lands on the first comment
        // that is really printed.
        if (notes.trimmed().isEmpty())
            continue;
        const QString text = ReportPicture::shown(qint64(cmt.CMTDATE), u"d2b") + u' ' +
                             ReportPicture::shown(qint64(cmt.CMTTIME), u"t7b") +
                             QStringLiteral(" : ") + notes;
        Band band = run.band(0);
        band.font(ReportFont());
        if (first)
            band.text(0, 0, textX - 100, Tr::tr("Comments:"));
        first = false;
        // The limit of 2430 characters includes the date and time prefix. The band takes its
        // height from the wrapped text, so a long comment makes a taller band.
        band.setHeight(band.wrapped(textX, 0, width - textX, text.left(commentLength)));
        run.print(band);
    }
}

QCoro::Task<> CustListReport(ThreadContext &ctx) {
    // The hooks hold a pointer to this object. As a local of the coroutine it stays alive while
    // runReport is suspended.
    CustomerList report(ctx);
    co_await runReport(ctx, report.description);
}

const SelectionDescription &custListSelection() {
    // Built on the first call and reused, so its texts stay in the language in force at that
    // moment.
    static const SelectionDescription selection = [] {
        SelectionDescription d;
        d.procedure = CustListRptSelectLauncher.procedureName();
        d.title = Tr::tr("Customer List Selection");
        d.picks = {{PickListKind::Customers, Tr::tr("Pick C&ustomers")}};
        d.choices = {customerTypeChoice(Tr::tr("Cu&stomer Type")),
                     priceClassChoice(Tr::tr("Pr&ice Class"))};
        d.checks = {{Tr::tr("P&rint Comments"), SelectionTarget::global(&Globals::PrintComments)}};
        // Each opening goes back to active customers of all price classes; PrintComments is not
        // touched here.
        d.onOpen = [](SelectionValues &) {
            globals().CustType = u"ACTIV"_s;
            globals().PriceClass = u"A"_s;
        };
        d.emptyOnClose = {PickListKind::Customers};
        // The values passed in are ignored because this window's choices are held in the globals.
        d.print = [](ThreadContext &ctx, const SelectionValues &) { return CustListReport(ctx); };
        return d;
    }();
    return selection;
}

QCoro::Task<> CustListRptSelect(ThreadContext &ctx) {
    co_await runSelection(ctx, custListSelection());
}

} // namespace vtrr1
