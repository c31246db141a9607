// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrr3/rules/companyblock.h"

#include "vtrgl/core/text.h"
#include "vtrr3/tr.h"

namespace vtrr3 {

using namespace vtrgl;

namespace {
constexpr int blockLines = 4;
constexpr int phoneWidth = 13;
} // namespace

QString cityLine(const QString &city, const QString &state, const QString &zip) {
    return rightTrimmed(city) + QStringLiteral(", ") + state + QStringLiteral("  ") + zip;
}

QStringList companyBlock(const DefaultsRecord &def) {
    QStringList lines;
    const auto add = [&lines](const QString &line) {
        if (lines.size() < blockLines)
            lines.append(line);
    };
    if (!def.ADD1.isBlank())
        add(def.ADD1);
    if (!def.ADD2.isBlank())
        add(def.ADD2);
    add(cityLine(def.CITY, def.STATE, def.ZIPCODE));
    // The phone fields keep their full width, so the second number stands at one place.
    add(def.PHONE1.str().leftJustified(phoneWidth) + QStringLiteral(" - ") + def.PHONE2.str());
    add(Tr::tr("FAX - ") + def.FAX.str());
    add(def.EMAIL);
    while (lines.size() < blockLines)
        lines.append(QString());
    lines.prepend(def.COMPANYNAME);
    return lines;
}

} // namespace vtrr3
