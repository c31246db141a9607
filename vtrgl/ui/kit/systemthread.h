// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrgl/core/vtrgl_export.h"
#include "vtrgl/services/threadcontext.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QMdiArea;
class QMdiSubWindow;

namespace vtrgl {

// A procedure the system starts "on a new thread": a coroutine on the GUI thread that owns
// its ThreadContext and its windows. It ends (and deletes itself) when the procedure returns.
class VTRGL_EXPORT SystemThread : public QObject {
    Q_OBJECT
public:
    using Procedure = std::function<QCoro::Task<>(ThreadContext &)>;

    // Starts `procedure` with a fresh context (request pair 0) on `db`.
    static SystemThread *start(Database &db, const QString &name, Procedure procedure);
    // The thread a context belongs to; nullptr for a context made without one (tests, rules).
    static SystemThread *of(const ThreadContext &ctx);
    static QList<SystemThread *> running();

    ~SystemThread() override;

    ThreadContext &context() { return *m_context; }
    // A window of this thread: disabled while the thread waits on another of its windows.
    void addWindow(QWidget *window);
    QList<QWidget *> windows() const;
    bool isWaiting() const { return m_waiting > 0; }
    // Restores and raises the thread's windows, the one it waits on last, and activates it.
    void bringToFront();
    bool isFinished() const { return m_finished; }

Q_SIGNALS:
    void finished();

private:
    SystemThread(Database &db, const QString &name);
    friend QCoro::Task<> callWindow(ThreadContext &ctx, QWidget *window);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void followActivation(QMdiSubWindow *host);

    std::unique_ptr<ThreadContext> m_context;
    QPointer<QMdiArea> m_watchedWorkspace;
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QWidget>> m_awaited;    // innermost last
    QList<QPointer<QWidget>> m_closeAsked; // while the window awaited was finishing
    Procedure m_procedure;
    int m_waiting = 0;
    bool m_finished = false;
};

// Shows `window` as a window of ctx's thread and resumes when it is closed (hidden or
// destroyed). Meanwhile only that thread's other windows are disabled and cannot be closed (a
// close brings `window` forward instead): other threads go on, and each resumes when its own
// window closes, in any order.
VTRGL_EXPORT QCoro::Task<> callWindow(ThreadContext &ctx, QWidget *window);

// The first of `files` that a thread of this program other than ctx's own uses, an alias
// counting for the file it reads; nullptr when none. What needs a file to itself (backup,
// deleting the data) stops there, naming it, so the user knows which window to close.
VTRGL_EXPORT const FileDef *fileUsedByAnotherWindow(const ThreadContext &ctx,
                                                    const QList<const FileDef *> &files);

// Raises a window and makes it the active one, inside the workspace or on the desktop.
VTRGL_EXPORT void activate(QWidget *window);

} // namespace vtrgl
