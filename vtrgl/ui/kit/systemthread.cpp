// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "vtrgl/ui/kit/systemthread.h"

#include "vtrgl/ui/kit/workspace.h"

#include <QCloseEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <qcoro/qcorosignal.h>
#include <utility>

namespace vtrgl {

namespace {
QHash<const ThreadContext *, SystemThread *> &registry() {
    static QHash<const ThreadContext *, SystemThread *> threads;
    return threads;
}

// Emits closed() once its window is closed, hidden or destroyed.
class CloseWatcher : public QObject {
    Q_OBJECT
public:
    explicit CloseWatcher(QWidget *window)
        : m_window(window) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, &CloseWatcher::fire);
    }
    bool isClosed() const { return m_closed; }
    // The window had the keyboard when it closed.
    bool closedActive() const { return m_closedActive; }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Only the window's own hiding closes it: a sub-window hides its window when minimized
        // and hides itself, window and all, while it maximizes.
        if (watched == m_window && event->type() == QEvent::Hide && m_window->isHidden() &&
            !windowFrame(m_window)->isMinimized()) {
            // Asked before the workspace moves the keyboard on to a window of its choosing.
            auto *host = qobject_cast<QMdiSubWindow *>(windowFrame(m_window));
            m_closedActive = host && host->mdiArea() ? host->mdiArea()->activeSubWindow() == host
                                                     : m_window->isActiveWindow();
            fire();
        }
        return false;
    }

private:
    void fire() {
        if (m_closed)
            return;
        m_closed = true;
        Q_EMIT closed();
    }
    QPointer<QWidget> m_window;
    bool m_closed = false;
    bool m_closedActive = false;
};
} // namespace

SystemThread::SystemThread(Database &db, const QString &name)
    : m_context(std::make_unique<ThreadContext>(db, name)) {
    registry().insert(m_context.get(), this);
}

SystemThread::~SystemThread() {
    registry().remove(m_context.get());
}

SystemThread *SystemThread::start(Database &db, const QString &name, Procedure procedure) {
    auto *thread = new SystemThread(db, name);
    thread->m_procedure = std::move(procedure);
    QCoro::connect(thread->m_procedure(*thread->m_context), thread, [thread] {
        thread->m_finished = true;
        Q_EMIT thread->finished();
        thread->deleteLater();
    });
    return thread;
}

SystemThread *SystemThread::of(const ThreadContext &ctx) {
    return registry().value(&ctx);
}

QList<SystemThread *> SystemThread::running() {
    return registry().values();
}

void SystemThread::addWindow(QWidget *window) {
    if (!m_windows.contains(window)) {
        placeInWorkspace(window);
        m_windows.append(window);
        window->installEventFilter(this);
    }
    if (QMdiArea *area = workspace(); area && area != m_watchedWorkspace) {
        m_watchedWorkspace = area;
        connect(area, &QMdiArea::subWindowActivated, this, &SystemThread::followActivation);
    }
}

void SystemThread::followActivation(QMdiSubWindow *host) {
    // A window that waits on another is not one to work in: when the workspace activates it
    // (a click on it, or the next in line once a window closes), the window it waits on comes
    // forward instead.
    QWidget *awaited = m_awaited.isEmpty() ? nullptr : m_awaited.constLast().data();
    QWidget *window = host ? host->widget() : nullptr;
    if (!awaited || !window || window == awaited || !m_windows.contains(window) ||
        !awaited->isVisible())
        return;
    QTimer::singleShot(0, awaited, [awaited] { activate(awaited); });
}

QList<QWidget *> SystemThread::windows() const {
    QList<QWidget *> out;
    for (const auto &w : m_windows)
        if (w)
            out.append(w);
    return out;
}

void SystemThread::bringToFront() {
    QWidget *active = nullptr;
    for (QWidget *w : windows()) {
        QWidget *frame = windowFrame(w);
        if (frame->isMinimized())
            frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
        w->show();
        frame->raise();
        active = w;
    }
    if (!m_awaited.isEmpty() && m_awaited.constLast())
        active = m_awaited.constLast();
    if (active)
        activate(active);
}

void activate(QWidget *window) {
    QWidget *frame = windowFrame(window);
    frame->raise();
    if (auto *host = qobject_cast<QMdiSubWindow *>(frame); host && host->mdiArea())
        host->mdiArea()->setActiveSubWindow(host);
    else
        window->activateWindow();
}

bool SystemThread::eventFilter(QObject *watched, QEvent *event) {
    // While the thread waits on a window, only that innermost window can be closed. While it
    // is still shown the close is refused and the window comes forward, so the user sees why;
    // once it has closed and its caller is finishing, the close follows when the wait ends.
    if (event->type() == QEvent::Close && m_waiting > 0 &&
        (m_awaited.isEmpty() || watched != m_awaited.constLast())) {
        event->ignore();
        const QPointer<QWidget> awaited = m_awaited.isEmpty() ? nullptr : m_awaited.constLast();
        if (awaited && awaited->isVisible())
            bringToFront();
        else if (auto *window = qobject_cast<QWidget *>(watched); !m_closeAsked.contains(window))
            m_closeAsked.append(window);
        return true;
    }
    return false;
}

const FileDef *fileUsedByAnotherWindow(const ThreadContext &ctx,
                                       const QList<const FileDef *> &files) {
    const SystemThread *self = SystemThread::of(ctx);
    const QList<SystemThread *> others = SystemThread::running();
    for (const FileDef *file : files) {
        for (SystemThread *thread : others) {
            if (thread == self)
                continue;
            for (const FileDef *def : allFileDefs())
                if (def->table == file->table && thread->context().used(*def) > 0)
                    return file;
        }
    }
    return nullptr;
}

QCoro::Task<> callWindow(ThreadContext &ctx, QWidget *window) {
    SystemThread *thread = SystemThread::of(ctx);
    QList<QPointer<QWidget>> disabled;
    if (thread) {
        for (QWidget *w : thread->windows()) {
            if (w != window && w->isEnabled()) {
                w->setEnabled(false);
                disabled.append(w);
            }
        }
        ++thread->m_waiting;
        thread->addWindow(window);
        thread->m_awaited.append(window);
    }
    QPointer<SystemThread> guard(thread);
    placeInWorkspace(window);
    CloseWatcher watcher(window);
    window->show();
    activate(window);
    if (!watcher.isClosed())
        co_await qCoro(&watcher, &CloseWatcher::closed);
    if (guard) {
        --guard->m_waiting;
        guard->m_awaited.removeAll(window);
        guard->m_awaited.removeAll(nullptr);
        for (const auto &w : disabled)
            if (w)
                w->setEnabled(true);
        // The keyboard goes back to the window that called, not to whichever window the
        // workspace would take next: the innermost one still awaited, else the thread's last.
        if (watcher.closedActive()) {
            QWidget *caller = nullptr;
            if (!guard->m_awaited.isEmpty())
                caller = guard->m_awaited.constLast();
            const QList<QWidget *> own = guard->windows();
            for (auto w = own.crbegin(); !caller && w != own.crend(); ++w)
                if (*w != window && (*w)->isVisible())
                    caller = *w;
            if (caller && caller->isVisible())
                activate(caller);
        }
        // Closes asked while this window was finishing, once the thread has gone on.
        for (const QPointer<QWidget> &asked : std::exchange(guard->m_closeAsked, {}))
            if (asked)
                QMetaObject::invokeMethod(asked, &QWidget::close, Qt::QueuedConnection);
    }
}

} // namespace vtrgl

#include "systemthread.moc"
