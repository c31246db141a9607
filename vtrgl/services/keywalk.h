// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/recordfile.h"

#include <QVariantList>
#include <concepts>

namespace vtrgl {

// Whether `values` begin with `leading`, compared as a key orders them: texts ignoring case
// and trailing blanks.
VTRGL_EXPORT bool beginsWith(const QVariantList &values, const QVariantList &leading);

// Walks the records of `file` that belong together on `key`: the buffer is cleared, the first
// leading.size() components of the key take `leading`, and every record read forward from
// there whose first components still equal them goes to visit(file), in key order. Any filter
// a list left on the file is lifted for the walk: a group is read whole. visit may delete the
// record in the buffer; it returns false to stop the walk. The answer is the status of a
// failed read, Ok when the group ended or visit stopped it.
template <class F, class Visit>
requires std::predicate < Visit &, File<F>
& > Status walkTogether(File<F> &file, int key, const QVariantList &leading, Visit visit) {
    Q_ASSERT(!leading.isEmpty() && leading.size() <= file.def().keys.at(key).components.size());
    const Unfiltered whole(file);
    file.clear();
    const QList<KeyComponent> &components = file.def().keys.at(key).components;
    for (qsizetype i = 0; i < leading.size(); ++i)
        file.def().setValue(components.at(i).field, file.buffer(), leading.at(i));
    const QVariantList start = file.keyValues(key).mid(0, leading.size());
    if (file.setAt(key) != Condition::Ok)
        return file.status();
    for (;;) {
        const Condition c = file.next();
        if (c == Condition::NoRecord)
            return {};
        if (c != Condition::Ok)
            return file.status();
        if (!beginsWith(file.keyValues(key), start) || !visit(file))
            return {};
    }
}

} // namespace vtrgl
