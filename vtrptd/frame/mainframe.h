// SPDX-FileCopyrightText: Vantorra developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "vtrptd/frame/framemenu.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QKeyEvent;
class QMdiArea;

namespace vtrptd {

class ToolBarWindow;

// The program's frame "Main": a workspace that holds the windows of every thread, the menu of
// frameEntries(), the tool window, and a timer that loads the alarm queue, starts the tip of
// the day and fires due alarms. Closing it closes the windows of every thread first, and the
// frame itself once they are gone.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    // A timer event every quarter second; the due-alarm test runs on every 41st.
    static constexpr int timerIntervalMs = 250;
    static constexpr int alarmTestEvery = 41;

    MainFrame(vtrgl::ThreadContext &ctx, QWidget *parent = nullptr);
    ~MainFrame() override;

    QMdiArea *workspace() const { return m_workspace; }
    ToolBarWindow *toolWindow() const { return m_tools; }
    // The menu item of a procedure or standard action of frameEntries().
    QAction *action(const QString &procedure) const { return m_actions.value(procedure); }
    // Starts the splash; the frame closes it at the first menu choice.
    void showSplash();
    QWidget *splash() const { return m_splash; }
    int stage() const { return m_stage; }
    // One timer event, as the frame's timer gives it.
    void tick();
    // The alarm queue is being read again on the frame's thread.
    bool reloadingAlarms() const { return m_reloadingAlarms; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void choose(const FrameEntry &entry);
    void standardAction(const QString &name);
    // Starts the frame's entry for `procedure`; the thread's context carries `argument`.
    void startProcedure(const char *procedure, vtrgl::Long argument = 0);
    void fireDueAlarm();
    void arrangeIcons();
    void yieldMnemonic(const QKeyEvent &key);

    vtrgl::ThreadContext &m_ctx;
    QMdiArea *m_workspace;
    ToolBarWindow *m_tools;
    QHash<QString, QAction *> m_actions;
    QTimer m_timer;
    QPointer<QWidget> m_splash;
    int m_stage = 0;
    int m_counter = 0;
    bool m_reloadingAlarms = false;
    bool m_closeAsked = false; // and not carried out yet
};

} // namespace vtrptd
