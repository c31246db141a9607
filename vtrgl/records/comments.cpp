// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/records/comments.h"

namespace vtrgl {
VTR_DEFINE_RECORD(Comments, "CMT", "comments.tps", VTR_COMMENTS_FIELDS, VTR_COMMENTS_KEYS)
} // namespace vtrgl
