// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

namespace vtrgl {

// The one way vtrgl's user-visible texts reach translation: Tr::tr("Terms List"), and
// QT_TRANSLATE_NOOP("vtrgl", ...) for texts kept in tables and translated where they are shown.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(vtrgl)
};

} // namespace vtrgl
