// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/decimal.h"
#include "vtrgl/store/schema.h"
#include "vtrr3/vtrr3_export.h"

#include <QStringList>
#include <array>

namespace vtrr3 {

// Twelve months from the first of the begin date's month: the period's first and last day.
struct AnalysisPeriod {
    vtrgl::Long begin = 0;
    vtrgl::Long end = 0;
};
VTRR3_EXPORT AnalysisPeriod analysisPeriod(vtrgl::Long beginDate);

// GLO:LowDate1 to the first of its month and GLO:HiDate1 to the day before the same day a year
// later. A begin date of 0 is left as it is.
VTRR3_EXPORT void NormalizeAnalysisPeriod();

// A date as the analysis heads its months: "03/2024".
VTRR3_EXPORT QString monthHeading(vtrgl::Long date);
// The twelve month headings from the begin date's month on.
VTRR3_EXPORT QStringList monthHeadings(vtrgl::Long beginDate);

// The figures of one analysis run: per product and over all products, a value per month of
// the headings and their total. A date in no heading's month counts nowhere.
class VTRR3_EXPORT ProductAnalysis {
public:
    static constexpr int months = 12;
    using Columns = std::array<vtrgl::Decimal, months + 1>; // the months, then the total

    explicit ProductAnalysis(vtrgl::Long beginDate);

    const QStringList &headings() const { return m_headings; }
    const Columns &product() const { return m_product; }
    const Columns &grand() const { return m_grand; }

    void startProduct();
    void add(vtrgl::Long date, const vtrgl::Decimal &value);

private:
    QStringList m_headings;
    Columns m_product;
    Columns m_grand;
};

// The analysis's subtitle: the period, the measure and the pick lists that restrict it.
struct AnalysisChoice {
    vtrgl::Long begin = 0;
    vtrgl::Long end = 0;
    bool dollars = true;
    bool products = false;
    bool groups = false;
    bool customers = false;
};
VTRR3_EXPORT QString analysisSubtitle(const AnalysisChoice &choice);

} // namespace vtrr3
