// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr1/vtrr1_export.h"

namespace vtrr1 {
const char *libraryName()
{
    return "vtrr1";
}
} // namespace vtrr1
