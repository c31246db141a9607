// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Built by the compile_orderrules_* tests: the order and receivables rules' headers build
// without widgets, a widget include beside them does not.
#include "vtrptd/orders/orderconvert.h"
#include "vtrptd/orders/ordercopy.h"
#include "vtrptd/orders/orderentry.h"
#include "vtrptd/orders/orderqueues.h"
#include "vtrptd/orders/ordersave.h"
#include "vtrptd/orders/serialsearch.h"
#include "vtrptd/receivables/arrules.h"

#if defined(VTR_CASE_WIDGET)
#include <QtWidgets/QPushButton>
#endif
