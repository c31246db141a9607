// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"

#include <QString>
#include <functional>
#include <memory>

namespace vtrgl {

class PgSession;

// A station's hold on a data folder, through the lock file "vantorra.lock" in it, or, for records
// on a database server, through the server's advisory lock of the company's records (stations on
// several computers share no file lock). Every running program holds it shared; what needs the
// data to itself (backup, restore, deleting all data) takes it exclusively, which fails at once
// while another station holds it.
class VTRGL_EXPORT StationLock {
public:
    enum class Mode { Shared, Exclusive };
    // A hold's use: a station's hold on the data, or the hold of the station that is setting up
    // the company defaults of new data (its first run), which stations starting meanwhile wait
    // for instead of opening on a company half made. Each has a lock of its own.
    enum class Purpose { Station, FirstRun };
    static QString fileName(Purpose purpose = Purpose::Station) {
        return purpose == Purpose::Station ? QStringLiteral("vantorra.lock")
                                           : QStringLiteral("vantorra.firstrun");
    }

    explicit StationLock(Purpose purpose = Purpose::Station);
    ~StationLock();
    StationLock(const StationLock &) = delete;
    StationLock &operator=(const StationLock &) = delete;

    // Takes (or changes to) the lock in `mode` without waiting: 5 when another station's hold
    // is in the way, 2 when the folder is missing.
    Status acquire(const QString &folder, Mode mode);
    void release();
    bool isHeld() const { return m_fd >= 0 || m_session; }
    Mode mode() const { return m_mode; }
    QString folder() const { return m_folder; } // absolute; empty when not held

    // The program's own hold, registered once it has it (nullptr to forget it), so that what
    // needs the data to itself turns that hold exclusive instead of meeting it as a stranger's.
    static void setOwn(StationLock *own);
    static StationLock *own();

    // After the server lost this station's connections: the hold taken again on a new one, as it
    // was; nothing when its connection lives. 5 when another station took the data meanwhile;
    // the hold is then gone, and the handler of setLost() hears why.
    Status renew();
    using LostHandler = std::function<void(const Status &why)>;
    static void setLost(LostHandler handler);

private:
    Status acquireOnServer(const QString &absolute, Mode mode);
    int m_fd = -1;
    std::unique_ptr<PgSession> m_session;
    QString m_folder;
    Mode m_mode = Mode::Shared;
    Purpose m_purpose;
};

// This station has the data folder to itself while it lives: the program's own hold turned
// exclusive (and shared again afterwards), or a hold of its own where the program has none.
// Fails at once, with 5, while any other station holds the folder.
class VTRGL_EXPORT ExclusiveHold {
public:
    explicit ExclusiveHold(const QString &folder);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;

    const Status &status() const { return m_status; }
    bool isHeld() const { return m_status.ok(); }

private:
    StationLock m_lock;
    StationLock *m_turned = nullptr; // the program's own hold, while it is exclusive
    Status m_status;
};

} // namespace vtrgl
