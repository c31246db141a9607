// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/services/threadcontext.h"
#include "vtru1/vtru1_export.h"

#include <QList>
#include <functional>

// Deleting all data: the record files of customers, vendors, products, sales documents,
// receivables and their lists are emptied; the company defaults, purchase orders, schedule,
// comments, shipping methods and tips stay.

namespace vtru1 {

// The files emptied, in the order they go.
VTRU1_EXPORT QList<const vtrgl::FileDef *> removedDataFiles();

// Whether another window of this program uses a file (the frame's threads know).
using FileInUse = std::function<bool(const vtrgl::FileDef &)>;

// Empties the files one by one with the data held by this station alone. Another station
// holding the data empties nothing; a file another window uses, or one that cannot be emptied
// (a missing one is passed over), stops the run there with its message, the files before it
// emptied. False when it stopped.
VTRU1_EXPORT bool RemoveDataFiles(vtrgl::ThreadContext &ctx, const FileInUse &usedElsewhere);

} // namespace vtru1
