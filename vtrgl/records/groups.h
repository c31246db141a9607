// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Product groups. No reserved block.
#define VTR_GROUPS_FIELDS(F, G)                                                                    \
    F(Byte, ACTIVE)                                                                                \
    F(Text<15>, Group)
// ByActiveGroup sorts by ACTIVE before Group, so the names are alphabetical within one ACTIVE
// value and not across the file.
#define VTR_GROUPS_KEYS(K)                                                                         \
    K(byGroup, vtrgl::Primary, "Group")                                                            \
    K(ByActiveGroup, 0, "ACTIVE,Group")
// Uses the same two lists as the definition in groups.cpp, so fields and keys cannot differ
// between them.
VTR_DECLARE_RECORD(Groups, VTR_GROUPS_FIELDS, VTR_GROUPS_KEYS)
using GRP = Groups::Fields;

} // namespace vtrgl
