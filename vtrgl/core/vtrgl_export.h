// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Symbols are hidden by default; what other deliverables use is marked for export.
#define VTRGL_EXPORT __attribute__((visibility("default")))

VTRGL_EXPORT Q_DECLARE_LOGGING_CATEGORY(lcVtrgl)
