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

// One due event of the user's schedule: open it, postpone it, complete it or ignore it. The
// event is the one the frame started the window for (the context's startArgument), else the
// one GLO:CurrentAlarmID names; the global is cleared either way. A missing event shows nothing.
VTRU1_EXPORT QCoro::Task<> ALARMWINDOW(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher ALARMWINDOWLauncher{.procedure = "ALARMWINDOW",
                                                     .start = ALARMWINDOW};

// "Tip Of The Day" from GLO:MODPosition on; "&Close" keeps the settings in the INI file. An
// empty tip file shows nothing.
VTRU1_EXPORT QCoro::Task<> DisplayTipOfDay(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher DisplayTipOfDayLauncher{.procedure = "DisplayTipOfDay",
                                                         .start = DisplayTipOfDay};

// Placeholders: an empty window with "Close"; nothing of the system starts them.
VTRU1_EXPORT QCoro::Task<> ArchiveData(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher ArchiveDataLauncher{.procedure = "ArchiveData",
                                                     .start = ArchiveData};
VTRU1_EXPORT QCoro::Task<> RestoreArchiveData(vtrgl::ThreadContext &ctx);
inline constexpr vtrgl::Launcher RestoreArchiveDataLauncher{.procedure = "RestoreArchiveData",
                                                            .start = RestoreArchiveData};

} // namespace vtru1
