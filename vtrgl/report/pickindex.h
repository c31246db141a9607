// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/text.h"
#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/globals.h"

#include <utility>
#include <vector>

namespace vtrgl {

// The pick test of one pick list, taken once per run so that a record costs a search and not a
// pass over the list: a list whose in-use count is 0 restricts nothing; otherwise a value is
// picked when the list's row with that key is marked, and a value without a row is not. Keys
// compare as links do, without letter case and trailing blanks. Later changes of the list do
// not reach an index already taken.
class VTRGL_EXPORT PickIndex {
public:
    PickIndex() = default; // restricts nothing

    template <class Entry, int N>
    static PickIndex of(const PickQueue<Entry> &queue, Text<N> Entry::*key) {
        PickIndex index;
        index.m_restricts = queue.Used != 0;
        if (index.m_restricts) {
            index.m_rows.reserve(size_t(queue.rows.size()));
            for (const Entry &row : queue.rows)
                index.m_rows.emplace_back((row.*key).str(), row.MARKED != 0);
            index.sort();
        }
        return index;
    }

    bool restricts() const { return m_restricts; }
    bool picked(QStringView value) const;

private:
    void sort();

    bool m_restricts = false;
    std::vector<std::pair<QString, bool>> m_rows; // in key order, a key's first row first
};

} // namespace vtrgl
