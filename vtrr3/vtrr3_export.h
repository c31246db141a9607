// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#define VTRR3_EXPORT __attribute__((visibility("default")))

namespace vtrr3 {
// The library's name, as the program reports it when it loads the library.
VTRR3_EXPORT const char *libraryName();
} // namespace vtrr3
