// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtru1/vtru1_export.h"

namespace vtru1 {
const char *libraryName()
{
    return "vtru1";
}
} // namespace vtru1
