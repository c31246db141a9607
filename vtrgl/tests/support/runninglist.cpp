// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/tests/support/runninglist.h"

#include "vtrgl/core/inifile.h"
#include "vtrgl/tests/support/formwindows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace vtrgl::test {

// Runs a list procedure as a coroutine on the test's own thread and lets the test work its window.
// start() launches the task and must succeed before shown(), rows() or press() are used, as these
// dereference window() unchecked. The waits run the event loop, which is what lets the list and
// its forms move on.
RunningList::RunningList() {
    IniFile::setDefaultPathOverride(data.folder() + QStringLiteral("/nimbral.ini"));
}

RunningList::~RunningList() {
    // An open form is cancelled first, since the list cannot close under it.
    if (UpdateForm *form = openForm())
        form->cancel();
    // The list refuses to close while its form is still winding up: ask until it goes.
    const bool closed = QTest::qWaitFor([this] {
        if (ListWindow *w = window())
            w->close();
        // A list that was never started has no task and counts as closed.
        return (!task || task->isReady()) && !window();
    });
    if (!closed)
        qFatal("the list did not close: later tests would meet its window");
    IniFile::setDefaultPathOverride({});
}

bool RunningList::start(QCoro::Task<> (*list)(ThreadContext &), const QString &singleInstance) {
    // Set before the wait, because window() searches by it.
    name = singleInstance;
    task.emplace(list(ctx));
    if (!QTest::qWaitFor([this] { return window() != nullptr; }))
        return false;
    window()->activateWindow();
    return QTest::qWaitForWindowExposed(window());
}

ListWindow *RunningList::window() const {
    // A single-instance list is found by its registered name; otherwise a visible list window
    // whose object name matches is taken.
    if (ListWindow *single = ListWindow::running(name))
        return single;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *list = qobject_cast<ListWindow *>(w);
            list && list->isVisible() && list->objectName() == name)
            return list;
    return nullptr;
}

QString RunningList::shown(int column) const {
    const QModelIndex at = window()->list()->currentIndex();
    return at.sibling(at.row(), column).data().toString();
}

int RunningList::rows() const {
    return window()->list()->model()->rowCount();
}

UpdateForm *RunningList::press(ListDescription::Button button) {
    // A list winding up after its last form takes no input yet.
    if (!QTest::qWaitFor([this] { return window()->isEnabled(); }))
        return nullptr;
    QTest::mouseClick(window()->button(button), Qt::LeftButton);
    UpdateForm *form = nullptr;
    return QTest::qWaitFor([&] { return (form = openForm()) != nullptr; }) ? form : nullptr;
}

// Also true at once when no form was open.
bool RunningList::formClosed() {
    return QTest::qWaitFor([] { return openForm() == nullptr; });
}

} // namespace vtrgl::test
