// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"

#include <QString>

namespace vtrgl {

// A station's hold on a data folder, through the lock file "vantorra.lock" in it. Every running
// program holds it shared; what needs the data to itself (backup, restore, deleting all data)
// takes it exclusively, which fails at once while another station holds it.
class VTRGL_EXPORT StationLock {
public:
    enum class Mode { Shared, Exclusive };
    static QString fileName() { return QStringLiteral("vantorra.lock"); }

    StationLock() = default;
    ~StationLock();
    StationLock(const StationLock &) = delete;
    StationLock &operator=(const StationLock &) = delete;

    // Takes (or changes to) the lock in `mode` without waiting: 5 when another station's hold
    // is in the way, 2 when the folder is missing.
    Status acquire(const QString &folder, Mode mode);
    void release();
    bool isHeld() const { return m_fd >= 0; }
    Mode mode() const { return m_mode; }

private:
    int m_fd = -1;
    QString m_folder;
    Mode m_mode = Mode::Shared;
};

} // namespace vtrgl
