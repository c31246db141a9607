// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/tests/support/formwindows.h"

#include "vtrgl/tests/support/fixtures.h"
#include "vtrgl/tests/support/scriptedanswerer.h"
#include "vtrgl/ui/form/updateform.h"
#include "vtrgl/ui/list/listwindow.h"

#include <optional>

namespace vtrgl::test {

// A list procedure running on a thread of the test, on a fresh data folder with its own INI
// file and scripted answers. Closing it cancels an open form and waits until the list is gone.
struct RunningList {
    TempData data;
    ThreadContext ctx{data.db()};
    ScriptedAnswerer answers;
    std::optional<QCoro::Task<>> task;
    QString name;

    RunningList();
    ~RunningList();
    RunningList(const RunningList &) = delete;
    RunningList &operator=(const RunningList &) = delete;

    // Starts the list and waits until its window, known by its single-instance name (or, for a
    // list of many windows, its procedure), shows.
    bool start(QCoro::Task<> (*list)(ThreadContext &), const QString &singleInstance);
    ListWindow *window() const;
    // The highlighted row's text in a column.
    QString shown(int column = 0) const;
    int rows() const;
    // Presses a list button and waits for its form; nullptr when none opened.
    UpdateForm *press(ListDescription::Button button);
    bool formClosed();
};

} // namespace vtrgl::test
