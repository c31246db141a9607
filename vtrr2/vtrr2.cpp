// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr2/vtrr2_export.h"

namespace vtrr2 {
const char *libraryName()
{
    return "vtrr2";
}
} // namespace vtrr2
