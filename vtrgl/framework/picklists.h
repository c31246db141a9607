// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/framework/picklist.h"

// What each pick list of the report selections is: its file, texts, columns and shared queue.
namespace vtrgl {

VTRGL_EXPORT const PickListDescription &customerPickList();
VTRGL_EXPORT const PickListDescription &productPickList();
VTRGL_EXPORT const PickListDescription &vendorPickList();
VTRGL_EXPORT const PickListDescription &salespersonPickList();
VTRGL_EXPORT const PickListDescription &groupPickList();

} // namespace vtrgl
