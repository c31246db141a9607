// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/companydefaults.h"

#include "vtrgl/records/defaults.h"

namespace vtrgl {

// Starts ahead of the first record and steps forward one read at a time, so n = 3 takes three good
// reads and leaves the third record in the buffer.
Long GETCOMPANYDEFAULTS(ThreadContext &ctx, Long n) {
    if (n <= 0)
        return 0;
    auto &def = ctx.file<Defaults>();
    if (def.setPhysical() != Condition::Ok)
        return 1;
    for (Long i = 0; i < n; ++i)
        if (def.next() != Condition::Ok)
            return 1;
    return 0;
}

} // namespace vtrgl
