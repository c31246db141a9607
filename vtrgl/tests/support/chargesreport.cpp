// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/chargesreport.h"

#include "vtrgl/records/charges.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/services/globals.h"

namespace vtrgl::test {

// Fills a test data folder with company defaults and charges, and describes a charges report
// grouped by customer. ReportData prepares the settings path, the globals and the defaults record;
// addCharges() supplies the lines to print. ChargesReport hands its description a set of callbacks
// that share the object's two totals: the group header clears one, the detail adds to both, and
// the group footer and the report totals print them.
void addCompanyDefaults(FileContext &ctx, const QString &companyName) {
    auto &def = openedFile<Defaults>(ctx);
    def.clear();
    def.rec().CompanyNum = 1;
    def.rec().COMPANYNAME = companyName;
    def.add();
    def.close();
}

// Adds one charge per amount, each dated a day after the one before. Ids go on from the record
// count, so with 3 charges on file the next gets 4; this relies on the existing ids running from 1
// without gaps.
void addCharges(FileContext &ctx, const QString &customer, const QStringList &amounts,
                Long firstDate) {
    auto &chg = openedFile<Charges>(ctx);
    Long id = Long(chg.records());
    Transaction transaction(chg.database());
    for (const QString &amount : amounts) {
        chg.clear();
        chg.rec().Id = ++id;
        chg.rec().Customer = customer;
        chg.rec().Date = firstDate++;
        chg.rec().REASON = QStringLiteral("Charge %1").arg(id);
        chg.rec().AMOUNT = Decimal::fromString(amount, 2);
        chg.rec().UNPAIDBAL = chg.rec().AMOUNT;
        // A charge of zero has nothing left to pay and counts as paid, so a report with unpaidOnly
        // set leaves it out.
        chg.rec().Paid = chg.rec().AMOUNT.value().isZero() ? 1 : 0;
        chg.add();
    }
    transaction.commit();
    chg.close();
}

ReportData::ReportData() {
    // Set before globals().init(), so that a default settings path used from there on lies in the
    // test's own folder.
    IniFile::setDefaultPathOverride(data.folder() + QStringLiteral("/nimbral.ini"));
    globals().init();
    addCompanyDefaults(data.context(), QStringLiteral("Acme Supply"));
}

ReportData::~ReportData() {
    // The override is static and would otherwise outlast this object, still naming its folder.
    IniFile::setDefaultPathOverride({});
}

// The callbacks hold this object and `ctx` by reference, so both must stay in place for as long as
// the description is used.
ChargesReport::ChargesReport(ThreadContext &ctx)
    : description(ReportDescription::of<Charges>(QStringLiteral("ChargesReport"))) {
    const QString money = QStringLiteral("n$-13.2");
    auto &d = description;
    d.order = Charges::byCustomer;
    d.view = [this](ViewOf<Charges> &view) {
        // Read when the view is set up, not when the report is described, so a test can still
        // change unpaidOnly after construction.
        if (unpaidOnly)
            view.where(CHG::Paid, Filter::Compare::Equal, 0);
        return true;
    };
    d.pick = [this, &ctx] {
        // Called before the customer is looked up in the queue, so it also runs for records that
        // are then not picked.
        if (onRecord)
            onRecord();
        return picked(globals().CustQueue, &CustPickEntry::NAME,
                      ctx.file<Charges>().rec().Customer);
    };
    d.pageHeader = [&ctx](Band &band, ReportRun &run) {
        ReportFont title;
        title.points = 12;
        title.bold = true;
        band.font(title).text(0, 0, 4000, QStringLiteral("Charges by Customer"));
        band.font(ReportFont());
        band.text(4500, 0, 3000,
                  QStringLiteral("Run: %1 %2")
                      .arg(ReportPicture::format(run.runDate(), u"d2"),
                           ReportPicture::format(run.runTime(), u"t3").trimmed()),
                  Qt::AlignRight);
        band.text(0, 250, 4000, ctx.file<Defaults>().rec().COMPANYNAME);
        // The headings repeat the left edges of the detail's columns; Amount also shares its
        // width, so both end at 5000 + 2000 = 7000.
        band.text(0, 450, 600, QStringLiteral("Id"));
        band.text(700, 450, 1000, QStringLiteral("Date"));
        band.text(1800, 450, 3000, QStringLiteral("Reason"));
        band.text(5000, 450, 2000, QStringLiteral("Amount"), Qt::AlignRight);
        band.line(0, 650, 7500, 650);
        band.setHeight(700);
    };
    d.pageFooter = [](Band &band, ReportRun &run) {
        band.setHeight(250);
        band.line(0, 0, 7500, 0);
        band.text(5500, 50, 2000,
                  QStringLiteral("Page: ") +
                      ReportPicture::format(run.pageNumber(), u"N4").trimmed(),
                  Qt::AlignRight);
    };
    // Relies on the order by customer set above, which keeps a customer's charges together.
    // Charges of 10.00 and 5.50 for one customer and 2.00 for the next give customer totals of
    // 15.50 and 2.00, and a grand total of 17.50.
    d.groups.append(ReportGroup{
        [&ctx] { return QVariant(ctx.file<Charges>().rec().Customer.str()); },
        [this, &ctx](ReportRun &run) {
            groupTotal = Decimal::fromInt(0).rounded(2);
            Band band = run.band(250);
            band.text(0, 50, 5000,
                      QStringLiteral("Customer: ") + ctx.file<Charges>().rec().Customer.str());
            run.print(band);
        },
        [this, money](ReportRun &run) {
            Band band = run.band(250);
            band.text(1800, 0, 3000, QStringLiteral("Customer total:"));
            band.field(5000, 0, 2000, groupTotal, money);
            run.print(band);
        }});
    d.detail = [this, &ctx, money](ReportRun &run) {
        const auto &rec = ctx.file<Charges>().rec();
        Band band = run.band(200);
        band.field(0, 0, 600, qint64(rec.Id), u"n_6");
        band.field(700, 0, 1000, qint64(rec.Date), u"d2");
        band.field(1800, 0, 3000, rec.REASON.str(), u"s40");
        band.field(5000, 0, 2000, rec.AMOUNT.value(), money);
        run.print(band);
        groupTotal += rec.AMOUNT;
        total += rec.AMOUNT;
    };
    d.totals = [this, money](ReportRun &run) {
        Band band = run.band(300);
        band.line(5000, 20, 7000, 20);
        band.text(1800, 50, 3000, QStringLiteral("Grand total:"));
        band.field(5000, 50, 2000, total, money);
        run.print(band);
    };
    // Started here and not in the group header, so that it runs on from one customer to the next.
    total = Decimal::fromInt(0).rounded(2);
}

} // namespace vtrgl::test
