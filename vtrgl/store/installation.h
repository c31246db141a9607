// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"

#include <QString>

namespace vtrgl {

// The installation's own settings, kept beside the data in "vantorra.settings", readable by
// its owner only: the owner password of the encrypted company defaults and the company's
// referral number. Created with fresh random values at the first run; never logged.
class VTRGL_EXPORT Installation {
public:
    static QString fileName() { return QStringLiteral("vantorra.settings"); }

    Status load(const QString &folder);
    QString ownerPassword() const { return m_ownerPassword; }
    QString referralNumber() const { return m_referralNumber; }

private:
    QString m_ownerPassword;
    QString m_referralNumber;
};

} // namespace vtrgl
