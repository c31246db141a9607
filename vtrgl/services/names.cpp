// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/names.h"

#include "vtrgl/core/text.h"

namespace vtrgl {

// Joins the two parts of a person's name as "Last, First", trimming their right ends first, so a
// part made of blanks counts as missing.
QString composePersonName(const QString &lastName, const QString &firstName) {
    const QString last = rightTrimmed(lastName);
    const QString first = rightTrimmed(firstName);
    if (!last.isEmpty() && !first.isEmpty())
        return last + QStringLiteral(", ") + first;
    return last.isEmpty() ? first : last;
}

} // namespace vtrgl
