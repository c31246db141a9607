// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

namespace vtrr3 {

// The translation context of every text the library shows or prints.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(vtrr3)
};

} // namespace vtrr3
