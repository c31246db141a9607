// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#define VTRU1_EXPORT __attribute__((visibility("default")))

namespace vtru1 {
// The library's name, as the program reports it when it loads the library.
VTRU1_EXPORT const char *libraryName();
} // namespace vtru1
