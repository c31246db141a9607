// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/fixtures.h"

#include <sqlite3.h>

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
    m_status = m_installation.load(m_dir.path());
    if (m_status.ok())
        m_status = m_db.open(m_dir.path(), m_installation.ownerPassword());
    m_context = std::make_unique<FileContext>(m_db);
}

std::unique_ptr<Database> TempData::openStation(Status *status) const {
    auto db = std::make_unique<Database>();
    const Status s = db->open(m_dir.path(), m_installation.ownerPassword());
    if (status)
        *status = s;
    return db;
}

} // namespace vtrgl::test
