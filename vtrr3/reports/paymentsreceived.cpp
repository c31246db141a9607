// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/reports/paymentsreceived.h"

#include "vtrgl/core/text.h"
#include "vtrgl/records/customer.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/ui/report/reportwindow.h"
#include "vtrr3/rules/paymenttext.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {

// Lists the payments of a date range grouped by method, by filling a report description with hooks
// that runReport calls. The constructor only sets them up; the run starts in
// PaymentsReceivedReport. Each payment is filtered by date and customer, printed, and added to two
// running sums: the group footer prints one and the closing hook the other, through the same
// helper. The hooks capture this, so the report object must outlive the run.
constexpr qreal rightX = 7500;
const QString money = QStringLiteral("n$-13.2");
// Totals keep every digit, however large a run's sums grow.
const QString wideMoney = QStringLiteral("n$-19.2");

ReportFont font(qreal points, bool bold = false) {
    ReportFont f;
    f.points = points;
    f.bold = bold;
    return f;
}

Decimal zero() {
    return Decimal::fromScaled(0, 2);
}

// Label and amount at the foot of a group or the run.
void total(ReportRun &run, const QString &label, const Decimal &amount) {
    Band band = run.band(0);
    // The rule spans the amount below it, 5800 + 1700 = 7500, the same right edge at which the
    // detail amounts end (6200 + 1300).
    band.line(5800, 20, rightX, 20);
    band.font(font(9, true));
    band.text(3800, 60, 1900, label, Qt::AlignRight);
    band.field(5800, 60, 1700, amount, wideMoney);
    band.setHeight(150 + band.lineHeight());
    run.print(band);
}

} // namespace

PaymentsReceived::PaymentsReceived(ThreadContext &ctx)
    : description(ReportDescription::of<Payments>(QStringLiteral("PaymentsReceivedReport")))
    , m_ctx(ctx)
    , m_methodTotal(zero())
    , m_grandTotal(zero()) {
    auto &d = description;
    d.recordsPerTick = 25;
    d.companyDefaultsCheck = true;
    d.closingBlankBand = false;
    d.otherFiles = [](FileUse &use) { use.use<Customer>(); };
    d.order = Payments::byMethodDate;
    // Both bounds belong to the range, so equal low and high dates select that single day.
    d.view = [](ViewOf<Payments> &view) {
        const Globals &glo = globals();
        view.where(PAY::Date, Filter::Compare::GreaterEqual, glo.LowDate1)
            .where(PAY::Date, Filter::Compare::LessEqual, glo.HiDate1);
        return true;
    };
    // The view limits the dates; this test limits the customers, on the payment now in the buffer.
    d.pick = [this] {
        return picked(globals().CustQueue, &CustPickEntry::NAME,
                      m_ctx.file<Payments>().rec().Customer);
    };
    // Both sums start from zero here, so nothing is carried over if the same description runs
    // again.
    d.start = [this](ReportRun &run) {
        m_methodTotal = zero();
        m_grandTotal = zero();
        run.pages().setTitle(Tr::tr("Payments Received Report"));
        return true;
    };
    // The key orders methods without letter case, so they break without it too: "Check" and
    // "CHECK" are one method, not groups taking turns.
    d.groups.append(ReportGroup{
        [this] { return QVariant(upperCase(rightTrimmed(m_ctx.file<Payments>().rec().Method))); },
        [this](ReportRun &run) {
            // The header comes before the group's payments, so the method's sum restarts here
            // while the grand total runs on.
            m_methodTotal = zero();
            Band band = run.band(0);
            band.font(font(9, true));
            band.text(0, 100, 1700, Tr::tr("Payment Method:"));
            band.field(1700, 100, 2000, m_ctx.file<Payments>().rec().Method.str(), u"s15");
            band.setHeight(150 + band.lineHeight());
            run.print(band);
        },
        [this](ReportRun &run) { total(run, Tr::tr("Total:"), m_methodTotal); }});
    d.detail = [this](ReportRun &run) {
        const PaymentsRecord &pay = m_ctx.file<Payments>().rec();
        Band band = run.band(0);
        band.field(0, 0, 1000, qint64(pay.Date), u"d2");
        band.field(1000, 0, 2200, pay.Customer.str(), u"s35");
        band.field(3200, 0, 3000, paymentText(pay), u"s50");
        band.field(6200, 0, 1300, pay.AMOUNT.value(), money);
        band.setHeight(band.lineHeight());
        run.print(band);
        // Each payment counts in both sums. With Check payments of 100.00 and 50.00 and a Cash
        // payment of 25.00, the footers show 150.00 and 25.00 and the grand total 175.00.
        m_methodTotal += pay.AMOUNT;
        m_grandTotal += pay.AMOUNT;
    };
    d.totals = [this](ReportRun &run) { total(run, Tr::tr("Grand Total:"), m_grandTotal); };
    d.pageHeader = [this](Band &band, ReportRun &run) {
        // Measured before the 14-point title font is set, so the rows below stay multiples of the
        // normal line height.
        const qreal line = band.lineHeight();
        band.text(0, 0, 3000,
                  ReportPicture::shown(qint64(run.runDate()), u"D1") + u' ' + Tr::tr("Run:") +
                      u' ' + ReportPicture::shown(qint64(run.runTime()), u"T3"));
        band.text(rightX - 1500, 0, 1500,
                  Tr::tr("Page:") + u' ' + ReportPicture::shown(qint64(run.pageNumber()), u"N4"),
                  Qt::AlignRight);
        band.font(font(14, true))
            .text(0, line, rightX, Tr::tr("Payments Received Report"), Qt::AlignHCenter);
        band.font(ReportFont());
        const Globals &glo = globals();
        band.text(0, line * 3, rightX,
                  ReportPicture::shown(qint64(glo.LowDate1), u"d2") + u' ' + Tr::tr("to") + u' ' +
                      ReportPicture::shown(qint64(glo.HiDate1), u"d2"),
                  Qt::AlignHCenter);
        band.text(0, line * 4, rightX, m_ctx.file<Defaults>().rec().COMPANYNAME, Qt::AlignHCenter);
        band.setHeight(line * 5.5);
    };
}

QCoro::Task<> PaymentsReceivedReport(ThreadContext &ctx) {
    // The report is a local of the coroutine and lives until the awaited run has ended, which
    // keeps the captured this valid. The context is held by reference and must last as long.
    PaymentsReceived report(ctx);
    co_await runReport(ctx, report.description);
}

} // namespace vtrr3
