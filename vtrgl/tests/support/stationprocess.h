// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/tests/support/fixtures.h"

#include <QProcess>
#include <QString>

namespace vtrgl::test {

// Another station on the data of `data`: the running test program started again with
// `--station FOLDER`. It reads one command a line and answers one line; its first command,
// sent at the start, is "open PASSWORD" (the owner password travels on the pipe, never on a
// command line). The process is told "quit" when the handle goes.
class StationProcess {
public:
    explicit StationProcess(const TempData &data);
    ~StationProcess();
    StationProcess(const StationProcess &) = delete;
    StationProcess &operator=(const StationProcess &) = delete;

    void send(const QString &command);
    // The next answer, waiting up to `seconds`; empty when none came.
    QString answer(int seconds = 60);
    QString ask(const QString &command, int seconds = 60) {
        send(command);
        return answer(seconds);
    }

private:
    QProcess m_process;
};

// Whether this start of the test program is a station: argv is "--station FOLDER".
bool isStation(int argc, char *argv[]);

} // namespace vtrgl::test
