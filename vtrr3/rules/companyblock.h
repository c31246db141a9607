// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/defaults.h"
#include "vtrr3/vtrr3_export.h"

#include <QStringList>

namespace vtrr3 {

// The company block of a statement: the company's name, then four lines filled in turn with
// the address lines that are not blank, the city line, the phone line, "FAX - " and the fax,
// and the e-mail address; what finds the four lines taken is dropped. Always five lines, the
// unused ones empty. The company's print switches are not consulted.
VTRR3_EXPORT QStringList companyBlock(const vtrgl::DefaultsRecord &def);

// "City, ST  Zip": the city without trailing blanks, the state and the zip code.
VTRR3_EXPORT QString cityLine(const QString &city, const QString &state, const QString &zip);

} // namespace vtrr3
