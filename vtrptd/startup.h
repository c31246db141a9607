// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class QApplication;
class QProcessEnvironment;

namespace vtrptd {

struct CommandLine {
    // "--data DIR", else the working folder.
    QString folder;
    // "--server CONNECTION": set the folder up for records on that database server, and end.
    std::optional<QByteArray> server;
};
CommandLine readCommandLine(const QStringList &arguments);

// Why the windows cannot open, in one line, when the platform that would show them (the
// command line's "-platform", else QT_QPA_PLATFORM, else the desktop's) needs a display that
// `environment` does not name; empty when they can.
QString missingDisplay(const QStringList &arguments, const QProcessEnvironment &environment);

// Opens the data folder named by the command line and runs the program until its frame
// closes; returns its exit code. Installs the program's message boxes for that time.
int run(QApplication &app, const QStringList &arguments);

} // namespace vtrptd
