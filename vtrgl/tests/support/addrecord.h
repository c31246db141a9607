// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/store/filecontext.h"

namespace vtrgl::test {

// Writes `record` straight into its file (made when missing); a file it opened it closes
// again. The store's condition of the add.
template <class F> Condition addRecord(FileContext &ctx, const typename F::Record &record) {
    File<F> &file = ctx.file<F>();
    const bool wasOpen = file.isOpen();
    if (!wasOpen && file.open() == Condition::NoFile)
        file.create();
    if (!file.isOpen() && file.open() != Condition::Ok)
        return file.condition();
    file.rec() = record;
    const Condition added = file.add();
    if (!wasOpen)
        file.close();
    return added;
}

} // namespace vtrgl::test
