// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrr2/vtrr2_export.h"

namespace vtrr2 {

// The quote analyses, on the caller's thread, previewed; each returns when its run ends. An
// inverted date range ends the run with its "ERROR" box before anything is opened.
VTRR2_EXPORT QCoro::Task<> QuotesByDateReport(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> QuotesByCustReport(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> QuotesBySpReport(vtrgl::ThreadContext &ctx);

// Their selection windows, each on the caller's thread until it closes.
VTRR2_EXPORT QCoro::Task<> QuotesByDateSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> QuotesByCustSelect(vtrgl::ThreadContext &ctx);
VTRR2_EXPORT QCoro::Task<> QuotesBySpSelect(vtrgl::ThreadContext &ctx);

inline constexpr vtrgl::Launcher QuotesByDateSelectLauncher{.procedure = "QuotesByDateSelect",
                                                            .start = QuotesByDateSelect};
inline constexpr vtrgl::Launcher QuotesByCustSelectLauncher{.procedure = "QuotesByCustSelect",
                                                            .start = QuotesByCustSelect};
inline constexpr vtrgl::Launcher QuotesBySpSelectLauncher{.procedure = "QuotesBySpSelect",
                                                          .start = QuotesBySpSelect};

} // namespace vtrr2
