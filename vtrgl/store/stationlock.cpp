// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/stationlock.h"

#include "vtrgl/store/pgbackend.h"
#include "vtrgl/store/pgdialect.h"
#include "vtrgl/store/serverfile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vtrgl {

namespace {
PgSession::Lock lockOf(StationLock::Purpose purpose) {
    return purpose == StationLock::Purpose::Station ? PgSession::Lock::Station
                                                    : PgSession::Lock::FirstRun;
}
} // namespace

StationLock::StationLock(Purpose purpose)
    : m_purpose(purpose) {}

StationLock::~StationLock() {
    release();
}

Status StationLock::acquire(const QString &folder, Mode mode) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (isHeld() && absolute != m_folder)
        release();
    if (m_session || (m_fd < 0 && ServerFile::existsIn(absolute)))
        return acquireOnServer(absolute, mode);
    const bool isHeldAlready = m_fd >= 0;
    if (m_fd < 0) {
        if (!QFileInfo(absolute).isDir())
            return {Condition::NoFile, 0, folder + QStringLiteral(": no such folder")};
        const QByteArray path = QFile::encodeName(QDir(absolute).filePath(fileName(m_purpose)));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            return {Condition::AccessDenied, errno, QString::fromLocal8Bit(std::strerror(errno))};
        m_folder = absolute;
    }
    // flock changes a held lock in place; without LOCK_NB a busy folder would hang the caller.
    const int operation = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const bool wasHeld = m_mode == Mode::Shared && isHeldAlready;
    if (::flock(m_fd, operation) != 0) {
        const int error = errno;
        const bool held = error == EWOULDBLOCK;
        // A failed change of a shared hold may have dropped it on the way: take it back.
        if (!held || !wasHeld || ::flock(m_fd, LOCK_SH | LOCK_NB) != 0)
            release();
        return {held ? Condition::AccessDenied : Condition::DriverError, error,
                held ? QStringLiteral("another station is using the data")
                     : QString::fromLocal8Bit(std::strerror(error))};
    }
    m_mode = mode;
    return {};
}

Status StationLock::acquireOnServer(const QString &absolute, Mode mode) {
    const bool exclusive = mode == Mode::Exclusive;
    if (!m_session) {
        ServerFile server;
        Status s = server.load(absolute);
        auto session = std::make_unique<PgSession>();
        if (s.ok())
            s = session->connect(server.parameters());
        if (!s.ok())
            return s;
        bool got = false;
        s = session->tryStationLock(exclusive, got, lockOf(m_purpose));
        if (!s.ok())
            return s;
        if (!got)
            return {Condition::AccessDenied, 0,
                    QStringLiteral("another station is using the data")};
        m_session = std::move(session);
        m_folder = absolute;
        m_mode = mode;
        return {};
    }
    if (m_mode == mode)
        return {};
    // The new hold is taken beside the old one, which goes only once it is in place: a hold
    // that cannot change stays as it was.
    bool got = false;
    Status s = m_session->tryStationLock(exclusive, got, lockOf(m_purpose));
    if (s.ok() && !got)
        s = {Condition::AccessDenied, 0, QStringLiteral("another station is using the data")};
    if (!s.ok())
        return s;
    s = m_session->releaseStationLock(!exclusive, lockOf(m_purpose));
    if (!s.ok()) {
        release();
        return s;
    }
    m_mode = mode;
    return {};
}

namespace {
StationLock *ownHold = nullptr;
StationLock::LostHandler lostHandler;
} // namespace

void StationLock::setLost(LostHandler handler) {
    lostHandler = std::move(handler);
}

Status StationLock::renew() {
    // A command the server answers only on a live connection; it changes nothing.
    if (!m_session || m_session->command(PgSql::connectionSettings()).ok())
        return {};
    const QString folder = m_folder;
    m_session.reset();
    const Status s = acquireOnServer(folder, m_mode);
    if (!s.ok()) {
        release();
        if (lostHandler)
            lostHandler(s);
    }
    return s;
}

void StationLock::setOwn(StationLock *own) {
    ownHold = own;
}

StationLock *StationLock::own() {
    return ownHold;
}

ExclusiveHold::ExclusiveHold(const QString &folder) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    StationLock *own = StationLock::own();
    // A second lock of this process would meet the program's own shared hold as another
    // station's; the own hold is turned instead.
    if (own && own->isHeld() && own->folder() == absolute) {
        m_status = own->acquire(absolute, StationLock::Mode::Exclusive);
        if (m_status.ok())
            m_turned = own;
        return;
    }
    m_status = m_lock.acquire(absolute, StationLock::Mode::Exclusive);
}

ExclusiveHold::~ExclusiveHold() {
    if (m_turned)
        static_cast<void>(m_turned->acquire(m_turned->folder(), StationLock::Mode::Shared));
}

void StationLock::release() {
    // The server frees a closed session's holds only once its process has gone, after
    // the close returns; given back first, they are free for whoever asks next.
    if (m_session && isHeld())
        static_cast<void>(
            m_session->releaseStationLock(m_mode == Mode::Exclusive, lockOf(m_purpose)));
    m_session.reset();
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
    m_folder.clear();
}

} // namespace vtrgl
