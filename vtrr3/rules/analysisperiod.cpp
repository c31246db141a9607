// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/rules/analysisperiod.h"

#include "vtrgl/core/datetime.h"
#include "vtrgl/core/picture.h"
#include "vtrgl/services/globals.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {

// Fixes the twelve months of a product analysis and sums values into them. The begin date is first
// taken back to the first of its month, and both the period and the headings are counted from
// there. A value finds its column by formatting its date as a heading and looking that text up, so
// headings and lookup have to share one format. The subtitle names the period and the
// restrictions, cut to this length.
constexpr int subtitleLength = 100;

QDate firstOfMonth(Long date) {
    const QDate d = DateTime::toDate(date);
    return QDate(d.year(), d.month(), 1);
}

ProductAnalysis::Columns zeros() {
    ProductAnalysis::Columns columns;
    // Zero is made with two decimals, so a month without sales shows as 0.00.
    columns.fill(Decimal::fromScaled(0, 2));
    return columns;
}

} // namespace

AnalysisPeriod analysisPeriod(Long beginDate) {
    const QDate first = firstOfMonth(beginDate);
    // The end is a day short of the same first a year on: 15 March 2024 gives 1 March 2024 to 28
    // February 2025.
    return {DateTime::dayNumber(first), DateTime::dayNumber(first.addYears(1)) - 1};
}

void NormalizeAnalysisPeriod() {
    Globals &glo = globals();
    if (glo.LowDate1 == 0)
        return;
    const AnalysisPeriod period = analysisPeriod(glo.LowDate1);
    glo.LowDate1 = period.begin;
    glo.HiDate1 = period.end;
}

QString monthHeading(Long date) {
    return Picture::formatDate(date, u"d014");
}

QStringList monthHeadings(Long beginDate) {
    const QDate first = firstOfMonth(beginDate);
    QStringList headings;
    for (int k = 0; k < ProductAnalysis::months; ++k)
        headings.append(monthHeading(DateTime::dayNumber(first.addMonths(k))));
    return headings;
}

ProductAnalysis::ProductAnalysis(Long beginDate)
    : m_headings(monthHeadings(beginDate))
    , m_product(zeros())
    , m_grand(zeros()) {}

void ProductAnalysis::startProduct() {
    m_product = zeros();
}

void ProductAnalysis::add(Long date, const Decimal &value) {
    // The heading holds month and year, so March 2025 does not land in the column of March 2024.
    const qsizetype k = m_headings.indexOf(monthHeading(date));
    if (k < 0)
        return;
    m_product[k] += value;
    // Index 12, the slot behind the months, is the running total.
    m_product[months] += value;
    m_grand[k] += value;
    m_grand[months] += value;
}

QString analysisSubtitle(const AnalysisChoice &choice) {
    QString subtitle =
        monthHeading(choice.begin) + QStringLiteral(" - ") + monthHeading(choice.end);
    subtitle += choice.dollars ? Tr::tr(", Showing Dollars") : Tr::tr(", Showing Qty Sold");
    if (choice.products)
        subtitle += Tr::tr(", Restrict by Product");
    if (choice.groups)
        subtitle += Tr::tr(", Restrict by Group");
    if (choice.customers)
        subtitle += Tr::tr(", Restrict by Customer");
    return subtitle.left(subtitleLength);
}

} // namespace vtrr3
