// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/orders.h"
#include "vtrgl/report/columntable.h"
#include "vtrgl/report/reportdescription.h"
#include "vtrgl/report/selection.h"
#include "vtrr1/vtrr1_export.h"

#include <qcoro/qcorotask.h>

namespace vtrr1 {

// What the sales-tax report shows of an order for one of the two taxes.
struct VTRR1_EXPORT OrderTax {
    vtrgl::Decimal tax;
    vtrgl::Decimal taxable;
    vtrgl::Decimal nonTaxable;
    vtrgl::Decimal exempt;
    vtrgl::Decimal rate;
    vtrgl::Decimal orderTotal; // tax + taxable + non-taxable
    QString exemptText;        // "Exempt: " and the licence, "Exempt", or blank
};

// Tax 1 or 2 of `ord`, from that tax's fields.
VTRR1_EXPORT OrderTax orderTax(const vtrgl::OrdersRecord &ord, int tax);

// The invoices of GLO:LowDate1 to GLO:HiDate1 in date order with one tax's amounts and their
// totals, limited to the customers marked in the customer pick list when it is in use. The
// tax choice is "Tax 1" or "Tax 2"; the document type is "Invoices". The description's hooks
// refer to this object: it is neither copied nor moved.
class VTRR1_EXPORT SalesTaxColl {
public:
    SalesTaxColl(vtrgl::ThreadContext &ctx, const QString &taxChoice, const QString &documentType);
    SalesTaxColl(const SalesTaxColl &) = delete;
    SalesTaxColl &operator=(const SalesTaxColl &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Orders> description;

private:
    void pageHeader(vtrgl::Band &band, const vtrgl::ReportRun &run) const;
    void detail(vtrgl::ReportRun &run);
    void totals(vtrgl::ReportRun &run) const;

    vtrgl::ThreadContext &m_ctx;
    QString m_taxChoice;
    int m_tax = 1;
    vtrgl::ColumnTable m_orderColumns;
    vtrgl::ColumnTable m_taxColumns;
    vtrgl::PickIndex m_customers;
    OrderTax m_order;
    OrderTax m_totals;
};

// The report procedure, on the caller's thread, previewed.
VTRR1_EXPORT QCoro::Task<> SalesTaxCollReport(vtrgl::ThreadContext &ctx, const QString &taxChoice,
                                              const QString &documentType);

} // namespace vtrr1
