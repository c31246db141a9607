// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/fixtures.h"

#include "vtrgl/store/schema.h"

#include <QStringList>
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vtrgl::test {

RawConnection::RawConnection(const QString &path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
}

RawConnection::~RawConnection() {
    sqlite3_close_v2(m_handle);
}

bool RawConnection::exec(const QString &sql) {
    return m_handle &&
           sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

TempData::TempData() {
    m_status = m_db.open(m_dir.path(), m_installation);
    m_context = std::make_unique<FileContext>(m_db);
}

std::unique_ptr<Database> TempData::openStation(Status *status) const {
    auto db = std::make_unique<Database>();
    const Status s = db->open(m_dir.path(), m_installation.ownerPassword());
    if (status)
        *status = s;
    return db;
}

bool makeReadOnly(const QString &path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags |= FS_IMMUTABLE_FL;
    set = set && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return set;
}

void makeWritable(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString dumpTables(Database &db) {
    QStringList out;
    for (const FileDef *def : allFileDefs()) {
        if (def->isAlias())
            continue;
        const auto r =
            db.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(def->table));
        for (const QVariantList &row : r.rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells.append(v.toString());
            out.append(def->table + QStringLiteral(": ") + cells.join(u'|'));
        }
    }
    return out.join(u'\n');
}

} // namespace vtrgl::test
