// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built by the compile_stock_* tests: the stock and quote rules' headers build without widgets, a
// widget include beside them does not.
#include "vtrr2/quotes/quoteanalysis.h"
#include "vtrr2/stock/stockreports.h"
#include "vtrr2/stock/stockrules.h"

#if defined(VTR_CASE_WIDGET)
#include <QtWidgets/QPushButton>
#endif
