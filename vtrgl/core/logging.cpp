// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/check.h"

Q_LOGGING_CATEGORY(lcVtrgl, "vantorra.vtrgl")

namespace vtrgl {

bool checkFailed(const char *condition, const char *file, int line) {
    qCCritical(lcVtrgl, "check failed: %s at %s:%d", condition, file, line);
    return false;
}

} // namespace vtrgl
