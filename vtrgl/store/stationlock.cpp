// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/store/stationlock.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vtrgl {

StationLock::~StationLock() {
    release();
}

Status StationLock::acquire(const QString &folder, Mode mode) {
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    if (m_fd >= 0 && absolute != m_folder)
        release();
    const bool isHeldAlready = m_fd >= 0;
    if (m_fd < 0) {
        if (!QFileInfo(absolute).isDir())
            return {Condition::NoFile, 0, folder + QStringLiteral(": no such folder")};
        const QByteArray path = QFile::encodeName(QDir(absolute).filePath(fileName()));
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

namespace {
StationLock *ownHold = nullptr;
} // namespace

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
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    m_fd = -1;
    m_folder.clear();
}

} // namespace vtrgl
