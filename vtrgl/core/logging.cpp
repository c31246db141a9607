// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/vtrgl_export.h"

Q_LOGGING_CATEGORY(lcVtrgl, "vantorra.vtrgl")
