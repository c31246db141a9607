// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/reports/quoteprintdetail.h"

#include "vtrgl/records/customer.h"
#include "vtrgl/records/orders.h"
#include "vtrgl/records/products.h"
#include "vtrgl/records/salesmen.h"
#include "vtrgl/records/vendors.h"
#include "vtrgl/records/venprods.h"
#include "vtrgl/services/keywalk.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr3/rules/tickettotals.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {

// Prints one order as a ticket: customer and salesperson, each line with its part's vendors, and
// closing cost and profit figures. The run goes over the order's ItemsOrd records, joined to
// Products, in a single group. orderHeader reads the order and keeps a copy, line() prints and
// collects each line and calls vendors(), and totals() computes from the kept order and lines. The
// vendor rows and the header's records are looked up separately from within the hooks.
constexpr qreal rightX = 7500;
constexpr qreal checkBox = 150;
// Totals keep every digit, however large they grow.
const QString money = QStringLiteral("n$-19.2");

ReportFont font(qreal points, bool bold = false) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

// Reads the record whose key `key` takes `value` into the buffer, or leaves it cleared.
template <class F>
void readOrBlank(File<F> &file, typename F::Key key, auto field, const QVariant &value) {
    // Cleared first so that nothing of an earlier record remains beside the key value.
    file.clear();
    file.def().setValue(field.index, file.buffer(), value);
    // Any result but Ok, a failed read as well as a missing record, clears the buffer again.
    // Otherwise the key set above would stay and print as if found: an order for a customer not on
    // file shows a blank customer name here.
    if (file.get(key) != Condition::Ok)
        file.clear();
}

} // namespace

BuildTicket::BuildTicket(ThreadContext &ctx)
    : description(ReportDescription::of<ItemsOrd>(QStringLiteral("QUOTEPRINTDETAIL")))
    , m_ctx(ctx) {
    auto &d = description;
    d.recordsPerTick = 25;
    d.companyDefaultsCheck = false;
    d.closingBlankBand = false;
    d.otherFiles = [](FileUse &use) {
        use.use<Customer>();
        use.use<Orders>();
        use.use<Products>();
        use.use<Salesmen>();
        use.use<VenProds>();
        use.use<Vendors>();
    };
    d.order = ItemsOrd::byOrdNum;
    // Limits the run to the order number held in the thread context. The join brings in each
    // line's product, whose part number vendors() uses.
    d.view = [this](ViewOf<ItemsOrd> &view) {
        view.where(ITE::OrdNum, Filter::Compare::Equal, m_ctx.OrdNum)
            .join(m_ctx.file<Products>(), Products::byPartNum, ITE::PartNum);
        return true;
    };
    d.start = [](ReportRun &run) {
        run.pages().setTitle(Tr::tr("Order Detail Ticket (Build Ticket)"));
        return true;
    };
    // The view lets through a single order number, so the group opens and closes once, and the
    // footer sees the lines of the whole order.
    d.groups.append(ReportGroup{[this] { return QVariant(m_ctx.file<ItemsOrd>().rec().OrdNum); },
                                [this](ReportRun &run) { orderHeader(run); },
                                [this](ReportRun &run) { totals(run); }});
    d.detail = [this](ReportRun &run) { line(run); };
    d.pageHeader = [](Band &band, ReportRun &run) {
        const qreal lineHeight = band.lineHeight();
        band.text(0, 0, 3000,
                  ReportPicture::shown(qint64(run.runDate()), u"D1") + u' ' + Tr::tr("Run:") +
                      u' ' + ReportPicture::shown(qint64(run.runTime()), u"T3"));
        band.text(rightX - 1500, 0, 1500,
                  Tr::tr("Page:") + u' ' + ReportPicture::shown(qint64(run.pageNumber()), u"N4"),
                  Qt::AlignRight);
        band.font(font(14, true))
            .text(0, lineHeight, rightX, Tr::tr("Order Detail Ticket (Build Ticket)"),
                  Qt::AlignHCenter);
        band.setHeight(lineHeight * 3.5);
    };
}

void BuildTicket::orderHeader(ReportRun &run) {
    File<Orders> &ord = m_ctx.file<Orders>();
    // The order comes first because the customer and salesperson lookups take their keys from it.
    // If it is missing, those keys come from a cleared record.
    readOrBlank(ord, Orders::byOrdNum, ORD::OrdNum, m_ctx.file<ItemsOrd>().rec().OrdNum);
    // A copy, so totals() can still use the order after the last line, whatever the Orders buffer
    // holds by then.
    m_order = ord.rec();
    File<Customer> &cus = m_ctx.file<Customer>();
    readOrBlank(cus, Customer::byName, CUS::Name, m_order.CustName.str());
    File<Salesmen> &sp = m_ctx.file<Salesmen>();
    readOrBlank(sp, Salesmen::byInitials, SP::Initials, m_order.Salesperson.str());
    // Emptied before the order's first line, so totals() counts only the lines that line() adds
    // from here on.
    m_lines.clear();

    Band band = run.band(0);
    const qreal line = band.lineHeight();
    const auto pair = [&](qreal x, qreal y, const QString &label, const QString &value) {
        band.text(x, y, 1200, label);
        band.text(x + 1200, y, 2500, value);
    };
    pair(0, 0, Tr::tr("Customer:"), cus.rec().Name.str());
    pair(4500, 0, Tr::tr("Phone#:"), cus.rec().PHONE1.str());
    pair(0, line, Tr::tr("Salesperson:"), sp.rec().Name.str());
    pair(4500, line, Tr::tr("Fax#:"), cus.rec().FAX.str());
    pair(0, line * 2, Tr::tr("Order Date:"), ReportPicture::shown(qint64(m_order.OrdDate), u"d2"));
    // Three label rows and half a line of space stand above the column headings.
    const qreal y = line * 3.5;
    band.font(font(9, true));
    band.text(0, y, 1000, Tr::tr("Qty"), Qt::AlignRight);
    band.text(1200, y, 2000, Tr::tr("Part#"));
    band.text(3200, y, 2500, Tr::tr("Description"));
    band.text(5700, y, 1400, Tr::tr("Cost"), Qt::AlignRight);
    band.line(0, y + line + 20, rightX, y + line + 20);
    band.setHeight(y + line + 60);
    run.print(band);
}

void BuildTicket::line(ReportRun &run) {
    const ItemsOrdRecord &ite = m_ctx.file<ItemsOrd>().rec();
    Band band = run.band(0);
    band.field(0, 0, 1000, ite.QTY.value(), u"n-14.2");
    band.field(1200, 0, 2000, ite.PartNum.str(), u"s20");
    band.field(3200, 0, 2500, ite.DESCRIPTION.str(), u"s35");
    band.field(5700, 0, 1400, ite.COST.value(), u"n$-14.4");
    // An empty square at the right margin, from 7350 to 7500, for ticking off the line on paper.
    band.box(QRectF(rightX - checkBox, 20, checkBox, checkBox));
    band.setHeight(band.lineHeight() + 40);
    run.print(band);
    // Keeps a copy because the file buffer moves on with each record, while totals() needs all the
    // lines together.
    m_lines.append(ite);
    // Called after the line's own band has been printed, so the vendors stand beneath it. The
    // blank band that follows separates this line from the next.
    vendors(run);
    run.print(run.band(100));
}

// A row whose vendor is missing ends the part's vendors there, as does the first of another
// part.
void BuildTicket::vendors(ReportRun &run) {
    // The part comes from the joined product, not from the order line. An empty one returns before
    // the walk, which would otherwise look for vendor rows with an empty part number.
    const QString part = m_ctx.file<Products>().rec().PartNum;
    if (part.isEmpty())
        return;
    File<Vendors> &ven = m_ctx.file<Vendors>();
    const Status walked =
        walkTogether(m_ctx.file<VenProds>(), VenProds::byPartNum, {part}, [&](File<VenProds> &vpr) {
            // The vendor's name is the only link from a VenProds row to its Vendors record, so it
            // is set as the key in a cleared buffer.
            ven.clear();
            ven.rec().Name = vpr.rec().Vendor;
            // Returning false stops the walk and does not just skip the row: with rows for A, B
            // and C in that order and B not on file, only A is printed.
            if (ven.get(Vendors::byName) != Condition::Ok)
                return false;
            Band band = run.band(0);
            const qreal line = band.lineHeight();
            band.line(1200, 0, rightX, 0);
            band.box(QRectF(1200, 40, checkBox, checkBox));
            band.text(1500, 30, 800, Tr::tr("Vendor:"));
            band.field(2300, 30, 2700, ven.rec().Name.str(), u"s35");
            band.text(5000, 30, 700, Tr::tr("Phone#:"));
            band.field(5700, 30, 1100, ven.rec().PHONE1.str(), u"s13");
            band.text(6800, 30, 300, Tr::tr("Ext."));
            band.field(7100, 30, 400, ven.rec().EXTENSION.str(), u"s5");
            band.text(1500, 30 + line, 1300, Tr::tr("Vendor Part#:"));
            band.field(2800, 30 + line, 2000, vpr.rec().VenPartNum.str(), u"s20");
            band.setHeight(60 + line * 2);
            run.print(band);
            return true;
        });
    // A failed read ends the part's vendors as its last one does.
    Q_UNUSED(walked)
}

void BuildTicket::totals(ReportRun &run) {
    // Needs every line of the order, which is why it is computed in the group's footer.
    const TicketTotals figures = ticketTotals(m_order, m_lines);
    Band band = run.band(0);
    const qreal line = band.lineHeight();
    band.line(0, 50, rightX, 50);
    band.font(font(9, true));
    qreal y = 100;
    // Holds y by reference and moves it down a row with each call, so after three calls y is 100 +
    // 3 * line, the foot of the left column.
    const auto amount = [&](const QString &label, const Decimal &value) {
        band.text(0, y, 1500, label);
        band.field(1500, y, 1500, value, money);
        y += line;
    };
    amount(Tr::tr("Estimated Cost:"), figures.estimatedCost);
    amount(Tr::tr("Sold For:"), figures.soldFor);
    amount(Tr::tr("Profit:"), figures.profit);
    // Back to the normal font before the comments are wrapped, since the wrapping depends on the
    // font's width.
    band.font(ReportFont());
    band.text(3300, 100, 1000, Tr::tr("Comments:"));
    const qreal notes = band.wrapped(4300, 100, rightX - 4300, m_order.Notes.str());
    // The band must hold the taller of the figures and the comments beside them. With a line of
    // 160 and comments 700 high, y is 580 and the height is 800 + 100 = 900.
    band.setHeight(qMax(y, 100 + notes) + 100);
    run.print(band);
}

QCoro::Task<> QUOTEPRINTDETAIL(ThreadContext &ctx) {
    // Lives in the coroutine until the awaited run ends, because the hooks hold its address.
    BuildTicket ticket(ctx);
    co_await runReport(ctx, ticket.description);
}

} // namespace vtrr3
