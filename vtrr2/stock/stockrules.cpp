// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/stock/stockrules.h"

#include "vtrgl/services/pricing.h"
#include "vtrr2/tr.h"

#include <memory>

namespace vtrr2 {

using namespace vtrgl;

// Holds the rules the stock reports draw on: which products are short, the price and caption of a
// class code, the value of stock, and the group break. Records are only read; the running sums and
// the break's current name carry over between products. Shortage is strict: a minimum of 5 with 3
// on hand and 2 on order is not short.
bool belowMinimum(const ProductsRecord &prd) {
    return prd.MinQty.value() > prd.OnHand.value() + prd.OnOrder.value();
}

Decimal salePrice(const ProductsRecord &prd, QStringView code) {
    return priceByCode(prd, code).rounded(2);
}

QString priceCaption(QStringView code) {
    const QChar c = code.isEmpty() ? QChar(u' ') : code.front();
    if (c >= u'1' && c <= u'6')
        return Tr::tr("Price Class %1").arg(c);
    if (c == u'C')
        return Tr::tr("Cost");
    return Tr::tr("MSRP");
}

// The sum takes the product before rounding; only the returned line amount is rounded, so printed
// lines need not add up exactly to the group total.
Decimal InventoryCostTotals::add(const ProductsRecord &prd) {
    const Decimal product = prd.OnHand.value() * prd.COST.value();
    m_group = m_group.value() + product;
    return product.rounded(2);
}

ReportGroup productGroupBreak(File<Products> &prd, GroupBand header, GroupBand footer) {
    // The header stores the group name for the footer, since the record buffer may already hold
    // the next group's first product when the footer runs.
    auto current = std::make_shared<QString>();
    return ReportGroup{
        [&prd] { return QVariant(prd.rec().Group.str()); },
        [&prd, current, header = std::move(header)](ReportRun &run) {
            *current = prd.rec().Group.str();
            header(run, *current);
        },
        [current, footer = std::move(footer)](ReportRun &run) { footer(run, *current); }};
}

} // namespace vtrr2
