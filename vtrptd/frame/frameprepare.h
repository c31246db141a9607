// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/inifile.h"
#include "vtrgl/records/defaults.h"
#include "vtrgl/services/globals.h"
#include "vtrgl/ui/kit/systemthread.h"

#include <optional>

class QWidget;

namespace vtrptd {

// GLO:MessageOfDay and GLO:MODPosition from the section "Defaults" of the station's INI file:
// tips are on unless "TipOfDay" is anything but exactly "True"; the position is read only then.
void readTipSettings(const vtrgl::IniFile &ini, vtrgl::Globals &globals);

// The operating system's name of the logged-on user, nothing when it cannot tell.
std::optional<QString> loginName();
// GLO:UserID from a login name: trailing blanks removed, upper-cased, cut to 20 characters;
// "DEFAULT" when there is no name or it is blank.
QString userIdentity(const std::optional<QString> &login);

// The fields a first run sets in the cleared company-defaults record; the others stay zero
// or blank.
void primeFirstRunDefaults(vtrgl::DefaultsRecord &record);

// The window "Default Area Code": returns the three characters typed (blank-padded) and sets
// GlobalResponse to 1 for "&Ok", 2 for "&Cancel" or a close.
QCoro::Task<QString> EnterDefaultAreaCode(vtrgl::ThreadContext &ctx);

// The window that says another station's first run is under way, shown until `take` (tried
// from time to time) gets this station's turn: true then, false when the user cancels.
QCoro::Task<bool> WaitForFirstRun(vtrgl::ThreadContext &ctx, std::function<bool()> take);

enum class Prepared {
    Ready,     // Defaults open with its first record in the frame's buffer
    Cancelled, // a first run the user left: the record it added is gone again
    Failed,    // Defaults could not be opened or read: the program ends with its error
};

// The steps of a first run that are windows, replaceable by tests.
struct FirstRunWindows {
    std::function<QCoro::Task<QString>(vtrgl::ThreadContext &)> areaCode = EnterDefaultAreaCode;
    std::function<QCoro::Task<bool>(vtrgl::ThreadContext &, std::function<bool()>)>
        waitForFirstRun = WaitForFirstRun;
    // The company defaults form on the frame's thread; none skips it.
    vtrgl::SystemThread::Procedure defaultsForm;
};

// The frame's one-time set-up before it opens: the tip settings, the user identity, and the
// company defaults, created on a first run (only an empty Defaults file is one). A start
// meeting another station's first run waits for it. `defaults` receives the frame's use of
// the Defaults file, kept until the frame closes.
QCoro::Task<Prepared> FramePrepare(vtrgl::ThreadContext &ctx,
                                   std::optional<vtrgl::FileUse> &defaults,
                                   FirstRunWindows windows);

} // namespace vtrptd
