// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/products.h"
#include "vtrgl/report/reportdescription.h"
#include "vtrr2/vtrr2_export.h"

#include <functional>

// The rules the stock reports share: which products are short, the price a class code takes,
// the two-level totals of the inventory cost and the group break of the reports by group.

namespace vtrr2 {

// A product to reorder: its minimum quantity is above what is on hand plus what is on order.
// The back order plays no part.
VTRR2_EXPORT bool belowMinimum(const vtrgl::ProductsRecord &prd);

// The price a one-character class code takes ('1' to '6' that class, 'C' the cost, anything
// else the MSRP; only the first character counts), held with the 2 places the reports print.
VTRR2_EXPORT vtrgl::Decimal salePrice(const vtrgl::ProductsRecord &prd, QStringView code);

// The caption over that price in the one-class price list.
VTRR2_EXPORT QString priceCaption(QStringView code);

// The inventory cost's totals: each product's extended cost, the group total and the grand
// total, each held with 2 places. A group's total counts each product at full precision and is
// brought to 2 places after every addition; the grand total adds the group totals as printed.
class VTRR2_EXPORT InventoryCostTotals {
public:
    void startGroup() { m_group = vtrgl::Decimal::fromScaled(0, 2); }
    // The product's extended cost, added to its group.
    vtrgl::Decimal add(const vtrgl::ProductsRecord &prd);
    // Adds the group's total to the grand total.
    void closeGroup() { m_grand = m_grand.value() + m_group.value(); }
    void reset() {
        startGroup();
        m_grand = vtrgl::Decimal::fromScaled(0, 2);
    }
    vtrgl::Decimal group() const { return m_group; }
    vtrgl::Decimal grand() const { return m_grand; }

private:
    vtrgl::Dec13_2 m_group;
    vtrgl::Dec13_2 m_grand;
};

// The product group break of the reports by group: a group opens at each change of PRD:Group
// from one product to the next, compared exactly, letter case counting, so "HW" and "hw"
// (together in the key's order) each open a group of their own. The header gets the new
// group's text; the footer the text of the group it closes, while the buffer already holds the
// next group's first product. The run closes the last group at its end, and a run without
// products opens none.
using GroupBand = std::function<void(vtrgl::ReportRun &run, const QString &group)>;
VTRR2_EXPORT vtrgl::ReportGroup productGroupBreak(vtrgl::File<vtrgl::Products> &prd,
                                                  GroupBand header, GroupBand footer);

} // namespace vtrr2
