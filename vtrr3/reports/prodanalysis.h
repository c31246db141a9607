// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/products.h"
#include "vtrgl/report/reportrun.h"
#include "vtrr3/rules/analysisperiod.h"
#include "vtrr3/vtrr3_export.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace vtrr3 {

// Twelve months of invoiced sales per product from the first of GLO:LowDate1's month, in money
// or in quantity (GLO:Dollars), with the grand figures per month. The period is normalised
// before the run; a run without a begin date does not start. Neither copied nor moved: its
// hooks refer to it.
class VTRR3_EXPORT ProductSalesAnalysis {
public:
    explicit ProductSalesAnalysis(vtrgl::ThreadContext &ctx);
    ProductSalesAnalysis(const ProductSalesAnalysis &) = delete;
    ProductSalesAnalysis &operator=(const ProductSalesAnalysis &) = delete;

    vtrgl::ReportDescriptionOf<vtrgl::Products> description;

private:
    void product(vtrgl::ReportRun &run);
    // The product's invoiced lines added up; false when a read failed and ended the run.
    bool addLines(vtrgl::ReportRun &run);
    void values(vtrgl::Band &band, qreal y, const ProductAnalysis::Columns &columns) const;

    vtrgl::ThreadContext &m_ctx;
    std::optional<ProductAnalysis> m_analysis;
    QString m_subtitle;
    bool m_quantity = false;
};

// Prints the analysis on the caller's thread, previewed, and returns when the run ends.
VTRR3_EXPORT QCoro::Task<> ProdAnalysisReport(vtrgl::ThreadContext &ctx);

} // namespace vtrr3
