// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/products.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Products, "PRD", "products.tps", VTR_PRODUCTS_FIELDS, VTR_PRODUCTS_KEYS)
} // namespace vtrgl
