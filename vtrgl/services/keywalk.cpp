// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/services/keywalk.h"

#include "vtrgl/core/text.h"

namespace vtrgl {

// Compares key values pair by pair from the front, which is how walkTogether finds the end of its
// group; too few values fail at once, and an empty prefix matches.
bool beginsWith(const QVariantList &values, const QVariantList &leading) {
    if (values.size() < leading.size())
        return false;
    for (qsizetype i = 0; i < leading.size(); ++i) {
        const QVariant &a = values.at(i);
        const QVariant &b = leading.at(i);
        // One text side is enough to compare both as text, so the number 5 matches the text "5".
        const bool text = a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString;
        if (text ? !sameTextIgnoringCase(rightTrimmed(a.toString()), rightTrimmed(b.toString()))
                 : a.toLongLong() != b.toLongLong())
            return false;
    }
    return true;
}

} // namespace vtrgl
