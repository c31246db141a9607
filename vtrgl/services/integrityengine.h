// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one engine behind the integrity procedures: each parent is described by its list of
// child steps, walked by deleteRecord() or updateRecord(). The libraries declare the integrity
// of their own files on it.

#include "vtrgl/services/integrity.h"

#include <span>

namespace vtrgl::integrity {

enum class Action {
    Delete,   // remove the parent's rows
    Restrict, // refuse the parent's deletion while one exists
    Carry     // give the parent's rows its new linking value
};

// Work a row of a child does in the step's transaction before its action (the stock a deleted
// row still held, say); answers the file whose write failed, nullptr when it went through.
using RowWork = RecordFile *(*)(ThreadContext &ctx, RecordFile &row);

// One dependant of a parent: the rows of a child file whose key `key` starts with the parent's
// linking value (the key's first component is the child's linking field).
struct ChildStep {
    const char *name; // the step's own name, for the log
    RecordFile &(*use)(FileUse &files);
    int key;
    Action action;
    RowWork beforeAction = nullptr;
};

template <class F> RecordFile &use(FileUse &files) {
    return files.use<F>();
}

// The parent's linking value is the first component of its primary key.
VTRGL_EXPORT RIResult deleteRecord(ThreadContext &ctx, RecordFile &parent,
                                   std::span<const ChildStep> steps);
VTRGL_EXPORT RIResult updateRecord(ThreadContext &ctx, RecordFile &parent,
                                   std::span<const ChildStep> steps, RICaller caller);
VTRGL_EXPORT void snapRecord(ThreadContext &ctx, const RecordFile &parent);

} // namespace vtrgl::integrity
