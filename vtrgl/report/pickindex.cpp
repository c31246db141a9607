// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/report/pickindex.h"

#include <algorithm>

namespace vtrgl {

void PickIndex::sort() {
    // Stable, so that of two rows with one key the list's first decides, as a scan would.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const auto &a, const auto &b) {
        return compareIgnoringCase(a.first, b.first) < 0;
    });
}

bool PickIndex::picked(QStringView value) const {
    if (!m_restricts)
        return true;
    const auto row =
        std::lower_bound(m_rows.begin(), m_rows.end(), value, [](const auto &entry, QStringView v) {
            return compareIgnoringCase(entry.first, v) < 0;
        });
    return row != m_rows.end() && compareIgnoringCase(row->first, value) == 0 && row->second;
}

} // namespace vtrgl
