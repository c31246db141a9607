// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/report/salesanalysis.h"
#include "vtrgl/report/selection.h"
#include "vtrr2/vtrr2_export.h"

// The sales analyses run over the quotations of GLO:LowDate1 to GLO:HiDate1. All three show the
// quotation's own number under "Quote#": a quotation has no invoice number.

namespace vtrr2 {

VTRR2_EXPORT vtrgl::SalesAnalysis::Settings quotesByDate();
VTRR2_EXPORT vtrgl::SalesAnalysis::Settings quotesByCustomer();
VTRR2_EXPORT vtrgl::SalesAnalysis::Settings quotesBySalesperson();

// The selection windows of the three, by their procedure names ("QuotesByDateSelect", ...).
// Opening one clears the discount and surcharge options and empties every pick list of the
// program; the date range stays.
enum class QuoteSelect { ByDate, ByCustomer, BySalesperson };
VTRR2_EXPORT const vtrgl::SelectionDescription &quoteSelection(QuoteSelect window);

} // namespace vtrr2
