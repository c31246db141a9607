// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/schema.h"

namespace vtrgl {

// Salespeople. No reserved block.
#define VTR_SALESMEN_FIELDS(F, G)                                                                  \
    F(Byte, ACTIVE)                                                                                \
    F(Text<5>, Initials)                                                                           \
    F(Text<35>, Name)                                                                              \
    F(Text<15>, FirstName)                                                                         \
    F(Text<20>, LASTNAME)
// Initials alone identify a salesperson; Name and FirstName are sort orders without a uniqueness
// flag, so two people may share either. Only byFirstName carries ExcludeBlank: ByActiveFirst sorts
// by the same name within equal ACTIVE but has no such flag, so do not swap one for the other
// where first names can be blank.
#define VTR_SALESMEN_KEYS(K)                                                                       \
    K(byInitials, vtrgl::Primary, "Initials")                                                      \
    K(byName, 0, "Name")                                                                           \
    K(byFirstName, vtrgl::ExcludeBlank, "FirstName")                                               \
    K(ByActiveInitials, 0, "ACTIVE,Initials")                                                      \
    K(ByActiveName, 0, "ACTIVE,Name")                                                              \
    K(ByActiveFirst, 0, "ACTIVE,FirstName")
// The alias SP below matches the prefix "SP" that salesmen.cpp passes with the file name.
VTR_DECLARE_RECORD(Salesmen, VTR_SALESMEN_FIELDS, VTR_SALESMEN_KEYS)
using SP = Salesmen::Fields;

} // namespace vtrgl
