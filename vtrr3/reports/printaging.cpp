// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/reports/printaging.h"

#include "vtrgl/records/defaults.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {

// Prints each customer's unpaid charges and unapplied payments on landscape pages, closed by the
// customer's aging, and ends with the grand aging. ChargesByCustomer sets up the description
// first; the constructor then puts its own layout hooks over it. For a customer, customerHeader
// starts the figures, charge prints and adds each charge, and endCustomer nets the payments before
// it prints the buckets. The sums live in the charges member, so this class only lays them out.
constexpr qreal rightX = 10000; // landscape, between the margins
const QString money = QStringLiteral("n$-13.2");
// Totals keep every digit, however large a run's sums grow.
const QString wideMoney = QStringLiteral("n$-19.2");

// Left edges of the columns: date, description, then the money columns' right edges.
constexpr qreal dateX = 0;
constexpr qreal descriptionX = 1000;
constexpr qreal paymentRight = 4800;
constexpr qreal moneyWidth = 1200;
// Payment, Charge, Current, +30, +60, +90, Total Due
qreal moneyRight(int column) {
    // Column 0 ends at 4800 and column 6 at 4800 + 6 * 860 = 9960, just inside rightX. The fields
    // are 1200 wide but only 860 apart, so neighbours overlap by 340 on the left, where a
    // right-aligned amount reaches only when it is long.
    return paymentRight + column * 860;
}

ReportFont font(qreal points, bool bold = false) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

} // namespace

// The class declares description ahead of charges, so it is already built when the constructor of
// charges receives it. Swapping the two members would break that.
AgingSummary::AgingSummary(ThreadContext &ctx)
    : description(ReportDescription::of<Charges>(QStringLiteral("PrintAgingReport")))
    , charges(ctx, description)
    , m_ctx(ctx) {
    auto &d = description;
    d.pageSize = QSizeF(11000, 8500);
    // The capture copies the start hook already in place before the assignment replaces it.
    // Calling the copy keeps its work, and its result still decides whether the run goes ahead.
    d.start = [this, shared = d.start](ReportRun &run) {
        run.pages().setTitle(Tr::tr("Aging Summary Report"));
        return shared(run);
    };
    // Relies on charges having appended the group already. Only its header and footer are
    // replaced; the value it breaks on stays.
    d.groups.first().header = [this](ReportRun &run) { customerHeader(run); };
    d.groups.first().footer = [this](ReportRun &run) { endCustomer(run); };
    d.detail = [this](ReportRun &run) { charge(run); };
    d.totals = [this](ReportRun &run) {
        Band band = run.band(0);
        const qreal line = band.lineHeight();
        band.line(0, 50, rightX, 50);
        band.font(font(9, true)).text(descriptionX, 100, 2000, Tr::tr("Grand Totals:"));
        figures(band, 100, charges.aging().grand());
        band.setHeight(150 + line);
        run.print(band);
    };
    d.pageHeader = [this](Band &band, ReportRun &run) { pageHeader(band, run); };
}

void AgingSummary::pageHeader(Band &band, const ReportRun &run) const {
    band.font(ReportFont());
    const qreal line = band.lineHeight();
    band.text(0, 0, 4000, m_ctx.file<Defaults>().rec().COMPANYNAME);
    band.text(rightX - 2000, 0, 2000,
              Tr::tr("Page:") + u' ' + ReportPicture::shown(qint64(run.pageNumber()), u"n-6"),
              Qt::AlignRight);
    band.font(font(14, true))
        .text(0, line, rightX, Tr::tr("Aging Summary Report"), Qt::AlignHCenter);
    band.font(ReportFont());
    const qreal y = line * 3;
    band.text(0, y, 4000,
              Tr::tr("Date:") + u' ' + ReportPicture::shown(qint64(run.runDate()), u"d2") + u' ' +
                  ReportPicture::shown(qint64(run.runTime()), u"t7"));
    const qreal headY = y + line * 1.5;
    band.font(font(9, true));
    band.text(dateX, headY, 1000, Tr::tr("Date"));
    band.text(descriptionX, headY, 2600, Tr::tr("Description or Payment Method"));
    // The position in this list is the column number given to moneyRight, so the order must match
    // the columns that charge, endCustomer and figures print into.
    const QStringList heads = {Tr::tr("Payment"),  Tr::tr("Charge"),   Tr::tr("Current"),
                               Tr::tr("+30 Days"), Tr::tr("+60 Days"), Tr::tr("+90 Days"),
                               Tr::tr("Total Due")};
    for (int i = 0; i < heads.size(); ++i)
        band.text(moneyRight(i) - moneyWidth, headY, moneyWidth, heads.at(i), Qt::AlignRight);
    band.line(0, headY + line + 20, rightX, headY + line + 20);
    band.setHeight(headY + line + 80);
}

void AgingSummary::figures(Band &band, qreal y, const AgingFigures &f) const {
    // Buckets 0 to 3 go to columns 2 to 5, under Current, +30, +60 and +90, so the bucket order
    // must follow the headings. The total due takes column 6.
    for (int i = 0; i < 4; ++i)
        band.field(moneyRight(2 + i) - moneyWidth, y, moneyWidth, f.buckets.at(i), wideMoney);
    band.field(moneyRight(6) - moneyWidth, y, moneyWidth, f.totalDue, wideMoney);
}

void AgingSummary::customerHeader(ReportRun &run) {
    // Must come before the customer's first charge is added, and it precedes the reading of the
    // customer's name below.
    charges.startCustomer();
    Band band = run.band(0);
    band.font(font(9, true));
    band.text(0, 50, 1000, Tr::tr("Customer:"));
    band.field(descriptionX, 50, 3500, charges.customerName(), u"s35");
    band.setHeight(50 + band.lineHeight());
    run.print(band);
}

void AgingSummary::charge(ReportRun &run) {
    const ChargesRecord &chg = m_ctx.file<Charges>().rec();
    Band band = run.band(0);
    band.field(dateX, 0, 1000, qint64(chg.Date), u"d2");
    band.field(descriptionX, 0, 2600, charges.description(), u"s40");
    // The Charge column shows what is still unpaid, not the amount first charged.
    band.field(moneyRight(1) - moneyWidth, 0, moneyWidth, chg.UNPAIDBAL.value(), money);
    band.setHeight(band.lineHeight());
    run.print(band);
    charges.addCharge();
}

void AgingSummary::endCustomer(ReportRun &run) {
    // The callback prints one line for each unapplied payment handed to it. The figures are read
    // only after this call, when the payments have been taken off.
    const bool read = charges.endCustomer(run, [&](const PaymentsRecord &pay) {
        Band band = run.band(0);
        band.field(dateX, 0, 1000, qint64(pay.Date), u"d2");
        band.field(descriptionX, 0, 2600, pay.Method.str(), u"s15");
        band.field(moneyRight(0) - moneyWidth, 0, moneyWidth, pay.UNAPPAMT.value(), money);
        // The payment stands positive in its own column and negated under Total Due: 30.00
        // received shows as -30.00 there, and charges of 100.00 then close with 70.00 due.
        band.field(moneyRight(6) - moneyWidth, 0, moneyWidth,
                   (Decimal::fromScaled(0, 2) - pay.UNAPPAMT.value()).rounded(2), wideMoney);
        band.setHeight(band.lineHeight());
        run.print(band);
    });
    // Without all the payments the aging would be too high, so no figures are printed.
    if (!read)
        return;
    Band band = run.band(0);
    // The rule starts at the left edge of the Current column, 4800 + 2 * 860 - 1200 = 5320, and so
    // leaves the Payment and most of the Charge column without one.
    band.line(moneyRight(2) - moneyWidth, 20, rightX, 20);
    figures(band, 50, charges.aging().customer());
    band.setHeight(100 + band.lineHeight());
    run.print(band);
}

QCoro::Task<> PrintAgingReport(ThreadContext &ctx) {
    AgingSummary summary(ctx);
    co_await runReport(ctx, summary.description);
}

} // namespace vtrr3
