// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/rowsmodel.h"
#include "vtrgl/ui/form/fieldbinding.h"

class QTableView;

namespace vtrgl {

// Binds a table of an update form to rows held in memory: the highlighted row is the model's,
// the rows' buttons (added to the form's description by RowsModel::addButtons) are enabled by
// it, and Enter or a double click on a row runs Change.
VTRGL_EXPORT QTableView &bindRows(QTableView &view, RowsModel &rows);

// The table of `rows` placed in the form being declared.
template <class F> QTableView &rowsTable(FormFields<F> &fields, RowsModel &rows) {
    return bindRows(fields.table(rows), rows);
}

} // namespace vtrgl
