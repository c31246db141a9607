// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#define VTRR2_EXPORT __attribute__((visibility("default")))

namespace vtrr2 {
// The library's name, as the program reports it when it loads the library.
VTRR2_EXPORT const char *libraryName();
} // namespace vtrr2
