// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/inifile.h"
#include "vtrgl/services/threadcontext.h"
#include "vtru1/vtru1_export.h"

// The tip of the day: the tips in number order from GLO:MODPosition, back to tip 1 after the
// last or at a gap, and the two settings of the INI section "Defaults" that remember them.

namespace vtru1 {

// Reads the tip numbered GLO:MODPosition into ctx's TipOfDay buffer (when `opening`, a
// position of 0 counts as 1), or tip 1 when there is none, and moves the position on. False
// when neither exists: no tip to show.
VTRU1_EXPORT bool nextTip(vtrgl::ThreadContext &ctx, bool opening);

// What "&Close" keeps: "TipOfDay" ("True" or "False") and "MODPosition".
VTRU1_EXPORT bool saveTipSettings(const vtrgl::IniFile &ini, bool showNextTime);

// The tips delivered with the program, added when the TipOfDay file holds none, so that a new
// company and one whose tips went missing both have them. Tips already there are kept.
VTRU1_EXPORT vtrgl::Status addDeliveredTips(vtrgl::ThreadContext &ctx);
// The delivered tips' texts, tip 1 first.
VTRU1_EXPORT QStringList deliveredTips();

} // namespace vtru1
