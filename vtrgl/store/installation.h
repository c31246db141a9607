// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"

#include <QString>

namespace vtrgl {

// The installation's own settings, kept beside the data in "vantorra.settings", readable by
// its owner only: the owner password of the encrypted company defaults and the company's
// referral number. Written once, at the first run, with fresh random values; never logged.
class VTRGL_EXPORT Installation {
public:
    static QString fileName() { return QStringLiteral("vantorra.settings"); }

    // Reads the settings: 2 when the file is missing, 47 when it holds no valid owner password.
    Status load(const QString &folder);
    // Reads the settings, or writes new ones when there are none worth keeping (missing, or
    // left empty by an interrupted first run); the file appears whole or not at all. Callers
    // keep other stations from writing it at the same time (the first run holds the data's
    // write lock), and call it only while no data depend on an earlier password.
    Status create(const QString &folder);
    // The outcome of the last load or create, so a failure can name this file.
    const Status &status() const { return m_status; }

    QString ownerPassword() const { return m_ownerPassword; }
    QString referralNumber() const { return m_referralNumber; }

private:
    Status m_status;
    QString m_ownerPassword;
    QString m_referralNumber;
};

} // namespace vtrgl
