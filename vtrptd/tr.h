// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

namespace vtrptd {

// The one way the program's user-visible texts reach translation: Tr::tr("..."), and
// QT_TRANSLATE_NOOP("vtrptd", ...) for texts kept in tables and translated where they are shown.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(vtrptd)
};

} // namespace vtrptd
