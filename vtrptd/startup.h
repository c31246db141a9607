// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QApplication;

namespace vtrptd {

// The data folder: "--data DIR" on the command line, else the working folder.
QString dataFolder(const QStringList &arguments);

// Opens the data folder named by the command line and runs the program until its frame
// closes; returns its exit code. Installs the program's message boxes for that time.
int run(QApplication &app, const QStringList &arguments);

} // namespace vtrptd
