// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/charges.h"
#include "vtrgl/report/reportrun.h"
#include "vtrgl/store/filecontext.h"
#include "vtrgl/tests/support/fixtures.h"

namespace vtrgl::test {

// Adds the company defaults record.
void addCompanyDefaults(FileContext &ctx, const QString &companyName);
// Adds charges of `customer`, one per amount ("12.50"), numbered on from the highest id; the
// dates run on from `firstDate`.
void addCharges(FileContext &ctx, const QString &customer, const QStringList &amounts,
                Long firstDate = 80000);

// A data folder for report runs: the company defaults record, fresh globals, and the folder's
// "nimbral.ini" as the INI file while it lives.
class ReportData {
public:
    ReportData();
    ~ReportData();
    ReportData(const ReportData &) = delete;
    ReportData &operator=(const ReportData &) = delete;

    TempData data;
};

// A small report over the charges by customer: a group per customer with its total, a detail
// line per charge, the grand total, a page header with the company and the run date, and a
// page footer with the page number. It honours the customer pick list.
class ChargesReport {
public:
    explicit ChargesReport(ThreadContext &ctx);
    ChargesReport(const ChargesReport &) = delete;
    ChargesReport &operator=(const ChargesReport &) = delete;

    ReportDescriptionOf<Charges> description;
    // Only unpaid charges when set.
    bool unpaidOnly = false;
    // Called for every record the view delivers, before the pick test.
    std::function<void()> onRecord;

    Decimal total;
    Decimal groupTotal;
};

} // namespace vtrgl::test
