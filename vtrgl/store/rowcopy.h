// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/store/condition.h"

#include <functional>

namespace vtrgl {

class Backend;

// Copies the records of one store into another, either backend to either, as they are stored:
// every record file's rows with their rid and rec_version, and the settings that seal the
// encrypted file, so sealed values stay sealed and open under the same owner password. The
// source is read in one read transaction of its own, so stations writing meanwhile don't tear
// the copy; the target's tables must be there and empty, and the caller frames the writes in
// one transaction. Progress is told 0 to 100.
VTRGL_EXPORT Status copyStore(Backend &from, Backend &to,
                              const std::function<void(int percent)> &progress = {});

} // namespace vtrgl
