// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/core/text.h"

namespace vtrgl {

QString rightTrimmed(const QString &text) {
    // Only blanks are padding: a trailing tab or line break is part of the text.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

bool sameText(const QString &a, const QString &b, Qt::CaseSensitivity cs) {
    qsizetype endA = a.size();
    while (endA > 0 && a.at(endA - 1) == u' ')
        --endA;
    qsizetype endB = b.size();
    while (endB > 0 && b.at(endB - 1) == u' ')
        --endB;
    return QStringView(a).left(endA).compare(QStringView(b).left(endB), cs) == 0;
}

} // namespace vtrgl
