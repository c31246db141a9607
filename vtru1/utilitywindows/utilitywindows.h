// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/framework/launcher.h"
#include "vtrgl/services/threadcontext.h"
#include "vtru1/vtru1_export.h"

#include <qcoro/qcorotask.h>

// The windows of the Utilities menu and the two the frame starts by itself (the alarm and the
// tip of the day), each started on a thread of its own.

namespace vtru1 {

// Asks, then recomputes every product's price classes under "Mass Update Price Classes".
VTRU1_EXPORT QCoro::Task<> MassUpdatePriceClasses(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher MassUpdatePriceClassesLauncher{
    .procedure = "MassUpdatePriceClasses", .start = MassUpdatePriceClasses};

// Sets every customer's tax rates to the company's under "Updating Customers".
VTRU1_EXPORT QCoro::Task<> UPDATECUSTSALESTAXES(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher UPDATECUSTSALESTAXESLauncher{.procedure = "UPDATECUSTSALESTAXES",
                                                              .start = UPDATECUSTSALESTAXES};

// "Analyze AR files": "&Ok" runs the receivables verification, "Cancel" leaves.
VTRU1_EXPORT QCoro::Task<> VerifyARFiles(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher VerifyARFilesLauncher{.procedure = "VerifyARFiles",
                                                       .start = VerifyARFiles};

// "Delete All Data": after two questions empties the data files (RemoveDataFiles).
VTRU1_EXPORT QCoro::Task<> DeleteAllData(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher DeleteAllDataLauncher{.procedure = "DeleteAllData",
                                                       .start = DeleteAllData};

// Placeholders: an empty window with "Close"; nothing of the system starts them.
VTRU1_EXPORT QCoro::Task<> ArchiveData(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher ArchiveDataLauncher{.procedure = "ArchiveData",
                                                     .start = ArchiveData};
VTRU1_EXPORT QCoro::Task<> RestoreArchiveData(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher RestoreArchiveDataLauncher{.procedure = "RestoreArchiveData",
                                                            .start = RestoreArchiveData};

} // namespace vtru1
