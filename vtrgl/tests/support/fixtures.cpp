// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/fixtures.h"

#include "vtrgl/store/schema.h"

#include <QStringList>

namespace vtrgl::test {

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
