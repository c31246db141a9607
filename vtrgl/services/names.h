// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"

#include <QString>

namespace vtrgl {

// The name of a person as other records link by it: "Last, First", or the one name given,
// or blank. Trailing blanks of either part are dropped.
VTRGL_EXPORT QString composePersonName(const QString &lastName, const QString &firstName);

} // namespace vtrgl
