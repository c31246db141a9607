// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/fixtures.h"

namespace vtrgl::test {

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

} // namespace vtrgl::test
