// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/report/selection.h"
#include "vtrr2/vtrr2_export.h"

namespace vtrr2 {

// The selection windows of the stock reports, by their procedure names ("CountSheetsSelect",
// ...). The catalogue and price-list windows keep their class code as the own value
// `classCodeValue`.
enum class StockSelect {
    CountSheets,
    CountSheetsByGrp,
    InvBelowMin,
    InvBelowMinByGrp,
    PrdCat,
    PrdCatByGrp,
    PriceList,
    InvCost
};
VTRR2_EXPORT const vtrgl::SelectionDescription &stockSelection(StockSelect window);

inline const QString classCodeValue = QStringLiteral("ClassCode");

} // namespace vtrr2
