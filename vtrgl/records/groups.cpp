// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/groups.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Groups, "GRP", "groups.tps", VTR_GROUPS_FIELDS, VTR_GROUPS_KEYS)
} // namespace vtrgl
