// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QApplication;

namespace vtrptd {

// The data folder: "--data DIR" on the command line, else the working folder.
QString dataFolder(const QStringList &arguments);

// Opens the data folder and runs the program; returns its exit code.
int run(QApplication &app);

} // namespace vtrptd
