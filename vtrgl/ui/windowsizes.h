// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/listdescription.h"

class QTableView;
class QWidget;

// Sizes that keep texts whole, whatever the dialog units of a window say.
namespace vtrgl {

// The width a window needs for its caption beside the title bar's icon and buttons.
VTRGL_EXPORT int windowTitleWidth(const QWidget *window);

// Each column as wide as its characters, and never narrower than its heading.
VTRGL_EXPORT void setColumnWidths(QTableView *view, const QList<ListColumn> &columns);

} // namespace vtrgl
