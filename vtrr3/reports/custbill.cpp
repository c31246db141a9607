// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/reports/custbill.h"

#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr3/rules/companyblock.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {

// Prints one statement per customer by hanging its bands on the description that ChargesByCustomer
// has prepared. The customer header loads the customer and prints the address, each charge is
// printed and then aged, and the group footer adds payments, aging columns, dunning text and a
// coupon before ending the page. Those steps share the aging and the Customer buffer, so their
// order matters. Positions are in thousandths of an inch, with rightX as the right edge of the
// print area.
constexpr qreal rightX = 7500;
constexpr int dunningLength = 250;
// For single charges and payments; sums use the wider picture below.
const QString money = QStringLiteral("n$-13.2");
// Totals keep every digit, however large a run's sums grow.
const QString wideMoney = QStringLiteral("n$-19.2");

ReportFont font(qreal points, bool bold = false) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

// Columns of the charge and payment lines: left edges, then where the amounts end.
constexpr qreal dateX = 0;
constexpr qreal numberX = 1100;
constexpr qreal descriptionX = 2100;
// A right edge, unlike the three above: the amount column runs from 6100 - 1300 = 4800 to 6100,
// and the balance column from 6200 to rightX.
constexpr qreal amountRight = 6100;
constexpr qreal amountWidth = 1300;

// Billing leaves the switch and shares the last return, so a value outside the listed ones also
// gets the ordinary billing text. With no default label, a compiler can warn about an enumerator
// added later.
QString dunningText(const DefaultsRecord &def, Dunning dunning) {
    switch (dunning) {
    case Dunning::Bill90:
        return def.Bill90Comments.str().left(dunningLength);
    case Dunning::Bill60:
        return def.Bill60Comments.str().left(dunningLength);
    case Dunning::Bill30:
        return def.Bill30Comments.str().left(dunningLength);
    case Dunning::Billing:
        break;
    }
    return def.BillingComments.str().left(dunningLength);
}

} // namespace

// `charges` fills `description` in its constructor, so `description` must be initialized first.
// Members are initialized in the order the class declares them, whatever the order here.
CustomerStatements::CustomerStatements(ThreadContext &ctx)
    : description(ReportDescription::of<Charges>(QStringLiteral("CustBillReport")))
    , charges(ctx, description)
    , m_ctx(ctx) {
    auto &d = description;
    // The coupon stands 8.74 in from the top, 1.25 in high.
    d.margins = QMarginsF(500, 500, 500, 1010);
    // The capture copies the start step set by `charges` before the assignment replaces it.
    // Without the call to `shared`, the aging and the customer and payment readers would never be
    // created.
    d.start = [this, shared = d.start](ReportRun &run) {
        m_company = companyBlock(m_ctx.file<Defaults>().rec());
        run.pages().setTitle(Tr::tr("Statement"));
        return shared(run);
    };
    // The group comes from `charges`. Its own header callback is replaced here, which is why
    // customerHeader() has to call startCustomer() itself.
    d.groups.first().header = [this](ReportRun &run) { customerHeader(run); };
    d.groups.first().footer = [this](ReportRun &run) { endStatement(run); };
    d.detail = [this](ReportRun &run) { charge(run); };
    d.pageHeader = [this](Band &band, ReportRun &run) { pageHeader(band, run); };
}

void CustomerStatements::pageHeader(Band &band, const ReportRun &run) const {
    band.font(font(20, true)).text(0, 0, rightX, Tr::tr("Statement"), Qt::AlignRight);
    // Back to the default font before measuring, so the lines are spaced for body text and not for
    // the 20 point title.
    band.font(ReportFont());
    const qreal line = band.lineHeight();
    qreal y = 0;
    band.text(0, y, 1800, Tr::tr("Make Check Payable to:"));
    for (const QString &text : m_company) {
        if (!text.isEmpty())
            band.text(1900, y, 3500, text);
        // An empty company line still takes its height, so the lines after it keep their places.
        y += line;
    }
    band.text(5500, 500, 800, Tr::tr("Date:"));
    band.field(6300, 500, 1200, qint64(run.runDate()), u"d2");
    band.setHeight(y + 200);
}

void CustomerStatements::customerHeader(ReportRun &run) {
    // Must come first: it fills the Customer buffer and the name read below.
    charges.startCustomer();
    // Each statement gets its own payments heading, printed by payment() when there is something
    // to list.
    m_paymentsHeading = false;
    const CustomerRecord &cus = m_ctx.file<Customer>().rec();
    const QString city = cityLine(cus.CITY, cus.STATE, cus.ZipCode);
    // Without a second address line the city moves up to third place and the fourth stays blank.
    // Either way four lines are used, so the column headings stand at the same height on every
    // statement.
    const bool second = !cus.ADDRESS2.isBlank();
    Band band = run.band(0);
    const qreal line = band.lineHeight();
    qreal y = 0;
    for (const QString &text : {charges.customerName(), cus.ADDRESS1.str(),
                                second ? cus.ADDRESS2.str() : city, second ? city : QString()}) {
        if (!text.isEmpty())
            band.text(0, y, 4000, text.left(40));
        y += line;
    }
    y += 150;
    band.font(font(9, true));
    band.text(dateX, y, 1000, Tr::tr("Date"));
    band.text(numberX, y, 900, Tr::tr("Invoice#"), Qt::AlignRight);
    band.text(descriptionX, y, 2600, Tr::tr("Description"));
    band.text(amountRight - amountWidth, y, amountWidth, Tr::tr("Amount"), Qt::AlignRight);
    band.text(rightX - amountWidth, y, amountWidth, Tr::tr("Balance Due"), Qt::AlignRight);
    y += line;
    band.line(0, y + 20, rightX, y + 20);
    band.setHeight(y + 60);
    run.print(band);
}

void CustomerStatements::charge(ReportRun &run) {
    const ChargesRecord &chg = m_ctx.file<Charges>().rec();
    Band band = run.band(0);
    band.field(dateX, 0, 1000, qint64(chg.Date), u"d2");
    band.field(numberX, 0, 900, qint64(chg.InvoiceNum), u"n_10");
    band.field(descriptionX, 0, 2600, charges.description(), u"s40");
    band.field(amountRight - amountWidth, 0, amountWidth, chg.AMOUNT.value(), money);
    band.field(rightX - amountWidth, 0, amountWidth, chg.UNPAIDBAL.value(), money);
    band.setHeight(band.lineHeight());
    run.print(band);
    // Done for each printed line, so the aging box covers the same charges as the list above it.
    charges.addCharge();
}

void CustomerStatements::payment(ReportRun &run, const PaymentsRecord &pay) {
    // Printed along with the first payment, so a customer without unapplied payments gets no empty
    // heading.
    if (!m_paymentsHeading) {
        m_paymentsHeading = true;
        Band heading = run.band(0);
        const qreal line = heading.lineHeight();
        heading.font(font(9, true)).text(0, 100, 3000, Tr::tr("Payments to Apply"));
        const qreal y = 100 + line;
        heading.text(dateX, y, 1000, Tr::tr("Date"));
        heading.text(numberX, y, 1000, Tr::tr("Method"));
        // The method column is 1300 wide from 1100, so comments start at 2400 instead of 2100.
        // Being 2300 wide, they still end at 4700, as the charge descriptions do.
        heading.text(descriptionX + 300, y, 2300, Tr::tr("Comments"));
        heading.text(amountRight - amountWidth, y, amountWidth, Tr::tr("Amount"), Qt::AlignRight);
        heading.text(rightX - amountWidth, y, amountWidth, Tr::tr("Unused"), Qt::AlignRight);
        heading.line(0, y + line + 20, rightX, y + line + 20);
        heading.setHeight(y + line + 60);
        run.print(heading);
    }
    Band band = run.band(0);
    band.field(dateX, 0, 1000, qint64(pay.Date), u"d2");
    band.field(numberX, 0, 1300, pay.Method.str(), u"s15");
    band.field(descriptionX + 300, 0, 2300, pay.COMMENTS.str(), u"s40");
    band.field(amountRight - amountWidth, 0, amountWidth, pay.AMOUNT.value(), money);
    band.field(rightX - amountWidth, 0, amountWidth, pay.UNAPPAMT.value(), money);
    band.setHeight(band.lineHeight());
    run.print(band);
}

void CustomerStatements::endStatement(ReportRun &run) {
    // Payments come first because they change the aging figures read below. If they cannot be
    // read, no totals, dunning text or coupon are printed.
    if (!charges.endCustomer(run, [&](const PaymentsRecord &pay) { payment(run, pay); }))
        return;
    const AgingFigures &due = charges.aging().customer();

    Band aging = run.band(0);
    const qreal line = aging.lineHeight();
    aging.line(0, 100, rightX, 100);
    const QStringList labels = {Tr::tr("Current"), Tr::tr("+30 Days"), Tr::tr("+60 Days"),
                                Tr::tr("+90 Days"), Tr::tr("Total Due")};
    // Five columns of 1500. Each is filled to 1400 and aligned right, so the last one runs from
    // 6000 to 7400.
    constexpr qreal columnWidth = rightX / 5;
    for (int i = 0; i < 5; ++i) {
        // The first four columns are the aging buckets; the fifth is the total.
        const Decimal &value = i < 4 ? due.buckets.at(i) : due.totalDue;
        aging.text(i * columnWidth, 150, columnWidth - 100, labels.at(i), Qt::AlignRight);
        aging.field(i * columnWidth, 150 + line, columnWidth - 100, value, wideMoney);
    }
    aging.text(0, 200 + 2 * line, rightX, Tr::tr("Negative Value Indicates Credit"));
    aging.setHeight(300 + 3 * line);
    run.print(aging);

    Band dunning = run.band(0);
    // wrapped() gives the height the text took, so the band grows with the length of the comment.
    const qreal height =
        dunning.wrapped(0, 0, rightX, dunningText(m_ctx.file<Defaults>().rec(), due.dunning()));
    dunning.setHeight(height + 100);
    run.print(dunning);

    Band coupon = run.band(1250);
    coupon.line(0, 0, rightX, 0);
    coupon.text(0, 150, 1500, Tr::tr("Customer:"));
    coupon.field(1500, 150, 3500, charges.customerName(), u"s35");
    coupon.text(0, 150 + line * 1.5, 1500, Tr::tr("Total Due:"));
    coupon.field(1500, 150 + line * 1.5, 1500, due.totalDue, wideMoney);
    coupon.text(0, 150 + line * 3, 5000, Tr::tr("Payment Amount:  __________________________"));
    coupon.font(font(9, true));
    coupon.text(0, 150 + line * 4.5, 5000, Tr::tr("Please return this coupon with payment"));
    // Placed at the foot of the page, however far down the charges and payments reached.
    run.layout().printAtFoot(coupon);
    // The next customer starts on a new page, which keeps each coupon with its own statement.
    run.layout().endPage();
}

QCoro::Task<> CustBillReport(ThreadContext &ctx) {
    // Lives in the coroutine's frame across the co_await, as the description's callbacks point
    // back to it. `ctx` is only referenced and must outlast the task.
    CustomerStatements statements(ctx);
    co_await runReport(ctx, statements.description);
}

} // namespace vtrr3
