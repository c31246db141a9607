// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

#if defined(VTRGL_BUILDING)
#define VTRGL_EXPORT __attribute__((visibility("default")))
#else
#define VTRGL_EXPORT __attribute__((visibility("default")))
#endif

VTRGL_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcVtrgl)
