// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/products.h"
#include "vtrgl/report/columntable.h"
#include "vtrgl/report/reportrun.h"
#include "vtrr2/stock/stockrules.h"
#include "vtrr2/vtrr2_export.h"

// The stock reports over Products, each a description the report run reads. A description
// reads the thread's record buffers and keeps the working values of one run; it is neither
// copied nor moved, since its hooks refer to it. Every one honours the group pick, then the
// product pick, as they stand when the run starts, and lists inactive products.

namespace vtrr2 {

// The count sheets and the below-minimum lists, which are the count sheets of the short
// products with "Order" over the write-in column: landscape, in part-number or group order.
class VTRR2_EXPORT CountSheets {
public:
    enum class Kind { CountSheets, CountSheetsByGrp, InvBelowMin, InvBelowMinByGrp };
    CountSheets(vtrgl::ThreadContext &ctx, Kind kind);
    CountSheets(const CountSheets &) = delete;
    CountSheets &operator=(const CountSheets &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Products> description;

private:
    vtrgl::ThreadContext &m_ctx;
    vtrgl::ColumnTable m_lines;
    QString m_title;
};

// The product catalogue, in part-number order or by group (portrait): the MSRP and the sale
// price of the class code, and the comments when GLO:PrintComments is set.
class VTRR2_EXPORT ProductCatalog {
public:
    ProductCatalog(vtrgl::ThreadContext &ctx, const QString &classCode, bool byGroup);
    ProductCatalog(const ProductCatalog &) = delete;
    ProductCatalog &operator=(const ProductCatalog &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Products> description;

private:
    void comments(vtrgl::ReportRun &run) const;

    vtrgl::ThreadContext &m_ctx;
    QString m_code;
    vtrgl::Decimal m_price;
    vtrgl::ColumnTable m_lines;
    QString m_title;
};

// The price list of one class code (portrait): the MSRP and the class's price under its own
// caption.
class VTRR2_EXPORT PriceList {
public:
    PriceList(vtrgl::ThreadContext &ctx, const QString &classCode);
    PriceList(const PriceList &) = delete;
    PriceList &operator=(const PriceList &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Products> description;

private:
    vtrgl::ThreadContext &m_ctx;
    QString m_code;
    vtrgl::Decimal m_price;
    vtrgl::ColumnTable m_lines;
};

// The confidential price list (landscape): cost, MSRP and the six classes as stored.
class VTRR2_EXPORT PriceListAll {
public:
    explicit PriceListAll(vtrgl::ThreadContext &ctx);
    PriceListAll(const PriceListAll &) = delete;
    PriceListAll &operator=(const PriceListAll &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Products> description;

private:
    vtrgl::ColumnTable m_lines;
};

// The stock on hand valued at cost, by group with group totals and the grand total
// (portrait). Products without a positive quantity on hand are not read.
class VTRR2_EXPORT InventoryCost {
public:
    explicit InventoryCost(vtrgl::ThreadContext &ctx);
    InventoryCost(const InventoryCost &) = delete;
    InventoryCost &operator=(const InventoryCost &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Products> description;
    const InventoryCostTotals &totals() const { return m_totals; }

private:
    void total(vtrgl::ReportRun &run, const QString &label, const vtrgl::Decimal &amount,
               bool grand) const;

    vtrgl::ThreadContext &m_ctx;
    InventoryCostTotals m_totals;
    vtrgl::Decimal m_extended;
    vtrgl::ColumnTable m_lines;
};

} // namespace vtrr2
