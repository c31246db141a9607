// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/vtrr3_export.h"

namespace vtrr3 {
const char *libraryName()
{
    return "vtrr3";
}
} // namespace vtrr3
