// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/itemsord.h"

namespace vtrgl {
VTR_DEFINE_RECORD(ItemsOrd, "ITE", "itemsord.tps", VTR_ITEMSORD_FIELDS, VTR_ITEMSORD_KEYS)
VTR_DEFINE_ALIAS(IteRef, "ITR", ItemsOrd)
} // namespace vtrgl
