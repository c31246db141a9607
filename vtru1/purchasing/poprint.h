// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/records/defaults.h"
#include "vtrgl/records/po.h"
#include "vtrgl/records/vendors.h"
#include "vtru1/vtru1_export.h"

#include <QStringList>

// The address lines of the printed purchase order, placed as the print shows them. Each list
// has its fixed number of lines of 35 characters at most; a line left blank is an empty text
// in its place, so the lines below it do not move up.

namespace vtru1 {

// The two telephone numbers on one line: the first in columns 1 to 13, the second from column 23.
VTRU1_EXPORT QString poPhonePair(const QString &phone1, const QString &phone2);

// The company's six letterhead lines as its print switches allow.
VTRU1_EXPORT QStringList poLetterhead(const vtrgl::DefaultsRecord &def);

struct POAddressBlock {
    QStringList vendor; // five lines
    QStringList shipTo; // three lines
};

// The vendor and ship-to lines of `order`, for `vendor` read by the order's vendor name.
VTRU1_EXPORT POAddressBlock BuildVendorAddressBlock(const vtrgl::PORecord &order,
                                                    const vtrgl::VendorsRecord &vendor);

} // namespace vtru1
